#pragma once
// Axis scales of a graph: the rounded scale rule, number formats, fine grid,
// the thinning of long series, automatic multipliers and curve colours.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vnx::graphs {

struct AxisScale {
  double minimum = 0, maximum = 1, step = 0.2;
  int divisions = 5;
};

// Rounded bounds, step and divisions covering a..b (either order). A flat or
// tiny range is widened first, so the rule never divides by zero.
AxisScale scaleRule(double a, double b);

// Number formats by the size of the axis range.
std::string yAxisFormat(double range);
std::string xAxisFormat(double range);

// Minor divisions per major step of the fine grid (2, 3, 4 or 5).
int fineGridParts(double step);

// Thinning: the factor j a series of n points is thinned by (every j-th
// sample, n / j points, below 4001); 1 when it fits.
int thinningFactor(std::size_t points);
std::size_t thinnedCount(std::size_t points);

// A candidate range moved by pending pan / zoom steps (each half a step; a
// zoom moves the ends apart (+) or together (-)).
void shiftRange(double& minimum, double& maximum, double step, int pan, int zoom);

// The extremes of a data type.
struct TypeRange {
  double minimum = 0, maximum = 0;
  bool any = false;
};

// Automatic multiplier of one data type against the graph's data range
// (1 when none is given). rpmTorqueAndPower: an RPM graph titled with both
// "OzIn" and "HP" allows 4 x the data maximum instead of 1.5 x.
double autoMultiplier(const TypeRange& type, double yDataMin, double yDataMax,
                      bool rpmTorqueAndPower);
// A multiplier combined with one already applied, kept within 0.001..10000.
double combineMultiplier(double existing, double factor);
// "1000 x Engine RPM"; the bare name for 1.
std::string legendName(double multiplier, std::string_view name);
// The multiplier a legend name starts with (1 when none).
double multiplierOf(std::string_view legend);

// A small negative minimum (below 1% of the maximum's size) is taken as 0.
double snapMinimumToZero(double yMin, double yMax);

// Curve colours (palette indices) for curve n from 1, per background
// (0 black, 7 grey, 15 white).
int defaultCurveColour(int n, int background);

}  // namespace vnx::graphs
