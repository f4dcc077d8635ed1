// Time-slip matching wired to a test's files: the log book and the runs change
// only when the matching says so.

#include <gtest/gtest.h>

#include "core/common/number_text.h"
#include "core/common/text_file.h"
#include "core/reduction/lap_file.h"
#include "core/reduction/time_slip_run.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"
#include "fake_prompts.h"
#include "make-example/example_test.h"
#include "reduction_support.h"

namespace vnx {
namespace {

namespace fs = std::filesystem;
namespace mx = make_example;
using reduction::testing::TempFolder;

class TimeSlipRun : public ::testing::Test {
 protected:
  void SetUp() override {
    mx::ExampleOptions options;
    options.family = mx::Family::Varnix2;
    options.track = mx::TrackKind::RoadCourse;
    options.rate = 50;
    options.laps = 2;
    options.seed = 11;
    const auto made = mx::writeExampleTest(dir_.path() / "Strip.CFG", options);
    ASSERT_TRUE(made.ok) << made.error;
    cfg_ = made.cfg;
    state_.programFolder = dir_.path() / "prog";
    fs::create_directories(state_.programFolder);
    test::FakePrompts quiet;
    ASSERT_FALSE(store::OpenSpecFile(state_, store::OpenMode::Named, cfg_.string(), quiet,
                                     store::SpecFileKind::Test, false, false)
                     .failed);
    spec(3, 8) = "1320";
    state_.prefs.prefs[16] = 1;  // match the E.T.
  }
  std::string& spec(int set, int field) {
    return state_.specs[static_cast<std::size_t>(store::specPos(set, field))];
  }
  TempFolder dir_;
  fs::path cfg_;
  shell::AppState state_;
};

TEST_F(TimeSlipRun, OnlyAKeptCorrectionMovesTheRuns) {
  const auto lapBefore = common::readFileBytes(reduction::testFile(cfg_, ".LAP"));
  // An E.T. far from what was measured: warned, no factor, nothing moved.
  spec(3, 9) = "1.5";
  test::FakePrompts far;
  auto r = reduction::matchTimeSlipForRun(state_, cfg_, 1, far);
  ASSERT_TRUE(r.ran) << (far.asked.empty() ? "" : far.asked.back().text);
  EXPECT_EQ(r.result.outcome, reduction::SlipOutcome::TooLarge);
  EXPECT_TRUE(far.wasShown("There is an Extremely Large difference"));
  EXPECT_TRUE(far.questions().empty());
  EXPECT_FALSE(r.runsMoved);
  EXPECT_EQ(spec(5, 44), "");
  EXPECT_EQ(common::readFileBytes(reduction::testFile(cfg_, ".LAP")), lapBefore);

  // The correction declined: the same.
  spec(3, 9) = "7";
  test::FakePrompts no;
  no.answers.push_back(common::Answer::No);
  r = reduction::matchTimeSlipForRun(state_, cfg_, 1, no);
  EXPECT_EQ(r.result.outcome, reduction::SlipOutcome::Declined);
  EXPECT_FALSE(r.runsMoved);
  EXPECT_EQ(spec(5, 44), "");
  EXPECT_EQ(common::readFileBytes(reduction::testFile(cfg_, ".LAP")), lapBefore);

  // Method off: the times are measured and stored, nothing moves.
  state_.prefs.prefs[16] = 0;
  test::FakePrompts off;
  r = reduction::matchTimeSlipForRun(state_, cfg_, 1, off);
  EXPECT_EQ(r.result.outcome, reduction::SlipOutcome::Stored);
  ASSERT_FALSE(spec(5, 35).empty());
  const double measured = common::leadingNumber(spec(5, 35));
  EXPECT_GT(measured, 0);
  EXPECT_EQ(common::readFileBytes(reduction::testFile(cfg_, ".LAP")), lapBefore);

  // A slip 2 % slower than measured, kept: the runs move and the log book follows.
  state_.prefs.prefs[16] = 1;
  spec(3, 9) = common::formatPicture(measured * 1.02, "0.000");
  test::FakePrompts keep;
  keep.answers.push_back(common::Answer::Yes);
  r = reduction::matchTimeSlipForRun(state_, cfg_, 1, keep);
  EXPECT_EQ(r.result.outcome, reduction::SlipOutcome::Kept);
  EXPECT_TRUE(keep.wasShown("Correction Factor"));
  EXPECT_TRUE(r.runsMoved);
  EXPECT_NE(common::readFileBytes(reduction::testFile(cfg_, ".LAP")), lapBefore);
  EXPECT_FALSE(spec(5, 44).empty());
}

}  // namespace
}  // namespace vnx
