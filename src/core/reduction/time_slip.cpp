/*
 * Compares a drag run's measured elapsed time with the time slip the user entered and searches for
 * the speed factor that makes them agree, asking the user through Prompts where a choice is
 * needed. timeSlipFromSpecs reads the slip from the track-condition specs. MatchTimeSlip
 * repeatedly measures the run's segments with the factor so far, rates the final factor, asks
 * whether to keep it, and returns the log book fields to store and the sample shift. keptLogBook
 * remeasures the series rebuilt after the move. shiftLapFile rewrites the .LAP with every run
 * moved by the shift.
 */
#include "core/reduction/time_slip.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string_view>

#include "core/common/number_text.h"
#include "core/common/prompts.h"
#include "core/reduction/lap_file.h"

namespace vnx::reduction {

namespace {

using common::Answer;
using common::Buttons;
using common::Icon;

using common::kParagraph;
// An attempt matches when its ratio is within 0.5 % of 1.
constexpr double kTolerance = 0.005;
constexpr int kFirstAttemptLimit = 5;

constexpr std::string_view kNoSensor =
    "This file does NOT have a Front Wheel RPM sensor or an Accelerometer.  Therefore, the "
    "Correction Factor based on ET (and possibly 60 ft time) can not be accurately determined.";
constexpr std::string_view kNoMatch =
    "The program could not find a match within 30% of the ET you have entered.  Either the "
    "recorded data is not what the program expected (noisy data, more than 1 run found, etc), "
    "your Varnix or Vehicle specs are not correct, or you have entered the incorrect ET in the "
    "Track Conds screen.";
constexpr std::string_view kNoMatchHint =
    "If you don't want the program to adjust its data based on the ET (and possibly 60 ft time) "
    "you enter, disable this option in the Preferences menu.";
constexpr std::string_view kEtEntered = "E.T. entered in the Track Conds screen";

// A time counts only when it is finite and not the kMissingTime marker.
bool present(double v) { return std::isfinite(v) && v != kMissingTime; }

// VB's Int: the whole number at or below.
long long wholeBelow(double v) { return static_cast<long long>(std::floor(v)); }

// Rounds |F - 1| to a whole percent: F = 1.047 gives floor(0.5 + 4.7) = 5.
int percentOff(double factor) { return static_cast<int>(wholeBelow(0.5 + 100 * std::fabs(factor - 1))); }

std::string factorText(double factor) { return common::formatPicture(factor, "#.000"); }

// Str() of a whole number: a blank before a non-negative one.
std::string str(long long n) { return common::numberText(static_cast<double>(n)); }

void showBlank(common::Prompts& prompts, std::string_view what) {
  prompts.message(shell::kProgramName,
                  std::string(what) +
                      " is blank, so the program can not try correct the recorded Varnix data to "
                      "better match your Time Slip data currently entered in the " +
                      "Track Conds" + " screen." + std::string(kParagraph) +
                      "For best accuracy, either fill in the missing data or choose a different "
                      "'Match Time Slip' method in the Preferences screen.  Then redo this "
                      "correction by clicking on Edit, then Redetermine Beginning/End of Runs.",
                  Icon::Warning);
}

struct Rating {
  bool extreme = false;
  std::string name;
  std::string explanation;
};

// Bands by |F - 1|: above 0.15 is extreme (the only band that sets extreme), above 0.08 very high,
// above 0.03 somewhat high, otherwise normal. For example, F = 0.9 is off by 0.1 and rated Very
// high.
Rating rate(double factor) {
  const double off = std::fabs(factor - 1);
  Rating r;
  std::string words;
  if (off > 0.15) {
    r.extreme = true;
    r.name = "EXTREMELY HIGH";
    words = "MAJOR PROBLEMS with ";
  } else if (off > 0.08) {
    r.name = "Very high";
    words = "problems with ";
  } else if (off > 0.03) {
    r.name = "somewhat high ";
    words = "errors in";
  } else {
    r.name = "normal";
    r.explanation = "generally good data, Varnix Settings and Vehicle Specs.";
    return r;
  }
  r.explanation = words + " the recorded data, your " + std::string(kEtEntered) +
                  ", Varnix channel settings, or Vehicle Specs.";
  return r;
}

// Appends the factor field after the segment fields; an empty factor text stores an empty Corr
// Fctr.
std::vector<LogBookField> withFactor(const SegmentTimes& times, std::string factor) {
  std::vector<LogBookField> out = segmentLogBookFields(times);
  out.push_back({log_book::kCorrFactor, std::move(factor)});
  return out;
}

// The time the method compares: the finish's elapsed time, less the 60-foot
// time when matching from 60 ft; -99 when it cannot be had.
double comparedTime(const SegmentTimes& t, SlipMethod method) {
  if (t.elapsed.empty()) return kMissingTime;
  const double finish = t.elapsed.back();
  if (!present(finish)) return kMissingTime;
  if (method != SlipMethod::MatchSixtyToFinish) return finish;
  const double sixty = t.elapsed.front();
  return present(sixty) ? finish - sixty : kMissingTime;
}

}  // namespace

// Preferences 1 and 2 pick a method; 0 and any other number turn matching off.
SlipMethod slipMethodFrom(int preference) {
  switch (preference) {
    case 1: return SlipMethod::MatchEt;
    case 2: return SlipMethod::MatchSixtyToFinish;
    default: return SlipMethod::Off;
  }
}

TimeSlip timeSlipFromSpecs(const store::SpecTable& specs, shell::Edition edition) {
  const int start = store::SpecSetStart(3, edition);
  const auto at = [&](int field) -> const std::string& {
    return specs[static_cast<std::size_t>(start + field)];
  };
  TimeSlip slip;
  slip.trackLength = common::leadingNumber(at(8));
  if (edition == shell::Edition::DragRace) {
    slip.etText = at(10);
    slip.sixtyFoot = common::leadingNumber(at(11));
  } else {
    slip.etText = at(9);
  }
  // et is the leading number of the text as entered; the raw text is kept for the question put to
  // the user.
  slip.et = common::leadingNumber(slip.etText);
  return slip;
}

TimeSlipResult MatchTimeSlip(const TimeSlip& slip, SlipMethod method, const TimeSlipRun& run,
                             common::Prompts& prompts) {
  TimeSlipResult result;
  // Returning here keeps the default outcome NoSensor, with an empty log book and saveTest false.
  if (!run.hasUndrivenSpeed) {
    prompts.message(shell::kProgramName, kNoSensor, Icon::Warning);
    return result;
  }
  result.ends = dragSegmentDistances(slip.trackLength);
  // An empty list of segment ends means the track length is not one of the drag strip lengths.
  if (result.ends.empty()) {
    result.outcome = SlipOutcome::NotDragStrip;
    return result;
  }
  // Matching from 60 ft needs both slip times; without the 60-foot time the
  // whole E.T. would be compared with the time from 60 ft.
  const bool needsEt = method != SlipMethod::Off;
  // Off needs neither time. When both are blank, the E.T. is the one reported.
  if ((needsEt && !(slip.et > 0)) ||
      (method == SlipMethod::MatchSixtyToFinish && !(slip.sixtyFoot > 0))) {
    showBlank(prompts, needsEt && !(slip.et > 0) ? "E.T." : "60 ft time");
    result.outcome = SlipOutcome::SlipBlank;
    return result;
  }

  const SegmentTimes observed = measureSegments(run.time, run.distance, result.ends);
  // From here on the test is saved. The log book holds the measured times with an empty factor,
  // and that stays for Off, NotMeasured, TooLarge and Declined.
  result.saveTest = true;
  // Whatever is not kept leaves the times as recorded.
  result.logBook = withFactor(observed, "");
  if (method == SlipMethod::Off) {
    result.outcome = SlipOutcome::Stored;
    return result;
  }

  // With E.T. 10.50 and 60 ft 1.50, matching from 60 ft compares 9.00 s with the measured time
  // from 60 ft to the finish.
  const double slipTime =
      method == SlipMethod::MatchSixtyToFinish ? slip.et - slip.sixtyFoot : slip.et;
  double factor = 1;
  int limit = kFirstAttemptLimit;
  int count = 0;
  SegmentTimes measured;
  for (;;) {
    // Every attempt starts from the series as built, with the speeds scaled
    // by the whole factor so far.
    measured = measureSegments(run.time, run.distance, result.ends, factor);
    const double m = comparedTime(measured, method);
    // With no measured time, or a slip time not above 0, there is no ratio to take, so the factor
    // of the attempts so far is reported.
    if (!present(m) || !(slipTime > 0)) {
      result.outcome = SlipOutcome::NotMeasured;
      result.factor = factor;
      return result;
    }
    // F is multiplied by measured/slip each time. For example, 10.30 s against 10.00 s gives ratio
    // 1.03 and F = 1.03; if the next attempt with F measures 10.01 s, its ratio 1.001 is within
    // tolerance and F ends at 1.03103.
    const double ratio = m / slipTime;
    factor *= ratio;
    ++result.attempts;
    result.factor = factor;
    if (std::fabs(ratio - 1) <= kTolerance) break;
    // Unmatched attempts continue while count stays within limit. With limit 5, the sixth
    // unmatched attempt reaches the checks below.
    if (++count <= limit) continue;

    // Out of attempts: store nothing and move nothing rather than a factor
    // that does not match.
    const int p = percentOff(factor);
    // A factor more than 30 % off only warns, then gives up. Otherwise a Yes raises the limit by
    // five and keeps trying, and a No gives up.
    if (p > 30) {
      prompts.message(shell::kProgramName,
                      std::string(kNoMatch) + std::string(kParagraph) + std::string(kNoMatchHint),
                      Icon::Warning);
    } else if (prompts.ask("Keep Trying to Match Your ET Data ?",
                           "In" + str(limit) + " attempts, the program has found a match within " +
                               str(p) + " % of your entered ET." + std::string(kParagraph) +
                               "Should the program keep trying to find a better match?",
                           Buttons::YesNo, Icon::Question) == Answer::Yes) {
      limit += 5;
      continue;
    }
    // Giving up empties the log book and clears saveTest, so nothing measured is stored.
    result.outcome = SlipOutcome::GaveUp;
    result.logBook.clear();
    result.saveTest = false;
    return result;
  }

  const Rating rating = rate(factor);
  // An extreme factor warns and returns, leaving the unfactored times in the log book.
  if (rating.extreme) {
    prompts.message(shell::kProgramName,
                    "There is an Extremely Large difference between the " + std::string(kEtEntered) +
                        " and that which the Varnix program calculates.  This indicates " +
                        rating.explanation + "  Check these specs.",
                    Icon::Warning);
    result.outcome = SlipOutcome::TooLarge;
    return result;
  }
  const std::string question =
      "The program will make a" + str(percentOff(factor)) +
      " % Correction Factor (shown in the Log Book as " + factorText(factor) +
      ") to get the Varnix measurements to more closely match your time slip data of " + "ET =" +
      slip.etText + " sec" + ".  This is " + rating.name + " and indicates " + rating.explanation +
      std::string(kParagraph) + "Should the program keep the correction determined by the Varnix program?";
  if (prompts.ask("Keep Correction Determined by Varnix ?", question, Buttons::YesNo,
                  Icon::Question) != Answer::Yes) {
    result.outcome = SlipOutcome::Declined;
    return result;
  }

  result.outcome = SlipOutcome::Kept;
  // Kept replaces the log book with the times measured using F, along with the factor text.
  result.logBook = withFactor(measureSegments(run.time, run.distance, result.ends, factor),
                              factorText(factor));
  // Line the measured times up with the slip: the 60-foot time when matching
  // from 60 ft, else the E.T.
  const double gap = method == SlipMethod::MatchSixtyToFinish
                         ? slip.sixtyFoot - measured.elapsed.front()
                         : slip.et - measured.elapsed.back();
  // The gap is the slip time minus the last attempt's measured time at the chosen point. For
  // example, slip 10.00 s against a measured 10.02 s at 100 samples/s gives floor(0.5 - 2) = -2
  // samples, so the shift is +2.
  if (run.sampleRate > 0 && present(gap)) {
    const double samples = std::floor(0.5 + gap * run.sampleRate);
    constexpr double kMost = std::numeric_limits<std::int32_t>::max();
    // A sample count beyond the int32 range leaves shift at 0, so no run moves.
    if (std::fabs(samples) <= kMost) result.shift = -static_cast<std::int32_t>(samples);
  }
  return result;
}

std::vector<LogBookField> keptLogBook(const TimeSlipResult& result, std::span<const double> time,
                                      std::span<const double> distance) {
  // Remeasures the given series with the kept factor and pairs the times with its factor text.
  return withFactor(measureSegments(time, distance, result.ends, result.factor),
                    factorText(result.factor));
}

common::FileResult shiftLapFile(const std::filesystem::path& test, std::int32_t shift) {
  const LapFileResult lap = ReadLapFile(test);
  common::FileResult failed;
  if (!lap.found) {
    failed.error = lap.message;
    return failed;
  }
  // Rewriting a short file would drop the runs it lost for good.
  if (lap.damaged) {
    failed.error = lap.message;
    return failed;
  }
  // A run moved off either end of the recording stops at that end: readers
  // clip it there anyway, and a .LAP never names samples the recording lacks.
  RunTable moved = lap.table;
  const std::int64_t samples = recordingSamples(lap.dat);
  for (Run& run : moved.runs)
    for (std::size_t k = 0; k < run.pairs.size(); ++k) {
      // The ceiling is the recording's sample count for a run's first pair, and that count times
      // the number of pairs for later ones. With 1000 samples and 3 pairs, the ceilings are 1000,
      // 3000 and 3000.
      const std::int64_t high = samples * static_cast<std::int64_t>(k == 0 ? 1 : run.pairs.size());
      // Each sample number is moved in 64 bits and clamped to 0..high before being narrowed back
      // to int32.
      for (std::int32_t* v : {&run.pairs[k].first, &run.pairs[k].last})
        *v = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{*v} + shift, 0, high));
    }
  // The written .LAP goes to the test's .LAP path, and the write's FileResult is returned as it
  // is.
  return WriteLapFile(testFile(test, ".LAP"), moved).file;
}

}  // namespace vnx::reduction
