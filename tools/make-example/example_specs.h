#pragma once
// The specs of an example test: what a racer would have filled in for the
// simulated session (logger, channel table, weather, vehicle, log book).

#include <vector>

#include "core/shell/app_state.h"
#include "make-example/example_test.h"

namespace vnx::make_example {

// Fills the specs, channel table, comments and test time and date of state.
void fillTestSpecs(shell::AppState& state, const Recording& recording,
                   const std::vector<LapBounds>& laps);

}  // namespace vnx::make_example
