// FILTERFORLAP and FindPeaks: the cleaned, smoothed reference column the RPM
// pattern and the drag race finder look at.

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/reduction/find_runs.h"

namespace vnx::reduction {

namespace {

constexpr double kMissingValue = -99;

std::int32_t sampleNumber(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

Run makeRun(double start, double end, std::int64_t first, std::int64_t last, const PairLayout& layout) {
  Run run;
  run.start = start;
  run.end = end;
  const int pairs = std::clamp(layout.pairs, 1, 4);
  for (int k = 0; k < pairs; ++k) {
    const std::int64_t offset = layout.offsets[static_cast<std::size_t>(k)];
    run.pairs.push_back({sampleNumber(first + offset), sampleNumber(last + offset)});
  }
  return run;
}

LapFilter FILTERFORLAP(std::span<const std::int16_t> column) {
  LapFilter out;
  const std::size_t n = column.size();
  out.cleaned.assign(column.begin(), column.end());
  auto& v = out.cleaned;
  if (n == 0) return out;

  // 1. A value held after a drop-out is the logger repeating its last reading.
  // Compared with the value as recorded, so that zeroing a run never spreads
  // to the reading after it.
  v[0] = 0;
  double recordedBefore = 0;
  for (std::size_t k = 1; k < n;) {
    const double recorded = v[k];
    if (recordedBefore <= 0 && recordedBefore != kMissingValue && recorded > 700) {
      while (k < n && v[k] == recorded) v[k++] = 0;
    } else {
      ++k;
    }
    recordedBefore = recorded;
  }

  // 2. Noise: relative jumps between neighbours that both read.
  long long pairs = 0, jumps = 0;
  double sum = 0;
  for (std::size_t k = 1; k < n; ++k) {
    if (v[k - 1] < 1 || v[k] < 1) continue;
    const double d = std::abs(1 - v[k - 1] / v[k]);
    ++pairs;
    if (d > 0.05 && v[k] > 300) {
      ++jumps;
      sum += d;
    }
  }
  // Clean data has no jumps (and a flat line no pairs): no noise, not a division by zero.
  out.noiseFraction = pairs > 0 ? static_cast<double>(jumps) / static_cast<double>(pairs) : 0;
  out.meanJump = jumps > 0 ? sum / static_cast<double>(jumps) : 0;

  // 3. Centred 5-sample mean within each stretch of readings; a zero breaks the
  // stretch and stays 0, a missing sample spoils the four before it as well.
  out.values.assign(n, 0);
  std::vector<double> prefix(n + 1, 0);
  for (std::size_t k = 0; k < n; ++k) prefix[k + 1] = prefix[k] + (v[k] > 0 ? v[k] : 0);
  std::size_t segStart = 0;
  for (std::size_t k = 0; k < n;) {
    if (v[k] == 0 || v[k] == kMissingValue) {
      out.values[k] = v[k] == 0 ? 0 : kMissingValue;
      segStart = ++k;
      continue;
    }
    std::size_t segEnd = k;  // last index of this stretch
    while (segEnd + 1 < n && v[segEnd + 1] != 0 && v[segEnd + 1] != kMissingValue) ++segEnd;
    for (std::size_t i = k; i <= segEnd; ++i) {
      const std::size_t lo = std::max(segStart, i >= 2 ? i - 2 : 0);
      const std::size_t hi = std::min(segEnd, i + 2);
      out.values[i] = (prefix[hi + 1] - prefix[lo]) / static_cast<double>(hi - lo + 1);
    }
    k = segEnd + 1;
    segStart = k;
  }
  for (std::size_t k = 0; k < n; ++k)
    if (v[k] == kMissingValue)
      for (std::size_t i = k >= 4 ? k - 4 : 0; i < k; ++i) out.values[i] = kMissingValue;
  return out;
}

PeakList FindPeaks(std::span<const double> column, int halfWindow) {
  PeakList out;
  const auto n = static_cast<std::int64_t>(column.size());
  const std::int64_t w = std::max(5, halfWindow - halfWindow % 5);
  auto at = [&](std::int64_t i) { return column[static_cast<std::size_t>(i)]; };
  for (std::int64_t a = w; a + w < n;) {
    const double v = at(a);
    if (!(v > 0 && at(a - w) < v && at(a + w) < v)) {
      a += 5;
      continue;
    }
    bool higherAhead = false;
    for (std::int64_t b = a + 5; b <= std::min(a + 2 * w, n - 1 - w); b += 5)
      if (at(b) > v) {
        higherAhead = true;
        break;
      }
    if (higherAhead) {
      a += 5;
      continue;
    }
    std::int64_t d = a;
    for (std::int64_t b = a - w; b <= a + w; b += 5)
      if (at(b) > at(d)) d = b;
    out.peaks.push_back({at(d), d});
    out.sum += at(d);
    a = d + 2 * w;  // d >= a - w, so this always moves on
  }
  return out;
}

}  // namespace vnx::reduction
