#pragma once
// The air calculators (dew point, relative humidity, psychrometer) and the jet
// size formula, as pure functions. Temperatures in °F unless stated.

#include <array>
#include <optional>
#include <string_view>

namespace vnx::calcmenus {

// The psychrometric table: relative humidity in percent, row j for dry-bulb
// 5 × j °C (0..40), column i for a wet-bulb depression of i °C (i = 0..3) or
// 2 × (i − 2) °C (i = 4..12, up to 20). Read from the program's data file.
using PsychroTable = std::array<std::array<double, 13>, 9>;

// Relative humidity (whole percent) from dry- and wet-bulb temperatures.
// Air beyond the table (above 40 °C dry bulb, or a depression above 20 °C) is
// read at the table's edge. Empty when the value is 0 (as with an all-zero
// table, which stands for a missing data file).
std::optional<double> psychrometerHumidity(double dryF, double wetF, const PsychroTable& table);

inline constexpr std::string_view kDewPointPicture = "###";
inline constexpr std::string_view kHumidityPicture = "###.0";

// Dew point (whole °F) from air temperature and relative humidity; at least 0
// and at most the air temperature. Empty for a humidity of 0.
std::optional<double> dewPointFromHumidity(double airTemp, double relativeHumidity);

// Type 50's result 0. Method 0: rows 2 (air) and 3 (relative humidity);
// method 1: rows 4 (dry bulb) and 5 (wet bulb), the humidity from the
// psychrometer table and the dew point at the dry-bulb temperature.
struct AirRows {
  double row2 = 0, row3 = 0, row4 = 0, row5 = 0;
};
std::optional<double> dewPointResult(int method, const AirRows& rows, const PsychroTable& table);

// Type 51's result 0: the relative humidity + 0.049 (the box shows one
// decimal). Method 0: rows 2 (air) and 3 (dew point); method 1 the psychrometer.
std::optional<double> relativeHumidityResult(int method, const AirRows& rows,
                                             const PsychroTable& table);

// ---- Jets ----
// Jet number of a drilled diameter in inches; 0 for 0.
double jetNumber(double diameter);
// The largest jet number the formula reaches (it turns down beyond it).
double largestJetNumber();
// The drilled diameter of a jet number; 0 for 0, empty for a number the
// formula cannot reach (negative, or above largestJetNumber()).
std::optional<double> jetDiameter(double number);

}  // namespace vnx::calcmenus
