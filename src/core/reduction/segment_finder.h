#pragma once
// Segments of a road-course or circle-track lap: found automatically where the
// car changes between accelerating and braking, and kept with the test as one
// text of segment-end distances.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/spec_table.h"

namespace vnx::reduction {

// The spec position holding the segment text (the event specs, item 48).
int segmentTextPosition();

// The segment ends of one lap, in feet from its start: the longitudinal
// acceleration smoothed over 21 samples (wrapping around the lap ends), a
// segment ending wherever it changes sign and at the last sample, segments
// shorter than 2.5 % of the lap merged into the next. distance and longG are
// the lap's samples; -99 points are skipped. Empty when the lap has no distance.
std::vector<double> findSegmentEnds(std::span<const double> distance,
                                    std::span<const double> longG);

// "  " + first end + "  ~  " + next ..., each a plain number.
std::string segmentText(std::span<const double> ends);
// The ends of a segment text, in order; empty for no segments (empty text or
// pieces that are not numbers above 0).
std::vector<double> parseSegmentText(std::string_view text);

std::vector<double> segmentEndsOf(const store::SpecTable& specs);
void storeSegmentEnds(store::SpecTable& specs, std::span<const double> ends);

}  // namespace vnx::reduction
