// varnix report and report-format on a shipped example test, checked against
// varnix series over the same spans.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "core/common/number_text.h"
#include "core/common/text_file.h"
#include "reduction_support.h"
#include "run_program.h"

namespace vnx {
namespace {

namespace fs = std::filesystem;
using reduction::testing::TempFolder;
using Grid = std::vector<std::vector<std::string>>;

// CSV lines; a quoted cell may hold commas ("Oil, Avg").
Grid parseCsv(const std::string& text) {
  // A quote toggles a state in which commas stay in the cell, and a doubled quote inside quotes
  // adds one literal quote; `"Oil, Avg",3` gives the cells `Oil, Avg` and `3`.
  Grid grid;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Strips the CR so that CRLF output splits the same way as LF output.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Each line starts with one empty cell, so an empty line becomes a one-cell row rather than a
    // row with no cells.
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t k = 0; k < line.size(); ++k) {
      const char c = line[k];
      if (quoted && c == '"' && k + 1 < line.size() && line[k + 1] == '"')
        cells.back() += '"', ++k;
      else if (c == '"')
        quoted = !quoted;
      else if (c == ',' && !quoted)
        cells.emplace_back();
      else
        cells.back() += c;
    }
    grid.push_back(cells);
  }
  return grid;
}

double number(const std::string& cell) {
  return common::leadingNumber(cell);
}

