// Loading every channel of a long recording and converting it to engineering
// units, against reading the file's bytes once.

#include <cstdlib>
#include <filesystem>
#include <random>

#include "bench_ratio.h"
#include "core/channels/sensor_conversion.h"
#include "core/common/text_file.h"
#include "core/reduction/channel_data.h"
#include "core/reduction/dat_file.h"
#include "make-example/example_test.h"

namespace {

namespace fs = std::filesystem;
namespace mx = vnx::make_example;

// Three hours of a Varnix II with all its rows at 200 samples per second
// (about 125 MB), made once per run.
struct LongRecording {
  fs::path folder;
  fs::path cfg;
  mx::ChannelPlan plan;

  // The fixed seed of 1 makes every run time the same data. A failed write aborts, since no
  // benchmark could run without the file.
  LongRecording() {
    std::random_device rd;
    folder = fs::temp_directory_path() / ("vnx-bench-channels-" + std::to_string(rd()));
    fs::create_directories(folder);
    cfg = folder / "Long Session.CFG";
    mx::ExampleOptions options;
    options.family = mx::Family::Varnix2;
    options.rate = 200;
    options.minutes = 180;
    options.seed = 1;
    if (!mx::writeExampleTest(cfg, options).ok) std::abort();
    // The plan supplies each channel's row, kind and sensor text, which the load loop walks in
    // order.
    plan = mx::channelPlan(options.family, true);
  }
  // The error_code overload keeps a failed removal from throwing out of a destructor at program
  // exit.
  ~LongRecording() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  // The data file shares the .CFG's stem. Copying cfg first matters because replace_extension
  // changes its path in place.
  fs::path dat() const { return fs::path(cfg).replace_extension(".DAT"); }
};

// The function-local static builds the recording on first call only, and destroys it (removing the
// folder) at exit.
LongRecording& recording() {
  static LongRecording r;
  return r;
}

void BM_ReadFileBytes(benchmark::State& state) {
  const fs::path dat = recording().dat();
  for (auto _ : state) benchmark::DoNotOptimize(vnx::common::readFileBytes(dat));
  // Each iteration counts the whole file's size, so the reported throughput compares directly with
  // the load benchmark below.
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(dat)));
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond);

void BM_LoadAndConvertEveryChannel(benchmark::State& state) {
  const LongRecording& r = recording();
  const fs::path dat = r.dat();
  for (auto _ : state) {
    // The header is read inside the timed loop, so each iteration pays for it as a real load
    // would.
    const vnx::reduction::DatInfo info = vnx::reduction::ReadDatHeader(dat);
    for (const mx::PlannedChannel& c : r.plan.channels) {
      vnx::reduction::ChannelColumn column = vnx::reduction::LoadChannel(info, c.row);
      // Timer channels hold events rather than samples and get no conversion. Touching their data
      // keeps the load from being optimized away.
      if (column.timer) {
        benchmark::DoNotOptimize(column.events.data());
        continue;
      }
      vnx::channels::SensorContext context;
      context.kind = c.kind;
      context.row = c.row;
      const auto values = vnx::channels::ConvertSeries(
          vnx::channels::ParseSensor(c.sensor, context), column.samples);
      benchmark::DoNotOptimize(values.data());
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(dat)));
}
BENCHMARK(BM_LoadAndConvertEveryChannel)->Unit(benchmark::kMillisecond);

}  // namespace

// Pairs the full load and convert against a bare read of the same bytes.
int main(int argc, char** argv) {
  recording();  // made before timing starts
  return vnx::bench::runWithRatios(argc, argv,
                                   {{"BM_LoadAndConvertEveryChannel", "BM_ReadFileBytes"}});
}
