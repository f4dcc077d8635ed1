/*
 * Tests the segment-time reduction, with -99 marking a missing value throughout. elapsedTimesAt
 * interpolates the time at which distance reaches each end. segmentTimesOf turns those elapsed
 * times into per-segment differences. correctedSegments scales the elapsed times by a factor and
 * recomputes the segments. segmentLogBookFields formats the results as numbered text fields, which
 * storeLogBookFields writes into a spec table at 150 plus the field number.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/reduction/segment_times.h"

namespace vnx::reduction {
namespace {

// A NaN sample in the series is expected to be skipped in the same way as a -99 sample.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each row gives the sample series, the target ends and the factor, with one expected elapsed time
// per end, or -99 where the end is never crossed.
struct CrossingCase {
  const char* name;
  std::vector<double> time;
  std::vector<double> distance;
  std::vector<double> ends;
  double factor;
  std::vector<double> expected;
};

TEST(SegmentTimes, ElapsedTimesAtSegmentEnds) {
  const std::vector<double> t = {0, 1, 2, 3, 4};
  const std::vector<double> d = {0, 30, 60, 90, 120};
  // Worked example for 45: it lies between 30 at t=1 and 60 at t=2, so the time is 1 + 15/30 =
  // 1.5. With factor 2 the distances double, so 60 is reached at t=1 and 240 at t=4. Standing
  // still gives 2.5 because interpolation starts from the last 0 sample, at t=2.
  const CrossingCase cases[] = {
      {"exact crossing on a sample", t, d, {60}, 1, {2}},
      {"interpolated between samples", t, d, {45}, 1, {1.5}},
      {"reached on the last sample", t, d, {120}, 1, {4}},
      {"never reached", t, d, {120.5}, 1, {-99}},
      {"ends in any order", t, d, {90, 15}, 1, {3, 0.5}},
      {"factor scales the distances", t, d, {60, 240}, 2, {1, 4}},
      {"factor not above 0", t, d, {60}, 0, {-99}},
      {"missing distance skipped", t, {0, -99, 60, 90, 120}, {30}, 1, {1}},
      {"missing time skipped", {0, -99, 2, 3, 4}, d, {45}, 1, {1.5}},
      {"not a number skipped", t, {0, kNaN, 60, 90, 120}, {30}, 1, {1}},
      {"missing at the crossing end", t, {0, 30, 60, -99, -99}, {90}, 1, {-99}},
      {"already past at the first point", {5, 6}, {100, 200}, {60, 150}, 1, {-99, 5.5}},
      {"starting exactly on the end", {5, 6}, {60, 200}, {60}, 1, {5}},
      {"standing still, then moving", {0, 1, 2, 3}, {0, 0, 0, 10}, {5}, 1, {2.5}},
      {"empty series", {}, {}, {60}, 1, {-99}},
      {"shorter time series wins", {0, 1}, {0, 30, 60}, {60}, 1, {-99}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = elapsedTimesAt(c.time, c.distance, c.ends, c.factor);
    // One result per end, even when that end is missing.
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], c.expected[i]) << i;
  }
}

TEST(SegmentTimes, SegmentTimesAreDifferencesWithGapsMissing) {
  const std::vector<double> elapsed = {2, 3.5, -99, 6, 7.25};
  // The first segment is the first elapsed time itself. A -99 makes both its own segment and the
  // next one -99, because 6 has no valid predecessor. Then 7.25 - 6 = 1.25.
  EXPECT_EQ(segmentTimesOf(elapsed), (std::vector<double>{2, 1.5, -99, -99, 1.25}));
  EXPECT_TRUE(segmentTimesOf({}).empty());
}

TEST(SegmentTimes, DragStripEnds) {
  // Only 1320 and 660 give ends here; 1000 and 0 give none.
  EXPECT_EQ(dragSegmentDistances(1320), (std::vector<double>{60, 330, 660, 1000, 1320}));
  EXPECT_EQ(dragSegmentDistances(660), (std::vector<double>{60, 330, 660}));
  EXPECT_TRUE(dragSegmentDistances(1000).empty());
  EXPECT_TRUE(dragSegmentDistances(0).empty());
}

TEST(SegmentTimes, CorrectedToStandardAir) {
  SegmentTimes observed;
  observed.ends = {60, 330, 660};
  observed.elapsed = {2, 5, -99};
  observed.segment = segmentTimesOf(observed.elapsed);

  // 2 * 0.98 = 1.96 and 5 * 0.98 = 4.9, while -99 stays -99.
  const SegmentTimes c = correctedSegments(observed, 0.98);
  EXPECT_EQ(c.ends, observed.ends);
  ASSERT_EQ(c.elapsed.size(), 3u);
  EXPECT_DOUBLE_EQ(c.elapsed[0], 1.96);
  EXPECT_DOUBLE_EQ(c.elapsed[1], 4.9);
  EXPECT_EQ(c.elapsed[2], -99);
  // Differences of the corrected times, not corrected differences of raw ones.
  EXPECT_DOUBLE_EQ(c.segment[0], 1.96);
  EXPECT_DOUBLE_EQ(c.segment[1], 4.9 - 1.96);
  EXPECT_EQ(c.segment[2], -99);

  // A factor of zero, a negative factor or NaN turns every elapsed and segment time into -99.
  for (double g : {0.0, -1.0, kNaN}) {
    const SegmentTimes bad = correctedSegments(observed, g);
    EXPECT_EQ(bad.elapsed, (std::vector<double>{-99, -99, -99}));
    EXPECT_EQ(bad.segment, (std::vector<double>{-99, -99, -99}));
  }
}

TEST(SegmentTimes, LogBookFieldsOfAQuarterMile) {
  SegmentTimes s;
  s.ends = dragSegmentDistances(1320);
  s.elapsed = {1.4567, 4.2, 6.5, 8.4, -99};
  s.segment = segmentTimesOf(s.elapsed);
  // Fields 31 to 35 hold the elapsed times and 40 to 43 the segment times, to three places. For
  // example, 4.2 - 1.4567 gives 2.743, and -99 prints as -99.000.
  const std::vector<LogBookField> expected = {
      {31, "1.457"}, {32, "4.200"}, {33, "6.500"}, {34, "8.400"}, {35, "-99.000"},
      {40, "2.743"}, {41, "2.300"}, {42, "1.900"}, {43, "-99.000"},
  };
  EXPECT_EQ(segmentLogBookFields(s), expected);

  store::SpecTable specs{};
  storeLogBookFields(specs, expected);
  EXPECT_EQ(specs[150 + 31], "1.457");
  EXPECT_EQ(specs[150 + 43], "-99.000");
}

TEST(SegmentTimes, EighthMileEmptiesTheQuarterMileFields) {
  const std::vector<double> t = {0, 5, 10};
  const std::vector<double> d = {0, 330, 660};
  // 60 ft is crossed at 60/330 * 5 = 0.909 s, printed without its leading zero. 5 - 0.909 = 4.091.
  // The quarter-mile-only fields come out empty.
  const auto fields = segmentLogBookFields(measureSegments(t, d, dragSegmentDistances(660)));
  const std::vector<LogBookField> expected = {
      {31, ".909"}, {32, "5.000"}, {33, "10.000"}, {34, ""}, {35, ""},
      {40, "4.091"}, {41, "5.000"}, {42, ""}, {43, ""},
  };
  EXPECT_EQ(fields, expected);

  store::SpecTable specs{};
  // The empty field must overwrite a stale value left in the table.
  specs[150 + 35] = "9.900";  // from an earlier quarter-mile analysis
  storeLogBookFields(specs, fields);
  EXPECT_EQ(specs[150 + 35], "");
}

}  // namespace
}  // namespace vnx::reduction
