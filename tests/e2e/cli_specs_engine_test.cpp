// `varnix specs --screen engine-notes|engine-log` on a copy of a shipped
// example test: the volumes shown beside the rows, the jet columns that the
// fuel system opens, a refused jet, and the test written only when set.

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

// Looks for the text `{"row": N,` and returns everything from there up to the first closing brace
// after it, so a row object must not contain nested braces. The comma in the needle keeps row 1
// from matching row 10. Returns empty when the row is absent.
std::string rowJson(const std::string& json, int row) {
  const auto at = json.find("{\"row\": " + std::to_string(row) + ",");
  if (at == std::string::npos) return {};
  return json.substr(at, json.find('}', at) - at + 1);
}

class CliSpecsEngine : public ::testing::Test {
 protected:
  // prog_ sits in a fresh TempFolder, and nothing else creates it, so this first run must create
  // the example before the three files can be copied. Because of that, the order cannot change.
  CliSpecsEngine() {
    // The example is only read here. Its JSON is kept so tests can inspect it without touching the
    // copy.
    const auto run = specs(example_, "engine-notes", {"--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    exampleJson_ = run.out;
    fs::create_directories(copy_.parent_path());
    for (const char* ext : {".CFG", ".DAT", ".LAP"})
      fs::copy_file(fs::path(example_).replace_extension(ext),
                    fs::path(copy_).replace_extension(ext));
  }

  // The command, the test file, the screen and the program folder come first, and the caller's
  // flags follow in the order given. Later tests depend on that order.
  test::ProgramRun specs(const fs::path& cfg, const char* screen, std::vector<std::string> args) {
    args.insert(args.begin(),
                {"specs", cfg.string(), "--screen", screen, "--program-folder", prog_.string()});
    return test::runProgram(VNX_CLI_BIN, args);
  }

  // Reopens the copy from disk into a fresh AppState with silent prompts. This checks what was
  // actually written, not what the command printed. specPos turns a set and field pair into the
  // flat index into state.specs.
  std::string field(int set, int f) {
    shell::AppState state;
    state.programFolder = prog_;
    common::SilentPrompts prompts;
    EXPECT_FALSE(
        store::OpenSpecFile(state, store::OpenMode::Named, copy_.string(), prompts).failed);
    return state.specs[static_cast<std::size_t>(store::specPos(set, f))];
  }

  // Members initialise in declaration order, and each path below is built from the one above it.
  // dir_ must therefore stay first.
  TempFolder dir_;
  fs::path prog_ = dir_.path() / "prog";
  fs::path example_ = prog_ / "vnxdata" / "EXAMPLES" / "Road Course Practice.CFG";
  fs::path copy_ = prog_ / "vnxdata" / "My-Tests" / "Engine Check.CFG";
  std::string exampleJson_;
};

TEST_F(CliSpecsEngine, NotesShowVolumesAndWriteOnlyWhenSet) {
  const std::string& j = exampleJson_;
  // rfind at position 0 returning 0 works as a starts-with check on the whole output.
  EXPECT_EQ(j.rfind("{\"screen\": \"engine-notes\", \"caption\": \"General Engine Notes\"", 0), 0u)
      << j;
  EXPECT_NE(rowJson(j, 1).find("\"caption\": \"Bore, in\""), std::string::npos) << j;
  // Bore 4, stroke 3.48, 8 cylinders, no compression ratio; whole numbers by default.
  EXPECT_NE(j.find("\"displacement_cid\": \"350\""), std::string::npos) << j;
  // With no compression ratio in the example, the chamber volume is shown as an empty string
  // rather than a number.
  EXPECT_NE(j.find("\"chamber_cc\": \"\""), std::string::npos) << j;

  // Showing the screen with no --set must leave the copy byte-for-byte identical.
  const auto before = common::readFileBytes(copy_);
  auto run = specs(copy_, "engine-notes", {"--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(common::readFileBytes(copy_), before);

  run = specs(copy_, "engine-notes", {"--set", "3=3.5", "--set", "5=11", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Only the leading digits are matched, so the remaining decimals of the derived volumes do not
  // matter.
  EXPECT_NE(run.out.find("\"chamber_cc\": \"72"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\"displacement_cc\": \"57"), std::string::npos) << run.out;
  // Both entries land in set 2 under the same field numbers as their rows.
  EXPECT_EQ(field(2, 5), "11");
  EXPECT_EQ(field(2, 3), "3.5");
}

TEST_F(CliSpecsEngine, LogOpensJetColumnsAndRefusesAJetOutOfRange) {
  // Row 1 is closed until row 0 has a value. The run fails with exit 1 and names the row.
  auto run = specs(copy_, "engine-log", {"--set", "1=80", "--json"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("row 1 is not open for entry"), std::string::npos) << run.err;

  // Setting row 0 earlier in the same run opens row 1. The --set flags are applied in the order
  // given.
  run = specs(copy_, "engine-log", {"--set", "0=1", "--set", "1=80", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.rfind("{\"screen\": \"engine-log\", \"caption\": \"Engine Log Book\"", 0), 0u);
  EXPECT_NE(rowJson(run.out, 4).find("\"visible\": true"), std::string::npos) << run.out;
  // The compare file named by the test does not exist in this program folder, and the screen
  // reports that as text.
  EXPECT_NE(run.out.find("\"compare_file\": \"File:  Not Found\""), std::string::npos) << run.out;
  EXPECT_EQ(field(8, 0), "1");
  EXPECT_EQ(field(8, 1), "80");

  // A jet of 500 lies outside 0 to 120. The whole run is refused with exit 1, and the copy keeps
  // its bytes.
  const auto before = common::readFileBytes(copy_);
  run = specs(copy_, "engine-log", {"--set", "1=500"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Jet #1 Pri = 500.  Value must be between 0 and 120 ."), std::string::npos)
      << run.err;
  EXPECT_EQ(common::readFileBytes(copy_), before);
}

}  // namespace
}  // namespace vnx
