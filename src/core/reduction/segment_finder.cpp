/*
 * Finds where a lap changes between accelerating and braking, and keeps those segment ends as text
 * in the spec table. findSegmentEnds takes a lap's distance and longitudinal g and returns the
 * ends in feet from the lap's start. storeSegmentEnds turns them into text with segmentText and
 * writes them at segmentTextPosition. segmentEndsOf reads that same position back through
 * parseSegmentText, which rejects any text whose ends do not rise. The text form is the only state
 * the functions share.
 */
#include "core/reduction/segment_finder.h"

#include <cmath>

#include "core/common/number_text.h"

namespace vnx::reduction {

namespace {

constexpr double kMissing = -99;

// -99 marks a missing sample; NaN and infinities are dropped as well.
bool usable(double v) {
  return v != kMissing && std::isfinite(v);
}

}  // namespace

int segmentTextPosition() {
  return store::specPos(9, 48);
}

std::vector<double> findSegmentEnds(std::span<const double> distance,
                                    std::span<const double> longG) {
  std::vector<double> dist, g;
  for (std::size_t k = 0; k < distance.size() && k < longG.size(); ++k)
    if (usable(distance[k]) && usable(longG[k])) dist.push_back(distance[k]), g.push_back(longG[k]);
  const std::size_t n = dist.size();
  if (n < 2 || dist.back() - dist.front() <= 0) return {};
  // Centred moving average of 21 samples, wrapping around the lap ends.
  std::vector<double> smooth(n, 0);
  for (std::size_t k = 0; k < n; ++k) {
    double sum = 0;
    for (long off = -10; off <= 10; ++off) {
      const long nn = static_cast<long>(n);
      // Wraps the index: with n 100, k 3 and offset -10, j is 93.
      const long j = ((static_cast<long>(k) + off) % nn + nn) % nn;
      sum += g[static_cast<std::size_t>(j)];
    }
    smooth[k] = sum / 21;
  }
  std::vector<double> ends;
  for (std::size_t k = 0; k + 1 < n; ++k) {
    const bool fall = smooth[k] > 0 && smooth[k + 1] <= 0;
    const bool rise = smooth[k] < 0 && smooth[k + 1] >= 0;
    // Each sign change ends a segment at the next sample's distance, measured from the first kept
    // point.
    if (fall || rise) ends.push_back(dist[k + 1] - dist.front());
  }
  const double lap = dist.back() - dist.front();
  // The lap's full length always closes the list unless the last crossing already reached it.
  if (ends.empty() || ends.back() < lap) ends.push_back(lap);
  // Merge segments shorter than 2.5 % of the lap into the one after them.
  for (bool merged = true; merged && ends.size() > 1;) {
    merged = false;
    double previous = 0;
    for (std::size_t k = 0; k < ends.size(); ++k) {
      // With a lap of 1000 and ends 10, 500 and 1000, the first segment (10 long) is under 25. End
      // 10 is erased, leaving 500 and 1000. The scan starts over after each merge.
      if (ends[k] - previous < 0.025 * lap) {
        // The last segment has none after it: it joins the one before.
        ends.erase(ends.begin() + static_cast<long>(k + 1 < ends.size() ? k : k - 1));
        merged = true;
        break;
      }
      previous = ends[k];
    }
  }
  return ends;
}

std::string segmentText(std::span<const double> ends) {
  std::string out;
  for (std::size_t k = 0; k < ends.size(); ++k) {
    out += k == 0 ? "  " : "  ~  ";
    std::string t = common::formatPicture(ends[k], "0.0");
    out += t;
  }
  return out;
}

std::vector<double> parseSegmentText(std::string_view text) {
  std::vector<double> ends;
  if (common::trimBlanks(text).empty()) return ends;
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto bar = text.find('~', start);
    const auto piece = common::trimBlanks(
        text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    const double v = common::leadingNumber(piece);
    // Ends must rise: anything else is not a segment layout.
    if (!(v > 0) || (!ends.empty() && v <= ends.back())) return {};
    ends.push_back(v);
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return ends;
}

std::vector<double> segmentEndsOf(const store::SpecTable& specs) {
  return parseSegmentText(specs[static_cast<std::size_t>(segmentTextPosition())]);
}

void storeSegmentEnds(store::SpecTable& specs, std::span<const double> ends) {
  specs[static_cast<std::size_t>(segmentTextPosition())] = segmentText(ends);
}

}  // namespace vnx::reduction
