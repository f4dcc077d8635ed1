/*
 * Tests the Run Log grid actions against a real program folder. The fixture installs two copies of
 * one fixture config as Race1 and Race2, opens Race1 as the current test, writes a two-record run
 * index and builds the grid from it. openFromRunGrid is checked for its confirmation and save
 * questions, and for entering the opened run in history row 0. deleteFromRunGrid is checked for
 * its question and for removing records while the .CFG files stay on disk.
 */
#include <gtest/gtest.h>

#include "core/shell/run_grid_actions.h"
#include "core/store/spec_file.h"
#include "store_spec_file_support.h"

namespace vnx::shell {
namespace {

namespace fs = std::filesystem;
using common::Answer;

class RunGridActionsTest : public store::testing::SpecFileTest {
 protected:
  // The current test and a second recorded run, both in the Run Log.
  void SetUp() override {
    SpecFileTest::SetUp();
    current = install("current.CFG", "vnxdata/Club/Race1.CFG");
    other = install("current.CFG", "vnxdata/Club/Race2.CFG");
    ASSERT_FALSE(
        store::OpenSpecFile(state, store::OpenMode::Named, current.string(), prompts).failed);
    state.testLoaded = true;
    store::RunIndex index;
    // Written in this order, the Race2 record becomes grid row 0, which is why opening row 0 asks
    // about Run # 8 and ends on the other path.
    index.records.push_back({2, "2", "8", other.string(), "", "", "", ""});
    index.records.push_back({1, "1", "7", current.string(), "", "", "", ""});
    ASSERT_TRUE(store::writeRunIndex(state.programFolder, index).ok);
    grid = store::FillRunGrid(store::readRunIndex(state.programFolder), state.programFolder,
                              state.CurrentTestPath, "Customer");
    prompts.asked.clear();
  }
  fs::path current, other;
  store::RunGrid grid;
};

TEST_F(RunGridActionsTest, UnsavedChangesAreAskedAboutAndCancelStops) {
  state.TestChanged = 1;
  state.comments.TestComments = "changed";
  // Yes answers the open confirmation and Cancel answers the save question, so nothing opens and
  // the edit stays.
  prompts.answers = {Answer::Yes, Answer::Cancel};
  EXPECT_FALSE(openFromRunGrid(state, prompts, grid, 0));
  ASSERT_EQ(prompts.asked.size(), 2u);
  EXPECT_EQ(prompts.asked[0].title, "Open Run # 8");
  EXPECT_TRUE(prompts.asked[0].text.starts_with("Do you want to open:\r\nRun # = 8\r\n"));
  EXPECT_TRUE(prompts.asked[1].text.starts_with("Save your changes to Race1.CFG ?"));
  EXPECT_EQ(state.CurrentTestPath, current.string());
  EXPECT_EQ(state.comments.TestComments, "changed");

  // No: the changes are given up and the other run opens, entered in row 0.
  prompts.answers = {Answer::Yes, Answer::No};
  EXPECT_TRUE(openFromRunGrid(state, prompts, grid, 0));
  EXPECT_EQ(state.CurrentTestPath, other.string());
  EXPECT_EQ(state.settings.history[0].testPath, other.string());
  EXPECT_EQ(state.TestChanged, 0);
}

TEST_F(RunGridActionsTest, DeleteAsksThenDropsTheRecordsButNotTheFiles) {
  prompts.answers = {Answer::No};
  // Rows 0 and 1 cover both records, and answering No leaves the index as it was.
  EXPECT_FALSE(deleteFromRunGrid(state, prompts, grid, 0, 1));
  EXPECT_EQ(store::readRunIndex(state.programFolder)->records.size(), 2u);
  prompts.answers = {Answer::Yes};
  EXPECT_TRUE(deleteFromRunGrid(state, prompts, grid, 1, 0));  // either order
  EXPECT_EQ(prompts.asked.back().title, "Delete Runs from Log");
  EXPECT_TRUE(store::readRunIndex(state.programFolder)->records.empty());
  EXPECT_TRUE(fs::exists(current));
  EXPECT_TRUE(fs::exists(other));
}

}  // namespace
}  // namespace vnx::shell
