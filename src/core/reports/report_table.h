#pragma once
// The report table as the report screen's grid shows it: row 0 the headers,
// column 0 the x values, every cell its text. Values are given as numbers
// (-99 for none, shown as an empty cell) and formatted here.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vnx::reports {

using Grid = std::vector<std::vector<std::string>>;

inline constexpr double kNone = -99;

enum class XKind { EngineRpm = 0, Time = 1, Distance = 2, Lap = 3 };

// Column 0's text of an x value: RPM as a plain number, distance "#######0",
// time "#######.000" as seconds or, in clock mode, hours and minutes only
// when reached ("5:07.25", "1:2:05.50").
std::string clockText(double seconds);
std::string xText(double x, XKind kind, bool seconds);

// The picture a data column's values take, by its name.
std::string cellPicture(std::string_view columnName, bool lapSummary);
// A value as its column shows it; -99 gives "".
std::string cellText(double value, std::string_view picture);

// One data column: its header and one value per row.
struct ReportColumn {
  std::string name;
  std::vector<double> values;
};

// The plain report: one row per increment from xStart in steps of step.
// With an averaged range (averaged), rows whose x lies in [from, to] get " *"
// and a blank row and "Avg *" row follow with each column's average over them.
struct PlainReport {
  XKind kind = XKind::Time;
  bool seconds = false;  // time as seconds, not clock time
  double xStart = 0, step = 1;
  std::vector<ReportColumn> columns;
  bool averaged = false;
  double averageFrom = 0, averageTo = 0;
};
Grid plainReportGrid(const PlainReport& report);

// Lap summaries: one row per lap (column 0 the lap number), a "Lap Time"
// column first, then each data type's statistic (", Avg", ", Max", ", Min";
// all three for Avg+Max+Min).
enum class Summary { Averages, Maximums, Minimums, All };
struct LapStats {
  double average = kNone, maximum = kNone, minimum = kNone;
};
struct LapSummaryInput {
  std::vector<int> laps;                     // lap numbers, one row each
  std::vector<double> lapTimes;              // seconds, by row
  std::vector<std::string> names;            // data types
  std::vector<std::vector<LapStats>> stats;  // [type][row]
};
Grid lapSummaryGrid(const LapSummaryInput& input, Summary summary);

// Segment time analysis: times[lap][segment] (seconds, -99 none). One row per
// segment, "Best" the lowest time of the row over the laps, each lap's column
// followed by "Dif." (its time minus the best), and the last row "Lap" with
// the sums of the segment times.
Grid segmentAnalysisGrid(const std::vector<int>& laps,
                         const std::vector<std::vector<double>>& times);

// The tests of a multiple-tests report: each test's finished single-test grid
// (R rows with the header, C columns) and its label. Tests whose grid shape
// differs from test 0's are left out of the comparison.
struct TestGrid {
  Grid grid;
  std::string label;
  double firstX = 0;  // its first data row's x value
};
Grid combinedGrid(const std::vector<TestGrid>& tests, double increment, bool difference);

// Correlation of a column with column 1 over the data rows that hold both.
struct Correlation {
  std::string column;
  int n = 0;
  double r = 0, slope = 0, intercept = 0;
  std::string rating;
};
std::string correlationRating(double r);
Correlation correlate(std::span<const double> x, std::span<const double> y);
// Column 1 against every later column of a grid (data rows: 1 .. last, empty
// and "Avg *" rows skipped).
std::vector<Correlation> gridCorrelations(const Grid& grid);

// The "Correlation.txt" text (CR LF lines).
std::string correlationReportText(std::string_view testFileName, std::string_view dateText,
                                  const std::vector<Correlation>& results);

// The grid as CSV (cells quoted where they hold a comma, quote or line break).
std::string gridCsv(const Grid& grid);

}  // namespace vnx::reports
