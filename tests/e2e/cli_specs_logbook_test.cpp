// `varnix specs --screen logbook|suspension|records` on a copy of a shipped
// example test: the worked examples through the command, the Run # question,
// the corner weights in "shown", and a renamed record title.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/common/prompts.h"
#include "core/common/text_file.h"
#include "core/shell/app_state.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"
#include "reduction_support.h"
#include "run_program.h"

namespace vnx {
namespace {

namespace fs = std::filesystem;
using reduction::testing::TempFolder;

// Same row lookup as the other specs tests: from `{"row": N,` up to the first closing brace, or
// empty if the row is missing.
std::string rowJson(const std::string& json, int row) {
  const auto at = json.find("{\"row\": " + std::to_string(row) + ",");
  if (at == std::string::npos) return {};
  return json.substr(at, json.find('}', at) - at + 1);
}

// Each test gets its own TempFolder, so writes to the copy never leak between tests.
class CliSpecsLogBook : public ::testing::Test {
 protected:
  CliSpecsLogBook() {
    // The first run seeds the program folder, shipped examples included.
    const auto run = specs("logbook", example_, {"--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The copy's folder is created before copying, because copy_file does not create parent
    // folders.
    fs::create_directories(copy_.parent_path());
    for (const char* ext : {".CFG", ".DAT", ".LAP"})
      fs::copy_file(fs::path(example_).replace_extension(ext),
                    fs::path(copy_).replace_extension(ext));
  }

  // The screen comes before the file in this helper, unlike the engine fixture. The caller's flags
  // follow the fixed arguments.
  test::ProgramRun specs(const std::string& screen, const fs::path& cfg,
                         std::vector<std::string> args) {
    args.insert(args.begin(),
                {"specs", cfg.string(), "--screen", screen, "--program-folder", prog_.string()});
    return test::runProgram(VNX_CLI_BIN, args);
  }

  // Reads a stored value back from the copy on disk, through the same open path the program uses.
  std::string field(int set, int f) {
    shell::AppState state;
    state.programFolder = prog_;
    common::SilentPrompts prompts;
    EXPECT_FALSE(
        store::OpenSpecFile(state, store::OpenMode::Named, copy_.string(), prompts).failed);
    return state.specs[static_cast<std::size_t>(store::specPos(set, f))];
  }

  // Declaration order matters, because each path below is built from the one before it.
  TempFolder dir_;
  fs::path prog_ = dir_.path() / "prog";
  fs::path example_ = prog_ / "vnxdata" / "EXAMPLES" / "Road Course Practice.CFG";
  fs::path copy_ = prog_ / "vnxdata" / "My-Tests" / "Log Check.CFG";
};

TEST_F(CliSpecsLogBook, LapTimeAndAverageSpeedBothWays) {
  // The worked example: 1320 ft in 20 s is 66 ft/s, and 66 × 3600 / 5280 gives 45.00 mph in row 6.
  // Only the leading number of the typed text feeds the calculation.
  auto run = specs("logbook", copy_, {"--set", "3=1320 Drag Strip", "--set", "4=20", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.rfind("{\"screen\": \"logbook\", \"caption\": \"Log Book\"", 0), 0u) << run.out;
  EXPECT_NE(rowJson(run.out, 6).find("\"value\": \"45.00\""), std::string::npos) << run.out;
  // The speed is stored in the same two-decimal form in which it is shown.
  EXPECT_EQ(field(5, 6), "45.00");
  // Shared with the track conditions.
  EXPECT_EQ(field(3, 8), "1320 Drag Strip");
  EXPECT_EQ(field(3, 11), "45.00");

  // The reverse direction: entering 45 recomputes row 4 as 20.00, and that value is stored in set
  // 5, field 4.
  run = specs("logbook", copy_, {"--set", "6=45", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(rowJson(run.out, 4).find("\"value\": \"20.00\""), std::string::npos) << run.out;
  EXPECT_EQ(field(5, 4), "20.00");
}

TEST_F(CliSpecsLogBook, RunNumberChangeAnsweredNoWritesNothing) {
  const auto before = common::readFileBytes(copy_);
  // Appending "7" to the current Run # guarantees a different value, whatever the example holds.
  const std::string run = field(5, 1);
  auto result = specs("logbook", copy_, {"--set", "1=" + run + "7", "--answer", "no", "--json"});
  // Answering no to the question keeps the screen open. The command exits 1 and writes nothing.
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.out.find("Do you still want to change the Run #?"), std::string::npos)
      << result.out;
  EXPECT_NE(result.err.find("Log Book stayed open"), std::string::npos) << result.err;
  EXPECT_EQ(common::readFileBytes(copy_), before);

  // The same change answered yes is accepted and stored.
  result = specs("logbook", copy_, {"--set", "1=" + run + "7", "--answer", "yes"});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(field(5, 1), run + "7");
}

TEST_F(CliSpecsLogBook, SuspensionCornerWeightsAndRearPressures) {
  // Whatever the example's weights, neither weight question takes a new value.
  const std::string vehicleWeight = field(4, 0);
  // The two "no" replies answer the two weight questions in turn. The --set flags are then applied
  // in order.
  const auto run = specs("suspension", copy_,
                         {"--answer", "no", "--answer", "no", "--set", "28=3000", "--set", "29=50",
                          "--set", "30=55", "--set", "31=50", "--set", "19=24", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The expected weights split 3000 lbs into halves of 1500, then each half into 825 and 675,
  // which is 55% and 45%.
  EXPECT_NE(run.out.find("\"shown\": {\"right_front\": \"675\", \"left_front\": \"825\", "
                         "\"right_rear\": \"675\", \"left_rear\": \"825\"}"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(field(6, 28), "3000");
  // Row 19 is stored in set 5 as field 18, so row numbers and field indices do not always match.
  EXPECT_EQ(field(5, 18), "24");
  // Both weight questions were declined, so the vehicle weight in set 4 is unchanged.
  EXPECT_EQ(field(4, 0), vehicleWeight);
}

TEST_F(CliSpecsLogBook, RecordsTitleRenamedAndValueKept) {
  const auto run =
      specs("records", copy_,
            {"--title", "3=Rear Sway Bar Link Position 2", "--set", "3=hole 2", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The new title is cut to its first 25 characters, "Rear Sway Bar Link Positi", both on screen
  // and in the titles file.
  EXPECT_NE(rowJson(run.out, 3).find("\"caption\": \"Rear Sway Bar Link Positi\""),
            std::string::npos)
      << run.out;
  // Renaming the title does not disturb the value set for the same row in that run.
  EXPECT_EQ(field(9, 3), "hole 2");
  const auto titles = common::readLines(prog_ / "TEXT" / "UserDefn.qrl");
  ASSERT_TRUE(titles);
  ASSERT_EQ(titles->size(), 14u);
  EXPECT_EQ((*titles)[3], "Rear Sway Bar Link Positi");
  EXPECT_EQ((*titles)[0], "User Defined");

  // Row 14 is past the titled rows, and the logbook screen takes no --title. Both are usage
  // errors, exit 2.
  EXPECT_EQ(specs("records", copy_, {"--title", "14=x"}).exitCode, 2);
  EXPECT_EQ(specs("logbook", copy_, {"--title", "3=x"}).exitCode, 2);
}

}  // namespace
}  // namespace vnx
