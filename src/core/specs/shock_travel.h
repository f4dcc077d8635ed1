#pragma once
// Load Shock Travel's readings: the lowest and highest value of each shock
// sensor over one run of a test prepared for output.

#include "core/reduction/output_builder.h"
#include "core/specs/suspension_screen.h"

namespace vnx::specs {

// run 0 is all the data. A corner without a shock sensor, or whose sensor has
// no reading in the run, is nullopt.
ShockTravel shockTravelOf(reduction::OutputTest& test, int run);

}  // namespace vnx::specs
