#include "core/reduction/weather_humidity.h"

#include <algorithm>
#include <cmath>

namespace vnx::reduction {

namespace {

// The span of vapour pressures where the program's dew-point fit holds, and
// the steps in which HumidityFromDewPoint searches it.
constexpr double kFitLow = 0.05;
constexpr double kFitHigh = 2.0;
constexpr double kFitStep = 0.025;
constexpr int kFitSteps = 78;  // (kFitHigh - kFitLow) / kFitStep

// ln psat = kA T - kB - kC T²
constexpr double kA = 0.0442591;
constexpr double kB = 3.05673;
constexpr double kC = 0.00007048;

double finiteOr0(double v) {
  return std::isfinite(v) ? v : 0;
}

double fitDewPoint(double pv) {
  const double p2 = pv * pv;
  const double p4 = p2 * p2;
  return 61.036 + 58.333 * p2 - 43.378 * p2 * pv + 9.885 * p4 + 0.25274 / p2 - 0.00012321 / p4 -
         6.7289 / pv;
}

// The saturation curve read backwards: the lower root of kC T² - kA T + (kB + ln pv) = 0,
// written as 2c / (kA + sqrt(disc)) so that nothing cancels. Past the top of the
// curve (pv near 49 inHg) the top itself.
double saturationDewPoint(double pv) {
  const double c = kB + std::log(pv);
  const double disc = kA * kA - 4 * kC * c;
  if (disc < 0) return kA / (2 * kC);
  return 2 * c / (kA + std::sqrt(disc));
}

// Shifts that make the closed form meet the fit at the ends of its span. Below
// the span the shift fades with the vapour pressure, so that saturated cold air
// has its dew point at the air temperature.
double lowShift() {
  static const double shift = fitDewPoint(kFitLow) - saturationDewPoint(kFitLow);
  return shift;
}
double lowDewPoint(double pv) {
  return saturationDewPoint(pv) + lowShift() * pv / kFitLow;
}
double highShift() {
  static const double shift = fitDewPoint(kFitHigh) - saturationDewPoint(kFitHigh);
  return shift;
}

}  // namespace

double saturationPressure(double airTemp) {
  return std::exp(kA * airTemp - kB - kC * airTemp * airTemp);
}

double dewPointOfVapour(double pv) {
  if (!(pv > 0)) return kLowestDewPoint;
  if (std::isinf(pv)) return kHighestDewPoint;
  if (pv < kFitLow) return lowDewPoint(pv);
  if (pv > kFitHigh) return saturationDewPoint(pv) + highShift();
  return fitDewPoint(pv);
}

std::optional<double> DewPoint(double airTemp, double relativeHumidity) {
  if (!(relativeHumidity > 0)) return std::nullopt;
  const double pv =
      saturationPressure(finiteOr0(airTemp)) * std::min(relativeHumidity, 100.0) / 100;
  const double td = std::floor(10 * dewPointOfVapour(pv) + 0.7) / 10;
  return std::clamp(td, kLowestDewPoint, kHighestDewPoint);
}

double HumidityFromDewPoint(double airTemp, double dewPoint) {
  airTemp = finiteOr0(airTemp);
  dewPoint = finiteOr0(dewPoint);
  if (airTemp == 0 && dewPoint == 0) return 0;
  const double td = std::clamp(dewPoint, kLowestDewPoint, kHighestDewPoint);

  double pv = 0;
  if (td < fitDewPoint(kFitLow)) {
    // lowDewPoint rises with pv: halve the bracket on log pv, a fixed number of times.
    double lo = std::log(1e-12);
    double hi = std::log(kFitLow);
    for (int i = 0; i < 80; ++i) {
      const double mid = (lo + hi) / 2;
      (lowDewPoint(std::exp(mid)) < td ? lo : hi) = mid;
    }
    pv = std::exp((lo + hi) / 2);
  } else if (td > fitDewPoint(kFitHigh)) {
    pv = saturationPressure(td - highShift());
  } else {
    double best = 100;
    for (int i = 0; i <= kFitSteps; ++i) {
      const double p = kFitLow + i * kFitStep;
      const double miss = std::abs(fitDewPoint(p) - td);
      if (miss < best) {
        best = miss;
        pv = p;
      }
    }
  }
  const double saturated = saturationPressure(airTemp);
  // Air so far out of range that it holds no water is saturated by any vapour.
  if (!(saturated > 0)) return 100;
  return std::clamp(100 * pv / saturated, 0.0, 100.0);
}

}  // namespace vnx::reduction
