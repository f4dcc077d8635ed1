/*
 * Tests the preferences screen model and the two files it stores, "pref" and "pref2": the table of
 * rows and their lists, which choices are accepted, and what reaches the state and the disk. A
 * PreferencesScreen is built from a copy of state.prefs and edited with choose and the text
 * setters. Nothing changes until storePreferences is given screen.chosen(); letting the screen go
 * out of scope acts as Cancel. The help tip functions are the exception and change state.settings
 * at once. PrefsFolder points programFolder at a fresh temporary folder, which TearDown removes.
 */
#include "core/specs/preferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/shell/settings_file.h"
#include "fake_prompts.h"
#include "store_spec_file_support.h"

namespace vnx::specs {
namespace {

namespace fs = std::filesystem;
using shell::PreferenceFiles;
using store::testing::crlf;
using store::testing::readBytes;
using store::testing::uniqueTempFolder;
using store::testing::writeBytes;

struct PrefsFolder : ::testing::Test {
  // Initialised with each fixture instance, so every test has its own folder.
  fs::path dir = uniqueTempFolder("vnx-prefs-");
  shell::AppState state;
  test::FakePrompts prompts;

  void SetUp() override { state.programFolder = dir; }
  void TearDown() override { fs::remove_all(dir); }

  // Stored files with a value in every kind of row, hidden ones included.
  void storeKnownFiles() {
    PreferenceFiles p;
    p.titleLines = {"Fast Racing", "555-0100"};
    p.customerWord = "Driver";
    // Values in hidden rows 16, 29 and 35 and in row 38 check that storing the screen's choices
    // keeps them.
    p.prefs[16] = 2;  // hidden: the drag-race edition's choice
    p.prefs[29] = 9;
    p.prefs[35] = 7;
    p.prefs[38] = 5;
    p.useUserColours = 1;
    p.graphColours = shell::defaultGraphColourTable();
    ASSERT_TRUE(shell::writePreferenceFolder(dir, p));
    state.prefs = shell::readPreferenceFolder(dir);
    ASSERT_EQ(state.prefs, p);
  }
};

TEST(PreferenceTable, RowsAsTheScreenListsThem) {
  const auto& table = shell::preferenceTable();
  std::vector<int> hidden;
  for (const auto& row : table) {
    // A row's number must equal its index in the table, found as the pointer's distance from the
    // start.
    EXPECT_EQ(row.number, &row - table.data());
    if (row.hidden) hidden.push_back(row.number);
    if (!row.hidden) {
      EXPECT_FALSE(row.caption.empty()) << row.number;
    }
  }
  EXPECT_EQ(hidden, (std::vector<int>{1, 7, 16, 21, 22, 23, 25, 28, 29, 30, 32, 34, 35}));

  struct ListCase {
    int pref;
    std::size_t count;
    std::string first, last;
  };
  for (const ListCase& c : std::vector<ListCase>{{0, 26, "A:", "Z:"},
                                                 {2, 4, "25", "100"},
                                                 {8, 14, "100%", "130%"},
                                                 {10, 5, ".10", ".50"},
                                                 {19, 33, "40", "200"},
                                                 {29, 15, "Don't Use", "17 sec"}}) {
    const auto& items = table[static_cast<std::size_t>(c.pref)].items;
    ASSERT_EQ(items.size(), c.count) << c.pref;
    EXPECT_EQ(items.front(), c.first) << c.pref;
    EXPECT_EQ(items.back(), c.last) << c.pref;
  }
  EXPECT_EQ(table[8].items[1], "70%");
  // A fresh install's wheelbase is 100 inches.
  PreferencesScreen fresh{PreferenceFiles{}};
  EXPECT_EQ(fresh.itemText(shell::kPrefWheelbase), "100");
  EXPECT_EQ(fresh.itemText(3), "0 (ex 431 HP)");
}

TEST(PreferencesScreen, ChoosingOnlyTakesShownRowsAndTheirItems) {
  PreferencesScreen screen{PreferenceFiles{}};
  EXPECT_TRUE(screen.choose(15, 3));
  EXPECT_EQ(screen.itemText(15), "Oz Ins and HP");
  // Rejected: an item past the list (15=4), a negative item, hidden rows 16, 34 and 35, row 36,
  // row -1, and item 2 on row 4. A refused choice leaves the earlier item, so row 15 stays at 3.
  for (auto [pref, item] : std::vector<std::pair<int, long long>>{
           {15, 4}, {15, -1}, {16, 1}, {34, 1}, {35, 0}, {36, 0}, {-1, 0}, {4, 2}})
    EXPECT_FALSE(screen.choose(pref, item)) << pref << "=" << item;
  EXPECT_EQ(screen.item(15), 3);
  EXPECT_EQ(screen.item(16), 0);

  // Title lines are cut to 28 characters, and the folder word keeps only "Customers".
  screen.setTitleLine(0, std::string(40, 'x'));
  screen.setFolderWord("Customers-Of-Mine");
  EXPECT_EQ(screen.titleLine(0), std::string(28, 'x'));
  EXPECT_EQ(screen.folderWord(), "Customers");
}

TEST_F(PrefsFolder, CancelLeavesPreferencesAndFilesUntouched) {
  storeKnownFiles();
  const PreferenceFiles before = state.prefs;
  const std::string pref = readBytes(dir / "pref");
  const std::string pref2 = readBytes(dir / "pref2");
  {
    PreferencesScreen screen(state.prefs);
    ASSERT_TRUE(screen.choose(2, 3));
    ASSERT_TRUE(screen.choose(3, 0));
    screen.setTitleLine(1, "changed");
    screen.setFolderWord("");
    EXPECT_TRUE(screen.changed());
  }  // Cancel: the screen goes without storing
  EXPECT_EQ(state.prefs, before);
  EXPECT_EQ(readBytes(dir / "pref"), pref);
  EXPECT_EQ(readBytes(dir / "pref2"), pref2);
}

TEST_F(PrefsFolder, OkStoresTheListsAndTextsAndKeepsTheRest) {
  storeKnownFiles();
  PreferencesScreen screen(state.prefs);
  ASSERT_TRUE(screen.choose(2, 3));   // "100"
  ASSERT_TRUE(screen.choose(3, 1));   // one decimal
  ASSERT_TRUE(screen.choose(15, 1));  // Nm and kW
  ASSERT_TRUE(screen.choose(33, 1));
  screen.setTitleLine(0, "Quick Cars");
  screen.setFolderWord("");
  ASSERT_TRUE(storePreferences(state, screen.chosen()));

  // The history choice reaches both state.prefs and state.settings; one decimal gives the results
  // format "######.0".
  EXPECT_EQ(state.historyLength(), 100);
  EXPECT_EQ(state.settings.historyLength, 100);
  EXPECT_EQ(state.prefs.resultsFormat(), "######.0");
  EXPECT_EQ(state.prefs.torquePowerUnits().torque, "Nm");
  EXPECT_EQ(state.prefs.torquePowerUnits().power, "kW");

  // As the next start reads them: hidden rows, 36-39 and the colours as they
  // were; the empty folder word is "Customer".
  const PreferenceFiles read = shell::readPreferenceFolder(dir);
  EXPECT_EQ(read, state.prefs);
  EXPECT_EQ(read.prefs[16], 2);
  EXPECT_EQ(read.prefs[29], 9);
  EXPECT_EQ(read.prefs[35], 7);
  EXPECT_EQ(read.prefs[38], 5);
  EXPECT_EQ(read.prefs[33], 1);
  EXPECT_TRUE(read.graphColours);
  EXPECT_EQ(read.titleLines[0], "Quick Cars");
  EXPECT_EQ(read.titleLines[1], "555-0100");
  // An empty folder word is read back as "Customer".
  EXPECT_EQ(read.customerLabel(), "Customer");
}

TEST_F(PrefsFolder, AFailedWriteLeavesBothOldFilesWhole) {
  storeKnownFiles();
  const PreferenceFiles before = state.prefs;
  const std::string pref2 = readBytes(dir / "pref2");
  // "pref" replaced by a link: the writer refuses to follow it, after "pref2"
  // was already written, which must be put back.
  const std::string pref = readBytes(dir / "pref");
  // "pref" becomes a link to a copy of itself, so the store fails on "pref" after "pref2" has
  // already been written.
  writeBytes(dir / "elsewhere", pref);
  fs::remove(dir / "pref");
  fs::create_symlink(dir / "elsewhere", dir / "pref");

  PreferencesScreen screen(state.prefs);
  ASSERT_TRUE(screen.choose(2, 3));
  ASSERT_TRUE(screen.choose(24, 1));  // a preference kept in "pref2"
  const common::FileResult result = storePreferences(state, screen.chosen());
  // The failed result carries an error text, the state keeps its earlier preferences, and "pref2"
  // gets its old bytes back.
  EXPECT_FALSE(result);
  EXPECT_FALSE(result.error.empty());
  EXPECT_EQ(state.prefs, before);
  EXPECT_EQ(readBytes(dir / "pref2"), pref2);
  EXPECT_EQ(readBytes(dir / "elsewhere"), pref);

  // Without an old "pref2" the half-written one goes again.
  fs::remove(dir / "pref2");
  EXPECT_FALSE(storePreferences(state, screen.chosen()));
  EXPECT_FALSE(fs::exists(dir / "pref2"));
}

TEST_F(PrefsFolder, HelpTipButtonsActAtOnceAndOutlastCancel) {
  // All tips start switched off except tip 3, which is shown.
  state.settings.InfoPageOff.fill(shell::kInfoPageSwitchedOff);
  state.settings.InfoPageOff[3] = shell::kInfoPageShown;
  {
    PreferencesScreen screen(state.prefs);
    // The button changes state.settings at once, so its effect survives the Cancel when the screen
    // goes: every tip, tip 3 included, becomes not shown.
    restartShowingHelpTips(state, prompts);
  }  // Cancel
  for (long long flag : state.settings.InfoPageOff) EXPECT_EQ(flag, shell::kInfoPageNotShown);
  ASSERT_EQ(prompts.asked.size(), 1u);
  EXPECT_EQ(prompts.asked[0].text, "Info Tips will start being displayed again.");

  turnOffAllHelpTips(state, prompts);
  for (long long flag : state.settings.InfoPageOff) EXPECT_EQ(flag, shell::kInfoPageSwitchedOff);
  EXPECT_EQ(prompts.asked.back().text, "All Info Tips have been turned Off.");
  // Kept with the settings: switched off after the next start too.
  const auto settings = shell::readSettingsFile(state.settings.toBytes());
  EXPECT_EQ(settings.InfoPageOff, state.settings.InfoPageOff);
}

// Damaged files read what is valid, keep the rest at the defaults, and the
// next OK writes both files whole.
TEST_F(PrefsFolder, DamagedFilesReadWhatIsValidAndOkWritesThemWhole) {
  std::vector<std::string> head{"Title one", "Title two"};
  for (int i = 0; i < 20; ++i) head.push_back(i == 2 ? "3" : "1");
  std::vector<std::string> full = head;
  full.insert(full.end(), {"kept", "Driver", "1"});

  struct Case {
    std::string name;
    std::string pref, pref2;
    // -1 and "": whatever the bytes give (garbage need only read without harm)
    long long history;   // preference 2 as read
    long long decimals;  // preference 3
    long long pref24;    // from pref2
    std::string folderWord;
  };
  std::string binary;
  for (int i = 0; i < 600; ++i) binary.push_back(static_cast<char>((i * 37) & 0xFF));
  std::vector<std::string> garbled = full;
  garbled[4] = "99";      // preference 2 outside its list
  garbled[5] = "-1";      // preference 3
  garbled[24] = "seven";  // the colours flag
  // Each case lists the expected history, decimals, preference 24 and folder word; -1 skips these
  // checks for the binary case, which need only read without harm.
  const std::vector<Case> cases{
      {"whole", crlf(full), crlf(std::vector<std::string>(20, "1")), 3, 1, 1, "Driver"},
      {"cut after preference 2", crlf({head.begin(), head.begin() + 5}), "", 3, 0, 0, "Customer"},
      {"cut mid-line", crlf(full).substr(0, 30), "1\r\n1\r\n1\r\n1\r\n1", 3, 0, 1, "Customer"},
      {"garbled values", crlf(garbled), "x\r\n\r\n7\r\n1\r\n999", 0, 0, 0, "Driver"},
      {"binary", binary, binary, -1, -1, -1, ""},
      {"empty", "", "", 0, 0, 0, "Customer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(dir / "pref", c.pref);
    writeBytes(dir / "pref2", c.pref2);
    state.prefs = shell::readPreferenceFolder(dir);
    if (c.history >= 0) {
      EXPECT_EQ(state.prefs.prefs[2], c.history);
      EXPECT_EQ(state.prefs.prefs[3], c.decimals);
      EXPECT_EQ(state.prefs.prefs[24], c.pref24);
      EXPECT_EQ(state.prefs.customerLabel(), c.folderWord);
    }
    // Whatever the bytes held, every preference read must be a valid item of its row and the
    // colours flag must be 0 or 1.
    for (int n = 0; n < shell::kPreferenceRows; ++n)
      EXPECT_TRUE(shell::isPreferenceItem(n, state.prefs.prefs[n])) << n;
    EXPECT_TRUE(state.prefs.useUserColours == 0 || state.prefs.useUserColours == 1);

    PreferencesScreen screen(state.prefs);
    // One OK rewrites both files whole: "pref2" with exactly 20 line ends, "pref" with at least
    // 25, and reading them again gives the same state.
    ASSERT_TRUE(storePreferences(state, screen.chosen()));
    const std::string pref = readBytes(dir / "pref");
    const std::string pref2 = readBytes(dir / "pref2");
    EXPECT_EQ(std::count(pref2.begin(), pref2.end(), '\n'), 20);
    EXPECT_GE(std::count(pref.begin(), pref.end(), '\n'), 25);
    EXPECT_EQ(shell::readPreferenceFolder(dir), state.prefs);
  }
}

}  // namespace
}  // namespace vnx::specs
