#pragma once
// Realistic example tests: a simulated car lapping a circuit, recorded by one
// of the logger families and written as a complete test (.CFG, .DAT, .LAP).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "make-example/channel_plan.h"
#include "make-example/circuit.h"
#include "make-example/simulation.h"

namespace vnx::make_example {

enum class TrackKind { RoadCourse, Oval };

struct ExampleOptions {
  Family family = Family::Varnix2;
  TrackKind track = TrackKind::RoadCourse;  // the oval is run without a lap beacon
  int rate = 0;                             // samples per second; 0 = the family's usual rate
  int laps = -1;       // timed laps; -1 = 6, or as many as fit when minutes are given
  double minutes = 0;  // recording length; 0 = until the car is back in the pits
  std::uint64_t seed = 1;
};

int defaultRate(Family family);
inline constexpr int kDefaultLaps = 6;
inline constexpr int kMaxRate = 1000;
inline constexpr int kMaxLaps = 1000;
inline constexpr double kMaxMinutes = 600;

// The recording in memory: one column of stored samples per channel of the
// plan (empty for rows not recorded), the beacon passes and what the
// simulation saw.
struct Recording {
  ExampleOptions options;
  int rate = 0;
  Circuit circuit;
  Car car;
  Weather weather;
  ChannelPlan plan;
  std::vector<std::vector<std::int16_t>> columns;  // parallel to plan.channels
  // Per sample: the gear the clutch holds engaged, 0 while it slips or is down.
  std::vector<std::uint8_t> engagedGear;
  SimOutcome outcome;
};

// Simulates and encodes; options are taken as valid (see checkOptions).
Recording record(const ExampleOptions& options);

// Empty when the options can be used, else what is wrong with them.
std::string checkOptions(const ExampleOptions& options);

// One lap as the test's .LAP holds it.
struct LapBounds {
  double start = 0;  // seconds since the start of recording
  double time = 0;   // lap time, seconds
  std::int64_t firstSample = 0;
  std::int64_t lastSample = 0;
};
// The laps between successive beacon passes, timed the way the family
// records the beacon (timer values, lap marks, or the exact passes).
std::vector<LapBounds> lapBounds(const Recording& recording);

struct ExampleResult {
  bool ok = false;
  std::string error;
  std::filesystem::path cfg, dat, lap;
  int rate = 0;
  std::int64_t samples = 0;  // per channel, as simulated
  double duration = 0;       // seconds
  std::vector<LapBounds> laps;
  double fastestLap = 0;
  double maxEngineRpm = 0, minDrivingRpm = 0;  // on the timed laps for the minimum
  double maxMph = 0, minLapMph = 0;
};

// Writes NAME.DAT, NAME.LAP and NAME.CFG beside cfgPath (its folder is made
// when missing). Each file is replaced atomically; nothing is entered in any
// program folder's history.
ExampleResult writeExampleTest(const std::filesystem::path& cfgPath, const ExampleOptions& options);

}  // namespace vnx::make_example
