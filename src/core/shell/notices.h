#pragma once
// Notices the program gives once rather than at every turn. Each keeps its
// flag in a slot of InfoPageOff that no information page uses, so it is kept
// in the SettingsFile like the pages' flags and "Restart Displaying Help Tips"
// brings it back with them.

#include "core/shell/app_state.h"

namespace vnx::shell {

// "Please Read:  Keeping Your Data Safe" at start-up; it can be switched off.
inline constexpr int kStartupNoticeSlot = 1;
// The box saying that no master logger specs are saved: once a run, then the
// "Varnix Specs" screen says it in a line of its own.
inline constexpr int kNoMasterNoticeSlot = 11;

// Whether the notice is due (its flag is kInfoPageNotShown).
bool noticeDue(const AppState& state, int slot);
// After it was shown: switched off for good when the user ticked "Don't show
// this again", else not shown again in this run.
void noticeShown(AppState& state, int slot, bool dontShowAgain = false);

}  // namespace vnx::shell
