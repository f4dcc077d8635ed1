#pragma once
// The long recording the output and graph benchmarks share: three hours of a
// Varnix II at 200 samples per second, written into a fresh temporary folder
// and opened as the current test.

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"
#include "core/store/spec_file.h"
#include "make-example/example_test.h"

namespace vnx::bench {

// Returns the test's .CFG; the folder holding it is its parent.
inline std::filesystem::path makeLongSession(const std::string& tag, shell::AppState& state,
                                             common::Prompts& prompts) {
  namespace fs = std::filesystem;
  std::random_device device;
  const fs::path folder = fs::temp_directory_path() / (tag + std::to_string(device()));
  fs::create_directories(folder);
  const fs::path cfg = folder / "Long Session.CFG";
  make_example::ExampleOptions options;
  options.rate = 200;
  options.minutes = 180;
  if (!make_example::writeExampleTest(cfg, options).ok) std::abort();
  state.programFolder = folder / "prog";
  if (store::OpenSpecFile(state, store::OpenMode::Named, cfg.string(), prompts,
                          store::SpecFileKind::Test, false, false)
          .failed)
    std::abort();
  return cfg;
}

}  // namespace vnx::bench
