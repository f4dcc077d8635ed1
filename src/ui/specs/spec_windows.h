#pragma once
// The spec-screen windows as the main window and the log book open them:
// modeless over the opener, deleted when closed. `closed` runs after their
// closing rules, so the opener shows what they changed.

#include <functional>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"

class QWidget;

namespace vnx::ui {

class frmLogBook;
class frmSpecScreen;
class frmSuspension;
class frmUserRecords;
class frmVehicleSpecs;

frmSpecScreen* openTrackConds(shell::AppState& state, common::Prompts& prompts, QWidget* opener,
                              const std::function<void()>& closed);
frmVehicleSpecs* openVehicleSpecs(shell::AppState& state, common::Prompts& prompts, QWidget* opener,
                                  const std::function<void()>& closed);
// currentRun: the run (from 1) whose shock sensors Load Shock Travel reads.
frmLogBook* openLogBook(shell::AppState& state, common::Prompts& prompts, QWidget* opener,
                        const std::function<void()>& closed, int currentRun = 1);
frmSuspension* openSuspension(shell::AppState& state, common::Prompts& prompts, QWidget* opener,
                              const std::function<void()>& closed, int currentRun = 1);
frmUserRecords* openUserRecords(shell::AppState& state, common::Prompts& prompts, QWidget* opener,
                                const std::function<void()>& closed);

// Sizes a spec window to its rows (within the screen) and shows it in front.
void showSpecWindow(frmSpecScreen* window, const std::function<void()>& closed);

}  // namespace vnx::ui
