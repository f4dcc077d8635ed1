/*
 * Builds one lap's track map. requestMapData pulls speed, lateral and longitudinal acceleration
 * against distance through lapSeries, and makeMap turns that data set into x/y points by
 * integrating a heading from speed and lateral acceleration. makeMap integrates twice: once to
 * measure the raw turn, then with a per-sample correction so the lap turns exactly one circle,
 * before shearing the points so the last lands on the origin. pickSample, the friction circle
 * helpers and dashboardSeries work on the same per-lap arrays, where kNone marks a missing value.
 */
#include "core/trackmap/track_map.h"

#include <algorithm>
#include <cmath>

#include "core/common/number_text.h"

namespace vnx::trackmap {

namespace {

namespace rd = reduction;

// One full circle in radians; makeMap aims the lap's total heading change at plus or minus this
// value.
constexpr double kTwoPi = 6.28318;

// A value counts only when it is neither the kNone marker nor NaN or infinite; the integration and
// the pick skip or zero the others.
bool usable(double v) {
  return v != kNone && std::isfinite(v);
}

// y of a series resized to n points (-99 beyond what it holds).
std::vector<double> fitted(const std::optional<rd::OutputSeries>& s, std::size_t n) {
  // Pads with kNone so each series matches length n; a missing series gives n kNone values and a
  // longer one is cut to n.
  std::vector<double> out(n, kNone);
  if (s)
    for (std::size_t k = 0; k < n && k < s->y.size(); ++k) out[k] = s->y[k];
  return out;
}

// makeMap starts at 1 because sample 0 never contributes a step to the integration.
bool anyNonZero(const std::vector<double>& v, std::size_t from) {
  for (std::size_t k = from; k < v.size(); ++k)
    if (usable(v[k]) && v[k] != 0) return true;
  return false;
}

// One integration pass: the points, the heading reached at the last sample, and how many samples
// changed it, which makeMap needs to spread its correction.
struct Pass {
  std::vector<double> x, y;
  double heading = 0;
  int turning = 0;  // samples whose heading changed
};

// Dead reckoning with correction c added at each turning sample; heading 0 points along +y, so x
// takes the sine and y the cosine, and sample 0 stays at the origin.
Pass integrate(const MapData& d, double c) {
  const std::size_t n = d.distance.size();
  Pass p;
  p.x.assign(n, 0);
  p.y.assign(n, 0);
  double theta = 0;
  for (std::size_t j = 1; j < n; ++j) {
    // A step with an unusable distance at either end moves nothing, so a gap in distance leaves
    // the point in place.
    const double ds =
        usable(d.distance[j]) && usable(d.distance[j - 1]) ? d.distance[j] - d.distance[j - 1] : 0;
    const double v = d.speed[j], a = d.latG[j];
    // No lateral acceleration (or no speed to turn at) keeps the heading.
    if (usable(v) && usable(a) && a != 0 && v > 0) {
      // Turn radius from speed squared over lateral g; the heading grows by atan(ds / radius), so
      // a negative g turns the other way.
      const double radius = v * v / (15 * a);
      theta += std::atan(ds / radius) + c;
      ++p.turning;
    }
    p.x[j] = p.x[j - 1] + ds * std::sin(theta);
    p.y[j] = p.y[j - 1] + ds * std::cos(theta);
  }
  // Includes every correction added, so after makeMap's second pass this is the corrected total.
  p.heading = theta;
  return p;
}

}  // namespace

std::optional<reduction::OutputSeries> lapSeries(reduction::OutputTest& test, int quantity, int lap,
                                                 common::Prompts& prompts) {
  reduction::OutputRequest req;
  req.quantity = quantity;
  req.run = lap;
  req.x = reduction::XAxis::Distance;
  return reduction::BuildSeries(test, req, prompts);
}

MapDataResult requestMapData(rd::OutputTest& test, int lap, common::Prompts& prompts) {
  MapDataResult r;
  const int count = test.runs().count();
  // Clamps lap into 1..count; a test with no runs still asks for lap 1.
  lap = std::clamp(lap, 1, std::max(1, count));
  const int latRow = test.role(rd::ChannelRole::LateralAccel);
  // Row numbers above 0 name a channel; without a lateral accelerometer this fails before any
  // series is built.
  if (latRow <= 0) {
    r.error =
        "this test has no lateral accelerometer (a channel whose sensor holds \"L/R\" and "
        "\"ACCEL\")";
    return r;
  }
  const auto speed = lapSeries(test, rd::quantity::kDrivenSpeed, lap, prompts);
  if (!speed || speed->x.size() < 3) {
    r.error = "no vehicle speed in lap " + std::to_string(lap);
    return r;
  }
  // The speed series fixes n; fitted pads or cuts the accelerations to it, so all four arrays line
  // up sample by sample.
  const std::size_t n = speed->x.size();
  const auto lat = lapSeries(test, rd::quantity::rawCode(latRow), lap, prompts);
  const int longRow = test.role(rd::ChannelRole::LongitudinalAccel);
  // Falls back to the computed acceleration quantity when the test names no longitudinal channel;
  // a series that cannot be built leaves longG all kNone.
  const auto lon =
      lapSeries(test, longRow > 0 ? rd::quantity::rawCode(longRow) : rd::quantity::kAcceleration,
                lap, prompts);
  MapData d;
  d.lap = lap;
  d.distance = speed->x;
  d.speed = speed->y;
  d.latG = fitted(lat, n);
  d.longG = fitted(lon, n);
  r.data = std::move(d);
  return r;
}

MapResult makeMap(const MapData& d) {
  MapResult r;
  const std::size_t n = d.distance.size();
  if (n < 3 || d.speed.size() != n || d.latG.size() != n) {
    r.error = "the lap has too few samples for a map";
    return r;
  }
  // The lap length is the largest usable distance; all-missing or zero distances fail here.
  double lapLength = 0;
  for (double v : d.distance)
    if (usable(v)) lapLength = std::max(lapLength, v);
  if (!(lapLength > 0)) {
    r.error = "no distance in lap " + std::to_string(d.lap) + " (no driven wheel speed)";
    return r;
  }
  if (!anyNonZero(d.speed, 1)) {
    r.error = "no vehicle speed in lap " + std::to_string(d.lap);
    return r;
  }
  if (!anyNonZero(d.latG, 1)) {
    r.error = "no lateral acceleration in lap " + std::to_string(d.lap);
    return r;
  }
  // This uncorrected pass only measures the raw heading change and the number of turning samples.
  Pass first = integrate(d, 0);
  if (first.turning == 0) {
    r.error = "no lateral acceleration while moving in lap " + std::to_string(d.lap);
    return r;
  }
  // One full circle, turned the way the lap turns; spread over the samples
  // that turn so that the lap ends exactly one circle round.
  const double target = first.heading >= 0 ? kTwoPi : -kTwoPi;
  // Example: a raw total of 5.9 radians over 590 turning samples gives c = (6.28318 - 5.9) / 590 ≈
  // 0.00065 per sample; the same samples turn again, so this pass ends at 6.28318.
  Pass p = integrate(d, (target - first.heading) / first.turning);
  // Close the end onto the start.
  const std::size_t last = n - 1;
  // Shear: point k moves by k / last of the end's miss, so sample 0 stays put and the last lands
  // on the origin; an end at (30, -12) with last 300 shifts by (-0.1, 0.04) per index.
  const double dx = -p.x[last] / static_cast<double>(last);
  const double dy = -p.y[last] / static_cast<double>(last);
  TrackMap m;
  m.x.resize(n);
  m.y.resize(n);
  for (std::size_t k = 0; k < n; ++k) {
    m.x[k] = p.x[k] + static_cast<double>(k) * dx;
    m.y[k] = p.y[k] + static_cast<double>(k) * dy;
  }
  m.x[last] = 0;  // exactly onto the start, whatever the rounding
  m.y[last] = 0;
  m.xMin = *std::min_element(m.x.begin(), m.x.end());
  m.xMax = *std::max_element(m.x.begin(), m.x.end());
  m.yMin = *std::min_element(m.y.begin(), m.y.end());
  m.yMax = *std::max_element(m.y.begin(), m.y.end());
  m.turned = p.heading;
  // Any NaN or infinite coordinate rejects the whole map, even though the bounds were already
  // taken.
  for (std::size_t k = 0; k < n; ++k)
    if (!std::isfinite(m.x[k]) || !std::isfinite(m.y[k])) {
      r.error = "the map of lap " + std::to_string(d.lap) + " could not be computed";
      return r;
    }
  r.map = std::move(m);
  return r;
}

std::string makeMapErrorText(std::string_view error) {
  return "Make Map error, ERR = " + std::string(error) +
         "\r\nMost likely cause of problem is a wheel or driveshaft RPM being marked a 'Used' = "
         "'Yes' in Varnix specs, but not having any signal coming in (like sensor damaged or "
         "magnet missing).";
}

// Starts at 1, so sample 0 is never picked; best == 0 means nothing chosen yet, and on equal
// distances the earlier sample wins.
int pickSample(const std::vector<double>& xs, const std::vector<double>& ys, double x, double y) {
  int best = 0;
  double bestDistance = 0;
  const std::size_t n = std::min(xs.size(), ys.size());
  for (std::size_t k = 1; k < n; ++k) {
    if (!usable(xs[k]) || !usable(ys[k])) continue;
    const double dist = std::fabs(xs[k] - x) + std::fabs(ys[k] - y);
    if (best == 0 || dist < bestDistance) {
      best = static_cast<int>(k);
      bestDistance = dist;
    }
  }
  return best;
}

// Example: "2.3" gives floor(5.1) / 2 = 2.5; "0.2" rounds to 0 and falls back to 1.5.
double frictionRange(std::string_view setting) {
  const double v = common::leadingNumber(setting);
  const double g = std::floor(v * 2 + 0.5) / 2;
  return (!std::isfinite(g) || g < 0.5 || g > 5) ? 1.5 : g;
}

// The 0.01 slack keeps the ring equal to gmax despite rounding; k stops at 20, so radii never pass
// 10.
std::vector<double> frictionCircleRadii(double gmax) {
  std::vector<double> radii;
  for (int k = 1; k * 0.5 <= gmax + 0.01 && k <= 20; ++k) radii.push_back(k * 0.5);
  return radii;
}

// Every series is sized to the speed series' length, so a lap without speed gives nine empty
// series.
DashboardSeries dashboardSeries(rd::OutputTest& test, int lap, common::Prompts& prompts) {
  DashboardSeries s;
  const auto speed = lapSeries(test, rd::quantity::kDrivenSpeed, lap, prompts);
  const std::size_t n = speed ? speed->y.size() : 0;
  const auto roleSeries = [&](rd::ChannelRole role) {
    const int row = test.role(role);
    if (row <= 0) return std::vector<double>(n, kNone);
    return fitted(lapSeries(test, rd::quantity::rawCode(row), lap, prompts), n);
  };
  s.values[0] = fitted(speed, n);
  s.values[1] = fitted(lapSeries(test, rd::quantity::kEngineRpm, lap, prompts), n);
  s.values[2] = roleSeries(rd::ChannelRole::RfShock);
  s.values[3] = roleSeries(rd::ChannelRole::LfShock);
  s.values[4] = roleSeries(rd::ChannelRole::Steering);
  s.values[5] = roleSeries(rd::ChannelRole::RrShock);
  s.values[6] = roleSeries(rd::ChannelRole::LrShock);
  s.values[7] = roleSeries(rd::ChannelRole::Brake);
  s.values[8] = roleSeries(rd::ChannelRole::Throttle);
  for (std::size_t i = 0; i < s.values.size(); ++i) {
    const auto stats = rd::seriesStatistics(s.values[i]);
    // A kNone statistic is shown as 0.
    s.minimum[i] = stats.minimum == kNone ? 0 : stats.minimum;
    s.maximum[i] = stats.maximum == kNone ? 0 : stats.maximum;
  }
  // The RPM bar starts at 0; e.g. a maximum of 7250 gives 10 x floor(1 + 725) = 7260.
  s.minimum[1] = 0;
  s.maximum[1] = barMaximum(s.maximum[1]);
  for (std::size_t i = 0; i < s.values.size(); ++i) s.range[i] = s.maximum[i] - s.minimum[i];
  return s;
}

// floor(1 + m / 10) is the smallest whole number above m / 10, so this is the smallest multiple of
// 10 strictly above maximum (7255 and 7250 both give 7260).
double barMaximum(double maximum) {
  return 10 * std::floor(1 + maximum / 10);
}

}  // namespace vnx::trackmap
