#pragma once
// The HistoryLog of recently used tests, kept in the SettingsFile.

#include "core/shell/app_state.h"

namespace vnx::shell {

// Enters the current test in the HistoryLog: mode 1 in row 0 (the current test),
// mode 0 in row 1 (a test added to a graph or report). addToGraph is the graph
// mark of a row-1 entry. Then writes the SettingsFile (WriteSettings).
void AddToHistory(AppState& state, int mode, bool addToGraph = false);

}  // namespace vnx::shell
