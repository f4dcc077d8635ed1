// A download replacing a test, or a noise edit, killed at every step it
// passes, then the start-up of the desktop program: the old test or the new
// one stands whole, byte for byte, never a mix, and nothing is left over.
// A logout's SIGTERM at the same steps finishes or undoes the work by itself.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/shell/start_recovery.h"
#include "core/shell/startup.h"
#include "fake_prompts.h"
#include "logger_sim_support.h"
#include "make-example/example_test.h"

namespace vnx {
namespace {

namespace fs = std::filesystem;
using test::BoundedRun;
using test::readAll;
using test::SimulatedLogger;

constexpr const char* kExts[] = {".CFG", ".DAT", ".LAP"};
constexpr double kRunLimit = 60;

struct TestFiles {
  std::string cfg, dat, lap;
};

TestFiles filesOf(const fs::path& cfg) {
  return {readAll(cfg), readAll(fs::path(cfg).replace_extension(".DAT")),
          readAll(fs::path(cfg).replace_extension(".LAP"))};
}

void writeFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t lf; (lf = bytes.find('\n', start)) != std::string::npos; start = lf + 1)
    lines.push_back(bytes.substr(start, lf - start));
  return lines;
}

// Sets an environment variable for the runs of one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() { unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
};

class KillRecovery : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vnx-kill-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    for (const char* sub : {"out", "ref", "pf", "src"})
      fs::create_directories(dir_ / sub);
    oldSrc_ = recording("varnix3ch", 3);
    newSrc_ = recording("varnix4ch", 4);
    out_ = dir_ / "out" / "Test.CFG";
    ref_ = dir_ / "ref" / "Test.CFG";
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path recording(const std::string& family, unsigned seed) {
    make_example::ExampleOptions o;
    make_example::familyFromName(family, o.family);
    o.seed = seed;
    o.rate = 10;
    o.minutes = 0.1;
    o.laps = -1;
    const auto r = make_example::writeExampleTest(dir_ / "src" / (family + ".CFG"), o);
    EXPECT_TRUE(r.ok) << r.error;
    return r.cfg;
  }

  BoundedRun download(const fs::path& src, const fs::path& out, const fs::path& pf) {
    const std::string family = src.stem().string();
    SimulatedLogger sim(family, 38400, src, dir_);
    EXPECT_TRUE(sim.ready());
    return test::runBounded(
        VNX_CLI_BIN,
        {"download", "--port", sim.device(), "--baud", "38400", "--out", out.string(), "--specs",
         src.string(), "--program-folder", pf.string(), "--replace", "--edit-noise"},
        kRunLimit);
  }

  // What the desktop program does at its start, headless.
  void startProgram() {
    shell::AppState state;
    state.programFolder = dir_ / "pf";
    shell::readSettingsAndPreferences(state);
    test::FakePrompts prompts;
    EXPECT_TRUE(shell::recoverAndRestoreCurrentTest(state, prompts));
    EXPECT_TRUE(fs::equivalent(state.CurrentTestPath, out_));
  }

  // The old test or the new one, whole; only the three files in the folder.
  // Returns whether it is the new one.
  bool expectWholeTest() {
    const TestFiles now = filesOf(out_);
    const bool isOld = now.cfg == old_.cfg && now.dat == old_.dat && now.lap == old_.lap;
    bool isNew = now.dat == new_.dat && now.lap == new_.lap;
    const auto mine = linesOf(now.cfg), ref = linesOf(new_.cfg);
    isNew = isNew && mine.size() == ref.size();
    for (std::size_t i = 0; isNew && i < ref.size(); ++i)
      // The own path, the test's time and date and its run number (each
      // download is a new run) differ between the two downloads.
      isNew = mine[i] == ref[i] || i == 1 + 80 + 24 || i == 1 + 80 + 25 || i == 1 + 150 + 1 ||
              (ref[i] == ref_.string() + "\r" && mine[i] == out_.string() + "\r");
    EXPECT_TRUE(isOld || isNew) << "a mix of the old and the new test";
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out_.parent_path()))
      names.push_back(e.path().filename().string());
    // A download killed before its install began leaves its hidden scratch
    // files (no journal names them; the next download into the name clears
    // them); anything else is a leftover.
    if (isOld)
      std::erase_if(names, [](const std::string& n) { return n.rfind(".~dl-Test.", 0) == 0; });
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Test.CFG", "Test.DAT", "Test.LAP"}));
    return isNew;
  }

  void prepare() {
    ASSERT_EQ(download(newSrc_, ref_, dir_ / "pf").exitCode, 0);
    new_ = filesOf(ref_);
    ASSERT_EQ(download(oldSrc_, out_, dir_ / "pf").exitCode, 0);
    old_ = filesOf(out_);
    ASSERT_NE(old_.dat, new_.dat);
  }

  void putOldTestBack() {
    for (const auto& e : fs::directory_iterator(out_.parent_path())) fs::remove(e.path());
    writeFile(out_, old_.cfg);
    writeFile(fs::path(out_).replace_extension(".DAT"), old_.dat);
    writeFile(fs::path(out_).replace_extension(".LAP"), old_.lap);
  }

  fs::path dir_, oldSrc_, newSrc_, out_, ref_;
  TestFiles old_, new_;
};

