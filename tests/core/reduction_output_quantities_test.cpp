// The arithmetic of the output series over small hand-made arrays.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/reduction/output_gear.h"
#include "core/reduction/output_histogram.h"
#include "core/reduction/output_quantities.h"
#include "core/reduction/output_series.h"

namespace vnx::reduction {
namespace {

using V = std::vector<double>;
constexpr double M = -99;

void expectSeries(const V& got, const V& want, double tolerance = 1e-9) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_TRUE(std::isfinite(got[k])) << "point " << k;
    EXPECT_NEAR(got[k], want[k], tolerance) << "point " << k;
  }
}

TEST(OutputQuantities, SpeedFactorAndItsZeroDivisors) {
  // 13 in radius: 6.8068 ft per turn; 1000 wheel RPM is 77.35 MPH.
  EXPECT_NEAR(1000 * mphPerRpm(13, 1), 77.35, 0.01);
  // A drive shaft turns final-drive times faster than the wheel.
  EXPECT_NEAR(mphPerRpm(13, 3.5) * 3.5, mphPerRpm(13, 1), 1e-12);
  EXPECT_EQ(mphPerRpm(0, 1), 0);
  EXPECT_EQ(mphPerRpm(13, 0), 0);
  EXPECT_EQ(mphPerRpm(-2, 1), 0);
  // A factor of 0 gives missing points, never zeros that look like a standing car.
  expectSeries(scaledSeries(V{100, M, 0}, 0), V{M, M, M});
  expectSeries(scaledSeries(V{100, M, 0}, 2), V{200, M, 0});
}

TEST(OutputQuantities, DistanceAndTimeAxes) {
  // 60 MPH = 88 ft/s for 3 steps of 0.5 s; a missing speed adds nothing.
  expectSeries(runningDistance(V{60, 60, M, 60, 60}, 0.5), V{0, 44, M, 88, 132});
  expectSeries(runningDistance(V{60, 60}, 0), V{M, M});
  expectSeries(elapsedSeconds(3, 0.25, 10), V{10, 10.25, 10.5});
  expectSeries(elapsedSeconds(2, 0), V{M, M});
}

