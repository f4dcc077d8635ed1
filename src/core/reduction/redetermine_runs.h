#pragma once
// "Redetermine Beg/End of Laps": load what the run finder needs from a test's
// files, divide the recording again and write the .LAP.

#include <filesystem>
#include <string>

#include "core/common/progress.h"
#include "core/common/prompts.h"
#include "core/reduction/dat_file.h"
#include "core/reduction/find_runs.h"
#include "core/reduction/time_slip_run.h"
#include "core/shell/app_state.h"

namespace vnx::reduction {

// The name of the test's Type of Run (SpecSet 3 field 7, an item of
// COMBO/CMB3-7; the program's own list when that file cannot be read). No
// choice reads as Custom.
std::string typeOfRunName(const shell::AppState& state);

// The columns and settings FindRuns needs, from the test's channel table, specs and .DAT.
RunData loadRunData(const shell::AppState& state, const DatInfo& dat, RunKind kind);

struct RedetermineResult {
  bool written = false;  // the .LAP was replaced
  std::string error;     // why not (nothing was written)
  FindRunsResult runs;
  LapWriteResult lap;
  bool fastestLapSet = false;  // SpecSet 3 field 9 was changed in state
  SlipApplied slip;            // drag race runs: the time-slip matching of run 1
};

// The test's specs must be in state (OpenSpecFile). A recording in which no
// run is found leaves the .LAP as it was. Sets state.numberOfRuns when written.
RedetermineResult redetermineRuns(shell::AppState& state, const std::filesystem::path& test,
                                  const RunOptions& options, common::Prompts& prompts,
                                  common::Progress* progress = nullptr);

}  // namespace vnx::reduction
