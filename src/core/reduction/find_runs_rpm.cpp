// Runs from the shape of the RPM trace: laps from its repeating peaks, drag
// race runs from launches and the slowing after them.

#include <algorithm>
#include <cmath>

#include "core/reduction/find_runs.h"

namespace vnx::reduction {

namespace {

constexpr std::int16_t kMissingSample = -99;
constexpr std::size_t kFewestPeaks = 3;
constexpr double kLowestThreshold = 10;
constexpr double kGroupingTolerance = 0.10;
// Beyond this error no grouping of peaks describes a lap.
constexpr double kChainBeyond = 0.20;

// W = 5 × the nearest whole number to 45/step/5, at least one stride of 5.
int peakHalfWindow(int step) {
  const auto fives = std::lround(45.0 / std::max(step, 1) / 5.0);
  return static_cast<int>(5 * std::max<long>(fives, 1));
}

// The highest peaks: a threshold lowered 5% at a time until at least three are above it.
std::vector<Peak> selectPeaks(const std::vector<Peak>& peaks) {
  double top = 0;
  for (const Peak& p : peaks) top = std::max(top, p.value);
  std::vector<Peak> chosen;
  for (double threshold = top; threshold >= kLowestThreshold; threshold *= 0.95) {
    chosen.clear();
    for (const Peak& p : peaks)
      if (p.value >= threshold) chosen.push_back(p);
    if (chosen.size() >= kFewestPeaks) return chosen;
  }
  return {};
}

// Laps from peak to the peak nearest one lap later; where none lies within
// 20% of a lap (a stop in the pits), the laps start again at the next peak.
std::vector<Run> chainByLapTime(const std::vector<Peak>& peaks, double lapSamples, double h, int step,
                                const PairLayout& layout) {
  std::vector<Run> runs;
  const double tolerance = 0.2 * lapSamples;
  std::size_t cur = 0;
  while (cur + 1 < peaks.size()) {
    const double target = static_cast<double>(peaks[cur].sample) + lapSamples;
    const auto it = std::lower_bound(peaks.begin() + static_cast<std::ptrdiff_t>(cur) + 1, peaks.end(), target,
                                     [](const Peak& p, double t) { return static_cast<double>(p.sample) < t; });
    const auto after = static_cast<std::size_t>(it - peaks.begin());
    std::size_t best = after;
    if (after - 1 > cur &&
        (after == peaks.size() || target - static_cast<double>(peaks[after - 1].sample) <
                                      static_cast<double>(peaks[after].sample) - target))
      best = after - 1;
    if (best == peaks.size()) break;
    if (std::abs(static_cast<double>(peaks[best].sample) - target) <= tolerance) {
      const std::int64_t a = peaks[cur].sample, b = peaks[best].sample;
      runs.push_back(makeRun(0, static_cast<double>(b - a) * h, a * step, b * step, layout));
      cur = best;
    } else {
      if (after == peaks.size()) break;
      cur = after;
    }
  }
  return runs;
}

}  // namespace

PatternResult rpmPatternRuns(std::span<const std::int16_t> column, int rate, int step,
                             double typicalLapTime, const PairLayout& layout) {
  PatternResult out;
  if (rate <= 0) return out;
  step = std::max(step, 1);
  const double h = static_cast<double>(step) / rate;
  const LapFilter filtered = FILTERFORLAP(column);
  const PeakList peaks = FindPeaks(filtered.values, peakHalfWindow(step));
  out.peaks = peaks.peaks.size();
  const std::vector<Peak> chosen = selectPeaks(peaks.peaks);
  out.selected = chosen.size();
  if (chosen.size() < kFewestPeaks) return out;

  // A lap may hold one, two or three peaks of the same height: the grouping
  // whose spacing comes nearest the typical lap time.
  int grouping = 1;
  bool fits = typicalLapTime <= 0;
  double bestError = -1;
  if (typicalLapTime > 0) {
    for (int j = 1; j <= 3; ++j) {
      const std::size_t every = static_cast<std::size_t>(j);
      const std::size_t count = (chosen.size() - 1) / every;  // spacings
      if (count == 0) break;
      const double span = static_cast<double>(chosen[count * every].sample - chosen[0].sample) * h;
      const double error = std::abs(span / static_cast<double>(count) - typicalLapTime) / typicalLapTime;
      if (error <= kGroupingTolerance) {
        grouping = j;
        fits = true;
        break;
      }
      if (bestError < 0 || error < bestError) {
        bestError = error;
        grouping = j;
      }
    }
  }
  if (!fits && bestError > kChainBeyond) {
    // More peaks a lap than a grouping covers (a road course with several
    // long straights): follow the peaks one typical lap apart instead.
    out.runs = chainByLapTime(chosen, typicalLapTime / h, h, step, layout);
    return out;
  }
  out.grouping = grouping;
  const auto every = static_cast<std::size_t>(grouping);
  for (std::size_t i = 0; i + every < chosen.size(); i += every) {
    const std::int64_t a = chosen[i].sample, b = chosen[i + every].sample;
    out.runs.push_back(makeRun(0, static_cast<double>(b - a) * h, a * step, b * step, layout));
  }
  return out;
}

bool tooNoisyForDragRuns(double f, double m) {
  return (f > 0.04 && m > 0.05) || (f > 0.02 && m > 0.1) || (f > 0.01 && m > 0.15);
}

std::vector<Run> dragRaceRuns(std::span<const std::int16_t> c1, std::span<const std::int16_t> c2,
                              const DragSettings& s, const PairLayout& layout,
                              common::Progress* progress) {
  std::vector<Run> runs;
  const auto n = static_cast<std::int64_t>(c1.size());
  const double h = s.secondsPerSample;
  const int r = std::max(s.step, 1);
  if (h <= 0 || n < 70) return runs;
  const auto lookAhead = static_cast<std::int64_t>(5 * std::max(1.0, std::floor(30.0 / r / 5 + 0.5)));
  const bool undriven = s.undrivenInSecond && static_cast<std::int64_t>(c2.size()) >= n;
  auto v1 = [&](std::int64_t i) { return static_cast<double>(c1[static_cast<std::size_t>(i)]); };
  // Mean of column 2 around i; nullopt when a sample is missing or out of range.
  auto mean2 = [&](std::int64_t i) -> std::optional<double> {
    if (i < 1 || i + 1 >= n) return std::nullopt;
    double sum = 0;
    for (std::int64_t j = i - 1; j <= i + 1; ++j) {
      const std::int16_t v = c2[static_cast<std::size_t>(j)];
      if (v == kMissingSample) return std::nullopt;
      sum += v;
    }
    return sum / 3;
  };
  auto wheelsAgree = [&](std::int64_t i) {  // a spinning driven wheel is no speed
    if (!undriven) return true;
    const auto m = mean2(i);
    return m && *m >= 0.6 * s.wheelRatio * v1(i);
  };

  // The reference peak: steady, believable readings only.
  double peak = 0;
  for (std::int64_t a = 65; a <= n - 5; a += 5) {
    const double v = v1(a), before = v1(a - 60);
    if (v == kMissingSample || before == kMissingSample || v >= 17001) continue;
    if (std::abs(v - before) > 1999) continue;
    if (undriven) {
      const auto m = mean2(a);
      if (!m || !(*m > 0.6 * s.wheelRatio * v)) continue;
    }
    peak = std::max(peak, v);
  }
  if (peak <= 0) return runs;

  for (std::int64_t a = 4; a + 1 < n; ++a) {
    if ((a & 0xFFFF) == 0 && progress) {
      progress->step(a, n, "Drag Race Runs");
      if (progress->abortRequested()) break;
    }
    if (v1(a) != 0 || v1(a - 1) != 0 || v1(a - 2) != 0 || v1(a - 3) != 0 || !(v1(a + 1) > 0)) continue;
    std::int64_t end = -1;
    for (std::int64_t e = a + 1; e + lookAhead < n; e += 5) {
      const double v = v1(e);
      if (v == 0 || v == kMissingSample) break;  // stopped, or the recording broke off
      const double later = v1(e + lookAhead);
      if (later == kMissingSample || !(v - later > 0.02 * peak) || !(v > 0.7 * peak)) continue;
      if (!wheelsAgree(e) || static_cast<double>(e - a) * h < s.shortestRun) continue;
      end = e;
      break;
    }
    if (end < 0) continue;

    const double elapsed = static_cast<double>(end - a) * h;
    const double mph = v1(end) * s.mphPerRpm;
    const double lead = std::clamp(0.5 * (elapsed * mph / 1.42 + 0.02), 0.04, 0.4) + 0.1 * r;
    const auto nL = static_cast<std::int64_t>(std::floor(0.5 + lead / h));
    // Two seconds before the launch, moved on by the lead.
    auto first = static_cast<std::int64_t>(std::floor(0.5 + r * (static_cast<double>(a + nL) - 2 / h)));
    double start = 0;
    if (first < 0) {
      start = -(2 + static_cast<double>(first) * h / r);
      first = 0;
    }
    std::int64_t last = end + lookAhead - 1;
    const auto limit = std::min<std::int64_t>(
        n - 2, end + lookAhead + static_cast<std::int64_t>(std::floor(0.5 * r / h)));
    while (last < limit && c1[static_cast<std::size_t>(last + 1)] != kMissingSample) ++last;
    last = std::min(last, n - 1) * r;
    const double time = static_cast<double>(last - first) * h / r;
    runs.push_back(makeRun(start, start + time, first, last, layout));
  }
  return runs;
}

}  // namespace vnx::reduction
