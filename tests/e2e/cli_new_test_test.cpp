// `varnix download` and `varnix live --record` with the new-test options, and
// `varnix runs`: every new test enters the run index, a question the screen
// would ask needs --yes, and a refused one writes nothing.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "logger_sim_support.h"
#include "make-example/example_test.h"

namespace {

namespace fs = std::filesystem;
using vnx::test::BoundedRun;
using vnx::test::runBounded;
using vnx::test::SimulatedLogger;

// Runs varnix download and varnix live --record against a SimulatedLogger that serves a short
// example recording, then checks the run index through varnix runs, in text and in JSON. Each test
// gets its own folder, named from the process id and the test name, with out holding the new tests
// and pf serving as the program folder, whose run index starts empty. Every CLI run is bounded by
// kRunLimit seconds, so a stuck transfer shows up as timedOut instead of hanging the suite. A
// question the screen would ask must fail with exit code 1 unless --yes is given, and then no test
// is written.
constexpr double kRunLimit = 60;

// Formats the local date as month/day/year, the form the run index shows, so the checks hold on
// whatever day they run.
std::string today() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char text[16];
  std::strftime(text, sizeof text, "%m/%d/%Y", &local);
  return text;
}

class CliNewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The pid and the test name keep different runs and tests from sharing a folder, and
    // remove_all clears anything left from an earlier run.
    dir_ = fs::temp_directory_path() / ("vnx-newtest-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
    fs::create_directories(dir_ / "pf");
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path recording(const std::string& family) {
    vnx::make_example::ExampleOptions o;
    vnx::make_example::familyFromName(family, o.family);
    o.seed = 7;
    o.rate = 10;
    o.minutes = 0.25;
    o.laps = -1;
    const auto r = vnx::make_example::writeExampleTest(dir_ / "src" / (family + ".CFG"), o);
    EXPECT_TRUE(r.ok) << r.error;
    // The result's cfg is the spec file that both the simulated logger and --specs use.
    return r.cfg;
  }

  BoundedRun varnix(std::vector<std::string> args) {
    args.push_back("--program-folder");
    args.push_back((dir_ / "pf").string());
    return runBounded(VNX_CLI_BIN, args, kRunLimit);
  }
  BoundedRun download(const SimulatedLogger& sim, const fs::path& specs, const fs::path& out,
                      std::vector<std::string> extra) {
    // The baud rate here must match the 38400 each SimulatedLogger is built with.
    std::vector<std::string> args{"download", "--port",         sim.device(), "--baud",
                                  "38400",    "--out",          out.string(), "--specs",
                                  specs.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return varnix(args);
  }

  fs::path dir_;
};

TEST_F(CliNewTest, DownloadNamesTheRunAndEntersTheRunIndex) {
  const BoundedRun empty = varnix({"runs", "--json"});
  ASSERT_EQ(empty.exitCode, 0) << empty.err;
  // A fresh program folder holds no runs, and the JSON is then an empty runs array.
  EXPECT_EQ(empty.out, "{\"runs\": []}\n");

  const fs::path src = recording("varnix3ch");
  SimulatedLogger sim("varnix3ch", 38400, src, dir_);
  ASSERT_TRUE(sim.ready());
  const fs::path first = dir_ / "out" / "Practice 1.CFG";
  BoundedRun run = download(sim, src, first,
                            {"--type", "2", "--track", "Hill Top", "--description", "Qualifying",
                             "--comments", "new tires"});
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.exitCode, 0) << run.err;

  run = varnix({"runs", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The first download becomes run 1 with sequence 1, holding the test's full path and today's
  // date. rfind at position 0 checks that this is the start of the output.
  EXPECT_EQ(run.out.rfind("{\"runs\": [{\"run\": 1, \"sequence\": 1, \"test\": \"" +
                              first.string() + "\", \"date\": \"" + today() + "\", \"time\": ",
                          0),
            0u)
      << run.out;
  EXPECT_NE(run.out.find("\"track\": \"Hill Top\", \"description\": \"Qualifying\""),
            std::string::npos)
      << run.out;

  // Another run number than the one offered (2) is the screen's question: refused
  // without --yes, and nothing is written.
  const fs::path second = dir_ / "out" / "Practice 2.CFG";
  run = download(sim, src, second, {"--run", "7"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Use 7 as the new Run #?"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(second));
  // So is blanking the track conditions.
  run = download(sim, src, second, {"--blank", "conditions"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("'Blank Out' Test Conditions ?"), std::string::npos) << run.err;
  // Blanking the wheels is refused as well. Here only the exit code and the absence of the file
  // are checked.
  run = download(sim, src, second, {"--blank", "wheels"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(fs::exists(second));
  // The refused downloads left the index at one run.
  EXPECT_EQ(varnix({"runs"}).out.substr(0, 7), "1 Runs\n");

  // With --yes the questions are taken as answered, and the test is written as run 7 with sequence
  // 2.
  run = download(sim, src, second, {"--run", "7", "--blank", "conditions,comments", "--yes"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  run = varnix({"runs"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.substr(0, 7), "2 Runs\n");
  EXPECT_NE(run.out.find("#7  seq 2  " + today()), std::string::npos) << run.out;
  // The newest first.
  EXPECT_LT(run.out.find("#7  seq 2"), run.out.find("#1  seq 1")) << run.out;
}

TEST_F(CliNewTest, AnExistingTestNeedsYesOrReplace) {
  const fs::path src = recording("varnix3ch");
  SimulatedLogger sim("varnix3ch", 38400, src, dir_);
  ASSERT_TRUE(sim.ready());
  const fs::path out = dir_ / "out" / "Kept.CFG";
  ASSERT_EQ(download(sim, src, out, {}).exitCode, 0);
  // A second download to the same name is refused and the index keeps one run. With --yes the
  // download replaces the file and adds a second entry.
  const BoundedRun refused = download(sim, src, out, {});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("File Name Already Exists"), std::string::npos) << refused.err;
  EXPECT_EQ(varnix({"runs"}).out.substr(0, 7), "1 Runs\n");
  const BoundedRun replaced = download(sim, src, out, {"--yes"});
  ASSERT_EQ(replaced.exitCode, 0) << replaced.err;
  EXPECT_EQ(varnix({"runs"}).out.substr(0, 7), "2 Runs\n");
}

// A first-generation box whose channels name no kind: the program asks whether
// to keep the file (the tool answers the download's questions Yes).
TEST_F(CliNewTest, AFirstGenerationRecordingWithoutKindsAsksToKeepTheFile) {
  const fs::path src = recording("varnix3ch");
  // The no-kind option makes the simulated box send channels that name no kind. The question then
  // appears on stderr, yet the run still succeeds and leaves a .DAT that header --json can read.
  SimulatedLogger sim("varnix3ch", 38400, src, dir_, {"no-kind"});
  ASSERT_TRUE(sim.ready());
  const fs::path out = dir_ / "out" / "Zeros.CFG";
  const BoundedRun run = download(sim, src, out, {});
  ASSERT_FALSE(run.timedOut);
  EXPECT_NE(run.err.find("More than 98 percent zeros detected.  Do you want to keep the file?"),
            std::string::npos)
      << run.err;
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::exists(fs::path(out).replace_extension(".DAT")));
  const BoundedRun header = varnix({"header", out.string(), "--json"});
  EXPECT_EQ(header.exitCode, 0) << header.err;
}

TEST_F(CliNewTest, AnUmbraxRecordingEntersTheRunIndexToo) {
  const fs::path cfg = recording("umbrax2");
  SimulatedLogger sim("umbrax2", 38400, cfg, dir_);
  ASSERT_TRUE(sim.ready());
  const fs::path out = dir_ / "out" / "LIVE1.CFG";
  // The recorded test enters the index just as a download does, checked below as run 1 with track
  // Oval.
  const BoundedRun run = varnix({"live", "--port", sim.device(), "--baud", "38400", "--specs",
                                 cfg.string(), "--record", "2", "--out", out.string(), "--track",
                                 "Oval", "--run", "1"});
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const BoundedRun runs = varnix({"runs", "--json"});
  EXPECT_NE(runs.out.find("{\"run\": 1, \"sequence\": 1, \"test\": \"" + out.string() + "\""),
            std::string::npos)
      << runs.out;
  EXPECT_NE(runs.out.find("\"track\": \"Oval\""), std::string::npos) << runs.out;
}

}  // namespace
