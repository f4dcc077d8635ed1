#include "ui/chart/chart_painter.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "core/common/number_text.h"

namespace vnx::chart {

namespace {

// Far enough outside the plot to be invisible, near enough for the rasterizer.
constexpr double kFarPixels = 1e5;

Qt::PenStyle penStyle(LinePattern p) {
  switch (p) {
    case LinePattern::Solid: return Qt::SolidLine;
    case LinePattern::Dash: return Qt::DashLine;
    case LinePattern::Dot: return Qt::DotLine;
    case LinePattern::DashDot: return Qt::DashDotLine;
    case LinePattern::DashDotDot: return Qt::DashDotDotLine;
  }
  return Qt::SolidLine;
}

// Pen widths are given in screen pixels; a 300 or 1200 dpi page scales them up.
double deviceUnit(const QPaintDevice* device) {
  return device ? std::max(1.0, device->logicalDpiX() / 96.0) : 1.0;
}

QPen curvePen(int colour, int thickness, LinePattern pattern, double unit) {
  QPen pen(paletteColour(colour), std::max(1, thickness) * unit, penStyle(pattern));
  pen.setCosmetic(true);
  return pen;
}

QString axisLabel(double value, const std::string& format) {
  if (format.empty()) {
    const std::string t = common::numberText(value);
    return QString::fromStdString(std::string(common::trimBlanks(t)));
  }
  return QString::fromStdString(common::formatPicture(value, format));
}

QString tickLabel(const Axis& axis, double lo, double hi, int i) {
  const int n = std::max(1, axis.divisions);
  return axisLabel(lo + (hi - lo) * i / n, axis.labelFormat);
}

// One pixel column of a curve piece: first, min, max and last, with their
// sample indices so they are drawn in the curve's own order.
struct Column {
  long long key = 0;
  bool offscreen = false;
  std::size_t iFirst = 0, iMin = 0, iMax = 0, iLast = 0;
  QPointF first, min, max, last;

