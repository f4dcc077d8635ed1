/*
 * Finds where a single run's driven-wheel speed leaves rest and either surges into step with the
 * car or passes a fixed speed, and replaces those samples by a straight ramp. findLaunch only
 * locates the span S..E. SmoothLaunch checks the request, calls findLaunch, saves w(S..E) in a
 * LaunchUndo and writes the ramp in place. RestoreLaunch copies the saved samples back only when
 * the undo's key and length match.
 */
#include "core/reduction/smooth_launch.h"

#include <cmath>

#include "core/reduction/dat_file.h"

namespace vnx::reduction {

namespace {

constexpr double kSkipSeconds = 1.5;
constexpr double kMotionSeconds = 0.3;
constexpr double kLaunched = 700;  // driven-wheel speed that ends the launch
constexpr double kSurge = 130;

}  // namespace

std::optional<LaunchSpan> findLaunch(std::span<const std::int16_t> w,
                                     std::span<const std::int16_t> undriven, double h) {
  if (!(h > 0) || w.empty()) return std::nullopt;
  const auto n = static_cast<std::int64_t>(w.size());
  const auto last = n - 1;
  // k0 is the number of samples skipped at the start; h = 0.01 s gives 150.
  const auto k0 = static_cast<std::int64_t>(kSkipSeconds / h);
  const std::int64_t g = h > 0.04 ? 1 : 2;
  auto at = [&](std::int64_t i) -> double { return w[static_cast<std::size_t>(i)]; };
  auto real = [&](std::int64_t i) {
    return i >= 0 && i <= last && w[static_cast<std::size_t>(i)] != kMissing;
  };

  std::int64_t start = 0;
  // S is the first positive undriven sample from k0 on. With none it stays 0, so the ramp starts
  // at the run's first sample.
  for (std::int64_t i = k0; i < static_cast<std::int64_t>(undriven.size()); ++i) {
    if (undriven[static_cast<std::size_t>(i)] > 0) {
      start = i;
      break;
    }
  }

  std::int64_t end = 0;
  std::int64_t motion = -1;
  for (std::int64_t j = k0 + g; j <= last; ++j) {
    if (at(j) > kLaunched) {
      end = j + g;
      break;
    }
    if (at(j - g) < 1 || at(j) < 1) continue;  // also passes over missing samples
    if (motion < 0) motion = j;
    // A surge that settles: the wheel caught up with the car.
    if (real(j + 3 * g) && real(j + 2 * g) && real(j + g) && at(j + g) > at(j) + kSurge &&
        at(j + 2 * g) >= at(j + g)) {
      const double mean = 0.333 * (at(j + g) + at(j + 2 * g) + at(j + 3 * g));
      // For example, w(j) = 200 followed by 400, 420 and 430 qualifies. The mean is about 416,
      // which is not within 50 of 200 but is below 1.15 × 400 = 460, so E = j + g. Later surges
      // overwrite E until a sample passes kLaunched.
      if (std::fabs(mean - at(j)) <= 50 || mean < 1.15 * at(j + g)) end = j + g;
    }
  }
  // When neither test fires but motion began more than 0.3 s after k0, E is put about 0.3 s past
  // it. With h = 0.01 and g = 2 that is motion + 2 + 30.
  if (end == 0 && motion >= 0 && static_cast<double>(motion - k0) * h > kMotionSeconds)
    end = motion + g + static_cast<std::int64_t>(0.5 + kMotionSeconds / h);
  // The ramp needs a real end value past its start inside the run.
  if (end <= start || end > last || !real(end)) return std::nullopt;
  return LaunchSpan{start, end};
}

std::optional<LaunchUndo> SmoothLaunch(const LaunchRequest& request, std::span<std::int16_t> driven,
                                       std::span<const std::int16_t> undriven,
                                       bool alreadySmoothed) {
  if (alreadySmoothed || request.typeOfRun != 0 || !request.singleRun) return std::nullopt;
  if (request.key.drivenRow <= 0 || request.key.drivenRow == 7 || request.undrivenRow <= 0)
    return std::nullopt;
  const auto found = findLaunch(driven, undriven, request.secondsPerSample);
  if (!found) return std::nullopt;

  LaunchUndo undo;
  undo.key = request.key;
  // The key carries the sample count, so a restore on samples of another length is refused.
  undo.key.length = static_cast<std::int64_t>(driven.size());
  undo.start = found->start;
  undo.end = found->end;
  const auto s = static_cast<std::size_t>(found->start);
  const auto e = static_cast<std::size_t>(found->end);
  undo.saved.assign(driven.begin() + static_cast<std::ptrdiff_t>(s),
                    driven.begin() + static_cast<std::ptrdiff_t>(e) + 1);
  const double top = driven[e];
  const double span = static_cast<double>(found->end - found->start);
  for (std::size_t i = s; i <= e; ++i) {
    if (driven[i] == kMissing) continue;  // a missing sample stays missing
    // The ramp runs from 0 at S up to w(E), which stays unchanged; span is above 0 because E > S.
    // With S = 100, E = 110 and w(E) = 500, sample 105 becomes 250.
    driven[i] = static_cast<std::int16_t>(static_cast<double>(i - s) / span * top);
  }
  return undo;
}

bool RestoreLaunch(const LaunchUndo& undo, const LaunchKey& key, std::span<std::int16_t> driven) {
  LaunchKey here = key;
  here.length = static_cast<std::int64_t>(driven.size());
  if (!(undo.key == here) || undo.start < 0 || undo.end < undo.start) return false;
  const auto count = static_cast<std::int64_t>(undo.saved.size());
  // The saved count must be E - S + 1 and E must lie inside the samples, so every write stays in
  // range; a false return writes nothing.
  if (undo.end - undo.start + 1 != count || undo.end >= here.length) return false;
  for (std::int64_t i = 0; i < count; ++i)
    driven[static_cast<std::size_t>(undo.start + i)] = undo.saved[static_cast<std::size_t>(i)];
  return true;
}

}  // namespace vnx::reduction
