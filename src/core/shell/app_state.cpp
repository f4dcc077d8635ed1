/*
 * Resolves paths under the program folder and keeps the history length preference within 1 to
 * kHistoryRows.
 */
#include "core/shell/app_state.h"

#include <algorithm>

#include "core/common/paths.h"

namespace vnx::shell {

std::filesystem::path AppState::file(std::string_view relative) const {
  return common::resolveUnder(programFolder, relative);
}

int AppState::historyLength() const { return std::clamp(prefs.historyLength(), 1, kHistoryRows); }

}  // namespace vnx::shell
