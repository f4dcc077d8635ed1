/*
 * Turns engine RPM and a driven wheel or shaft speed into a smoothed overall ratio, then into a
 * gear per sample. From the ratio and the gears it also builds the transmission ratio, clutch slip
 * and gear-number series. measuredRatio feeds detectGears, whose 1-based gears feed clutchSlip and
 * gearNumbers; transmissionRatio needs only the ratio. Every output keeps its input's length, with
 * -99 marking a point that cannot be computed.
 */
#include "core/reduction/output_gear.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vnx::reduction {

namespace {

constexpr double kMissing = -99;
constexpr double kBand = 0.05;
constexpr double kLeast = 0.05;  // ratios below this are not a level

bool missing(double v) {
  return v == kMissing || !std::isfinite(v);
}

}  // namespace

std::vector<double> measuredRatio(std::span<const double> engine, std::span<const double> driven,
                                  bool doubled) {
  const std::size_t n = driven.size();
  std::vector<double> out(n, kMissing);
  // A ring of the last three ratios. next is the slot to write; held is how many of them belong to
  // the current unbroken stretch, so after a reset only new ratios are averaged.
  double last[3] = {0, 0, 0};
  int held = 0;
  std::size_t next = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const double w = driven[k];
    const double e = k < engine.size() ? engine[k] : kMissing;
    if (missing(w) || missing(e)) {
      held = 0;
      continue;
    }
    if (w == 0) {
      out[k] = 0;
      held = 0;
      continue;
    }
    // Example: E 6000 and W 2000, not doubled, give 3; a following 3.3 gives a mean of 3.15.
    const double r = (doubled ? 2 : 1) * e / w;
    if (!std::isfinite(r)) {
      held = 0;
      continue;
    }
    last[next] = r;
    next = (next + 1) % 3;
    held = std::min(held + 1, 3);
    double sum = 0;
    // Steps back from the newest entry, so only the held most recent ratios enter the sum,
    // whatever the slots from before a reset still hold.
    for (int i = 0; i < held; ++i) sum += last[(next + 3 - 1 - static_cast<std::size_t>(i)) % 3];
    out[k] = sum / held;
  }
  return out;
}

