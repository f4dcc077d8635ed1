// varnix channels on a Varnix II test with and without its .DAT.

#include "test_paths.h"
#include <gtest/gtest.h>

#include "core/channels/logger_types.h"
#include "core/reduction/dat_file.h"
#include "core/store/spec_file.h"
#include "fake_prompts.h"
#include "run_program.h"
#include "store_spec_file_support.h"

namespace vnx {
namespace {

namespace fs = std::filesystem;

// Runs the varnix channels command on a Varnix II spec file built in a fresh temporary folder,
// first without and then with a .DAT recording beside it, and checks its JSON and text output.
// SetUp makes the folder, makeTest writes Race1.CFG through the program's own save routine, and
// varnix adds a --program-folder inside that folder to every run. TearDown removes the whole
// folder, so each test starts with no .DAT present.
class CliChannels : public ::testing::Test {
 protected:
  void SetUp() override { root_ = store::testing::uniqueTempFolder("vnx-cli-channels-"); }
  void TearDown() override { fs::remove_all(root_); }

  // The program folder is appended after the command's own arguments and is the same folder
  // makeTest sets, so the saved state and the CLI runs agree.
  test::ProgramRun varnix(std::vector<std::string> args) {
    args.push_back("--program-folder");
    args.push_back((root_ / "prog").string());
    return test::runProgram(VNX_CLI_BIN, args);
  }

  fs::path makeTest() {
    shell::AppState state;
    state.programFolder = root_ / "prog";
    const fs::path cfg = root_ / "in" / "Race1.CFG";
    fs::create_directories(cfg.parent_path());
    // The "2" set here is what the outputs report as logger type 2 (Varnix II).
    state.specs[0] = "2";
    channels::setDefaultLayout(state.channels, channels::kVarnixII);
    state.channels[1].sensor = "8 Cylinder,  4 Stroke";
    // Rows 3 and 9 get the names the checks search for: Front shows as row 3 with kind 1, and Oil
    // Press later reports the unit psi.
    state.channels[3] = {1, 1, "Front", "Front Wheel RPM, 2 Magnets"};
    state.channels[9] = {2, 1, "Oil Press", "100 PSI MSI600 Sensor"};
    state.CurrentTestPath = cfg.string();
    test::FakePrompts prompts;
    // The save has to succeed, because every later varnix call reads this spec file.
    EXPECT_FALSE(store::SaveSpecFile(state, store::SaveMode::OwnFile, "", prompts).failed);
    return cfg;
  }

  fs::path root_;
};

TEST_F(CliChannels, JsonRowsWithThePprAndTheRecordedRates) {
  const fs::path cfg = makeTest();
  const auto noDat = varnix({"channels", cfg.string(), "--json"});
  ASSERT_EQ(noDat.exitCode, 0) << noDat.err;
  EXPECT_TRUE(
      noDat.out.starts_with("{\"logger_type\": 2, \"rows\": [{\"row\": 1, \"kind\": 0, "
                            "\"used\": true, \"name\": \"EngRPM\", \"sensor\": \"8 "
                            "Cylinder,  4 Stroke\", "))
      << noDat.out;
  // With no .DAT, rate and samples are empty strings, yet the ppr of 4 is still reported because
  // it needs no recording.
  EXPECT_NE(noDat.out.find("\"ppr\": 4, \"rate\": \"\", \"samples\": \"\"}"), std::string::npos);

  reduction::SecondGenRecording rec;
  // Each slot gets three samples at rate 100, which is why every row with data below reports rate
  // 100 and samples 3.
  rec.rpm[0] = reduction::slotAtRate(100, {3000, 3100, 3200}, 4);
  rec.rpm[2] = reduction::slotAtRate(100, {10, 11, 12}, 2);
  rec.analog[3] = reduction::slotAtRate(100, {400, 2048, 3686}, 0);
  // replace_extension on a copy gives Race1.DAT next to Race1.CFG, which is where the command
  // looks for the recording.
  ASSERT_TRUE(reduction::writeDatFile(fs::path(cfg).replace_extension(".DAT"), rec));
  const auto run = varnix({"channels", cfg.string(), "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::string& out = run.out;
  EXPECT_NE(out.find("\"ppr\": 4, \"rate\": 100, \"samples\": 3}"), std::string::npos) << out;
  EXPECT_NE(out.find("{\"row\": 3, \"kind\": 1, \"used\": true, \"name\": \"Front\""),
            std::string::npos);
  EXPECT_NE(out.find("\"ppr\": 2, \"rate\": 100, \"samples\": 3}"), std::string::npos);
  const std::size_t oil = out.find("\"name\": \"Oil Press\"");
  ASSERT_NE(oil, std::string::npos);
  // Searching from the position of the Oil Press name ties the psi unit and the rate to that row
  // and not to an earlier one.
  EXPECT_NE(out.find("\"unit\": \"psi\", \"ppr\": \"\", \"rate\": 100, \"samples\": 3}", oil),
            std::string::npos);
  // The Varnix II layout lists rows up to 31 and has no row 32.
  EXPECT_NE(out.find("{\"row\": 31, "), std::string::npos);
  EXPECT_EQ(out.find("{\"row\": 32, "), std::string::npos);
}

TEST_F(CliChannels, TextTableAndErrors) {
  const fs::path cfg = makeTest();
  const auto run = varnix({"channels", cfg.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("Logger type: 2 (Varnix II)"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Analog 4 ... green"), std::string::npos);
  EXPECT_NE(run.out.find("Oil Press"), std::string::npos);
  EXPECT_NE(run.out.find("Power Volts"), std::string::npos);

  // A spec file that does not exist must fail, and the error must name the file.
  const auto missing = varnix({"channels", (root_ / "in" / "none.CFG").string()});
  EXPECT_NE(missing.exitCode, 0);
  EXPECT_NE(missing.err.find("none.CFG"), std::string::npos);
  // With no file argument at all, the command also fails.
  EXPECT_NE(varnix({"channels"}).exitCode, 0);
}

}  // namespace
}  // namespace vnx
