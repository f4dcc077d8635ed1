// `varnix logger config` against the simulated Varnix II on a pseudo-terminal:
// check, send (the block the box received), the segment change, the memory
// test, and each of the box's configuration faults.

#include <gtest/gtest.h>
#include "test_paths.h"

#include <filesystem>

#include "core/channels/master_specs.h"
#include "core/logger/config_image.h"
#include "core/store/spec_file.h"
#include "logger_sim_support.h"
#include "make-example/example_test.h"

namespace fs = std::filesystem;
using vnx::test::runBounded;
using vnx::test::SimulatedLogger;

namespace {

// Each test gets its own temporary folder, named by process id and test name, holding an example
// test whose CFG is used both to load the simulator and as the CLI's --specs.
class LoggerConfig : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vnx-logger-config-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything an earlier aborted run left under the same name before the example is
    // written.
    fs::remove_all(dir_);
    vnx::make_example::ExampleOptions o;
    o.rate = 10;
    o.minutes = 0.2;
    const auto r = vnx::make_example::writeExampleTest(dir_ / "src" / "T.CFG", o);
    // A fatal failure here makes gtest skip the test body, so no test runs without cfg_.
    ASSERT_TRUE(r.ok) << r.error;
    // The returned path is kept, not the requested one, and every later call uses it.
    cfg_ = r.cfg;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Starts a simulated Varnix II at 38400 baud with the given fault names and segment count. It
  // always appends --config-out so the simulator writes the block it received to out(). options is
  // taken by value, so the appended words never reach the caller's vector.
  std::unique_ptr<SimulatedLogger> sim(const std::vector<std::string>& faults = {},
                                       int segments = 1, std::vector<std::string> options = {}) {
    options.push_back("--config-out");
    options.push_back(out().string());
    auto s =
        std::make_unique<SimulatedLogger>("varnix2", 38400, cfg_, dir_, faults, segments, options);
    // EXPECT rather than ASSERT because this helper returns a value; a simulator that is not ready
    // is still returned and the CLI calls after it fail.
    EXPECT_TRUE(s->ready());
    return s;
  }
  // Runs `logger config <verb>` against the simulator's device with the fixture's specs and a
  // program folder inside dir_, with extra appended after the fixed words and a 90 second limit.
  vnx::test::BoundedRun config(const SimulatedLogger& s, const std::string& verb,
                               std::vector<std::string> extra = {}) {
    std::vector<std::string> words{"logger",
                                   "config",
                                   verb,
                                   "--port",
                                   s.device(),
                                   "--baud",
                                   "38400",
                                   "--specs",
                                   cfg_.string(),
                                   "--program-folder",
                                   (dir_ / "pf").string()};
    words.insert(words.end(), extra.begin(), extra.end());
    return runBounded(VNX_CLI_BIN, words, 90);
  }
  // Present only once the simulator has written a received block, which several tests check for.
  fs::path out() const { return dir_ / "received.bin"; }
  bool contains(const std::string& text, const std::string& what) {
    return text.find(what) != std::string::npos;
  }

  fs::path dir_, cfg_;
};

