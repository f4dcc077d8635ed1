// The download's weather step.

#include "core/logger/weather_download.h"

#include <span>

#include "core/common/number_text.h"
#include "core/reduction/weather.h"

namespace vnx::logger {

namespace {

// SpecSet 3 fields as used here: 0 entry type, 1 barometer, 2 air temperature, 3 dew point, 5
// density altitude, 6 dry density altitude. Field 4 is only read.
constexpr int kConditions = 3;  // SpecSet of the test conditions
constexpr int kStationEntryType = 6;
constexpr int kObservedDewPoint = 3;

std::string& field(store::SpecTable& specs, int f) {
  return specs[static_cast<std::size_t>(store::specPos(kConditions, f))];
}

}  // namespace

// last is a window holding the three newest readings. The first two reads only fill it and do not
// count as tries, so the most reads is 2 + 10 = 12. When no check agrees, status is still Ok and
// consistent stays false, with the newest reading returned. A read that fails returns its own
// status and error at once.
ConsistentRead readConsistent(const std::function<WeatherRead()>& read) {
  ConsistentRead c;
  WeatherReading last[3];
  for (int tries = 0; tries < kConsistencyTries;) {
    const WeatherRead r = read();
    if (r.status != WeatherStatus::Ok) {
      c.status = r.status;
      c.error = r.error;
      return c;
    }
    last[0] = last[1];
    last[1] = last[2];
    last[2] = r.reading;
    c.reading = r.reading;
    if (++c.readings < 3) continue;
    ++tries;
    if (readingsAgree(last[0], last[1]) && readingsAgree(last[1], last[2])) {
      c.consistent = true;
      break;
    }
  }
  c.status = WeatherStatus::Ok;
  return c;
}

std::string useReadingsText(const WeatherReading& r, bool consistent) {
  const std::string br(common::kLineBreak);
  const double dew = deriveWeather(r, 0).dewPoint;
  return (consistent ? std::string() : std::string(kNotConsistentText)) +
         "Weather Station reads:" + br +
         "   Temperature = " + common::formatPicture(r.airTemp, "####0") + br +
         "   Dew Point = " + common::formatPicture(dew, "####.0") + br +
         "   Barometer = " + common::formatPicture(r.baro, "####.00") +
         std::string(common::kParagraph) + "Do you want to use these readings?" + br +
         "(Select 'No' to read again, select 'Cancel' to not use readings but continue.)";
}

void storeWeatherReading(store::SpecTable& specs, const WeatherReading& r) {
  const double dew = deriveWeather(r, 0).dewPoint;
  field(specs, 0) = std::to_string(kStationEntryType);
  field(specs, 1) = common::formatPicture(r.baro, "0.00");
  field(specs, 2) = common::formatPicture(r.airTemp, "0.0");
  field(specs, 3) = common::formatPicture(dew, "0.0");
  // The density altitudes are worked out from the text just written into fields 0 to 3, with field
  // 4 as it stood, not from the raw reading. Rounding to "0.00" and "0.0" therefore feeds into
  // them.
  std::array<std::string, 5> inputs;
  for (int f = 0; f < 5; ++f) inputs[static_cast<std::size_t>(f)] = field(specs, f);
  const auto w = reduction::WeatherCorrection(reduction::weatherInputsFromFields(inputs));
  field(specs, 5) = common::formatPicture(w.densityAltitude, "######0");
  field(specs, 6) = common::formatPicture(w.dryDensityAltitude, "######0");
}

void keepPreviousWeather(store::SpecTable& specs) {
  // Entry types 6 and above become 3; lower types are left alone.
  if (common::leadingNumber(field(specs, 0)) >= kStationEntryType)
    field(specs, 0) = std::to_string(kObservedDewPoint);
}

WeatherStepResult runWeatherStep(WeatherStation& station, store::SpecTable& specs, bool sharedPort,
                                 common::Prompts& prompts) {
  WeatherStepResult result;
  // The before-message comes ahead of any read. finish closes the station and shows the
  // after-message on every exit path.
  if (sharedPort) prompts.message("", kSharedPortBefore);
  const auto finish = [&] {
    station.close();
    if (sharedPort) prompts.message("", kSharedPortAfter);
    return result;
  };
  // The loop repeats only when the user answers No, and each pass takes a fresh set of three
  // readings.
  for (;;) {
    const ConsistentRead c = readConsistent([&] { return station.read(); });
    if (c.status == WeatherStatus::Aborted) {
      result.aborted = true;
      result.note = "Weather Station reading aborted; the test conditions were left as they were.";
      return finish();
    }
    if (c.status != WeatherStatus::Ok) {
      // The station has said why (not found, unusual readings) or says it here, once.
      if (c.status == WeatherStatus::Failed && c.error.find("Unusual") == std::string::npos)
        prompts.message("", c.error + "  " + std::string(kNotReadText), common::Icon::Warning);
      keepPreviousWeather(specs);
      result.note = "Weather Station not read; the test conditions were left as they were.";
      return finish();
    }
    const common::Answer a =
        prompts.ask(kUseReadingsTitle, useReadingsText(c.reading, c.consistent),
                    common::Buttons::YesNoCancel, common::Icon::Question);
    if (a == common::Answer::No) continue;
    if (a == common::Answer::Yes) {
      storeWeatherReading(specs, c.reading);
      result.stored = true;
      result.note =
          "Weather Station readings stored: " + common::formatPicture(c.reading.airTemp, "0.0") +
          " F, " + common::formatPicture(c.reading.humidity, "0") + " %, " +
          common::formatPicture(c.reading.baro, "0.00") + " in. (dew point " + field(specs, 3) +
          " F, density altitude " + field(specs, 5) + " ft)";
      return finish();
    }
    // Cancel, or any other answer, keeps the previous weather.
    prompts.message("", kNotReadText);
    keepPreviousWeather(specs);
    result.note = std::string(kNotReadText);
    return finish();
  }
}

}  // namespace vnx::logger
