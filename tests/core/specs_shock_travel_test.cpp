// Load Shock Travel's readings from a small recording: the lowest and highest
// travel of each shock sensor over one run, and none where there is no sensor.

#include <gtest/gtest.h>

#include "core/reduction/lap_file.h"
#include "core/specs/shock_travel.h"
#include "fake_prompts.h"
#include "reduction_support.h"

namespace vnx::specs {
namespace {

namespace fs = std::filesystem;
using reduction::testing::TempFolder;

TEST(ShockTravel, LowestAndHighestOfEachSensorInTheRun) {
  TempFolder dir;
  shell::AppState state;
  auto& c = state.channels;
  c[1] = {0, 1, "EngRPM", "8 Cylinder,  4 Stroke"};
  // Rows 6 and 7 are the first two analog inputs: 1000 counts to the inch.
  c[6] = {2, 1, "RR Shock", "RR Shock 0-4000=0-4 in"};
  c[7] = {2, 1, "LR Shock", "LR Shock 0-4000=0-4 in"};
  state.specs[0] = "2";
  state.specs[static_cast<std::size_t>(store::specPos(3, 7))] = "2";

  constexpr int kSamples = 100;
  reduction::SecondGenRecording rec;
  rec.rpm[0] = reduction::slotAtRate(50, std::vector<std::int16_t>(kSamples, 3000), 2);
  std::vector<std::int16_t> rear(kSamples, 1000), left(kSamples, 2000);
  rear[10] = 500;   // run 1
  rear[70] = 3000;  // run 2
  left[60] = 1500;
  left[80] = 2500;
  rec.analog[0] = reduction::slotAtRate(50, rear);
  rec.analog[1] = reduction::slotAtRate(50, left);
  ASSERT_TRUE(reduction::writeDatFile(dir.path() / "Run.DAT", rec));
  reduction::testing::writeBytes(dir.path() / "Run.CFG", "spec file\r\n");
  reduction::RunTable laps;
  laps.runs.push_back({0, 1, {{0, 49}}});
  laps.runs.push_back({0, 1, {{50, 99}}});
  ASSERT_TRUE(reduction::WriteLapFile(dir.path() / "Run.LAP", laps).file);

  test::FakePrompts prompts;
  auto prepared = reduction::PREPMAKEOUT(dir.path() / "Run.CFG", state, prompts);
  ASSERT_TRUE(prepared);
  const ShockTravel second = shockTravelOf(*prepared, 2);
  EXPECT_FALSE(second[kRightFront]);
  EXPECT_FALSE(second[kLeftFront]);
  ASSERT_TRUE(second[kRightRear]);
  EXPECT_NEAR(second[kRightRear]->lowest, 1, 1e-9);
  EXPECT_NEAR(second[kRightRear]->highest, 3, 1e-9);
  ASSERT_TRUE(second[kLeftRear]);
  EXPECT_NEAR(second[kLeftRear]->lowest, 1.5, 1e-9);
  EXPECT_NEAR(second[kLeftRear]->highest, 2.5, 1e-9);

  // Run 1: the left rear never moved.
  const ShockTravel first = shockTravelOf(*prepared, 1);
  EXPECT_NEAR(first[kRightRear]->lowest, 0.5, 1e-9);
  EXPECT_NEAR(first[kRightRear]->highest, 1, 1e-9);
  EXPECT_EQ(first[kLeftRear]->lowest, first[kLeftRear]->highest);
}

}  // namespace
}  // namespace vnx::specs