TEST_F(LoggerConfig, SendThenCheckMatchesAndTheBoxHoldsTheBuiltBlock) {
  auto box = sim();
  const auto before = config(*box, "check", {"--json"});
  ASSERT_EQ(before.exitCode, 0) << before.err;
  // 324 is the block size: four sections of 81 bytes, as the block check below shows.
  EXPECT_TRUE(contains(before.out, "\"bytes\": 324")) << before.out;

  const auto send = config(*box, "send");
  ASSERT_EQ(send.exitCode, 0) << send.err;
  EXPECT_TRUE(contains(send.out, "Configuration download successful.")) << send.out;

  const auto after = config(*box, "check", {"--json"});
  ASSERT_EQ(after.exitCode, 0) << after.err;
  // Compared as one whole string, so field order, empty arrays and the trailing newline all count;
  // any note or difference fails it.
  EXPECT_EQ(after.out, "{\"matches\": true, \"differences\": [], \"notes\": [], \"bytes\": 324}\n");
  const auto text = config(*box, "check");
  EXPECT_EQ(text.out, "Varnix II box matches this configuration.\n");
  // Stopped before out() is read, the file the simulator writes through --config-out.
  box->stop();

  // The block the box received: four sealed sections of 81 bytes, sections 2..4
  // marked 80h, the channel masks from the specs' used flags.
  const std::string bytes = vnx::test::readAll(out());
  ASSERT_EQ(bytes.size(), 324u);
  const vnx::logger::LoggerImage image(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  // A zero sum for each section is what "sealed" means here.
  for (int s = 0; s < 4; ++s) EXPECT_EQ(image.sectionSum(s), 0) << s;
  // The first byte of sections 2 to 4, at offsets 81, 162 and 243.
  for (std::size_t s = 1; s < 4; ++s) EXPECT_EQ(image.bytes()[s * 81], 0x80);
  vnx::shell::AppState state;
  vnx::common::SilentPrompts prompts;
  // Loads the same CFG into state so the channels' used flags can be compared with the masks in
  // the block.
  ASSERT_FALSE(vnx::store::OpenSpecFile(state, vnx::store::OpenMode::Named, cfg_.string(), prompts,
                                        vnx::store::SpecFileKind::Test, false, false)
                   .failed);
  const auto f = image.fields();
  // Bit k is set when channel first+k is used; for example mask(1, 5) puts channel 1 in bit 0 and
  // channel 5 in bit 4.
  auto mask = [&](int first, int count) {
    std::uint32_t m = 0;
    for (int k = 0; k < count; ++k)
      if (state.channels[static_cast<std::size_t>(first + k)].used) m |= 1u << k;
    return m;
  };
  // The four ranges cover channels 1 to 31 with no gap: 1–5, 6–25, 26–29 and 30–31.
  EXPECT_EQ(static_cast<std::uint32_t>(f.rpmMask), mask(1, 5));
  EXPECT_EQ(f.analogMask, mask(6, 20));
  EXPECT_EQ(static_cast<std::uint32_t>(f.switchMask), mask(26, 4));
  EXPECT_EQ(static_cast<std::uint32_t>(f.timerMask), mask(30, 2));
}

TEST_F(LoggerConfig, SegmentChangeOnlyWithYes) {
  auto box = sim({}, 4);
  const auto check = config(*box, "check");
  ASSERT_EQ(check.exitCode, 0) << check.err;
  EXPECT_TRUE(contains(check.out, "Varnix II Number of Segments is set to 4")) << check.out;

  // Four segments on the box: without --yes the send ends with exit code 1 and sends nothing.
  const auto refused = config(*box, "send");
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(contains(refused.err, "needs a Yes")) << refused.err;

  const auto send = config(*box, "send", {"--yes"});
  ASSERT_EQ(send.exitCode, 0) << send.err;
  const auto after = config(*box, "check", {"--json"});
  EXPECT_TRUE(contains(after.out, "\"matches\": true")) << after.out;
  box->stop();
  EXPECT_TRUE(fs::exists(out()));
}

// Each fault must end with exit code 1, the given message on stderr, and no block received.
TEST_F(LoggerConfig, FaultsEndWithAMessageAndNothingSent) {
  struct Case {
    std::vector<std::string> faults;
    std::string verb;
    std::vector<std::string> extra;
    std::string message;
  };
  const Case cases[] = {
      {{"config-corrupt"}, "check", {}, "Current Config in Varnix is corrupted or blank."},
      {{"config-corrupt"}, "send", {}, "seems corrupted; nothing was sent"},
      {{"config-short"}, "check", {}, "sent 304 of the 324 configuration bytes"},
      {{"config-short"}, "send", {"--yes"}, "sent 304 of the 324 configuration bytes"},
      {{"config-reject:4"}, "send", {"--yes"}, "Configuration download NOT successful."},
  };
  for (const Case& c : cases) {
    // Removed before each case so the final check sees only this case's simulator.
    fs::remove(out());
    auto box = sim(c.faults);
    const auto r = config(*box, c.verb, c.extra);
    // The fault name and verb go into each message so a failing row of the table can be told
    // apart.
    EXPECT_EQ(r.exitCode, 1) << c.faults[0] << " " << c.verb << ": " << r.out;
    EXPECT_TRUE(contains(r.err, c.message)) << c.faults[0] << " " << c.verb << ": " << r.err;
    box->stop();
    EXPECT_FALSE(fs::exists(out())) << c.faults[0] << " " << c.verb;
  }
}

TEST_F(LoggerConfig, RecoveredFaults) {
  // A corrupted block is replaced by the standard one when the user agrees.
  {
    auto box = sim({"config-corrupt"});
    const auto r = config(*box, "send", {"--yes"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    box->stop();
    EXPECT_EQ(vnx::test::readAll(out()).size(), 324u);
  }
  // A download the box refuses once goes through on the next attempt.
  fs::remove(out());
  {
    // With one refusal instead of the four above, the send succeeds. The simulator is given a
    // 316-byte block, and the CLI's report and the received file both follow that size rather than
    // 324.
    auto box = sim({"config-reject:1"}, 1, {"--config-bytes", "316"});
    const auto r = config(*box, "send", {"--yes", "--json"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "\"bytes\": 316")) << r.out;
    box->stop();
    EXPECT_EQ(vnx::test::readAll(out()).size(), 316u);
  }
}

TEST_F(LoggerConfig, MemoryCheckReport) {
  auto box = sim();
  const auto r = config(*box, "memory");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // rfind at position 0 returning 0 means the output starts with the header.
  EXPECT_EQ(r.out.rfind("Results of Memory Check:\n", 0), 0u) << r.out;
  EXPECT_TRUE(contains(r.out, "Memory test complete, 0 errors")) << r.out;
  EXPECT_TRUE(contains(r.out, "You MUST turn Off power to the Varnix II")) << r.out;
}

}  // namespace
