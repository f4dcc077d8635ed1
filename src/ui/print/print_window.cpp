/*
 * Prints a grab of a window's pixels scaled onto the page, and runs the page set-up for screens
 * that may have no program state. The layout callback sizes the picture from the image's width and
 * height and the page. The paint callback draws the grabbed pixmap into whatever rectangle it is
 * given.
 */
#include "ui/print/print_window.h"

#include <QPixmap>
#include <QWidget>

#include "core/printing/window_printout.h"
#include "core/shell/app_state.h"
#include "platform/printing/print_surface.h"

namespace vnx::ui {

bool printWindow(QWidget* window, const shell::AppState* state) {
  const QPixmap image = window->grab();
  if (image.isNull()) return false;
  platform::PrintJob job;
  // The orientation follows the image's shape, 2 when it wants landscape and 1 otherwise, and
  // ignores the stored printer orientation.
  job.orientation = printing::imageWantsLandscape(image.width(), image.height()) ? 2 : 1;
  if (state) job.printerFontPreference = static_cast<int>(state->prefs.prefs[6]);
  job.title = window->windowTitle();
  return platform::previewAndPrint(
      window, job,
      [&](printing::PageSize page, const printing::TextWidth&) {
        return std::optional(printing::windowPrintout(image.width(), image.height(), page));
      },
      [&](QPainter& painter, const QRectF& rect, printing::Picture) {
        painter.drawPixmap(rect, image, QRectF(image.rect()));
      });
}

void printerSetupFor(QWidget* parent, shell::AppState* state) {
  // Without state, 0 goes to the set-up dialog as the stored orientation, and the orientation
  // chosen there is dropped.
  const long long stored = state ? state->settings.printerOrientation : 0;
  const long long chosen = platform::printerSetup(parent, stored);
  if (state) state->settings.printerOrientation = chosen;
}

}  // namespace vnx::ui
