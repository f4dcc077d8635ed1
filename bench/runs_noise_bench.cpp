// Dividing a long recording into laps and cleaning its RPM channels, against
// one pass over the engine RPM samples already in memory.

#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>

#include "bench_prompts.h"
#include "bench_ratio.h"
#include "core/reduction/channel_data.h"
#include "core/reduction/dat_file.h"
#include "core/reduction/find_runs.h"
#include "core/reduction/noise_spikes.h"
#include "core/store/spec_file.h"
#include "make-example/example_test.h"

namespace {

namespace fs = std::filesystem;
namespace mx = vnx::make_example;
namespace rd = vnx::reduction;

// Samples per second given to the example generator and to both run finders, so the finders read
// sample indices at the rate the recording was written with.
constexpr int kRate = 200;
// Channel row whose events are loaded as the beacon times in the constructor.
constexpr int kTimerRow = 30;

// Three hours of a Varnix II at 200 samples per second with a lap beacon, made once.
struct LongSession {
  fs::path folder, cfg;
  vnx::shell::AppState app;
  rd::DatInfo info;
  std::vector<std::int16_t> rpm;
  std::vector<float> beacon;
  double typicalLap = 0;

  // Steps run in order: write the example test, open its spec file into app (which fills the
  // channel table that edit mode later uses), read the sibling .DAT header, then load row 1
  // samples and the timer row's events. The random folder suffix keeps simultaneous runs apart,
  // and any failure to make the test aborts, since no benchmark can run without it.
  LongSession() {
    folder = fs::temp_directory_path() / ("vnx-bench-runs-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    cfg = folder / "Long Session.CFG";
    mx::ExampleOptions options;
    options.rate = kRate;
    options.minutes = 180;
    const auto made = mx::writeExampleTest(cfg, options);
    if (!made.ok) std::abort();
    app.programFolder = folder;
    vnx::bench::AnsweringPrompts prompts;
    vnx::store::OpenSpecFile(app, vnx::store::OpenMode::Named, cfg.string(), prompts);
    info = rd::ReadDatHeader(fs::path(cfg).replace_extension(".DAT"));
    rpm = rd::LoadChannel(info, 1).samples;
    beacon = rd::LoadChannel(info, kTimerRow).events;
    // Mean spacing between beacons. For example, beacons at 10, 90 and 170 give (170 - 10) / 2 =
    // 80. With two or fewer beacons the fixed 80 is used instead.
    typicalLap = beacon.size() > 2 ? (beacon.back() - beacon.front()) / (beacon.size() - 1) : 80;
  }
  // The error_code overload of remove_all keeps a failed cleanup from throwing while statics are
  // destroyed at exit.
  ~LongSession() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

// A function-local static, so the three-hour session is built on the first call. Each benchmark
// calls this before its timed loop, so the build cost never falls inside a measurement. Every
// benchmark shares the one instance.
LongSession& session() {
  static LongSession s;
  return s;
}

// Baseline that every ratio is measured against. The 16-bit samples are summed into a 64-bit total
// so the sum cannot wrap, and DoNotOptimize keeps the compiler from dropping the work.
void BM_OnePassOverEngineRpm(benchmark::State& state) {
  const auto& rpm = session().rpm;
  for (auto _ : state)
    benchmark::DoNotOptimize(std::accumulate(rpm.begin(), rpm.end(), std::int64_t{0}));
}
BENCHMARK(BM_OnePassOverEngineRpm)->Unit(benchmark::kMillisecond);

void BM_FindRunsByTimer(benchmark::State& state) {
  const auto& s = session();
  for (auto _ : state)
    benchmark::DoNotOptimize(
        rd::lapTimerRuns(s.beacon, kRate, 1, static_cast<std::int64_t>(s.rpm.size())));
}
BENCHMARK(BM_FindRunsByTimer)->Unit(benchmark::kMillisecond);

void BM_FindRunsByRpmPattern(benchmark::State& state) {
  const auto& s = session();
  for (auto _ : state) benchmark::DoNotOptimize(rd::rpmPatternRuns(s.rpm, kRate, 1, s.typicalLap));
}
BENCHMARK(BM_FindRunsByRpmPattern)->Unit(benchmark::kMillisecond);

// Edit mode reads, repairs and rewrites the whole .DAT (temporary file, fsync, rename);
// one iteration, since a second one finds nothing left to repair.
void BM_NoiseEditorEditMode(benchmark::State& state) {
  // Takes the session mutably because editing rewrites its .DAT on disk. The rpm and beacon
  // vectors already in memory are not reloaded.
  auto& s = session();
  // Answers Yes, so any confirmation the editor asks for lets the edit go ahead.
  vnx::bench::AnsweringPrompts yes(vnx::common::Answer::Yes);
  rd::NoiseOptions options;
  options.edit = true;
  for (auto _ : state) benchmark::DoNotOptimize(rd::EditNoiseSpikes(s.cfg, s.app.channels, options, yes));
}
// Iterations(1) adds "/iterations:1" to the registered name, which is why the ratio list in main
// spells it that way.
BENCHMARK(BM_NoiseEditorEditMode)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  // Each pair names a measured benchmark and the baseline it is set against. The names must match
  // the registered ones exactly.
  return vnx::bench::runWithRatios(argc, argv,
                                   {{"BM_FindRunsByTimer", "BM_OnePassOverEngineRpm"},
                                    {"BM_FindRunsByRpmPattern", "BM_OnePassOverEngineRpm"},
                                    {"BM_NoiseEditorEditMode/iterations:1", "BM_OnePassOverEngineRpm"}});
}
