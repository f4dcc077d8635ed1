// Live readings of a Varnix II at 38400 baud from the simulated logger on a
// pseudo-terminal, every channel row the example records switched on. Per
// reading cycle (request, reply, conversion and formatting of every row):
//  - wall time as a ratio to the wire time of the cycle's request and reply
//    bytes (ten bit times a byte), counted at the port;
//  - the time spent waiting for the reply, and the rest of the cycle;
//  - the thread's CPU time of the cycle, and of the cycle outside the port
//    calls (the conversion and formatting of the rows, the frame's checks),
//    as fractions of the 100 ms period of ten readings a second.
// Cycles run back to back, so the figures are the cycle's own cost.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/channels/channel_pprs.h"
#include "core/channels/logger_types.h"
#include "core/channels/master_specs.h"
#include "core/common/progress.h"
#include "core/logger/live_readings.h"
#include "core/logger/termios_port.h"
#include "core/shell/app_state.h"
#include "core/store/spec_file.h"
#include "bench_prompts.h"
#include "make-example/example_test.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

double seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The real port, counting the bytes that cross it, the time spent waiting and
// the CPU time of the port calls (the box paces its bytes, so the wait wakes
// once a byte or so).
class CountingPort final : public vnx::logger::BytePort {
 public:
  explicit CountingPort(vnx::logger::BytePort& port) : port_(port) {}
  bool open(const std::string& device, int baud) override { return port_.open(device, baud); }
  void close() override { port_.close(); }
  bool isOpen() const override { return port_.isOpen(); }
  bool write(std::string_view bytes) override {
    const double c0 = threadCpuSeconds();
    written += static_cast<long long>(bytes.size());
    const bool ok = port_.write(bytes);
    portCpu += threadCpuSeconds() - c0;
    return ok;
  }
  std::size_t bytesWaiting() override {
    const double c0 = threadCpuSeconds();
    const std::size_t n = port_.bytesWaiting();
    portCpu += threadCpuSeconds() - c0;
    return n;
  }
  std::string read(std::size_t max) override {
    const double c0 = threadCpuSeconds();
    std::string got = port_.read(max);
    readBytes += static_cast<long long>(got.size());
    portCpu += threadCpuSeconds() - c0;
    return got;
  }
  void waitForBytes(int ms) override {
    const double c0 = threadCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    port_.waitForBytes(ms);
    waited += seconds(std::chrono::steady_clock::now() - t0);
    portCpu += threadCpuSeconds() - c0;
  }
  void setLines(bool rts, bool dtr) override { port_.setLines(rts, dtr); }
  bool lost() const override { return port_.lost(); }
  std::string errorText() const override { return port_.errorText(); }

  long long written = 0, readBytes = 0;
  double waited = 0;
  double portCpu = 0;

 private:
  vnx::logger::BytePort& port_;
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  constexpr int kBaud = 38400;
  constexpr int kCycles = 200;
  constexpr double kPeriod = 0.1;  // ten readings a second

