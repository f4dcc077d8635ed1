// Opening a test's spec file against reading its bytes once.

#include <cstdlib>
#include <filesystem>

#include "bench_prompts.h"
#include "bench_ratio.h"
#include "core/common/prompts.h"
#include "core/common/text_file.h"
#include "core/store/spec_file.h"
#include "make-example/example_test.h"

namespace {

namespace fs = std::filesystem;

// Built once on first use in a fixed folder, so repeated runs reuse and overwrite the same file.
// One lap keeps the test small. A failed write aborts the run.
const fs::path& sampleTest() {
  static const fs::path path = [] {
    const fs::path dir = fs::temp_directory_path() / "vnx-bench-spec";
    fs::create_directories(dir);
    const fs::path file = dir / "Bench.CFG";
    vnx::make_example::ExampleOptions options;
    options.laps = 1;
    if (!vnx::make_example::writeExampleTest(file, options).ok) std::abort();
    return file;
  }();
  return path;
}

// Baseline: the raw bytes of the .CFG, with no parsing.
void BM_ReadBytes(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(vnx::common::readFileBytes(sampleTest()));
}
BENCHMARK(BM_ReadBytes);

void BM_OpenSpecFile(benchmark::State& state) {
  vnx::shell::AppState app;
  // The program folder is the sample's own folder, so OpenSpecFile resolves files beside the test.
  app.programFolder = sampleTest().parent_path();
  vnx::bench::AnsweringPrompts prompts;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        vnx::store::OpenSpecFile(app, vnx::store::OpenMode::Named, sampleTest().string(), prompts));
}
BENCHMARK(BM_OpenSpecFile);

void BM_SaveSpecFile(benchmark::State& state) {
  vnx::shell::AppState app;
  app.programFolder = sampleTest().parent_path();
  vnx::bench::AnsweringPrompts prompts;
  // Opened once before the loop so app holds the specs. Each iteration then only saves the working
  // copy, with an empty name.
  vnx::store::OpenSpecFile(app, vnx::store::OpenMode::Named, sampleTest().string(), prompts);
  for (auto _ : state)
    benchmark::DoNotOptimize(
        vnx::store::SaveSpecFile(app, vnx::store::SaveMode::WorkingCopy, "", prompts));
}
BENCHMARK(BM_SaveSpecFile);

}  // namespace

int main(int argc, char** argv) {
  return vnx::bench::runWithRatios(
      argc, argv, {{"BM_OpenSpecFile", "BM_ReadBytes"}, {"BM_SaveSpecFile", "BM_ReadBytes"}});
}
