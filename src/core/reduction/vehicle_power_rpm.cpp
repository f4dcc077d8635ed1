/*
 * Averages a channel per engine-RPM bin for graphs against RPM. Samples are summed into bins that
 * grow on demand. The kept range is then found from the first three filled bins in a row at bin 5
 * or above, and the output walks that range, filling empty bins with straight lines between the
 * nearest filled bins.
 */
#include "core/reduction/vehicle_power_rpm.h"

#include <algorithm>
#include <cmath>

namespace vnx::reduction {

namespace {

constexpr double kMissing = -99;
constexpr double kLastBin = 100000;
constexpr std::size_t kFirstKeptBin = 5;

struct Bin {
  double sum = 0;
  int count = 0;
};

}  // namespace

RpmPoints againstEngineRpm(std::span<const double> values, std::span<const double> engineRpm,
                           double increment, double multiplier) {
  RpmPoints points;
  if (!(increment > 0) || !std::isfinite(increment)) return points;

  std::vector<Bin> bins;
  const std::size_t n = std::min(values.size(), engineRpm.size());
  for (std::size_t k = 0; k < n; ++k) {
    const double v = values[k];
    const double rpm = engineRpm[k];
    if (v == kMissing || rpm == kMissing || !std::isfinite(v) || !std::isfinite(rpm)) continue;
    // Rounds to the nearest bin: with increment 100, RPM 2549 gives floor(25.99), bin 25, and 2550
    // gives bin 26; negative RPM lands in bin 0.
    const double b = std::max(std::floor(0.5 + rpm / increment), 0.0);
    // The negated comparison also drops an infinite quotient from a very small increment.
    if (!(b <= kLastBin)) continue;
    const auto i = static_cast<std::size_t>(b);
    if (i >= bins.size()) bins.resize(i + 1);
    bins[i].sum += v;
    ++bins[i].count;
  }

  const auto filled = [&](std::size_t i) { return i < bins.size() && bins[i].count > 0; };
  std::size_t start = kFirstKeptBin;
  while (start + 2 < bins.size() && !(filled(start) && filled(start + 1) && filled(start + 2)))
    ++start;
  // Example: with bins 5, 6 and 7 filled and increment 100, start becomes 8 below, so the first
  // point is RPM 800.
  if (start + 2 >= bins.size()) return points;
  std::size_t last = bins.size() - 1;  // the last bin is always a filled one
  start += 3;                          // the first bins of a pull are still settling
  if (start > last) return points;

  // Straight lines across empty bins, between the filled bins on either side.
  std::size_t before = start;
  while (!filled(before)) --before;  // a filled bin lies at most three below start
  for (std::size_t i = start; i <= last; ++i) {
    double value = 0;
    if (filled(i)) {
      before = i;
      value = bins[i].sum / bins[i].count;
    } else {
      // The upward search stops at last at the latest, since last is filled.
      std::size_t after = i + 1;
      while (!filled(after)) ++after;
      const double from = bins[before].sum / bins[before].count;
      const double to = bins[after].sum / bins[after].count;
      value = from +
              (to - from) * static_cast<double>(i - before) / static_cast<double>(after - before);
    }
    points.rpm.push_back(static_cast<double>(i) * increment);
    points.value.push_back(value * multiplier);
  }
  return points;
}

}  // namespace vnx::reduction
