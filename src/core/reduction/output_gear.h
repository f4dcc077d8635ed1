#pragma once
// Gear detection from engine RPM against the driven wheel or drive shaft:
// the measured overall ratio, the gear it sits in, the clutch slip.

#include <span>
#include <vector>

namespace vnx::reduction {

struct GearBox {
  // Expected overall ratio of gears 1..n: gear ratio × shaft factor (× the
  // primary ratio) (× 1.04 with a converter).
  std::vector<double> expected;
  bool converter = false;
};

// E/W (doubled when asked), as the running mean of the last three samples.
// A missing E or W gives -99, W of 0 gives 0; either one restarts the mean.
std::vector<double> measuredRatio(std::span<const double> engineRpm, std::span<const double> driven,
                                  bool doubled = false);

// The gear (1-based) at every sample. A gear change is looked for where the
// ratio leaves the current gear's band by more than 5 % (with a converter:
// where the engine drops more than 5 % within d samples, d = samples in
// 0.2 s): the first place ahead, in steps of d, where three ratios d apart
// agree within 5 % on a level outside that band decides the new gear.
// Linear in the run's length: the look-ahead for each gear and each step
// phase remembers where it stopped, and the scan only moves forward, so a
// long stretch of clutch slip is walked once per gear, not once per sample.
// Empty when the box has no gears.
std::vector<int> detectGears(std::span<const double> ratio, std::span<const double> engineRpm,
                             const GearBox& box, double secondsPerSample);

// The measured ratio over the shaft factor, within 0 … 40 (code 8).
std::vector<double> transmissionRatio(std::span<const double> ratio, double shaftFactor);
// 100·(measured/expected − 1) of the detected gear, within −50 … 100 (code 10);
// -99 where the expected ratio is 0.
std::vector<double> clutchSlip(std::span<const double> ratio, std::span<const int> gears,
                               const GearBox& box);
// The gear number (code 14); -99 where the ratio is missing.
std::vector<double> gearNumbers(std::span<const double> ratio, std::span<const int> gears);

}  // namespace vnx::reduction
