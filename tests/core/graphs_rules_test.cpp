// Graph rules: lap choices, data-type lists, graph formats, scales, thinning,
// multipliers, readouts, statistics, cursor placement and keep-section.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>

#include "core/common/text_file.h"
#include "core/graphs/graph_cursor.h"
#include "core/graphs/graph_format.h"
#include "core/graphs/graph_scales.h"
#include "core/graphs/graph_spec.h"
#include "core/reduction/output_units.h"

namespace vnx::graphs {
namespace {

namespace fs = std::filesystem;

// A single lap offers no choices. With n laps there is "All Data" plus one choice per lap.
TEST(GraphLaps, ChoicesAndStoredLapList) {
  EXPECT_TRUE(lapChoices(1).empty());
  EXPECT_EQ(lapChoices(3),
            (std::vector<std::string>{"All Data", "Just Lap # 1", "Just Lap #2", "Just Lap #3"}));
  // choices: All Data + 4 laps = 5; runChoice 5 means "a lap list".
  EXPECT_EQ(pickRunChoice(2, "", 5, 4).index, 2);
  // Run choice 5 with a stored list of two laps adds a "Laps 1, 3" entry instead of picking an
  // index.
  EXPECT_EQ(pickRunChoice(5, "1, 3", 5, 4).added, std::optional<std::string>("Laps 1, 3"));
  // A single stored lap k selects lap k's choice for every k from 1 to n.
  EXPECT_EQ(pickRunChoice(5, "1", 5, 4).index, 1);
  EXPECT_EQ(pickRunChoice(5, "4", 5, 4).index, 4);
  // A stored lap beyond the 4 laps falls back to index 1, the first lap's choice.
  EXPECT_EQ(pickRunChoice(5, "9", 5, 4).index, 1);
}

// Lap numbers beyond the test's laps and those below 1 are dropped, and 2.6 rounds to lap 3. At
// most five laps are kept. A sixth entry, or even a trailing comma after five, sets tooMany.
TEST(GraphLaps, RunNumberEntry) {
  struct Case {
    const char* answer;
    int laps;
    const char* list;
    bool tooMany;
  };
  const Case cases[] = {
      {"5, 3", 4, "3", false},
      {"1,2", 4, "1, 2", false},
      {"1,2,3,4,5,6", 9, "1, 2, 3, 4, 5", true},
      {"1,2,3,4,5,", 9, "1, 2, 3, 4, 5", true},
      {"1,2,3,4,5", 9, "1, 2, 3, 4, 5", false},
      {"2.6, 0, -1,", 4, "3", false},
      {"", 4, "", false},
  };
  for (const auto& c : cases) {
    const auto got = parseLapListAnswer(c.answer, c.laps);
    EXPECT_EQ(got.list, c.list) << c.answer;
    EXPECT_EQ(got.tooMany, c.tooMany) << c.answer;
  }
  // An empty list or a list holding only 0 still yields lap 1.
  EXPECT_EQ(lapsOf("1, 3"), (std::vector<int>{1, 3}));
  EXPECT_EQ(lapsOf(""), (std::vector<int>{1}));
  EXPECT_EQ(lapsOf("0"), (std::vector<int>{1}));
}

TEST(GraphLimits, CurvesPerTypeAndTests) {
  // Three tests of two laps, six types: 6 x 6 = 36 >= 31 keeps 5 curves a type.
  auto l = curveLimits(6, {2, 2, 2});
  EXPECT_EQ(l.curvesPerType, 5);
  EXPECT_EQ(l.shown, (std::vector<bool>{true, true, true}));
  // Eight curves reached: later tests are not shown.
  l = curveLimits(2, {5, 3, 1});
  // The two types allow 8 curves each. The first two tests bring 5 + 3 = 8 laps, so the third test
  // is not shown.
  EXPECT_EQ(l.curvesPerType, 8);
  EXPECT_EQ(l.shown, (std::vector<bool>{true, true, false}));
  // Twelve requested types are capped at 8 drawn.
  EXPECT_EQ(curveLimits(12, {1}).typesDrawn, 8);
}

TEST(GraphMenu, HistogramBins) {
  // (8000 - 3000) / 100 = 50 bins is accepted. (8000 - 1000) / 100 = 70 exceeds 50, and 2000 /
  // 1000 = 2 is under the minimum of 4.
  EXPECT_EQ(histogramBinsMessage(3000, 8000, 100, "RPM"), "");
  EXPECT_NE(histogramBinsMessage(1000, 8000, 100, "RPM").find("more than 50"), std::string::npos);
  const auto few = histogramBinsMessage(0, 2000, 1000, "RPM");
  EXPECT_NE(few.find("less than 4 points on the graph, which is rather unuseable.  Either reduce the "
                     "size of the Increments, reduce the Minimum RPM, or increase the Maximum RPM."),
            std::string::npos);
  EXPECT_EQ(histogramIncrement(5, 2), 4);
  EXPECT_EQ(histogramIncrement(1, 2), 250);
}

TEST(GraphDataTypes, ListJoinsFileAndChannels) {
  const std::string longLine =
      "RPM           Engine RPM                    0     1";  // > 45 characters
  const std::vector<std::string> file = {longLine, "", "MPH           Driven MPH                    -1    3",
                                         "Notes", "End", "After end"};
  // The blank line is skipped, and "End" stops the file list, so "After end" never appears. The
  // channels follow the first file entry. "EngRPM" does not appear in the result.
  const auto list = buildDataTypeList(file, {"EngRPM", "Shock Vel LF", "  "});
  ASSERT_EQ(list.size(), 5u);
  EXPECT_EQ(list[0].name, "Engine RPM");
  EXPECT_EQ(list[0].quantity, 1);
  EXPECT_EQ(list[1].name, "Shock Vel LF");
  EXPECT_EQ(list[1].quantity, -1);
  // A blank channel name becomes "Channel" plus its 1-based position, here 3. Its quantity is
  // minus its 0-based index, here -2.
  EXPECT_EQ(list[2].name, "Channel 3");
  EXPECT_EQ(list[2].quantity, -2);
  EXPECT_EQ(list[3].name, "Driven MPH");
  // The file line's middle column gives the scale exponent (-1) and its last column gives the
  // quantity (3).
  EXPECT_EQ(list[3].scaleExponent, -1);
  EXPECT_EQ(list[3].quantity, 3);
  EXPECT_EQ(list[4].name, "Notes");
}

class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    // A random number keeps each run's folder apart under the system temp directory.
    path_ = fs::temp_directory_path() / ("vnx-graphs-" + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overload keeps removal failures from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(GraphFormats, SaveOpenAndNamesStayInTheirFolder) {
  TempDir dir;
  const fs::path folder = dir.path() / "GraphFormats";
  GraphSpec s;
  s.autoScale = false;
  s.xAxis = 2;
  s.graphType = 3;
  s.histStart = 1000;
  s.histEnd = 9000;
  s.selected[0] = s.selected[99] = true;
  s.xMax = 5280.5;
  s.yMin = -2.25;
  // Surrounding spaces are trimmed, so the file is saved as "Road 1". Saving that name again
  // without the overwrite flag reports Exists.
  ASSERT_EQ(saveFormat(folder, " Road 1 ", s, false), FormatSave::Saved);
  EXPECT_EQ(saveFormat(folder, "Road 1", s, false), FormatSave::Exists);
  // A blank name is refused even with overwrite on.
  EXPECT_EQ(saveFormat(folder, "  ", s, true), FormatSave::EmptyName);
  for (const char* bad : {"../escape", "..", "a/b", "a\\b", ".hidden", "x\ny"})
    EXPECT_EQ(saveFormat(folder, bad, s, true), FormatSave::BadName) << bad;
  EXPECT_FALSE(fs::exists(dir.path() / "escape"));
  EXPECT_EQ(listFormats(folder), (std::vector<std::string>{"Road 1"}));

  const auto lines = common::readLines(folder / "Road 1");
  ASSERT_TRUE(lines);
  ASSERT_EQ(lines->size(), 112u);
  EXPECT_EQ((*lines)[0], "0");
  EXPECT_EQ((*lines)[8], "1");
  EXPECT_EQ((*lines)[108], "5280.5");
  const auto back = parseFormatLines(*lines);
  ASSERT_TRUE(back);
  // Comparing the written lines checks that every stored field survives the save and the parse. A
  // two-line file does not parse.
  EXPECT_EQ(formatLines(*back), formatLines(s));
  EXPECT_FALSE(parseFormatLines({"1", "2"}));

  // Opening a time-axis format on a distance graph keeps the current x scale.
  GraphSpec current;
  current.autoScale = false;
  current.xAxis = 1;
  current.xMax = 99;
  // The current graph uses x axis 1 and the format uses x axis 2. The boxes carry a note, and
  // applying them keeps the current xMax of 99 while the y scale and the format name are taken.
  const auto boxes = formatScaleBoxes(current, *back, false);
  EXPECT_EQ(boxes.note, "X Axis Data Types don't match");
  applyFormat(current, *back, "Road 1", boxes, false, false, false);
  EXPECT_EQ(current.xMax, 99);
  EXPECT_EQ(current.yMin, -2.25);
  EXPECT_EQ(current.formatName, "Road 1");
  // Once the current graph auto-scales, the saved scales are reported as having no effect.
  current.autoScale = true;
  EXPECT_EQ(formatScaleBoxes(current, *back, false).note,
            "Current Graph Format is Auto-Scaled, saved scales will have no effect");
}

// The end values may come in either order. For example, 1500..7000 gets step 500 and 5500 / 500 =
// 11 divisions, while 1230..6850 widens to 1000..7000 with step 1000, giving 6 divisions.
TEST(GraphScales, RuleExamplesAndHardRanges) {
  struct Case {
    double a, b, lo, hi, step;
    int divisions;
  };
  const Case cases[] = {
      {7000, 1500, 1500, 7000, 500, 11},
      {1230, 6850, 1000, 7000, 1000, 6},
      {-2, 95, -10, 100, 10, 11},
      {-7000, -1500, -7000, -1500, 500, 11},
  };
  for (const auto& c : cases) {
    const auto s = scaleRule(c.a, c.b);
    EXPECT_DOUBLE_EQ(s.minimum, c.lo) << c.a << ".." << c.b;
    EXPECT_DOUBLE_EQ(s.maximum, c.hi) << c.a << ".." << c.b;
    EXPECT_DOUBLE_EQ(s.step, c.step) << c.a << ".." << c.b;
    EXPECT_EQ(s.divisions, c.divisions) << c.a << ".." << c.b;
  }
  // Beyond the old starting extremes, flat, tiny and huge ranges: always a
  // finite scale that covers the data.
  for (auto [a, b] : std::vector<std::pair<double, double>>{
           {250000, 260000}, {5, 5}, {0, 0}, {1.0, 1.0 + 1e-12}, {-3e7, 4e8}, {1e-9, 3e-9}}) {
    // Each range must get a positive finite step, cover both ends, and have between 1 and 24
    // divisions.
    const auto s = scaleRule(a, b);
    EXPECT_TRUE(std::isfinite(s.step) && s.step > 0) << a << ".." << b;
    EXPECT_LE(s.minimum, std::min(a, b)) << a << ".." << b;
    EXPECT_GE(s.maximum, std::max(a, b)) << a << ".." << b;
    EXPECT_GE(s.divisions, 1);
    EXPECT_LE(s.divisions, 24);
  }
}

TEST(GraphScales, FormatsGridThinningSnap) {
  EXPECT_EQ(yAxisFormat(1), ".000");
  EXPECT_EQ(yAxisFormat(2500), "####0");
  EXPECT_EQ(yAxisFormat(500), "#####.0");
  EXPECT_EQ(xAxisFormat(0.05), ".0000");
  EXPECT_EQ(xAxisFormat(600), "#####0");
  // The finer grid divides a step of 500 into 5 parts, 0.3 into 3, 40 into 4 and 1000 into 2.
  EXPECT_EQ(fineGridParts(500), 5);
  EXPECT_EQ(fineGridParts(0.3), 3);
  EXPECT_EQ(fineGridParts(40), 4);
  EXPECT_EQ(fineGridParts(1000), 2);
  // Up to 3999 points are kept whole. At 9000 points every 3rd is kept, giving 3000. At 20000
  // every 6th is kept, and 20000 / 6 truncates to 3333.
  EXPECT_EQ(thinnedCount(3999), 3999u);
  EXPECT_EQ(thinningFactor(9000), 3);
  EXPECT_EQ(thinnedCount(9000), 3000u);
  EXPECT_EQ(thinningFactor(20000), 6);
  EXPECT_EQ(thinnedCount(20000), 3333u);
  // A minimum of -0.3 against a maximum of 95 snaps to 0, but -2 stays.
  EXPECT_EQ(snapMinimumToZero(-0.3, 95), 0);
  EXPECT_EQ(snapMinimumToZero(-2, 95), -2);
}

TEST(GraphScales, MultipliersAndColours) {
  // Data spanning 0.5..1.5 on an axis of 0..6000 is scaled by 1000. Data already filling the axis,
  // and flat data, get multiplier 1.
  EXPECT_EQ(autoMultiplier({0.5, 1.5, true}, 0, 6000, false), 1000);
  EXPECT_EQ(autoMultiplier({0, 6000, true}, 0, 6000, false), 1);
  EXPECT_EQ(autoMultiplier({3, 3, true}, 0, 6000, false), 1);  // flat: no range, no multiplier
  EXPECT_EQ(legendName(1000, "Gear"), "1000 x Gear");
  EXPECT_EQ(legendName(0.5, "RPM"), "0.5 x RPM");
  EXPECT_EQ(legendName(1, "RPM"), "RPM");
  // multiplierOf reads the number before " x ". When no number leads the name, the multiplier is
  // 1.
  EXPECT_EQ(multiplierOf("1000 x Gear"), 1000);
  EXPECT_EQ(multiplierOf("Gear x Ratio"), 1);
  EXPECT_EQ(combineMultiplier(1000, 100), 10000);
  EXPECT_EQ(combineMultiplier(0.01, 0.01), 0.001);
  EXPECT_EQ(defaultCurveColour(1, 0), 9);
  EXPECT_EQ(defaultCurveColour(15, 0), 9);
  EXPECT_EQ(defaultCurveColour(50, 0), 0);
  EXPECT_EQ(defaultCurveColour(13, 15), 8);
  EXPECT_EQ(defaultCurveColour(14, 7), 9);
}

TEST(GraphCursor, ReadoutsFollowTheTable) {
  // A multiplier of 1000 turns the axis format "####0" into three decimals.
  EXPECT_EQ(readoutFormat(1000, "####0"), "#####.000");
  EXPECT_EQ(readoutFormat(10, ".000"), ".00000");
  EXPECT_EQ(readoutFormat(0.5, "#####.0"), "####0");
  EXPECT_EQ(readoutFormat(0.001, ".00000"), "#####.0");
  EXPECT_EQ(readoutFormat(std::nullopt, ".00"), ".00");
  // 4500 divided by 1000 shows as "4.500" followed by three spaces. A missing value shows as "@".
  EXPECT_EQ(readoutText(4500, 1000, "#####.000"), "4.500   ");
  EXPECT_EQ(readoutText(std::nullopt, 1, ".00"), "@");
  EXPECT_EQ(readoutText(0.25, 1, ".000"), "0.250   ");
  // The unit goes after the number, before a statistic's name.
  EXPECT_EQ(readoutWithUnit("4.500   ", "psi"), "4.500 psi   ");
  EXPECT_EQ(readoutWithUnit("4.500   Avg", "psi"), "4.500 psi   Avg");
  EXPECT_EQ(readoutWithUnit("@", "psi"), "@");
  EXPECT_EQ(readoutWithUnit("4.500   ", ""), "4.500   ");
}

// The names carry the unit words "Tq" or "HP". For a power code or a torque name, the results
// format wins even with a multiplier of 10. "Engine RPM" takes the axis format scaled by its
// multiplier of 1000, matching readoutFormat(1000, "####0"), and "Oil Press" keeps the plain axis
// format.
TEST(GraphCursor, TorqueAndPowerReadoutsUseTheDecimalsPreference) {
  struct Case {
    std::string_view name;
    int code;
    std::optional<double> multiplier;
    std::string_view results, format;
  };
  const std::vector<Case> cases{
      {"HP", reduction::quantity::kPower, std::nullopt, "######.0", "######.0"},
      {"Corr Torque", 16, 10.0, "######0", "######0"},
      {"Drag HP", reduction::quantity::kDragPower, std::nullopt, "######.00", "######.00"},
      {"Dyno Tq", 0, std::nullopt, "######0", "######0"},  // a channel named with the unit word
      {"Fuel BSFC", 0, std::nullopt, "######0", "##.000"},
      {"Engine RPM", reduction::quantity::kEngineRpm, 1000.0, "######0", "#####.000"},
      {"Oil Press", 0, std::nullopt, "######.0", "####0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(curveReadoutFormat(c.multiplier, "####0", c.name, c.code, c.results, "Tq", "HP"),
              c.format)
        << c.name;
}

TEST(GraphUnits, ComputedQuantitiesHaveTheirOwn) {
  using namespace reduction;
  EXPECT_EQ(quantityUnit(quantity::kEngineRpm), "RPM");
  EXPECT_EQ(quantityUnit(quantity::kDrivenSpeed), "MPH");
  // The true flag gives the metric unit.
  EXPECT_EQ(quantityUnit(quantity::kDrivenSpeed, true), "KPH");
  EXPECT_EQ(quantityUnit(quantity::kPower), "HP");
  EXPECT_EQ(quantityUnit(quantity::kGear), "");
  // A raw channel code gets no unit here.
  EXPECT_EQ(quantityUnit(quantity::rawCode(6)), "") << "a channel's is its sensor's";
  EXPECT_EQ(histogramUnit(GraphKind::TimeAtRpm), "s");
  EXPECT_EQ(histogramUnit(GraphKind::PercentAtRpm), "%");
}

TEST(GraphCursor, ValuesStatisticsAndSteps) {
  const std::vector<double> x1{0, 1, 2, 3, 4}, y1{10, -99, 30, 40, 50};
  const std::vector<double> x2{0, 1, 2}, y2{5, 6, 7};
  const CursorCurve a{x1, y1}, b{x2, y2};
  // The y value -99 marks a missing point. At x = 1 the value interpolates between 10 and 30,
  // giving 20, and at x = 3.5 between 40 and 50, giving 45.
  EXPECT_EQ(valueAt(a, 2), 30);
  EXPECT_DOUBLE_EQ(*valueAt(a, 1), 20);  // over the missing point
  EXPECT_DOUBLE_EQ(*valueAt(a, 3.5), 45);
  EXPECT_FALSE(valueAt(b, 3));  // beyond the shorter curve
  EXPECT_FALSE(valueAt(a, -1));

  // From x = 1 to 4 the missing point is skipped, so the average of 30, 40 and 50 is 40. The
  // minimum over 0..4 is 10, not -99.
  EXPECT_DOUBLE_EQ(*statistic(a, 4, 1, StatKind::Average), 40);  // cursors in either order
  EXPECT_EQ(*statistic(a, 0, 4, StatKind::Minimum), 10);
  EXPECT_EQ(*statistic(a, 0, 4, StatKind::Maximum), 50);
  // No point lies between 1.2 and 1.8.
  EXPECT_FALSE(statistic(a, 1.2, 1.8, StatKind::Average));  // no points: no value, no division
  const std::vector<double> big{2e6, 3e6}, bigX{0, 1};
  EXPECT_EQ(*statistic({bigX, big}, 0, 1, StatKind::Maximum), 3e6);
  EXPECT_EQ(*statistic({bigX, big}, 0, 1, StatKind::Minimum), 2e6);

  const std::vector<CursorCurve> curves{a, b};
  const Window all{-10, 10, -100, 100};
  // The window's x range of -10..10 holds all the data. Without the flag the first cursor goes to
  // the first x, 0; with it, to the last, 4. A window that holds no data gives no cursor.
  EXPECT_EQ(firstCursorX(curves, all, false), 0);
  EXPECT_EQ(firstCursorX(curves, all, true), 4);
  EXPECT_FALSE(firstCursorX(curves, {100, 200, 0, 1}, false));
  // A step moves to the next x at which any curve has a point. Stepping forward from the last x,
  // 4, finds none.
  EXPECT_EQ(stepCursor(curves, all, 2, 1), 3);
  EXPECT_EQ(stepCursor(curves, all, 2, -1), 1);  // curve b's point, a's is missing
  EXPECT_FALSE(stepCursor(curves, all, 4, 1));
  // Jumping forward from 3.5 stops at 4, the last x of the data.
  EXPECT_DOUBLE_EQ(jumpCursor(curves, all, 3.5, 1), 4);  // held to the data
}

TEST(GraphCursor, KeepSectionAndTiming) {
  // Ends only 0.5 apart give no section.
  EXPECT_FALSE(keepSection(3.0, 3.5));
  const auto s = keepSection(12.3, 4.1);
  ASSERT_TRUE(s);
  EXPECT_DOUBLE_EQ(s->start, 4.1);
  EXPECT_DOUBLE_EQ(s->end, 12.3);
  // The ends are put in order, and a negative start is raised to 0.
  EXPECT_DOUBLE_EQ(keepSection(-2.04, 5)->start, 0);

  TimeAlignment t;
  EXPECT_EQ(t.shift(1, false), 0);
  // After two steps of 1 without the flag, test 0 is offset by 0.2 and the adjusted times are
  // shown.
  t.shift(1, false);
  EXPECT_TRUE(t.adjustedShown);
  EXPECT_DOUBLE_EQ(t.offsetOf(0), 0.2);
  t.highlightedTest = 1;
  // With the flag set, one step back moves the highlighted test 1 to -1.0.
  t.shift(-1, true);
  EXPECT_DOUBLE_EQ(t.offsetOf(1), -1.0);
  // Reset returns every offset to 0.
  t.reset();
  EXPECT_EQ(t.offsetOf(0), 0);
}

}  // namespace
}  // namespace vnx::graphs
