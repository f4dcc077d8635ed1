// Drawing a long recording: a 2-million-point curve into a full-HD image,
// decimated per pixel column against drawing every sample.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>

#include "bench_ratio.h"
#include "ui/chart/chart_painter.h"

namespace {

using vnx::chart::ChartModel;
using vnx::chart::Decimation;

// Two hours at about 280 samples/s: a wave with fast wobble and a few missing stretches.
const ChartModel& longRecording() {
  // The immediately invoked lambda builds the 2-million-point model once, on first use, outside
  // any timed loop.
  static const ChartModel model = [] {
    ChartModel m;
    m.xAxis = {0, 7200, 12, "#####0", false, "Time (sec)"};
    m.yAxis = {0, 10000, 10, "####0", false, "RPM"};
    vnx::chart::Curve c;
    c.colour = 4;
    const std::size_t n = 2'000'000;
    c.x.resize(n);
    c.y.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i);
      // Spreads x evenly over the 7200-second axis. For example, i = 1,000,000 gives x = 3600.
      c.x[i] = 7200.0 * t / static_cast<double>(n);
      // Adds a slow swing, a fast wobble and a stepped term of at most 96 × 4 = 384 around 5000.
      // At i = 0 the value is exactly 5000.
      c.y[i] = 5000 + 3000 * std::sin(t * 0.00005) + 800 * std::sin(t * 0.013) +
               static_cast<double>((i * 7919) % 97) * 4;
    }
    // Marks indices 300,000, 700,000, 1,100,000, 1,500,000 and 1,900,000 as missing.
    for (std::size_t i = 300'000; i < n; i += 400'000) c.y[i] = vnx::chart::kMissing;
    m.curves.push_back(std::move(c));
    return m;
  }();
  return model;
}

void drawInto(benchmark::State& state, Decimation decimation) {
  const ChartModel& model = longRecording();
  // One image serves every iteration, so its allocation stays out of the timing.
  QImage image(1920, 1080, QImage::Format_RGB32);
  const vnx::chart::RenderOptions options{decimation, QFont()};
  for (auto _ : state) {
    QPainter painter(&image);
    vnx::chart::renderChart(painter, QRectF(0, 0, 1920, 1080), model, options);
    // Ending the painter first flushes the drawing into the image before its bits are touched.
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

void BM_DrawDecimated(benchmark::State& state) { drawInto(state, Decimation::PerColumn); }
void BM_DrawEverySample(benchmark::State& state) { drawInto(state, Decimation::None); }

BENCHMARK(BM_DrawDecimated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawEverySample)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Defaults to the offscreen platform so the benchmark runs without a display. A setting already
  // in the environment is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication app(argc, argv);
  // Every-sample time over decimated time: how many times slower drawing without decimation is.
  return vnx::bench::runWithRatios(argc, argv, {{"BM_DrawEverySample", "BM_DrawDecimated"}});
}
