// Output series of a generated road-course test against what the simulation
// really did, and the `varnix series` command.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "core/reduction/output_builder.h"
#include "core/store/spec_file.h"
#include "fake_prompts.h"
#include "make-example/example_test.h"
#include "reduction_support.h"
#include "run_program.h"

namespace vnx {
namespace {

namespace fs = std::filesystem;
namespace mx = vnx::make_example;
using reduction::testing::TempFolder;

// Every test in the suite shares one generated road-course test. It is written once into a
// temporary folder, and each test then opens it into its own state_ through prepare().
class OutputSeriesE2e : public ::testing::Test {
 protected:
  // The options are kept in options_ because the first test later replays the simulation with the
  // same seed and laps, so the expected values line up with the written samples.
  static void SetUpTestSuite() {
    dir_ = new TempFolder;
    options_.family = mx::Family::Varnix2;
    options_.track = mx::TrackKind::RoadCourse;
    options_.rate = 100;
    options_.laps = 2;
    options_.seed = 7;
    result_ = new mx::ExampleResult(mx::writeExampleTest(dir_->path() / "Road.CFG", options_));
  }
  // result_ is freed before the folder it was written into.
  static void TearDownTestSuite() {
    delete result_;
    delete dir_;
  }

  // Opens the generated .CFG as a named test spec into state_, then builds the output test from
  // it. A failed open is only EXPECTed, so the build still runs; callers assert on the returned
  // optional.
  std::optional<reduction::OutputTest> prepare() {
    state_.programFolder = dir_->path() / "prog";
    const auto read = store::OpenSpecFile(state_, store::OpenMode::Named, result_->cfg.string(),
                                          prompts_, store::SpecFileKind::Test, false, false);
    EXPECT_FALSE(read.failed);
    return reduction::PREPMAKEOUT(result_->cfg, state_, prompts_);
  }

  // The CLI gets the same prog folder that prepare() uses, so command runs and in-process runs
  // share one program folder.
  test::ProgramRun varnix(std::vector<std::string> args) {
    args.push_back("--program-folder");
    args.push_back((dir_->path() / "prog").string());
    return test::runProgram(VNX_CLI_BIN, args);
  }

