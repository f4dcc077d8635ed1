/*
 * Whole-array helpers that derive speed, distance, time, wheel slip, shock velocity, combined g
 * and steering-angle series from sampled channels. Each returns a new vector of its input's
 * length, except scaleInPlace, which edits its span. Missing inputs, and results that would not be
 * finite, come out as -99 through missing and finiteOr.
 */
#include "core/reduction/output_quantities.h"

#include <algorithm>
#include <cmath>

namespace vnx::reduction {

namespace {

constexpr double kMissing = -99;

bool missing(double v) {
  return v == kMissing || !std::isfinite(v);
}

// A shorter second series reads as missing past its end.
double at(std::span<const double> s, std::size_t k) {
  return k < s.size() ? s[k] : kMissing;
}

double finiteOr(double v) {
  return std::isfinite(v) ? v : kMissing;
}

}  // namespace

double mphPerRpm(double tireRadiusInches, double shaftRatio) {
  if (!(tireRadiusInches > 0) || !(shaftRatio > 0) || !std::isfinite(tireRadiusInches) ||
      !std::isfinite(shaftRatio))
    return 0;
  // Example: a 12 in radius gives 6.2832 ft per turn, about 0.0714 MPH per RPM with a ratio of 1.
  const double feetPerTurn = 3.1416 * 2 * tireRadiusInches / 12;
  return feetPerTurn * 60 / 5280 / shaftRatio;
}

void scaleInPlace(std::span<double> values, double factor) {
  const bool usable = factor != 0 && std::isfinite(factor);
  // A product that overflows becomes -99 through finiteOr.
  for (double& v : values) v = (!usable || missing(v)) ? kMissing : finiteOr(v * factor);
}

std::vector<double> scaledSeries(std::span<const double> values, double factor) {
  std::vector<double> out(values.begin(), values.end());
  scaleInPlace(out, factor);
  return out;
}

std::vector<double> runningDistance(std::span<const double> mph, double h) {
  std::vector<double> out(mph.size(), kMissing);
  if (!(h > 0) || !std::isfinite(h)) return out;
  double feet = 0;
  for (std::size_t k = 0; k < mph.size(); ++k) {
    if (missing(mph[k])) continue;
    // The first point is where the run starts; each later one adds its step.
    if (k > 0) feet += mph[k] * kFeetPerSecondPerMph * h;
    out[k] = feet;
  }
  return out;
}

std::vector<double> elapsedSeconds(std::size_t count, double h, double offset) {
  std::vector<double> out(count, kMissing);
  if (!(h > 0) || !std::isfinite(h)) return out;
  for (std::size_t k = 0; k < count; ++k) out[k] = offset + static_cast<double>(k) * h;
  return out;
}

namespace {

template <typename Limit>
std::vector<double> slipPercent(std::span<const double> driven, std::span<const double> undriven,
                                Limit limit) {
  std::vector<double> out(driven.size(), kMissing);
  for (std::size_t k = 0; k < driven.size(); ++k) {
    const double d = driven[k];
    const double u = at(undriven, k);
    if (missing(d) || missing(u)) continue;
    // Spin example: a driven 55 against an undriven 50 gives 110, less 100 is 10. The same pair
    // gives a slide of -10, and 200 would give -100, held at -30.
    out[k] = u == 0 ? 0 : finiteOr(limit(100 * d / u));
  }
  return out;
}

}  // namespace

std::vector<double> wheelSpinPercent(std::span<const double> driven,
                                     std::span<const double> undriven) {
  return slipPercent(driven, undriven, [](double x) { return std::min(x - 100, 100.0); });
}

std::vector<double> wheelSlidePercent(std::span<const double> driven,
                                      std::span<const double> undriven) {
  return slipPercent(driven, undriven, [](double x) { return std::max(100 - x, -30.0); });
}

std::vector<double> shockVelocity(std::span<const double> travel, double h) {
  const std::size_t n = travel.size();
  std::vector<double> out(n, kMissing);
  // With fewer than three points there is no central difference, so every point stays -99.
  if (!(h > 0) || !std::isfinite(h) || n < 3) return out;
  for (std::size_t k = 1; k + 1 < n; ++k) {
    const double before = travel[k - 1], after = travel[k + 1];
    if (missing(before) || missing(after)) continue;
    out[k] = finiteOr((after - before) / (2 * h));
  }
  // The ends copy their neighbours, including a -99 there.
  out[0] = out[1];
  out[n - 1] = out[n - 2];
  return out;
}

std::vector<double> combinedG(std::span<const double> lateral,
                              std::span<const double> longitudinal) {
  std::vector<double> out(lateral.size(), kMissing);
  for (std::size_t k = 0; k < lateral.size(); ++k) {
    const double a = lateral[k], b = at(longitudinal, k);
    if (missing(a) || missing(b)) continue;
    out[k] = std::sqrt(a * a + b * b);
  }
  return out;
}

double ackermannWheelbaseFeet(long long wheelbasePreference) {
  // Example: a preference of 20 gives 140 in, about 11.67 ft.
  return (40 + 5 * static_cast<double>(wheelbasePreference)) / 12;
}

std::vector<double> ackermannSteer(std::span<const double> lateralG, std::span<const double> mph,
                                   double wheelbaseFeet) {
  std::vector<double> out(lateralG.size(), kMissing);
  double previous = 0;
  for (std::size_t k = 0; k < lateralG.size(); ++k) {
    const double g = lateralG[k], v = at(mph, k);
    // A missing g or speed gives -99 and leaves the held angle unchanged.
    if (missing(g) || missing(v)) continue;
    if (g != 0 && v != 0) {
      const double fps = 1.467 * v;
      // 1.467 turns MPH into ft/s and 32.167 turns g into ft/s². The angle is therefore
      // atan(wheelbase × lateral acceleration / speed²) in degrees, with its sign flipped.
      previous = -(180 / 3.14159) * std::atan(wheelbaseFeet * 32.167 * g / (fps * fps));
    }
    out[k] = previous;
  }
  return out;
}

std::vector<double> pointDifference(std::span<const double> a, std::span<const double> b) {
  std::vector<double> out(a.size(), kMissing);
  for (std::size_t k = 0; k < a.size(); ++k) {
    const double y = at(b, k);
    if (!missing(a[k]) && !missing(y)) out[k] = a[k] - y;
  }
  return out;
}

double rpmIncrement(int seriesInRequest) {
  const int k = std::max(seriesInRequest, 1);
  const int most = std::min(60000 / k, 30000);
  // Example: 100 series give most 600 and n 300; 25000/300/5 + 0.5 rounds down to 17, a step of
  // 85. One series reaches n 1000 and a step of 25, which the floor raises to 50.
  const int n = std::max(1, std::min(static_cast<int>(std::lround(0.5 * most)), 1000));
  const double w = 5 * std::floor(25000.0 / n / 5 + 0.5);
  return std::max(w, 50.0);
}

}  // namespace vnx::reduction
