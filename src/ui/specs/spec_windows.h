#pragma once
// The Track/Race Conditions and Vehicle Specs windows as the main window opens
// them: modeless over the opener, deleted when closed. `closed` runs after
// their closing rules, so the opener shows what they changed.

#include <functional>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"

class QWidget;

namespace vnx::ui {

class frmSpecScreen;
class frmVehicleSpecs;

frmSpecScreen* openTrackConds(shell::AppState& state, common::Prompts& prompts, QWidget* opener,
                              const std::function<void()>& closed);
frmVehicleSpecs* openVehicleSpecs(shell::AppState& state, common::Prompts& prompts,
                                  QWidget* opener, const std::function<void()>& closed);

}  // namespace vnx::ui
