#pragma once
// Elapsed and segment times of a run at the segment ends of a strip, read off
// its time and distance series, and their place in the log book (SpecSet 5).
// -99 marks a time that does not exist: a segment end the run never reached,
// or a segment whose start or end is missing.

#include <span>
#include <string>
#include <vector>

#include "core/store/spec_table.h"

namespace vnx::reduction {

inline constexpr double kMissingTime = -99;

// Segment ends of a drag strip, in feet: the quarter mile (1320) has 60, 330,
// 660, 1000 and 1320; the eighth mile (660) 60, 330 and 660; any other track
// length none.
std::vector<double> dragSegmentDistances(double trackLength);

// The time at which the distance first reaches each segment end, interpolated
// linearly between the two samples around the crossing. time and distance are
// the run's series point by point (seconds and feet from the start of the
// run); a point where either is -99 (or not a number) is skipped, as every
// consumer of a series does. distanceFactor scales every distance first (a
// correction of the speeds). A segment end not reached, or already passed at
// the first point, gives -99; so does a factor that is not above 0.
std::vector<double> elapsedTimesAt(std::span<const double> time, std::span<const double> distance,
                                   std::span<const double> segmentEnds, double distanceFactor = 1);

// Segment i's time: elapsed i minus elapsed i - 1 (the first from 0); -99
// where either end is missing.
std::vector<double> segmentTimesOf(std::span<const double> elapsed);

struct SegmentTimes {
  std::vector<double> ends;     // segment ends, ft
  std::vector<double> elapsed;  // "Elapsed Times"
  std::vector<double> segment;  // "Segment Times"
};

SegmentTimes measureSegments(std::span<const double> time, std::span<const double> distance,
                             std::span<const double> segmentEnds, double distanceFactor = 1);

// The times corrected to standard air with the weather routine's g: every
// elapsed time times g, segment times their differences ("Corr Total Time",
// "Corr Time Dif"). A g that is not above 0 gives -99 throughout.
SegmentTimes correctedSegments(const SegmentTimes& observed, double g);

// Log book (SpecSet 5) fields of a drag run.
namespace log_book {
inline constexpr int kFirstElapsed = 31;  // 30 + i: elapsed time at segment end i
inline constexpr int kSixtyFoot = 31;
inline constexpr int kEighthMile = 33;
inline constexpr int kQuarterMile = 35;
inline constexpr int kLastElapsed = 35;
inline constexpr int kFirstSegment = 40;  // 38 + i: time of segment i, from i = 2
inline constexpr int kLastSegment = 43;
inline constexpr int kCorrFactor = 44;    // "Corr Fctr"
}  // namespace log_book

struct LogBookField {
  int field = 0;  // SpecSet 5 field
  std::string text;
  bool operator==(const LogBookField&) const = default;
};

// The elapsed times (fields 31..35) and segment times from the second segment
// on (fields 40..43) as "###.000" texts. Fields the strip has no segment for
// are emptied, so a shorter strip leaves no times of an earlier analysis.
std::vector<LogBookField> segmentLogBookFields(const SegmentTimes& times);

void storeLogBookFields(store::SpecTable& specs, std::span<const LogBookField> fields);

}  // namespace vnx::reduction
