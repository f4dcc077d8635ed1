#include "core/reduction/vehicle_power.h"

#include <algorithm>
#include <cmath>

namespace vnx::reduction {

namespace {

constexpr double kMissing = -99;
constexpr double kHorsepower = 0.0019137;  // ft·lb/s per HP, with the program's units
constexpr double kGravity = 32.17;         // ft/s² per g
constexpr double kStandingRatio = 20;      // overall ratio assumed at speed 0

bool missing(double v) {
  return v == kMissing;
}

// The start/stop rules of the scan: standstill count and which way the motion goes.
struct Motion {
  int count = 0;
  bool starting = false;
};

// The six samples of the spread: k + W, k + W - 2, k + W - 4 and their mirrors
// (with W = 3 the inner ones cross over k).
constexpr std::ptrdiff_t kSpread[] = {0, 2, 4};

double slopeAt(std::span<const double> x, std::size_t k, std::size_t w, Motion& motion) {
  const auto at = [&](std::ptrdiff_t offset) {
    return x[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(k) + offset)];
  };
  const auto sw = static_cast<std::ptrdiff_t>(w);
  const double ahead = at(sw);
  const double behind = at(-sw);
  double sum = 0;
  for (std::ptrdiff_t d : kSpread) sum += at(sw - d) - at(-sw + d);
  if (ahead > 0 && behind > 0) {
    motion.count = 0;
    return sum;
  }
  if (ahead == 0 && behind == 0) {
    motion.count = 0;
    return 0;
  }
  const int wi = static_cast<int>(w);
  if (++motion.count == 1) {
    // A glance past the window tells a start from a stop; past the end of the
    // run the last sample, and for a missing one the window's own end, stand in.
    double look = x[std::min(k + w + 4, x.size() - 1)];
    if (missing(look)) look = ahead;
    motion.starting = look != 0;
  }
  if (motion.starting) return motion.count <= wi ? 0 : sum;
  return motion.count <= wi ? sum * (wi - motion.count) / (2.0 * wi) : 0;
}

}  // namespace

VehicleConstants vehicleConstants(const VehicleSpecs& s, double airDensity) {
  VehicleConstants c;
  c.mass = 1.04 * s.weight;
  c.rolling = 0.02 * s.weight;
  c.aero = airDensity * 0.5 * s.dragCoefficient * s.frontalArea / 32.2;
  double inertia = 0.0025 * c.mass;
  if (s.bore != 0 && s.stroke != 0 && s.cylinders != 0)
    inertia = 0.02 * (0.7854 * s.bore * s.bore * s.stroke * s.cylinders);
  if (s.converter) inertia *= 0.7;
  if (s.tireDiameter > 0) c.rotating = inertia / std::pow(s.tireDiameter / 12, 2);
  return c;
}

std::optional<PowerQuantity> powerQuantity(int code) {
  switch (code) {
    case 6:
      return PowerQuantity{true, false, true};
    case 7:
      return PowerQuantity{false, false, true};
    case 16:
      return PowerQuantity{true, true, true};
    case 17:
      return PowerQuantity{false, true, true};
    case 18:
      return PowerQuantity{true, false, false};
    case 19:
      return PowerQuantity{false, false, false};
    case 20:
      return PowerQuantity{true, true, false};
    case 21:
      return PowerQuantity{false, true, false};
    default:
      return std::nullopt;
  }
}

bool isForwardAccelerometerName(std::string_view dataName) {
  return dataName.find("Accel., Forward") != std::string_view::npos ||
         dataName.find("F/B (long) Accel") != std::string_view::npos;
}

int powerWindow(double secondsPerSample, bool forwardAccelerometer) {
  if (!(secondsPerSample > 0) || !std::isfinite(secondsPerSample)) return 0;
  if (forwardAccelerometer) return 3;
  return static_cast<int>(std::clamp(std::round(2 / secondsPerSample), 3.0, 10.0));
}

