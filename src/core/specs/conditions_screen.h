#pragma once
// The track/race conditions screen (SpecSet 3): the weather and the ways of
// entering it, the type of run, the race summary and the wind. The pure
// conversions are exposed for the tests and the command-line tool.

#include <memory>
#include <optional>

#include "core/specs/spec_screen.h"

namespace vnx::specs {

// d(E) = 0.0354·E − 0.004296·E, E an elevation or altimeter reading in feet.
double elevationTerm(double elevation);
// Observed barometer from a corrected one at an elevation.
double observedBarometer(double corrected, double elevation);
// Altimeter reading from an observed barometer.
double altimeterReading(double observed);
// The corrected barometer 15..40 inHg (steps of 0.02) whose observed value at
// `elevation` is nearest to `observed` (the first on ties); nullopt when the
// nearest lies at an end of the range, i.e. the range cannot hold it.
std::optional<double> searchCorrectedBarometer(double observed, double elevation);

// Lap time from the average speed over a track of `lengthFeet` ("0" when the
// speed is not above 0), and the average speed from a lap time ("0" when the
// time is not above 0); both "####.00".
std::string lapTimeText(double lengthFeet, double mph);
std::string averageMphText(double lengthFeet, double lapTime);
// The track length in feet: the number at the start of the track-length text.
double trackLengthFeet(std::string_view text);

// fromNewTest: opened by the new-test screen (no save on closing, no Type of
// Run question).
std::unique_ptr<SpecScreen> openConditionsScreen(shell::AppState& state, common::Prompts& prompts,
                                                 bool fromNewTest = false);

}  // namespace vnx::specs
