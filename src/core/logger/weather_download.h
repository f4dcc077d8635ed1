#pragma once
// The weather step at the end of a download: three readings that agree,
// offered to the user, and stored in the new test's conditions.

#include <functional>
#include <string>

#include "core/common/prompts.h"
#include "core/logger/weather_reader.h"
#include "core/store/spec_table.h"

namespace vnx::logger {

inline constexpr int kConsistencyTries = 10;
inline constexpr std::string_view kUseReadingsTitle = "Use These Readings ?";
inline constexpr std::string_view kNotReadText =
    "Weather Station not read.  Weather data used from previous test.";
inline constexpr std::string_view kNotConsistentText =
    "Not getting a consistent reading from the Weather Station.  ";

struct ConsistentRead {
  WeatherStatus status = WeatherStatus::Failed;
  WeatherReading reading;  // the newest of the three
  bool consistent = false;
  int readings = 0;
  std::string error;
};
// Reads until three successive readings agree, at most kConsistencyTries
// checks; a reading that fails ends it.
ConsistentRead readConsistent(const std::function<WeatherRead()>& read);

// "Weather Station reads:" ... "(Select 'No' to read again, ...)".
std::string useReadingsText(const WeatherReading& r, bool consistent);

// SpecSet 3: recorded by the weather station (entry type 6) with the
// barometer, air temperature and dew point, and the density altitudes the
// weather routine gives for them.
void storeWeatherReading(store::SpecTable& specs, const WeatherReading& r);
// The weather stays as it was; an entry type that said "recorded by the
// weather station" becomes observed barometer and dew point, which is what
// its values are.
void keepPreviousWeather(store::SpecTable& specs);

struct WeatherStepResult {
  bool stored = false;
  bool aborted = false;
  std::string note;  // one line for the user: the readings stored, or why none were
};
// sharedPort: the station is on the logger's port, and the user swaps the cable.
WeatherStepResult runWeatherStep(WeatherStation& station, store::SpecTable& specs, bool sharedPort,
                                 common::Prompts& prompts);

}  // namespace vnx::logger