std::vector<double> speedRateOfChange(std::span<const double> x, int window,
                                      double secondsPerSample) {
  const std::size_t n = x.size();
  std::vector<double> r(n, kMissing);
  if (window < 3 || !(secondsPerSample > 0) || !std::isfinite(secondsPerSample)) return r;
  const auto w = static_cast<std::size_t>(window);
  if (n < 2 * w + 1) return r;
  std::fill(r.begin(), r.end(), 0.0);  // outputs skipped by the scan are blanked ones

  const double perSlope = 3.0 * (2 * window - 4) * secondsPerSample;
  const auto touchesMissing = [&](std::size_t k) {
    const auto sk = static_cast<std::ptrdiff_t>(k);
    for (std::ptrdiff_t d : kSpread) {
      if (missing(x[static_cast<std::size_t>(sk + window - d)])) return true;
      if (missing(x[static_cast<std::size_t>(sk - window + d)])) return true;
    }
    return false;
  };
  Motion motion;
  for (std::size_t k = w; k + w < n; ++k) {
    if (missing(x[k])) {
      k += w;  // the scan goes on past the blanked window
      continue;
    }
    // Blanked below; a missing value must not steer the start/stop rules either.
    if (touchesMissing(k)) continue;
    r[k] = slopeAt(x, k, w, motion) / perSlope;
  }
  std::fill(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(w), r[w]);
  std::fill(r.end() - static_cast<std::ptrdiff_t>(w), r.end(), r[n - w - 1]);

  // Every output whose window reaches a missing sample is 0, the sample itself missing.
  for (std::size_t m = 0; m < n; ++m) {
    if (!missing(x[m])) continue;
    for (std::size_t j = m > w ? m - w : 0; j < n && j <= m + w; ++j)
      if (!missing(x[j])) r[j] = 0;
  }
  for (std::size_t m = 0; m < n; ++m)
    if (missing(x[m])) r[m] = kMissing;
  return r;
}

std::vector<double> vehicleAcceleration(const PowerRun& run) {
  const int window = powerWindow(run.secondsPerSample, run.forwardAccelerometer);
  std::vector<double> a = speedRateOfChange(run.speed, window, run.secondsPerSample);
  const double toG = run.feetPerSecond / kGravity;
  for (double& v : a) {
    if (missing(v)) continue;
    const double g = v * toG;
    v = std::isfinite(g) ? std::clamp(g, -3.0, 5.0) : kMissing;
  }
  return a;
}

std::vector<double> VehiclePower(const PowerRun& run, const VehicleConstants& vehicle,
                                 PowerQuantity quantity, double g, double multiplier) {
  const std::size_t n = run.speed.size();
  std::vector<double> out(n, kMissing);
  if (quantity.corrected && !(g > 0)) return out;
  const double c = quantity.corrected ? kHorsepower / g : kHorsepower;
  const std::vector<double> accel = vehicleAcceleration(run);

  for (std::size_t k = 0; k < n; ++k) {
    const double x = run.speed[k];
    const double a = accel[k];
    const double rpm = k < run.engineRpm.size() ? run.engineRpm[k] : kMissing;
    if (missing(x) || missing(a)) continue;
    if (missing(rpm) && (quantity.torque || quantity.fullModel)) continue;

    const double v = x * run.feetPerSecond;
    double force = vehicle.aero * v * v;
    if (quantity.fullModel) {
      const double ratio = x == 0 ? kStandingRatio : rpm / x;
      force +=
          vehicle.rolling * (1 + 0.01 * v) + a * (vehicle.mass + vehicle.rotating * ratio * ratio);
    } else {
      force += a * vehicle.mass;
    }
    const double power = c * v * force;
    double value = power;
    if (quantity.torque) value = rpm == 0 ? 0 : 5252 * power / rpm;
    value *= multiplier;
    if (std::isfinite(value)) out[k] = value;
  }
  return out;
}

}  // namespace vnx::reduction
