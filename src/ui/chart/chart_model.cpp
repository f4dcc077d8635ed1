/*
 * Holds the model's plain data operations: palette lookup, the extent of drawable points, curve
 * and point resizing where new samples start missing, bounds-checked point access, the scales
 * actually drawn, and the linear data-to-pixel mapping. scales() uses dataExtent for automatic
 * axes and then widens any empty range, so a ChartMapping built from it always has a nonzero span
 * to divide by. The draw calls only append operations; renderChart paints them later from that
 * list.
 */
#include "ui/chart/chart_model.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vnx::chart {

QColor paletteColour(int index) {
  static constexpr std::array<QRgb, 16> kPalette = {
      0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
      0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  // An index below 0 takes entry 0 and one above 15 takes entry 15, so any int is a valid lookup.
  return QColor(kPalette[static_cast<std::size_t>(std::clamp(index, 0, 15))]);
}

std::optional<DataExtent> dataExtent(const std::vector<Curve>& curves) {
  std::optional<DataExtent> e;
  for (const Curve& c : curves) {
    const std::size_t n = c.size();
    for (std::size_t i = 0; i < n; ++i) {
      const double x = c.x[i];
      const double y = c.y[i];
      // Missing, infinite and NaN samples are skipped, so curves made only of such points leave
      // the result nullopt.
      if (isMissing(y) || !std::isfinite(x) || !std::isfinite(y)) continue;
      if (!e) {
        // The first usable point seeds both ends of each range; a single point gives xMin == xMax,
        // which widenEmpty later opens up.
        e = DataExtent{x, x, y, y};
        continue;
      }
      e->xMin = std::min(e->xMin, x);
      e->xMax = std::max(e->xMax, x);
      e->yMin = std::min(e->yMin, y);
      e->yMax = std::max(e->yMax, y);
    }
  }
  return e;
}

int ChartModel::setCurveCount(int count) {
  // New curves take the first curve's length, so they stay in step with the every-curve
  // setPointCount; with no curves yet they start empty.
  const std::size_t points = curves.empty() ? 0 : curves.front().size();
  curves.resize(static_cast<std::size_t>(std::max(count, 0)));
  for (Curve& c : curves)
    if (c.x.empty() && c.y.empty()) {
      c.x.assign(points, 0.0);
      c.y.assign(points, kMissing);
    }
  return curveCount();
}

std::size_t ChartModel::setPointCount(std::size_t count) {
  std::size_t accepted = 0;
  // Returns the last curve's result; a count over kMaxPoints leaves every curve unchanged, and
  // with no curves the result is 0.
  for (int i = 0; i < curveCount(); ++i) accepted = setPointCount(i, count);
  return accepted;
}

std::size_t ChartModel::setPointCount(int curve, std::size_t count) {
  // A refused request reports the current length, or 0 for a bad curve index.
  if (curve < 0 || curve >= curveCount() || count > kMaxPoints) return pointCount(curve);
  Curve& c = curves[static_cast<std::size_t>(curve)];
  // Growing pads x with 0 and y with kMissing, so new samples are ignored by extent and drawing
  // until set.
  c.x.resize(count, 0.0);
  c.y.resize(count, kMissing);
  return count;
}

std::size_t ChartModel::pointCount(int curve) const {
  if (curve < 0 || curve >= curveCount()) return 0;
  return curves[static_cast<std::size_t>(curve)].size();
}

bool ChartModel::setPoint(int curve, std::size_t point, double x, double y) {
  // pointCount is 0 for a bad curve index, so this one test also guards the curve index.
  if (point >= pointCount(curve)) return false;
  Curve& c = curves[static_cast<std::size_t>(curve)];
  c.x[point] = x;
  c.y[point] = y;
  return true;
}

std::optional<QPointF> ChartModel::point(int curve, std::size_t point) const {
  if (point >= pointCount(curve)) return std::nullopt;
  const Curve& c = curves[static_cast<std::size_t>(curve)];
  return QPointF(c.x[point], c.y[point]);
}

namespace {
void widenEmpty(double& lo, double& hi) {
  if (hi < lo) std::swap(lo, hi);
  if (hi - lo > 0.0) return;
  // A zero-width range grows by 5% of its value each side, e.g. 20..20 becomes 19..21; at 0 it
  // becomes -1..1.
  const double pad = lo == 0.0 ? 1.0 : std::abs(lo) * 0.05;
  lo -= pad;
  hi += pad;
}
}  // namespace

Scales ChartModel::scales() const {
  Scales s{xAxis.minimum, xAxis.maximum, yAxis.minimum, yAxis.maximum};
  if (xAxis.automatic || yAxis.automatic) {
    if (const auto e = dataExtent(curves)) {
      if (xAxis.automatic) s.xMin = e->xMin, s.xMax = e->xMax;
      if (yAxis.automatic) s.yMin = e->yMin, s.yMax = e->yMax;
    }
  }
  // Fixed ranges are widened too: a reversed one is swapped into order and an equal one opened.
  widenEmpty(s.xMin, s.xMax);
  widenEmpty(s.yMin, s.yMax);
  return s;
}

void ChartModel::drawLine(QPointF from, QPointF to, int colour, int thickness,
                          LinePattern pattern) {
  drawings.emplace_back(LineOp{from, to, colour, thickness, pattern});
}

void ChartModel::drawBox(QPointF corner1, QPointF corner2, int colour, bool filled) {
  drawings.emplace_back(BoxOp{corner1, corner2, colour, filled, 1});
}

void ChartModel::drawText(QPointF at, const QString& text, double angle, int colour,
                          const QFont& font) {
  drawings.emplace_back(TextOp{at, text, angle, colour, font});
}

ChartMapping::ChartMapping(const QRectF& plot, const Scales& scales)
    : plot_(plot), scales_(scales) {}

double ChartMapping::pixelX(double x) const {
  // For example, plot left 50, width 400 and scales 0..10 put x 5 at pixel 250.
  return plot_.left() + (x - scales_.xMin) / (scales_.xMax - scales_.xMin) * plot_.width();
}

double ChartMapping::pixelY(double y) const {
  // Measured up from the bottom edge because pixel y grows downward, so yMin maps to the bottom
  // and yMax to the top.
  return plot_.bottom() - (y - scales_.yMin) / (scales_.yMax - scales_.yMin) * plot_.height();
}

double ChartMapping::dataX(double px) const {
  return scales_.xMin + (px - plot_.left()) / plot_.width() * (scales_.xMax - scales_.xMin);
}

double ChartMapping::dataY(double py) const {
  return scales_.yMin + (plot_.bottom() - py) / plot_.height() * (scales_.yMax - scales_.yMin);
}

}  // namespace vnx::chart
