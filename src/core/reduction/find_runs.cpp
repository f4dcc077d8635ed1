// FindRuns: the run finder the Type of Run asks for, with the fallbacks from
// a lap beacon to the RPM pattern.

#include "core/reduction/find_runs.h"

#include "core/common/number_text.h"

namespace vnx::reduction {

namespace {

constexpr std::string_view kTitle = "Runs and Laps";

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// The road course's typical lap time: asked until it lies in 10..500 s;
// nullopt when the box is cancelled or left empty.
std::optional<double> askLapTime(common::Prompts& prompts) {
  // Repeats until an answer lies in 10..500 s, warning after each refusal: an answer of 5 or 600
  // asks again. A cancelled or blank answer gives nullopt.
  for (;;) {
    const auto answer = prompts.input(kLapTimeTitle, kLapTimeQuestion, "");
    if (!answer || common::trimBlanks(*answer).empty()) return std::nullopt;
    const double t = common::leadingNumber(*answer);
    if (t >= kShortestLapTime && t <= kLongestLapTime) return t;
    prompts.message(kTitle, kLapTimeRefused, common::Icon::Warning);
  }
}

// A null progress never counts as aborted.
bool aborted(common::Progress* progress) { return progress && progress->abortRequested(); }

// Replaces the runs and records the method even when the runs are empty. Each later fallback tests
// emptiness, so the next finder that tries overwrites the method.
void laps(FindRunsResult& out, std::vector<Run> runs, RunMethod method) {
  out.table.runs = std::move(runs);
  out.method = method;
}

void findLaps(const RunData& d, const RunOptions& o, common::Prompts& prompts,
              common::Progress* progress, FindRunsResult& out) {
  // The beacon sources are tried in order: lap timer, then lap marks, then switch beacon. Each is
  // tried only while the ones before left no runs. A timer set up with no values shows its message
  // and falls through.
  if (d.timerNumber > 0) {
    if (d.timerValues.empty())
      prompts.message(kTitle, noTimerLapsText(d.timerNumber), common::Icon::Information);
    else
      laps(out, lapTimerRuns(d.timerValues, d.rate, o.beacons, d.samples, d.layout), RunMethod::LapTimer);
  }
  if (out.table.runs.empty() && d.lapMarks)
    laps(out, lapMarkRuns(d.marks, d.rate, d.step, d.layout), RunMethod::LapMarks);
  if (out.table.runs.empty() && d.switchBeacon)
    laps(out,
         lapTimerRuns(switchPassTimes(d.switchColumn, d.rate, d.step), d.rate, o.beacons, d.samples,
                      d.layout),
         RunMethod::SwitchBeacon);
  // Abort is checked before the RPM pattern, because that step shows a message and may ask a
  // question.
  if (!out.table.runs.empty() || aborted(progress)) return;

  out.method = RunMethod::RpmPattern;
  prompts.message(kTitle, kNoLapTimerText, common::Icon::Information);
  double typical = 0;
  // A given lap time wins; only a road course asks for one. Other kinds pass 0, which
  // rpmPatternRuns takes as not known.
  if (o.typicalLapTime) {
    typical = *o.typicalLapTime;
  } else if (d.kind == RunKind::RoadCourse) {
    const auto asked = askLapTime(prompts);
    if (!asked) {
      // FindRuns shows no message for a cancelled result, so this text is only returned.
      out.cancelled = true;
      out.message = "No typical lap time was given: the laps were not found.";
      return;
    }
    typical = *asked;
  }
  PatternResult pattern = rpmPatternRuns(d.reference, d.rate, d.step, typical, d.layout);
  out.table.runs = std::move(pattern.runs);
  // The text is only stored here; FindRuns shows it, since the result is not cancelled.
  if (out.table.runs.empty())
    out.message = "Fewer than 3 RPM peaks were found: the recording could not be divided into laps.";
}

}  // namespace

// The first matching substring wins, and the match is case-sensitive: a name holding both "Road"
// and "Drag Rac" gives DragRace.
RunKind runKindOf(std::string_view name) {
  if (contains(name, "Drag Rac")) return RunKind::DragRace;
  if (contains(name, "Circle")) return RunKind::CircleTrack;
  if (contains(name, "Road")) return RunKind::RoadCourse;
  if (contains(name, "Tq")) return RunKind::TorqueHp;
  return RunKind::Custom;
}

std::string_view runTableTitle(RunKind kind) {
  switch (kind) {
    case RunKind::DragRace: return "Drag Race Runs";
    case RunKind::CircleTrack: return "Circle Track Laps";
    case RunKind::RoadCourse: return "Road Coarse Laps";
    case RunKind::TorqueHp: return "Accel to Measure Torque and HP";
    case RunKind::Custom: break;
  }
  return "Custom Run";
}

std::string noTimerLapsText(int timerNumber) {
  return "You've asked for a Lap Timer to be used on Timer Channel " + std::to_string(timerNumber) +
         ", but no laps have been recorded on that channel.";
}

FindRunsResult FindRuns(const RunData& d, const RunOptions& o, common::Prompts& prompts,
                        common::Progress* progress) {
  FindRunsResult out;
  out.title = std::string(runTableTitle(d.kind));
  // An abort before any work returns only the title, with no runs, message or prompt.
  if (aborted(progress)) {
    out.cancelled = true;
    return out;
  }
  switch (d.kind) {
    case RunKind::CircleTrack:
    case RunKind::RoadCourse:
      findLaps(d, o, prompts, progress, out);
      break;
    case RunKind::DragRace: {
      // Drag runs are searched only when FILTERFORLAP's noise figures pass the gate. Otherwise a
      // message is shown and the recording is cut into fixed pieces.
      const LapFilter filter = FILTERFORLAP(d.reference);
      if (!tooNoisyForDragRuns(filter.noiseFraction, filter.meanJump)) {
        laps(out, dragRaceRuns(d.reference, d.second, d.drag, d.layout, progress), RunMethod::DragRace);
        if (out.table.runs.empty())
          out.message = "No drag race runs were found in the engine RPM.";
        break;
      }
      prompts.message(kTitle,
                      "The engine RPM is too noisy to find the drag race runs in it: the data "
                      "were divided into pieces of time instead.",
                      common::Icon::Information);
      laps(out, fixedPieces(d.samples, d.rate, d.layout), RunMethod::FixedPieces);
      break;
    }
    case RunKind::TorqueHp:
    case RunKind::Custom:
      laps(out, fixedPieces(d.samples, d.rate, d.layout), RunMethod::FixedPieces);
      break;
  }
  // An abort during the work marks the result cancelled even when some runs were found.
  if (aborted(progress)) out.cancelled = true;
  if (out.table.runs.empty() && out.message.empty())
    out.message = "No runs were found in this recording.";
  // Messages shown earlier, such as the noise notice, are separate. This shows the reason only for
  // an empty, uncancelled result.
  if (out.table.runs.empty() && !out.cancelled)
    prompts.message(kTitle, out.message, common::Icon::Information);
  return out;
}

}  // namespace vnx::reduction