  const fs::path self = fs::read_symlink("/proc/self/exe");
  const fs::path sim =
      self.parent_path().parent_path() / "tools" / "logger-sim" / "varnix-logger-sim";
  const fs::path dir = fs::temp_directory_path() / ("vnx-live-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  vnx::make_example::ExampleOptions o;
  o.minutes = 0.5;
  const auto made = vnx::make_example::writeExampleTest(dir / "src" / "Bench.CFG", o);
  if (!made.ok) {
    std::fprintf(stderr, "%s\n", made.error.c_str());
    return 1;
  }
  // The session's specs are those of the recording: every row it records is used.
  vnx::bench::AnsweringPrompts prompts(vnx::common::Answer::Yes);
  vnx::shell::AppState state;
  state.programFolder = dir;
  if (vnx::store::OpenSpecFile(state, vnx::store::OpenMode::Named, made.cfg.string(), prompts,
                               vnx::store::SpecFileKind::Test, false, false)
          .failed) {
    std::fprintf(stderr, "%s: can't be read as a spec file\n", made.cfg.string().c_str());
    return 1;
  }

  const std::string link = (dir / "tty").string();
  std::vector<std::string> words{
      sim.string(), "--family",        "varnix2", "--baud", std::to_string(kBaud),
      "--load",     made.cfg.string(), "--link",  link};
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, sim.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return 1;
  for (int i = 0; i < 250 && !fs::is_symlink(link); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

  vnx::logger::LiveSetup setup;
  setup.specs = vnx::channels::loggerSpecsOf(state);
  setup.specs.fields[2] = "0";  // port 1 is the simulator's link
  setup.pprs = vnx::channels::GetChannelPPRs(state);
  setup.devices = {link};
  setup.baud = kBaud;
  setup.fixedPort = true;
  setup.offerDemo = false;
  setup.updateRate = 10;
  setup.programFolder = dir;

  vnx::logger::TermiosPort termios;
  CountingPort port(termios);
  vnx::logger::SteadyClock clock;
  vnx::common::NoProgress progress;
  vnx::logger::LiveSession session(port, clock, prompts, progress);
  const auto started = session.start(setup);
  std::string error = started.ok ? std::string() : started.error;

  std::vector<double> wall, wire, wait, cpu, ownCpu;
  int usedRows = 0, rowsWithData = 0, rows = 0;
  std::string withoutValue;  // used rows the box sends no value for
  for (int n = 0; error.empty() && n < kCycles; ++n) {
    port.written = port.readBytes = 0;
    port.waited = port.portCpu = 0;
    const double cpu0 = threadCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    const auto r = session.cycle();
    wall.push_back(seconds(std::chrono::steady_clock::now() - t0));
    cpu.push_back(threadCpuSeconds() - cpu0);
    ownCpu.push_back(cpu.back() - port.portCpu);
    wait.push_back(port.waited);
    wire.push_back(static_cast<double>(port.written + port.readBytes) * 10.0 / kBaud);
    if (r.ended || !r.frame) error = r.error.empty() ? "no reading" : r.error;
    rows = static_cast<int>(r.rows.size());
    usedRows = static_cast<int>(
        std::count_if(r.rows.begin(), r.rows.end(), [](const auto& row) { return row.used; }));
    rowsWithData = static_cast<int>(
        std::count_if(r.rows.begin(), r.rows.end(), [](const auto& row) { return row.hasData; }));
    withoutValue.clear();
    for (const auto& row : r.rows)
      if (row.used && !row.hasData)
        withoutValue += " " + std::to_string(row.row) + " (" + row.name + ")";
  }
  session.stop();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  fs::remove_all(dir);
  if (!error.empty()) {
    std::fprintf(stderr, "live readings failed after %zu cycles: %s\n", wall.size(), error.c_str());
    return 1;
  }

  const double mWall = median(wall), mWire = median(wire), mWait = median(wait), mCpu = median(cpu);
  const double mOwnCpu = median(ownCpu);
  double worstRest = 0;  // the longest stretch of a cycle outside the reply wait
  for (std::size_t k = 0; k < wall.size(); ++k) worstRest = std::max(worstRest, wall[k] - wait[k]);
  const double worstWall = *std::max_element(wall.begin(), wall.end());
  std::vector<double> sorted = wall;
  std::sort(sorted.begin(), sorted.end());
  const double p95Wall = sorted[sorted.size() * 95 / 100];
  std::printf(
      "%d cycles, rows shown %d, used %d, with a value each cycle %d; used without "
      "one:%s\n",
      kCycles, rows, usedRows, rowsWithData, withoutValue.c_str());
  std::printf(
      "per cycle (median): wall %.2f ms, wire %.2f ms, reply wait %.2f ms, "
      "rest %.3f ms, thread CPU %.3f ms; 95th percentile %.2f ms, slowest %.2f ms\n",
      mWall * 1e3, mWire * 1e3, mWait * 1e3, (mWall - mWait) * 1e3, mCpu * 1e3, p95Wall * 1e3,
      worstWall * 1e3);
  std::printf("ratio live cycle wall time / wire time = %.3f\n", mWall / mWire);
  std::printf("ratio live cycle wall time / period = %.3f\n", mWall / kPeriod);
  std::printf(
      "longest part of a cycle outside the reply wait: %.3f ms (most CPU a cycle used "
      "there: %.3f ms)\n",
      worstRest * 1e3, *std::max_element(ownCpu.begin(), ownCpu.end()) * 1e3);
  std::printf("conversion and formatting (CPU outside the port calls): %.3f ms a cycle\n",
              mOwnCpu * 1e3);
  std::printf("ratio live cycle CPU time / period = %.4f\n", mCpu / kPeriod);
  std::printf("ratio live conversion CPU time / period = %.4f\n", mOwnCpu / kPeriod);
  return 0;
}
