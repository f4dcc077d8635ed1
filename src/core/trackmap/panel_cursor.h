#pragma once
// Where the graph screen's panel strip stands: the map lap a graph's run
// choice gives, and the map sample under the graph cursor (and back).

#include <span>
#include <vector>

#include "core/graphs/graph_spec.h"

namespace vnx::trackmap {

// The lap the panels show: the single lap chosen, or the first of a lap list;
// lap 1 for all data. Limited to 1..lapCount + 1 (the part after the last
// beacon is a lap of its own).
int panelLap(const graphs::GraphSpec& spec, int lapCount);

// The map sample (1..lastSample) at the cursor's x on the graph's x axis.
// Distance graphs look the distance up in the map data; other axes take the
// point of the map lap's curve nearest the cursor (curveX, its unthinned x
// values) and the sample at the same fraction of the lap.
int sampleAtCursor(int xAxis, double cursorX, std::span<const double> mapDistance,
                   std::span<const double> curveX);
// The cursor's x for a map sample: the inverse of sampleAtCursor.
double cursorAtSample(int xAxis, int sample, std::span<const double> mapDistance,
                      std::span<const double> curveX);

}  // namespace vnx::trackmap
