/*
 * Turns weather readings into the correction factor, air density, station and vapour pressures and
 * the two density altitudes. Stored text or on-screen values become air through adjustForEntryType
 * or weatherSourceAir, which settle the dew point, barometer and elevation. weatherFromAir then
 * runs the formulas against standard-air reference values that it recomputes on each call. The
 * resulting g scales elapsed and segment times.
 */
#include "core/reduction/weather.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/common/number_text.h"

namespace vnx::reduction {

namespace {

constexpr double kMissing = -99;
constexpr double kStandardBaro = 29.92;
constexpr double kStandardTemp = 60;
constexpr double kLowestG = 0.1;
constexpr double kHighestG = 3;
// Where the vapour-pressure fit has its minimum (x = -0.16133539).
constexpr double kVapourFitLowest = -16.133539;
// Far beyond any weather, near enough to keep every product finite.
constexpr double kLargest = 1e6;

// NaN and infinities become 0 and everything else stays within ±1e6.
double sane(double v) {
  return std::isfinite(v) ? std::clamp(v, -kLargest, kLargest) : 0;
}

const std::string& fieldOr(std::span<const std::string> fields, std::size_t i) {
  static const std::string empty;
  return i < fields.size() ? fields[i] : empty;
}

// 145366 (1 - (33.87 P 0.28424 / Tv)^0.235) - 15, with Tv the air's virtual
// temperature for a vapour term of 0.378 Pv (density altitude) or Pv (dry).
double densityAltitude(double p, double airTemp, double vapourTerm) {
  // With no positive pressure the virtual temperature stays 520 and the pressure term is 0, so the
  // result is 145351.
  double tv = 520;
  if (p > 0) {
    const double den = 1 - vapourTerm / p;
    // Vapour above the air's own pressure has no virtual temperature; take the floor.
    tv = den > 0 ? (5.0 / 9.0) * (airTemp + 460) / den : 240;
  }
  tv = std::max(tv, 240.0);
  return 145366 * (1 - std::pow(33.87 * p * 0.28424 / tv, 0.235)) - 15;
}

bool isRelativeHumidityType(int t) {
  return t == 0 || t == 2 || t == 4;
}

}  // namespace

WeatherInputs weatherInputsFromFields(std::span<const std::string> fields) {
  WeatherInputs in;
  // Clamped before the cast, so an out-of-range entry type lands on INT_MIN or INT_MAX.
  const long long t = common::readInt(fieldOr(fields, 0)).value_or(0);
  in.entryType = static_cast<int>(std::clamp<long long>(t, INT_MIN, INT_MAX));
  in.baro = common::leadingNumber(fieldOr(fields, 1));
  in.airTemp = common::leadingNumber(fieldOr(fields, 2));
  in.humidity = common::leadingNumber(fieldOr(fields, 3));
  in.elevation = common::leadingNumber(fieldOr(fields, 4));
  return in;
}

WeatherAir adjustForEntryType(const WeatherInputs& in) {
  const int t = in.entryType;
  // The humidity field fills dewPoint directly, already right for dew-point types; a negative type
  // matches no rule below.
  WeatherAir air{in.baro, in.airTemp, in.humidity, in.elevation};
  if (isRelativeHumidityType(t)) air.dewPoint = DewPoint(in.airTemp, in.humidity).value_or(0);
  if (t == 4 || t == 5) air.baro = kStandardBaro;     // the elevation field holds the altimeter
  if (t == 2 || t == 3 || t >= 6) air.elevation = 0;  // barometer read at the track
  return air;
}

WeatherAir weatherSourceAir(int source, std::span<const std::string> specFields,
                            const ScreenWeather& screen) {
  switch (source) {
    case weather_source::kWeatherStation:
      return {screen.baro, screen.airTemp, screen.humidity, 0};
    case weather_source::kLiveReadings:
      return {screen.baro, screen.airTemp, DewPoint(screen.airTemp, screen.humidity).value_or(0),
              0};
    default:
      return adjustForEntryType(weatherInputsFromFields(specFields));
  }
}

double stationPressure(double baro, double elevation) {
  // k is 0.031104 × elevation: elevation 0 returns the barometer unchanged, and at 1000 ft 29.92
  // gives about 28.85. The denominator stops being positive only below about -45,670 ft.
  const double k = 0.0354 * elevation - 0.004296 * elevation;
  const double den = 1 + 0.000704 * k;
  if (!(den > 0)) return 0;
  return (baro - 0.0141 * k) / den;
}

double vapourPressure(double dewPoint) {
  const double x = std::clamp(dewPoint, kVapourFitLowest, kHighestDewPoint) / 100;
  const double x2 = x * x;
  return 0.0365 + 0.21244 * x + 0.60233 * x2 + 1.07668 * x2 * x2;
}

WeatherResult weatherFromAir(const WeatherAir& air) {
  const double baro = sane(air.baro);
  // Keeps airTemp + 460 at 1 or more, so neither the density nor the square root divides by zero.
  const double airTemp = std::max(sane(air.airTemp), -459.0);
  const double dewPoint = sane(air.dewPoint);
  const double elevation = sane(air.elevation);

  const double p0 = stationPressure(kStandardBaro, 0);
  const double pv0 = vapourPressure(0);
  const double pd0 = p0 - pv0;
  const double rho0 = (p0 - 0.378 * pv0) / (0.754 * (kStandardTemp + 460));

  WeatherResult r;
  r.dewPoint = dewPoint;
  double p = stationPressure(baro, elevation);
  const double pv = vapourPressure(dewPoint);
  const double pd = p - pv;
  r.airDensity = p > 0 ? (p - 0.378 * pv) / (0.754 * (airTemp + 460)) : rho0;
  // In standard air pd equals pd0 (29.92 - 0.0365) and the root is 1, so g = 1.176 - 0.176 = 1.
  const double g = 1.176 * (pd / pd0) * std::sqrt((kStandardTemp + 460) / (airTemp + 460)) - 0.176;
  r.g = std::clamp(g, kLowestG, kHighestG);
  // Only the stored pressure and the density altitudes see this floor; g and the density were
  // taken before it.
  p = std::max(p, 0.0);
  r.stationPressure = p;
  r.vapourPressure = pv;
  r.densityAltitude = densityAltitude(p, airTemp, 0.378 * pv);
  r.dryDensityAltitude = densityAltitude(p, airTemp, pv);
  r.corrFactorText = corrFactorText(r.g);
  return r;
}

WeatherResult WeatherCorrection(const WeatherInputs& in) {
  return weatherFromAir(adjustForEntryType(in));
}

WeatherResult WeatherCorrection(int source, std::span<const std::string> specFields,
                                const ScreenWeather& screen) {
  return weatherFromAir(weatherSourceAir(source, specFields, screen));
}

std::string corrFactorText(double g) {
  // Within 0.1…3 the shown factor 1/g stays between about 0.333 and 10.
  const double limited = std::isfinite(g) ? std::clamp(g, kLowestG, kHighestG) : kLowestG;
  return common::formatPicture(1 / limited, "##.000");
}

std::vector<double> correctedElapsedTimes(std::span<const double> elapsed, double g) {
  std::vector<double> out;
  out.reserve(elapsed.size());
  for (double t : elapsed) out.push_back(t == kMissing ? kMissing : t * g);
  return out;
}

std::vector<double> correctedSegmentTimes(std::span<const double> elapsed, double g) {
  const std::vector<double> corrected = correctedElapsedTimes(elapsed, g);
  std::vector<double> out(corrected.size(), kMissing);
  for (std::size_t i = 0; i < corrected.size(); ++i) {
    // With g = 1, elapsed {1.0, 2.5, -99, 4.0} gives segments {1.0, 1.5, -99, -99}; the last is
    // missing because its start is.
    const double before = i == 0 ? 0 : corrected[i - 1];
    if (corrected[i] != kMissing && before != kMissing) out[i] = corrected[i] - before;
  }
  return out;
}

}  // namespace vnx::reduction
