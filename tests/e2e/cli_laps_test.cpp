// varnix laps: redetermining the laps of freshly made example tests gives the
// laps the simulated car drove.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/reduction/lap_file.h"
#include "make-example/example_test.h"
#include "run_program.h"
#include "store_spec_file_support.h"

namespace vnx {
namespace {

namespace fs = std::filesystem;
namespace mx = make_example;

// Makes example tests with a fixed seed in a temporary folder and runs varnix laps on them. It
// compares the .LAP written by the example maker, which holds the laps driven, with the .LAP the
// command writes after --redetermine. redetermine reads the .LAP, runs the command and reads the
// file again, so one call yields both tables. expectSameLaps requires the same lap count,
// durations within a millisecond, and each pair's first and last sample within one.
// expectPatternLaps is looser, for laps found from the RPM pattern.
class CliLapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = store::testing::uniqueTempFolder("vnx-laps-");
    prog_ = root_ / "prog";
    fs::create_directories(prog_);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path make(const std::string& name, mx::Family family, mx::TrackKind track, int laps) {
    mx::ExampleOptions o;
    o.family = family;
    o.track = track;
    o.laps = laps;
    o.seed = 7;
    const fs::path cfg = root_ / "tests" / (name + ".CFG");
    const auto made = mx::writeExampleTest(cfg, o);
    EXPECT_TRUE(made.ok) << made.error;
    return cfg;
  }
  test::ProgramRun laps(const fs::path& cfg, std::vector<std::string> more = {}) {
    // The program folder goes right after the test, and any extra options follow it.
    std::vector<std::string> args = {"laps", cfg.string(), "--program-folder", prog_.string()};
    args.insert(args.end(), more.begin(), more.end());
    return test::runProgram(VNX_CLI_BIN, args);
  }
  // Redetermines and returns the .LAP as written before and after.
  std::pair<reduction::RunTable, reduction::RunTable> redetermine(const fs::path& cfg) {
    const auto before = reduction::ReadLapFile(cfg);
    EXPECT_TRUE(before.found);
    const auto run = laps(cfg, {"--redetermine"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Reading again picks up the .LAP the command rewrote, which must exist and must not be
    // damaged.
    const auto after = reduction::ReadLapFile(cfg);
    EXPECT_TRUE(after.found);
    EXPECT_FALSE(after.damaged);
    return {before.table, after.table};
  }

  static void expectSameLaps(const reduction::RunTable& a, const reduction::RunTable& b) {
    ASSERT_EQ(a.count(), b.count());
    for (std::size_t i = 0; i < a.runs.size(); ++i) {
      SCOPED_TRACE(i);
      // Durations may differ by 1e-3 s and sample positions by one, so a lap that starts one
      // sample later still counts as the same lap.
      EXPECT_NEAR(a.runs[i].duration(), b.runs[i].duration(), 1e-3);
      ASSERT_EQ(a.runs[i].pairs.size(), b.runs[i].pairs.size());
      for (std::size_t k = 0; k < a.runs[i].pairs.size(); ++k) {
        EXPECT_LE(std::abs(a.runs[i].pairs[k].first - b.runs[i].pairs[k].first), 1);
        EXPECT_LE(std::abs(a.runs[i].pairs[k].last - b.runs[i].pairs[k].last), 1);
      }
    }
  }

  fs::path root_, prog_;
};

TEST_F(CliLapsTest, LapTimerRoadCourseGivesTheDrivenLaps) {
  const fs::path cfg = make("Road", mx::Family::Varnix2, mx::TrackKind::RoadCourse, 5);
  const auto [before, after] = redetermine(cfg);
  EXPECT_EQ(before.count(), 5);
  expectSameLaps(before, after);

  const auto json = laps(cfg, {"--json"});
  ASSERT_EQ(json.exitCode, 0) << json.err;
  EXPECT_EQ(json.out.rfind("{\"title\": \"Road\", \"laps\": [{\"lap\": 1, \"start\": 0, \"end\": ", 0), 0u)
      << json.out;
  const auto text = laps(cfg);
  ASSERT_EQ(text.exitCode, 0) << text.err;
  // The text output has two lines above the laps and then one line per lap, 7 lines for 5 laps.
  EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 2 + 5) << text.out;
}

TEST_F(CliLapsTest, FirstGenerationLapMarksGiveTheDrivenLaps) {
  const fs::path cfg = make("Marks", mx::Family::Varnix4ch, mx::TrackKind::RoadCourse, 4);
  const auto [before, after] = redetermine(cfg);
  EXPECT_EQ(before.count(), 4);
  expectSameLaps(before, after);
}

// The RPM peaks lie at the end of a straight, not on the line: the laps are
// shifted (and the out lap's peak may open one more), but they last as long.
void expectPatternLaps(const reduction::RunTable& driven, const reduction::RunTable& found) {
  // The found count may be one off, so 10 driven laps allow 9 to 11 found.
  EXPECT_NEAR(found.count(), driven.count(), 1);
  double mean = 0;
  // Each duration is divided by the count before adding, which gives the same mean as summing
  // first.
  for (const auto& r : driven.runs) mean += r.duration() / driven.count();
  int close = 0;
  // A found lap counts as close when it lies within 3 % of the driven mean, e.g. within 2.4 s of
  // an 80 s lap; all but two found laps must be close.
  for (const auto& r : found.runs) close += std::abs(r.duration() - mean) < 0.03 * mean;
  EXPECT_GE(close, driven.count() - 2);
}

TEST_F(CliLapsTest, OvalWithoutBeaconIsDividedByTheRpmPattern) {
  const fs::path cfg = make("Oval", mx::Family::Varnix2, mx::TrackKind::Oval, 10);
  const auto [before, after] = redetermine(cfg);
  ASSERT_EQ(before.count(), 10);
  expectPatternLaps(before, after);
}

TEST_F(CliLapsTest, RoadCourseWithoutBeaconNeedsItsLapTime) {
  const fs::path cfg = make("Umbrax", mx::Family::Umbrax2, mx::TrackKind::RoadCourse, 4);
  const auto before = reduction::ReadLapFile(cfg).table;
  ASSERT_EQ(before.count(), 4);
  // With no beacon on a road course, redetermining without --lap-time is refused and the error
  // names that option, while the .LAP must stay as it was.
  const auto refused = laps(cfg, {"--redetermine"});
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_NE(refused.err.find("--lap-time"), std::string::npos) << refused.err;
  expectSameLaps(before, reduction::ReadLapFile(cfg).table);  // left as it was

  const auto run = laps(cfg, {"--redetermine", "--lap-time", "83"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  expectPatternLaps(before, reduction::ReadLapFile(cfg).table);
}

TEST_F(CliLapsTest, RefusedOptionsAndMissingFiles) {
  const fs::path cfg = make("Road", mx::Family::Varnix2, mx::TrackKind::RoadCourse, 2);
  // --beacons and --lap-time given without --redetermine are both refused.
  EXPECT_NE(laps(cfg, {"--beacons", "7"}).exitCode, 0);
  EXPECT_NE(laps(cfg, {"--lap-time", "9"}).exitCode, 0);
  fs::remove(reduction::testFile(cfg, ".LAP"));
  // Without its .LAP the plain command fails, yet the --redetermine run below succeeds and writes
  // a new one.
  EXPECT_NE(laps(cfg).exitCode, 0);
  // Two beacons on the track: half as many laps, twice as long.
  const auto run = laps(cfg, {"--redetermine", "--beacons", "2"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Two laps driven past two beacons per lap give one lap.
  EXPECT_EQ(reduction::ReadLapFile(cfg).count(), 1);
}

}  // namespace
}  // namespace vnx
