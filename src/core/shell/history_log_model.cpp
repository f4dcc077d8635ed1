/*
 * Backs the History Log screen by turning each HistoryEntry in the settings into a row of cell
 * texts and carrying out the screen's actions on them. Actions reach only the first
 * historyRowsInUse rows, and a row counts as used when its test path is not blank. The mark
 * toggles and the title edit change entries without writing the settings, while clearHistory
 * writes them itself. Opening a row saves and opens through the store, then enters the test again
 * as row 0.
 */
#include "core/shell/history_log_model.h"

#include <algorithm>

#include "core/common/number_text.h"
#include "core/shell/history_log.h"
#include "core/shell/main_commands.h"
#include "core/shell/startup.h"
#include "core/store/history_copy.h"
#include "core/store/library_tests.h"
#include "core/store/spec_file.h"

namespace vnx::shell {

namespace {

using common::kParagraph;

// Actions are bounded by the history length preference, not by kHistoryRows.
bool validRow(const AppState& state, int row) {
  return row >= 0 && row < historyRowsInUse(state);
}

// A path of blanks alone counts as an empty row.
bool inUse(const HistoryEntry& e) {
  return !common::trimBlanks(e.testPath).empty();
}

// mark selects the field counted, graphMark or saveMark. Row 0 is counted like any other row in
// range.
int countMarked(const AppState& state, long long HistoryEntry::*mark) {
  int n = 0;
  for (int r = 0; r < historyRowsInUse(state); ++r)
    if (state.settings.history[static_cast<std::size_t>(r)].*mark != 0) ++n;
  return n;
}

int entriesInUse(const AppState& state) {
  int n = 0;
  for (int r = 0; r < historyRowsInUse(state); ++r)
    if (inUse(state.settings.history[static_cast<std::size_t>(r)])) ++n;
  return n;
}

// The message for a full quota; entries tells the user how many used rows there are to scroll
// through.
std::string tooManyText(int limit, std::string_view done, std::string_view doing, int entries) {
  return "Only up to " + std::to_string(limit) + " tests can be selected to be " +
         std::string(done) + std::string(kParagraph) +
         "Click on a test already marked 'Yes' to de-select it.  Then you can click on this test "
         "to select it for " +
         std::string(doing) + std::string(kParagraph) +
         "If you do not see all the tests marked Yes, click the slide bar at the right side of "
         "this screen to see all " +
         std::to_string(entries) + " tests.";
}

}  // namespace

// The grid's column titles; historyRowTexts returns its cells in this same order, fourteen per
// row.
const std::vector<std::string>& historyColumnTitles() {
  static const std::vector<std::string> kTitles = {
      "Title",     "Yes",     "Save?",       "Test File and Path",
      "Test Date", "Run #",   "Type of Run", "Position/Lap Time",
      "Win?",      "Trk Len", "Dens Alt",    "AvgMPH",
      "Laps",      "Lap List"};
  return kTitles;
}

std::vector<std::string> historyRowTexts(const AppState& state, int row) {
  // This is bounded by kHistoryRows rather than the rows in use. Out-of-range and empty rows give
  // a row of empty cells as wide as the titles.
  if (row < 0 || row >= kHistoryRows) return std::vector<std::string>(historyColumnTitles().size());
  const HistoryEntry& e = state.settings.history[static_cast<std::size_t>(row)];
  if (!inUse(e)) return std::vector<std::string>(historyColumnTitles().size());
  // Lap time 1:32.50 and position 3 show as "1:32.50 / 3". With only one of them set, the other
  // side of the slash is left blank.
  const std::string positionLap =
      e.lapTime.empty() && e.finishPosition.empty() ? "" : e.lapTime + " / " + e.finishPosition;
  // A Type of Run that typeOfRunName cannot name is shown empty.
  return {e.title,
          row == 0 || e.graphMark != 0 ? "Yes" : "",  // the current test always is
          e.saveMark != 0 ? "Save" : "",
          e.testPath,
          e.testDate,
          e.runNumber,
          store::typeOfRunName(state.programFolder, e.typeOfRun).value_or(""),
          positionLap,
          e.logBookField4,
          e.trackLength,
          e.densityAltitude,
          e.averageMph,
          e.numberOfRuns,
          e.lapList};
}

// Columns without a case give an empty string.
std::string historyColumnDefinition(int column) {
  switch (column) {
    case kColPath:
      return "The test's spec file (.CFG) and the folder it is kept in.";
    case kColDate:
      return "The date the test was recorded (Track Conds).";
    case kColRun:
      return "The Run Number of the test (Log Book).";
    case kColTypeOfRun:
      return "The Type of Run, which decides how the data is broken into laps.";
    case kColPositionLap:
      return "The lap time and the finish position (Track Conds).";
    case kColWin:
      return "Whether the test's finish position was first (Track Conds).";
    case kColTrackLength:
      return "The track length in feet (Track Conds).";
    case kColDensityAltitude:
      return "The density altitude in feet (Track Conds).";
    case kColAverageMph:
      return "The average speed in MPH (Track Conds).";
    case kColLaps:
      return "The number of laps of the test.";
    case kColLapList:
      return "The laps drawn when this test is graphed.";
    default:
      return {};
  }
}

// Gives the same text for every state; the state is not read.
std::string historyCorrectionNote(const AppState&) {
  // Results are corrected to the program's standard air.
  return " (Tq/HP corr to 29.92/60 dry)";
}

int historyRowsInUse(const AppState& state) {
  // Clamped to 1..kHistoryRows, so row 0 is always in range.
  return std::clamp(state.historyLength(), 1, kHistoryRows);
}

bool toggleGraphMark(AppState& state, common::Prompts& prompts, int row, HistoryAction action,
                     bool& noteShown) {
  if (!validRow(state, row)) return false;
  HistoryEntry& e = state.settings.history[static_cast<std::size_t>(row)];
  if (!inUse(e)) return false;
  const std::string word = action == HistoryAction::Graph ? "Graph" : "Report";
  // Row 0 cannot be unmarked. The user is told why, with the longer advice only while noteShown is
  // still false, and nothing changes.
  if (row == 0) {
    std::string text =
        "The current test (top row of History) is always marked 'Yes' and is always " + word +
        "ed.";
    if (!noteShown)
      text += std::string(kParagraph) + "If you do not want this test " + word +
              "ed, you must click on 'Back' at the top, left of the " + word +
              " Screen.  Back at the Main Screen, click on File and Open a different Test that "
              "you DO want included in the " +
              word + " as the current test.";
    noteShown = true;
    prompts.message("Test History", text);
    return false;
  }
  if (e.graphMark == 0) {
    // Row 0 always counts.
    const int marked = countMarked(state, &HistoryEntry::graphMark) +
                       (state.settings.history[0].graphMark == 0 ? 1 : 0);
    if (marked >= kMaxGraphMarks) {
      prompts.message("Test History",
                      tooManyText(kMaxGraphMarks, word + "ed", word + "ing.", entriesInUse(state)));
      return false;
    }
    e.graphMark = 1;
  } else {
    e.graphMark = 0;
  }
  return true;
}

bool toggleSaveMark(AppState& state, common::Prompts& prompts, int row) {
  if (!validRow(state, row)) return false;
  HistoryEntry& e = state.settings.history[static_cast<std::size_t>(row)];
  if (!inUse(e)) return false;
  if (e.saveMark == 0) {
    // Save marks may be set on row 0 too, and every row in range counts toward kMaxSaveMarks.
    if (countMarked(state, &HistoryEntry::saveMark) >= kMaxSaveMarks) {
      prompts.message("Test History",
                      tooManyText(kMaxSaveMarks, "saved", "saving.", entriesInUse(state)));
      return false;
    }
    e.saveMark = 1;
  } else {
    e.saveMark = 0;
  }
  return true;
}

bool editTitle(AppState& state, common::Prompts& prompts, int row) {
  if (!validRow(state, row)) return false;
  HistoryEntry& e = state.settings.history[static_cast<std::size_t>(row)];
  if (!inUse(e)) return false;
  std::string proposed = e.title;
  // Loops until a title is accepted or the input is cancelled; cancelling returns false and leaves
  // the title unchanged.
  for (;;) {
    const auto typed =
        prompts.input("Edit Test Title", "Edit this Test Title (16 characters max).", proposed);
    if (!typed) return false;
    // Blanks around the typed text are dropped before the empty and length checks.
    std::string title(common::trimBlanks(*typed));
    if (title.empty()) {
      prompts.message("Edit Test Title", "Enter a Test Title.");
      continue;
    }
    // An overlong title is cut to kMaxTitle characters and offered for approval. Answering No
    // shows the input again, filled with the cut text.
    if (title.size() > kMaxTitle) {
      title.resize(kMaxTitle);
      const auto answer = prompts.ask("16 Characters Max",
                                      "Title had to be shortened to:" + std::string(kParagraph) +
                                          title + std::string(kParagraph) + "Is this name OK?",
                                      common::Buttons::YesNo, common::Icon::Question);
      if (answer != common::Answer::Yes) {
        proposed = title;
        continue;
      }
    }
    e.title = title;
    return true;
  }
}

bool clearHistory(AppState& state, common::Prompts& prompts) {
  const std::string n = std::to_string(entriesInUse(state));
  const auto answer = prompts.ask(
      "Clear Out the History Log",
      "Clear out the History Log of the last " + n + " tests?" + std::string(kParagraph) +
          "If you think you might want to review the results or recall any of the specs which "
          "produced these last " +
          n + " runs, answer No.  (Tests marked 'Save' are not erased.)",
      common::Buttons::YesNo, common::Icon::Question);
  if (answer != common::Answer::Yes) return false;
  auto& rows = state.settings.history;
  std::vector<HistoryEntry> kept;
  // Both loops start at row 1, so row 0, the current test, stays. Used rows marked Save keep their
  // order and move up: saved rows 4 and 9 become rows 1 and 2, and every later row becomes an
  // empty entry.
  for (std::size_t r = 1; r < rows.size(); ++r)
    if (rows[r].saveMark != 0 && inUse(rows[r])) kept.push_back(rows[r]);
  for (std::size_t r = 1; r < rows.size(); ++r)
    rows[r] = r - 1 < kept.size() ? kept[r - 1] : HistoryEntry{};
  WriteSettings(state);
  if (!kept.empty())
    prompts.message("History Update", " " + std::to_string(kept.size()) +
                                          " Tests were marked 'Save' and were moved to the top of "
                                          "the History Log list.");
  return true;
}

bool openFromHistory(AppState& state, common::Prompts& prompts, int row, std::string_view screen) {
  // A non-empty screen name means the call comes from another screen's History Log, where opening
  // is refused.
  if (!screen.empty()) {
    prompts.message("Test History",
                    "Can only Open a file from the History Log from the Main Screen, not from "
                    "this " +
                        std::string(screen) + " Screen." + std::string(kParagraph) +
                        "  (The 'Retrieve Specs' option is not available from the " +
                        std::string(screen) + " History Log.)");
    return false;
  }
  if (!validRow(state, row)) return false;
  // Copied rather than referenced, so changes to the history rows during the save and open cannot
  // alter it.
  const HistoryEntry e = state.settings.history[static_cast<std::size_t>(row)];
  if (!inUse(e)) return false;
  if (state.testLoaded && common::equalsIgnoreCase(e.testPath, state.CurrentTestPath)) {
    prompts.message("Open Test ?", "The file:" + std::string(kParagraph) + e.testPath +
                                       std::string(kParagraph) +
                                       "Is already opened as your current Test File.");
    return false;
  }
  if (prompts.ask("Open Test ?", "Open this file ?" + std::string(kParagraph) + e.testPath,
                  common::Buttons::YesNo, common::Icon::Question) != common::Answer::Yes)
    return false;
  // Cancel stops the open; answering No goes on without saving.
  const auto save = store::askSaveChanges(state, prompts, store::SpecFileKind::Test,
                                          "Save Current Test before Opening New Test");
  if (save == common::Answer::Cancel) return false;
  // Changes that could not be saved are not thrown away.
  if (save == common::Answer::Yes && !saveToOwnFile(state, prompts)) return false;
  const auto read = store::OpenSpecFile(state, store::OpenMode::Named, e.testPath, prompts);
  if (read.failed) return false;
  // Mode 1 enters the newly opened test as row 0 and writes the settings.
  AddToHistory(state, 1);
  return true;
}

bool keepHistoryCopy(AppState& state) {
  // Nothing is saved for a blank current path. The save runs with silent prompts, so a failure
  // shows no message and only returns false.
  if (common::trimBlanks(state.CurrentTestPath).empty()) return false;
  common::SilentPrompts silent;
  return !store::SaveSpecFile(state, store::SaveMode::History, "", silent).failed;
}

bool retrieveSpecs(AppState& state, common::Prompts& prompts, int row) {
  if (!validRow(state, row)) return false;
  const HistoryEntry& e = state.settings.history[static_cast<std::size_t>(row)];
  if (!inUse(e)) return false;
  // The history copy path of the row's test is opened in History mode; the result is true unless
  // the open reports failure.
  const auto copy = store::historyCopyPath(state, e.testPath);
  return !store::OpenSpecFile(state, store::OpenMode::History, copy.string(), prompts).failed;
}

}  // namespace vnx::shell
