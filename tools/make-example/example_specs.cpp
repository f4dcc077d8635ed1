/*
 * Turns a simulated Recording into the spec fields, channel table, comments and test date and time
 * that a racer would have entered for the session. fillTestSpecs first resets every spec field by
 * its entry kind and finds the fastest lap, then runs the fill steps in a fixed order. That order
 * matters because fillLogBook copies fields that fillConditions has already written. The spec
 * fields are addressed by group and field number through specPos. fillChannels, fillComments and
 * fillTestTime write into AppState outside the spec table.
 */
#include "make-example/example_specs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/channels/channel_table_rules.h"
#include "core/channels/logger_types.h"
#include "core/common/number_text.h"
#include "core/reduction/weather.h"
#include "core/reduction/weather_humidity.h"
#include "core/store/spec_table.h"

namespace vnx::make_example {

namespace {

using common::formatPicture;
using store::specPos;

std::string whole(double v) {
  return formatPicture(v, "0");
}

double correctedBarometer(double station, double elevation) {
  // d is elevation × 0.031104; at 1000 ft, d ≈ 31.1, so a station reading of 28.90 becomes 28.90 ×
  // 1.0219 + 0.4386 ≈ 29.97.
  const double d = 0.0354 * elevation - 0.004296 * elevation;
  return station * (1 + 0.000704 * d) + 0.0141 * d;
}

struct Session {
  const char* event;
  const char* runName;
  const char* condition;
  const char* finish;
  const char* winner;
};
// Both session texts depend only on the track kind, so fillConditions and fillLogBook write
// matching finishes.
Session sessionFor(TrackKind track) {
  if (track == TrackKind::Oval)
    return {"Lakeside Speedway - Saturday Heat Races", "Heat 1", "Tacky, drying in", "2", "Car 27"};
  return {"Hollow Creek Raceway - Club Practice Day", "Practice 2", "Dry, warm", "3", "Car 14"};
}

void fillLogger(store::SpecTable& s, const Recording& r) {
  s[0] = whole(loggerTypeOf(r.plan.family));
  s[1] = r.plan.family == Family::Umbrax2 ? "3" : "0";  // 3: the Umbrax II's own station
  s[2] = "0";                                           // port 1
  if (!secondGeneration(r.plan.family)) s[4] = "0";
  // The box settings the recording was made with: its rate and, on a
  // Varnix II, one memory segment.
  if (r.plan.family == Family::Varnix2 || r.plan.family == Family::Umbrax2)
    for (int choice = 0; choice <= 4; ++choice)
      if (channels::samplesPerSecondOfChoice(std::to_string(choice)) == r.rate)
        s[5] = std::to_string(choice);
  if (r.plan.family == Family::Varnix2) s[6] = "3";
}

void fillConditions(store::SpecTable& s, const Recording& r, double fastest) {
  const Weather& w = r.weather;
  const bool station = r.plan.family == Family::Umbrax2;
  // When no dew point can be computed, 0 is written.
  const double dew = reduction::DewPoint(w.airTemp, w.humidity).value_or(0);
  // Returns a reference, so each assignment writes straight into the table.
  auto f = [&](int field) -> std::string& {
    return s[static_cast<std::size_t>(specPos(3, field))];
  };
  if (station) {
    // Recorded by the box's station: the barometer as read at the track, and the dew point.
    f(0) = "6";
    f(1) = formatPicture(w.barometer, "####.00");
    f(3) = formatPicture(dew, "###.0");
    f(4) = "0";
  } else {
    f(0) = "0";  // corrected barometer and relative humidity
    f(1) = formatPicture(correctedBarometer(w.barometer, w.elevation), "####.00");
    f(3) = whole(w.humidity);
    f(4) = whole(w.elevation);
  }
  f(2) = whole(w.airTemp);
  // The density altitudes as the conditions screen computes them from the
  // fields above, so that opening and closing it changes nothing.
  std::array<std::string, 5> weather;
  // Must come after fields 0 to 4 are written, so the altitudes are computed from the same
  // formatted text the screen would read.
  for (int k = 0; k < 5; ++k) weather[static_cast<std::size_t>(k)] = f(k);
  const auto air = reduction::WeatherCorrection(reduction::weather_source::kConditionsScreen, weather);
  f(5) = formatPicture(air.densityAltitude, "######0");
  f(6) = formatPicture(air.dryDensityAltitude, "######0");
  f(7) = r.circuit.oval ? "1" : "2";  // Circle Track, Road Course
  f(8) = whole(r.circuit.length) + " ft " + r.circuit.name;
  // With no laps, fastest stays 0 and fields 9 and 11 keep their reset values.
  if (fastest > 0) {
    f(9) = formatPicture(fastest, "####.00");
    // Average lap speed in mph from feet per second: 2657 ft in 20 s is 132.85 ft/s, × 3600 / 5280
    // ≈ 90.58 mph. The length is rounded to match the whole feet written in field 8.
    f(11) = formatPicture(3600 * (std::round(r.circuit.length) / fastest) / 5280, "####.00");
  }
  f(10) = sessionFor(r.options.track).finish;
  f(13) = "0";  // no wind recorded
  f(23) = "T. Brandt";
}

void fillVehicle(store::SpecTable& s, const Recording& r) {
  const Car& car = r.car;
  auto f = [&](int field) -> std::string& {
    return s[static_cast<std::size_t>(specPos(4, field))];
  };
  f(0) = whole(car.weight);
  f(1) = formatPicture(car.finalDrive, "0.00");
  f(2) = formatPicture(car.frontTireRadius, "0.0");
  f(3) = formatPicture(car.rearTireRadius, "0.0");
  f(4) = "0";  // rear-wheel drive
  f(5) = "0";  // drag coefficient and area typed in
  f(6) = formatPicture(car.dragCoefficient, "0.00");
  f(7) = whole(car.frontalArea);
  // The lap finder takes first-generation lap marks only when this field says
  // a lap timer is fitted; the area in front still reads as the number.
  if (r.plan.beacon && !secondGeneration(r.plan.family)) f(7) += " Lap Timer";
  // Counts every gear, but only the first six ratios are written, into fields 11 to 16.
  f(8) = whole(static_cast<double>(car.gears.size()));  // "User Defined n Speed"
  f(9) = "0";                                           // clutch
  for (std::size_t g = 0; g < car.gears.size() && g < 6; ++g)
    f(11 + static_cast<int>(g)) = formatPicture(car.gears[g], "0.00");
}

void fillEngineNotes(store::SpecTable& s, const Recording& r) {
  s[static_cast<std::size_t>(specPos(2, 1))] = formatPicture(r.car.bore, "0.00");
  s[static_cast<std::size_t>(specPos(2, 2))] = whole(r.car.cylinders);
  s[static_cast<std::size_t>(specPos(2, 3))] = formatPicture(r.car.stroke, "0.00");
}

void fillLogBook(store::SpecTable& s, const Recording& r) {
  const Session session = sessionFor(r.options.track);
  auto f = [&](int field) -> std::string& {
    return s[static_cast<std::size_t>(specPos(5, field))];
  };
  f(0) = session.event;
  // The run number is always 1 to 40; seed 41 gives 2.
  f(1) = whole(static_cast<double>(1 + r.options.seed % 40));
  f(2) = session.runName;
  // Fields 3 to 6 mirror the race summary of the track conditions.
  for (int k = 0; k < 4; ++k) f(3 + k) = s[static_cast<std::size_t>(specPos(3, 8 + k))];
  f(7) = session.condition;
  f(11) = session.winner;
}

void fillChannels(shell::AppState& state, const Recording& r) {
  const int type = loggerTypeOf(r.plan.family);
  // The family's default layout is laid down first; the planned rows then overwrite their own row,
  // and fixProgramRows runs last on the result.
  channels::setDefaultLayout(state.channels, type);
  for (const PlannedChannel& c : r.plan.channels) {
    channels::ChannelSpec& spec = state.channels[static_cast<std::size_t>(c.row)];
    spec.kind = c.kind;
    spec.used = c.used ? 1 : 0;
    spec.name = c.name;
    spec.sensor = c.sensor;
  }
  channels::fixProgramRows(state.channels, type);
}

std::string beaconNote(const Recording& r) {
  if (!r.plan.beacon)
    return "No lap beacon was fitted: the laps are found from the engine RPM pattern.";
  if (secondGeneration(r.plan.family)) return "The laps are timed by the lap beacon on timer 1.";
  return "The laps are timed by the lap marks in channel 3.";
}

void fillComments(shell::AppState& state, const Recording& r, std::size_t laps) {
  const std::string logger(channels::loggerTypeName(loggerTypeOf(r.plan.family)));
  // The article is "an" only when the logger name begins with 'U'.
  state.comments.TestComments =
      "Example test made by the program's session simulator (seed " +
      std::to_string(r.options.seed) + "): " + std::to_string(laps) + " timed laps of the " +
      r.circuit.name + ", recorded by " + (logger.front() == 'U' ? "an " : "a ") + logger + " at " +
      std::to_string(r.rate) + " samples per second.\r\n" + beaconNote(r) +
      "\r\nThe engine RPM holds a few single-sample spikes and drop-outs, as real recordings do.";
  state.comments.EngineComments = whole(r.car.cylinders) + " cylinders, " +
                                  formatPicture(r.car.bore, "0.00") + " in bore, " +
                                  formatPicture(r.car.stroke, "0.00") + " in stroke.";
  state.comments.VehicleComments = r.car.description + ".";
}

void fillTestTime(shell::AppState& state, std::uint64_t seed) {
  // Month is 4 to 9, day 1 to 28, hour 9 to 16 and minute 0 to 59. Seed 1 gives month 5, day 1,
  // 9:07 am, and hour 12 is shown as 12 pm.
  const auto month = static_cast<int>(4 + seed % 6);
  const auto day = static_cast<int>(1 + (seed / 6) % 28);
  const auto hour = static_cast<int>(9 + (seed / 3) % 8);
  const auto minute = static_cast<int>((seed * 7) % 60);
  auto two = [](int v) { return formatPicture(v, "00"); };
  state.testDate = two(month) + "/" + two(day) + "/2026";
  state.testTime = std::to_string(hour > 12 ? hour - 12 : hour) + ":" + two(minute) +
                   (hour >= 12 ? " pm" : " am");
}

}  // namespace

void fillTestSpecs(shell::AppState& state, const Recording& r, const std::vector<LapBounds>& laps) {
  // Empty where typed, "-1" (no choice) where a list.
  const auto& kinds = store::SpecEntryKind();
  // List fields start at "-1" (no choice) and typed fields start empty, so any field a step leaves
  // alone reads as not filled.
  for (std::size_t i = 0; i < state.specs.size(); ++i) state.specs[i] = kinds[i] == 1 ? "-1" : "";
  double fastest = 0;
  // 0 stands for "no lap yet", so the first lap always sets fastest and later laps can only lower
  // it.
  for (const LapBounds& lap : laps)
    if (fastest == 0 || lap.time < fastest) fastest = lap.time;

  fillLogger(state.specs, r);
  fillConditions(state.specs, r, fastest);
  fillVehicle(state.specs, r);
  fillEngineNotes(state.specs, r);
  fillLogBook(state.specs, r);
  fillChannels(state, r);
  fillComments(state, r, laps.size());
  fillTestTime(state, r.options.seed);
}

}  // namespace vnx::make_example