  void start(long long k, bool off, std::size_t i, QPointF p) {
    key = k;
    offscreen = off;
    iFirst = iMin = iMax = iLast = i;
    first = min = max = last = p;
  }
  void add(std::size_t i, QPointF p) {
    if (p.y() < min.y()) min = p, iMin = i;
    if (p.y() > max.y()) max = p, iMax = i;
    iLast = i;
    last = p;
  }
  template <class Sink>
  void flush(Sink& sink) const {
    sink.point(first);
    if (!offscreen) {
      // Off the plot only the ends matter: they carry the lines that enter it.
      const bool minFirst = iMin < iMax;
      const std::array<std::pair<std::size_t, QPointF>, 2> mid = {
          std::pair{minFirst ? iMin : iMax, minFirst ? min : max},
          std::pair{minFirst ? iMax : iMin, minFirst ? max : min}};
      std::size_t prev = iFirst;
      for (const auto& [i, p] : mid)
        if (i != prev && i != iLast) sink.point(p), prev = i;
    }
    if (iLast != iFirst) sink.point(last);
  }
};

// Walks a curve into pieces of polyline (sink.point, sink.end). Points on the
// plot are snapped to whole pixels (aliased drawing lights the pixel right and
// below a point), so a column's samples draw one vertical run whichever way
// the curve is decimated.
template <class Sink>
void walkCurve(const Curve& c, const ChartMapping& m, Decimation decimation, Sink& sink) {
  const double left = m.plot().left();
  const double right = m.plot().right();
  const double yLo = m.plot().top() - kFarPixels;
  const double yHi = m.plot().bottom() + kFarPixels;
  const std::size_t n = c.size();
  Column col;
  bool open = false;     // a column is being collected
  bool inPiece = false;  // the sink holds a piece
  for (std::size_t i = 0; i < n; ++i) {
    const double y = c.y[i];
    const double px = m.pixelX(c.x[i]);
    if (isMissing(y) || !std::isfinite(y) || !std::isfinite(px)) {
      if (open) col.flush(sink), open = false;
      if (inPiece) sink.end(), inPiece = false;
      continue;
    }
    const double py = std::clamp(m.pixelY(y), yLo, yHi);
    long long key;
    QPointF p;
    bool off = false;
    if (px < left) {
      key = LLONG_MIN, off = true, p = QPointF(std::max(px, left - kFarPixels), py);
    } else if (px > right) {
      key = LLONG_MAX, off = true, p = QPointF(std::min(px, right + kFarPixels), py);
    } else {
      key = static_cast<long long>(std::floor(px));
      p = QPointF(std::floor(px), std::floor(py));
    }
    inPiece = true;
    if (decimation == Decimation::None) {
      sink.point(p);
      continue;
    }
    if (open && col.key == key) {
      col.add(i, p);
      continue;
    }
    if (open) col.flush(sink);
    col.start(key, off, i, p);
    open = true;
  }
  if (open) col.flush(sink);
  if (inPiece) sink.end();
}

struct CollectSink {
  std::vector<QPolygonF> pieces;
  QPolygonF piece;
  void point(QPointF p) { piece.append(p); }
  void end() {
    pieces.push_back(std::move(piece));
    piece = QPolygonF();
  }
};

struct DrawSink {
  QPainter& painter;
  QPolygonF piece;
  void point(QPointF p) { piece.append(p); }
  void end() {
    if (piece.size() == 1)
      painter.drawPoint(piece.front());
    else if (piece.size() > 1)
      painter.drawPolyline(piece);
    piece.clear();  // keeps its capacity for the next piece
  }
};

void drawGridAndLabels(QPainter& p, const ChartModel& model, const ChartMapping& m,
                       const QFontMetricsF& fm, double unit) {
  const QRectF plot = m.plot();
  const Scales s = m.scales();
  const QColor fg = paletteColour(model.foreground);
  const double gap = fm.height() * 0.3;
  const int xDiv = std::max(1, model.xAxis.divisions);
  const int yDiv = std::max(1, model.yAxis.divisions);
  QPen gridPen(model.background == 7 ? paletteColour(15) : paletteColour(8), 0, Qt::DotLine);
  gridPen.setCosmetic(true);
  QPen tickPen(fg, unit);
  tickPen.setCosmetic(true);
  for (int i = 0; i <= xDiv; ++i) {
    const double px = plot.left() + plot.width() * i / xDiv;
    if (model.grid && i > 0 && i < xDiv) {
      p.setPen(gridPen);
      p.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
    }
    p.setPen(tickPen);
    p.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + gap));
    const QString t = tickLabel(model.xAxis, s.xMin, s.xMax, i);
    const double w = fm.horizontalAdvance(t);
    p.drawText(QPointF(px - w / 2, plot.bottom() + gap + fm.ascent()), t);
  }
  for (int i = 0; i <= yDiv; ++i) {
    const double py = plot.bottom() - plot.height() * i / yDiv;
    if (model.grid && i > 0 && i < yDiv) {
      p.setPen(gridPen);
      p.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
    }
    p.setPen(tickPen);
    p.drawLine(QPointF(plot.left() - gap, py), QPointF(plot.left(), py));
    const QString t = tickLabel(model.yAxis, s.yMin, s.yMax, i);
    const double w = fm.horizontalAdvance(t);
    p.drawText(QPointF(plot.left() - gap * 2 - w, py + fm.ascent() / 2 - fm.descent() / 2), t);
  }
}

void drawTitles(QPainter& p, const ChartModel& model, const QRectF& target, const ChartMapping& m,
                const QFontMetricsF& fm) {
  const QRectF plot = m.plot();
  p.setPen(paletteColour(model.foreground));
  if (!model.title.isEmpty()) {
    const double w = fm.horizontalAdvance(model.title);
    p.drawText(QPointF(plot.center().x() - w / 2, target.top() + fm.ascent() + fm.height() * 0.3),
               model.title);
  }
  if (!model.xAxis.title.isEmpty()) {
    const double w = fm.horizontalAdvance(model.xAxis.title);
    p.drawText(QPointF(plot.center().x() - w / 2, target.bottom() - fm.descent() - 2),
               model.xAxis.title);
  }
  if (!model.yAxis.title.isEmpty()) {
    const double w = fm.horizontalAdvance(model.yAxis.title);
    p.save();
    p.translate(target.left() + fm.ascent() + 2, plot.center().y() + w / 2);
    p.rotate(-90);
    p.drawText(QPointF(0, 0), model.yAxis.title);
    p.restore();
  }
}

