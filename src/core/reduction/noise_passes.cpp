#include "core/reduction/noise_passes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/reduction/dat_file.h"

namespace vnx::reduction {

namespace {

constexpr double kRiseLimit = 40000;  // per second
constexpr double kRampFactor = 0.3;
constexpr double kSlack = 250;
constexpr std::int16_t kDropBelow = 250;
constexpr std::int16_t kDropAfter = 600;
constexpr int kLookAheadSeconds = 2;
constexpr std::int64_t kAbortEvery = 1 << 16;

bool missing(std::int16_t v) {
  return v == kMissing;
}

// Puts first .. b - 1 on the straight line from the real sample before first to
// the real sample b. A missing sample inside stays missing: the line is only
// drawn between samples that were recorded.
void repair(std::span<std::int16_t> s, std::int64_t first, std::int64_t b,
            NoisePassResult& result) {
  const double from = s[static_cast<std::size_t>(first - 1)];
  const double to = s[static_cast<std::size_t>(b)];
  const double steps = static_cast<double>(b - first + 1);
  for (std::int64_t i = first; i < b; ++i) {
    auto& v = s[static_cast<std::size_t>(i)];
    if (missing(v)) continue;
    const double line = from + (to - from) * static_cast<double>(i - first + 1) / steps;
    v = static_cast<std::int16_t>(std::clamp<long>(std::lround(line), -32768, 32767));
  }
  result.repairs.push_back({first, b - 1});
}

bool aborted(common::Progress* progress, std::int64_t i, NoisePassResult& result) {
  if (progress && i % kAbortEvery == 0 && progress->abortRequested()) result.aborted = true;
  return result.aborted;
}

}  // namespace

NoiseLimits noiseLimits(NoiseColumn column) {
  switch (column) {
    case NoiseColumn::EngineRpm:
      return {300, 0.9, 1.1, 0.25, 0.3};
    case NoiseColumn::OtherRpm:
      return {50, 0.9, 1.1, 0.25, 0.3};
    case NoiseColumn::Analog:
      return {0, 0.975, 1.025, 0.05, 0.1};
  }
  return {};
}

void noiseFirstPass(std::span<std::int16_t> s, const NoiseLimits& lim, NoisePassResult& result,
                    common::Progress* progress) {
  const auto n = static_cast<std::int64_t>(s.size());
  // A spike is judged against the two samples before it, so the scan starts
  // where both exist.
  std::int64_t i = 2;
  while (i < n) {
    if (aborted(progress, i, result)) return;
    const double c = s[static_cast<std::size_t>(i)];
    const double p = s[static_cast<std::size_t>(i - 1)];
    const double p2 = s[static_cast<std::size_t>(i - 2)];
    if (missing(s[static_cast<std::size_t>(i)]) || missing(s[static_cast<std::size_t>(i - 1)]) ||
        missing(s[static_cast<std::size_t>(i - 2)]) || !(p > lim.minimum)) {
      ++i;
      continue;
    }
    // p is above the minimum level, which is never below 0, so the ratios are defined.
    const double q = std::fabs(c / p);
    if (q >= lim.lowRatio && q <= lim.highRatio) {
      ++i;
      continue;
    }
    const double d = std::fabs(p2 / p - 1);
    const double mid = 0.5 * p2 + 0.5 * p;
    double e = 0;
    if (c != 0) {
      e = std::fabs(1 - mid / c);
    } else if (lim.minimum > 0) {
      // A pulse channel reading 0 (no pulse) is a full departure from its level.
      e = 1;
    } else {
      // An analog 0 (a switch, a sensor at its end) is taken as it stands.
      ++i;
      continue;
    }
    if (!(d < lim.steadiness * e)) {
      ++i;
      continue;
    }
    std::int64_t back = 0;
    for (std::int64_t k = 1; k <= 5 && i + k < n; ++k) {
      const std::int16_t x = s[static_cast<std::size_t>(i + k)];
      if (missing(x) || x == 0) continue;  // 0 can never be near a level above the minimum
      if (std::fabs(1 - mid / x) < lim.returnFactor * e) {
        back = k;
        break;
      }
    }
    if (back == 0) {
      i += 5;  // a real step: skip the four samples after it
      continue;
    }
    repair(s, i, i + back, result);
    i += std::max<std::int64_t>(1, back - 2);
  }
}

void noiseDropOutPass(std::span<std::int16_t> s, int rate, NoisePassResult& result,
                      common::Progress* progress) {
  if (rate < 1) return;
  const auto n = static_cast<std::int64_t>(s.size());
  const std::int64_t look = static_cast<std::int64_t>(kLookAheadSeconds) * rate;
  std::int64_t i = 1;
  while (i < n) {
    if (aborted(progress, i, result)) return;
    const std::int16_t c = s[static_cast<std::size_t>(i)];
    const std::int16_t p = s[static_cast<std::size_t>(i - 1)];
    if (missing(c) || missing(p) || !(c < kDropBelow && p > kDropAfter)) {
      ++i;
      continue;
    }
    const std::int64_t last = std::min(n - 1, i + look);
    std::int64_t j = i + 1;
    while (j <= last && s[static_cast<std::size_t>(j)] == c) ++j;
    if (j > last) {
      // Still down after two seconds, or at the end of the data: left as recorded.
      i = std::max(last, i + 1);
      continue;
    }
    const std::int16_t x = s[static_cast<std::size_t>(j)];
    // Only a drop that comes back near its level is repaired; one that ends in
    // missing data has no real sample to draw the line to and is left.
    if (!missing(x) && std::fabs(1 - static_cast<double>(x) / p) < 0.5) repair(s, i, j, result);
    i = j;
  }
}

void noiseRisePass(std::span<std::int16_t> s, int rate, double minimum, bool repeat,
                   NoisePassResult& result, common::Progress* progress) {
  if (rate < 1) return;
  const auto n = static_cast<std::int64_t>(s.size());
  const std::int64_t look = static_cast<std::int64_t>(kLookAheadSeconds) * rate;
  const double rise = kRiseLimit / rate;
  const double ramp = kRampFactor * rise;
  std::int64_t i = 1;
  while (i < n) {
    if (aborted(progress, i, result)) return;
    const std::int16_t c = s[static_cast<std::size_t>(i)];
    const std::int16_t p = s[static_cast<std::size_t>(i - 1)];
    if (missing(c) || missing(p) || !(c > minimum && c - p > rise)) {
      ++i;
      continue;
    }
    const int band = repeat ? static_cast<int>(0.1 * std::abs(c - p)) : static_cast<int>(0.15 * c);
    const std::int64_t last = std::min(n - 1, i + look);
    std::int64_t j = i + 1;
    while (j <= last && std::abs(s[static_cast<std::size_t>(j)] - c) <= band) ++j;
    if (j > last) {
      i = std::max(last, i + 1);
      continue;
    }
    const std::int16_t x = s[static_cast<std::size_t>(j)];
    const double plausible = p + static_cast<double>(j - i) * ramp + kSlack;
    if (!missing(x) && p < c && x < plausible) repair(s, i, j, result);
    i = j;
  }
}

NoisePassResult cleanChannel(std::span<std::int16_t> samples, bool engine, NoiseColumn column,
                             int rate, common::Progress* progress) {
  NoisePassResult result;
  const NoiseLimits limits = noiseLimits(column);
  noiseFirstPass(samples, limits, result, progress);
  if (result.aborted) return result;
  if (engine) {
    noiseDropOutPass(samples, rate, result, progress);
  } else {
    noiseRisePass(samples, rate, limits.minimum, false, result, progress);
    if (!result.aborted) noiseRisePass(samples, rate, limits.minimum, true, result, progress);
  }
  return result;
}

}  // namespace vnx::reduction
