/*
 * Shows a ChartModel on screen by rendering it once into an image sized in device pixels and
 * copying that image on each paint, then drawing the x cursors and the dashed rubber band over it,
 * clipped to the plot. Changes to the model, the decimation or the size mark the cache stale,
 * while overlay setters only call update(), so moving an overlay never re-renders the curves.
 * Every pixel/data conversion rebuilds the mapping from the widget's current rect and font, so it
 * follows the latest resize. Mouse events on the plot, or during a press that began there, become
 * signals carrying both the pixel and the data position.
 */
#include "ui/chart/chart_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <limits>

namespace vnx::chart {

// Mouse tracking delivers moves with no button held, so plotMoved also fires while hovering; the
// opaque attribute holds because paintEvent covers the whole widget with the cache.
ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(120, 80);
}

void ChartWidget::setModel(ChartModel model) {
  model_ = std::move(model);
  redraw();
}

// Only marks the cache stale; the render happens in the next paintEvent, so several edits before
// it cost one render.
void ChartWidget::redraw() {
  stale_ = true;
  update();
}

void ChartWidget::setDecimation(Decimation decimation) {
  decimation_ = decimation;
  redraw();
}

// Overlays leave the cache valid, so only a repaint is scheduled.
void ChartWidget::setCursors(std::vector<double> xs, int colour) {
  cursorXs_ = std::move(xs);
  cursorColour_ = colour;
  update();
}

void ChartWidget::clearCursors() {
  cursorXs_.clear();
  update();
}

void ChartWidget::setRubberBand(QPointF corner1, QPointF corner2, int colour) {
  band_ = QRectF(corner1, corner2);
  bandColour_ = colour;
  update();
}

void ChartWidget::clearRubberBand() {
  band_.reset();
  update();
}

RenderOptions ChartWidget::options() const {
  return RenderOptions{decimation_, font()};
}

ChartMapping ChartWidget::mapping() const {
  return layoutChart(model_, QRectF(rect()), font(), this);
}

bool ChartWidget::overPlot(QPointF pixel) const {
  return plotRect().adjusted(0, 0, 1, 1).contains(pixel);
}

// Scans every sample of every visible curve, comparing squared distances with radius squared: with
// radius 6, best starts at 36, and a point at dx 3, dy 4 gives 25 and is taken. Because ties use
// <=, a later curve or sample at equal distance wins. Missing y values are skipped.
std::optional<CurvePoint> ChartWidget::pointNear(QPointF pixel, double radius) const {
  const ChartMapping m = mapping();
  std::optional<CurvePoint> best;
  double bestDist = radius * radius;
  // Only the columns around the pointer can hold a hit: skip the rest cheaply on x.
  for (int ci = 0; ci < model_.curveCount(); ++ci) {
    const Curve& c = model_.curves[static_cast<std::size_t>(ci)];
    if (!c.visible) continue;
    const std::size_t n = c.size();
    for (std::size_t i = 0; i < n; ++i) {
      if (isMissing(c.y[i])) continue;
      const double dx = m.pixelX(c.x[i]) - pixel.x();
      if (std::abs(dx) > radius) continue;
      const double dy = m.pixelY(c.y[i]) - pixel.y();
      const double d = dx * dx + dy * dy;
      if (d <= bestDist) {
        bestDist = d;
        best = CurvePoint{ci, static_cast<int>(i)};
      }
    }
  }
  return best;
}

// Converts the text's pixel width into a data span by mapping two x positions, the plot's left
// edge and that edge plus the width, and subtracting.
double ChartWidget::textWidthInData(const QString& text, const QFont& font) const {
  const ChartMapping m = mapping();
  const double px = textWidth(text, font, this);
  return m.dataX(m.plot().left() + px) - m.dataX(m.plot().left());
}

// Always uses PerColumn decimation, whatever the widget's setting, and draws no cursors or rubber
// band.
void ChartWidget::renderInto(QPainter& painter, const QRectF& target) const {
  RenderOptions o = options();
  o.decimation = Decimation::PerColumn;
  renderChart(painter, target, model_, o);
}

QPicture ChartWidget::picture(QSize size) const {
  QPicture pic;
  QPainter painter(&pic);
  renderInto(painter, QRectF(QPointF(0, 0), QSizeF(size)));
  // Ending the painter finishes the recording before the picture is returned.
  painter.end();
  return pic;
}

// A 400x300 widget at ratio 1.5 gets a 600x450 image tagged with 1.5, so drawing it at logical
// (0,0) fills the widget. The cache is rebuilt when stale or when that pixel size changes, for
// example on a screen with another ratio. It is filled with the model's background first so no
// pixel is left undefined.
void ChartWidget::ensureCache() {
  const qreal dpr = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * dpr).toSize();
  if (!stale_ && cache_.size() == pixels) return;
  cache_ = QImage(pixels, QImage::Format_RGB32);
  cache_.setDevicePixelRatio(dpr);
  cache_.fill(paletteColour(model_.background));
  QPainter painter(&cache_);
  renderChart(painter, QRectF(rect()), model_, options());
  stale_ = false;
}

void ChartWidget::paintEvent(QPaintEvent* event) {
  ensureCache();
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), cache_);
  const ChartMapping m = mapping();
  const QRectF plot = m.plot();
  // Widened by one pixel right and bottom, as in overPlot, so overlay lines on the plot's last row
  // and column are kept.
  painter.setClipRect(plot.adjusted(0, 0, 1, 1));
  if (!cursorXs_.empty()) {
    painter.setPen(QPen(paletteColour(cursorColour_), 0));
    for (double x : cursorXs_) {
      // Flooring then adding 0.5 centres the width-0 pen on one pixel for a crisp line: a cursor
      // mapping to 103.7 is drawn at 103.5.
      const double px = std::floor(m.pixelX(x)) + 0.5;
      painter.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
    }
  }
  if (band_) {
    painter.setPen(QPen(paletteColour(bandColour_), 0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    // Normalised so a band dragged up or left still has positive width and height.
    painter.drawRect(
        QRectF(m.toPixel(band_->topLeft()), m.toPixel(band_->bottomRight())).normalized());
  }
  (void)event;
}

// The size check in ensureCache would catch this too; marking it stale here makes the rebuild
// unconditional.
void ChartWidget::resizeEvent(QResizeEvent* event) {
  stale_ = true;
  QWidget::resizeEvent(event);
}

void ChartWidget::mousePressEvent(QMouseEvent* event) {
  const QPointF pixel = event->position();
  // Remembered so that release and move keep reporting a drag that began on the plot after it
  // leaves it; presses elsewhere go to QWidget.
  pressedInPlot_ = overPlot(pixel);
  if (!pressedInPlot_) return QWidget::mousePressEvent(event);
  emit plotPressed(pixel, pixelToData(pixel), event->button(), event->modifiers());
  if (event->button() == Qt::LeftButton)
    if (const auto hit = pointNear(pixel)) emit pointClicked(hit->curve, hit->point);
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF pixel = event->position();
  // A drag that started on the plot ends there even when let go outside it.
  if (!pressedInPlot_ && !overPlot(pixel)) return QWidget::mouseReleaseEvent(event);
  pressedInPlot_ = false;
  emit plotReleased(pixel, pixelToData(pixel), event->button(), event->modifiers());
}

void ChartWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPointF pixel = event->position();
  if (!pressedInPlot_ && !overPlot(pixel)) return QWidget::mouseMoveEvent(event);
  // Passes buttons(), every button held, because a move has no single triggering button.
  emit plotMoved(pixel, pixelToData(pixel), event->buttons(), event->modifiers());
}

}  // namespace vnx::chart
