#pragma once
// Relative humidity and dew point, the two ways the user enters the moisture
// in the air. Temperatures in °F, pressures in inches of mercury.

#include <optional>

namespace vnx::reduction {

// Dew points never leave this range: the top is the program's own cap, the
// bottom lies far below any air met at a track and keeps the value finite.
inline constexpr double kLowestDewPoint = -150;
inline constexpr double kHighestDewPoint = 160;

// Water-vapour pressure of saturated air at an air temperature.
double saturationPressure(double airTemp);

// The dew point of the program's fit to a vapour pressure pv, unrounded. The
// fit holds for pv from 0.05 to 2 inHg; outside that it runs off to minus
// infinity (cold, dry air) or far above the air temperature, so there the
// saturation curve is inverted in closed form instead, shifted to meet the fit
// at 0.05 and 2 (the low shift fading to 0 with pv). Rising, never NaN; pv not
// above 0 gives kLowestDewPoint.
double dewPointOfVapour(double pv);

// DewPoint(Ta, RH): the dew point rounded up to the tenth as the program
// rounds it (Int(10 Td + 0.7) / 10), within kLowestDewPoint…kHighestDewPoint.
// A humidity not above 0 gives nullopt: the caller keeps its own value.
// A humidity above 100 counts as 100 (air cannot hold more).
std::optional<double> DewPoint(double airTemp, double relativeHumidity);

// HumidityFromDewPoint(Ta, Td): relative humidity 0…100; 0 when both are 0.
// Within the fit's span the vapour pressure is the nearest of the program's
// steps of 0.025 inHg; below and above it the inverse of dewPointOfVapour
// (closed form above, a fixed bisection below). The dew point is first
// limited as DewPoint limits it. An air temperature so far out that the air
// holds no water at all gives 100.
double HumidityFromDewPoint(double airTemp, double dewPoint);

}  // namespace vnx::reduction
