// Redrawing a graph of 10 laps x 8 data types from a 3-hour recording: the
// chart is drawn from curves already built (a cursor move, zoom or style
// change), and the figure is the frame time against one 60 Hz frame. Also
// the first build of that graph (every series computed) and a rebuild from
// the series cache.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "bench_ratio.h"
#include "bench_long_session.h"
#include "core/graphs/graph_build.h"
#include "core/store/spec_file.h"
#include "make-example/example_test.h"
#include "ui/chart/chart_painter.h"
#include "ui/graphs/graph_chart.h"

namespace {

namespace fs = std::filesystem;
namespace mx = vnx::make_example;
namespace rd = vnx::reduction;
namespace gr = vnx::graphs;

using vnx::common::SilentPrompts;

constexpr int kLaps = 10;
// Engine RPM, undriven and driven MPH, driveshaft RPM, acceleration, gear, and two channels.
const std::vector<int> kTypes = {1, 2, 3, 4, 5, 14, rd::quantity::rawCode(6),
                                 rd::quantity::rawCode(7)};

// Three hours of a Varnix II at 200 samples per second, made once, and the
// graph of its first 10 laps x 8 types (beyond the screen's curve limits, to
// load the chart as much as the figure asks).
struct LongGraph {
  fs::path folder;
  vnx::shell::AppState state;
  SilentPrompts prompts;
  std::optional<rd::OutputTest> test;
  gr::SeriesCache cache;
  gr::GraphModel graph;
  vnx::chart::ChartModel chart;

  LongGraph() {
    const fs::path cfg = vnx::bench::makeLongSession("vnx-bench-graph-", state, prompts);
    folder = cfg.parent_path();
    test = rd::PREPMAKEOUT(cfg, state, prompts);
    if (!test || test->runs().count() < kLaps) std::abort();
    graph = build(cache);
    chart = gr::toChartModel(graph, {});
    std::printf("graph: %zu curves, %zu points\n", chart.curves.size(), points());
  }
  ~LongGraph() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  std::size_t points() const {
    std::size_t n = 0;
    for (const auto& c : chart.curves) n += c.size();
    return n;
  }
  gr::GraphModel build(gr::SeriesCache& from) {
    gr::GraphModel g;
    g.typesDrawn = static_cast<int>(kTypes.size());
    for (int lap = 1; lap <= kLaps; ++lap)
      for (std::size_t k = 0; k < kTypes.size(); ++k) {
        rd::OutputRequest r;
        r.quantity = kTypes[k];
        r.run = lap;
        r.seriesInRequest = g.typesDrawn;
        gr::GraphCurve c;
        c.series = from.get(0, *test, r, prompts);
        c.lap = lap;
        c.type = static_cast<int>(k);
        c.colour = gr::defaultCurveColour(static_cast<int>(g.curves.size()) + 1, 0);
        g.curves.push_back(std::move(c));
      }
    g.xDataMax = 120;
    g.yDataMax = 9000;
    gr::applyScales(g, {}, {});
    return g;
  }
};

LongGraph& longGraph() {
  static LongGraph g;
  return g;
}

// The redraw: the whole chart into a window-sized image.
void BM_Redraw10Laps8Types(benchmark::State& state) {
  auto& g = longGraph();
  QImage image(1280, 800, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&image);
    vnx::chart::renderChart(p, QRectF(0, 0, 1280, 800), g.chart);
  }
}
BENCHMARK(BM_Redraw10Laps8Types)->Unit(benchmark::kMillisecond);

// What a screen must at least do per frame: clear a window-sized image.
void BM_ClearFrame(benchmark::State& state) {
  QImage image(1280, 800, QImage::Format_RGB32);
  for (auto _ : state) image.fill(Qt::black);
}
BENCHMARK(BM_ClearFrame)->Unit(benchmark::kMillisecond);

// A rebuild after a timing or multiplier change: every series from the cache.
void BM_RebuildFromCache(benchmark::State& state) {
  auto& g = longGraph();
  for (auto _ : state) {
    auto model = g.build(g.cache);
    benchmark::DoNotOptimize(model);
  }
}
BENCHMARK(BM_RebuildFromCache)->Unit(benchmark::kMillisecond);

// The first build: every series computed (channels already loaded).
void BM_FirstBuild(benchmark::State& state) {
  auto& g = longGraph();
  for (auto _ : state) {
    gr::SeriesCache fresh;
    auto model = g.build(fresh);
    benchmark::DoNotOptimize(model);
  }
}
BENCHMARK(BM_FirstBuild)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  longGraph();
  const int rc = vnx::bench::runWithRatios(argc, argv,
                                           {{"BM_Redraw10Laps8Types", "BM_ClearFrame"},
                                            {"BM_FirstBuild", "BM_RebuildFromCache"}});
  return rc;
}
