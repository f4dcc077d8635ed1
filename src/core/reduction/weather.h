#pragma once
// The weather routine: barometer, air temperature, humidity and elevation
// turned into the correction factor to standard air (29.92 inHg, 60 °F, dew
// point 0, elevation 0), the air density and the two density altitudes.
// US units throughout: inHg, °F, feet, lb/ft³.

#include <span>
#include <string>
#include <vector>

#include "core/reduction/weather_humidity.h"

namespace vnx::reduction {

// One set of weather values as entered (SpecSet 3 fields 0 to 4).
struct WeatherInputs {
  // 0 corrected barometer + RH, 1 corrected barometer + dew point, 2 observed
  // barometer + RH, 3 observed barometer + dew point, 4 altimeter + RH,
  // 5 altimeter + dew point, 6 and above recorded by the weather station.
  int entryType = 0;
  double baro = 0;
  double airTemp = 0;
  double humidity = 0;   // RH % for entry types 0, 2, 4; dew point °F otherwise
  double elevation = 0;  // the altimeter reading for entry types 4 and 5
};

// The air the formulas work on, after the entry type has had its say.
struct WeatherAir {
  double baro = 0;
  double airTemp = 0;
  double dewPoint = 0;
  double elevation = 0;
};

struct WeatherResult {
  double g = 1;                   // CorrectionFactor, 0.1 to 3
  std::string corrFactorText;     // "Corr. Factor" as shown: 1/g with "##.000"
  double airDensity = 0;          // rho, lb/ft³
  double stationPressure = 0;     // P, never below 0
  double vapourPressure = 0;      // Pv
  double densityAltitude = 0;     // DA, ft
  double dryDensityAltitude = 0;  // DDA, ft
  double dewPoint = 0;            // the dew point the routine used, °F
};

// WeatherSource values; any other number is the current test.
namespace weather_source {
inline constexpr int kConditionsScreen = 1;  // the rows being edited
inline constexpr int kCompareTest = 2;       // the CompareSpecTable
inline constexpr int kWeatherStation = 7;
inline constexpr int kLiveReadings = 8;
}  // namespace weather_source

// What the weather station (humidity = dew point) or the live readings screen
// (humidity = RH) display.
struct ScreenWeather {
  double baro = 0;
  double airTemp = 0;
  double humidity = 0;
};

// SpecSet 3 fields 0 to 4 as stored text; a missing or non-numeric field is 0.
WeatherInputs weatherInputsFromFields(std::span<const std::string> fields);

// RH becomes a dew point (entry types 0, 2, 4; RH 0 leaves dew point 0), the
// barometer 29.92 for the altimeter types 4 and 5, the elevation 0 where the
// barometer was read at the track (2, 3, 6 and above).
WeatherAir adjustForEntryType(const WeatherInputs& in);

// The air of a WeatherSource. specFields are SpecSet 3 fields 0 to 4 of
// whichever table the source names (the screen's rows for 1, the
// CompareSpecTable for 2, the current SpecTable otherwise); screen is used by 7 and 8.
WeatherAir weatherSourceAir(int source, std::span<const std::string> specFields,
                            const ScreenWeather& screen = {});

// Station pressure from a barometer corrected to sea level and an elevation
// (0 when the elevation is so far below sea level that the formula breaks).
double stationPressure(double baro, double elevation);

// Vapour pressure of the program's fit for a dew point. The fit turns back up
// below about -16 °F, so colder dew points read as its lowest point; dew
// points above kHighestDewPoint read as that.
double vapourPressure(double dewPoint);

// The formulas on prepared air. Non-finite inputs count as 0; an air
// temperature at or below absolute zero counts as -459 °F.
WeatherResult weatherFromAir(const WeatherAir& air);

WeatherResult WeatherCorrection(const WeatherInputs& in);
WeatherResult WeatherCorrection(int source, std::span<const std::string> specFields,
                                const ScreenWeather& screen = {});

// "Corr. Factor" text of a g (g at least 0.1, as the routine gives it).
std::string corrFactorText(double g);

// Times corrected to standard air: each elapsed time times g; a segment time
// is the difference of corrected elapsed times (the first one from 0). -99 in
// gives -99 out, and a segment with a missing end is -99.
std::vector<double> correctedElapsedTimes(std::span<const double> elapsed, double g);
std::vector<double> correctedSegmentTimes(std::span<const double> elapsed, double g);

}  // namespace vnx::reduction
