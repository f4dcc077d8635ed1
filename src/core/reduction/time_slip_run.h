#pragma once
// Time-slip matching wired to a test: after the drag race run finder has
// written the runs, run q's elapsed times go to the log book and, when the
// user keeps a correction, the runs move to line up with the slip.

#include <filesystem>
#include <string>

#include "core/common/prompts.h"
#include "core/reduction/time_slip.h"
#include "core/shell/app_state.h"

namespace vnx::reduction {

struct SlipApplied {
  bool ran = false;           // the test was measured (a drag strip with a sensor)
  TimeSlipResult result;      // what MatchTimeSlip decided
  bool specsChanged = false;  // log book fields were stored in state.specs
  bool runsMoved = false;     // the .LAP was rewritten with the shift
  std::string error;          // a move that failed (the runs stay as they were)
};

// The test's specs must be in state. Stores the log book fields in
// state.specs (the caller saves the test); moves the runs only for a kept
// correction, and only then recomputes the log book from the moved run.
SlipApplied matchTimeSlipForRun(shell::AppState& state, const std::filesystem::path& test, int run,
                                common::Prompts& prompts);

}  // namespace vnx::reduction