TEST_F(KillRecovery, ADownloadKilledAtAnyStepLeavesTheOldOrTheNewTestWhole) {
  // The new test as a download of another recording gives it; the old test,
  // downloaded into the folder the history log names.
  prepare();

  int killed = 0, newKept = 0;
  for (int step = 1;; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    putOldTestBack();
    BoundedRun run;
    {
      const ScopedEnv kill("VNX_TEST_KILL_AT", std::to_string(step));
      run = download(newSrc_, out_, dir_ / "pf");
    }
    ASSERT_FALSE(run.timedOut);
    if (run.exitCode == 0) break;  // past the last step: the download ran to its end
    ASSERT_EQ(run.exitCode, 128 + SIGKILL) << run.err;
    ++killed;
    startProgram();
    newKept += expectWholeTest();
    ASSERT_LT(step, 200);
  }
  EXPECT_TRUE(expectWholeTest());
  std::printf("kill points exercised: %d (new test kept after %d)\n", killed, newKept);
  EXPECT_GE(killed, 15);
  EXPECT_GT(newKept, 0);
  EXPECT_LT(newKept, killed);
}

// SIGTERM (a logout) at the same steps: the download ends by itself, leaving
// the old test or the new one whole without any recovery, and no journal.
TEST_F(KillRecovery, ATerminatedDownloadFinishesOrUndoesItselfWithoutHelp) {
  prepare();
  // Every other step, across the transfer, the noise check, the laps and the install.
  int terminated = 0;
  for (int step = 1; step <= 31; step += 2) {
    SCOPED_TRACE("SIGTERM at step " + std::to_string(step));
    putOldTestBack();
    BoundedRun run;
    {
      const ScopedEnv at("VNX_TEST_KILL_AT", std::to_string(step));
      const ScopedEnv signal("VNX_TEST_KILL_SIGNAL", "TERM");
      run = download(newSrc_, out_, dir_ / "pf");
    }
    ASSERT_FALSE(run.timedOut);
    // Ended by itself, never by the signal; no start-up recovery in between.
    ASSERT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode << run.err;
    EXPECT_EQ(expectWholeTest(), run.exitCode == 0) << run.err;
    ++terminated;
  }
  std::printf("SIGTERM points exercised: %d\n", terminated);
}

// A noise edit writes the .DAT through a temporary file: killed anywhere, the
// .DAT is the old or the edited one and the start leaves no half-written file.
TEST_F(KillRecovery, ANoiseEditKilledAtAnyStepLeavesAWholeDataFile) {
  // A recording with the spikes and drop-outs the generator seeds.
  make_example::ExampleOptions o;
  o.seed = 8;
  o.rate = 20;
  o.minutes = 0.2;
  for (const fs::path& cfg : {out_, ref_}) ASSERT_TRUE(make_example::writeExampleTest(cfg, o).ok);
  old_ = filesOf(out_);
  auto noiseEdit = [&](const fs::path& cfg) {
    return test::runProgram(
        VNX_CLI_BIN, {"noise", cfg.string(), "--edit", "--program-folder", (dir_ / "pf").string()});
  };
  ASSERT_EQ(noiseEdit(ref_).exitCode, 0);
  const std::string edited = readAll(fs::path(ref_).replace_extension(".DAT"));
  ASSERT_NE(edited, old_.dat);
  {
    shell::AppState state;  // the test the program had open
    state.programFolder = dir_ / "pf";
    state.settings.history[0].testPath = out_.string();
    ASSERT_TRUE(shell::WriteSettings(state));
  }

  int killed = 0, editKept = 0;
  for (int step = 1;; ++step) {
    SCOPED_TRACE("killed at step " + std::to_string(step));
    test::ProgramRun run;
    {
      const ScopedEnv kill("VNX_TEST_KILL_AT", std::to_string(step));
      run = noiseEdit(out_);
    }
    if (run.exitCode == 0) break;
    ASSERT_EQ(run.exitCode, 128 + SIGKILL) << run.err;
    ++killed;
    startProgram();
    const TestFiles now = filesOf(out_);
    EXPECT_EQ(now.cfg, old_.cfg);
    EXPECT_EQ(now.lap, old_.lap);
    EXPECT_TRUE(now.dat == old_.dat || now.dat == edited);
    editKept += now.dat == edited;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out_.parent_path()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Test.CFG", "Test.DAT", "Test.LAP"}));
    writeFile(fs::path(out_).replace_extension(".DAT"), old_.dat);
    ASSERT_LT(step, 50);
  }
  EXPECT_EQ(readAll(fs::path(out_).replace_extension(".DAT")), edited);
  std::printf("noise edit kill points exercised: %d (edit kept after %d)\n", killed, editKept);
  EXPECT_GE(killed, 2);
}

}  // namespace
}  // namespace vnx
