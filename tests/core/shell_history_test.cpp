// The history log's marks, titles, clearing and reopening, with the copies
// kept in the history folder.

#include <gtest/gtest.h>

#include "core/reduction/lap_file.h"
#include "core/shell/history_log.h"
#include "core/shell/history_log_model.h"
#include "core/shell/startup.h"
#include "core/store/library_tests.h"
#include "reduction_support.h"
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

// Real tests on disk (specs, .DAT and .LAP) entered the way the user enters
// them: each column shows what the test it names holds.
class HistoryColumns : public HistoryLogScreen {
 protected:
  struct Race {
    std::string name;
    int laps;
    std::string finish, lapTime;
  };
  fs::path writeRace(const Race& race, const std::string& customer = "vnxdata/Club") {
    const fs::path folder = prog(customer);
    std::map<int, std::string> specs = {
        {specPos(5, 0), "Hollow Creek - " + race.name},
        {specPos(5, 1), "1" + std::to_string(race.laps)},
        {specPos(5, 4), race.lapTime},  // the log book keeps the lap time here
        {specPos(5, 5), race.finish},
        {specPos(3, 5), "1" + std::to_string(race.laps) + "00"},
        {specPos(3, 7), "2"},
        {specPos(3, 8), "5280 ft Hollow Creek"},
        {specPos(3, 9), race.lapTime},
        {specPos(3, 10), race.finish},
        {specPos(3, 11), "66.5" + std::to_string(race.laps)}};
    const fs::path cfg = writeTest(
        folder, race.name, "05/" + std::to_string(10 + race.laps) + "/2026", {}, true, specs);
    EXPECT_TRUE(
        reduction::writeDatFile(folder / (race.name + ".DAT"), reduction::testing::varnixTwo(40)));
    reduction::RunTable table;
    for (int lap = 0; lap < race.laps; ++lap)
      table.runs.push_back({0, 1, {{lap * 4, lap * 4 + 3}}});
    EXPECT_TRUE(reduction::WriteLapFile(folder / (race.name + ".LAP"), table).file.ok);
    return cfg;
  }
  std::vector<std::string> expected(const fs::path& cfg, const Race& race, const std::string& yes,
                                    const std::string& win) {
    const std::string n = std::to_string(race.laps);
    return {race.name,
            yes,
            "",
            cfg.string(),
            "05/" + std::to_string(10 + race.laps) + "/2026",
            "1" + n,
            "Road Race Laps",
            race.lapTime + " / " + race.finish,
            win,
            "5280 ft Hollow Creek",
            "1" + n + "00",
            "66.5" + n,
            n,
            "1"};
  }
};

TEST_F(HistoryColumns, EachColumnShowsTheTestItNames) {
  const Race ten{"Heat", 10, "3", "91.20"};
  const Race five{"Feature", 5, "1", "82.64"};
  const fs::path heat = writeRace(ten);
  const fs::path feature = writeRace(five);
  ASSERT_TRUE(
      openFromLibrary(state, prompts, prog("vnxdata/Club"), "Heat.CFG", SpecFileKind::Test));
  // The main screen has not yet shown the next test when it is entered.
  state.numberOfRuns = 10;
  ASSERT_TRUE(
      openFromLibrary(state, prompts, prog("vnxdata/Club"), "Feature.CFG", SpecFileKind::Test));
  EXPECT_EQ(shell::historyRowTexts(state, 0), expected(feature, five, "Yes", "Yes"));
  EXPECT_EQ(shell::historyRowTexts(state, 1), expected(heat, ten, "", "No"));
}

TEST_F(HistoryColumns, TheTestOpenedAtStartIsEnteredWhole) {
  const Race five{"Feature", 5, "P1", "82.64"};
  const fs::path mine = writeRace(five, "vnxdata/My-Tests");
  // Row 0 names a test that is gone: none of its fields may stay.
  row(0).testPath = prog("vnxdata/Club/Gone.CFG").string();
  row(0).title = "Gone";
  row(0).lapList = "2,3";
  ASSERT_TRUE(shell::restoreCurrentTest(state, prompts));
  EXPECT_EQ(shell::historyRowTexts(state, 0), expected(mine, five, "Yes", "Yes"));
}

TEST(HistoryWin, FinishPositions) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1", "Yes"},  {" 1st", "Yes"}, {"P1", "Yes"}, {"3", "No"},  {"12th", "No"},
      {"DNF", "No"}, {"", ""},        {"fast", ""},  {"10", "No"}, {"p2", "No"}};
  for (const auto& [position, win] : cases) EXPECT_EQ(shell::winText(position), win) << position;
}

}  // namespace
}  // namespace vnx::store::testing
