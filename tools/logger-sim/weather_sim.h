#pragma once
// The weather stations: the small analog module and the station that answers
// "LOOP" on their own line, and the values the Umbrax II's built-in station
// reports. Written from the stations' documented exchanges, not from the
// program's reader.

#include <string>

namespace sim {

struct WeatherValues {
  double temp = 70;      // °F
  double humidity = 45;  // %
  double baro = 29.92;   // inHg, true (not corrected to sea level)
  bool drift = false;    // values creep a little with every reading
};

// The values the umbrax2 family's built-in station reports.
WeatherValues& umbraxWeather();
// --temp, --humidity, --baro; false for any other option.
bool setWeatherValue(WeatherValues& w, const std::string& option, const std::string& value);

bool isWeatherFamily(const std::string& family);
// The whole simulator for the weather-analog and weather-loop families.
int weatherMain(int argc, char** argv);

// The Umbrax II's answer bytes to "RA": barometer, humidity and box
// temperature as 16-bit counts, low byte first.
std::string umbraxWeatherCounts(const WeatherValues& w, int reading);

}  // namespace sim
