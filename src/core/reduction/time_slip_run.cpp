#include "core/reduction/time_slip_run.h"

#include "core/reduction/dat_file.h"
#include "core/reduction/lap_file.h"
#include "core/reduction/output_builder.h"

namespace vnx::reduction {

namespace {

struct RunSeries {
  std::vector<double> time, distance;
  double sampleRate = 0;
  bool hasUndriven = false;
};

std::optional<RunSeries> runSeries(shell::AppState& state, const std::filesystem::path& test,
                                   int run, common::Prompts& prompts) {
  // Built from the files just written and the specs in state: a download's
  // temporary test has no .CFG yet, and nothing here may ask about one.
  const DatInfo dat = ReadDatHeader(testFile(test, ".DAT"));
  const LapFileResult lap = ReadLapFile(test);
  if (!dat.hasData() || !lap.found || lap.damaged) return std::nullopt;
  std::optional<OutputTest> prepared;
  prepared.emplace(test, dat, lap.table, testSpecsOf(state));
  OutputRequest req;
  req.quantity = quantity::kRunTime;
  req.run = run;
  req.x = XAxis::Distance;
  auto s = BuildSeries(*prepared, req, prompts);
  if (!s) return std::nullopt;
  RunSeries out;
  out.time = std::move(s->y);
  out.distance = std::move(s->x);
  out.sampleRate = prepared->secondsPerSample() > 0 ? 1 / prepared->secondsPerSample() : 0;
  out.hasUndriven = prepared->role(ChannelRole::UndrivenWheel) > 0 ||
                    prepared->role(ChannelRole::ForwardAccel) > 0;
  return out;
}

}  // namespace

SlipApplied matchTimeSlipForRun(shell::AppState& state, const std::filesystem::path& test, int run,
                                common::Prompts& prompts) {
  SlipApplied out;
  const SlipMethod method = slipMethodFrom(static_cast<int>(state.prefs.prefs[16]));
  const TimeSlip slip = timeSlipFromSpecs(state.specs);
  const auto series = runSeries(state, test, run, prompts);
  if (!series) return out;
  const TimeSlipRun measured{series->time, series->distance, series->sampleRate,
                             series->hasUndriven};
  out.result = MatchTimeSlip(slip, method, measured, prompts);
  out.ran = out.result.outcome != SlipOutcome::NoSensor &&
            out.result.outcome != SlipOutcome::NotDragStrip &&
            out.result.outcome != SlipOutcome::SlipBlank;
  // Only what the outcome says to store is stored: a run of attempts that ran
  // out leaves the log book and the runs as they were.
  if (!out.result.logBook.empty()) {
    storeLogBookFields(state.specs, out.result.logBook);
    out.specsChanged = true;
  }
  if (out.result.outcome != SlipOutcome::Kept || out.result.shift == 0) return out;
  const auto moved = shiftLapFile(test, out.result.shift);
  if (!moved) {
    out.error = moved.error;
    return out;
  }
  out.runsMoved = true;
  if (const auto again = runSeries(state, test, run, prompts))
    storeLogBookFields(state.specs, keptLogBook(out.result, again->time, again->distance));
  return out;
}

}  // namespace vnx::reduction
