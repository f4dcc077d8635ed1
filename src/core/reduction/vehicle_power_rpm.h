#pragma once
// Acceleration, power and torque against engine RPM: samples collected in
// RPM bins and averaged, so that a graph shows one value per RPM step.

#include <span>
#include <vector>

namespace vnx::reduction {

struct RpmPoints {
  std::vector<double> rpm;    // bin number × increment
  std::vector<double> value;  // bin average × multiplier
};

// A sample goes to bin Int(0.5 + RPM / increment) (negative bins count as 0).
// Bins below 5 are dropped; empty bins between filled ones are interpolated.
// The points start three bins after the first three filled bins in a row and
// end at the last filled bin. Samples with a missing (-99) value or RPM are
// skipped, and so are bins beyond 100000 (no engine turns that fast), which
// keeps the output small whatever the data holds. Empty for an increment not
// above 0 or when no three bins in a row are filled.
RpmPoints againstEngineRpm(std::span<const double> values, std::span<const double> engineRpm,
                           double increment, double multiplier = 1);

}  // namespace vnx::reduction
