// `varnix trackmap`, `varnix friction` and the lap time difference graph on a
// generated road-course test: the map has the circuit's shape and closes, the
// segments found are kept with the test, and the refusals.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "make-example/circuit.h"
#include "make-example/example_test.h"
#include "reduction_support.h"
#include "run_program.h"

namespace vnx {
namespace {

namespace fs = std::filesystem;
namespace mx = vnx::make_example;
using reduction::testing::TempFolder;

// The numbers of "key": [...] in our one-line JSON.
std::vector<double> arrayOf(const std::string& json, const std::string& key) {
  // Finds `"key": [` and reads numbers with strtod, skipping commas and spaces, until the closing
  // bracket. "[]" gives an empty vector.
  std::vector<double> out;
  const auto at = json.find("\"" + key + "\": [");
  EXPECT_NE(at, std::string::npos) << key;
  // A missing key has already been reported as a test failure. It then returns an empty result
  // rather than reading garbage.
  if (at == std::string::npos) return out;
  // Skips the opening quote, the key, the closing quote, ": " and "[", which is key.size() + 5
  // characters.
  const char* p = json.c_str() + at + key.size() + 5;
  while (*p && *p != ']') {
    char* end = nullptr;
    out.push_back(std::strtod(p, &end));
    p = end;
    while (*p == ',' || *p == ' ') ++p;
  }
  return out;
}

double numberOf(const std::string& json, const std::string& key) {
  const auto at = json.find("\"" + key + "\": ");
  EXPECT_NE(at, std::string::npos) << key;
  // The offset key.size() + 4 covers the two quotes, the colon and the space. A missing key yields
  // 0 after the failure has been recorded.
  return at == std::string::npos ? 0 : std::strtod(json.c_str() + at + key.size() + 4, nullptr);
}

// Corners along a polyline: runs of steps turning the same way tighter than a
// 2500 ft radius that add up to more than 15 degrees.
int cornerCount(const std::vector<double>& x, const std::vector<double>& y) {
  // side is the turn direction of the current run (1, -1 or 0), angle is its summed turn, and gap
  // is the straight distance since its last turning step.
  int corners = 0, side = 0;
  double angle = 0, gap = 0, lastHeading = 0;
  bool haveHeading = false;
  for (std::size_t k = 1; k < x.size(); ++k) {
    const double dx = x[k] - x[k - 1], dy = y[k] - y[k - 1];
    const double ds = std::hypot(dx, dy);
    // Steps shorter than half a foot are skipped, because their heading is mostly noise.
    if (ds < 0.5) continue;
    // atan2(dx, dy) measures the heading from the +y axis, matching the sin and cos used when the
    // circuit is drawn.
    const double heading = std::atan2(dx, dy);
    if (!haveHeading) {
      lastHeading = heading;
      haveHeading = true;
      continue;
    }
    // remainder wraps the change into the range -π to π, so crossing ±π does not count as a full
    // turn.
    double turn = std::remainder(heading - lastHeading, 2 * M_PI);
    lastHeading = heading;
    // Curvature is the turn per foot. For example, a 5 ft step turning 0.002 rad gives exactly
    // 1/2500 and counts as straight, because the comparison is strict.
    const int s = turn / ds > 1.0 / 2500 ? 1 : turn / ds < -1.0 / 2500 ? -1 : 0;
    if (s != 0 && s == side) {
      angle += turn, gap = 0;
    } else if (s != 0) {
      if (std::fabs(angle) > 15 * M_PI / 180) ++corners;
      side = s, angle = turn, gap = 0;
    } else if ((gap += ds) > 60) {
      if (std::fabs(angle) > 15 * M_PI / 180) ++corners;
      side = 0, angle = 0;
    }
  }
  // A run still open when the polyline ends is counted here.
  if (std::fabs(angle) > 15 * M_PI / 180) ++corners;
  return corners;
}

class CliTrackmap : public ::testing::Test {
 protected:
  // One generated test serves the whole suite. The fixed seed, rate and lap count make its data
  // the same on every run.
  static void SetUpTestSuite() {
    dir_ = new TempFolder;
    mx::ExampleOptions options;
    options.rate = 50;
    options.laps = 3;
    options.seed = 5;
    // The suite keeps the result even on failure. Each test checks ok before using the files.
    result_ = new mx::ExampleResult(mx::writeExampleTest(dir_->path() / "Road.CFG", options));
  }
  static void TearDownTestSuite() {
    delete result_;
    delete dir_;
  }
  static test::ProgramRun run(const std::string& command, std::vector<std::string> args,
                              const std::string& test = "Road.CFG") {
    // The command and the test path come first, the caller's flags next, and the program folder
    // last.
    args.insert(args.begin(), {command, (dir_->path() / test).string()});
    args.push_back("--program-folder");
    args.push_back((dir_->path() / "prog").string());
    return test::runProgram(VNX_CLI_BIN, args);
  }
  static inline TempFolder* dir_ = nullptr;
  static inline mx::ExampleResult* result_ = nullptr;
};

TEST_F(CliTrackmap, MapOfTheRoadCourseClosesWithTheCircuitsShape) {
  ASSERT_TRUE(result_->ok) << result_->error;
  const auto r = run("trackmap", {"--lap", "2", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto x = arrayOf(r.out, "x"), y = arrayOf(r.out, "y");
  const double samples = numberOf(r.out, "samples");
  // There is one more point than samples, because the map adds a closing point back at the start.
  ASSERT_EQ(x.size(), static_cast<std::size_t>(samples) + 1);
  ASSERT_EQ(y.size(), x.size());
  EXPECT_EQ(numberOf(r.out, "lap"), 2);
  EXPECT_EQ(x.front(), 0);
  EXPECT_EQ(y.front(), 0);
  // Both ends are exactly at the origin, which shows the map closes.
  EXPECT_EQ(x.back(), 0);
  EXPECT_EQ(y.back(), 0);

  const mx::Circuit circuit = mx::roadCourse();
  double length = 0;
  for (std::size_t k = 1; k < x.size(); ++k) length += std::hypot(x[k] - x[k - 1], y[k] - y[k - 1]);
  // The drawn path length must be within 5% of the circuit's length.
  EXPECT_NEAR(length, circuit.length, 0.05 * circuit.length);

  // The circuit drawn from its own segments, for its size and corners.
  std::vector<double> cx{0}, cy{0};
  double heading = 0;
  for (const auto& s : circuit.segments) {
    // Each segment is drawn in steps of about 5 ft, with at least one step. For example, a 52 ft
    // segment becomes 10 steps of 5.2 ft.
    const int steps = std::max(1, static_cast<int>(s.length / 5));
    // The segment angle in degrees is converted to radians and split evenly over the steps. A
    // radius of zero or less is drawn straight.
    const double turn = s.radius > 0 ? s.angle * mx::kPi / 180 / steps : 0;
    for (int i = 0; i < steps; ++i) {
      heading += turn;
      cx.push_back(cx.back() + s.length / steps * std::sin(heading));
      cy.push_back(cy.back() + s.length / steps * std::cos(heading));
    }
  }
  const auto span = [](const std::vector<double>& v) {
    return *std::max_element(v.begin(), v.end()) - *std::min_element(v.begin(), v.end());
  };
  // The map starts north where the circuit starts east: its sides are swapped or not.
  const double mapLong = std::max(span(x), span(y)), mapShort = std::min(span(x), span(y));
  const double cLong = std::max(span(cx), span(cy)), cShort = std::min(span(cx), span(cy));
  EXPECT_NEAR(mapLong, cLong, 0.1 * cLong);
  EXPECT_NEAR(mapShort, cShort, 0.1 * cShort);
  EXPECT_EQ(cornerCount(x, y), cornerCount(cx, cy));
  // Requiring at least 8 corners keeps the equality above from passing with zero corners on both
  // sides.
  EXPECT_GE(cornerCount(cx, cy), 8);

  // No segments yet: said once, none listed.
  EXPECT_TRUE(arrayOf(r.out, "segment_ends").empty());
  EXPECT_NE(r.err.find("No Segments have been set."), std::string::npos) << r.err;
}

TEST_F(CliTrackmap, FoundSegmentsAreKeptWithTheTestAndWrittenAsAPicture) {
  ASSERT_TRUE(result_->ok) << result_->error;
  // Segments are found on a copy, because the other tests share Road.CFG and expect it to have
  // none.
  fs::copy_file(dir_->path() / "Road.CFG", dir_->path() / "Seg.CFG");
  fs::copy_file(dir_->path() / "Road.DAT", dir_->path() / "Seg.DAT");
  fs::copy_file(dir_->path() / "Road.LAP", dir_->path() / "Seg.LAP");
  const fs::path png = dir_->path() / "map.png";
  const auto found = run(
      "trackmap", {"--lap", "2", "--find-segments", "--png", png.string(), "--json"}, "Seg.CFG");
  ASSERT_EQ(found.exitCode, 0) << found.err;
  const auto ends = arrayOf(found.out, "segment_ends");
  const auto distances = arrayOf(found.out, "segment_distances");
  ASSERT_GE(ends.size(), 3u);
  ASSERT_EQ(distances.size(), ends.size());
  // The last segment ends at the last sample.
  EXPECT_EQ(ends.back(), numberOf(found.out, "samples"));
  std::ifstream in(png, std::ios::binary);
  const std::string b{std::istreambuf_iterator<char>(in), {}};
  ASSERT_GT(b.size(), 8u);
  // A PNG file begins with one byte followed by "PNG".
  EXPECT_EQ(b.substr(1, 3), "PNG");

  // Read back from the test on the next run.
  const auto again = run("trackmap", {"--lap", "2", "--json"}, "Seg.CFG");
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(arrayOf(again.out, "segment_ends"), ends);
  // The original test is untouched.
  const auto plain = run("trackmap", {"--lap", "2", "--json"});
  EXPECT_TRUE(arrayOf(plain.out, "segment_ends").empty());
}

TEST_F(CliTrackmap, FrictionCirclePointsAndRange) {
  ASSERT_TRUE(result_->ok) << result_->error;
  const auto map = run("trackmap", {"--lap", "1", "--json"});
  ASSERT_EQ(map.exitCode, 0) << map.err;
  // Each pair is the requested gmax and the value the command reports. 1.3 and 9 both come out as
  // 1.5, and 2.2 comes out as 2.0.
  const std::pair<const char*, double> cases[] = {{"1.3", 1.5}, {"2.2", 2.0}, {"9", 1.5}};
  for (const auto& [g, expected] : cases) {
    const auto r = run("friction", {"--lap", "1", "--gmax", g, "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(numberOf(r.out, "gmax"), expected) << g;
    const auto lateral = arrayOf(r.out, "lateral"), longitudinal = arrayOf(r.out, "longitudinal");
    // One point per sample, without the closing point that the map adds.
    EXPECT_EQ(lateral.size(), static_cast<std::size_t>(numberOf(map.out, "samples")));
    EXPECT_EQ(longitudinal.size(), lateral.size());
    const double most = *std::max_element(lateral.begin(), lateral.end());
    EXPECT_GT(most, 0.5);  // the corners are taken at over half a g
    EXPECT_LT(most, 3);
  }
}

TEST_F(CliTrackmap, RefusalsSayWhy) {
  ASSERT_TRUE(result_->ok) << result_->error;
  // The map needs a lap. The refusal names the missing flag.
  const auto noLap = run("trackmap", {"--json"});
  EXPECT_EQ(noLap.exitCode, 1);
  EXPECT_NE(noLap.err.find("--lap"), std::string::npos);
  // The test has 3 laps, so lap 99 is refused.
  const auto farLap = run("friction", {"--lap", "99"});
  EXPECT_EQ(farLap.exitCode, 1);
  EXPECT_NE(farLap.err.find("is not a lap of"), std::string::npos) << farLap.err;
  // A layout name with nothing saved under it is reported as corrupted segments.
  const auto noLayout = run("trackmap", {"--lap", "1", "--layout", "Nope"});
  EXPECT_EQ(noLayout.exitCode, 1);
  EXPECT_NE(noLayout.err.find("Segments saved to 'Nope' seem to be corrupted"), std::string::npos)
      << noLayout.err;
}

TEST_F(CliTrackmap, TimeDifferenceGraphAgainstAReferenceLap) {
  ASSERT_TRUE(result_->ok) << result_->error;
  const fs::path png = dir_->path() / "diff.png";
  // Every graph run uses the same type, PNG path and JSON. The extra flags are added after them.
  auto graph = [&](std::vector<std::string> extra) {
    std::vector<std::string> args{"--type", "Time Diff vs Ref Lap", "--png", png.string(),
                                  "--json"};
    args.insert(args.end(), extra.begin(), extra.end());
    return run("graph", args);
  };
  const auto r = graph({"--ref-lap", "2", "--lap", "1,2,3"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The reference lap number is appended to the graph title.
  EXPECT_NE(r.out.find("\"title\": \"Time Diff vs Ref Lap 2\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"lap\": 3"), std::string::npos);
  // The graph is refused without --ref-lap, and the error names that flag.
  const auto noRef = graph({});
  EXPECT_EQ(noRef.exitCode, 1);
  EXPECT_NE(noRef.err.find("--ref-lap"), std::string::npos);
}

}  // namespace
}  // namespace vnx
