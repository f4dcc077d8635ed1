// `varnix logger` against the simulated logger: status, and start and stop
// sent only when the box is in the other state.

#include <gtest/gtest.h>

#include <filesystem>

#include "logger_sim_support.h"
#include "make-example/example_test.h"

namespace fs = std::filesystem;
using vnx::test::runBounded;
using vnx::test::SimulatedLogger;

namespace {

class LoggerControl : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vnx-logger-ctl-" + std::to_string(getpid()) + "-" + GetParam());
    fs::remove_all(dir_);
    vnx::make_example::ExampleOptions o;
    vnx::make_example::familyFromName(GetParam(), o.family);
    o.rate = 10;
    o.minutes = 0.2;
    const auto r = vnx::make_example::writeExampleTest(dir_ / "src" / "T.CFG", o);
    ASSERT_TRUE(r.ok) << r.error;
    cfg_ = r.cfg;
  }
  void TearDown() override { fs::remove_all(dir_); }
  vnx::test::BoundedRun logger(const SimulatedLogger& sim, const std::string& what) {
    return runBounded(VNX_CLI_BIN, {"logger", what, "--port", sim.device(), "--json"}, 30);
  }
  fs::path dir_, cfg_;
};

TEST_P(LoggerControl, StartAndStopFollowTheBoxState) {
  SimulatedLogger sim(GetParam(), 9600, cfg_, dir_);
  ASSERT_TRUE(sim.ready());
  const auto status = logger(sim, "status");
  ASSERT_EQ(status.exitCode, 0) << status.err;
  EXPECT_NE(status.out.find("\"recording\": false"), std::string::npos) << status.out;
  EXPECT_NE(status.out.find("\"memory\": \"OK\""), std::string::npos) << status.out;

  // Stopping an idle box sends nothing (a first-generation box would toggle).
  const auto stopIdle = logger(sim, "stop");
  ASSERT_EQ(stopIdle.exitCode, 0) << stopIdle.err;
  EXPECT_NE(stopIdle.out.find("\"sent\": false"), std::string::npos) << stopIdle.out;

  const auto start = logger(sim, "start");
  ASSERT_EQ(start.exitCode, 0) << start.err;
  EXPECT_NE(start.out.find("\"sent\": true"), std::string::npos) << start.out;
  EXPECT_NE(start.out.find("\"recording\": true"), std::string::npos) << start.out;

  const auto again = logger(sim, "start");
  EXPECT_NE(again.out.find("\"sent\": false"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("\"recording\": true"), std::string::npos) << again.out;

  const auto stop = logger(sim, "stop");
  EXPECT_NE(stop.out.find("\"sent\": true"), std::string::npos) << stop.out;
  EXPECT_NE(stop.out.find("\"recording\": false"), std::string::npos) << stop.out;
}

INSTANTIATE_TEST_SUITE_P(Families, LoggerControl, ::testing::Values("varnix2", "varnix3ch"));

TEST(LoggerControlErase, EraseAsksAndAVarnixIIRefuses) {
  const fs::path dir = fs::temp_directory_path() / ("vnx-logger-erase-" + std::to_string(getpid()));
  fs::remove_all(dir);
  vnx::make_example::ExampleOptions o;
  o.rate = 10;
  o.minutes = 0.2;
  const auto r = vnx::make_example::writeExampleTest(dir / "src" / "T.CFG", o);
  ASSERT_TRUE(r.ok);
  SimulatedLogger sim("varnix2", 9600, r.cfg, dir);
  ASSERT_TRUE(sim.ready());
  const auto erase = runBounded(VNX_CLI_BIN, {"logger", "erase", "--port", sim.device()}, 30);
  EXPECT_EQ(erase.exitCode, 1);
  EXPECT_NE(erase.out.find("not erased from here"), std::string::npos) << erase.out;
  fs::remove_all(dir);
}

}  // namespace
