// Report tables: x texts, cell formats, the averaged row, lap summaries,
// segment analyses, the multiple-tests grid and correlation.

#include <gtest/gtest.h>

#include <cmath>

#include "core/reports/report_make.h"
#include "core/reports/report_table.h"

namespace vnx::reports {
namespace {

PlainReport timeReport(int rows) {
  PlainReport r;
  r.kind = XKind::Time;
  r.seconds = true;
  r.xStart = 0;
  r.step = 0.5;
  ReportColumn c{"Oil Press", {}};
  for (int k = 0; k < rows; ++k) c.values.push_back(k);  // value = row index
  r.columns.push_back(c);
  return r;
}

TEST(ReportTable, TimeReportHasOneRowPerIncrementAndTheAveragedRowStarsItsRange) {
  PlainReport r = timeReport(20);  // 0 to 10 s by 0.5 s
  Grid plain = plainReportGrid(r);
  ASSERT_EQ(plain.size(), 21u);
  EXPECT_EQ(plain[0][0], "Seconds");
  EXPECT_EQ(plain[0][1], "Oil Press");
  EXPECT_EQ(plain[20][0], "9.500");

  r.averaged = true;
  r.averageFrom = 2;
  r.averageTo = 4;
  const Grid avg = plainReportGrid(r);
  ASSERT_EQ(avg.size(), 23u);
  std::vector<std::string> starred;
  for (std::size_t k = 1; k <= 20; ++k)
    if (avg[k][0].ends_with(" *")) starred.push_back(avg[k][0]);
  EXPECT_EQ(starred,
            (std::vector<std::string>{"2.000 *", "2.500 *", "3.000 *", "3.500 *", "4.000 *"}));
  EXPECT_EQ(avg[21], (std::vector<std::string>{"", ""}));
  EXPECT_EQ(avg[22][0], "Avg *");
  EXPECT_EQ(avg[22][1], "6.00");  // rows 4..8 hold 4..8
}

TEST(ReportTable, ClockAndXTexts) {
  const struct {
    double x;
    XKind kind;
    bool seconds;
    const char* text;
  } cases[] = {
      {307.25, XKind::Time, false, "5:07.25"}, {3725.5, XKind::Time, false, "1:2:05.50"},
      {5.5, XKind::Time, false, "05.50"},      {59.999, XKind::Time, false, "1:00.00"},
      {3605, XKind::Time, false, "1:0:05.00"}, {0.5, XKind::Time, true, ".500"},
      {4500, XKind::EngineRpm, false, "4500"}, {1234.6, XKind::Distance, false, "1235"},
  };
  for (const auto& c : cases) EXPECT_EQ(xText(c.x, c.kind, c.seconds), c.text) << c.x;
}

TEST(ReportTable, CellFormatFollowsTheColumnName) {
  const struct {
    const char* name;
    bool summary;
    const char* picture;
  } cases[] = {
      {"Engine RPM", false, "#######0"},         {"Gear#", false, "#######0"},
      {"Run Time", false, "#######.000"},        {"Accel Gs", false, "#######.000"},
      {"Fuel Flow", false, "#######.000"},       {"Corr Torque", false, "#######0.0"},
      {"HP (simple)", false, "#######0.0"},      {"Driven Wheel MPH", false, "#######.00"},
      {"Oil Press, Avg", true, "#######0.####"}, {"Oil Press", false, "#######.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(cellPicture(c.name, c.summary), c.picture) << c.name;
  EXPECT_EQ(cellText(kNone, "#######.00"), "");
}

TEST(ReportTable, IncrementsAverageWithoutMixingRunsAndSpotAtDistances) {
  // Samples 0..9 at 1 s; samples 0-4 are lap 1 (value 10), 5-9 lap 2 (value 20).
  std::vector<double> x, y;
  std::vector<int> piece;
  for (int k = 0; k < 10; ++k) {
    x.push_back(k);
    y.push_back(k < 5 ? 10 : 20);
    piece.push_back(k < 5 ? 1 : 2);
  }
  // [4, 6) starts in lap 1: lap 2's sample 5 is not averaged in.
  EXPECT_EQ(incrementValues(x, y, 4, 2, 1, false, piece), (std::vector<double>{10}));
  EXPECT_EQ(incrementValues(x, y, 4, 2, 1, false), (std::vector<double>{15}));
  EXPECT_EQ(incrementValues(x, y, 0, 5, 2, false, piece), (std::vector<double>{10, 20}));
  // Spot values: the first point at or beyond each x; past the end none.
  EXPECT_EQ(incrementValues(x, y, 4.5, 5, 2, true), (std::vector<double>{20, kNone}));
  // An increment finer than the samples takes the sample in force.
  EXPECT_EQ(incrementValues(x, y, 4.25, 0.25, 2, false), (std::vector<double>{10, 10}));
}

TEST(ReportTable, LapSummariesPickTheirStatistics) {
  LapSummaryInput in;
  in.laps = {1, 2};
  in.lapTimes = {61.5, 60.25};
  in.names = {"Oil Press"};
  in.stats = {{{50, 60, 40}, {51, 61, 0}}};
  const Grid all = lapSummaryGrid(in, Summary::All);
  EXPECT_EQ(all[0], (std::vector<std::string>{"Lap", "Lap Time", "Oil Press, Avg", "Oil Press, Max",
                                              "Oil Press, Min"}));
  EXPECT_EQ(all[2], (std::vector<std::string>{"2", "60.250", "51", "61", "0"}));
  const Grid max = lapSummaryGrid(in, Summary::Maximums);
  EXPECT_EQ(max[1], (std::vector<std::string>{"1", "61.500", "60"}));
}

TEST(ReportTable, SegmentAnalysisHasBestDifferencesAndLapTotals) {
  const Grid g = segmentAnalysisGrid({1, 2}, {{10, 20, 30}, {11, 19, kNone}});
  ASSERT_EQ(g.size(), 5u);
  EXPECT_EQ(g[0], (std::vector<std::string>{"Segment", "Best", "Lap 1", "Dif.", "Lap 2", "Dif."}));
  EXPECT_EQ(g[1], (std::vector<std::string>{"1", "10.000", "10.000", ".000", "11.000", "1.000"}));
  EXPECT_EQ(g[2], (std::vector<std::string>{"2", "19.000", "20.000", "1.000", "19.000", ".000"}));
  EXPECT_EQ(g[3], (std::vector<std::string>{"3", "30.000", "30.000", ".000", "", ""}));
  // Lap 2 missed a segment: no total; the best lap is the sum of the bests.
  EXPECT_EQ(g[4], (std::vector<std::string>{"Lap", "59.000", "60.000", "1.000", "", ""}));
}

TEST(ReportTable, MultipleTestsAlignEqualXValuesAndShowDifferences) {
  // Test 0 starts at 0 s, test 1 at 1 s: with 0.5 s rows test 1 moves down two rows.
  const Grid t0 = {
      {"Seconds", "Oil"}, {".000", "1"}, {".500", "2"}, {"1.000", "3"}, {"1.500", "4"}};
  const Grid t1 = {
      {"Seconds", "Oil"}, {"1.000", "30"}, {"1.500", "40"}, {"2.000", "50"}, {"2.500", "60"}};
  const Grid g = combinedGrid({{t0, "A.CFG", 0}, {t1, "B.CFG", 1}}, 0.5, true);
  // (R + 1) x (C - 1) + 1 rows, (d + 1) x T + 1 columns.
  ASSERT_EQ(g.size(), 7u);
  ASSERT_EQ(g[0].size(), 5u);
  EXPECT_EQ(g[0], (std::vector<std::string>{"Seconds", "A.CFG", "", "B.CFG", "Dif."}));
  EXPECT_EQ(g[1][0], "Oil");
  EXPECT_EQ(g[2], (std::vector<std::string>{".000", "1", "", "", ""}));
  EXPECT_EQ(g[4], (std::vector<std::string>{"1.000", "3", "", "30", "27"}));
  EXPECT_EQ(g[5], (std::vector<std::string>{"1.500", "4", "", "40", "36"}));
  // Test 1's later rows fell outside the block and were dropped.
  EXPECT_EQ(g[6], (std::vector<std::string>{"", "", "", "", ""}));

  const Grid plain = combinedGrid({{t0, "A.CFG", 0}, {t1, "B.CFG", 1}}, 0.5, false);
  EXPECT_EQ(plain[0].size(), 3u);
  EXPECT_EQ(plain[4], (std::vector<std::string>{"1.000", "3", "30"}));
}

TEST(ReportTable, CorrelationAndRatings) {
  const Grid g = {{"Lap", "Lap Time", "Speed", "Noise"},
                  {"1", "60", "100", "5"},
                  {"2", "61", "98", "1"},
                  {"3", "62", "96", "9"},
                  {"4", "63", "94", "2"}};
  const auto c = gridCorrelations(g);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].column, "Speed");
  EXPECT_EQ(c[0].n, 4);
  EXPECT_NEAR(c[0].r, -1, 1e-4);
  EXPECT_EQ(c[0].rating, "VERY HIGH");
  // Lap time = slope x speed + intercept.
  EXPECT_NEAR(c[0].slope, -0.5, 1e-9);
  EXPECT_NEAR(c[0].intercept, 110, 1e-9);
  EXPECT_EQ(c[1].rating, "none");
  for (auto [r, rating] :
       {std::pair{0.95, "VERY HIGH"}, {-0.85, "HIGH"}, {0.7, "Some"}, {0.65, "none"}})
    EXPECT_EQ(correlationRating(r), rating) << r;
  const std::string text = correlationReportText("A.CFG", "10:00   01/02/2026", c);
  EXPECT_NE(text.find("         -1.000VERY HIGH      Speed\r\n"), std::string::npos) << text;
}

TEST(ReportTable, SegmentTimesOfALapEndWithTheLap) {
  // 10 ft/s for 10 s: segment ends at 30 and 70 ft, the last where the lap ends.
  std::vector<double> t, d;
  for (int k = 0; k <= 10; ++k) t.push_back(k), d.push_back(10.0 * k);
  const auto times = lapSegmentTimes(t, d, {30, 70, 120});
  ASSERT_EQ(times.size(), 3u);
  EXPECT_NEAR(times[0], 3, 1e-9);
  EXPECT_NEAR(times[1], 4, 1e-9);
  EXPECT_NEAR(times[2], 3, 1e-9);
}

}  // namespace
}  // namespace vnx::reports