// Each test gets fresh copies of the shipped example under two names, Road and Copy, so
// comparisons between two tests read identical data.
class ReportCli : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* ext : {".CFG", ".DAT", ".LAP"}) {
      const fs::path from =
          fs::path(VNX_EXAMPLES_DIR) / (std::string("Road Course Practice") + ext);
      ASSERT_TRUE(fs::exists(from)) << from;
      fs::copy_file(from, dir_.path() / (std::string("Road") + ext));
      fs::copy_file(from, dir_.path() / (std::string("Copy") + ext));
    }
  }
  test::ProgramRun varnix(std::vector<std::string> args) {
    args.push_back("--program-folder");
    args.push_back((dir_.path() / "prog").string());
    return test::runProgram(VNX_CLI_BIN, args);
  }
  std::string cfg(const char* name = "Road") {
    return (dir_.path() / (std::string(name) + ".CFG")).string();
  }
  // Runs `varnix report` on Road and parses stdout as CSV; a failed run is recorded, but its
  // parsed output is still returned.
  Grid report(std::vector<std::string> args) {
    args.insert(args.begin(), {"report", cfg()});
    const auto run = varnix(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return parseCsv(run.out);
  }
  // x,y points of varnix series.
  std::vector<std::pair<double, double>> series(std::vector<std::string> args) {
    // Only two-cell rows are kept, and the header row whose first cell is "x" is skipped.
    args.insert(args.begin(), {"series", cfg()});
    const auto run = varnix(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::pair<double, double>> points;
    for (const auto& row : parseCsv(run.out))
      if (row.size() == 2 && row[0] != "x") points.emplace_back(number(row[0]), number(row[1]));
    return points;
  }
  TempFolder dir_;
};

TEST_F(ReportCli, TimeReportAveragesEachIncrementOfTheLap) {
  const Grid g = report({"--lap", "2", "--start", "0", "--end", "10", "--step", "0.5", "--seconds",
                         "--average", "2:4", "--data", "Driven Wheel MPH"});
  // The header, 20 rows at 0, 0.5, ..., 9.5 s, one further row and the Avg row make 23.
  ASSERT_EQ(g.size(), 23u);
  EXPECT_EQ(g[0], (std::vector<std::string>{"Seconds", "Driven Wheel MPH"}));
  // Row 5 starts at (5-1)×0.5 = 2 s, inside the --average span 2:4, so it is starred.
  EXPECT_EQ(g[5][0], "2.000 *");
  EXPECT_EQ(g[22][0], "Avg *");
  // The raw samples of lap 2, from which each half-second row's average is recomputed.
  const auto points = series({"--type", "3", "--lap", "2"});
  ASSERT_FALSE(points.empty());
  double starred = 0;
  int starredRows = 0;
  for (int row = 1; row <= 20; ++row) {
    const double x0 = (row - 1) * 0.5;
    double sum = 0;
    int n = 0;
    // A sample belongs to the row when x0 <= x < x0+0.5, with 1e-9 slack for float steps; values
    // of -99 are left out of the sum.
    for (const auto& [x, y] : points)
      if (x >= x0 - 1e-9 && x < x0 + 0.5 - 1e-9 && y != -99) sum += y, ++n;
    ASSERT_GT(n, 0);
    // Report cells are rounded, so they must agree with the recomputed mean to within 0.0051.
    EXPECT_NEAR(number(g[static_cast<std::size_t>(row)][1]), sum / n, 0.0051) << "row " << row;
    // The rows at 2.0, 2.5, 3.0, 3.5 and 4.0 s fall in the 2:4 span; their mean is what the Avg
    // row must give.
    if (x0 >= 2 && x0 <= 4) starred += number(g[static_cast<std::size_t>(row)][1]), ++starredRows;
  }
  EXPECT_EQ(starredRows, 5);
  EXPECT_NEAR(number(g[22][1]), starred / 5, 0.011);

  // Clock time is the default.
  const Grid clock =
      report({"--lap", "1", "--start", "60", "--end", "70", "--step", "5", "--data", "Engine RPM"});
  ASSERT_GE(clock.size(), 3u);
  // Without --seconds the first column is clock time in m:ss.hh, so 60 s reads "1:00.00".
  EXPECT_EQ(clock[1][0], "1:00.00");
  EXPECT_EQ(clock[2][0], "1:05.00");
}

TEST_F(ReportCli, LapSummaryAgreesWithTheSeriesOfEachLap) {
  const Grid g = report({"--type", "Lap Summary, Avg+Max+Min", "--data", "Driven Wheel MPH"});
  ASSERT_EQ(g.size(), 6u);  // header and 5 laps
  EXPECT_EQ(g[0], (std::vector<std::string>{"Lap", "Lap Time", "Driven Wheel MPH, Avg",
                                            "Driven Wheel MPH, Max", "Driven Wheel MPH, Min"}));
  for (int lap = 1; lap <= 5; ++lap) {
    const auto points = series({"--type", "3", "--lap", std::to_string(lap)});
    ASSERT_GT(points.size(), 1u);
    // The average, maximum and minimum are recomputed from each lap's series, skipping -99 values.
    double sum = 0, hi = -1e9, lo = 1e9;
    int n = 0;
    for (const auto& [x, y] : points)
      if (y != -99) sum += y, ++n, hi = std::max(hi, y), lo = std::min(lo, y);
    const auto& row = g[static_cast<std::size_t>(lap)];
    EXPECT_EQ(row[0], std::to_string(lap));
    // The lap lasts its samples: the last x plus one sample interval.
    const double h = points[1].first - points[0].first;
    EXPECT_NEAR(number(row[1]), points.back().first + h, 0.0011);
    EXPECT_NEAR(number(row[2]), sum / n, 0.0001);
    EXPECT_NEAR(number(row[3]), hi, 0.0001);
    EXPECT_NEAR(number(row[4]), lo, 0.0001);
  }
}

TEST_F(ReportCli, SegmentAnalysisTotalsMatchTheLapTimesOfTheSeries) {
  const Grid g = report({"--type", "Segment Time Analysis"});
  ASSERT_GE(g.size(), 3u);
  // 2 + 5 laps × 2 = 12 columns.
  ASSERT_EQ(g[0].size(), 12u);  // Segment, Best, then 5 laps with their Dif.
  EXPECT_EQ(g[0][0], "Segment");
  EXPECT_EQ(g[0][1], "Best");
  EXPECT_EQ(g[0][3], "Dif.");
  EXPECT_EQ(g.back()[0], "Lap");
  // Covers the rows between the header and the final "Lap" row: lap times sit at even columns 2 to
  // 10, each followed by its difference from the row's best, and empty cells for laps without that
  // segment are skipped.
  for (std::size_t r = 1; r + 1 < g.size(); ++r) {
    double best = 1e9;
    for (std::size_t c = 2; c < g[r].size(); c += 2)
      if (!g[r][c].empty()) best = std::min(best, number(g[r][c]));
    EXPECT_NEAR(number(g[r][1]), best, 1e-9) << "segment " << r;
    for (std::size_t c = 2; c < g[r].size(); c += 2) {
      if (!g[r][c].empty()) {
        EXPECT_NEAR(number(g[r][c + 1]), number(g[r][c]) - best, 0.0011);
      }
    }
  }
  // Each full lap's total is its run time at the lap's end, as the series gives it.
  for (int lap = 2; lap <= 4; ++lap) {
    const auto points =
        series({"--type", "Run Time", "--x", "distance", "--lap", std::to_string(lap)});
    ASSERT_FALSE(points.empty());
    const auto& total = g.back()[static_cast<std::size_t>(2 * lap)];
    ASSERT_FALSE(total.empty()) << "lap " << lap;
    // The tolerance grows by 0.0011 for each row of the grid.
    EXPECT_NEAR(number(total), points.back().second, 0.0011 * static_cast<double>(g.size()));
  }
}

TEST_F(ReportCli, TwoTestsShareRowsAndDifferencesAreZeroForTheSameData) {
  const Grid g =
      report({"--lap", "1", "--start", "0", "--end", "5", "--step", "1", "--data", "Engine RPM",
              "--data", "Driven Wheel MPH", "--tests", cfg("Copy"), "--difference"});
  // (R + 1) x (C - 1) + 1 = 7 x 2 + 1 rows; (1 + 1) x 2 + 1 columns.
  ASSERT_EQ(g.size(), 15u);
  ASSERT_EQ(g[0].size(), 5u);
  EXPECT_EQ(g[0][1], "Road.CFG Lap 1");
  EXPECT_EQ(g[0][3], "Copy.CFG Lap 1");
  EXPECT_EQ(g[0][4], "Dif.");
  EXPECT_EQ(g[1][0], "Engine RPM");
  EXPECT_EQ(g[8][0], "Driven Wheel MPH");
  // Sample rows from both blocks: columns 1 and 3 read the same data, so Dif. must read exactly
  // "0".
  for (std::size_t r : {2u, 6u, 9u, 13u}) {
    EXPECT_EQ(g[r][1], g[r][3]) << r;
    EXPECT_EQ(g[r][4], "0") << r;
  }
  // A test that can't be loaded is skipped with the message.
  const auto run = varnix({"report", cfg(), "--lap", "1", "--data", "Engine RPM", "--tests",
                           (dir_.path() / "Gone.CFG").string()});
  // A test in --tests that can't be loaded only adds a line to stderr, and the run still succeeds.
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.err.find("This test was not found for reporting: Gone.CFG"), std::string::npos);
}

