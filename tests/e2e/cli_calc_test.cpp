// varnix calc: the calculators' worked examples through the command line, in
// a fresh program folder seeded with the shipped menu definitions.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "run_program.h"

namespace vnx {
namespace {

namespace fs = std::filesystem;

class CalcCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name make the folder unique per test and per concurrent run,
    // so tests never share or clobber a program folder.
    folder_ = fs::temp_directory_path() /
              ("vnx-calc-cli-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left by an interrupted earlier run so each test starts from an empty folder.
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Every run is the "calc" subcommand pointed at this test's own folder through --program-folder,
  // whatever the arguments.
  test::ProgramRun calc(std::vector<std::string> args) {
    args.insert(args.begin(), "calc");
    args.push_back("--program-folder");
    args.push_back(folder_.string());
    return test::runProgram(VNX_CLI_BIN, args);
  }
  fs::path folder_;
};

// Expected JSON is written without spaces or newlines, so the check ignores how the program lays
// its output out.
TEST_F(CalcCli, ReproducesTheWorkedExamplesAsJson) {
  struct Example {
    std::vector<std::string> args;
    std::string json;
  };
  const std::vector<Example> examples = {
      {{"11", "1=0", "2=225", "4=50", "5=17"}, R"({"type":11,"results":["12.5","7.7"]})"},
      {{"14", "1=0", "2=11", "3=41"}, R"({"type":14,"results":["3.73"]})"},
      {{"14", "1=2", "2=11", "3=41", "4=20", "5=20"}, R"({"type":14,"results":["3.73"]})"},
      {{"13", "1=60", "2=72"}, R"({"type":13,"results":["30.00"]})"},
      {{"37", "1=7", "2=4", "3=3.48"}, R"({"type":37,"results":["349.8"]})"},
      {{"50", "1=0", "2=70", "3=50"}, R"({"type":50,"results":["51"]})"},
      {{"50", "1=0", "2=50", "3=10"}, R"({"type":50,"results":["0"]})"},
      {{"10", "1=700", "2=650", "3=600", "4=550"},
       R"({"type":10,"results":["46.00","52.00","50.00","","2500"]})"},
  };
  for (const Example& e : examples) {
    std::vector<std::string> args = e.args;
    args.push_back("--json");
    const auto run = calc(args);
    EXPECT_EQ(run.exitCode, 0) << e.args[0] << ": " << run.err;
    // Stripping every space and newline also strips any inside strings, which the expected results
    // here never contain.
    std::string compact;
    for (char ch : run.out)
      if (ch != ' ' && ch != '\n') compact += ch;
    EXPECT_EQ(compact, e.json);
  }
}

TEST_F(CalcCli, TextOutputNamesEachResult) {
  const auto run = calc({"13", "1=60", "2=72"});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // Text output labels each result with its row name, here "Frontal Area, sq ft", and keeps the
  // two decimals.
  EXPECT_EQ(run.out, "0 Frontal Area, sq ft: 30.00\n");
}

TEST_F(CalcCli, RefusalsPrintTheProgramsMessageAndFail) {
  // Pinion bigger than the ring: the unusual-combination question, answered No.
  auto run = calc({"14", "1=0", "2=41", "3=11", "--json"});
  EXPECT_EQ(run.exitCode, 1);
  // Even when refused, the output still carries the ratio computed the other way, 11 / 41 ≈ 0.268,
  // shown as ".27".
  EXPECT_NE(run.out.find("\".27\""), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("For most situations, # Teeth, Pinion Gear will be less than"),
            std::string::npos)
      << run.err;

  // Incomplete inputs: no result.
  run = calc({"13", "1=60"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("No Frontal Area has been calculated.  No Frontal Area can be used."),
            std::string::npos)
      << run.err;

  // An entry outside the row's limits: the program's warning.
  run = calc({"13", "1=5000"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Vehicle Width, in you entered =  5000.  Value must be between"),
            std::string::npos)
      << run.err;
}

TEST_F(CalcCli, BadArgumentsAreRefusedPlainly) {
  // Each argument list is malformed in some way; the test checks only for failure and the "varnix:
  // " prefix, not the exact wording.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"3"}, {"x"}, {"14", "row2"}, {"14", "1=9"}, {"13", "12=1"}, {"14", "2=11"}}) {
    const auto run = calc(args);
    // The last argument labels the failing case, since it is what differs most between the cases.
    EXPECT_NE(run.exitCode, 0) << args.back();
    EXPECT_NE(run.err.find("varnix: "), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace vnx
