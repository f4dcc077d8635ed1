#pragma once
// What the report screen and its windows decide: the ReportSpec kept in the
// settings file, the grid's column widths, the files a report leaves for other
// programs (compreportN.txt, Correlation.txt), the comments of a comparison,
// the correlation graph's points and the Filtered File List's picked line.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/reports/report_spec.h"
#include "core/reports/report_table.h"
#include "core/shell/settings_file.h"
#include "core/store/spec_table.h"

namespace vnx::reports {

// The ReportSpec from the settings' places over start. A fresh settings file
// (every row empty) and rows that can't be read keep start's values.
ReportSpec takeReportSpec(ReportSpec start, const shell::SettingsFile& settings);
void putReportSpec(const ReportSpec& spec, shell::SettingsFile& settings);

// The four information labels of a road-race test (CR line breaks).
// typeOfRunName: the Type of Run's name; runText: the report's run choice,
// "Summary" for report types past the first.
std::vector<std::string> reportInfoBlocks(const store::SpecTable& specs,
                                          std::string_view typeOfRunName, std::string_view runText,
                                          int lapCount);

// Column widths in twips of a grid with dataColumns data columns in a window
// windowTwips wide. separator: the "Show Data and Difference" table, whose
// column 2 is a thin separator.
std::vector<int> reportColumnWidths(int windowTwips, int dataColumns, bool separator);
// The segment time analysis: every column 900 twips.
inline constexpr int kSegmentColumnTwips = 900;
inline constexpr int kHeadingRowTwips = 450;

// A test's finished table, column by column, one cell per line (CR LF).
std::string compReportText(const Grid& grid);
// Writes it to compreport<number>.txt in the program folder (atomically).
common::FileResult writeCompReport(const std::filesystem::path& programFolder, int number,
                                   const Grid& grid);
// Writes the correlation report to Correlation.txt in the program folder.
common::FileResult writeCorrelationFile(const std::filesystem::path& programFolder,
                                        std::string_view text);
inline constexpr std::string_view kCorrelationFile = "Correlation.txt";

// The Comments window of a comparison: "File:  " + label, the comments, and
// 28 dashes between tests.
struct LabelledComments {
  std::string label;
  std::string comments;
};
std::string comparisonComments(const std::vector<LabelledComments>& tests);

// "Show Correlation in Graph" on column: the points (x the column, y column 1),
// the fitted line at each point and the title; message when the column can't
// be correlated.
struct CorrelationPlot {
  std::vector<double> x, y, fitted;
  std::string title;
  std::string message;  // non-empty: nothing to draw
};
CorrelationPlot correlationPlot(const Grid& grid, int column);
inline constexpr std::string_view kPickCorrelationColumn =
    "Click in one of the columns (other than the first 2 of Lap or Time) to select it to "
    "correlate with Lap Time.";

// The Filtered File List: the file on the line holding the cursor (a position
// in text). Lines hold the file name in characters 1-29 and the folder in
// 30-53; the heading is the first 49 characters.
struct HighlightedFile {
  // false: the cursor is in the heading or on no file, or a name on the line
  // is no plain file or folder name
  bool picked = false;
  std::string fileName, folder;
};
HighlightedFile highlightedFile(std::string_view text, std::size_t cursor);
inline constexpr std::string_view kClickOnFile =
    "You must click on the file you wish to open, to place the blinking cursor on that file, then "
    "click on Open.  Try again.";
// A comparison's label of a test: its file name, and the lap of a plain report.
std::string comparisonLabel(std::string_view fileName, const ReportSpec& spec);

std::string openFileQuestion(std::string_view path);
std::string fileOpenedMessage(std::string_view fileName);

}  // namespace vnx::reports
