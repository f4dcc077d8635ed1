// The track map of one lap, its segments and saved layouts, the friction
// circle's range and the lap time difference, on small constructed laps.

#include <gtest/gtest.h>

#include <cmath>

#include "core/common/text_file.h"
#include "core/reduction/segment_finder.h"
#include "core/trackmap/lap_difference.h"
#include "core/trackmap/segments.h"
#include "core/trackmap/track_map.h"
#include "reduction_support.h"

namespace vnx::trackmap {
namespace {

using reduction::testing::TempFolder;

// A lap of n steps of ds feet at v mph turning `perSample` radians each sample
// (lateral G from the map's own radius rule).
MapData turningLap(int n, double ds, double v, double perSample) {
  MapData d;
  d.lap = 1;
  const double radius = ds / std::tan(perSample);
  const double g = v * v / (15 * radius);
  for (int k = 0; k <= n; ++k) {
    d.distance.push_back(k * ds);
    d.speed.push_back(v);
    d.latG.push_back(g);
    d.longG.push_back(0);
  }
  return d;
}

TEST(TrackMap, HeadingCorrectedToOneFullCircleAndEndMeetsStart) {
  // Integrates to 5.9 rad: short of a circle, as a real lap's drift leaves it.
  const MapData d = turningLap(500, 10, 60, 5.9 / 500);
  const auto r = makeMap(d);
  ASSERT_TRUE(r.map) << r.error;
  EXPECT_NEAR(r.map->turned, 6.28318, 1e-9);
  EXPECT_EQ(r.map->x.front(), 0);
  EXPECT_EQ(r.map->y.front(), 0);
  EXPECT_NEAR(r.map->x.back(), 0, 1e-9);
  EXPECT_NEAR(r.map->y.back(), 0, 1e-9);
  // A circle of 5000 ft round: about 1592 ft across both ways.
  EXPECT_NEAR(r.map->xMax - r.map->xMin, 5000 / M_PI, 20);
  EXPECT_NEAR(r.map->yMax - r.map->yMin, 5000 / M_PI, 20);
  // The other way round turns through minus one circle.
  MapData left = d;
  for (double& g : left.latG) g = -g;
  const auto l = makeMap(left);
  ASSERT_TRUE(l.map);
  EXPECT_NEAR(l.map->turned, -6.28318, 1e-9);
}

TEST(TrackMap, ZeroLateralGKeepsTheHeading) {
  MapData d = turningLap(400, 10, 60, 6.28318 / 200);
  for (int k = 100; k < 300; ++k) d.latG[static_cast<std::size_t>(k)] = 0;
  const auto r = makeMap(d);
  ASSERT_TRUE(r.map) << r.error;
  const auto& x = r.map->x;
  const auto& y = r.map->y;
  // Steps through the straight all point the same way.
  // Steps into samples 100..299 (zero G) all point the way the step into 99 did.
  const double first = std::atan2(x[100] - x[99], y[100] - y[99]);
  for (int k = 100; k < 299; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const double heading = std::atan2(x[i + 1] - x[i], y[i + 1] - y[i]);
    EXPECT_NEAR(std::remainder(heading - first, 2 * M_PI), 0, 1e-9) << k;
  }
  // The next sample turns again.
  const double after = std::atan2(x[301] - x[300], y[301] - y[300]);
  EXPECT_GT(std::fabs(std::remainder(after - first, 2 * M_PI)), 0.01);
}

TEST(TrackMap, LapWithoutSpeedOrLateralGGivesTheMessageAndNoMap) {
  const MapData good = turningLap(200, 10, 60, 0.03);
  struct Case {
    const char* what;
    std::vector<double> MapData::*field;
    double value;
  };
  for (const Case& c :
       {Case{"speed missing", &MapData::speed, -99}, Case{"speed zero", &MapData::speed, 0},
        Case{"lateral missing", &MapData::latG, -99}, Case{"lateral zero", &MapData::latG, 0},
        Case{"distance missing", &MapData::distance, -99}}) {
    MapData d = good;
    for (double& v : d.*(c.field)) v = c.value;
    const auto r = makeMap(d);
    EXPECT_FALSE(r.map) << c.what;
    EXPECT_FALSE(r.error.empty()) << c.what;
  }
  const std::string text = makeMapErrorText("no vehicle speed in lap 1");
  EXPECT_EQ(text.rfind("Make Map error, ERR = no vehicle speed in lap 1", 0), 0u);
  EXPECT_NE(text.find("Most likely cause of problem"), std::string::npos);
}

TEST(TrackMap, PickingUsesTheSumOfTheXAndYDistances) {
  // (3, 0) is 3 away by |dx| + |dy|, (2, 2) is 4 away (though nearer in a straight line).
  const std::vector<double> xs{0, 3, 2}, ys{0, 0, 2};
  EXPECT_EQ(pickSample(xs, ys, 0, 0), 1);
  EXPECT_EQ(pickSample(xs, ys, 2, 1.9), 2);
  EXPECT_EQ(pickSample({0}, {0}, 1, 1), 0);  // sample 0 alone: nothing to pick
}

TEST(FrictionCircle, RangeRoundsToHalfGWithinLimits) {
  const std::pair<const char*, double> cases[] = {
      {"1.3", 1.5}, {"2.2", 2.0}, {"0.2", 1.5}, {"7", 1.5}, {"", 1.5}, {"5", 5}, {"0.76", 1.0}};
  for (const auto& [text, g] : cases) EXPECT_EQ(frictionRange(text), g) << text;
  EXPECT_EQ(frictionCircleRadii(1.5), (std::vector<double>{0.5, 1.0, 1.5}));
  EXPECT_EQ(barMaximum(87), 90);
  EXPECT_EQ(barMaximum(90), 100);
}

TEST(Segments, ShortSegmentFromTheSignRuleIsMerged) {
  MapData d = turningLap(3000, 1, 60, 0.002);
  for (int k = 0; k <= 3000; ++k) {
    double g = 0.2;
    if (k >= 1200 && k < 1210) g = -3;  // a braking blip: about 1 % of the lap once smoothed
    if (k >= 2100) g = -0.2;
    d.longG[static_cast<std::size_t>(k)] = g;
  }
  const auto ends = findSegmentSamples(d);
  ASSERT_EQ(ends.size(), 3u) << sampleText(ends);
  EXPECT_NEAR(ends[0], 1195, 15);
  EXPECT_NEAR(ends[1], 2100, 15);
  EXPECT_EQ(ends[2], 3000);
}

TEST(Segments, KeptWithTheTestAsDistancesAndReadBackAsSamples) {
  MapData d = turningLap(300, 5, 60, 0.02);
  store::SpecTable specs{};
  const std::vector<int> ends{60, 150, 300};
  storeTestSegments(specs, d, ends);
  EXPECT_EQ(specs[static_cast<std::size_t>(reduction::segmentTextPosition())],
            "  300.0  ~  750.0  ~  1500.0");
  EXPECT_EQ(testSegmentEnds(specs, d), ends);
  EXPECT_EQ(segmentListLines(d, ends),
            (std::vector<std::string>{"1=300.0", "2=750.0", "3=1500.0"}));
  // Distances rounded up to the tenth kept in the text still give back their samples.
  const MapData odd = turningLap(300, 2.46, 60, 0.02);
  const std::vector<int> rounding{1, 3, 299, 300};
  storeTestSegments(specs, odd, rounding);
  EXPECT_EQ(specs[static_cast<std::size_t>(reduction::segmentTextPosition())],
            "  2.5  ~  7.4  ~  735.5  ~  738.0");
  EXPECT_EQ(testSegmentEnds(specs, odd), rounding);
}

TEST(Segments, EditorFindsEndsNearThePickAcrossTheLapEnds) {
  const std::vector<int> ends{100, 250, 500};
  EXPECT_EQ(endsNear(ends, 105, 500), (std::vector<int>{100}));
  EXPECT_EQ(endsNear(ends, 3, 500), (std::vector<int>{500}));  // wraps round the start
  EXPECT_TRUE(endsNear(ends, 180, 500).empty());  // nothing within 3 %: the click does nothing
  EXPECT_EQ(insertEnd(ends, 180, 500), (std::vector<int>{100, 180, 250, 500}));
  EXPECT_EQ(insertEnd(ends, 250, 500), ends);
  EXPECT_EQ(insertEnd(ends, 0, 500), ends);
  EXPECT_EQ(deleteEndQuestion(2, 1234.5), "Delete Segment Point 2  at  1234.5 feet?");
}

TEST(SegmentLayouts, SavedLayoutIsRescaledToTheCurrentLap) {
  TempFolder dir;
  const auto folder = layoutFolder(dir.path());
  ASSERT_EQ(saveLayout(folder, "Hollow", 500, std::vector<int>{100, 250, 500}, false),
            LayoutSave::Saved);
  EXPECT_EQ(common::readFileBytes(folder / "Hollow").value_or(""),
            "500\r\n  100  ~  250  ~  500\r\n");
  EXPECT_EQ(listLayouts(folder), (std::vector<std::string>{"Hollow"}));
  const auto open = openLayout(folder, "Hollow", 450);
  EXPECT_EQ(open.ends, (std::vector<int>{90, 225, 450}));
  EXPECT_TRUE(open.message.empty());

  EXPECT_EQ(saveLayout(folder, "Hollow", 500, std::vector<int>{10}, false), LayoutSave::Exists);
  EXPECT_EQ(saveLayout(folder, "  ", 500, std::vector<int>{10}, false), LayoutSave::EmptyName);
  EXPECT_EQ(saveLayout(folder, "../out", 500, std::vector<int>{10}, false), LayoutSave::BadName);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
  EXPECT_TRUE(deleteLayout(folder, "Hollow"));
  EXPECT_FALSE(layoutExists(folder, "Hollow"));
}

TEST(SegmentLayouts, BrokenLayoutsAreRefusedWithTheirMessages) {
  TempFolder dir;
  const auto folder = layoutFolder(dir.path());
  std::filesystem::create_directories(folder);
  const std::pair<const char*, std::string> cases[] = {
      {"0\r\n  100  ~  200\r\n", std::string(kLayoutEmpty)},
      {"-5\r\n  100\r\n", std::string(kLayoutEmpty)},
      {"500\r\n\r\n", std::string(kLayoutEmpty)},
      {"500\r\n  250  ~  100\r\n", layoutCorruptText("L")},
      {"500\r\n  100  ~  x\r\n", layoutCorruptText("L")},
      {"lots\r\n  100\r\n", layoutCorruptText("L")},
  };
  for (const auto& [bytes, message] : cases) {
    reduction::testing::writeBytes(folder / "L", bytes);
    const auto r = openLayout(folder, "L", 450);
    EXPECT_TRUE(r.ends.empty()) << bytes;
    EXPECT_EQ(r.message, message) << bytes;
  }
  EXPECT_EQ(openLayout(folder, "missing", 450).message, layoutCorruptText("missing"));
}

TEST(LapDifference, LapAgainstItselfIsZeroAndASlowerLapIsPositive) {
  std::vector<double> dist, time, slowTime;
  for (int k = 0; k <= 100; ++k) {
    dist.push_back(k * 8.0);
    time.push_back(k * 0.1);
    slowTime.push_back(k * 0.11);
  }
  const auto self = lapTimeDifference(dist, time, dist, time);
  ASSERT_EQ(self.size(), dist.size());
  for (double v : self) EXPECT_EQ(v, 0);
  const auto slow = lapTimeDifference(dist, time, dist, slowTime);
  EXPECT_NEAR(slow[50], 0.5, 1e-9);
  EXPECT_NEAR(slow[100], 1.0, 1e-9);
  // A lap that stops short has no difference past its end; it is read between its samples.
  std::vector<double> halfDist, halfTime;
  for (int k = 0; k <= 25; ++k) halfDist.push_back(k * 16.0), halfTime.push_back(k * 0.2);
  const auto half = lapTimeDifference(dist, time, halfDist, halfTime);
  EXPECT_NEAR(half[1], 0, 1e-9);
  EXPECT_NEAR(half[50], 0, 1e-9);
  EXPECT_EQ(half[51], -99);
}

}  // namespace
}  // namespace vnx::trackmap
