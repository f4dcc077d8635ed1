// varnix dump and varnix header on a small test written here.

#include "test_paths.h"
#include <gtest/gtest.h>

#include "core/reduction/dat_file.h"
#include "reduction_support.h"
#include "run_program.h"

namespace vnx {
namespace {

namespace fs = std::filesystem;
using reduction::testing::TempFolder;

// Runs varnix dump and varnix header on tests built in a temporary folder. test() copies a stored
// current-form spec file under a chosen name, and each test then writes a .DAT with the same base
// name beside it, using the reduction test helpers. varnix adds a --program-folder inside that
// folder to every run. The checks compare dump's whole CSV output, look for known header boxes,
// and require each failure to give exit code 1, empty stdout and exactly one stderr line naming
// the problem.
class CliDatTest : public ::testing::Test {
 protected:
  test::ProgramRun varnix(std::vector<std::string> args) {
    args.push_back("--program-folder");
    args.push_back((dir_ / "prog").string());
    return test::runProgram(VNX_CLI_BIN, args);
  }
  // The current-form spec file (a 4 channel Varnix) with the given .DAT beside it.
  fs::path test(const std::string& name) {
    const fs::path cfg = dir_ / (name + ".CFG");
    // overwrite_existing lets the copy succeed even when a spec file of that name is already in
    // the folder.
    fs::copy_file(fs::path(VNX_TEST_DATA_DIR) / "cfg" / "current.CFG", cfg, fs::copy_options::overwrite_existing);
    return cfg;
  }
  TempFolder dir_;
};

TEST_F(CliDatTest, DumpPrintsSamplesTimersAndFailures) {
  const fs::path cfg = test("Race");
  auto rec = reduction::testing::varnixOne(50);
  // Row 1 becomes a ramp that rises by 10 per sample, so consecutive samples in the dump differ by
  // 10: 3030, 3040, 3050.
  rec.blocks[0] = reduction::testing::ramp(50, 3000, 10);
  ASSERT_TRUE(reduction::writeDatFile(dir_ / "Race.DAT", rec));

  auto run = varnix({"dump", cfg.string(), "--row", "1", "--first", "2", "--count", "3"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // --first 2 --count 3 selects samples 2 to 4, and the time is the sample number times 0.1 s,
  // e.g. sample 3 at 0.3.
  EXPECT_EQ(run.out, "sample,time,value\n2,0.2,3030\n3,0.3,3040\n4,0.4,3050\n");
  run = varnix({"dump", cfg.string(), "--row", "2", "--raw", "--first", "48"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Without --count the dump runs to the end, so a 50-sample recording started at 48 gives only
  // samples 48 and 49.
  EXPECT_EQ(run.out, "sample,time,value\n48,4.8,2049\n49,4.9,3000\n");

  // Timer events of a second-generation recording.
  const fs::path two = test("Two");
  ASSERT_TRUE(reduction::writeDatFile(dir_ / "Two.DAT", reduction::testing::varnixTwo(20)));
  // Row 30 holds timer events, so the CSV header says event instead of sample, and here each value
  // equals its time.
  run = varnix({"dump", two.string(), "--row", "30", "--raw"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "event,time,value\n1,0.25,0.25\n2,0.75,0.75\n3,1.25,1.25\n4,1.75,1.75\n");

  struct Failure {
    std::vector<std::string> args;
    const char* says;
  };
  // A .DAT of 2000 'x' bytes cannot be read as a header, so both dump and header must give the
  // damaged-file message.
  reduction::testing::writeBytes(dir_ / "Bad.DAT", std::string(2000, 'x'));
  const fs::path bad = test("Bad");
  const std::vector<Failure> failures = {
      {{"dump", cfg.string(), "--row", "5", "--raw"}, "row 5 has no data"},
      {{"dump", cfg.string()}, "--row"},
      {{"dump", cfg.string(), "--row", "0"}, "--row"},
      {{"dump", cfg.string(), "--row", "1", "--count", "-2"}, "--count"},
      {{"dump", (dir_ / "None.CFG").string(), "--row", "1"}, "can't read"},
      {{"dump", bad.string(), "--row", "1", "--raw"}, "Has been damaged and is not usable"},
      {{"header", bad.string()}, "Has been damaged and is not usable"},
  };
  // Each failure must exit with 1, print nothing on stdout and put exactly one newline on stderr,
  // so a second error line would also fail the check.
  for (const auto& f : failures) {
    run = varnix(f.args);
    EXPECT_EQ(run.exitCode, 1) << f.says;
    EXPECT_TRUE(run.out.empty()) << f.says;
    EXPECT_NE(run.err.find(f.says), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

TEST_F(CliDatTest, HeaderPrintsEveryBox) {
  const fs::path two = test("Two");
  ASSERT_TRUE(reduction::writeDatFile(dir_ / "Two.DAT", reduction::testing::varnixTwo(20)));
  auto run = varnix({"header", two.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("[RPM Channels]\nVarnix II Header Info:\nProduct: Var-nix v2.38  \n")) << run.out;
  // The first RPM slot line reports 20 points, the count passed to varnixTwo.
  EXPECT_NE(run.out.find("\n1 Strt: 1635   Freq: 160000   # Pts: 20   PPR: 2\n"), std::string::npos);
  EXPECT_NE(run.out.find("\n\n[Analog Channels]\n"), std::string::npos);
  EXPECT_NE(run.out.find("\n\n[Analog Channels, cont]\n"), std::string::npos);

  const fs::path one = test("One");
  ASSERT_TRUE(reduction::writeDatFile(dir_ / "One.DAT", reduction::testing::varnixOne(7)));
  run = varnix({"header", one.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("[Varnix Header Info]\nVarnix Header Info:\n"), std::string::npos) << run.out;
  // The first-generation header reports its sample count as EngPts, here the 7 passed to
  // varnixOne.
  EXPECT_NE(run.out.find("\nEngPts: 7\n"), std::string::npos);
}

}  // namespace
}  // namespace vnx
