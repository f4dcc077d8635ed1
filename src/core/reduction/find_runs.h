#pragma once
// Dividing a recording into runs or laps: the run finders on loaded arrays and
// FindRuns, which picks one by the test's Type of Run. Sample numbers are
// 0-based indexes of the loaded column times its step (stored samples).

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/progress.h"
#include "core/common/prompts.h"
#include "core/reduction/lap_file.h"

namespace vnx::reduction {

enum class RunKind { DragRace, CircleTrack, RoadCourse, TorqueHp, Custom };
// By the name of the Type of Run: "Drag Rac", "Circle", "Road", "Tq", else Custom.
RunKind runKindOf(std::string_view typeName);
// "Drag Race Runs", "Circle Track Laps", "Road Coarse Laps", ...
std::string_view runTableTitle(RunKind kind);

enum class RunMethod { None, LapTimer, LapMarks, SwitchBeacon, RpmPattern, DragRace, FixedPieces };

// Where the pairs of a run go: one pair (second generation) or one per block
// (first generation), block k's numbers moved on by offsets[k].
struct PairLayout {
  int pairs = 1;
  std::array<std::int32_t, 4> offsets{};
};
Run makeRun(double start, double end, std::int64_t first, std::int64_t last, const PairLayout& layout);

// ---- Filtering and peaks ----

struct LapFilter {
  std::vector<double> cleaned;   // after zeroing values frozen after a drop-out
  std::vector<double> values;    // smoothed; 0 stays 0, -99 near a missing sample
  double noiseFraction = 0;      // f: jumps / pairs (0 without pairs)
  double meanJump = 0;           // m: mean relative jump (0 without jumps)
};
LapFilter FILTERFORLAP(std::span<const std::int16_t> column);

struct Peak {
  double value = 0;
  std::int64_t sample = 0;  // index in the column
};
struct PeakList {
  std::vector<Peak> peaks;  // every peak the column holds, in order
  double sum = 0;           // running sum of the peak values
};
// halfWindow: W samples, a multiple of 5 (at least 5).
PeakList FindPeaks(std::span<const double> column, int halfWindow);

// ---- Run finders ----

// Lap timer: cumulative pass times; `beacons` passes per lap (1..6). Sample
// numbers are rate * time rounded, first never below 1, last within `samples`.
std::vector<Run> lapTimerRuns(std::span<const float> times, int rate, int beacons,
                              std::int64_t samples, const PairLayout& layout = {});

// First-generation lap marks (the lap-mark block loaded with `step`); -99 separates recordings.
std::vector<Run> lapMarkRuns(std::span<const std::int16_t> marks, int freqHz1, int step,
                             const PairLayout& layout = {});

// Pass times of a beacon on a switch: where the switch turns on, more than
// 3 seconds after the last pass. Empty when the switch never changes.
std::vector<float> switchPassTimes(std::span<const std::int16_t> column, int rate, int step);

struct PatternResult {
  std::vector<Run> runs;
  int grouping = 0;        // every j-th selected peak bounds a lap; 0 when none or followed by lap time
  std::size_t peaks = 0;   // peaks found
  std::size_t selected = 0;
};
// RPM pattern on the reference column; typicalLapTime 0 when not known.
PatternResult rpmPatternRuns(std::span<const std::int16_t> column, int rate, int step,
                             double typicalLapTime, const PairLayout& layout = {});

struct DragSettings {
  double secondsPerSample = 0;  // h of the working column
  int step = 1;                 // r: recorded samples per working sample
  double shortestRun = 1;       // T, seconds
  double mphPerRpm = 0;         // speed of column 1 units
  double wheelRatio = 1;        // k: expected column 2 / column 1
  bool undrivenInSecond = false;
};
std::vector<Run> dragRaceRuns(std::span<const std::int16_t> first, std::span<const std::int16_t> second,
                              const DragSettings& settings, const PairLayout& layout = {},
                              common::Progress* progress = nullptr);
// FILTERFORLAP's noise gate for drag race runs.
bool tooNoisyForDragRuns(double noiseFraction, double meanJump);

// Pieces of 300 s (one piece up to 600 s; a short remainder joins the last piece).
std::vector<Run> fixedPieces(std::int64_t samples, int rate, const PairLayout& layout = {});

// ---- FindRuns ----

inline constexpr double kShortestLapTime = 10;
inline constexpr double kLongestLapTime = 500;

// What FindRuns works on, loaded by the caller.
struct RunData {
  RunKind kind = RunKind::Custom;
  PairLayout layout;
  std::vector<std::int16_t> reference;  // column 1 (engine RPM unless the test names another)
  int rate = 0;                         // stored samples per second of the reference
  int step = 1;
  std::int64_t samples = 0;             // stored samples of the reference
  // Lap timer row set up (Varnix II): its number (1, 2) and values.
  int timerNumber = 0;
  std::vector<float> timerValues;
  // First-generation lap marks.
  bool lapMarks = false;
  std::vector<std::int16_t> marks;
  // Lap beacon on a switch row.
  bool switchBeacon = false;
  std::vector<std::int16_t> switchColumn;
  // Drag race: column 2 and the settings.
  std::vector<std::int16_t> second;
  DragSettings drag;
};

struct RunOptions {
  int beacons = 1;                       // passes per lap of a lap timer or switch beacon
  std::optional<double> typicalLapTime;  // road course RPM pattern; asked when absent
};

struct FindRunsResult {
  RunTable table;
  std::string title;
  RunMethod method = RunMethod::None;
  bool cancelled = false;  // the lap time question was cancelled or Abort was asked
  std::string message;     // why no runs were found (also shown)
  int count() const { return table.count(); }
};

// Messages and the road course's lap time question go through prompts.
FindRunsResult FindRuns(const RunData& data, const RunOptions& options, common::Prompts& prompts,
                        common::Progress* progress = nullptr);

// The program's texts.
inline constexpr std::string_view kNoLapTimerText =
    "No Lap Timer signals were found.  Program will use wheel or Engine RPM to find lap patterns to "
    "break data up into laps.  (If you have a Lap Timer Beacon, it is recommended you get that "
    "system working for best accuracy.)";
inline constexpr std::string_view kLapTimeQuestion = "Enter the typical lap time for this data set.";
inline constexpr std::string_view kLapTimeTitle = "Enter a time between 10 and 500 seconds.";
inline constexpr std::string_view kLapTimeRefused =
    "Enter a typical lap time in seconds between 10 and 500 seconds.";
std::string noTimerLapsText(int timerNumber);

}  // namespace vnx::reduction
