#pragma once
// Building a graph: the tests, laps and data types of a GraphSpec turned into
// curves with multipliers, colours, labels and rounded scales. The screen and
// the command line both draw what this returns.

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/common/prompts.h"
#include "core/graphs/graph_cursor.h"
#include "core/graphs/graph_scales.h"
#include "core/graphs/graph_spec.h"
#include "core/reduction/output_builder.h"

namespace vnx::graphs {

// Computed series, kept per (test, lap, quantity, x axis, kind, bins,
// smoothing): rebuilding a graph after a style, scale or timing change, or
// moving a cursor, computes nothing again.
class SeriesCache {
 public:
  std::shared_ptr<const reduction::OutputSeries> get(int testId, reduction::OutputTest& test,
                                                     const reduction::OutputRequest& request,
                                                     common::Prompts& prompts);
  void clear() { series_.clear(); }
  int computed() const { return computed_; }

 private:
  using Key = std::tuple<int, int, int, int, int, double, double, double, int>;
  std::map<Key, std::shared_ptr<const reduction::OutputSeries>> series_;
  int computed_ = 0;
};

// One test to draw.
struct GraphTest {
  int id = 0;  // the cache's key for this test
  reduction::OutputTest* test = nullptr;
  std::string label;    // shown in the legend
  std::string lapList;  // this test's laps ("1, 3"); the GraphSpec's runChoice 0 draws all data
};

struct GraphColours;

struct GraphOptions {
  bool autoMultipliers = true;
  int background = 0;  // 0 black, 7 grey, 15 white
  bool metric = false;
  const TimeAlignment* timing = nullptr;  // offsets applied when adjusted timing is shown
  const GraphColours* colours = nullptr;  // the user's curve colours; none: the program's
};

struct GraphCurve {
  std::shared_ptr<const reduction::OutputSeries> series;  // as computed, shared with the cache
  int test = 0, lap = 0, type = 0;
  double multiplier = 1;
  std::string unit;  // of the values read at the cursor ("psi", "RPM", "%" of a histogram)
  double xOffset = 0;
  int colour = 9;
  // The points the cursor and readouts use: thinned, multiplied, shifted.
  std::vector<double> x, y;

  std::size_t size() const { return series ? std::min(series->x.size(), series->y.size()) : 0; }
  double shownX(std::size_t k) const { return series->x[k] + xOffset; }
  double shownY(std::size_t k) const;
  CursorCurve cursorCurve() const { return {x, y}; }
};

struct GraphAxis {
  AxisScale scale;
  std::string format;
  std::string title;
};

struct GraphModel {
  std::string title;
  std::vector<GraphCurve> curves;        // curve c = curveIndex x typesDrawn + type
  std::vector<std::string> typeNames;    // the data types' names
  std::vector<std::string> legendNames;  // with their multipliers ("1000 x Gear")
  std::vector<std::string> testLabels;   // per curve set (test and lap)
  std::vector<bool> testsDrawn;          // by test given: false past the eight-curve limit
  int typesDrawn = 0, curvesPerType = 0;
  bool histogram = false;
  double xDataMin = 0, xDataMax = 1, yDataMin = 0, yDataMax = 1;
  bool anyData = false;
  GraphAxis x, y;
  std::vector<std::string> messages;  // shown by the caller, in order
};

// Builds the graph of spec over types (the displayed data-type list).
GraphModel buildGraph(const std::vector<GraphTest>& tests, const GraphSpec& spec,
                      const std::vector<DataTypeEntry>& types, const GraphOptions& options,
                      SeriesCache& cache, common::Prompts& prompts);

// Pending toolbar steps and how the scales were given.
struct ScaleSteps {
  int panX = 0, panY = 0, zoomX = 0, zoomY = 0;
  bool typed = false;  // the manual scales come from the scale dialog
};
// Sets model.x and model.y from the data (autoScale), the GraphSpec's manual
// scales or the current axes moved by steps. Returns a message to show, if any.
std::string applyScales(GraphModel& model, const GraphSpec& spec, const ScaleSteps& steps);

// The x-axis title of an axis choice.
std::string xAxisTitle(int xAxis, bool metric);

}  // namespace vnx::graphs
