// `varnix specs --screen vehicle` on a copy of a shipped example test: what the
// screen shows, the example-transmission question answered both ways, a
// refused value, and the test file written only when something was set.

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

// The JSON object of one row ({"row": N, ... }), empty when there is none.
std::string rowJson(const std::string& json, int row) {
  const auto at = json.find("{\"row\": " + std::to_string(row) + ",");
  if (at == std::string::npos) return {};
  return json.substr(at, json.find('}', at) - at + 1);
}

class CliSpecsVehicle : public ::testing::Test {
 protected:
  CliSpecsVehicle() {
    // The first run seeds the program folder, shipped examples included, and
    // only looks at the example.
    const auto run = specs(example_, {"--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    exampleJson_ = run.out;
    fs::create_directories(copy_.parent_path());
    for (const char* ext : {".CFG", ".DAT", ".LAP"})
      fs::copy_file(fs::path(example_).replace_extension(ext),
                    fs::path(copy_).replace_extension(ext));
  }

  test::ProgramRun specs(const fs::path& cfg, std::vector<std::string> args) {
    args.insert(args.begin(),
                {"specs", cfg.string(), "--screen", "vehicle", "--program-folder", prog_.string()});
    return test::runProgram(VNX_CLI_BIN, args);
  }

  std::string field(int f) {
    shell::AppState state;
    state.programFolder = prog_;
    common::SilentPrompts prompts;
    EXPECT_FALSE(
        store::OpenSpecFile(state, store::OpenMode::Named, copy_.string(), prompts).failed);
    return state.specs[static_cast<std::size_t>(store::specPos(4, f))];
  }

  TempFolder dir_;
  fs::path prog_ = dir_.path() / "prog";
  fs::path example_ = prog_ / "vnxdata" / "EXAMPLES" / "Road Course Practice.CFG";
  fs::path copy_ = prog_ / "vnxdata" / "My-Tests" / "Vehicle Check.CFG";
  std::string exampleJson_;
};

TEST_F(CliSpecsVehicle, ShowsTheExampleAndLeavesItUnwritten) {
  const std::string& j = exampleJson_;
  EXPECT_EQ(j.rfind("{\"screen\": \"vehicle\", \"caption\": \"Vehicle Specs   [ ", 0), 0u) << j;
  for (int row = 0; row <= 18; ++row) EXPECT_FALSE(rowJson(j, row).empty()) << row;
  EXPECT_TRUE(rowJson(j, 19).empty());
  EXPECT_NE(rowJson(j, 0).find("\"caption\": \"Vehicle Weight, lbs\""), std::string::npos) << j;
  EXPECT_NE(rowJson(j, 8).find("\"item_text\": \"User Defined "), std::string::npos) << j;
  // The example's engine notes give a displacement, shown beside the rows.
  const std::string displacement = "\"shown\": {\"displacement\": \"";
  const auto shown = j.find(displacement);
  ASSERT_NE(shown, std::string::npos) << j;
  EXPECT_NE(j[shown + displacement.size()], '"') << j;
  EXPECT_NE(j.find("\"messages\": []"), std::string::npos) << j;

  const auto before = common::readFileBytes(copy_);
  const auto run = specs(copy_, {"--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(common::readFileBytes(copy_), before);
}

TEST_F(CliSpecsVehicle, ExampleTransmissionAnsweredYesAndNo) {
  // Item 13 is the seventh example transmission of the shipped file.
  auto run = specs(copy_, {"--set", "8=13", "--answer", "no", "--json"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("Do you want these transmission specs loaded?"), std::string::npos);
  const std::string kept = field(8);

  run = specs(copy_, {"--set", "8=13", "--answer", "yes", "--set", "1=3.90", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(rowJson(run.out, 8).find("\"item_text\": \"Auto 2 Spd Powerglide\""), std::string::npos)
      << run.out;
  EXPECT_NE(rowJson(run.out, 11).find("\"value\": \"1.76\""), std::string::npos) << run.out;
  EXPECT_NE(rowJson(run.out, 13).find("\"visible\": false"), std::string::npos) << run.out;
  EXPECT_NE(kept, "13");
  EXPECT_EQ(field(8), "13");
  EXPECT_EQ(field(9), "1");  // converter
  EXPECT_EQ(field(11), "1.76");
  EXPECT_EQ(field(13), "");
  EXPECT_EQ(field(1), "3.9");
}

TEST_F(CliSpecsVehicle, RefusedValueWritesNothing) {
  const auto before = common::readFileBytes(copy_);
  const auto run = specs(copy_, {"--set", "0=20000", "--json"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Vehicle Weight, lbs you entered = 20000."), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("Vehicle Weight, lbs you entered = 20000."), std::string::npos);
  EXPECT_EQ(common::readFileBytes(copy_), before);

  // A hidden gear row is not open for entry.
  const auto hidden = specs(copy_, {"--set", "8=2", "--set", "14=1.2"});
  EXPECT_EQ(hidden.exitCode, 1);
  EXPECT_NE(hidden.err.find("row 14 is not open for entry"), std::string::npos) << hidden.err;
}

}  // namespace
}  // namespace vnx
