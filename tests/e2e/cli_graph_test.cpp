// `varnix graph`: PNG and PDF files of a generated test, the axes and curves
// it reports with --json, and its refusals.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <cstdlib>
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

// Drives varnix graph against one generated road-course test shared by the whole suite, then
// checks the written PNG or PDF by its leading bytes, and the axes and curves the command reports
// with --json. SetUpTestSuite writes the test once in a TempFolder and keeps the ExampleResult,
// whose maxEngineRpm, duration and samples the checks compare against. graph puts the command and
// the test's spec file first and the program folder last. bytes reads a whole file, numberAfter
// takes a number out of the one-line JSON, and be32 reads a big-endian word from the PNG header.
std::string bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The number after "key": at or after from (the JSON is written by us, one line).
double numberAfter(const std::string& json, const std::string& key, std::size_t from = 0) {
  const auto at = json.find("\"" + key + "\": ", from);
  EXPECT_NE(at, std::string::npos) << key;
  // Adding key.size() + 4 skips the two quotes, the colon and the space before the number. A
  // missing key yields 0, after the failed expectation has already been recorded.
  return at == std::string::npos ? 0 : std::strtod(json.c_str() + at + key.size() + 4, nullptr);
}

unsigned be32(const std::string& b, std::size_t at) {
  unsigned v = 0;
  // Shifts in the four bytes from first to last, so the bytes 00 00 03 84 give 900.
  for (std::size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(b[at + k]);
  return v;
}

class CliGraph : public ::testing::Test {
 protected:
  // The example is written once for every test in the suite. Both pointers live until
  // TearDownTestSuite, so all tests read the same files.
  static void SetUpTestSuite() {
    dir_ = new TempFolder;
    mx::ExampleOptions options;
    options.rate = 50;
    options.laps = 3;
    options.seed = 11;
    result_ = new mx::ExampleResult(mx::writeExampleTest(dir_->path() / "Road.CFG", options));
  }
  static void TearDownTestSuite() {
    delete result_;
    delete dir_;
  }
  test::ProgramRun graph(std::vector<std::string> args) {
    args.insert(args.begin(), {"graph", (dir_->path() / "Road.CFG").string()});
    args.push_back("--program-folder");
    args.push_back((dir_->path() / "prog").string());
    return test::runProgram(VNX_CLI_BIN, args);
  }
  static inline TempFolder* dir_ = nullptr;
  static inline mx::ExampleResult* result_ = nullptr;
};

TEST_F(CliGraph, WritesPngWithAxesCoveringTheData) {
  ASSERT_TRUE(result_->ok) << result_->error;
  const fs::path png = dir_->path() / "all.png";
  const auto run = graph({"--type", "Engine RPM", "--lap", "all", "--size", "900x600", "--png",
                          png.string(), "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string b = bytes(png);
  ASSERT_GT(b.size(), 24u);
  // A PNG's bytes 1 to 3 spell PNG, and its width and height are stored big-endian at offsets 16
  // and 20, so --size 900x600 must show up there.
  EXPECT_EQ(b.substr(1, 3), "PNG");
  EXPECT_EQ(be32(b, 16), 900u);
  EXPECT_EQ(be32(b, 20), 600u);

  const std::string& j = run.out;
  // Each search starts at the y key, so minimum, maximum and step are taken from the y axis's part
  // of the JSON and not from x, which uses the same keys.
  const auto y = j.find("\"y\": ");
  const double yMin = numberAfter(j, "minimum", y), yMax = numberAfter(j, "maximum", y);
  const double step = numberAfter(j, "step", y);
  EXPECT_LE(yMin, 0.0);
  EXPECT_GE(yMax, result_->maxEngineRpm);
  EXPECT_GT(step, 0);
  // The range must be a whole number of steps, e.g. 0 to 10000 by 1000 gives 10 divisions.
  EXPECT_NEAR((yMax - yMin) / step, numberAfter(j, "divisions", y), 1e-6);
  EXPECT_NE(j.find("\"format\": \"####0\"", y), std::string::npos);
  const auto x = j.find("\"x\": ");
  EXPECT_LE(numberAfter(j, "minimum", x), 0.0);
  EXPECT_GE(numberAfter(j, "maximum", x), result_->duration - 0.1);
  // All data: every sample is drawn, the readouts use at most 4000.
  EXPECT_EQ(numberAfter(j, "points"), static_cast<double>(result_->samples));
  EXPECT_LE(numberAfter(j, "readoutPoints"), 4000);
  EXPECT_NE(j.find("\"label\": \"Engine RPM\""), std::string::npos);
}

TEST_F(CliGraph, TwoLapsOfTwoTypesToPdf) {
  const fs::path pdf = dir_->path() / "laps.pdf";
  const auto run = graph({"--type", "Engine RPM", "--type", "Throttle", "--lap", "1,3", "--x",
                          "distance", "--pdf", pdf.string(), "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(bytes(pdf).substr(0, 5), "%PDF-");
  // Two laps x two types, the throttle given a multiplier to sit among the RPMs.
  std::size_t curves = 0;
  // Counts the curves as the occurrences of the label key in the JSON.
  for (auto at = run.out.find("\"label\""); at != std::string::npos;
       at = run.out.find("\"label\"", at + 1))
    ++curves;
  EXPECT_EQ(curves, 4u);
  EXPECT_NE(run.out.find("\"lap\": 3"), std::string::npos);
  EXPECT_NE(run.out.find("\"label\": \"100 x Throttle\", \"lap\": 1, \"multiplier\": 100"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\"title\": \"Distance (feet)\""), std::string::npos);
}

TEST_F(CliGraph, HistogramAndRefusals) {
  const fs::path png = dir_->path() / "hist.png";
  auto run = graph({"--type", "Engine RPM", "--lap", "2", "--histogram", "--png", png.string(),
                    "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("\"points\": 20"), std::string::npos) << run.out;  // 0..10000 by 500

  struct Case {
    std::vector<std::string> args;
    const char* why;
  };
  // Each case leaves out or breaks one requirement, and each must exit with 1 and a varnix: line
  // on stderr.
  const Case refused[] = {
      {{"--type", "Engine RPM"}, "no output file"},
      {{"--type", "Engine RPM", "--png", "a.png", "--pdf", "a.pdf"}, "two output files"},
      {{"--png", "a.png"}, "no type"},
      {{"--type", "No Such Thing", "--png", "a.png"}, "unknown type"},
      {{"--type", "Engine RPM", "--x", "rpm", "--lap", "all", "--png", "a.png"}, "rpm of all data"},
      {{"--type", "Engine RPM", "--lap", "0", "--png", "a.png"}, "lap 0"},
      {{"--type", "Engine RPM", "--size", "10x10", "--png", "a.png"}, "tiny size"},
  };
  for (const auto& c : refused) {
    run = graph(c.args);
    EXPECT_EQ(run.exitCode, 1) << c.why;
    EXPECT_NE(run.err.find("varnix: "), std::string::npos) << c.why;
  }
  // The refused runs name a relative a.png, and none of them may create it in the working
  // directory.
  EXPECT_FALSE(fs::exists("a.png"));
}

}  // namespace
}  // namespace vnx
