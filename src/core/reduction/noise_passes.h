#pragma once
// The two spike passes of the noise-spike editor, on one channel's samples in
// memory. They change the samples in place and say where they did; whether
// the result goes back to the .DAT is the caller's business (check mode runs
// the same passes on a copy, so its counts are what an edit would repair).

#include <cstdint>
#include <span>
#include <vector>

#include "core/common/progress.h"

namespace vnx::reduction {

// Which column of the limits table a channel uses.
enum class NoiseColumn { EngineRpm, OtherRpm, Analog };

struct NoiseLimits {
  double minimum = 0;   // the previous sample must be above it
  double lowRatio = 0;  // c / p inside lowRatio .. highRatio is plain data
  double highRatio = 0;
  double steadiness = 0;    // s
  double returnFactor = 0;  // t
};
NoiseLimits noiseLimits(NoiseColumn column);

// One repair: samples first .. last (0-based, inclusive) were put on the line
// between the real samples first - 1 and last + 1.
struct NoiseRepair {
  std::int64_t first = 0;
  std::int64_t last = 0;
};

struct NoisePassResult {
  std::vector<NoiseRepair> repairs;
  bool aborted = false;
};

// First pass: single-sample spikes that return to the level before within five
// samples.
void noiseFirstPass(std::span<std::int16_t> samples, const NoiseLimits& limits,
                    NoisePassResult& result, common::Progress* progress = nullptr);
// Second pass, engine RPM: drop-outs below 250 after a sample above 600 that
// come back within 50 % of the level before. lookAhead = 2 seconds of samples.
void noiseDropOutPass(std::span<std::int16_t> samples, int rate, NoisePassResult& result,
                      common::Progress* progress = nullptr);
// Second pass, other channels: rises faster than 40000 per second whose
// plateau falls back below a plausible ramp. bandFactor 0.15 (first run) or
// 0.1 (repeat, band from the rise instead of the level).
void noiseRisePass(std::span<std::int16_t> samples, int rate, double minimum, bool repeat,
                   NoisePassResult& result, common::Progress* progress = nullptr);

// The whole treatment of one channel: the first pass, then the drop-out pass
// (engine) or the rise pass twice (other channels). rate: samples per second,
// rounded; below 1 the second pass is skipped (its windows are in seconds).
NoisePassResult cleanChannel(std::span<std::int16_t> samples, bool engine, NoiseColumn column,
                             int rate, common::Progress* progress = nullptr);

}  // namespace vnx::reduction
