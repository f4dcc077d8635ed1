// Laps from a lap beacon (timer values, first-generation lap marks, a switch)
// and runs as fixed pieces of time.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/reduction/find_runs.h"

namespace vnx::reduction {

namespace {

// A -99 value marks a missing sample; in marks and switch columns it breaks the current chain.
constexpr std::int16_t kMissingSample = -99;
constexpr double kShortestMarkLap = 3;  // seconds; closer marks are bounces of the same pass
constexpr double kPieceSeconds = 300;
constexpr double kOnePieceUpTo = 600;

}  // namespace

// Each lap spans b passes. With beacons 2 and passes 0, 10, 20, 30, 40 the laps are 0→20 and
// 20→40, and the last pass starts no lap. Start is 0 and end is the lap time.
std::vector<Run> lapTimerRuns(std::span<const float> times, int rate, int beacons, std::int64_t samples,
                              const PairLayout& layout) {
  std::vector<Run> runs;
  if (rate <= 0) return runs;
  const auto b = static_cast<std::size_t>(std::clamp(beacons, 1, 6));
  // A damaged value (not a number, or not after the one before) is no pass.
  std::vector<double> passes;
  passes.reserve(times.size());
  for (float t : times)
    if (std::isfinite(t) && t >= 0 && (passes.empty() || t > passes.back())) passes.push_back(t);
  // Kept at least 1 so the clamps below stay valid when samples is 0 or 1.
  const std::int64_t lastSample = std::max<std::int64_t>(samples - 1, 1);
  for (std::size_t i = 0; i + b < passes.size(); i += b) {
    const double t0 = passes[i], t1 = passes[i + b];
    // For example, rate 50 and t0 12.34 give sample 617. The first sample never drops below 1, and
    // the last never falls before the first or past lastSample.
    const std::int64_t first = std::clamp<std::int64_t>(std::llround(rate * t0), 1, lastSample);
    const std::int64_t last = std::clamp<std::int64_t>(std::llround(rate * t1), first, lastSample);
    runs.push_back(makeRun(0, t1 - t0, first, last, layout));
  }
  return runs;
}

std::vector<Run> lapMarkRuns(std::span<const std::int16_t> marks, int freqHz1, int step,
                             const PairLayout& layout) {
  std::vector<Run> runs;
  if (freqHz1 <= 0) return runs;
  step = std::max(step, 1);
  const double secondsPerSample = static_cast<double>(step) / freqHz1;
  const auto n = static_cast<std::int64_t>(marks.size());
  // A mark closes a lap only more than 3 s after the open one; closer marks are ignored and leave
  // the open mark in place.
  auto closes = [&](std::int64_t i, std::int64_t b) {
    return static_cast<double>(i - b) * secondsPerSample > kShortestMarkLap;
  };

  // Pass 1: the sign the closing marks mostly carry.
  long long closing = 0, positive = 0;
  std::int64_t open = -1;
  // Index 0 is never read as a mark in either pass.
  for (std::int64_t i = 1; i < n; ++i) {
    const std::int16_t v = marks[static_cast<std::size_t>(i)];
    if (v == kMissingSample) {
      open = -1;
    } else if (v != 0) {
      if (open < 0) {
        open = i;
      } else if (closes(i, open)) {
        ++closing;
        positive += v > 0;
        open = i;
      }
    }
  }
  // Positive only when more than half of the closing marks are positive: a tie, or no closing
  // marks at all, picks the negative sign.
  const bool usePositive = 2 * positive > closing;

  // Pass 2: laps between the accepted marks of that sign.
  open = -1;
  for (std::int64_t i = 1; i < n; ++i) {
    const std::int16_t v = marks[static_cast<std::size_t>(i)];
    if (v == kMissingSample) {
      open = -1;
      continue;
    }
    // Zero marks and marks of the other sign are skipped without closing or clearing the open
    // mark.
    if (v == 0 || (v > 0) != usePositive) continue;
    if (open < 0) {
      open = i;
      continue;
    }
    if (!closes(i, open)) continue;
    // The difference in mark magnitudes, times 0.0001, refines the time. At 10 Hz and step 1, 40
    // samples are 4 s; magnitudes 2500 then 1500 subtract 0.1 s, giving 3.9 s.
    const double fraction = (std::abs(v) - std::abs(marks[static_cast<std::size_t>(open)])) * 0.0001;
    const double time = static_cast<double>(i - open) * secondsPerSample + fraction;
    // Working indexes are multiplied by step to give stored sample numbers.
    runs.push_back(makeRun(0, time, open * step, i * step, layout));
    open = i;
  }
  return runs;
}

std::vector<float> switchPassTimes(std::span<const std::int16_t> column, int rate, int step) {
  std::vector<float> times;
  if (rate <= 0 || column.empty()) return times;
  step = std::max(step, 1);
  // The threshold is the midpoint between the lowest and highest non-missing values.
  int low = 32767, high = -32768;
  for (std::int16_t v : column)
    if (v != kMissingSample) {
      low = std::min<int>(low, v);
      high = std::max<int>(high, v);
    }
  // A column whose values are all equal or all missing yields no passes.
  if (high <= low) return times;  // never switched: no beacon seen
  const double threshold = 0.5 * (low + high);
  const double secondsPerSample = static_cast<double>(step) / rate;
  // Starting as on means a switch already on at sample 0, or right after a missing sample, needs
  // to turn off before its next rise counts.
  bool wasOn = true;  // a switch already on at the start is no pass
  double lastPass = -1e300;
  for (std::size_t i = 0; i < column.size(); ++i) {
    const std::int16_t v = column[i];
    if (v == kMissingSample) {
      wasOn = true;
      continue;
    }
    const bool on = v > threshold;
    const double t = static_cast<double>(i) * secondsPerSample;
    // A pass is a rise more than 3 s after the previous pass; the very low initial lastPass lets
    // the first rise count. Rejected rises still update wasOn.
    if (on && !wasOn && t - lastPass > kShortestMarkLap) {
      times.push_back(static_cast<float>(t));
      lastPass = t;
    }
    wasOn = on;
  }
  return times;
}

std::vector<Run> fixedPieces(std::int64_t samples, int rate, const PairLayout& layout) {
  std::vector<Run> runs;
  if (samples <= 0) return runs;
  // A rate of 0 or less is treated as 1 sample per second.
  const double r = rate > 0 ? rate : 1;
  const double total = static_cast<double>(samples) / r;
  const std::int64_t lastSample = samples - 1;
  auto piece = [&](double start, double end) {
    // The first sample is one past the rounded start, capped at the last sample.
    const std::int64_t first = std::min<std::int64_t>(std::llround(r * start) + 1, lastSample);
    const std::int64_t last = std::clamp<std::int64_t>(std::llround(r * end), first, lastSample);
    runs.push_back(makeRun(start, end, first, last, layout));
  };
  if (total <= kOnePieceUpTo) {
    piece(0, total);
    return runs;
  }
  // A total of 1250 s gives full 4 and rest 50, under 60 s, so four pieces end with 900..1250. A
  // total of 1300 s leaves 100 s, which becomes a fifth piece, 1200..1300.
  const auto full = static_cast<std::int64_t>(total / kPieceSeconds);
  const double rest = total - kPieceSeconds * static_cast<double>(full);
  // A remainder under a fifth of a piece joins the last full piece.
  const bool joinRest = rest < 0.2 * kPieceSeconds;
  for (std::int64_t i = 0; i < full; ++i) {
    const double start = kPieceSeconds * static_cast<double>(i);
    piece(start, i + 1 == full && joinRest ? total : start + kPieceSeconds);
  }
  if (!joinRest) piece(kPieceSeconds * static_cast<double>(full), total);
  return runs;
}

}  // namespace vnx::reduction
