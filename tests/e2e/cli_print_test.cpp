// `varnix print`: the printed report of a generated test written to a PDF and
// read back as text with pdftotext, and its refusals.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "make-example/example_test.h"
#include "reduction_support.h"
#include "run_program.h"

namespace vnx {
namespace {

namespace fs = std::filesystem;
namespace mx = vnx::make_example;
using reduction::testing::TempFolder;

// The example test is generated once for the whole suite into a shared temporary folder, since
// every test only reads it; the result is deleted before the folder that holds its files.
class CliPrint : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempFolder;
    mx::ExampleOptions options;
    // A fixed rate, a lap count of 3 and a fixed seed make every run generate the same test, so
    // the lap 99 refusal below is out of range.
    options.rate = 50;
    options.laps = 3;
    options.seed = 12;
    result_ = new mx::ExampleResult(mx::writeExampleTest(dir_->path() / "Road.CFG", options));
  }
  static void TearDownTestSuite() {
    delete result_;
    delete dir_;
  }
  // Builds `varnix print <Road.CFG> ...`, with the program folder "prog" inside the shared folder,
  // so print and report see the same settings.
  test::ProgramRun print(std::vector<std::string> args) {
    args.insert(args.begin(), {"print", (dir_->path() / "Road.CFG").string()});
    args.push_back("--program-folder");
    args.push_back((dir_->path() / "prog").string());
    return test::runProgram(VNX_CLI_BIN, args);
  }
  static std::string pdfText(const fs::path& pdf) {
    // -layout keeps the page's columns in the text, and "-" sends the text to stdout, which
    // runProgram captures.
    return test::runProgram("/usr/bin/pdftotext", {"-layout", pdf.string(), "-"}).out;
  }
  static inline TempFolder* dir_ = nullptr;
  static inline mx::ExampleResult* result_ = nullptr;
};

TEST_F(CliPrint, ReportPdfCarriesHeadingGridAndSections) {
  const fs::path pdf = dir_->path() / "report.pdf";
  const auto run = print({"--what", "report", "--type", "Lap Summary, Avg+Max+Min", "--data",
                          "Engine RPM", "--comment", "dry track", "--pdf", pdf.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string text = pdfText(pdf);
  // The heading, the report comment and the test's own sections must all appear somewhere in the
  // extracted text.
  for (const char* expected : {"Varnix Data Analyzer v3.2", "This Report Printed:", "Test: Road",
                               "Page: 1", "Report Comment:", "dry track", "Test Comments:",
                               "Track Conditions", "Weather Conditions", "Race Summary"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  // The report grid's cells: each lap's row as `varnix report` gives it.
  const auto grid = test::runProgram(
      VNX_CLI_BIN, {"report", (dir_->path() / "Road.CFG").string(), "--type",
                    "Lap Summary, Avg+Max+Min", "--data", "Engine RPM", "--program-folder",
                    (dir_->path() / "prog").string()});
  ASSERT_EQ(grid.exitCode, 0) << grid.err;
  // The first CSV line from `varnix report` is the header, so the text after the first newline is
  // lap 1's row.
  const auto second = grid.out.find('\n') + 1;  // the first lap's row
  const std::string lap = grid.out.substr(second, grid.out.find('\n', second) - second);
  // Walks the row cell by cell at commas; `at` passes size() only after the last cell, so the
  // final cell is checked too.
  for (std::size_t at = 0; at <= lap.size();) {
    auto comma = lap.find(',', at);
    if (comma == std::string::npos) comma = lap.size();
    std::string cell = lap.substr(at, comma - at);
    // A CRLF line leaves '\r' on its last cell, which would never be found in the PDF text.
    if (!cell.empty() && cell.back() == '\r') cell.pop_back();
    // Empty cells are skipped, because find("") matches any text.
    if (!cell.empty()) {
      EXPECT_NE(text.find(cell), std::string::npos) << cell;
    }
    at = comma + 1;
  }
}

TEST_F(CliPrint, ChannelTableAndHistory) {
  const fs::path channels = dir_->path() / "channels.pdf";
  auto run = print({"--what", "channels", "--pdf", channels.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::string text = pdfText(channels);
  for (const char* expected : {"Varnix Analyzer v3.2", "Page: 1", "Varnix Specs", "Sensor and",
                               "Data Name", "Engine RPM", "Analog", "Yes"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

  // Portrait: printed without the graph columns; landscape: with them.
  const fs::path history = dir_->path() / "history.pdf";
  run = print({"--what", "history", "--pdf", history.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  text = pdfText(history);
  EXPECT_NE(text.find("Log of Most Recent Test Results"), std::string::npos) << text;
  EXPECT_NE(text.find("Test File and Path"), std::string::npos) << text;
  // Portrait history has no "Graph" column, and landscape printing of the same log must add it.
  EXPECT_EQ(text.find("Graph"), std::string::npos) << text;
  run = print({"--what", "history", "--landscape", "--pdf", history.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(pdfText(history).find("Graph"), std::string::npos);
}

TEST_F(CliPrint, GraphIsDrawnAsVectorsUnderItsHeading) {
  const fs::path pdf = dir_->path() / "graph.pdf";
  const auto run = print({"--what", "graph", "--type", "Engine RPM", "--lap", "1", "--comment",
                          "new gearing", "--pdf", pdf.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string text = pdfText(pdf);
  for (const char* expected : {"Varnix Analyzer v3.2", "Test File: Road.CFG", "Date:", "Time:",
                               "Engine RPM", "new gearing"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  EXPECT_NE(text.find("Comments for:"), std::string::npos) << text;
  std::ifstream in(pdf, std::ios::binary);
  // Reads the whole PDF as raw bytes to look for image objects in it.
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(bytes.find("/Subtype /Image"), std::string::npos) << "the chart must not be a bitmap";
}

TEST_F(CliPrint, RefusalsWriteNoFile) {
  const fs::path pdf = dir_->path() / "refused.pdf";
  // Each case must fail: no --what, no --pdf, both orientations, or a lap beyond the example's
  // three.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--pdf", pdf.string()},
           {"--what", "report"},
           {"--what", "report", "--landscape", "--portrait", "--pdf", pdf.string()},
           {"--what", "report", "--data", "Engine RPM", "--lap", "99", "--pdf", pdf.string()}}) {
    const auto run = print(args);
    EXPECT_NE(run.exitCode, 0) << args.back();
    // No earlier case ever creates refused.pdf, so its absence after each run shows that this run
    // wrote nothing.
    EXPECT_FALSE(fs::exists(pdf));
  }
}

}  // namespace
}  // namespace vnx
