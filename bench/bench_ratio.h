#pragma once
// Runs the registered benchmarks and prints each figure as a ratio to its
// baseline, both measured in this run: machines differ, ratios travel.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vnx::bench {

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs)
      if (!r.error_occurred) seconds[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

// pairs: {measured, baseline} benchmark names.
inline int runWithRatios(int argc, char** argv,
                         const std::vector<std::pair<std::string, std::string>>& pairs) {
  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [measured, baseline] : pairs) {
    auto m = reporter.seconds.find(measured);
    auto b = reporter.seconds.find(baseline);
    if (m == reporter.seconds.end() || b == reporter.seconds.end() || b->second <= 0) continue;
    std::printf("ratio %s / %s = %.2f\n", measured.c_str(), baseline.c_str(), m->second / b->second);
  }
  benchmark::Shutdown();
  return 0;
}

}  // namespace vnx::bench
