#pragma once
// Window printouts: the window's own image (grabbed from the widget, so no
// wait for a repaint), printed as large as the page allows.

class QWidget;

namespace vnx::shell {
struct AppState;
}

namespace vnx::ui {

// Previews and prints the window; state (may be null) gives the printer font.
bool printWindow(QWidget* window, const shell::AppState* state);

// "Windows Printer Setup" where a screen has no state at hand: the page
// set-up, its orientation kept in state when given.
void printerSetupFor(QWidget* parent, shell::AppState* state);

}  // namespace vnx::ui
