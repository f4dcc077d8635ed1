// Start-up restore, the caption, Exit and the autosave on leaving the main window.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/common/atomic_file.h"
#include "core/common/text_file.h"
#include "core/shell/history_log.h"
#include "core/shell/main_commands.h"
#include "core/shell/start_recovery.h"
#include "core/shell/startup.h"
#include "core/store/install_journal.h"
#include "store_spec_file_support.h"

namespace vnx::shell {
namespace {

using common::Answer;
using store::testing::crlf;
using store::testing::readBytes;
using store::testing::SpecFileTest;
namespace fs = std::filesystem;

// Adds only restore() to SpecFileTest; the AppState, the fake prompts and the install and prog
// helpers come from the base fixture.
class StartupTest : public SpecFileTest {
 protected:
  // Restores and marks the test loaded, as the first activation does.
  bool restore() { return restoreCurrentTest(state, prompts); }
};

TEST_F(StartupTest, FirstStartWithoutSettingsOpensTheFirstExample) {
  // Installed before A First, so the choice of A First shows that the order of installation does
  // not decide which example opens.
  install("current.CFG", "vnxdata/EXAMPLES/B Second.CFG");
  install("current.CFG", "vnxdata/EXAMPLES/A First.CFG");
  readSettingsAndPreferences(state);
  ASSERT_TRUE(restore());
  EXPECT_EQ(state.CurrentTestName, "A First.CFG");
  // The opened example is also entered as history row 0.
  EXPECT_EQ(state.settings.history[0].testPath, state.CurrentTestPath);
  EXPECT_NE(windowCaption(state).find("[ A First.CFG ]"), std::string::npos);
}

TEST_F(StartupTest, ADeletedCurrentTestFallsBackToTheFirstHistoryRowThatOpens) {
  const fs::path row3 = install("current.CFG", "vnxdata/Club/Race3.CFG");
  // These paths under the program folder are never created, so both rows fail to open; row 2 stays
  // empty.
  state.settings.history[0].testPath = prog("vnxdata/Club/Gone.CFG").string();
  state.settings.history[1].testPath = prog("vnxdata/Club/AlsoGone.CFG").string();
  state.settings.history[3].testPath = row3.string();
  state.settings.history[3].title = "Race3";
  ASSERT_TRUE(restore());
  EXPECT_EQ(state.CurrentTestPath, row3.string());
  EXPECT_EQ(state.settings.history[0].title, "Race3");  // all 17 fields copied over row 0
}

TEST_F(StartupTest, AStoredWindowsPathIsFoundInTheSameFolderOfTheLibrary) {
  const fs::path moved = install("current.CFG", "vnxdata/Club/Race1.CFG");
  // The stored Windows path is matched by its last folder and file name, Club and Race1.CFG, under
  // vnxdata.
  state.settings.history[0].testPath = "D:\\old\\place\\Club\\Race1.CFG";
  ASSERT_TRUE(restore());
  EXPECT_EQ(fs::path(state.CurrentTestPath), moved);
}

TEST_F(StartupTest, MyTestsIsTheLastResortAndNothingAtAllLeavesNoTest) {
  // With no examples and an empty history nothing opens, so restore returns false and sets no
  // current path.
  fs::remove_all(prog("vnxdata/EXAMPLES"));
  EXPECT_FALSE(restore());
  EXPECT_TRUE(state.CurrentTestPath.empty());
  // A single test in My-Tests is then enough for restore to succeed.
  install("current.CFG", "vnxdata/My-Tests/Mine.CFG");
  ASSERT_TRUE(restore());
  EXPECT_EQ(state.CurrentTestName, "Mine.CFG");
}

TEST_F(StartupTest, ADamagedExampleIsPassedOverForTheNextOne) {
  // The explicit length 9 keeps the leading NUL byte in the string; this file sorts first but
  // cannot be opened.
  store::testing::writeBytes(prog("vnxdata/EXAMPLES/A Broken.CFG"), std::string("\0\x01garbage", 9));
  install("current.CFG", "vnxdata/EXAMPLES/B Good.CFG");
  ASSERT_TRUE(restore());
  EXPECT_EQ(state.CurrentTestName, "B Good.CFG");
}

// A download into an ordinary folder, cut short after the new .DAT and .LAP
// were renamed in but before the .CFG was saved: the start puts the earlier
// files back before the test opens, wherever the program finds it.
class StartRecoveryTest : public StartupTest {
 protected:
  // The earlier test at cfg and a download of it cut short in its install.
  void crashedInstall(const fs::path& cfg) {
    fs::create_directories(cfg.parent_path());
    // The earlier test is a copy of the fixture config with its own .DAT and .LAP.
    fs::copy_file(store::testing::fixturePath("current.CFG"), cfg);
    const fs::path base = cfg.parent_path() / cfg.stem();
    store::testing::writeBytes(store::withExtension(base, ".DAT"), "old dat");
    store::testing::writeBytes(store::withExtension(base, ".LAP"), "old lap");
    // An empty string means the install began.
    ASSERT_EQ(store::beginInstall(cfg), "");
    for (const char* ext : {".DAT", ".LAP"}) {
      // The hard link gives the earlier file a second name before writeFileAtomic replaces the
      // original path, so the old bytes survive as the backup.
      fs::create_hard_link(store::withExtension(base, ext), store::backupFile(cfg, ext));
      // The download is renamed in: the earlier file lives on under the backup name.
      ASSERT_TRUE(common::writeFileAtomic(store::withExtension(base, ext), "new"));
    }
    // A hidden temporary beside the .CFG, like one left by a save cut off before its rename;
    // expectEarlierTestAlone requires it to be gone as well.
    store::testing::writeBytes(cfg.parent_path() / ("." + cfg.filename().string() + ".tmp-Ab12Cd"),
                               "half a cfg");
  }
  // Whole and alone: the earlier test's files and nothing else in its folder.
  void expectEarlierTestAlone(const fs::path& cfg) {
    const fs::path base = cfg.parent_path() / cfg.stem();
    EXPECT_EQ(readBytes(store::withExtension(base, ".DAT")), "old dat");
    EXPECT_EQ(readBytes(store::withExtension(base, ".LAP")), "old lap");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(cfg.parent_path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    const std::string stem = cfg.stem().string();
    // Exactly three names are allowed, so both the backups and the temporary must have been
    // removed.
    EXPECT_EQ(names, (std::vector<std::string>{stem + ".CFG", stem + ".DAT", stem + ".LAP"}));
  }
};

TEST_F(StartRecoveryTest, EveryFolderTheProgramOpensTestsFromIsPutRightFirst) {
  struct Case {
    const char* name;
    fs::path cfg;
    std::string storedPath;  // what the history row says
    int row;
    bool current;
  } cases[] = {
      {"current test in an ordinary folder", outside("Track/Race.CFG"), "", 0, true},
      {"current test moved under vnxdata", prog("vnxdata/Club/Race.CFG"), "D:\\old\\Club\\Race.CFG",
       0, true},
      {"a row start-up never opens", outside("Older/Race.CFG"), "", 30, false},
      {"the first example, with no history", prog("vnxdata/EXAMPLES/A.CFG"), "-", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh AppState that keeps only the program folder, so no case sees the
    // previous case's history or current test.
    const fs::path folder = state.programFolder;
    state = AppState{};
    state.programFolder = folder;
    crashedInstall(c.cfg);
    // "-" leaves every history row empty, an empty storedPath stores the real path, and any other
    // value is stored as written.
    if (c.storedPath != "-")
      state.settings.history[c.row].testPath = c.storedPath.empty() ? c.cfg.string() : c.storedPath;
    EXPECT_EQ(recoverAndRestoreCurrentTest(state, prompts), c.current);
    expectEarlierTestAlone(c.cfg);
    if (c.current) {
      // Compares with equivalent rather than string equality, since a path found from a stored
      // Windows path may be spelled differently.
      EXPECT_TRUE(fs::equivalent(state.CurrentTestPath, c.cfg));
    }
    fs::remove_all(c.cfg.parent_path());
    // The last case's folder is EXAMPLES itself, which remove_all deletes, so the folder is made
    // again for the cases after it.
    fs::create_directories(prog("vnxdata/EXAMPLES"));
  }
}

TEST(WindowCaption, ShortensTheEditionTitleOnlyForNamesLongerThan30) {
  AppState state;
  // At 30 characters the full edition title is kept.
  state.CurrentTestName = std::string(30, 'x');
  EXPECT_EQ(windowCaption(state),
            std::string(editionTitle(kEdition)) + "   [ " + state.CurrentTestName + " ]");
  // One more character cuts the title to its first 20 characters; the bracketed name is never
  // shortened.
  state.CurrentTestName = std::string(31, 'x');
  EXPECT_EQ(windowCaption(state), std::string(editionTitle(kEdition).substr(0, 20)) + "   [ " +
                                      state.CurrentTestName + " ]");
}

class ExitTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    test_ = install("current.CFG", "vnxdata/Club/Race1.CFG");
    state.settings.history[0].testPath = test_.string();
    ASSERT_TRUE(restore());
    // Kept so later checks can show that Exit or a refused save left the file byte for byte as
    // installed.
    original_ = readBytes(test_);
  }
  fs::path test_;
  std::string original_;
};

TEST_F(ExitTest, NoOrCancelKeepsTheProgramOpenAndWritesNothing) {
  // Either answer to the quit question stops Exit, even with unsaved changes, and none of the
  // three files is touched.
  for (Answer a : {Answer::No, Answer::Cancel}) {
    prompts.answers = {a};
    state.TestChanged = 1;
    EXPECT_FALSE(Exit(state, prompts));
    EXPECT_EQ(prompts.asked.back().text, "Quit Varnix Data Analyzer ?");
    EXPECT_FALSE(fs::exists(state.settingsPath()));
    EXPECT_FALSE(fs::exists(state.shutdownMarkerPath()));
    EXPECT_EQ(readBytes(test_), original_);
  }
}

TEST_F(ExitTest, YesSavesAChangedTestThenWritesSettingsAndTheMarker) {
  state.comments.TestComments = "New comment\r\n";
  state.TestChanged = 1;
  prompts.answers = {Answer::Yes};
  EXPECT_TRUE(Exit(state, prompts));
  EXPECT_NE(readBytes(test_).find("New comment"), std::string::npos);
  EXPECT_EQ(state.TestChanged, 0);
  EXPECT_TRUE(fs::exists(state.settingsPath()));
  EXPECT_EQ(readBytes(state.shutdownMarkerPath()), "Shutdown OK\r\n");
  // The next start-up reads the settings back and removes the marker.
  AppState next;
  next.programFolder = state.programFolder;
  // The next start reads the saved history back and deletes the marker it finds.
  readSettingsAndPreferences(next);
  EXPECT_EQ(next.settings.history[0].testPath, test_.string());
  EXPECT_FALSE(fs::exists(state.shutdownMarkerPath()));
}

TEST_F(ExitTest, AnUnchangedTestIsNotRewritten) {
  // The write time is compared as well as the bytes, so even a rewrite with identical content
  // would fail.
  const auto before = fs::last_write_time(test_);
  prompts.answers = {Answer::Yes};
  EXPECT_TRUE(Exit(state, prompts));
  EXPECT_EQ(fs::last_write_time(test_), before);
  EXPECT_EQ(readBytes(test_), original_);
}

TEST_F(ExitTest, LeavingTheWindowSavesAChangedTestWithTheCommentBoxText) {
  // While the test is unchanged the box text is ignored, and false means nothing was saved.
  EXPECT_FALSE(AutoSaveOnDeactivate(state, prompts, "ignored while unchanged"));
  state.TestChanged = 1;
  // Once the test is changed, the text passed in becomes the saved comments, and no question is
  // asked.
  EXPECT_TRUE(AutoSaveOnDeactivate(state, prompts, "From the box\r\n"));
  EXPECT_EQ(state.TestChanged, 0);
  EXPECT_NE(readBytes(test_).find("From the box"), std::string::npos);
  EXPECT_TRUE(prompts.asked.empty());
}

class ExampleExitTest : public StartupTest {
 protected:
  void SetUp() override {
    StartupTest::SetUp();
    install("current.CFG", "vnxdata/EXAMPLES/Demo.CFG");
    // The file has the same name as the example and is then overwritten with known bytes, so any
    // save into My-Tests would show.
    mine_ = install("current.CFG", "vnxdata/My-Tests/Demo.CFG");
    store::testing::writeBytes(mine_, "my own test\r\n");
    ASSERT_TRUE(restore());
    state.TestChanged = 1;
  }
  fs::path mine_;
};

TEST_F(ExampleExitTest, AChangedExampleIsNeverSavedBehindTheUsersBack) {
  // An example is not autosaved: the call returns false, the user's file is kept and the change
  // stays pending.
  EXPECT_FALSE(AutoSaveOnDeactivate(state, prompts, "box"));
  EXPECT_EQ(readBytes(mine_), "my own test\r\n");
  EXPECT_EQ(state.TestChanged, 1);

  // Exit asks; declining the replacement of the My-Tests test keeps it whole.
  prompts.answers = {Answer::Yes, Answer::Yes, Answer::No};
  EXPECT_TRUE(Exit(state, prompts));
  EXPECT_EQ(readBytes(mine_), "my own test\r\n");
  ASSERT_GE(prompts.asked.size(), 3u);
  EXPECT_NE(prompts.asked[2].text.find("already exists in 'My-Tests'"), std::string::npos);
}

TEST_F(ExampleExitTest, AgreeingSavesTheChangedExampleIntoMyTests) {
  prompts.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
  EXPECT_TRUE(Exit(state, prompts));
  // rfind from position 0 can only match at the start, so this checks that the user's file now
  // begins with the saved header line.
  EXPECT_EQ(readBytes(mine_).rfind("VNX-QRL*2.01CT\r\n", 0), 0u);
}

// --- the HistoryLog ---

class HistoryTest : public SpecFileTest {
 protected:
  // Sets the current path first because AddToHistory enters the current test; the mode is 1 and
  // there is no graph mark unless given.
  void enter(const std::string& path, int mode = 1, bool graph = false) {
    state.CurrentTestPath = path;
    AddToHistory(state, mode, graph);
  }
  std::vector<std::string> paths(int n) const {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(state.settings.history[i].testPath);
    return out;
  }
};

TEST_F(HistoryTest, EnteringTestsMovesRowsDownAndTheSameTestStaysPut) {
  enter("/t/A.CFG");
  enter("/t/B.CFG");
  enter("/t/C.CFG");
  EXPECT_EQ(paths(4), (std::vector<std::string>{"/t/C.CFG", "/t/B.CFG", "/t/A.CFG", ""}));
  state.settings.history[0].lapList = "1,3";
  enter("/t/c.cfg");  // paths compare without regard to case: refilled in place
  EXPECT_EQ(paths(3), (std::vector<std::string>{"/t/c.cfg", "/t/B.CFG", "/t/A.CFG"}));
  EXPECT_EQ(state.settings.history[0].lapList, "1,3");
  // The title comes from the file name without its extension.
  EXPECT_EQ(state.settings.history[0].title, "c");
  // A test found lower down moves to the top; the rows above it shift down by one.
  enter("/t/A.CFG");
  EXPECT_EQ(paths(4), (std::vector<std::string>{"/t/A.CFG", "/t/c.cfg", "/t/B.CFG", ""}));
  // The moved row keeps its own laps, not the "1,3" set on the old row 0.
  EXPECT_EQ(state.settings.history[0].lapList, "1");
  EXPECT_TRUE(fs::exists(state.settingsPath()));
}

TEST_F(HistoryTest, AFullLogDropsTheLowestRowNotMarkedToKeep) {
  const int n = state.historyLength();
  for (int i = 0; i < n; ++i) state.settings.history[i].testPath = "/t/" + std::to_string(i);
  // saveMark pins the last row, so the new entry pushes out the lowest unmarked row, n-2, instead.
  state.settings.history[n - 1].saveMark = 1;
  enter("/t/new");
  EXPECT_EQ(state.settings.history[0].testPath, "/t/new");
  EXPECT_EQ(state.settings.history[n - 1].testPath, "/t/" + std::to_string(n - 1));  // kept
  // The rows above the pinned one shift down by one, so with n = 25 row 23 now holds /t/22 and
  // /t/23 is gone.
  EXPECT_EQ(state.settings.history[n - 2].testPath, "/t/" + std::to_string(n - 3));
}

TEST_F(HistoryTest, ModeZeroEntersBelowTheCurrentTestWithTheGraphMark) {
  enter("/t/Current.CFG");
  // Mode 0 puts the added test in row 1, below the current test in row 0, and only the added row
  // gets the graph mark.
  enter("/t/Added.CFG", 0, true);
  EXPECT_EQ(paths(2), (std::vector<std::string>{"/t/Current.CFG", "/t/Added.CFG"}));
  EXPECT_EQ(state.settings.history[1].graphMark, 1);
  EXPECT_EQ(state.settings.history[0].graphMark, 0);
}

}  // namespace
}  // namespace vnx::shell

