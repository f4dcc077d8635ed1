// The history log's marks, titles, clearing and reopening, with the copies
// kept in the history folder.

#include <gtest/gtest.h>

#include "core/shell/history_log.h"
#include "core/shell/history_log_model.h"
#include "core/store/library_tests.h"
#include "store_library_support.h"

namespace vnx::store::testing {
namespace {

using common::Answer;
using shell::HistoryAction;

class HistoryLogScreen : public SpecFileTest {
 protected:
  // Fills rows 0..n-1 with tests named T0, T1, ...
  void fillRows(int n) {
    for (int r = 0; r < n; ++r) {
      auto& e = state.settings.history[static_cast<std::size_t>(r)];
      e.testPath = "/x/T" + std::to_string(r) + ".CFG";
      e.title = "T" + std::to_string(r);
    }
    state.settings.history[0].graphMark = 1;
  }
  auto& row(int r) { return state.settings.history[static_cast<std::size_t>(r)]; }
};

TEST_F(HistoryLogScreen, GraphMarksStopAtSixAndTheCurrentTestStaysMarked) {
  fillRows(10);
  bool noteShown = false;
  for (int r = 1; r <= 5; ++r)
    EXPECT_TRUE(shell::toggleGraphMark(state, prompts, r, HistoryAction::Graph, noteShown));
  EXPECT_FALSE(shell::toggleGraphMark(state, prompts, 6, HistoryAction::Graph, noteShown));
  EXPECT_TRUE(prompts.wasShown("Only up to 6 tests can be selected to be Graphed"));
  EXPECT_TRUE(prompts.wasShown("select it for Graphing."));
  EXPECT_EQ(row(6).graphMark, 0);
  EXPECT_TRUE(shell::toggleGraphMark(state, prompts, 5, HistoryAction::Graph, noteShown));
  EXPECT_EQ(row(5).graphMark, 0);

  prompts.clearRecords();
  EXPECT_FALSE(shell::toggleGraphMark(state, prompts, 0, HistoryAction::Report, noteShown));
  EXPECT_EQ(row(0).graphMark, 1);
  EXPECT_TRUE(prompts.wasShown("is always Reported."));
  EXPECT_TRUE(prompts.wasShown("click on 'Back'"));
  prompts.clearRecords();
  shell::toggleGraphMark(state, prompts, 0, HistoryAction::Report, noteShown);
  EXPECT_FALSE(prompts.wasShown("click on 'Back'"));  // once per visit
}

TEST_F(HistoryLogScreen, SaveMarksStopAtTenAndClearingKeepsThemInOrder) {
  fillRows(25);
  for (int r = 1; r <= 10; ++r) EXPECT_TRUE(shell::toggleSaveMark(state, prompts, r * 2));
  EXPECT_FALSE(shell::toggleSaveMark(state, prompts, 21));
  EXPECT_TRUE(prompts.wasShown("Only up to 10 tests can be selected to be saved"));

  prompts.answers.push_back(Answer::No);
  EXPECT_FALSE(shell::clearHistory(state, prompts));
  EXPECT_EQ(row(3).title, "T3");
  prompts.answers.push_back(Answer::Yes);
  EXPECT_TRUE(shell::clearHistory(state, prompts));
  EXPECT_TRUE(prompts.wasShown("Clear out the History Log of the last 25 tests?"));
  EXPECT_TRUE(prompts.wasShown(" 10 Tests were marked 'Save' and were moved to the top"));
  EXPECT_EQ(row(0).title, "T0");
  for (int r = 1; r <= 10; ++r) EXPECT_EQ(row(r).title, "T" + std::to_string(r * 2));
  EXPECT_TRUE(row(11).testPath.empty());
  EXPECT_EQ(row(11).saveMark, 0);
  EXPECT_TRUE(fs::exists(state.settingsPath()));
}

TEST_F(HistoryLogScreen, WithEveryRowMarkedSaveANewTestPushesNoneOut) {
  const int n = shell::historyRowsInUse(state);
  fillRows(n);
  for (int r = 1; r < n; ++r) row(r).saveMark = 1;
  row(0).lapList = "2,3";
  state.CurrentTestPath = "/x/New.CFG";
  shell::AddToHistory(state, 1);
  EXPECT_EQ(row(0).testPath, "/x/New.CFG");
  EXPECT_EQ(row(0).lapList, "1");  // not the replaced test's laps
  for (int r = 1; r < n; ++r) EXPECT_EQ(row(r).title, "T" + std::to_string(r)) << r;
  // A test added below the current one has no row to take.
  state.CurrentTestPath = "/x/Added.CFG";
  shell::AddToHistory(state, 0, true);
  EXPECT_EQ(row(0).testPath, "/x/New.CFG");
  for (int r = 1; r < n; ++r) EXPECT_EQ(row(r).title, "T" + std::to_string(r)) << r;
}

TEST_F(HistoryLogScreen, TitlesAreCutToSixteenCharacters) {
  fillRows(2);
  prompts.inputs = {std::string(""), std::string("A very long title here")};
  prompts.answers.push_back(Answer::Yes);
  EXPECT_TRUE(shell::editTitle(state, prompts, 1));
  EXPECT_TRUE(prompts.wasShown("Enter a Test Title."));
  EXPECT_EQ(row(1).title, "A very long titl");
}

TEST_F(HistoryLogScreen, ReopensATestAndRecallsItsKeptSpecs) {
  const fs::path a = writeTest(prog("vnxdata/Club"), "A", "07/04/02", "first");
  const fs::path b = writeTest(prog("vnxdata/Club"), "B", "07/05/02");
  ASSERT_TRUE(openFromLibrary(state, prompts, prog("vnxdata/Club"), "A.CFG", SpecFileKind::Test));
  ASSERT_TRUE(openFromLibrary(state, prompts, prog("vnxdata/Club"), "B.CFG", SpecFileKind::Test));
  EXPECT_EQ(row(0).testPath, b.string());
  EXPECT_EQ(row(1).testPath, a.string());

  // From another screen nothing opens.
  EXPECT_FALSE(shell::openFromHistory(state, prompts, 1, "Graph"));
  EXPECT_TRUE(prompts.wasShown("not from this Graph Screen."));
  // Unsaved changes: Cancel stops before anything is read.
  state.TestChanged = 1;
  prompts.answers = {Answer::Yes, Answer::Cancel};
  EXPECT_FALSE(shell::openFromHistory(state, prompts, 1, ""));
  EXPECT_EQ(state.CurrentTestPath, b.string());
  state.TestChanged = 0;
  prompts.answers = {Answer::Yes};
  ASSERT_TRUE(shell::openFromHistory(state, prompts, 1, ""));
  EXPECT_EQ(state.CurrentTestPath, a.string());
  EXPECT_EQ(row(0).testPath, a.string());
  EXPECT_EQ(row(1).testPath, b.string());

  // The specs kept for A come back even after A's file changed.
  writeTest(prog("vnxdata/Club"), "A", "01/01/03", "changed");
  ASSERT_TRUE(shell::retrieveSpecs(state, prompts, 0));
  EXPECT_EQ(state.specs[static_cast<std::size_t>(specPos(3, 25))], "07/04/02");
  EXPECT_EQ(state.TestChanged, 1);
}

}  // namespace
}  // namespace vnx::store::testing
