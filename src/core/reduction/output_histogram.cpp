/*
 * Counts a run's samples into equal bins between a start and an end, and reports each bin as
 * seconds or as a percent of the counted samples. It also reports the share of the usable samples
 * that were counted. The two bin-size helpers map an index 0..5 to a step, clamping other indices
 * to the ends.
 */
#include "core/reduction/output_histogram.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vnx::reduction {

namespace {

constexpr double kMissing = -99;
constexpr std::size_t kMostBins = 100000;  // a hand-edited range must not eat the memory

bool missing(double v) {
  return v == kMissing || !std::isfinite(v);
}

}  // namespace

double rpmBinSize(int index) {
  constexpr std::array<double, 6> sizes{100, 200, 250, 400, 500, 1000};
  return sizes[static_cast<std::size_t>(std::clamp(index, 0, 5))];
}

double shockVelocityBinSize(int index) {
  constexpr std::array<double, 6> sizes{1, 2, 4, 6, 12, 24};
  return sizes[static_cast<std::size_t>(std::clamp(index, 0, 5))];
}

Histogram makeHistogram(std::span<const double> values, std::span<const double> engine,
                        const HistogramBins& bins, bool accelerationsOnly, bool seconds, double h) {
  Histogram out;
  const double s = bins.increment;
  if (!(s > 0) || !std::isfinite(s) || !std::isfinite(bins.start) || !std::isfinite(bins.end))
    return out;
  // Example: start 250, end 1000 and step 500 give first 0 and two bins, at 0 and 500.
  const double first = std::floor(bins.start / s) * s;
  const double span = std::ceil((bins.end - first) / s);
  const auto count =
      static_cast<std::size_t>(std::clamp(span, 1.0, static_cast<double>(kMostBins)));
  std::vector<double> tally(count, 0);

  std::size_t counted = 0, total = 0;
  const std::size_t n = values.size();
  for (std::size_t k = 0; k < n; ++k) {
    const double v = values[k];
    if (missing(v)) continue;
    // total includes samples later dropped as decelerating or out of range, so binnedPercent shows
    // them as lost.
    ++total;
    // The first and last samples are never skipped, because they lack a neighbour on one side.
    if (accelerationsOnly && k > 0 && k + 1 < n && k + 1 < engine.size()) {
      const double before = engine[k - 1], after = engine[k + 1];
      if (!missing(before) && !missing(after) && after < before) continue;
    }
    if (v < first) continue;
    // The first bin whose upper edge is at or above the sample.
    const double b = std::ceil((v - first) / s) - 1;
    const auto bin = static_cast<std::size_t>(std::max(b, 0.0));
    if (b >= static_cast<double>(count)) continue;
    tally[bin] += 1;
    ++counted;
  }

  out.lowerEdge.resize(count);
  out.value.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    out.lowerEdge[i] = first + static_cast<double>(i) * s;
    if (seconds)
      out.value[i] = (h > 0 && std::isfinite(h)) ? tally[i] * h : kMissing;
    else
      out.value[i] = counted > 0 ? 100 * tally[i] / static_cast<double>(counted) : 0;
  }
  out.binnedPercent = total > 0 ? std::min(100.0, std::round(100.0 * static_cast<double>(counted) /
                                                             static_cast<double>(total)))
                                : 0;
  return out;
}

}  // namespace vnx::reduction
