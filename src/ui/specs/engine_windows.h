#pragma once
// The Engine Log Book and General Engine Notes windows as the log book opens
// them: modeless over the opener, deleted when closed. `closed` runs after
// their closing rules, so the opener shows what they changed.

#include <functional>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"

class QWidget;

namespace vnx::ui {

class frmEngineLog;
class frmEngineNotes;

frmEngineLog* openEngineLog(shell::AppState& state, common::Prompts& prompts, QWidget* opener,
                            const std::function<void()>& closed);
frmEngineNotes* openEngineNotes(shell::AppState& state, common::Prompts& prompts, QWidget* opener,
                                const std::function<void()>& closed);

}  // namespace vnx::ui
