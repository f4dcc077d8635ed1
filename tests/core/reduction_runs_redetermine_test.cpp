// Redetermining the runs of a test on disk: what is loaded, what is written,
// and what is asked.

#include <gtest/gtest.h>

#include "core/reduction/redetermine_runs.h"
#include "core/store/spec_table.h"
#include "fake_prompts.h"
#include "reduction_support.h"

namespace vnx::reduction {
namespace {

using testing::TempFolder;

class RunsRedetermine : public ::testing::Test {
 protected:
  // Set 3 field 7 chooses the run type. The recording is flat 3000 RPM at 100 Hz with three timer
  // passes, giving two 15.5 s laps.
  void SetUp() override {
    state_.programFolder = folder_ / "prog";
    state_.specs[0] = "2";  // Varnix II
    spec(3, 7) = "1";       // Circle Track
    state_.channels[30] = {4, 1, "Lap Timer", "2 Lap Timer"};
    SecondGenRecording rec;
    rec.rpm[0] = slotAtRate(100, std::vector<std::int16_t>(6000, 3000), 2.0f);
    rec.timers[0] = {10.0f, 25.5f, 41.0f};
    ASSERT_TRUE(writeDatFile(dat(), rec));
  }
  std::string& spec(int set, int field) {
    // Maps a set and field through specPos into the flat spec table. It returns a reference so
    // that tests can write fields.
    return state_.specs[static_cast<std::size_t>(store::specPos(set, field))];
  }
  std::filesystem::path dat() const { return folder_ / "Heat.DAT"; }
  std::filesystem::path cfg() const { return folder_ / "Heat.CFG"; }

  TempFolder folder_;
  shell::AppState state_;
};

TEST_F(RunsRedetermine, WritesTheLapsAndOffersTheFastestLap) {
  EXPECT_EQ(typeOfRunName(state_), "Circle Track Laps");
  test::FakePrompts prompts;
  prompts.answers.push_back(common::Answer::Yes);
  const auto r = redetermineRuns(state_, cfg(), {}, prompts);
  ASSERT_TRUE(r.written) << r.error;
  EXPECT_EQ(r.runs.method, RunMethod::LapTimer);
  EXPECT_EQ(r.runs.title, "Circle Track Laps");
  EXPECT_EQ(state_.numberOfRuns, 2);
  const auto lap = ReadLapFile(cfg());
  ASSERT_EQ(lap.count(), 2);
  // The first pass, 10.0 s at 100 Hz, is sample 1000.
  EXPECT_EQ(lap.table.runs[0].pairs.front(), (SamplePair{1000, 2550}));
  ASSERT_EQ(prompts.questions().size(), 1u);
  EXPECT_EQ(prompts.questions()[0].title, "Set 'Fastest Lap' Time to 15.5 ?");
  // A blank set 3 field 9 is shown as "(blank)" in the question.
  EXPECT_NE(prompts.questions()[0].text.find("It is currently set to:\r\n\r\n    (blank)"), std::string::npos);
  EXPECT_TRUE(r.fastestLapSet);
  EXPECT_EQ(spec(3, 9), "15.5");

  // The same time again is not asked about; preference 12 sets it without asking.
  prompts.clearRecords();
  // Field 9 now holds 15.5, so the same time raises no question.
  redetermineRuns(state_, cfg(), {}, prompts);
  EXPECT_TRUE(prompts.questions().empty());
  spec(3, 9) = "99";
  state_.prefs.prefs[12] = 1;
  EXPECT_TRUE(redetermineRuns(state_, cfg(), {}, prompts).fastestLapSet);
  EXPECT_TRUE(prompts.questions().empty());
  EXPECT_EQ(spec(3, 9), "15.5");
}

TEST_F(RunsRedetermine, NoRunsFoundLeavesTheLapFileAsItWas) {
  testing::writeBytes(folder_ / "Heat.LAP", "old laps");
  // Without the timer channel, the flat RPM leaves no peaks. A failed search must not overwrite
  // Heat.LAP.
  state_.channels[30].used = 0;  // no timer: the flat RPM has no pattern
  test::FakePrompts prompts;
  const auto r = redetermineRuns(state_, cfg(), {}, prompts);
  EXPECT_FALSE(r.written);
  EXPECT_FALSE(r.error.empty());
  EXPECT_EQ(testing::bytesOf(folder_ / "Heat.LAP"), "old laps");

  // Custom: pieces of time, and no fastest lap offered.
  spec(3, 7) = "4";
  const auto custom = redetermineRuns(state_, cfg(), {}, prompts);
  ASSERT_TRUE(custom.written);
  EXPECT_EQ(custom.runs.method, RunMethod::FixedPieces);
  EXPECT_EQ(ReadLapFile(cfg()).count(), 1);
  EXPECT_TRUE(prompts.questions().empty());
}

TEST_F(RunsRedetermine, MissingDataFileIsAnError) {
  std::filesystem::remove(dat());
  test::FakePrompts prompts;
  const auto r = redetermineRuns(state_, cfg(), {}, prompts);
  EXPECT_FALSE(r.written);
  EXPECT_FALSE(r.error.empty());
}

}  // namespace
}  // namespace vnx::reduction
