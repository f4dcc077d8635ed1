#include "core/shell/history_log.h"

#include <algorithm>
#include <string>

#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/reduction/lap_file.h"
#include "core/shell/history_log_model.h"
#include "core/shell/startup.h"
#include "core/store/spec_table.h"

namespace vnx::shell {

namespace {

const std::string& spec(const AppState& s, int specSet, int field) {
  return s.specs[store::specPos(specSet, field)];
}

// The laps of the test on disk. The count the main screen keeps belongs to the
// test it last showed, which is not yet this one right after an open.
int lapsOnDisk(const std::string& testPath) {
  const reduction::LapFileResult laps = reduction::ReadLapFile(testPath);
  return laps.found ? std::max(1, laps.count()) : 1;
}

}  // namespace

std::string winText(std::string_view finishPosition) {
  const std::string_view text = common::trimBlanks(finishPosition);
  if (text.empty()) return {};
  // "1", "1st" or "P1" is a win, any other place or a DNF is not; other
  // words say nothing.
  std::string_view digits = text;
  if (!digits.empty() && (digits.front() == 'P' || digits.front() == 'p')) digits.remove_prefix(1);
  const auto place =
      common::parseWholeNumber(digits.substr(0, digits.find_first_not_of("0123456789")));
  if (!place) return common::toUpperAscii(text) == "DNF" ? "No" : "";
  return *place == 1 ? "Yes" : "No";
}

void fillHistoryRow(const AppState& s, HistoryEntry& row) {
  // This edition's log book field 4 is the lap time, shown in its own column;
  // the "Win?" field says whether the finish position was first.
  row.logBookField4 = winText(spec(s, 3, 10));
  row.runNumber = spec(s, 5, 1);
  row.trackLength = spec(s, 3, 8);
  row.numberOfRuns = std::to_string(lapsOnDisk(s.CurrentTestPath));
  row.densityAltitude = spec(s, 3, 5);
  row.averageMph = spec(s, 3, 11);
  row.spare.clear();
  row.testPath = s.CurrentTestPath;
  row.title = common::SplitPath(s.CurrentTestPath).baseName;
  row.trackAndEvent = spec(s, 5, 0);
  row.typeOfRun = spec(s, 3, 7);
  row.finishPosition = spec(s, 3, 10);
  row.lapTime = spec(s, 3, 9);
  row.testDate = s.testDate;
}

void AddToHistory(AppState& state, int mode, bool addToGraph) {
  auto& rows = state.settings.history;
  const int n = state.historyLength();
  const int t = mode == 1 ? 0 : 1;

  bool moved = false;
  bool sameTest = false;
  long long keptSaveMark = 0;
  if (!(mode == 1 && rows[0].testPath.empty())) {
    // The test's own row, searched from the bottom; else the lowest row not marked to keep.
    int r = -1;
    for (int j = n - 1; j >= t && r < 0; --j)
      if (common::equalsIgnoreCase(rows[j].testPath, state.CurrentTestPath)) r = j;
    sameTest = r >= 0;
    if (sameTest) keptSaveMark = rows[r].saveMark;
    if (r < 0)
      for (int j = n - 1; j >= 1 && r < 0; --j)
        if (rows[j].saveMark == 0) r = j;
    if (r < 0) {
      // Every row below the current test is marked to keep: none of them is
      // pushed out. A new current test takes row 0's place; a test added
      // below it has no row to take and is not entered.
      if (t != 0) return;
      r = t;
      moved = true;  // another test's row: its lap list does not carry over
    }
    if (r != t) {
      if (r < t + 1) r = t + 1;
      for (int j = r - 1; j >= t; --j) rows[j + 1] = rows[j];
      moved = true;
    }
  }

  HistoryEntry& row = rows[t];
  const std::string lapList = row.lapList;
  fillHistoryRow(state, row);
  row.lapList = (moved || mode == 0 || lapList.empty()) ? "1" : lapList;
  row.graphMark = t == 1 ? (addToGraph ? 1 : 0) : 0;
  // A user's "keep this row" mark stays with the test when the same test is entered again.
  row.saveMark = sameTest ? keptSaveMark : 0;

  // Each entry keeps its specs in the history folder for "Retrieve Specs".
  keepHistoryCopy(state);
  WriteSettings(state);
}

}  // namespace vnx::shell