void drawOps(QPainter& p, const ChartModel& model, const ChartMapping& m, double unit) {
  for (const DrawOp& op : model.drawings) {
    if (const auto* line = std::get_if<LineOp>(&op)) {
      p.setPen(curvePen(line->colour, line->thickness, line->pattern, unit));
      p.drawLine(m.toPixel(line->from), m.toPixel(line->to));
    } else if (const auto* box = std::get_if<BoxOp>(&op)) {
      const QRectF r = QRectF(m.toPixel(box->corner1), m.toPixel(box->corner2)).normalized();
      p.setPen(curvePen(box->colour, box->thickness, LinePattern::Solid, unit));
      p.setBrush(box->filled ? QBrush(paletteColour(box->colour)) : QBrush(Qt::NoBrush));
      p.drawRect(r);
      p.setBrush(Qt::NoBrush);
    } else if (const auto* text = std::get_if<TextOp>(&op)) {
      p.save();
      p.setFont(text->font);
      p.setPen(paletteColour(text->colour));
      p.translate(m.toPixel(text->at));
      p.rotate(-text->angle);
      p.drawText(QPointF(0, 0), text->text);
      p.restore();
    }
  }
}

}  // namespace

ChartMapping layoutChart(const ChartModel& model, const QRectF& target, const QFont& font,
                         const QPaintDevice* device) {
  const QFontMetricsF fm = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
  const Scales s = model.scales();
  const double line = fm.height();
  double labelWidth = 0;
  for (int i = 0; i <= std::max(1, model.yAxis.divisions); ++i)
    labelWidth = std::max(labelWidth, fm.horizontalAdvance(tickLabel(model.yAxis, s.yMin, s.yMax, i)));
  const double lastX = fm.horizontalAdvance(
      tickLabel(model.xAxis, s.xMin, s.xMax, std::max(1, model.xAxis.divisions)));
  const double left = target.left() + labelWidth + line * 0.8 +
                      (model.yAxis.title.isEmpty() ? 0 : line * 1.2);
  const double top = target.top() + (model.title.isEmpty() ? line * 0.6 : line * 1.6);
  const double right = target.right() - std::max(line * 0.6, lastX / 2 + 2);
  const double bottom = target.bottom() - line * 1.4 - (model.xAxis.title.isEmpty() ? 0 : line * 1.1);
  // Whole pixels, so pixel columns line up with the device's.
  const double l = std::floor(left);
  const double t = std::floor(top);
  const double w = std::max(1.0, std::floor(right) - l);
  const double h = std::max(1.0, std::floor(bottom) - t);
  return ChartMapping(QRectF(l, t, w, h), s);
}

ChartMapping renderChart(QPainter& painter, const QRectF& target, const ChartModel& model,
                         const RenderOptions& options) {
  QPaintDevice* device = painter.device();
  const ChartMapping m = layoutChart(model, target, options.font, device);
  const QFontMetricsF fm(options.font, device);
  const double unit = deviceUnit(device);
  painter.save();
  painter.setClipRect(target);
  painter.fillRect(target, paletteColour(model.background));
  painter.setFont(options.font);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  drawGridAndLabels(painter, model, m, fm, unit);
  drawTitles(painter, model, target, m, fm);

  // Values on the top and right edges belong to the plot too.
  painter.setClipRect(m.plot().adjusted(0, 0, 1, 1).intersected(target));
  DrawSink sink{painter, {}};
  for (const Curve& c : model.curves) {
    if (!c.visible) continue;
    painter.setPen(curvePen(c.colour, c.thickness, c.pattern, unit));
    walkCurve(c, m, options.decimation, sink);
  }
  painter.setClipRect(target);
  QPen frame(paletteColour(model.foreground), unit);
  frame.setCosmetic(true);
  painter.setPen(frame);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(m.plot());
  drawOps(painter, model, m, unit);
  painter.restore();
  return m;
}

std::vector<QPolygonF> curvePolylines(const Curve& curve, const ChartMapping& mapping,
                                      Decimation decimation) {
  CollectSink sink;
  walkCurve(curve, mapping, decimation, sink);
  return std::move(sink.pieces);
}

double textWidth(const QString& text, const QFont& font, const QPaintDevice* device) {
  const QFontMetricsF fm = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
  return fm.horizontalAdvance(text);
}

QImage renderImage(const ChartModel& model, QSize size, const RenderOptions& options) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(paletteColour(model.background));
  QPainter painter(&image);
  renderChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), model, options);
  return image;
}

bool savePng(const ChartModel& model, QSize size, const QString& path) {
  return renderImage(model, size).save(path, "PNG");
}

bool savePdf(const ChartModel& model, const QString& path, const QString& title) {
  QPdfWriter writer(path);
  writer.setResolution(300);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                   QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
  if (!title.isEmpty()) writer.setTitle(title);
  QPainter painter;
  if (!painter.begin(&writer)) return false;
  renderChart(painter, QRectF(0, 0, writer.width(), writer.height()), model);
  return painter.end();
}

}  // namespace vnx::chart
