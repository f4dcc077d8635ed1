/*
 * Tracks once-only notices by their InfoPageOff flags: noticeDue reads a slot's flag, noticeShown
 * sets it after display, and both ignore slots outside the array.
 */
#include "core/shell/notices.h"

namespace vnx::shell {

namespace {

bool validSlot(const AppState& state, int slot) {
  return slot >= 0 && slot < static_cast<int>(state.settings.InfoPageOff.size());
}

}  // namespace

bool noticeDue(const AppState& state, int slot) {
  return validSlot(state, slot) &&
         state.settings.InfoPageOff[static_cast<std::size_t>(slot)] == kInfoPageNotShown;
}

void noticeShown(AppState& state, int slot, bool dontShowAgain) {
  if (validSlot(state, slot))
    state.settings.InfoPageOff[static_cast<std::size_t>(slot)] =
        dontShowAgain ? kInfoPageSwitchedOff : kInfoPageShown;
}

}  // namespace vnx::shell
