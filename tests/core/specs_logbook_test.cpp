// The Log Book as a model: lap time and average speed from the track length,
// the race summary shared with the track conditions, the Run # question on
// closing, erasing, and the rows' checks.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <filesystem>

#include "core/specs/logbook_screen.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"
#include "fake_prompts.h"
#include "store_spec_file_support.h"

namespace vnx::specs {
namespace {

namespace fs = std::filesystem;
using common::Answer;

// The same shipped data folder as in the engine screen tests; only the Log Book help file is
// copied from it.
const fs::path kSeed = fs::path(VNX_TEST_DATA_DIR).parent_path().parent_path() / "data";

class LogBookTest : public ::testing::Test {
 protected:
  // Each test gets a fresh "prog" folder holding only TEXT/help5rr.txt, plus set 5 seeded with an
  // event, run 12, a track length of "1320 Drag Strip" and 20 in field 4.
  void SetUp() override {
    root_ = store::testing::uniqueTempFolder("vnx-logbook-");
    state_.programFolder = root_ / "prog";
    fs::create_directories(state_.programFolder / "TEXT");
    fs::copy_file(kSeed / "TEXT/help5rr.txt", state_.programFolder / "TEXT/help5rr.txt");
    spec(5, 0) = "Spring Nationals";
    spec(5, 1) = "12";
    spec(5, 3) = "1320 Drag Strip";
    spec(5, 4) = "20";
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string& spec(int set, int field) {
    return state_.specs[static_cast<std::size_t>(store::specPos(set, field))];
  }
  // Reads a row's text from the current screen, so open() must have run first.
  const std::string& text(int field) const { return screen_->row(field)->text; }
  void open() { screen_ = openLogBookScreen(state_, prompts_); }
  // Enters and then leaves the row as the user would, and returns whether leaveRow accepted the
  // value.
  bool type(int field, const std::string& value) {
    screen_->enterRow(field);
    return screen_->leaveRow(field, value);
  }
  // Sets the current test path and marks the test as loaded, so an OwnFile save writes Heat.CFG;
  // the Run # test reads that file back after each close.
  fs::path saveTest() {
    const fs::path cfg = root_ / "tests" / "Heat.CFG";
    fs::create_directories(cfg.parent_path());
    state_.CurrentTestPath = cfg.string();
    state_.testLoaded = true;
    EXPECT_FALSE(store::SaveSpecFile(state_, store::SaveMode::OwnFile, "", prompts_).failed);
    return cfg;
  }
  // Opens the saved file into a separate state with its own prompts, so prompts_ and state_ are
  // left as they are.
  std::string savedField(const fs::path& cfg, int set, int field) {
    shell::AppState other;
    other.programFolder = state_.programFolder;
    test::FakePrompts quiet;
    EXPECT_FALSE(store::OpenSpecFile(other, store::OpenMode::Named, cfg.string(), quiet).failed);
    return other.specs[static_cast<std::size_t>(store::specPos(set, field))];
  }

  fs::path root_;
  shell::AppState state_;
  test::FakePrompts prompts_;
  std::unique_ptr<LogBookScreen> screen_;
};

// Only the number before the word counts: 1320 in 20 gives 66 ft/s, i.e. 45 mph, shown as "45.00"
// in row 6 from row 4's time.
TEST_F(LogBookTest, LapTimeAndAverageSpeedFollowEachOther) {
  open();
  // Shown on opening without counting as a change; the word after the length is ignored.
  EXPECT_EQ(text(6), "45.00");
  EXPECT_EQ(state_.TestChanged, 0);
  // Each row recomputes the other: 45 gives 20.00 and 10 gives 90.00, while a speed of 0 gives a
  // time of "0" rather than dividing by zero.
  EXPECT_TRUE(type(6, "45"));
  EXPECT_EQ(text(4), "20.00");
  EXPECT_TRUE(type(4, "10"));
  EXPECT_EQ(text(6), "90.00");
  EXPECT_TRUE(type(6, "0"));
  EXPECT_EQ(text(4), "0");
  // Only typing counts as a change; it also sets engineChanged.
  EXPECT_EQ(state_.TestChanged, 1);
  EXPECT_TRUE(state_.engineChanged);
}

TEST_F(LogBookTest, WithoutATrackLengthLapTimeAndSpeedAreLeftAlone) {
  // A length of 0, an empty one or one with no leading number leaves both rows as typed, with no
  // formatting and no recomputing.
  for (const char* length : {"0", "", "Oval"}) {
    SCOPED_TRACE(length);
    spec(5, 3) = length;
    spec(5, 6) = "77";
    open();
    EXPECT_EQ(text(6), "77");
    EXPECT_TRUE(type(6, "45"));
    EXPECT_EQ(text(4), "20");
    EXPECT_TRUE(type(4, "30"));
    EXPECT_EQ(text(6), "45");
  }
}

TEST_F(LogBookTest, RaceSummaryIsSharedWithTheTrackConditions) {
  // Values in set 3 fields 8-10 are shown in the rows in place of set 5's; 5280 ft in 30 gives 176
  // ft/s, i.e. "120.00" mph.
  spec(3, 8) = "5280 Mile Oval";
  spec(3, 9) = "30";
  spec(3, 10) = "2";
  open();
  EXPECT_EQ(text(3), "5280 Mile Oval");
  EXPECT_EQ(text(4), "30");
  EXPECT_EQ(text(5), "2");
  EXPECT_EQ(text(6), "120.00");
  EXPECT_EQ(state_.TestChanged, 0);
  EXPECT_TRUE(type(5, "1"));
  // Closing writes the race summary back to set 3, including the computed speed in field 11.
  EXPECT_TRUE(screen_->close());
  EXPECT_EQ(spec(3, 8), "5280 Mile Oval");
  EXPECT_EQ(spec(3, 10), "1");
  EXPECT_EQ(spec(3, 11), "120.00");
}

TEST_F(LogBookTest, ChangedRunNumberIsConfirmedBeforeClosing) {
  const fs::path cfg = saveTest();
  struct Case {
    Answer answer;
    bool closes;
    const char* runAfter;
  };
  // No puts the Run # back to 12 and keeps the window open; Cancel keeps 14 typed but does not
  // store it; only Yes closes and stores 14, both in the specs and in Heat.CFG.
  for (const Case c : {Case{Answer::No, false, "12"}, Case{Answer::Cancel, false, "14"},
                       Case{Answer::Yes, true, "14"}}) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    prompts_.asked.clear();
    open();
    EXPECT_EQ(screen_->startingRunNumber(), "12");
    EXPECT_TRUE(type(1, "14"));
    prompts_.answers = {c.answer};
    EXPECT_EQ(screen_->close(), c.closes);
    EXPECT_EQ(screen_->closed(), c.closes);
    ASSERT_TRUE(prompts_.wasShown(
        "You have changed the Run # from 12 to 14 .  In this version there are No checks"));
    EXPECT_EQ(prompts_.asked.back().title, "Change Run # ?");
    EXPECT_EQ(text(1), c.runAfter);
    EXPECT_EQ(savedField(cfg, 5, 1), c.closes ? "14" : "12");
    EXPECT_EQ(spec(5, 1), c.closes ? "14" : "12");
  }
}

TEST_F(LogBookTest, UnchangedRunNumberClosesWithoutAQuestion) {
  open();
  // A leading space still counts as the same Run #, so no question is asked.
  EXPECT_TRUE(type(1, " 12"));
  EXPECT_TRUE(screen_->close());
  EXPECT_TRUE(prompts_.asked.empty());
}

TEST_F(LogBookTest, EraseEmptiesEveryRowAndTheSpecSet) {
  spec(5, 7) = "Damp";
  spec(5, 11) = "A. Winner";
  spec(5, 17) = "28";
  open();
  // No leaves the rows as they are; Yes empties every row and all 59 fields of set 5 and marks the
  // test as changed.
  prompts_.answers = {Answer::No};
  EXPECT_FALSE(screen_->newLogBook());
  EXPECT_EQ(text(0), "Spring Nationals");
  prompts_.answers = {Answer::Yes};
  EXPECT_TRUE(screen_->newLogBook());
  EXPECT_EQ(prompts_.asked.back().title, "Erase All Specs");
  EXPECT_TRUE(prompts_.wasShown("Do you want to erase all these Log Book entries?"));
  for (const auto& r : screen_->rows()) EXPECT_EQ(r.text, "") << r.row;
  for (int f = 0; f < 59; ++f) EXPECT_EQ(spec(5, f), "") << f;
  EXPECT_EQ(state_.TestChanged, 1);
}

TEST_F(LogBookTest, RowChecks) {
  open();
  // Finish position: whole numbers from 1 (its minimum is written 1.001).
  EXPECT_TRUE(type(5, "1"));
  EXPECT_EQ(text(5), "1");
  EXPECT_TRUE(type(5, "2.6"));
  EXPECT_EQ(text(5), "3");
  // A refused value leaves the row's previous text in place.
  EXPECT_FALSE(type(5, "0"));
  EXPECT_EQ(text(5), "3");
  EXPECT_TRUE(prompts_.wasShown("Finish Pos. you entered = 0.  Value must be between 1 and 999 ."));
  EXPECT_FALSE(type(4, "-3"));
  // Notes are kept as words, rows 12 to 14 as typed.
  EXPECT_TRUE(type(8, "Spun in turn 3"));
  EXPECT_EQ(text(8), "Spun in turn 3");
  EXPECT_TRUE(type(13, "1:02.5"));
  EXPECT_EQ(text(13), "1:02.5");
}

TEST_F(LogBookTest, RememberedListsKeepTheirText) {
  open();
  EXPECT_EQ(screen_->row(0)->kind, RowKind::RememberedList);
  // Typed text in a remembered list is stored on close and offered as its only item the next time
  // the screen opens.
  EXPECT_TRUE(type(7, "Green"));
  EXPECT_TRUE(screen_->close());
  EXPECT_EQ(spec(5, 7), "Green");
  open();
  EXPECT_EQ(screen_->row(7)->items, std::vector<std::string>{"Green"});
  EXPECT_FALSE(screen_->row(10)->visible);
  EXPECT_EQ(screen_->row(11)->frame, "Wining Driver");
  EXPECT_EQ(screen_->links().size(), 4u);
}

}  // namespace
}  // namespace vnx::specs