TEST_F(ReportCli, RefusalsAndUsageErrors) {
  // Refusals that the program explains exit with 1; malformed options (an unknown axis or type, a
  // bad span, no test) are usage errors, exiting with 2.
  auto run = varnix({"report", cfg(), "--x", "rpm", "--lap", "1", "--data", "Engine RPM"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("RPM reports are only possible for data files of 'Measure Tq/HP"),
            std::string::npos)
      << run.err;
  run = varnix({"report", cfg(), "--end", "0", "--data", "Engine RPM"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Ending Time, sec must be set higher than 0."), std::string::npos);
  run = varnix({"report", cfg()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("You must select at least 1 type of data to report."), std::string::npos);
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"report", cfg(), "--x", "sideways"},
        {"report", cfg(), "--type", "Pie Chart"},
        {"report", cfg(), "--average", "2-4"},
        {"report"}}) {
    run = varnix(bad);
    EXPECT_EQ(run.exitCode, 2) << bad.back();
  }
}

TEST_F(ReportCli, FormatsAreSavedListedUsedAndDeleted) {
  auto run = varnix({"report-format", "save", "Laps", "--test", cfg(), "--type",
                     "Lap Summary, Maximums", "--data", "Engine RPM"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  run = varnix({"report-format", "list"});
  EXPECT_EQ(run.out, "Laps\n");
  const fs::path file = dir_.path() / "prog" / "ReportFormats" / "Laps";
  // The saved file's bytes are kept to show that the refused second save leaves the file
  // untouched.
  const auto before = common::readFileBytes(file);
  run = varnix({"report-format", "save", "Laps", "--type", "Standard Report"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Try entering a different name."), std::string::npos);
  EXPECT_EQ(common::readFileBytes(file), before);

  const Grid g = report({"--format", "Laps"});
  // The saved format reproduces a lap summary: the header and 5 laps, with the Max column third.
  ASSERT_EQ(g.size(), 6u);
  EXPECT_EQ(g[0][2], "Engine RPM, Max");

  ASSERT_TRUE(
      common::writeFileAtomic(dir_.path() / "prog" / "ReportFormats" / "Broken", "1\r\n2\r\n"));
  run = varnix({"report", cfg(), "--format", "Broken"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("not a Report Format"), std::string::npos) << run.err;
  // A name containing ".." is refused, and nothing is written outside ReportFormats.
  run = varnix({"report-format", "save", "../out", "--type", "Standard Report"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(fs::exists(dir_.path() / "prog" / "out"));

  // The second delete fails because the format is already gone.
  EXPECT_EQ(varnix({"report-format", "delete", "Laps"}).exitCode, 0);
  EXPECT_EQ(varnix({"report-format", "delete", "Laps"}).exitCode, 1);
}

TEST_F(ReportCli, JsonGridCsvFileAndCorrelation) {
  const fs::path csv = dir_.path() / "out.csv";
  // With both --json and --csv, stdout carries the grid and the correlation as JSON, and the file
  // gets the CSV.
  const auto run = varnix({"report", cfg(), "--type", "Lap Summary, Averages", "--data",
                           "Driven Wheel MPH", "--correlation", "--csv", csv.string(), "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(
      run.out.rfind("{\"grid\": [[\"Lap\", \"Lap Time\", \"Driven Wheel MPH, Avg\"], [\"1\", ", 0),
      0u)
      << run.out.substr(0, 120);
  // n is 5, one value for each lap.
  EXPECT_NE(
      run.out.find("\"correlation\": [{\"column\": \"Driven Wheel MPH, Avg\", \"n\": 5, \"r\": "),
      std::string::npos)
      << run.out;
  const auto bytes = common::readFileBytes(csv);
  ASSERT_TRUE(bytes);
  // The CSV file uses CRLF and quotes a header cell that holds a comma.
  EXPECT_EQ(bytes->rfind("Lap,Lap Time,\"Driven Wheel MPH, Avg\"\r\n", 0), 0u)
      << bytes->substr(0, 60);
}

}  // namespace
}  // namespace vnx
