#pragma once
// MatchTimeSlip: the measured elapsed time of a drag run compared with the
// time slip the user entered, the correction factor ("Corr Fctr") that makes
// them agree, and the move of the runs' start that lines the times up.
//
// Nothing here touches a file or the specs: the result says what to store in
// the log book and how far to move the runs, and the caller applies it.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/common/prompts.h"
#include "core/reduction/segment_times.h"
#include "core/shell/edition.h"
#include "core/store/spec_table.h"

namespace vnx::reduction {

// The "Match Time Slip" preference.
enum class SlipMethod {
  Off = 0,
  MatchEt = 1,             // the E.T.
  MatchSixtyToFinish = 2,  // the time from 60 ft to the finish
};
SlipMethod slipMethodFrom(int preference);  // unknown numbers are Off

struct TimeSlip {
  double trackLength = 0;  // ft
  double et = 0;           // s; 0 when blank
  std::string etText;      // as entered, for the question
  double sixtyFoot = 0;    // s; 0 when blank or not kept
};

// The slip from the track conditions (SpecSet 3): the track length is the
// number leading field 8. This edition keeps the run's time in the lap time
// (field 9) and has no 60-foot time (fields 10 and 11 are the finish position
// and the average MPH); the drag edition keeps E.T. and 60-foot time in
// fields 10 and 11.
TimeSlip timeSlipFromSpecs(const store::SpecTable& specs, shell::Edition edition = shell::kEdition);

// Run q as the output builder made it.
struct TimeSlipRun {
  std::span<const double> time;      // s from the start of the run
  std::span<const double> distance;  // ft, from the speeds as computed (no factor)
  double sampleRate = 0;             // samples per second of channel 1
  bool hasUndrivenSpeed = false;     // a front wheel speed or a forward accelerometer
};

enum class SlipOutcome {
  NoSensor,      // stopped before measuring: nothing stored, test not saved
  NotDragStrip,  // track neither 1320 nor 660 ft: likewise
  SlipBlank,     // the slip time the method needs is blank: likewise
  Stored,        // method Off: times stored, factor emptied
  NotMeasured,   // no ratio to take (finish not reached, slip span not above 0)
  TooLarge,      // "EXTREMELY HIGH": warned, times stored, factor emptied
  Declined,      // the correction was refused: times stored, factor emptied
  Kept,          // the factor is kept and the runs move by shift
  GaveUp,        // no match found: nothing stored, no run moved, test not saved
};

struct TimeSlipResult {
  SlipOutcome outcome = SlipOutcome::NoSensor;
  double factor = 1;  // F, the product of the ratios of all attempts
  int attempts = 0;
  std::vector<double> ends;           // the segment ends measured, ft
  std::vector<LogBookField> logBook;  // SpecSet 5 fields to store; empty: none
  // Kept only: samples to add to every run's sample numbers (WriteLapFile's
  // shift). After moving the runs the caller builds run q again and stores
  // keptLogBook() of the new series, so the log book shows the moved run.
  std::int32_t shift = 0;
  bool saveTest = false;  // write the test (SaveSpecFile) afterwards
};

// The attempts run from the series as given each time, with the distances
// scaled by the factor found so far, so the factor settles on the speed
// correction that matches the slip instead of compounding one ratio.
TimeSlipResult MatchTimeSlip(const TimeSlip& slip, SlipMethod method, const TimeSlipRun& run,
                             common::Prompts& prompts);

// The log book of a kept correction for run q's series after the move.
std::vector<LogBookField> keptLogBook(const TimeSlipResult& result, std::span<const double> time,
                                      std::span<const double> distance);

// Moves every run of the test by shift samples: ReadLapFile, then WriteLapFile
// (atomic), a sample number moved off the recording stopping at its end. A
// missing or damaged .LAP (or .DAT) is left as it is.
common::FileResult shiftLapFile(const std::filesystem::path& test, std::int32_t shift);

}  // namespace vnx::reduction
