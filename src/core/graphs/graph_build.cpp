/*
 * Turns tests, laps and selected data types into drawable curves. buildGraph asks SeriesCache for
 * each series, so BuildSeries runs once per key and the result is shared afterwards. It then gives
 * every curve a colour, a manual or automatic multiplier and a time offset, gathers per-type y
 * ranges and one x range, thins the points for the cursor and writes titles and legend names.
 * applyScales sets both axes from the data, the spec's manual scales or pan and zoom steps;
 * buildGraph calls it with no steps.
 */
#include "core/graphs/graph_build.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/common/number_text.h"
#include "core/graphs/graph_titles.h"
#include "core/reduction/output_units.h"

namespace vnx::graphs {

namespace {

// A y value counts only when it is neither the kMissing marker nor NaN or infinite.
bool present(double y) {
  return y != kMissing && std::isfinite(y);
}

// Codes 0, 2 and 3 pick RPM, distance and speed; every other code, 1 included, falls back to time,
// as in xAxisTitle.
reduction::XAxis axisOf(int xAxis) {
  switch (xAxis) {
    case 0:
      return reduction::XAxis::EngineRpm;
    case 2:
      return reduction::XAxis::Distance;
    case 3:
      return reduction::XAxis::Speed;
    default:
      return reduction::XAxis::Time;
  }
}

// Starts empty with lo above hi, so any() is false until the first add; one add(v) gives lo = hi =
// v.
struct Range {
  double lo = std::numeric_limits<double>::max();
  double hi = std::numeric_limits<double>::lowest();
  bool any() const { return lo <= hi; }
  void add(double v) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
};

// The thinned points of a curve, as shown.
void thin(GraphCurve& c) {
  // Keeps every j-th shown point from the first and drops the n % j points after the last full
  // step: n = 10 and j = 3 give points 0, 3 and 6. It reads through shownX and shownY, so the
  // multiplier and offset must be final.
  const std::size_t n = c.size();
  const auto j = static_cast<std::size_t>(thinningFactor(n));
  const std::size_t count = n / j;
  c.x.resize(count);
  c.y.resize(count);
  for (std::size_t k = 0; k < count; ++k) {
    c.x[k] = c.shownX(k * j);
    c.y[k] = c.shownY(k * j);
  }
}

}  // namespace

// Missing values are returned unmultiplied, so they still equal kMissing after scaling.
double GraphCurve::shownY(std::size_t k) const {
  const double y = series->y[k];
  return present(y) ? y * multiplier : y;
}

std::shared_ptr<const reduction::OutputSeries> SeriesCache::get(int testId,
                                                                reduction::OutputTest& test,
                                                                const reduction::OutputRequest& r,
                                                                common::Prompts& prompts) {
  // Requests equal in test id, run, quantity, axis, kind, the three bin values and smoothing share
  // one series.
  const Key key{testId,
                r.run,
                r.quantity,
                static_cast<int>(r.x),
                static_cast<int>(r.kind),
                r.bins.increment,
                r.bins.start,
                r.bins.end,
                r.smoothing};
  if (const auto it = series_.find(key); it != series_.end()) return it->second;
  auto built = reduction::BuildSeries(test, r, prompts);
  ++computed_;
  std::shared_ptr<const reduction::OutputSeries> s =
      built ? std::make_shared<const reduction::OutputSeries>(std::move(*built)) : nullptr;
  series_.emplace(key, s);
  return s;
}

std::string xAxisTitle(int xAxis, bool metric) {
  switch (xAxis) {
    case 0:
      return "Engine RPM";
    case 2:
      return "Distance (feet)";
    case 3:
      return metric ? "KPH" : "MPH";
    default:
      return "Time (seconds)";
  }
}

GraphModel buildGraph(const std::vector<GraphTest>& tests, const GraphSpec& spec,
                      const std::vector<DataTypeEntry>& types, const GraphOptions& options,
                      SeriesCache& cache, common::Prompts& prompts) {
  GraphModel g;
  const int mode = spec.histogramMode();
  g.histogram = mode != 0;

  // The data types: an RPM histogram is one curve of engine RPM; a shock
  // velocity histogram only its shock-velocity entries.
  std::vector<DataTypeEntry> drawn;
  if (mode == 1) {
    drawn.push_back({"RPM", "Engine RPM", 0, reduction::quantity::kEngineRpm});
  } else {
    for (int p : spec.selectedPositions()) {
      if (static_cast<std::size_t>(p) >= types.size()) continue;
      const auto& e = types[static_cast<std::size_t>(p)];
      // In a shock velocity histogram, only entries whose name contains "Shock Vel" are kept.
      if (mode == 2 && e.name.find("Shock Vel") == std::string::npos) continue;
      drawn.push_back(e);
    }
  }
  std::vector<int> lapsPerTest;
  // Curve sets per test for curveLimits: one when runChoice is 0 (all data as one set), otherwise
  // the number of laps in the test's lapList.
  for (const auto& t : tests)
    lapsPerTest.push_back(spec.runChoice == 0 ? 1 : static_cast<int>(lapsOf(t.lapList).size()));
  const CurveLimits limits = curveLimits(static_cast<int>(drawn.size()), lapsPerTest);
  g.typesDrawn = limits.typesDrawn;
  // Only the eight-curve limit takes a test off; a graph with nothing to draw
  // (no data type, no run) must not cost the tests their marks.
  g.testsDrawn = limits.shown;
  // drawn is cut to the allowed number of types, so every later index k is a curve type.
  drawn.resize(static_cast<std::size_t>(g.typesDrawn));
  // With no tests or no types, the model keeps its default 0 to 1 data range and gets a message.
  if (tests.empty() || g.typesDrawn == 0) {
    g.messages.emplace_back(tests.empty() ? std::string(kNoTestsPicked)
                                          : std::string(kNothingSelected));
    applyScales(g, spec, {});
    return g;
  }

  std::vector<Range> typeRange(drawn.size());
  Range xr;
  int curveIndex = 0;
  // Stops once curvesPerType curve sets exist; tests past the limit or without an OutputTest add
  // no label.
  for (std::size_t t = 0; t < tests.size() && curveIndex < limits.curvesPerType; ++t) {
    if (!limits.shown[t] || tests[t].test == nullptr) continue;
    auto& test = *tests[t].test;
    // Run 0 draws all data as a single set; otherwise RunChoice gives the runs from the lap list.
    std::vector<int> runs{0};
    if (spec.runChoice != 0) {
      reduction::RunSelection sel{false, lapsOf(tests[t].lapList)};
      runs = reduction::RunChoice(sel, test.runs().count(), prompts);
    }
    for (int run : runs) {
      if (curveIndex >= limits.curvesPerType) break;
      // A lap set is labelled like "Test A  Lap 3", with two blanks before Lap.
      g.testLabels.push_back(run == 0 ? tests[t].label
                                      : tests[t].label + "  Lap " + std::to_string(run));
      for (std::size_t k = 0; k < drawn.size(); ++k) {
        reduction::OutputRequest r;
        r.quantity = drawn[k].quantity;
        r.run = run;
        r.x = axisOf(spec.xAxis);
        r.kind = static_cast<reduction::GraphKind>(spec.graphType);
        r.bins = {histogramIncrement(spec.graphType, spec.histIncrement),
                  static_cast<double>(spec.histStart), static_cast<double>(spec.histEnd)};
        r.metric = options.metric;
        r.seriesInRequest = g.typesDrawn;
        r.smoothing = spec.smoothing;
        GraphCurve c;
        c.series = cache.get(tests[t].id, test, r, prompts);
        c.unit = g.histogram ? std::string(reduction::histogramUnit(r.kind))
                             : reduction::seriesUnit(test, r.quantity, r.metric);
        c.test = static_cast<int>(t);
        c.lap = run;
        c.type = static_cast<int>(k);
        // Colours are numbered from 1 in curve order: with two types, curve set 1 and type 0 give
        // n = 3.
        const int n = curveIndex * g.typesDrawn + static_cast<int>(k) + 1;
        c.colour = options.colours ? options.colours->curveColour(n, options.background)
                                   : defaultCurveColour(n, options.background);
        // A manual exponent applies only without automatic multipliers and is held to -6..6: 3
        // gives 1000, 9 gives 1e6.
        if (!options.autoMultipliers && drawn[k].scaleExponent != 0)
          c.multiplier = std::pow(10.0, std::clamp(drawn[k].scaleExponent, -6, 6));
        // Time offsets never apply to histograms, and only while adjusted timing is shown.
        if (options.timing && options.timing->adjustedShown && !g.histogram)
          c.xOffset = options.timing->offsetOf(static_cast<int>(t));
        if (c.series) {
          for (std::size_t i = 0; i < c.size(); ++i) {
            if (!present(c.series->y[i])) continue;
            // Ranges are taken from shown values, so a manual multiplier and the offset already
            // count.
            typeRange[k].add(c.shownY(i));
            xr.add(c.shownX(i));
          }
        }
        g.curves.push_back(std::move(c));
      }
      // curveIndex counts curve sets (one per test and lap), not single curves.
      ++curveIndex;
    }
  }
  g.curvesPerType = curveIndex;

  for (const auto& e : drawn) g.typeNames.push_back(e.name);
  std::vector<double> typeMultiplier(drawn.size(), 1.0);
  Range yr;
  for (const auto& r : typeRange)
    if (r.any()) yr.add(r.lo), yr.add(r.hi);
  g.anyData = yr.any();
  if (g.anyData && options.autoMultipliers) {
    // Each type gets its own multiplier against the common range, then the y range is rebuilt from
    // the multiplied type ranges. Curves still hold multiplier 1 here.
    const double yMax = yr.hi, yMin = snapMinimumToZero(yr.lo, yr.hi);
    Range again;
    for (std::size_t k = 0; k < drawn.size(); ++k) {
      const auto& r = typeRange[k];
      if (!r.any()) continue;
      const double m = autoMultiplier({r.lo, r.hi, true}, yMin, yMax, false);
      typeMultiplier[k] = m;
      again.add(r.lo * m);
      again.add(r.hi * m);
    }
    yr = again;
    for (auto& c : g.curves)
      c.multiplier =
          combineMultiplier(c.multiplier, typeMultiplier[static_cast<std::size_t>(c.type)]);
  } else {
    // Without automatic multipliers, the legend shows each type's manual multiplier, which every
    // curve of that type shares.
    for (auto& c : g.curves) typeMultiplier[static_cast<std::size_t>(c.type)] = c.multiplier;
  }
  for (std::size_t k = 0; k < drawn.size(); ++k)
    g.legendNames.push_back(legendName(typeMultiplier[k], drawn[k].name));
  // Thinning comes after the last multiplier change because thinned points are multiplied values.
  for (auto& c : g.curves)
    if (c.series) thin(c);

  if (g.anyData) {
    g.yDataMin = snapMinimumToZero(yr.lo, yr.hi);
    g.yDataMax = yr.hi;
    g.xDataMin = xr.lo;
    g.xDataMax = xr.hi;
  } else {
    g.messages.emplace_back(
        "Because there was a problem with one or more of the tests you requested, no test data "
        "could be graphed.  Data currently on the graph screen is meaningless.");
  }

  // Title: the single type's series label, else the names and the axis.
  const GraphCurve* first = nullptr;
  // The first curve with a series lends its label to the titles; failed series are passed over.
  for (const auto& c : g.curves)
    if (c.series) {
      first = &c;
      break;
    }
  if (g.typesDrawn == 1 && first) {
    g.title = first->series->label;
  } else {
    std::string names;
    for (const auto& n : g.typeNames) names += (names.empty() ? "" : ", ") + n;
    g.title = names + std::string(reduction::axisSuffix(axisOf(spec.xAxis), options.metric));
  }
  g.x.title = g.histogram ? (mode == 2 ? "Shock Velocity" : "Engine RPM")
                          : xAxisTitle(spec.xAxis, options.metric);
  // A histogram's y title is the first series label, or "Percent time" when none was built; a
  // plain graph names its y axis only when it has a single type.
  g.y.title = g.histogram ? (first ? first->series->label : std::string("Percent time"))
                          : (g.typesDrawn == 1 ? g.legendNames.front() : std::string());
  applyScales(g, spec, {});
  return g;
}

std::string applyScales(GraphModel& g, const GraphSpec& spec, const ScaleSteps& steps) {
  std::string message;
  const bool pending = steps.panX || steps.panY || steps.zoomX || steps.zoomY;
  auto axis = [&](GraphAxis& a, double dataLo, double dataHi, double manLo, double manHi, int pan,
                  int zoom, const char* name, bool isX) {
    double lo = dataLo, hi = dataHi;
    // Steps move the current axis rather than the data range, so a.scale must hold an earlier
    // result; divisions are span over step, at least 1: 0 to 100 by 10 gives 10.
    if (!spec.autoScale && pending) {
      lo = a.scale.minimum;
      hi = a.scale.maximum;
      shiftRange(lo, hi, a.scale.step, pan, zoom);
      a.scale.minimum = lo;
      a.scale.maximum = hi;
      a.scale.divisions = std::max(1, static_cast<int>(std::lround((hi - lo) / a.scale.step)));
    } else {
      // Equal manual bounds count as no manual scale; the bounds may be given in either order.
      if (!spec.autoScale && manHi != manLo) {
        const double man = std::abs(manHi - manLo);
        // Typed scales spanning under 4.5% of the data span are refused with a message and the
        // data range is kept: data 0 to 1000 with manual 0 to 40 fails, since 40 < 45.
        if (steps.typed && g.anyData && man < 0.045 * (dataHi - dataLo)) {
          message = std::string("Your ") + name +
                    " axis settings for this graph scales are too small for this data.  The graph "
                    "will be displayed with the full " +
                    name + " axis scales.";
        } else {
          lo = std::min(manLo, manHi);
          hi = std::max(manLo, manHi);
        }
      }
      a.scale = scaleRule(hi, lo);
    }
    a.format = isX ? xAxisFormat(hi - lo) : yAxisFormat(hi - lo);
  };
  axis(g.x, g.xDataMin, g.xDataMax, spec.xMin, spec.xMax, steps.panX, steps.zoomX, "X", true);
  axis(g.y, g.yDataMin, g.yDataMax, spec.yMin, spec.yMax, steps.panY, steps.zoomY, "Y", false);
  return message;
}

}  // namespace vnx::graphs
