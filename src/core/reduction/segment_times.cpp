/*
 * Turns a run's time and distance series into elapsed and segment times at given segment ends, and
 * writes them into log book fields. measureSegments calls elapsedTimesAt, which finds each end's
 * crossing through crossingTime, and then segmentTimesOf, which takes the differences.
 * correctedSegments scales the observed elapsed times through the weather routines using a
 * correction g. segmentLogBookFields formats either set into SpecSet 5 field texts, and
 * storeLogBookFields writes them into the spec table.
 */
#include "core/reduction/segment_times.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "core/common/number_text.h"
#include "core/reduction/weather.h"

namespace vnx::reduction {

namespace {

bool present(double v) { return std::isfinite(v) && v != kMissingTime; }

double crossingTime(std::span<const double> time, std::span<const double> distance, double end,
                    double factor) {
  const std::size_t n = std::min(time.size(), distance.size());
  bool havePrevious = false;
  double tPrev = 0;
  double dPrev = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (!present(time[k]) || !present(distance[k])) continue;
    const double t = time[k];
    const double d = distance[k] * factor;
    // Points before the crossing only update the previous point, so tPrev and dPrev always lie
    // below end.
    if (d >= end) {
      if (d == end) return t;
      // Passed before the first point we have: when is not known.
      if (!havePrevious) return kMissingTime;
      // dPrev < end < d, so the span is never 0.
      return tPrev + (end - dPrev) * (t - tPrev) / (d - dPrev);
    }
    havePrevious = true;
    tPrev = t;
    dPrev = d;
  }
  return kMissingTime;
}

std::string timeText(double t) { return common::formatPicture(t, "###.000"); }

}  // namespace

std::vector<double> dragSegmentDistances(double trackLength) {
  // Only exactly 1320 or 660 gives ends; any other length gives none.
  if (trackLength == 1320) return {60, 330, 660, 1000, 1320};
  if (trackLength == 660) return {60, 330, 660};
  return {};
}

std::vector<double> elapsedTimesAt(std::span<const double> time, std::span<const double> distance,
                                   std::span<const double> segmentEnds, double distanceFactor) {
  std::vector<double> out(segmentEnds.size(), kMissingTime);
  // A bad factor still returns one -99 per end, so the result lines up with segmentEnds.
  if (!std::isfinite(distanceFactor) || distanceFactor <= 0) return out;
  for (std::size_t i = 0; i < segmentEnds.size(); ++i)
    if (std::isfinite(segmentEnds[i]))
      out[i] = crossingTime(time, distance, segmentEnds[i], distanceFactor);
  return out;
}

std::vector<double> segmentTimesOf(std::span<const double> elapsed) {
  std::vector<double> out(elapsed.size(), kMissingTime);
  for (std::size_t i = 0; i < elapsed.size(); ++i) {
    // A missing elapsed time spoils both its own segment and the one after it.
    const double before = i == 0 ? 0 : elapsed[i - 1];
    if (present(elapsed[i]) && present(before)) out[i] = elapsed[i] - before;
  }
  return out;
}

SegmentTimes measureSegments(std::span<const double> time, std::span<const double> distance,
                             std::span<const double> segmentEnds, double distanceFactor) {
  SegmentTimes s;
  s.ends.assign(segmentEnds.begin(), segmentEnds.end());
  s.elapsed = elapsedTimesAt(time, distance, segmentEnds, distanceFactor);
  s.segment = segmentTimesOf(s.elapsed);
  return s;
}

SegmentTimes correctedSegments(const SegmentTimes& observed, double g) {
  SegmentTimes c;
  c.ends = observed.ends;
  // One -99 per elapsed time, so the lengths match the observed times.
  if (!std::isfinite(g) || g <= 0) {
    c.elapsed.assign(observed.elapsed.size(), kMissingTime);
    c.segment.assign(observed.elapsed.size(), kMissingTime);
    return c;
  }
  c.elapsed = correctedElapsedTimes(observed.elapsed, g);
  c.segment = correctedSegmentTimes(observed.elapsed, g);
  return c;
}

std::vector<LogBookField> segmentLogBookFields(const SegmentTimes& times) {
  std::vector<LogBookField> out;
  for (int field = log_book::kFirstElapsed; field <= log_book::kLastElapsed; ++field) {
    const auto i = static_cast<std::size_t>(field - log_book::kFirstElapsed);
    // Fields 31 to 35 take elapsed indexes 0 to 4. Indexes past the end give empty text.
    out.push_back({field, i < times.elapsed.size() ? timeText(times.elapsed[i]) : std::string()});
  }
  // Segment 1's time is its elapsed time; the log book keeps segments 2 on.
  for (int field = log_book::kFirstSegment; field <= log_book::kLastSegment; ++field) {
    // Field 40 takes segment index 1 (the second segment) and field 43 takes index 4.
    const auto i = static_cast<std::size_t>(field - log_book::kFirstSegment + 1);
    out.push_back({field, i < times.segment.size() ? timeText(times.segment[i]) : std::string()});
  }
  return out;
}

void storeLogBookFields(store::SpecTable& specs, std::span<const LogBookField> fields) {
  // Every field is written, including empty texts, which clear values left over from an earlier
  // analysis.
  for (const LogBookField& f : fields) specs[static_cast<std::size_t>(store::specPos(5, f.field))] = f.text;
}

}  // namespace vnx::reduction
