/*
 * Turns computed report values into grids of display text and derives further text from grids. The
 * plain, lap-summary and segment builders each write a header row followed by data rows, format
 * numbers with cellPicture pictures, and leave kNone or non-finite values as empty cells.
 * combinedGrid rearranges several tests' grids into one block per data column, lined up by each
 * test's first x value. gridCorrelations reads a grid's text back into numbers and correlates
 * every column from 2 on with column 1; correlationReportText and gridCsv turn the results or a
 * grid into CR LF text.
 */
#include "core/reports/report_table.h"

#include <algorithm>
#include <cmath>

#include "core/common/number_text.h"

namespace vnx::reports {

namespace {

// Both kNone and NaN or infinity mean that no value is present.
bool isNone(double v) {
  return v == kNone || !std::isfinite(v);
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// "HP" as a word of its own ("HP", "Corr HP (simple)"), not inside "MPH".
bool namesPower(std::string_view name) {
  // Any name containing "Torque" counts as well. "HP" counts only when no letter touches it on
  // either side, so "HPX" fails and "Corr HP" passes.
  if (contains(name, "Torque")) return true;
  for (auto at = name.find("HP"); at != std::string_view::npos; at = name.find("HP", at + 1)) {
    const bool before = at == 0 || !std::isalpha(static_cast<unsigned char>(name[at - 1]));
    const auto end = at + 2;
    const bool after = end >= name.size() || !std::isalpha(static_cast<unsigned char>(name[end]));
    if (before && after) return true;
  }
  return false;
}

std::string plain(double v) {
  std::string t = common::numberText(v);
  // A single leading blank from numberText is removed.
  if (!t.empty() && t.front() == ' ') t.erase(0, 1);
  return t;
}

}  // namespace

// Example: 3725.004 rounds to 3725.00, giving 1 hour, 2 minutes and 5 seconds, so the text is
// "1:2:" followed by 5 in the 00.00 picture. A negative time is formatted from its absolute value
// with "-" in front.
std::string clockText(double seconds) {
  // Round to the hundredths shown first, so 59.999 s becomes 1:00.00, not 60.00.
  double total = std::round(seconds * 100) / 100;
  const bool negative = total < 0;
  total = std::fabs(total);
  std::string out = negative ? "-" : "";
  const auto hours = static_cast<long long>(total / 3600);
  double rest = total - static_cast<double>(hours) * 3600;
  if (hours > 0) out += std::to_string(hours) + ":";
  const auto minutes = static_cast<long long>(rest / 60);
  rest -= static_cast<double>(minutes) * 60;
  // Minutes always show once hours do, so 1 h 5 s reads 1:0:05.00.
  if (hours > 0 || minutes > 0) out += std::to_string(minutes) + ":";
  return out + common::formatPicture(rest, "00.00");
}

std::string xText(double x, XKind kind, bool seconds) {
  switch (kind) {
    case XKind::EngineRpm:
      return plain(x);
    case XKind::Distance:
      return common::formatPicture(x, "#######0");
    case XKind::Lap:
      return common::formatPicture(x, "0");
    case XKind::Time:
      // With seconds set, time shows as seconds with three decimals; otherwise it is shown as
      // clock text.
      return seconds ? common::formatPicture(x, "#######.000") : clockText(x);
  }
  return plain(x);
}

std::string cellPicture(std::string_view name, bool lapSummary) {
  // The first match wins, so "Torque Time" gets the time picture and not the power one.
  if (contains(name, "RPM") || contains(name, "Gear#")) return "#######0";
  if (contains(name, "Time") || contains(name, "Accel") || contains(name, "BSFC") ||
      contains(name, "Fuel Flow"))
    return "#######.000";
  if (namesPower(name)) return "#######0.0";
  // A zero (a lap's lowest speed) must show, not vanish as "#" places would make it.
  if (lapSummary) return "#######0.####";
  return "#######.00";
}

std::string cellText(double value, std::string_view picture) {
  if (isNone(value)) return {};
  return common::formatPicture(value, picture);
}

// The row count is the longest column's length, and shorter columns are padded with empty cells.
// The x of row r is xStart + r × step; for example, xStart 2000 and step 500 give 3500 on row 3.
Grid plainReportGrid(const PlainReport& report) {
  std::size_t rows = 0;
  for (const auto& c : report.columns) rows = std::max(rows, c.values.size());
  const std::size_t width = report.columns.size() + 1;
  Grid grid;
  std::vector<std::string> header(width);
  header[0] = report.kind == XKind::EngineRpm  ? "RPM"
              : report.kind == XKind::Distance ? "Feet"
              : report.kind == XKind::Lap      ? "Lap"
                                               : "Seconds";
  std::vector<std::string> pictures;
  for (std::size_t c = 0; c < report.columns.size(); ++c) {
    header[c + 1] = report.columns[c].name;
    pictures.push_back(cellPicture(report.columns[c].name, false));
  }
  grid.push_back(std::move(header));
  std::vector<double> sums(report.columns.size(), 0);
  std::vector<int> counts(report.columns.size(), 0);
  // Tolerance for x values built by repeated steps (2.0 must count as in 2..4).
  const double eps = std::fabs(report.step) * 1e-6 + 1e-9;
  for (std::size_t r = 0; r < rows; ++r) {
    const double x = report.xStart + static_cast<double>(r) * report.step;
    std::vector<std::string> line(width);
    line[0] = xText(x, report.kind, report.seconds);
    // Starred rows are those whose x lies in the averaging range, both ends included; they get "
    // *" and feed the averages.
    const bool starred =
        report.averaged && x >= report.averageFrom - eps && x <= report.averageTo + eps;
    if (starred) line[0] += " *";
    for (std::size_t c = 0; c < report.columns.size(); ++c) {
      const auto& values = report.columns[c].values;
      const double v = r < values.size() ? values[r] : kNone;
      line[c + 1] = cellText(v, pictures[c]);
      // Only values that are present are summed, so each average is taken over the cells that hold
      // a value.
      if (starred && !isNone(v)) sums[c] += v, ++counts[c];
    }
    grid.push_back(std::move(line));
  }
  if (report.averaged) {
    // A blank row separates the data from the "Avg *" row. A column with no value in the range
    // keeps a blank average.
    grid.emplace_back(width);
    std::vector<std::string> avg(width);
    avg[0] = "Avg *";
    for (std::size_t c = 0; c < report.columns.size(); ++c)
      if (counts[c] > 0) avg[c + 1] = cellText(sums[c] / counts[c], pictures[c]);
    grid.push_back(std::move(avg));
  }
  return grid;
}

// Each name gets its columns in the order Avg, Max, Min, so Summary::All gives three columns per
// name. pictures follows the header order and is indexed the same way in each row.
Grid lapSummaryGrid(const LapSummaryInput& input, Summary summary) {
  struct Pick {
    std::string suffix;
    double LapStats::*field;
  };
  std::vector<Pick> picks;
  if (summary == Summary::Averages || summary == Summary::All)
    picks.push_back({", Avg", &LapStats::average});
  if (summary == Summary::Maximums || summary == Summary::All)
    picks.push_back({", Max", &LapStats::maximum});
  if (summary == Summary::Minimums || summary == Summary::All)
    picks.push_back({", Min", &LapStats::minimum});
  Grid grid;
  std::vector<std::string> header{"Lap", "Lap Time"};
  std::vector<std::string> pictures;
  for (const auto& name : input.names)
    for (const auto& p : picks) {
      header.push_back(name + p.suffix);
      pictures.push_back(cellPicture(header.back(), true));
    }
  grid.push_back(header);
  for (std::size_t row = 0; row < input.laps.size(); ++row) {
    std::vector<std::string> line{
        xText(input.laps[row], XKind::Lap, true),
        cellText(row < input.lapTimes.size() ? input.lapTimes[row] : kNone, "#######.000")};
    std::size_t c = 0;
    for (std::size_t t = 0; t < input.names.size(); ++t)
      for (const auto& p : picks) {
        // A missing test or lap uses a default LapStats in place of its values.
        const LapStats s = t < input.stats.size() && row < input.stats[t].size()
                               ? input.stats[t][row]
                               : LapStats{};
        line.push_back(cellText(s.*(p.field), pictures[c++]));
      }
    grid.push_back(std::move(line));
  }
  return grid;
}

// times is indexed by position in laps, not by lap number. The Best value of a segment is the
// smallest present time among all laps, and each lap gets its time and its difference from that
// best. For example, 10.2 and 10.5 give a best of 10.2 and differences of 0 and 0.3.
Grid segmentAnalysisGrid(const std::vector<int>& laps,
                         const std::vector<std::vector<double>>& times) {
  constexpr std::string_view kPicture = "######.000";
  std::size_t segments = 0;
  for (const auto& t : times) segments = std::max(segments, t.size());
  const auto at = [&](std::size_t lap, std::size_t s) {
    return lap < times.size() && s < times[lap].size() ? times[lap][s] : kNone;
  };
  Grid grid;
  std::vector<std::string> header{"Segment", "Best"};
  for (int lap : laps) {
    header.push_back("Lap " + std::to_string(lap));
    header.push_back("Dif.");
  }
  grid.push_back(header);
  std::vector<double> best(segments, kNone);
  for (std::size_t s = 0; s < segments; ++s)
    for (std::size_t l = 0; l < laps.size(); ++l)
      if (const double v = at(l, s); !isNone(v) && (isNone(best[s]) || v < best[s])) best[s] = v;
  const auto rowOf = [&](std::string label, const std::vector<double>& values, double bestValue) {
    std::vector<std::string> line{std::move(label), cellText(bestValue, kPicture)};
    for (double v : values) {
      line.push_back(cellText(v, kPicture));
      line.push_back(isNone(v) || isNone(bestValue) ? std::string()
                                                    : cellText(v - bestValue, kPicture));
    }
    return line;
  };
  for (std::size_t s = 0; s < segments; ++s) {
    std::vector<double> values;
    for (std::size_t l = 0; l < laps.size(); ++l) values.push_back(at(l, s));
    grid.push_back(rowOf(std::to_string(s + 1), values, best[s]));
  }
  // The "Lap" row: each lap's total; a lap missing a segment has none.
  const auto total = [&](auto value) {
    double sum = 0;
    for (std::size_t s = 0; s < segments; ++s) {
      const double v = value(s);
      if (isNone(v)) return kNone;
      sum += v;
    }
    return segments > 0 ? sum : kNone;
  };
  std::vector<double> sums;
  for (std::size_t l = 0; l < laps.size(); ++l)
    sums.push_back(total([&](std::size_t s) { return at(l, s); }));
  // The Best cell of the Lap row adds up the segment bests, so it can be lower than any single
  // lap's total.
  grid.push_back(rowOf("Lap", sums, total([&](std::size_t s) { return best[s]; })));
  return grid;
}

// Each data column of the first grid becomes a block of R + 1 rows: a row with its name, R − 1
// rows of x labels, and a blank row. Test k writes its values in column 2k + 1 when difference is
// set, with its "Dif." in column 2k + 2; otherwise it writes in column k + 1. Row labels and the
// layout come only from the first grid. Example: R = 5, C = 3 and two tests with differences give
// 13 rows and 5 columns.
Grid combinedGrid(const std::vector<TestGrid>& tests, double increment, bool difference) {
  if (tests.empty() || tests[0].grid.empty()) return {};
  const Grid& first = tests[0].grid;
  const std::size_t R = first.size(), C = first[0].size();
  if (C < 2) return {};
  const std::size_t d = difference ? 1 : 0, T = tests.size();
  const std::size_t rows = (R + 1) * (C - 1) + 1, cols = (d + 1) * T + 1;
  Grid out(rows, std::vector<std::string>(cols));
  out[0][0] = first[0][0];
  const auto cell = [](const Grid& g, std::size_t r, std::size_t c) -> const std::string* {
    return r < g.size() && c < g[r].size() ? &g[r][c] : nullptr;
  };
  for (std::size_t k = 0; k < T; ++k) {
    out[0][k * (d + 1) + 1] = tests[k].label;
    if (d && k >= 1) out[0][k * (d + 1) + 2] = "Dif.";
  }
  for (std::size_t a = 1; a < C; ++a) {
    const std::size_t block = (a - 1) * (R + 1) + 1;
    out[block][0] = first[0][a];
    for (std::size_t j = 1; j < R; ++j) out[block + j][0] = first[j][0];
    for (std::size_t k = 0; k < T; ++k) {
      long long shift = 0;
      if (increment != 0 && std::isfinite(increment))
        shift = std::llround((tests[k].firstX - tests[0].firstX) / increment);
      const std::size_t col = k * (d + 1) + 1;
      for (std::size_t j = 1; j < tests[k].grid.size(); ++j) {
        const long long target = static_cast<long long>(j) + shift;
        // Values that fall outside their block are dropped.
        if (target < 1 || target >= static_cast<long long>(R)) continue;
        // A test with fewer columns than the first leaves its cells blank.
        if (const auto* v = cell(tests[k].grid, j, a))
          out[block + static_cast<std::size_t>(target)][col] = *v;
      }
    }
    if (!d) continue;
    // Each difference is the test's value minus the first test's value in the same row; if either
    // cell is blank, no difference is written.
    for (std::size_t j = 1; j < R; ++j) {
      const std::string& base = out[block + j][1];
      for (std::size_t k = 1; k < T; ++k) {
        const std::string& v = out[block + j][k * (d + 1) + 1];
        if (common::trimBlanks(base).empty() || common::trimBlanks(v).empty()) continue;
        out[block + j][k * (d + 1) + 2] = common::formatPicture(
            common::leadingNumber(v) - common::leadingNumber(base), "#####0.###");
      }
    }
  }
  return out;
}

// The limits are strict, so exactly 0.9 rates "HIGH".
std::string correlationRating(double r) {
  const double a = std::fabs(r);
  return a > 0.9 ? "VERY HIGH" : a > 0.8 ? "HIGH" : a > 0.65 ? "Some" : "none";
}

Correlation correlate(std::span<const double> x, std::span<const double> y) {
  Correlation c;
  double sx = 0, sy = 0, sxy = 0, sxx = 0, syy = 0;
  for (std::size_t k = 0; k < x.size() && k < y.size(); ++k) {
    // Pairs with a missing value on either side are skipped, and n counts only the pairs used.
    if (isNone(x[k]) || isNone(y[k])) continue;
    ++c.n;
    sx += x[k], sy += y[k], sxy += x[k] * y[k], sxx += x[k] * x[k], syy += y[k] * y[k];
  }
  const double n = c.n;
  const double cov = n * sxy - sx * sy;
  const double vy = n * syy - sy * sy;
  // The 0.0001 keeps a constant x from giving a zero product. Whenever the product is not
  // positive, for example with a constant y, r is 0.
  const double den = (n * sxx - sx * sx + 0.0001) * vy;
  c.r = den > 0 ? cov / std::sqrt(den) : 0;
  // Slope and intercept fit x as a line in y (x = intercept + slope × y). When y is constant they
  // keep Correlation's default values.
  if (vy != 0) {
    c.slope = cov / vy;
    c.intercept = (sx * syy - sy * sxy) / vy;
  }
  c.rating = correlationRating(c.r);
  return c;
}

std::vector<Correlation> gridCorrelations(const Grid& grid) {
  std::vector<Correlation> out;
  if (grid.empty()) return out;
  const std::size_t cols = grid[0].size();
  const auto number = [](const std::string& t) {
    return common::trimBlanks(t).empty() ? kNone : common::leadingNumber(t);
  };
  // Column 1 is the x of every correlation, and each column from 2 on gets its own result. Rows
  // with a blank first cell, "Avg" rows and the segment "Lap" row are skipped; blank cells become
  // kNone and drop out in correlate.
  for (std::size_t c = 2; c < cols; ++c) {
    std::vector<double> x, y;
    for (std::size_t r = 1; r < grid.size(); ++r) {
      const auto& line = grid[r];
      if (line.size() <= c || common::trimBlanks(line[0]).empty()) continue;
      if (line[0].rfind("Avg", 0) == 0 || line[0] == "Lap") continue;
      x.push_back(number(line[1]));
      y.push_back(number(line[c]));
    }
    Correlation k = correlate(x, y);
    k.column = grid[0][c];
    out.push_back(std::move(k));
  }
  return out;
}

std::string correlationReportText(std::string_view testFileName, std::string_view dateText,
                                  const std::vector<Correlation>& results) {
  std::string out;
  const auto line = [&](std::string_view t) { out.append(t).append("\r\n"); };
  line("Correlation Results for:  " + std::string(testFileName));
  line("");
  line("Date: " + std::string(dateText));
  line("");
  line("Correlation    Rating         Data");
  line("-------------  -------------  ---------------------------");
  for (const auto& r : results) {
    std::string value = common::formatPicture(r.r, "#.000");
    // The value is right-aligned and the rating left-aligned in 15 characters each, so both line
    // up under the dashed heading.
    if (value.size() < 15) value.insert(0, 15 - value.size(), ' ');
    std::string rating = r.rating;
    if (rating.size() < 15) rating.append(15 - rating.size(), ' ');
    line(value + rating + r.column);
  }
  for (std::string_view t : {"", "Data showing a high correlation with certain data types",
                             "may be indicating that data type can have an effect on", "lap times.",
                             "", "Since you want shorter lap times, a Positive correlation",
                             "number indicates that when that particular Data Type ",
                             "Decreases, the lap times get quicker.  A Negative (-)",
                             "correlation number indicates that when that particular",
                             "Data Type Increases, the lap times get quicker.", "",
                             "Remember, that when the base part of a negative number ",
                             "gets bigger, that is actually considered a smaller number.",
                             "For example, -4 is actually smaller than -3."})
    line(t);
  return out;
}

std::string gridCsv(const Grid& grid) {
  std::string out;
  for (const auto& row : grid) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c) out += ',';
      const std::string cell(common::trimBlanks(row[c]));
      // Cells are trimmed first. Only cells holding a comma, a quote, CR or LF are quoted, with
      // any inner quote doubled, so 5" becomes "5""".
      if (cell.find_first_of(",\"\r\n") == std::string::npos) {
        out += cell;
        continue;
      }
      out += '"';
      for (char ch : cell) {
        if (ch == '"') out += '"';
        out += ch;
      }
      out += '"';
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace vnx::reports