std::vector<int> detectGears(std::span<const double> ratio, std::span<const double> engine,
                             const GearBox& box, double h) {
  const std::size_t n = ratio.size();
  const std::size_t gears = box.expected.size();
  if (gears == 0) return {};
  std::vector<int> out(n, 1);
  // d is the sample count nearest 0.2 s, at least 1; for h 0.01, 0.5 + 20 truncates to 20.
  const std::size_t d = (h > 0 && std::isfinite(h))
                            ? std::max<std::size_t>(1, static_cast<std::size_t>(0.5 + 0.2 / h))
                            : 1;
  // Too short for a single level: every sample stays gear 1.
  if (n < 2 * d + 1) return out;
  const std::size_t lastStart = n - 2 * d - 1;  // three ratios d apart must fit

  // The level at p: the mean of three ratios d apart that agree within 5 %, else 0.
  const auto level = [&](std::size_t p) {
    const double a = ratio[p], b = ratio[p + d], c = ratio[p + 2 * d];
    if (!(a >= kLeast) || !(b >= kLeast) || !(c >= kLeast)) return 0.0;
    const double lo = std::min({a, b, c}), hi = std::max({a, b, c});
    if (hi > (1 + kBand) * lo) return 0.0;
    return (a + b + c) / 3;
  };
  const auto outside = [&](double lvl, std::size_t gear) {
    // A level of 0 is never outside. Otherwise the gear must differ from the level by over 5 % of
    // it: expected 3 against a level of 3.3 gives 0.0909, outside.
    return lvl > 0 && std::abs(1 - box.expected[gear] / lvl) > kBand;
  };

  // For each gear and each phase p mod d: the first place at or after the last
  // query where a level lies outside that gear's band (kNone: none up to the end).
  constexpr std::size_t kUnset = std::numeric_limits<std::size_t>::max() - 1;
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  std::vector<std::size_t> found(gears * d, kUnset);
  const auto lookAhead = [&](std::size_t k, std::size_t gear) -> std::size_t {
    // The memo still holds for a later query of the same phase, because the positions between the
    // earlier query and its answer were already found inside the band.
    std::size_t& memo = found[gear * d + k % d];
    if (memo != kUnset && memo >= k) return memo;  // kNone is above every k
    for (std::size_t p = k; p <= lastStart; p += d) {
      if (outside(level(p), gear)) return memo = p;
    }
    return memo = kNone;
  };
  const auto nearest = [&](double lvl) {
    std::size_t best = 0;
    for (std::size_t g = 1; g < gears; ++g)
      if (std::abs(box.expected[g] - lvl) < std::abs(box.expected[best] - lvl)) best = g;
    return best;
  };
  // With a converter the engine turns faster than the ratio says: the gear
  // whose ratio lies just below the level (the top gear when none does).
  const auto largestBelow = [&](double lvl) {
    std::size_t best = gears;
    for (std::size_t g = 0; g < gears; ++g)
      if (box.expected[g] < lvl && (best == gears || box.expected[g] > box.expected[best]))
        best = g;
    if (best != gears) return best;
    best = 0;
    for (std::size_t g = 1; g < gears; ++g)
      if (box.expected[g] < box.expected[best]) best = g;
    return best;
  };
  const auto engineAt = [&](std::size_t k) { return k < engine.size() ? engine[k] : kMissing; };
  const auto engineDropped = [&](std::size_t k) {
    // Needs samples k-d-2 through k, so the earliest samples never count as a drop.
    if (k < d + 2) return false;
    const double e = engineAt(k), a = engineAt(k - d), b = engineAt(k - d - 1),
                 c = engineAt(k - d - 2);
    if (missing(e) || missing(a) || missing(b) || missing(c)) return false;
    // True when the engine is below 0.3167 times the sum of the three samples a step d back, about
    // 95 % of their mean.
    return e < 0.3167 * (a + b + c);
  };

  // The 0-based gear, carried from sample to sample; it starts at gear 1.
  std::size_t current = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const double m = ratio[k];
    // A zero or missing ratio, or a sample past lastStart, keeps the current gear.
    if (m > 0 && k <= lastStart) {
      const bool look =
          box.converter ? engineDropped(k) : std::abs(1 - box.expected[current] / m) > kBand;
      if (look) {
        const std::size_t p = lookAhead(k, current);
        if (p != kNone) {
          const double lvl = level(p);
          // A found position always has a positive level, since outside rejects 0, so the new gear
          // is chosen from a real level.
          current = box.converter ? largestBelow(lvl) : nearest(lvl);
        }
      }
    }
    out[k] = static_cast<int>(current) + 1;
  }
  return out;
}

std::vector<double> transmissionRatio(std::span<const double> ratio, double shaftFactor) {
  std::vector<double> out(ratio.size(), kMissing);
  // A factor that is not above 0 or not finite leaves every point at -99.
  if (!(shaftFactor > 0) || !std::isfinite(shaftFactor)) return out;
  for (std::size_t k = 0; k < ratio.size(); ++k)
    if (!missing(ratio[k])) out[k] = std::clamp(ratio[k] / shaftFactor, 0.0, 40.0);
  return out;
}

std::vector<double> clutchSlip(std::span<const double> ratio, std::span<const int> gears,
                               const GearBox& box) {
  std::vector<double> out(ratio.size(), kMissing);
  for (std::size_t k = 0; k < ratio.size() && k < gears.size(); ++k) {
    const double m = ratio[k];
    if (missing(m)) continue;
    if (m == 0) {
      out[k] = 0;  // the wheel stands: nothing to compare
      continue;
    }
    // A gear of 0 or below wraps to a huge index, so the next check skips it together with gears
    // beyond the box.
    const auto g = static_cast<std::size_t>(gears[k] - 1);
    if (g >= box.expected.size() || !(box.expected[g] > 0)) continue;
    // Example: a measured 3.3 in a gear expecting 3 gives 10 %.
    out[k] = std::clamp(100 * (m / box.expected[g] - 1), -50.0, 100.0);
  }
  return out;
}

std::vector<double> gearNumbers(std::span<const double> ratio, std::span<const int> gears) {
  std::vector<double> out(ratio.size(), kMissing);
  // Points with a missing ratio stay -99 even where a gear was detected.
  for (std::size_t k = 0; k < ratio.size() && k < gears.size(); ++k)
    if (!missing(ratio[k])) out[k] = gears[k];
  return out;
}

}  // namespace vnx::reduction
