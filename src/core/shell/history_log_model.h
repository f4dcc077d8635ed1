#pragma once
// The "Test History" screen's decisions: the graph and save marks, titles,
// clearing, opening a listed test and recalling the specs kept in the history
// folder. The rows themselves are the HistoryLog of the SettingsFile.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"

namespace vnx::shell {

// What the marked tests are for: the screen was opened from graphs or reports.
enum class HistoryAction { Graph, Report };

inline constexpr int kMaxGraphMarks = 6;  // the current test included
inline constexpr int kMaxSaveMarks = 10;
inline constexpr std::size_t kMaxTitle = 16;

// Columns of this edition's grid.
const std::vector<std::string>& historyColumnTitles();
enum HistoryColumn : int {
  kColTitle = 0,
  kColGraphMark,
  kColSaveMark,
  kColPath,
  kColDate,
  kColRun,
  kColTypeOfRun,
  kColPositionLap,
  kColWin,
  kColTrackLength,
  kColDensityAltitude,
  kColAverageMph,
  kColLaps,
  kColLapList,
};
// The texts of one row as the grid shows them (Type of Run by its name).
std::vector<std::string> historyRowTexts(const AppState& state, int row);
// What a click on a column other than the first three shows.
std::string historyColumnDefinition(int column);
// " (Tq/HP corr to 29.92/60 dry)" or " (Tq/HP corr to 29.6/77 wet)".
std::string historyCorrectionNote(const AppState& state);

// Rows in use: N = 25 x (1 + the history-length preference).
int historyRowsInUse(const AppState& state);

// The "Yes" column. Row 0 (the current test) stays marked; the note about it
// is shown once per visit (noteShown). Returns true when the mark changed.
bool toggleGraphMark(AppState& state, common::Prompts& prompts, int row, HistoryAction action,
                     bool& noteShown);
// The "Save?" column.
bool toggleSaveMark(AppState& state, common::Prompts& prompts, int row);

// The title column's edit: at most 16 characters.
bool editTitle(AppState& state, common::Prompts& prompts, int row);

// "Clear (erase) History": keeps row 0 and the rows marked for saving (moved up
// in their old order), empties the rest. Returns true when cleared.
bool clearHistory(AppState& state, common::Prompts& prompts);

// The title column on the main screen's history: asks, offers to save the
// current test's changes, opens the test and enters it at the top. screen: the
// name of the screen the history was opened from ("" for the main screen).
bool openFromHistory(AppState& state, common::Prompts& prompts, int row, std::string_view screen);

// Writes the current test's specs to its copy in the history folder.
bool keepHistoryCopy(AppState& state);
// Reads a row's history copy into the current test (marked changed).
bool retrieveSpecs(AppState& state, common::Prompts& prompts, int row);

}  // namespace vnx::shell
