// Output series of a long recording against one pass over its loaded samples,
// and gear detection through a long stretch of clutch slip.

#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <random>

#include "bench_ratio.h"
#include "bench_long_session.h"
#include "core/common/prompts.h"
#include "core/reduction/output_builder.h"
#include "core/reduction/output_gear.h"
#include "core/store/spec_file.h"
#include "make-example/example_test.h"

namespace {

namespace fs = std::filesystem;
namespace mx = vnx::make_example;
namespace rd = vnx::reduction;

using vnx::common::SilentPrompts;

// Three hours of a Varnix II, 31 rows at 200 samples per second, made once.
struct LongTest {
  fs::path folder;
  fs::path cfg;
  vnx::shell::AppState state;
  SilentPrompts prompts;
  std::optional<rd::OutputTest> warm;  // every channel the figures use already loaded

  LongTest() {
    cfg = vnx::bench::makeLongSession("vnx-bench-output-", state, prompts);
    folder = cfg.parent_path();
    warm = prepare();
    for (int row = 1; row <= 29; ++row) warm->converted(row);
  }
  ~LongTest() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  std::optional<rd::OutputTest> prepare() {
    auto t = rd::PREPMAKEOUT(cfg, state, prompts);
    if (!t) std::abort();
    return t;
  }
};

LongTest& longTest() {
  static LongTest t;
  return t;
}

// The baseline: one pass over the converted samples of the rows the series read.
void BM_OnePassOverSamples(benchmark::State& state) {
  auto& t = *longTest().warm;
  for (auto _ : state) {
    double sum = 0;
    for (int row : {1, 2, 3}) {
      const auto v = t.converted(row);
      sum = std::accumulate(v.begin(), v.end(), sum);
    }
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_OnePassOverSamples)->Unit(benchmark::kMillisecond);

void buildEveryLap(rd::OutputTest& t, const std::vector<int>& codes, int types) {
  SilentPrompts prompts;
  for (int lap = 1; lap <= t.runs().count(); ++lap)
    for (int code : codes) {
      rd::OutputRequest req;
      req.quantity = code;
      req.run = lap;
      req.seriesInRequest = types;
      auto s = rd::BuildSeries(t, req, prompts);
      benchmark::DoNotOptimize(s);
    }
}

// Engine RPM, MPH, gear and power for every lap (the whole recording once).
void BM_FourTypesEveryLap(benchmark::State& state) {
  auto& t = *longTest().warm;
  for (auto _ : state) buildEveryLap(t, {1, 3, 14, 7}, 4);
}
BENCHMARK(BM_FourTypesEveryLap)->Unit(benchmark::kMillisecond);

// The same from a freshly prepared test: the channels are read from the file as well.
void BM_FourTypesEveryLapCold(benchmark::State& state) {
  for (auto _ : state) {
    auto t = longTest().prepare();
    buildEveryLap(*t, {1, 3, 14, 7}, 4);
  }
}
BENCHMARK(BM_FourTypesEveryLapCold)->Unit(benchmark::kMillisecond);

// A graph overlay: 10 laps × 10 data types.
void BM_TenLapsTenTypes(benchmark::State& state) {
  auto& t = *longTest().warm;
  const std::vector<int> codes{1,
                               3,
                               2,
                               5,
                               7,
                               14,
                               10,
                               rd::quantity::rawCode(22),
                               rd::quantity::rawCode(6),
                               rd::quantity::rawCode(16)};
  SilentPrompts prompts;
  for (auto _ : state)
    for (int lap = 1; lap <= std::min(10, t.runs().count()); ++lap)
      for (int code : codes) {
        rd::OutputRequest req;
        req.quantity = code;
        req.run = lap;
        req.seriesInRequest = 10;
        auto s = rd::BuildSeries(t, req, prompts);
        benchmark::DoNotOptimize(s);
      }
}
BENCHMARK(BM_TenLapsTenTypes)->Unit(benchmark::kMillisecond);

// Gear detection over 3 hours of arrays at 200 samples/s; with slipMinutes of
// judder (a ratio that never settles and matches no gear) in the middle.
struct GearArrays {
  std::vector<double> engine, wheel, ratio;
  rd::GearBox box{{2.9, 1.9, 1.4, 1.1, 0.9}, false};
  explicit GearArrays(double slipMinutes) {
    const std::size_t n = 3 * 3600 * 200;
    const auto slipFrom = static_cast<std::size_t>(3600 * 200);
    const auto slipTo = slipFrom + static_cast<std::size_t>(slipMinutes * 60 * 200);
    engine.resize(n);
    wheel.assign(n, 1000);
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t gear = (k / 4000) % 5;  // a shift every 20 s
      double r = box.expected[gear];
      if (k >= slipFrom && k < slipTo) r = 3.5 * (1.0 + 0.15 * static_cast<double>((k / 40) % 3));
      engine[k] = 1000 * r;
    }
    ratio = rd::measuredRatio(engine, wheel);
  }
};

void BM_GearPass(benchmark::State& state) {
  static const GearArrays plain(0);
  for (auto _ : state) {
    double sum = std::accumulate(plain.ratio.begin(), plain.ratio.end(), 0.0);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_GearPass)->Unit(benchmark::kMillisecond);

void BM_GearsNoSlip(benchmark::State& state) {
  static const GearArrays plain(0);
  for (auto _ : state)
    benchmark::DoNotOptimize(rd::detectGears(plain.ratio, plain.engine, plain.box, 0.005));
}
BENCHMARK(BM_GearsNoSlip)->Unit(benchmark::kMillisecond);

void BM_GearsThirtyMinuteSlip(benchmark::State& state) {
  static const GearArrays slipping(30);
  for (auto _ : state)
    benchmark::DoNotOptimize(rd::detectGears(slipping.ratio, slipping.engine, slipping.box, 0.005));
}
BENCHMARK(BM_GearsThirtyMinuteSlip)->Unit(benchmark::kMillisecond);

// Twice the slip: linear detection costs twice the extra, not four times.
void BM_GearsSixtyMinuteSlip(benchmark::State& state) {
  static const GearArrays slipping(60);
  for (auto _ : state)
    benchmark::DoNotOptimize(rd::detectGears(slipping.ratio, slipping.engine, slipping.box, 0.005));
}
BENCHMARK(BM_GearsSixtyMinuteSlip)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  longTest();  // made before timing starts
  return vnx::bench::runWithRatios(argc, argv,
                                   {{"BM_FourTypesEveryLap", "BM_OnePassOverSamples"},
                                    {"BM_FourTypesEveryLapCold", "BM_OnePassOverSamples"},
                                    {"BM_TenLapsTenTypes", "BM_OnePassOverSamples"},
                                    {"BM_GearsNoSlip", "BM_GearPass"},
                                    {"BM_GearsThirtyMinuteSlip", "BM_GearPass"},
                                    {"BM_GearsSixtyMinuteSlip", "BM_GearPass"}});
}
