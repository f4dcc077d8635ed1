#include "core/calcmenus/calculators_air.h"

#include <algorithm>
#include <cmath>

#include "core/reduction/weather_humidity.h"

namespace vnx::calcmenus {
namespace {

constexpr double kMaxDepressionC = 20;
constexpr double kMaxDryBulbC = 40;

// A value of 0 is "no result" for the humidity menus.
std::optional<double> nonZero(double v) {
  if (!std::isfinite(v) || v == 0) return std::nullopt;
  return v;
}

}  // namespace

std::optional<double> psychrometerHumidity(double dryF, double wetF, const PsychroTable& table) {
  if (!std::isfinite(dryF) || !std::isfinite(wetF)) return std::nullopt;
  const double d = std::clamp((dryF - wetF) * 5 / 9, 0.0, kMaxDepressionC);
  // The table ends at 40 °C; hotter air is read on its last row rather than past it.
  const double t = std::clamp((dryF - 32) * 5 / 9, 0.0, kMaxDryBulbC);
  const double x = d < 4 ? d : 2 + d / 2;
  const double y = t / 5;
  // The last cell starts one before the edge, so the edge itself is its far side.
  const int col = std::min(static_cast<int>(std::floor(x)), 11);
  const int row = std::min(static_cast<int>(std::floor(y)), 7);
  const double fx = x - col, fy = y - row;
  const auto at = [&](int j, int i) {
    return table[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
  };
  const double low = at(row, col) + (at(row, col + 1) - at(row, col)) * fx;
  const double high = at(row + 1, col) + (at(row + 1, col + 1) - at(row + 1, col)) * fx;
  return nonZero(std::floor(0.5 + low + (high - low) * fy));
}

std::optional<double> dewPointFromHumidity(double airTemp, double relativeHumidity) {
  if (relativeHumidity == 0 || !std::isfinite(relativeHumidity) || !std::isfinite(airTemp))
    return std::nullopt;
  const double t = airTemp;
  const double p = (relativeHumidity / 100) * std::exp(0.0442591 * t - 3.05673 - 0.00007048 * t * t);
  const double p2 = p * p, p3 = p2 * p, p4 = p3 * p;
  double dew = std::floor(0.7 + 61.036 + 58.333 * p2 - 43.378 * p3 + 9.885 * p4 + 0.25274 / p2 -
                          0.00012321 / p4 - 6.7289 / p);
  // Very dry air runs the fit off to minus infinity; the floor of 0 catches it.
  if (std::isnan(dew)) return std::nullopt;
  dew = std::max(dew, 0.0);
  dew = std::min(dew, t);
  if (!std::isfinite(dew)) return std::nullopt;
  return dew;
}

std::optional<double> dewPointResult(int method, const AirRows& rows, const PsychroTable& table) {
  if (method == 0) return dewPointFromHumidity(rows.row2, rows.row3);
  if (method == 1) {
    const std::optional<double> rh = psychrometerHumidity(rows.row4, rows.row5, table);
    if (!rh) return std::nullopt;
    return dewPointFromHumidity(rows.row4, *rh);
  }
  return std::nullopt;
}

std::optional<double> relativeHumidityResult(int method, const AirRows& rows,
                                             const PsychroTable& table) {
  std::optional<double> rh;
  if (method == 0)
    rh = nonZero(reduction::HumidityFromDewPoint(rows.row2, rows.row3));
  else if (method == 1)
    rh = psychrometerHumidity(rows.row4, rows.row5, table);
  if (!rh) return std::nullopt;
  // Lifts a value a hair below a tenth so the one-decimal box does not show it low.
  return *rh + 0.049;
}

double jetNumber(double diameter) {
  if (diameter == 0) return 0;
  const double d = diameter;
  return 75.1 + 4232 * d * d - 14990 * d * d * d - 1.6363 / d;
}

namespace {

// The diameter where the jet formula peaks: its slope falls through 0 once
// between 0.1 and 0.3 inch.
double peakDiameter() {
  const auto slope = [](double d) { return 8464 * d - 44970 * d * d + 1.6363 / (d * d); };
  double lo = 0.1, hi = 0.3;
  for (int i = 0; i < 100; ++i) {
    const double mid = (lo + hi) / 2;
    (slope(mid) > 0 ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

}  // namespace

double largestJetNumber() { return jetNumber(peakDiameter()); }

std::optional<double> jetDiameter(double number) {
  if (number == 0) return 0.0;
  const double peak = peakDiameter();
  if (!std::isfinite(number) || number < 0 || number > jetNumber(peak)) return std::nullopt;

  // The quick fixed-point search; it need not settle (small numbers send it
  // negative), so its steps are bounded and a bisection takes over.
  constexpr int kMaxSteps = 100;
  double d = number * 0.001;
  for (int step = 0; step < kMaxSteps; ++step) {
    const double n = jetNumber(d);
    if (n == 0 || !std::isfinite(n)) break;
    d = d * number / n;
    if (!std::isfinite(d) || d <= 0 || d > peak) break;
    if (std::abs(number / jetNumber(d) - 1) < 0.001) return d;
  }
  // Below the peak the formula rises, from far below 0 near a zero diameter.
  double lo = 1e-9, hi = peak;
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2;
    (jetNumber(mid) < number ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

}  // namespace vnx::calcmenus
