// Dividing a test's recording into runs again and writing its .LAP.

#include "core/reduction/redetermine_runs.h"

#include <array>

#include "core/channels/logger_spec_fields.h"
#include "core/channels/logger_types.h"
#include "core/common/number_text.h"
#include "core/reduction/channel_data.h"
#include "core/store/spec_table.h"

namespace vnx::reduction {

namespace {

// The list this edition ships in COMBO/CMB3-7, for a program folder without it.
constexpr std::array<std::string_view, 5> kRunTypes = {
    "Type Not Used", "Circle Track Laps", "Road Race Laps", "Accel to Measure Tq/HP",
    "Custom (no laps/runs)"};
// Index of "Custom (no laps/runs)" in kRunTypes; used when the Type of Run field holds no whole
// number of 0 or more.
constexpr int kCustomItem = 4;
constexpr int kPrefFastestLapWithoutAsking = 12;
// A value of 0 gives a shortest run of 1 s. Any other value v gives 4.5 + v; for example, 2 gives
// 6.5 s.
constexpr int kPrefShortestDragRun = 29;

const std::string& spec(const shell::AppState& state, int set, int field) {
  // Returns a reference into the flat spec table at the position of (set, field).
  return state.specs[static_cast<std::size_t>(store::specPos(set, field))];
}

double specNumber(const shell::AppState& state, int set, int field) {
  // The number the spec text starts with.
  return common::leadingNumber(spec(state, set, field));
}

bool beaconRow(const shell::AppState& state, int row) {
  const channels::ChannelSpec& c = state.channels[static_cast<std::size_t>(row)];
  // A beacon row is a used channel whose sensor text begins with '2'.
  return c.used == 1 && !c.sensor.empty() && c.sensor.front() == '2';
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The drag race finder's column 2 and speed settings (the vehicle specs).
void dragSettings(const shell::AppState& state, const DatInfo& dat, RunData& d) {
  // A rate of 0 gives 0 rather than a division by zero. A step of 2 at 100 samples a second gives
  // 0.02 s.
  d.drag.secondsPerSample = d.rate > 0 ? static_cast<double>(d.step) / d.rate : 0;
  d.drag.step = d.step;
  const long long pref = state.prefs.prefs[kPrefShortestDragRun];
  d.drag.shortestRun = pref != 0 ? 4.5 + static_cast<double>(pref) : 1;
  // Vehicle field 4 set to 1 swaps fields 2 and 3 between the driven and undriven wheel.
  const bool frontDrive = specNumber(state, 4, 4) == 1;
  const double driven = specNumber(state, 4, frontDrive ? 2 : 3);
  const double undriven = specNumber(state, 4, frontDrive ? 3 : 2);
  const bool shaft = common::startsWithIgnoreCase(state.channels[1].sensor, "Driv");
  // The gear ratio only applies when row 1's sensor starts with "Driv"; otherwise the reference is
  // taken at the wheel and the ratio is 1.
  const double ratio = shaft ? specNumber(state, 4, 1) : 1;
  if (driven > 0 && ratio > 0) {
    // With driven 13 and ratio 4: 6.2832 × 13 / 12 / 60 / 4 = 0.02836, and 0.68 × that is about
    // 0.0193 mph per RPM. With no usable driven size or ratio, mphPerRpm and wheelRatio keep their
    // RunData defaults.
    const double feetPerSecond = 3.1416 * 2 * driven / 12 / 60 / ratio;
    d.drag.mphPerRpm = 0.68 * feetPerSecond;
    // An undriven size of 0 gives a ratio of 1.
    d.drag.wheelRatio = undriven > 0 ? undriven / (ratio * driven) : 1;
  }
  const int type = channels::loggerTypeOf(state.specs[0]);
  const std::string_view word = frontDrive ? "Rear" : "Front";
  // Searches the shown rows from 2 for the first used sensor on the other axle: "Rear" for a
  // front-drive car, "Front" otherwise. A front-drive car also accepts any sensor containing
  // "Driv".
  for (int row = 2; row <= channels::rowsShown(type) && row <= channels::kChannelRows; ++row) {
    const channels::ChannelSpec& c = state.channels[static_cast<std::size_t>(row)];
    if (c.used != 1 || !(contains(c.sensor, word) || (frontDrive && contains(c.sensor, "Driv"))))
      continue;
    const ChannelColumn column = LoadChannel(dat, row, 0, -1, d.step);
    // A column shorter than the reference could not be read sample for sample beside it, so the
    // search goes on to the next row.
    if (column.samples.size() < d.reference.size()) continue;
    d.second = column.samples;
    d.drag.undrivenInSecond = true;
    break;
  }
}

// Offers the fastest lap for the test conditions; true when it was set.
bool offerFastestLap(shell::AppState& state, double shortest, common::Prompts& prompts) {
  // Both sides are trimmed text, so "equal" means equal as formatted to two decimals.
  const std::string fastest{common::trimBlanks(common::formatPicture(shortest, "####.##"))};
  std::string& present = state.specs[static_cast<std::size_t>(store::specPos(3, 9))];
  const std::string_view now = common::trimBlanks(present);
  // When this preference is non-zero the time is set without asking, even when it already matches,
  // and the result is true.
  if (state.prefs.prefs[kPrefFastestLapWithoutAsking] == 0) {
    if (now == fastest) return false;
    const std::string text =
        "Do you want the 'Fastest Lap' time for this run in 'Test Conditions' set to:\r\n\r\n    " +
        fastest + "\r\n\r\nIt is currently set to:\r\n\r\n    " +
        (now.empty() ? std::string("(blank)") : std::string(now));
    const auto answer = prompts.ask("Set 'Fastest Lap' Time to " + fastest + " ?", text,
                                    common::Buttons::YesNo, common::Icon::Question);
    // Any answer other than Yes leaves the spec as it was.
    if (answer != common::Answer::Yes) return false;
  }
  present = fastest;
  // Marks the test as modified in state.
  state.TestChanged = 1;
  return true;
}

}  // namespace

std::string typeOfRunName(const shell::AppState& state) {
  const auto item = common::parseWholeNumber(spec(state, 3, 7));
  // A field that is blank, not a number or negative reads as Custom.
  const long long i = item && *item >= 0 ? *item : kCustomItem;
  // The list read from file wins over kRunTypes. An index past the end of either gives an empty
  // name.
  if (auto list = channels::readComboList(state.programFolder, 3, 7))
    return i < static_cast<long long>(list->size()) ? (*list)[static_cast<std::size_t>(i)] : "";
  return i < static_cast<long long>(kRunTypes.size()) ? std::string(kRunTypes[static_cast<std::size_t>(i)])
                                                      : "";
}

RunData loadRunData(const shell::AppState& state, const DatInfo& dat, RunKind kind) {
  RunData d;
  d.kind = kind;
  // Without data only kind is set, and every column stays empty.
  if (!dat.hasData()) return d;
  if (dat.family == DatFamily::First) {
    const auto& h = dat.header1;
    d.layout.pairs = pairsPerRun(dat);
    // Cumulative starts of the blocks in the first file family. With engPts 100, axlePts 50 and
    // wheelPts 50 the offsets are 0, 100, 150 and 200. makeRun adds each offset to a run's first
    // and last sample to give one pair per block.
    d.layout.offsets = {0, h.engPts, h.engPts + h.axlePts, h.engPts + h.axlePts + h.wheelPts};
  }
  d.rate = SampleRate(dat, 1);
  d.samples = sampleCount(dat, 1);
  d.reference = LoadChannel(dat, 1, 0, -1, d.step).samples;

  const bool laps = kind == RunKind::CircleTrack || kind == RunKind::RoadCourse;
  // Beacons are only looked for in lap runs of the second family with LoggerModel 0.
  if (laps && dat.family == DatFamily::Second && dat.LoggerModel == 0) {
    for (int row : {30, 31})
      if (beaconRow(state, row)) {
        // Row 30 is timer 1 and row 31 is timer 2. The first beacon row found wins.
        d.timerNumber = row - 29;
        d.timerValues = LoadChannel(dat, row).events;
        break;
      }
    // Only the first beacon among rows 26 to 29 is kept as the switch column.
    for (int row = 26; row <= 29; ++row)
      if (beaconRow(state, row)) {
        d.switchBeacon = true;
        d.switchColumn = LoadChannel(dat, row, 0, -1, d.step).samples;
        break;
      }
  }
  // The header's -99 says block 3 holds lap marks; that alone decides, since
  // vehicle field 7 is the frontal area and need not carry a note.
  if (laps && dat.family == DatFamily::First && dat.header1.freqHz3 == kLapMarkBlock &&
      dat.header1.channels >= 3) {
    d.lapMarks = true;
    d.marks = LoadChannel(dat, 3, 0, -1, d.step).samples;
  }
  // The drag-race speed and second-column settings are only filled for drag runs.
  if (kind == RunKind::DragRace) dragSettings(state, dat, d);
  return d;
}

RedetermineResult redetermineRuns(shell::AppState& state, const std::filesystem::path& test,
                                  const RunOptions& options, common::Prompts& prompts,
                                  common::Progress* progress) {
  RedetermineResult out;
  const DatInfo dat = ReadDatHeader(testFile(test, ".DAT"));
  if (!dat.hasData()) {
    // A damaged header brings its own message. Any other unreadable file gets the generic text
    // with its path.
    out.error = dat.damaged ? dat.message : "The data file can not be read: " + dat.path.string();
    return out;
  }
  const std::string typeName = typeOfRunName(state);
  const RunData data = loadRunData(state, dat, runKindOf(typeName));
  // A circle track is not asked for its lap time: the one in the test
  // conditions tells one peak a lap from two.
  RunOptions settled = options;
  // A lap time given in the options takes precedence. The spec is only used when it falls between
  // kShortestLapTime and kLongestLapTime; otherwise the option stays unset.
  if (data.kind == RunKind::CircleTrack && !settled.typicalLapTime) {
    const double lapTime = specNumber(state, 3, 9);
    if (lapTime >= kShortestLapTime && lapTime <= kLongestLapTime) settled.typicalLapTime = lapTime;
  }
  out.runs = FindRuns(data, settled, prompts, progress);
  // No runs found: the .LAP is left alone. A cancel that gave no message reads "Stopped.".
  if (out.runs.table.runs.empty()) {
    out.error = out.runs.cancelled && out.runs.message.empty() ? "Stopped." : out.runs.message;
    return out;
  }
  // Runs that would not read back as sound (samples no recording holds) come
  // from data that only looks sound: they are neither written nor offered.
  if (const std::string problem = runsProblem(out.runs.table, dat); !problem.empty()) {
    out.error = damagedFileMessage(dat.path, problem);
    return out;
  }
  // The .LAP is only written once runsProblem has found nothing.
  out.lap = WriteLapFile(testFile(test, ".LAP"), out.runs.table);
  if (!out.lap.file) {
    out.error = "The lap file can not be written: " + out.lap.file.error;
    return out;
  }
  out.written = true;
  // Updated only after a successful write.
  state.numberOfRuns = out.runs.count();
  // Drag race runs are measured against the time slip once they are written.
  if (data.kind == RunKind::DragRace) {
    // Run 1 is matched to the slip. If that moved runs, the .LAP is read back so the result shows
    // what is on disk. A missing or damaged reread keeps the table that was found.
    out.slip = matchTimeSlipForRun(state, test, 1, prompts);
    if (out.slip.runsMoved) {
      const auto moved = ReadLapFile(test);
      if (moved.found && !moved.damaged) out.runs.table = moved.table;
    }
  }
  // Type names starting with "Cus" or "Mea" (in any case) are not offered a fastest lap.
  if (!common::startsWithIgnoreCase(typeName, "Cus") && !common::startsWithIgnoreCase(typeName, "Mea"))
    out.fastestLapSet = offerFastestLap(state, out.lap.shortest, prompts);
  return out;
}

}  // namespace vnx::reduction
