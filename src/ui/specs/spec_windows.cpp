/*
 * Creates each spec-screen window with new, parented to the opener, and passes it to
 * showSpecWindow. That function makes the window delete itself on close and turns it into a
 * top-level window. It also connects the closed callback to the window's finished signal, then
 * sizes, shows and raises the window. The pointer each open function returns is only valid until
 * the user closes that window. The log book additionally shows an info page once its window is up.
 */
#include "ui/specs/spec_windows.h"

#include <QGuiApplication>
#include <QScreen>

#include "core/shell/main_screen.h"
#include "core/specs/conditions_screen.h"
#include "ui/specs/frm_log_book.h"
#include "ui/specs/frm_spec_screen.h"
#include "ui/specs/frm_suspension.h"
#include "ui/specs/frm_user_records.h"
#include "ui/specs/frm_vehicle_specs.h"

namespace vnx::ui {

namespace {

constexpr int kConditionsSpecSet = 3;
constexpr int kSpecScreenHelp = 570;
constexpr int kLogBookInfoPage = 7;

// Lets each open function show the window and return it with its own derived type in a single
// expression.
template <class Window>
Window* show(Window* window, const std::function<void()>& closed) {
  showSpecWindow(window, closed);
  return window;
}

}  // namespace

void showSpecWindow(frmSpecScreen* window, const std::function<void()>& closed) {
  // Closing deletes the window, so a caller must not use the returned pointer after finished.
  window->setAttribute(Qt::WA_DeleteOnClose);
  // Qt::Window makes it a separate top-level window even though it has a parent.
  window->setWindowFlag(Qt::Window, true);
  // Using the window as the connection's context drops the connection when the window is
  // destroyed.
  if (closed) QObject::connect(window, &QDialog::finished, window, [closed] { closed(); });
  // As large as the rows want, within the screen.
  QSize size = window->contentSizeHint().expandedTo(QSize(640, 480));
  if (const QScreen* screen = window->screen())
    size = size.boundedTo(screen->availableGeometry().size() * 0.95);
  window->resize(size);
  window->show();
  window->activateWindow();
}

frmSpecScreen* openTrackConds(shell::AppState& state, common::Prompts& prompts, QWidget* opener,
                              const std::function<void()>& closed) {
  auto* window = new frmSpecScreen(
      state, prompts,
      [&state](common::Prompts& p) { return specs::openConditionsScreen(state, p); },
      kSpecScreenHelp, kConditionsSpecSet, opener);
  window->setObjectName(QStringLiteral("frmTrackConds"));
  return show(window, closed);
}

frmVehicleSpecs* openVehicleSpecs(shell::AppState& state, common::Prompts& prompts, QWidget* opener,
                                  const std::function<void()>& closed) {
  return show(new frmVehicleSpecs(state, prompts, opener), closed);
}

frmLogBook* openLogBook(shell::AppState& state, common::Prompts& prompts, QWidget* opener,
                        const std::function<void()>& closed, int currentRun) {
  auto* window = show(new frmLogBook(state, prompts, currentRun, opener), closed);
  // The info page appears after the log book window has been shown.
  shell::ShowInfoPage(state, prompts, kLogBookInfoPage);
  return window;
}

frmSuspension* openSuspension(shell::AppState& state, common::Prompts& prompts, QWidget* opener,
                              const std::function<void()>& closed, int currentRun) {
  return show(new frmSuspension(state, prompts, currentRun, opener), closed);
}

frmUserRecords* openUserRecords(shell::AppState& state, common::Prompts& prompts, QWidget* opener,
                                const std::function<void()>& closed) {
  return show(new frmUserRecords(state, prompts, opener), closed);
}

}  // namespace vnx::ui
