/*
 * Serves the report screen. It moves a ReportSpec to and from the settings file and builds the
 * four information blocks at the top. It also works out column widths and writes comparison
 * reports and correlation text. From a report grid it builds a correlation plot. It reads the file
 * name and folder under the cursor in a file listing, and composes labels and messages.
 */
#include "core/reports/report_screen.h"

#include <algorithm>

#include "core/common/number_text.h"
#include "core/reports/report_make.h"
#include "core/reports/report_menu.h"

namespace vnx::reports {

namespace fs = std::filesystem;

// When every stored text is blank, the start spec comes back unchanged.
ReportSpec takeReportSpec(ReportSpec start, const shell::SettingsFile& settings) {
  const auto& texts = settings.reportSpecTexts;
  // A settings file that never held a report keeps the defaults.
  if (std::all_of(texts.begin(), texts.end(),
                  [](const std::string& t) { return common::trimBlanks(t).empty(); }))
    return start;
  ReportSpec out = start;
  // Row r is stored at index r-1. A choice row whose text is not a whole number from 0 to 1000
  // keeps the start spec's value.
  for (int r = 1; r <= kMenuRows; ++r) {
    const std::string text(common::trimBlanks(texts[static_cast<std::size_t>(r - 1)]));
    if (isChoiceRow(r)) {
      const auto n = common::parseWholeNumber(text);
      if (!n || *n < 0 || *n > 1000) continue;
      out.setRow(r, std::to_string(*n));
    } else {
      out.setRow(r, text);
    }
  }
  bool any = false;
  for (const long long f : settings.reportSpecFlags) any = any || f != 0;
  // All-zero flags keep the start spec's selection rather than clearing it.
  if (any)
    for (std::size_t k = 0; k < out.selected.size(); ++k)
      out.selected[k] = settings.reportSpecFlags[k] != 0;
  return out;
}

// The inverse of takeReportSpec: row r goes to index r-1, and each flag is written as 1 or 0.
void putReportSpec(const ReportSpec& spec, shell::SettingsFile& settings) {
  for (int r = 1; r <= kMenuRows; ++r)
    settings.reportSpecTexts[static_cast<std::size_t>(r - 1)] = spec.rowText(r);
  for (std::size_t k = 0; k < spec.selected.size(); ++k)
    settings.reportSpecFlags[k] = spec.selected[k] ? 1 : 0;
}

std::vector<std::string> reportInfoBlocks(const store::SpecTable& specs,
                                          std::string_view typeOfRunName, std::string_view runText,
                                          int lapCount) {
  const auto spec = [&](int set, int field) -> std::string {
    return std::string(
        common::trimBlanks(specs[static_cast<std::size_t>(store::specPos(set, field))]));
  };
  // Long values take the whole line without their label.
  const auto labelled = [](std::string_view label, const std::string& value) {
    // A value of 26 or more characters replaces its label entirely.
    return value.size() >= 26 ? value : std::string(label) + value;
  };
  const std::string type(typeOfRunName);
  const std::string trackLength = spec(3, 8);
  // Only the first word of the track length is shown. A value without a space is kept whole.
  const std::string firstWord = trackLength.substr(0, trackLength.find(' '));
  std::vector<std::string> out(4);
  // "\r" separates the lines of a block. A type containing "MEAS" is shown without its "Type: "
  // label.
  out[0] = (type.find("MEAS") != std::string::npos ? type : "Type: " + type) +
           "\rTrk Len: " + firstWord + "\rLap #: " + std::string(runText) + " of" +
           common::numberText(lapCount);
  out[1] = spec(3, 25) + " " + spec(3, 24) + "\rDnsty Altitude: " + spec(3, 5) +
           "\rAir Temp: " + spec(3, 2);
  out[2] = "Time: " + spec(3, 9) + "\rMPH: " + spec(3, 11) + "\rPosition: " + spec(3, 10);
  out[3] = labelled("Event: ", spec(5, 0)) + "\rRun #: " + spec(5, 1) + "\r" +
           labelled("Desc: ", spec(5, 2));
  return out;
}

std::vector<int> reportColumnWidths(int windowTwips, int dataColumns, bool separator) {
  const int columns = std::max(0, dataColumns);
  // The width is window/(columns+1) - 95, clamped to 850..2000. Example: 9000 twips and 5 columns
  // give 1405. The first column is 400 wider.
  const int w = std::clamp(windowTwips / (columns + 1) - 95, 850, 2000);
  std::vector<int> out(static_cast<std::size_t>(columns) + 1, w);
  out[0] = w + 400;
  // With a separator and at least three columns, column 2 becomes 10 twips wide.
  if (separator && out.size() > 2) out[2] = 10;
  return out;
}

// The grid is written column by column, one cell per line. Short rows add empty lines, so each
// column gives exactly grid.size() lines.
std::string compReportText(const Grid& grid) {
  std::size_t columns = 0;
  for (const auto& row : grid) columns = std::max(columns, row.size());
  std::string out;
  for (std::size_t c = 0; c < columns; ++c)
    for (const auto& row : grid) {
      if (c < row.size()) out += row[c];
      out += "\r\n";
    }
  return out;
}

// The file is compreportN.txt in the program folder, written atomically.
common::FileResult writeCompReport(const fs::path& programFolder, int number, const Grid& grid) {
  return common::writeFileAtomic(programFolder / ("compreport" + std::to_string(number) + ".txt"),
                                 compReportText(grid));
}

common::FileResult writeCorrelationFile(const fs::path& programFolder, std::string_view text) {
  return common::writeFileAtomic(programFolder / std::string(kCorrelationFile), text);
}

std::string comparisonComments(const std::vector<LabelledComments>& tests) {
  std::string out;
  for (std::size_t k = 0; k < tests.size(); ++k) {
    // Tests are separated by 28 dashes, and each block ends with a line break.
    if (k > 0) out += std::string(28, '-') + "\r\n";
    out += "File:  " + tests[k].label + "\r\n" + tests[k].comments;
    if (!out.empty() && out.back() != '\n') out += "\r\n";
  }
  return out;
}

CorrelationPlot correlationPlot(const Grid& grid, int column) {
  CorrelationPlot plot;
  // Column 1 is the y data, so the x column must be 2 or later and lie within the header row.
  if (grid.empty() || column < 2 || column >= static_cast<int>(grid[0].size())) {
    plot.message = std::string(kPickCorrelationColumn);
    return plot;
  }
  const auto c = static_cast<std::size_t>(column);
  for (std::size_t r = 1; r < grid.size(); ++r) {
    const auto& line = grid[r];
    // Data rows only: no blank, average or total rows, and both cells filled.
    if (line.size() <= c || common::trimBlanks(line[0]).empty()) continue;
    // Rows whose first cell starts with "Avg", or is exactly "Lap", are skipped along with blank
    // rows.
    if (line[0].rfind("Avg", 0) == 0 || line[0] == "Lap") continue;
    if (common::trimBlanks(line[1]).empty() || common::trimBlanks(line[c]).empty()) continue;
    plot.x.push_back(common::leadingNumber(line[c]));
    plot.y.push_back(common::leadingNumber(line[1]));
  }
  // The fit line is evaluated at each x, slope times x plus intercept.
  const Correlation fit = correlate(plot.y, plot.x);
  for (const double x : plot.x) plot.fitted.push_back(fit.slope * x + fit.intercept);
  plot.title = grid[0][1] + " vs " + grid[0][c];
  return plot;
}

// The cursor is clamped to the text, then moved back to the start of its line.
HighlightedFile highlightedFile(std::string_view text, std::size_t cursor) {
  HighlightedFile out;
  cursor = std::min(cursor, text.size());
  std::size_t start = cursor;
  while (start > 0 && text[start - 1] != '\r' && text[start - 1] != '\n') --start;
  constexpr std::size_t kHeading = 49;
  // A line starting before offset 49 returns an empty, unpicked result.
  if (start < kHeading) return out;
  std::size_t end = text.find_first_of("\r\n", start);
  if (end == std::string_view::npos) end = text.size();
  const std::string_view line = text.substr(start, end - start);
  const auto part = [&](std::size_t from, std::size_t count) {
    return from < line.size() ? std::string(common::trimBlanks(line.substr(from, count)))
                              : std::string();
  };
  // The name is read from the line's first 29 characters and the folder from the next 24, both
  // trimmed.
  out.fileName = part(0, 29);
  out.folder = part(29, 24);
  // The line is text anyone could have typed into a test: only a plain name
  // in a plain folder name is opened, never a path leading elsewhere.
  const auto plain = [](const std::string& n) {
    return !n.empty() && n != "." && n != ".." && n.find_first_of("/\\:", 0) == std::string::npos &&
           n.find('\0') == std::string::npos;
  };
  out.picked = plain(out.fileName) && plain(out.folder);
  return out;
}

std::string comparisonLabel(std::string_view fileName, const ReportSpec& spec) {
  std::string label(fileName);
  const int run = reportRun(spec);
  // A lap suffix is added only for a chosen run on a plain report.
  if (run > 0 && !isLapSummary(spec.reportTypeText) && !isSegmentAnalysis(spec.reportTypeText))
    label += " Lap " + std::to_string(run);
  return label;
}

std::string openFileQuestion(std::string_view path) {
  return "Open this file ?\r\n\r\n     " + std::string(path);
}

std::string fileOpenedMessage(std::string_view fileName) {
  return "This file (" + std::string(fileName) + ") will be at Main Screen when you return to it.";
}

}  // namespace vnx::reports
