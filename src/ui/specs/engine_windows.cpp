/*
 * Opens the two engine windows through one helper that turns each into a top-level window deleted
 * on close, ties the caller's callback to the dialog's finished signal, sizes it to its content
 * hint but no smaller than a per-window minimum and no larger than 95% of the screen's available
 * area, then shows and raises it.
 */
#include "ui/specs/engine_windows.h"

#include <QGuiApplication>
#include <QScreen>

#include "ui/specs/frm_engine_log.h"
#include "ui/specs/frm_engine_notes.h"

namespace vnx::ui {

namespace {

template <class Window>
Window* show(Window* window, const std::function<void()>& closed, QSize least) {
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setWindowFlag(Qt::Window, true);
  // The window is the connection's context, so the connection goes away with the window once it is
  // deleted.
  if (closed) QObject::connect(window, &QDialog::finished, window, [closed] { closed(); });
  // As large as the rows want, within the screen.
  QSize size = window->contentSizeHint().expandedTo(least);
  if (const QScreen* screen = window->screen())
    size = size.boundedTo(screen->availableGeometry().size() * 0.95);
  window->resize(size);
  window->show();
  window->activateWindow();
  return window;
}

}  // namespace

frmEngineLog* openEngineLog(shell::AppState& state, common::Prompts& prompts, QWidget* opener,
                            const std::function<void()>& closed) {
  // The jet columns side by side and the cylinder grid whole.
  return show(new frmEngineLog(state, prompts, opener), closed, QSize(1100, 820));
}

frmEngineNotes* openEngineNotes(shell::AppState& state, common::Prompts& prompts, QWidget* opener,
                                const std::function<void()>& closed) {
  return show(new frmEngineNotes(state, prompts, opener), closed, QSize(640, 480));
}

}  // namespace vnx::ui
