#pragma once
// The HistoryLog of recently used tests, kept in the SettingsFile.

#include <string>
#include <string_view>

#include "core/shell/app_state.h"

namespace vnx::shell {

// Enters the current test in the HistoryLog: mode 1 in row 0 (the current test),
// mode 0 in row 1 (a test added to a graph or report). addToGraph is the graph
// mark of a row-1 entry. Then writes the SettingsFile (WriteSettings).
void AddToHistory(AppState& state, int mode, bool addToGraph = false);

// Fills a row's fields from the current test (its specs, its path, its laps as
// the .LAP on disk holds them); the title becomes the test's base name. The
// lap list and the marks are left to the caller.
void fillHistoryRow(const AppState& state, HistoryEntry& row);

// The "Win?" field from a finish position: "Yes" for first place ("1", "1st",
// "P1"), "No" for any other place or "DNF", empty when nothing is known.
std::string winText(std::string_view finishPosition);

}  // namespace vnx::shell
