/*
 * Turns two laps' distance and elapsed-time series into a time-gap series, then graphs it.
 * relative drops unusable pairs and shifts a lap to start at zero, and lapTimeDifference walks
 * that lap once alongside the reference. lapDifferenceGraph fetches the reference once, runs each
 * chosen lap through lapTimeDifference, and gathers curve points and data bounds for
 * graphs::applyScales.
 */
#include "core/trackmap/lap_difference.h"

#include <algorithm>
#include <cmath>

#include "core/graphs/graph_scales.h"
#include "core/trackmap/track_map.h"

namespace vnx::trackmap {

namespace {

namespace rd = reduction;

// A value counts only when it is neither the kNone marker nor NaN or infinite.
bool usable(double v) {
  return v != kNone && std::isfinite(v);
}

struct Points {
  std::vector<double> d, t;  // usable points, from the first one
};

Points relative(std::span<const double> distance, std::span<const double> time) {
  Points p;
  // Pairs past the shorter span are ignored, and a pair is kept only when both its distance and
  // time are usable.
  const std::size_t n = std::min(distance.size(), time.size());
  for (std::size_t k = 0; k < n; ++k) {
    if (!usable(distance[k]) || !usable(time[k])) continue;
    p.d.push_back(distance[k]);
    p.t.push_back(time[k]);
  }
  if (!p.d.empty()) {
    const double d0 = p.d.front(), t0 = p.t.front();
    for (auto& v : p.d) v -= d0;
    for (auto& v : p.t) v -= t0;
  }
  return p;
}

}  // namespace

std::vector<double> lapTimeDifference(std::span<const double> refDistance,
                                      std::span<const double> refTime,
                                      std::span<const double> lapDistance,
                                      std::span<const double> lapTime) {
  const std::size_t n = std::min(refDistance.size(), refTime.size());
  std::vector<double> out(n, kNone);
  const Points lap = relative(lapDistance, lapTime);
  // A lap with no usable pair leaves every entry at kNone.
  if (lap.d.empty()) return out;
  double refD0 = kNone, refT0 = kNone;
  // Both distances only grow: one walk along the lap serves every reference point.
  std::size_t j = 0;
  for (std::size_t k = 0; k < n; ++k) {
    if (!usable(refDistance[k]) || !usable(refTime[k])) continue;
    // The first usable reference point sets the zeros its later distances and times are counted
    // from.
    if (refD0 == kNone) refD0 = refDistance[k], refT0 = refTime[k];
    const double d = refDistance[k] - refD0;
    while (j < lap.d.size() && lap.d[j] < d) ++j;
    if (j == lap.d.size()) break;  // the lap ends before this distance
    double t = lap.t[j];
    // Example: lap distances 0, 10, 20 at times 0, 1, 3, and a reference point at distance 15
    // reached in 1.8 s. j stops at 2, t = 1 + 5 × 2 / 10 = 2, and the entry is 0.2 (slower). An
    // exact distance match uses the lap's own time.
    if (lap.d[j] > d && j > 0)
      t = lap.t[j - 1] + (d - lap.d[j - 1]) * (lap.t[j] - lap.t[j - 1]) / (lap.d[j] - lap.d[j - 1]);
    out[k] = t - (refTime[k] - refT0);
  }
  return out;
}

graphs::GraphModel lapDifferenceGraph(rd::OutputTest& test, const std::string& label, int refLap,
                                      const std::vector<int>& laps, int background,
                                      common::Prompts& prompts) {
  graphs::GraphModel g;
  g.typesDrawn = 1;
  g.typeNames = {std::string(kTimeDiffType)};
  g.legendNames = g.typeNames;
  g.title = std::string(kTimeDiffType) + " " + std::to_string(refLap);
  g.x.title = graphs::xAxisTitle(2, false);
  g.y.title = "Seconds (+ = slower)";
  // Without the reference no curve can be drawn, so the graph comes back empty with a message.
  const auto ref = lapSeries(test, rd::quantity::kRunTime, refLap, prompts);
  if (!ref) {
    g.messages.push_back("no time and distance for reference lap " + std::to_string(refLap));
    graphs::applyScales(g, graphs::GraphSpec{}, {});
    return g;
  }
  double xLo = 0, xHi = 0, yLo = 0, yHi = 0;
  for (int lap : laps) {
    const auto s = lap == refLap ? ref : lapSeries(test, rd::quantity::kRunTime, lap, prompts);
    if (!s) continue;
    auto diff = std::make_shared<rd::OutputSeries>();
    diff->label = std::string(kTimeDiffType) + " vs Distance";
    // Every curve takes the reference's distances as x, so all laps line up point for point.
    diff->x = ref->x;
    diff->y = lapTimeDifference(ref->x, ref->y, s->x, s->y);
    // The reference against itself is 0 by definition; read through its own
    // distances it would not be where the car stood (a distance repeated).
    if (lap == refLap)
      for (auto& y : diff->y)
        if (usable(y)) y = 0;
    rd::fillStatistics(*diff);
    graphs::GraphCurve c;
    c.test = 0;
    c.lap = lap;
    c.unit = "sec";
    // Numbered by the curves already added, so a skipped lap uses up no colour.
    c.colour = graphs::defaultCurveColour(static_cast<int>(g.curves.size()) + 1, background);
    for (std::size_t k = 0; k < diff->x.size(); ++k) {
      if (!usable(diff->y[k]) || !usable(diff->x[k])) continue;
      c.x.push_back(diff->x[k]);
      c.y.push_back(diff->y[k]);
      // The first usable point seeds all four bounds; later points only widen them.
      if (!g.anyData) xLo = xHi = diff->x[k], yLo = yHi = diff->y[k];
      g.anyData = true;
      xLo = std::min(xLo, diff->x[k]), xHi = std::max(xHi, diff->x[k]);
      yLo = std::min(yLo, diff->y[k]), yHi = std::max(yHi, diff->y[k]);
    }
    c.series = std::move(diff);
    g.testLabels.push_back(label + "  Lap " + std::to_string(lap));
    g.curves.push_back(std::move(c));
  }
  g.curvesPerType = static_cast<int>(g.curves.size());
  g.testsDrawn = {true};
  if (g.anyData) {
    // A lap against itself is flat: keep a visible span around 0.
    if (yHi - yLo < 0.1) yLo -= 0.05, yHi += 0.05;
    g.xDataMin = xLo, g.xDataMax = xHi, g.yDataMin = yLo, g.yDataMax = yHi;
  }
  graphs::applyScales(g, graphs::GraphSpec{}, {});
  return g;
}

}  // namespace vnx::trackmap
