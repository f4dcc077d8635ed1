// A download at 38400 baud from the simulated logger: wall time as a ratio to
// the time the bytes that crossed the line need on the wire (ten bit times a
// byte, counted by the simulator). The gap is our own overhead plus the
// turnarounds of the protocol's acknowledgements.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/common/progress.h"
#include "core/logger/download.h"
#include "core/logger/logger_box.h"
#include "core/logger/termios_port.h"
#include "bench_prompts.h"
#include "make-example/example_test.h"

// Passed to posix_spawn so the simulator inherits this process's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

}  // namespace

int main() {
  // Finds the simulator relative to this executable: two directories up, then under
  // tools/logger-sim.
  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path sim =
      self.parent_path().parent_path() / "tools" / "logger-sim" / "varnix-logger-sim";
  // The process id in the folder name keeps concurrent runs from sharing files.
  const fs::path dir =
      fs::temp_directory_path() / ("vnx-download-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  vnx::make_example::ExampleOptions o;
  // Fifty samples a second for half a minute keeps the recording, and so the download, short.
  o.rate = 50;
  o.minutes = 0.5;
  const auto made = vnx::make_example::writeExampleTest(dir / "src" / "Bench.CFG", o);
  if (!made.ok) {
    std::fprintf(stderr, "%s\n", made.error.c_str());
    return 1;
  }
  const std::string link = (dir / "tty").string();
  const std::string stats = (dir / "stats.txt").string();
  // The simulator loads the test, serves it at 38400 baud on a terminal named by the link path,
  // and writes its byte counts to the stats file.
  std::vector<std::string> words{sim.string(), "--family",        "varnix2", "--baud", "38400",
                                 "--load",     made.cfg.string(), "--link",  link,     "--stats",
                                 stats};
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, sim.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 1;
  // Waits at most 250 × 20 ms = 5 s for the simulator to create its link, then continues either
  // way.
  for (int i = 0; i < 250 && !fs::is_symlink(link); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

  vnx::logger::TermiosPort port;
  vnx::logger::SteadyClock clock;
  vnx::common::NoProgress progress;
  vnx::bench::AnsweringPrompts prompts(vnx::common::Answer::Yes);
  vnx::logger::LoggerLink loggerLink(port, prompts, progress, clock);
  // The clock starts before identification, so the wall time includes identifying the logger as
  // well as the download.
  const auto start = std::chrono::steady_clock::now();
  vnx::logger::IdentifyOptions id;
  id.devices = {link};
  id.baud = 38400;
  id.fixedPort = true;
  const auto who = vnx::logger::IdentifyLogger(loggerLink, id);
  vnx::channels::ChannelTable table{};
  for (auto& row : table) row.used = 1;
  vnx::channels::ChannelPPRs pprs;
  pprs.engine = 4;
  // If identification fails, an empty result stands in and the error message is later taken from
  // the identification instead.
  const auto result = who.ok
                          ? vnx::logger::DownloadRecording(
                                loggerLink, who.identity, dir / "out.DAT", table, pprs, {}, prompts)
                          : vnx::logger::DownloadResult{};
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // waitpid blocks until the simulator has exited, before its stats file is read.
  loggerLink.close();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  long long to = 0, from = 0, v = 0;
  std::ifstream in(stats);
  // Reads whitespace-separated key and count pairs. Unknown keys are skipped, and a missing key
  // leaves its count at 0.
  for (std::string key; in >> key >> v;) {
    if (key == "to_host") to = v;
    if (key == "from_host") from = v;
  }
  // The folder is removed before the failure check, so it is cleared on both paths.
  fs::remove_all(dir);
  if (!result.ok) {
    std::fprintf(stderr, "download failed: %s\n",
                 who.ok ? result.error.c_str() : who.error.c_str());
    return 1;
  }
  // Ten bit times a byte at 38400 baud. For example, 3840 bytes in total give 1 s on the wire.
  const double wire = static_cast<double>(to + from) * 10.0 / 38400.0;
  std::printf("download of %lld data bytes: %lld bytes to the program, %lld from it\n",
              result.dataBytes, to, from);
  std::printf("wall %.2f s, wire %.2f s\n", wall, wire);
  std::printf("ratio download wall time / wire time = %.3f\n", wall / wire);
  return 0;
}
