// The report screen's decisions: the ReportSpec in the settings, column
// widths, the files a report writes, comparison comments, the correlation
// graph and the Filtered File List's picked line.

#include <gtest/gtest.h>

#include "core/reports/report_screen.h"
#include "reduction_support.h"

namespace vnx::reports {
namespace {

using reduction::testing::bytesOf;
using reduction::testing::TempFolder;

// With a fresh settings file, takeReportSpec returns the start's rows and selections unchanged.
// After putReportSpec, the rows and the selections at positions 0 and 99 come back as they were
// written.
TEST(ReportScreen, SpecGoesThroughTheSettingsAndAFreshFileKeepsTheDefaults) {
  shell::SettingsFile fresh;
  ReportSpec start;
  start.selected[3] = true;
  const ReportSpec kept = takeReportSpec(start, fresh);
  EXPECT_EQ(kept.rows, start.rows);
  EXPECT_TRUE(kept.selected[3]);

  ReportSpec spec;
  spec.setRow(row::kType, "2");
  spec.setRow(row::kEnd, "30");
  spec.setRow(row::kAverageTo, "4");
  spec.selected = {};
  spec.selected[0] = spec.selected[99] = true;
  shell::SettingsFile settings;
  putReportSpec(spec, settings);
  const ReportSpec back = takeReportSpec(ReportSpec{}, settings);
  EXPECT_EQ(back.rows, spec.rows);
  EXPECT_EQ(back.selected, spec.selected);

  // A choice row that is no whole number keeps the start's choice.
  settings.reportSpecTexts[1] = "time";
  // Text 1 of the settings is read as the X type row, so "time" falls back to the default's "1".
  EXPECT_EQ(takeReportSpec(ReportSpec{}, settings).rowText(row::kXType), "1");
}

// Each result has data + 1 widths, and the first column is 400 wider than a data column: 1250
// against 850 at the lower limit, 2400 against 2000 at the upper limit. With the separator the
// third width is 10.
TEST(ReportScreen, ColumnWidthsFollowTheWindowWithinTheirLimits) {
  struct Case {
    int window, data;
    bool separator;
    int column0, column1, column2;
  };
  for (const Case c : {Case{9000, 12, false, 1250, 850, 850},    // below the lower limit
                       Case{40000, 2, false, 2400, 2000, 2000},  // above the upper limit
                       Case{9000, 4, true, 2105, 1705, 10}}) {   // with the separator
    const auto w = reportColumnWidths(c.window, c.data, c.separator);
    ASSERT_EQ(w.size(), static_cast<std::size_t>(c.data) + 1);
    EXPECT_EQ(w[0], c.column0);
    EXPECT_EQ(w[1], c.column1);
    EXPECT_EQ(w[2], c.column2);
  }
}

// The file is written column by column, one CR LF line per cell. The RPM column's missing second
// cell becomes an empty line, and a second write replaces the whole file.
TEST(ReportScreen, CompReportIsWrittenColumnByColumnAndReplaced) {
  TempFolder folder;
  const Grid grid{{"Seconds", "RPM"}, {"0.000", "5000"}, {"0.500"}};
  ASSERT_TRUE(writeCompReport(folder.path(), 1, grid));
  EXPECT_EQ(bytesOf(folder / "compreport1.txt"),
            "Seconds\r\n0.000\r\n0.500\r\nRPM\r\n5000\r\n\r\n");
  ASSERT_TRUE(writeCompReport(folder.path(), 1, Grid{{"Lap"}}));
  EXPECT_EQ(bytesOf(folder / "compreport1.txt"), "Lap\r\n");
  ASSERT_TRUE(writeCorrelationFile(folder.path(), "r\r\n"));
  EXPECT_EQ(bytesOf(folder / "Correlation.txt"), "r\r\n");
}

// Each test's comment follows its "File:" line; an empty comment adds nothing. Two entries are
// split by a line of 28 dashes.
TEST(ReportScreen, ComparisonCommentsNameEachTestWithDashesBetween) {
  EXPECT_EQ(comparisonComments({{"A.CFG Lap 2", "fast\r\n"}, {"B.CFG", ""}}),
            "File:  A.CFG Lap 2\r\nfast\r\n" + std::string(28, '-') + "\r\nFile:  B.CFG\r\n");
}

// x comes from the picked column and y from column 1. Columns 0 and 1 and the out-of-range 4 are
// refused. The blank row and the "Avg *" row add no points, so column 2 gives three.
TEST(ReportScreen, CorrelationPlotFitsColumnOneAgainstThePickedColumn) {
  const Grid grid{{"Lap", "Lap Time", "Speed, Avg", "RPM, Max"},
                  {"1", "60.0", "100", "7000"},
                  {"2", "62.0", "98", ""},
                  {"3", "64.0", "96", "7100"},
                  {"", "", "", ""},
                  {"Avg *", "62.0", "98", "7050"}};
  for (int column : {0, 1, 4})
    EXPECT_EQ(correlationPlot(grid, column).message, kPickCorrelationColumn);
  const auto plot = correlationPlot(grid, 2);
  EXPECT_TRUE(plot.message.empty());
  EXPECT_EQ(plot.title, "Lap Time vs Speed, Avg");
  ASSERT_EQ(plot.x, (std::vector<double>{100, 98, 96}));
  EXPECT_EQ(plot.y, (std::vector<double>{60, 62, 64}));
  // Lap time falls by 1 s for every MPH: the line goes through every point.
  for (std::size_t k = 0; k < plot.x.size(); ++k) EXPECT_NEAR(plot.fitted[k], plot.y[k], 1e-6);
  // Rows missing either value are left out.
  EXPECT_EQ(correlationPlot(grid, 3).x.size(), 2U);
}

// A position inside the heading, or on the blank line after it, picks nothing. A position at the
// very end of the text still picks the last file line.
TEST(ReportScreen, HighlightedFileLineGivesNameAndFolderOrTheHeading) {
  const std::string heading = std::string(30, ' ').replace(0, 4, "Test") +
                              std::string(25, ' ').replace(0, 8, "Customer") + "ET @ MPH\r\n\r\n";
  const std::string name29(29, 'N');
  const std::string line1 = "\r\n" + name29 + "Smith" + std::string(19, ' ') + "1 @ 60.5";
  const std::string line2 = "\r\nSHORT.CFG" + std::string(21, ' ') + "Jones";
  const std::string text = heading + line1 + line2;
  EXPECT_FALSE(highlightedFile(text, 3).picked);
  EXPECT_FALSE(highlightedFile(text, heading.size()).picked);  // the blank line before the files

  const auto first = highlightedFile(text, heading.size() + 10);
  ASSERT_TRUE(first.picked);
  EXPECT_EQ(first.fileName, name29);
  EXPECT_EQ(first.folder, "Smith");
  const auto second = highlightedFile(text, text.size());
  ASSERT_TRUE(second.picked);
  EXPECT_EQ(second.fileName, "SHORT.CFG");
  EXPECT_EQ(second.folder, "Jones");
  // A name that is a path, or a folder leading up, is not opened.
  for (const std::string& bad : {std::string("../X.CFG").append(21, ' ') + "Club",
                                 std::string("X.CFG").append(25, ' ') + ".."})
    EXPECT_FALSE(highlightedFile(heading + "\r\n" + bad, heading.size() + 4).picked) << bad;
  // The question puts the full path on its own indented line, after a blank line.
  EXPECT_EQ(openFileQuestion("/data/Jones/SHORT.CFG"),
            "Open this file ?\r\n\r\n     /data/Jones/SHORT.CFG");
}

// specPos turns a spec set and field into a table index. The first block shows only "2500" from
// "2500 ft oval" and joins the lap text with the lap count. An event name longer than 26
// characters is kept whole. For "MEASURE TQ" the first block starts with the bare name.
TEST(ReportScreen, InformationBlocksTakeTheTestsSpecs) {
  store::SpecTable specs{};
  const auto set = [&](int s, int f, const char* v) {
    specs[static_cast<std::size_t>(store::specPos(s, f))] = v;
  };
  set(3, 8, "2500 ft oval");
  set(3, 9, "61.2");
  set(3, 2, "77");
  set(5, 0, "A very long event name over 26 chars");
  set(5, 1, "12");
  set(5, 2, "Practice");
  const auto b = reportInfoBlocks(specs, "Road Race Laps", "Summary", 5);
  ASSERT_EQ(b.size(), 4U);
  EXPECT_EQ(b[0], "Type: Road Race Laps\rTrk Len: 2500\rLap #: Summary of 5");
  EXPECT_NE(b[1].find("\rAir Temp: 77"), std::string::npos);
  EXPECT_EQ(b[2].substr(0, 11), "Time: 61.2\r");
  EXPECT_EQ(b[3], "A very long event name over 26 chars\rRun #: 12\rDesc: Practice");
  EXPECT_EQ(reportInfoBlocks(specs, "MEASURE TQ", "2", 5)[0].substr(0, 11), "MEASURE TQ\r");
}

}  // namespace
}  // namespace vnx::reports
