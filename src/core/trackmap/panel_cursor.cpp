/*
 * Maps between a graph cursor's x position and a track-map sample, and picks the lap the panels
 * show. Distance graphs match distances directly. Other axes go through the index of the nearest
 * curve point, taken at the same fraction of the lap, so sampleAtCursor and cursorAtSample scale
 * the same way in opposite directions.
 */
#include "core/trackmap/panel_cursor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/trackmap/track_map.h"

namespace vnx::trackmap {

namespace {

bool usable(double v) {
  return v != kNone && std::isfinite(v);
}

// The index of the usable value nearest to x; -1 when there is none.
long nearest(std::span<const double> values, double x, std::size_t from) {
  // A linear scan from index from; on equal gaps the earlier index is kept.
  long best = -1;
  double gap = std::numeric_limits<double>::max();
  for (std::size_t k = from; k < values.size(); ++k) {
    if (!usable(values[k])) continue;
    const double d = std::abs(values[k] - x);
    if (d < gap) gap = d, best = static_cast<long>(k);
  }
  return best;
}

constexpr int kDistanceAxis = 2;

}  // namespace

int panelLap(const graphs::GraphSpec& spec, int lapCount) {
  int lap = 1;
  if (spec.runChoice != 0) {
    const auto laps = graphs::lapsOf(spec.lapList);
    if (!laps.empty()) lap = laps.front();
  }
  // Example: lapCount 5 and a lap list starting at 9 gives 6; lapCount 0 gives 1.
  return std::clamp(lap, 1, std::max(1, lapCount + 1));
}

int sampleAtCursor(int xAxis, double cursorX, std::span<const double> mapDistance,
                   std::span<const double> curveX) {
  const int last = static_cast<int>(mapDistance.size()) - 1;
  if (last < 1) return 0;
  long k = -1;
  if (xAxis == kDistanceAxis) {
    // Starts at 1 because map samples are numbered 1..last.
    k = nearest(mapDistance, cursorX, 1);
  } else if (curveX.size() > 1) {
    const long p = nearest(curveX, cursorX, 0);
    if (p >= 0)
      k = std::lround(static_cast<double>(p) * last / static_cast<double>(curveX.size() - 1));
  }
  // When no usable point was found (k is -1), the result is sample 1.
  return k < 1 ? 1 : std::min(static_cast<int>(k), last);
}

double cursorAtSample(int xAxis, int sample, std::span<const double> mapDistance,
                      std::span<const double> curveX) {
  const int last = static_cast<int>(mapDistance.size()) - 1;
  if (last < 1) return 0;
  sample = std::clamp(sample, 1, last);
  if (xAxis == kDistanceAxis) return mapDistance[static_cast<std::size_t>(sample)];
  if (curveX.empty()) return 0;
  auto p = static_cast<std::size_t>(
      std::lround(static_cast<double>(sample) * static_cast<double>(curveX.size() - 1) / last));
  p = std::min(p, curveX.size() - 1);
  // A missing x: the nearest usable one after it, else before it.
  for (std::size_t k = p; k < curveX.size(); ++k)
    if (usable(curveX[k])) return curveX[k];
  for (std::size_t k = p; k-- > 0;)
    if (usable(curveX[k])) return curveX[k];
  return 0;
}

}  // namespace vnx::trackmap