TEST(OutputQuantities, DerivedChannels) {
  struct Case {
    const char* what;
    V got, want;
  };
  const std::vector<Case> cases = {
      {"combined g 0.3/0.4", combinedG(V{0.3, M, -0.6}, V{0.4, 1, 0.8}), V{0.5, M, 1.0}},
      {"shock velocity, ends copy, missing neighbour", shockVelocity(V{0, 1, 2, M, 4, 5}, 0.5),
       V{2, 2, M, 2, M, M}},
      {"spin: driven 10% faster", wheelSpinPercent(V{110, 50, M, 400}, V{100, 0, 100, 100}),
       V{10, 0, M, 100}},
      {"slide: driven slower", wheelSlidePercent(V{90, 200, 10}, V{100, 100, 0}), V{10, -30, 0}},
      {"difference", pointDifference(V{5, M, 3}, V{1, 2, M}), V{4, M, M}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    expectSeries(c.got, c.want);
  }
  EXPECT_EQ(shockVelocity(V{1, 2}, 0.01), (V{M, M}));
  EXPECT_EQ(shockVelocity(V{1, 2, 3}, 0), (V{M, M, M}));
}

TEST(OutputQuantities, AckermannHoldsThroughZeroGOrSpeed) {
  const double wheelbase = ackermannWheelbaseFeet(12);  // (40 + 60) in
  EXPECT_NEAR(wheelbase, 100.0 / 12, 1e-12);
  const V ack = ackermannSteer(V{0, 1, 0, 1, M}, V{60, 60, 60, 0, 60}, wheelbase);
  const double fps = 1.467 * 60;
  const double one = -(180 / 3.14159) * std::atan(wheelbase * 32.167 / (fps * fps));
  expectSeries(ack, V{0, one, one, one, M});
}

TEST(OutputQuantities, RpmIncrement) {
  EXPECT_EQ(rpmIncrement(1), 50);
  EXPECT_EQ(rpmIncrement(0), 50);
  EXPECT_EQ(rpmIncrement(100), 85);  // 600 points: n = 300
}

TEST(OutputQuantities, StatisticsSkipMissing) {
  const SeriesStats s = seriesStatistics(V{M, 2, 4, M, 9});
  EXPECT_EQ(s.minimum, 2);
  EXPECT_EQ(s.maximum, 9);
  EXPECT_EQ(s.average, 5);
  const SeriesStats none = seriesStatistics(V{M, M});
  EXPECT_EQ(none.minimum, M);
  EXPECT_EQ(none.maximum, M);
  EXPECT_EQ(none.average, M);
  EXPECT_EQ(seriesStatistics(V{}).average, M);
}

TEST(OutputQuantities, NamesAndRunSelections) {
  EXPECT_EQ(quantityCodeOfName("driven mph"), quantity::kDrivenSpeed);
  EXPECT_EQ(quantityCodeOfName("GEAR"), quantity::kGear);
  EXPECT_EQ(quantityCodeOfName("nothing"), 0);
  EXPECT_EQ(quantityName(quantity::kDrivenSpeed, true), "Driven KPH");
  EXPECT_EQ(axisSuffix(XAxis::Speed, true), " vs KPH");
  EXPECT_TRUE(parseRunSelection("All Data").all);
  const RunSelection laps = parseRunSelection("1, 3,x, 0");
  EXPECT_FALSE(laps.all);
  EXPECT_EQ(laps.runs, (std::vector<int>{1, 3}));
}

TEST(OutputHistogram, BinsStartOnAnEdgeAndCountUpperEdges) {
  // 2950 with 100-RPM bins starts at 2900; 3000 is in (2900, 3000].
  HistogramBins bins{100, 2950, 3200};
  const Histogram h =
      makeHistogram(V{2900, 3000, 3001, 3150, 2899, M, 3500}, {}, bins, false, true, 0.5);
  ASSERT_EQ(h.lowerEdge, (V{2900, 3000, 3100}));
  expectSeries(h.value, V{1.0, 0.5, 0.5});  // seconds: counts × 0.5
  EXPECT_EQ(h.binnedPercent, 67);           // 4 of the 6 present samples
  const Histogram pct = makeHistogram(V{2900, 3000, 3001, 3150}, {}, bins, false, false, 0.5);
  expectSeries(pct.value, V{50, 25, 25});
  // At least one bin; no bins without an increment.
  EXPECT_EQ(makeHistogram(V{1}, {}, {100, 500, 500}, false, false, 1).lowerEdge.size(), 1u);
  EXPECT_TRUE(makeHistogram(V{1}, {}, {0, 0, 500}, false, false, 1).lowerEdge.empty());
}

TEST(OutputHistogram, AccelerationsOnlySkipFallingEngine) {
  const V rpm{3000, 3100, 3200, 3100, 3000, 3100};
  // Sample 3 sits where the engine falls (next below previous); the ends have no neighbours.
  const Histogram h = makeHistogram(rpm, rpm, {1000, 3000, 4000}, true, true, 1);
  expectSeries(h.value, V{5});
}

// Gear detection over hand-made ratios.
class GearDetection : public ::testing::Test {
 protected:
  GearBox box{{3.0, 2.0, 1.5, 1.0}, false};
  // Engine RPM for a ratio on a wheel turning 1000.
  static void hold(V& engine, V& wheel, int samples, double ratio) {
    for (int i = 0; i < samples; ++i) {
      engine.push_back(1000 * ratio);
      wheel.push_back(1000);
    }
  }
};

TEST_F(GearDetection, FollowsShiftsAndReadsRatioAndSlip) {
  V engine, wheel;
  hold(engine, wheel, 50, 3.0);
  hold(engine, wheel, 50, 2.0);
  hold(engine, wheel, 50, 1.5 * 1.04);  // third gear with 4% slip
  hold(engine, wheel, 50, 1.0);
  const V ratio = measuredRatio(engine, wheel);
  const std::vector<int> gears = detectGears(ratio, engine, box, 0.01);  // d = 20
  ASSERT_EQ(gears.size(), 200u);
  EXPECT_EQ(gears[10], 1);
  EXPECT_EQ(gears[80], 2);
  EXPECT_EQ(gears[130], 3);
  EXPECT_EQ(gears[160], 4);
  const V slip = clutchSlip(ratio, gears, box);
  EXPECT_NEAR(slip[130], 4, 1e-9);
  EXPECT_NEAR(slip[80], 0, 1e-9);
  const V trans = transmissionRatio(ratio, 0.5);
  EXPECT_NEAR(trans[80], 4, 1e-9);
  EXPECT_EQ(transmissionRatio(ratio, 0)[80], M);
}

TEST_F(GearDetection, MissingAndStandingWheels) {
  const V ratio = measuredRatio(V{3000, 3000, 3000, 3000, M}, V{1000, 0, 1000, M, 1000});
  expectSeries(ratio, V{3, 0, 3, M, M});
  // Doubled engine pulses.
  EXPECT_NEAR(measuredRatio(V{3000}, V{1000}, true)[0], 6, 1e-12);
  const std::vector<int> gears{1, 1, 1, 1, 1};
  expectSeries(gearNumbers(ratio, gears), V{1, 1, 1, M, M});
  // A gear ratio of 0 never divides.
  const GearBox broken{{0}, false};
  expectSeries(clutchSlip(ratio, gears, broken), V{M, 0, M, M, M});
  EXPECT_TRUE(detectGears(ratio, {}, GearBox{}, 0.01).empty());
}

TEST_F(GearDetection, ConverterPicksTheRatioJustBelow) {
  GearBox conv{{3.12, 2.08, 1.04}, true};
  V engine, wheel;
  hold(engine, wheel, 60, 3.3);   // converter slip above first gear
  hold(engine, wheel, 100, 2.2);  // the engine drops: a shift
  const V ratio = measuredRatio(engine, wheel);
  const std::vector<int> gears = detectGears(ratio, engine, conv, 0.01);
  EXPECT_EQ(gears[30], 1);
  EXPECT_EQ(gears[100], 2);
}

TEST_F(GearDetection, LongSlipStretchKeepsTheGearAndEndsOnTheNextOne) {
  // Judder that never settles for 2000 samples, then fourth gear.
  V engine, wheel;
  hold(engine, wheel, 40, 3.0);
  for (int i = 0; i < 2000; ++i) {
    engine.push_back(1000 * 3.0 * (1.3 + 0.3 * ((i / 20) % 3)));
    wheel.push_back(1000);
  }
  hold(engine, wheel, 100, 1.0);
  const V ratio = measuredRatio(engine, wheel);
  const std::vector<int> gears = detectGears(ratio, engine, box, 0.01);
  // The look-ahead finds fourth gear's level beyond the stretch.
  EXPECT_EQ(gears[100], 4);
  EXPECT_EQ(gears[2100], 4);
}

}  // namespace
}  // namespace vnx::reduction