  static inline TempFolder* dir_ = nullptr;
  static inline mx::ExampleOptions options_;
  static inline mx::ExampleResult* result_ = nullptr;
  shell::AppState state_;
  test::FakePrompts prompts_;
};

TEST_F(OutputSeriesE2e, SpeedDistanceAndGearFollowTheSimulation) {
  ASSERT_TRUE(result_->ok) << result_->error;
  auto test = prepare();
  ASSERT_TRUE(test);
  ASSERT_GE(test->runs().count(), 1);

  // What the car really did, sample by sample.
  const mx::Recording rec = mx::record(options_);
  // The replay takes its rate and weather from the recording and uses the options' seed. That way
  // trueMph and trueFeet can be indexed with the same sample numbers as the lap bounds.
  mx::SimSettings settings;
  settings.rate = rec.rate;
  settings.laps = options_.laps;
  settings.weather = rec.weather;
  std::vector<double> trueMph, trueFeet;
  mx::simulate(rec.circuit, rec.car, settings, options_.seed, [&](const mx::CarSample& s) {
    trueMph.push_back(mx::mph(s.speed));
    trueFeet.push_back(s.distance);
  });

  // Lap bounds are inclusive, so a lap from sample 120 to 9119 holds 9119 - 120 + 1 = 9000 points.
  // Sample firstSample + k of the replay pairs with point k.
  const mx::LapBounds& lap = result_->laps.at(0);
  const auto first = static_cast<std::size_t>(lap.firstSample);
  reduction::OutputRequest req;
  req.quantity = reduction::quantity::kDrivenSpeed;
  // Run 1 is the lap described by laps.at(0). Run 0, used below, covers every sample of the test.
  req.run = 1;
  req.x = reduction::XAxis::Distance;
  const auto speed = reduction::BuildSeries(*test, req, prompts_);
  ASSERT_TRUE(speed);
  ASSERT_EQ(speed->y.size(), static_cast<std::size_t>(lap.lastSample - lap.firstSample + 1));
  // The error is relative: the sum of absolute differences over the sum of true speeds must stay
  // below 2 %. No point may carry the value -99.
  double error = 0, total = 0;
  for (std::size_t k = 0; k < speed->y.size(); ++k) {
    ASSERT_NE(speed->y[k], -99);
    error += std::abs(speed->y[k] - trueMph[first + k]);
    total += trueMph[first + k];
  }
  EXPECT_LT(error / total, 0.02) << "mean speed error over the lap";
  // For a 10000 ft lap, the last distance on the x axis may be off by at most 200 ft.
  const double lapFeet = trueFeet[first + speed->y.size() - 1] - trueFeet[first];
  EXPECT_NEAR(speed->x.back(), lapFeet, 0.02 * lapFeet);

  // Gear, away from shifts (a second of engaged gear on either side).
  req = {};
  req.quantity = reduction::quantity::kGear;
  req.run = 1;
  const auto gear = reduction::BuildSeries(*test, req, prompts_);
  ASSERT_TRUE(gear);
  // settle is one second of samples. Starting k at settle and stopping settle before the end keeps
  // at + d inside the lap for every d in -settle..settle.
  const int settle = rec.rate;
  int checked = 0, right = 0;
  for (std::size_t k = static_cast<std::size_t>(settle);
       k + static_cast<std::size_t>(settle) < gear->y.size(); ++k) {
    const std::size_t at = first + k;
    const int engaged = rec.engagedGear[at];
    bool steady = engaged != 0;
    // Only every tenth sample within one second either side is checked. At rate 100 that is 21
    // checks, and each must show the same non-zero gear.
    for (int d = -settle; steady && d <= settle; d += 10)
      steady = rec.engagedGear[static_cast<std::size_t>(static_cast<long>(at) + d)] == engaged;
    if (!steady) continue;
    ++checked;
    if (gear->y[k] == engaged) ++right;
  }
  // The lap must yield over 1000 steady samples so that the 97 % match rate means something.
  ASSERT_GT(checked, 1000);
  EXPECT_GT(static_cast<double>(right) / checked, 0.97) << right << " of " << checked;

  // All data is longer than any lap; power is finite where present.
  req = {};
  req.quantity = 7;
  // Run 0 selects all data, so y must hold one value per sample of the test.
  req.run = 0;
  const auto power = reduction::BuildSeries(*test, req, prompts_);
  ASSERT_TRUE(power);
  EXPECT_EQ(power->y.size(), static_cast<std::size_t>(test->samples()));
  EXPECT_GT(power->maximum, 50);
  for (double v : power->y) ASSERT_TRUE(std::isfinite(v));
}

TEST_F(OutputSeriesE2e, SeriesCommandCsvJsonAndFailures) {
  ASSERT_TRUE(result_->ok) << result_->error;
  const std::string cfg = result_->cfg.string();
  // With --lap 1 the CSV is a header line "x,y" followed by one line per lap sample, and the first
  // x is 0.
  auto run = varnix({"series", cfg, "--type", "engine rpm", "--lap", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(run.out.rfind("x,y\n0,", 0), 0u) << run.out.substr(0, 40);
  const long lines = std::count(run.out.begin(), run.out.end(), '\n');
  const mx::LapBounds& lap = result_->laps.at(0);
  // For example, a 9000-sample lap gives 9001 newline-terminated lines.
  EXPECT_EQ(lines, 1 + lap.lastSample - lap.firstSample + 1);

  // Here the type is chosen by code, with all laps and speed as the x axis. The JSON must start
  // with the label, code, multiplier and minimum in exactly this order.
  run = varnix({"series", cfg, "--type", "3", "--lap", "all", "--x", "speed", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(
      run.out.rfind(
          "{\"label\": \"Driven MPH vs MPH\", \"code\": 3, \"multiplier\": 1, \"minimum\": ", 0),
      0u)
      << run.out.substr(0, 120);
  EXPECT_NE(run.out.find("\"points\": [["), std::string::npos);

  // A channel by its data name, a histogram of engine RPM.
  run = varnix({"series", cfg, "--type", "Lat Accel", "--x", "distance"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  run = varnix({"series", cfg, "--type", "1", "--histogram", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.rfind("{\"label\": \"Percent time\", \"code\": 1", 0), 0u)
      << run.out.substr(0, 80);

  // The cases are an unknown type, a missing --type, an unknown x axis, lap 0 and a missing .CFG.
  // Each must exit 1 with a "varnix: " message on stderr, and bad.back() identifies the failing
  // case.
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"series", cfg, "--type", "no such thing"},
        std::vector<std::string>{"series", cfg},
        std::vector<std::string>{"series", cfg, "--type", "1", "--x", "up"},
        std::vector<std::string>{"series", cfg, "--type", "1", "--lap", "0"},
        std::vector<std::string>{"series", (dir_->path() / "Gone.CFG").string(), "--type", "1"}}) {
    run = varnix(bad);
    EXPECT_EQ(run.exitCode, 1) << bad.back();
    EXPECT_NE(run.err.find("varnix: "), std::string::npos);
  }
}

}  // namespace
}  // namespace vnx