namespace vnx::shell {
namespace {

TEST_F(ExampleExitTest, SaveRefusesAnExampleAndNamesTheCustomerLabel) {
  // Saving is refused for a test in EXAMPLES with one message, and the My-Tests file of the same
  // name is left untouched.
  EXPECT_FALSE(saveToOwnFile(state, prompts));
  ASSERT_EQ(prompts.asked.size(), 1u);
  EXPECT_EQ(prompts.asked[0].text,
            "You can NOT save a test file to the 'Examples' Customer.  Use the 'Save As' command "
            "and save this test to a new Customer not called 'Examples'.");
  EXPECT_EQ(readBytes(mine_), "my own test\r\n");
}

TEST_F(ExitTest, SaveWritesTheTestToItsOwnFile) {
  state.comments.TestComments = "Saved by hand\r\n";
  // saveToOwnFile writes the comments held in memory even though TestChanged was never set.
  EXPECT_TRUE(saveToOwnFile(state, prompts));
  EXPECT_NE(readBytes(test_).find("Saved by hand"), std::string::npos);
}

}  // namespace
}  // namespace vnx::shell

namespace vnx::shell {
namespace {

TEST(MainCommands, TheBeaconQuestionAsksAgainUntilTwoToSixOrStop) {
  test::FakePrompts prompts;
  // Inputs are used in order: "7" is out of range, "x" is not a number, and " 3 " reads as 3 once
  // its blanks are dropped.
  prompts.inputs = {std::string("7"), std::string("x"), std::string(" 3 ")};
  EXPECT_EQ(askBeaconCount(prompts), 3);
  ASSERT_EQ(prompts.inputRequests.size(), 3u);
  EXPECT_EQ(prompts.inputRequests[0].title, "How Many Beacons");
  EXPECT_EQ(prompts.inputRequests[0].defaultText, "2");
  // Each refused answer shows the same message once, which gives two messages for three requests.
  ASSERT_EQ(prompts.asked.size(), 2u);
  EXPECT_EQ(prompts.asked[0].text,
            "Enter a number from 2 to 6, or click on Cancel to stop this process.");
  prompts.inputs = {std::string("")};
  EXPECT_EQ(askBeaconCount(prompts), std::nullopt);  // an empty answer stops
  EXPECT_EQ(askBeaconCount(prompts), std::nullopt);  // so does Cancel
}

TEST_F(ExitTest, RedeterminingWithoutADataFileSaysWhyAndWritesNothing) {
  // The installed test has no .DAT, so redetermining stops after a message and no .LAP is made.
  EXPECT_FALSE(redetermineLaps(state, prompts));
  ASSERT_FALSE(prompts.asked.empty());
  EXPECT_FALSE(fs::exists(fs::path(test_).replace_extension(".LAP")));
}

}  // namespace
}  // namespace vnx::shell
