/*
 * Helpers for the download tests: reading .DAT bytes and picking 16-bit samples out of them,
 * running a program as a child under a time limit, and starting a simulator process that publishes
 * its device as a symlink. runBounded and SimulatedLogger both start their child with posix_spawn,
 * and both reap it through waitBounded, which polls and kills the child once its deadline passes.
 * A SimulatedLogger's device() path is only usable once ready() is true. Its stats() file is meant
 * to be read after stop() has ended the process.
 */
#pragma once
// The simulated logger on a pseudo-terminal, and running the tool against it
// with a bound on the time, for the download tests.

#include "test_paths.h"
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/reduction/dat_file.h"
#include "run_program.h"

namespace vnx::test {

// The bytes of a file.
inline std::string readAll(const std::filesystem::path& p) {
  // Binary mode keeps every byte as stored. When the file can't be opened, the stream iterators
  // are at their end at once, so the result is an empty string.
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The 16-bit sample at a 1-based .DAT position (low byte first).
inline std::int16_t sampleAt(const std::string& bytes, std::int64_t position) {
  // Positions count from 1, so position 1 is byte index 0. The caller must keep position + 1
  // inside bytes, since operator[] checks nothing. Example: bytes 0x34, 0x12 at positions 1 and 2
  // give 0x1234 = 4660.
  const auto at = static_cast<std::size_t>(position - 1);
  // Each byte goes through unsigned char first so it can't sign-extend. The 16 bits are then taken
  // as signed, so 0xFF, 0xFF reads as -1.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(
      static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// The samples of one second-generation slot.
inline std::vector<std::int16_t> slotSamples(const std::string& bytes,
                                             const vnx::reduction::DatSlot& s) {
  std::vector<std::int16_t> v;
  // Samples lie two bytes apart from strt on, and pts counts them. A slot whose strt is zero or
  // less gives an empty vector. Example: strt 101 and pts 3 read positions 101, 103 and 105.
  for (std::int32_t n = 0; s.strt > 0 && n < s.pts; ++n)
    v.push_back(sampleAt(bytes, s.strt + 2LL * n));
  return v;
}

// Waits for a child at most `seconds`; kills it after. True when it ended by itself.
inline bool waitBounded(pid_t pid, double seconds, int& status) {
  // The deadline is on the steady clock, so changes to wall time can neither shorten nor stretch
  // it.
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    // With WNOHANG this returns at once, giving 0 while the child still runs, so the loop polls
    // every 20 ms until the deadline.
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return true;
    if (std::chrono::steady_clock::now() >= end) {
      // SIGKILL can't be caught, and the blocking waitpid after it reaps the child, so status then
      // holds the kill signal.
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Outcome of runBounded. exitCode stays -1 when the spawn fails; otherwise it is the exit status,
// or 128 plus the terminating signal.
struct BoundedRun {
  int exitCode = -1;
  bool timedOut = false;
  std::string out, err;
};

// Output goes to files, so nothing can block the child.
inline BoundedRun runBounded(const std::string& program, const std::vector<std::string>& args,
                             double seconds) {
  BoundedRun run;
  // mkstemp replaces the XXXXXX in place, so these arrays must be writable; they then hold the
  // real names that are unlinked at the end.
  char outName[] = "/tmp/vnx-e2e-out-XXXXXX";
  char errName[] = "/tmp/vnx-e2e-err-XXXXXX";
  const int outFd = mkstemp(outName);
  const int errFd = mkstemp(errName);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's stdout and stderr become the two temp files, while the parent keeps its own
  // descriptors to read them back.
  posix_spawn_file_actions_adddup2(&actions, outFd, 1);
  posix_spawn_file_actions_adddup2(&actions, errFd, 2);
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings held by words, so words must outlive the spawn. The list ends in
  // nullptr, as exec requires.
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    run.timedOut = !waitBounded(pid, seconds, status);
    // After a timeout the status comes from the SIGKILL, so exitCode is 128 + 9 = 137 and timedOut
    // is set.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  // The child wrote through a file offset it shares with these descriptors, so each file is
  // rewound before it is read from the start.
  lseek(outFd, 0, SEEK_SET);
  lseek(errFd, 0, SEEK_SET);
  run.out = drain(outFd);
  run.err = drain(errFd);
  unlink(outName);
  unlink(errName);
  return run;
}

// One simulator process; stopped (and its counts written) when destroyed.
class SimulatedLogger {
 public:
  // Builds the simulator command line from the family, baud rate, .CFG to load, segment count,
  // link path and stats path. It then adds one --fault pair per fault and passes the extra options
  // as they are.
  SimulatedLogger(const std::string& family, int baud, const std::filesystem::path& cfg,
                  const std::filesystem::path& folder, const std::vector<std::string>& faults = {},
                  int segments = 1, const std::vector<std::string>& options = {})
      : link_(folder / "ttyVNX"), stats_(folder / "sim-stats.txt") {
    std::vector<std::string> words{VNX_SIM_BIN,    "--family",           family,
                                   "--baud",       std::to_string(baud), "--load",
                                   cfg.string(),   "--segments",         std::to_string(segments),
                                   "--link",       link_.string(),       "--stats",
                                   stats_.string()};
    for (const auto& f : faults) {
      words.push_back("--fault");
      words.push_back(f);
    }
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = (folder / "sim-log.txt").string();
    // stdout truncates the log once; stderr then opens the same file again in append mode.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // A failed spawn leaves pid_ at -1, which skips the wait for the link and makes stop() return
    // at once.
    if (posix_spawn(&pid_, VNX_SIM_BIN, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Ready once the link exists.
    for (int i = 0; i < 250 && pid_ > 0; ++i) {
      std::error_code ec;
      // The error_code overload keeps a link that does not exist yet from throwing.
      if (std::filesystem::is_symlink(link_, ec)) {
        ready_ = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~SimulatedLogger() { stop(); }
  SimulatedLogger(const SimulatedLogger&) = delete;
  SimulatedLogger& operator=(const SimulatedLogger&) = delete;

  bool ready() const { return ready_; }
  std::string device() const { return link_.string(); }
  // Stops the simulator; its counts are then in stats().
  void stop() {
    if (pid_ <= 0) return;
    // SIGTERM lets the simulator end on its own. If it has not ended within five seconds,
    // waitBounded kills it.
    kill(pid_, SIGTERM);
    int status = 0;
    waitBounded(pid_, 5, status);
    // Resetting pid_ makes a second stop(), such as the one in the destructor, do nothing.
    pid_ = -1;
  }
  // Bytes that crossed the line: to the program, from the program.
  std::pair<long long, long long> stats() const {
    // Reads whitespace-separated key and value pairs and passes over unknown keys. A missing file
    // or key leaves that count at 0. Example: "to_host 120 from_host 8" gives {120, 8}.
    std::ifstream in(stats_);
    std::string key;
    long long v = 0, to = 0, from = 0;
    while (in >> key >> v) {
      if (key == "to_host") to = v;
      if (key == "from_host") from = v;
    }
    return {to, from};
  }

 private:
  std::filesystem::path link_, stats_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

}  // namespace vnx::test
