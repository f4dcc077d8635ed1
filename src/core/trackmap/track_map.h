#pragma once
// The track map of one lap: its data set from the output builder, the map made
// by integrating the heading from speed and lateral acceleration, picking a
// sample on it, and the friction circle and dashboard drawn from the same lap.
// Sample k of every array is point k of the lap's series; sample 0 is where the
// lap starts (distance 0, map origin) and N is the last sample.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/prompts.h"
#include "core/reduction/output_builder.h"

namespace vnx::trackmap {

inline constexpr double kNone = -99;

struct MapData {
  int lap = 0;
  std::vector<double> distance;  // feet from the lap start
  std::vector<double> speed;     // mph
  std::vector<double> latG, longG;
  int lastSample() const { return distance.empty() ? 0 : static_cast<int>(distance.size()) - 1; }
};

struct MapDataResult {
  std::optional<MapData> data;
  std::string error;  // why there is no data set
};

// The lap's data set, requested as a single lap; lap is limited to 1..count.
// One quantity of one lap against distance, from the output builder.
std::optional<reduction::OutputSeries> lapSeries(reduction::OutputTest& test, int quantity, int lap,
                                                 common::Prompts& prompts);

MapDataResult requestMapData(reduction::OutputTest& test, int lap, common::Prompts& prompts);

struct TrackMap {
  std::vector<double> x, y;  // feet, samples 0..N
  double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  double turned = 0;  // heading change over the lap after the correction, radians
};

struct MapResult {
  std::optional<TrackMap> map;
  std::string error;
};

// Makes the map; a lap without speed, lateral acceleration or distance (all
// missing or zero) gives an error instead of a map.
MapResult makeMap(const MapData& data);

// The map error as the program shows it: "Make Map error, ERR = " + error and the likely cause.
std::string makeMapErrorText(std::string_view error);

// The sample 1..N nearest to (x, y) by |dx| + |dy|; 0 when there is none.
int pickSample(const std::vector<double>& xs, const std::vector<double>& ys, double x, double y);

// The friction circle's range from the track-map setting (row 2): rounded to
// the nearest 0.5 g; below 0.5 or above 5 gives 1.5.
double frictionRange(std::string_view setting);
// Radii of the circles drawn: 0.5, 1.0, ... while not above gmax + 0.01.
std::vector<double> frictionCircleRadii(double gmax);

// The dashboard panel's nine series of the lap: 0 speed, 1 engine RPM, 2 RF,
// 3 LF shock, 4 steering, 5 RR, 6 LR shock, 7 brake, 8 throttle; -99 where the
// test has no such channel.
struct DashboardSeries {
  std::array<std::vector<double>, 9> values;
  std::array<double, 9> minimum{}, maximum{}, range{};
};
DashboardSeries dashboardSeries(reduction::OutputTest& test, int lap, common::Prompts& prompts);
// Series 1's bar maximum: 10 x the whole part of (1 + maximum / 10).
double barMaximum(double maximum);

}  // namespace vnx::trackmap
