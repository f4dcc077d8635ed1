/*
 * Draws a ChartModel onto any QPainter device and exports it as PNG or PDF, written atomically.
 * layoutChart sizes the plot rectangle from label widths, titles and the legend strip and returns
 * the ChartMapping that renderChart uses for grid and labels, titles, curves, frame, the model's
 * draw operations and the legend, in that order so later layers lie over earlier ones. Curves pass
 * through walkCurve, which splits samples into polyline pieces at missing values and, when
 * decimating, reduces each pixel column to at most four points; the same walk feeds either a
 * painter or a collecting sink.
 */
#include "ui/chart/chart_painter.h"

#include <QBuffer>
#include <QFile>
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
#include <filesystem>
#include <string_view>

#include "core/common/atomic_file.h"
#include "core/common/number_text.h"

namespace vnx::chart {

namespace {

// Far enough outside the plot to be invisible, near enough for the rasterizer.
constexpr double kFarPixels = 1e5;

Qt::PenStyle penStyle(LinePattern p) {
  switch (p) {
    case LinePattern::Solid:
      return Qt::SolidLine;
    case LinePattern::Dash:
      return Qt::DashLine;
    case LinePattern::Dot:
      return Qt::DotLine;
    case LinePattern::DashDot:
      return Qt::DashDotLine;
    case LinePattern::DashDotDot:
      return Qt::DashDotDotLine;
  }
  // Reached only for a value outside the named enumerators.
  return Qt::SolidLine;
}

// Pen widths are given in screen pixels; a 300 or 1200 dpi page scales them up.
double deviceUnit(const QPaintDevice* device) {
  // At 96 dpi or below the unit is 1; at 300 dpi it is 3.125, so a 2-pixel line becomes 6.25
  // device pixels.
  return device ? std::max(1.0, device->logicalDpiX() / 96.0) : 1.0;
}

QPen curvePen(int colour, int thickness, LinePattern pattern, double unit) {
  // A thickness below 1 is raised to 1 before scaling; the cosmetic pen keeps its width under the
  // painter's transform.
  QPen pen(paletteColour(colour), std::max(1, thickness) * unit, penStyle(pattern));
  pen.setCosmetic(true);
  return pen;
}

QString axisLabel(double value, const std::string& format) {
  if (format.empty()) {
    const std::string t = common::numberText(value);
    // Surrounding blanks are trimmed so the label centres on its text alone.
    return QString::fromStdString(std::string(common::trimBlanks(t)));
  }
  std::string text = common::formatPicture(value, format);
  // "#" places drop the zero before the point; a scale reads better with it.
  if (text.empty() || text.front() == '.') text = "0" + text;
  // The same repair for negatives, so "-.5" becomes "-0.5"; an empty result has already become
  // "0".
  if (text.size() > 1 && text[0] == '-' && text[1] == '.') text = "-0" + text.substr(1);
  return QString::fromStdString(text);
}

QString tickLabel(const Axis& axis, double lo, double hi, int i) {
  const int n = std::max(1, axis.divisions);
  // Tick i of n divisions sits at lo + (hi - lo) * i / n, so for 0..10 with 5 divisions tick 2
  // reads 4; divisions below 1 count as 1, giving ticks at the two ends only.
  return axisLabel(lo + (hi - lo) * i / n, axis.labelFormat);
}

// std::floor without the library call (the build targets plain x86-64);
// |v| stays far below 2^63 here.
inline double fastFloor(double v) {
  const double t = static_cast<double>(static_cast<long long>(v));
  // Truncation moves toward zero, so a negative fraction comes out one too high and is lowered:
  // -2.5 truncates to -2, which is above -2.5, giving -3.
  return t > v ? t - 1 : t;
}

// One pixel column of a curve piece: first, min, max and last, with their
// sample indices so they are drawn in the curve's own order.
struct Column {
  // The pixel column index, or LLONG_MIN / LLONG_MAX for samples left or right of the plot, so
  // each side gathers into one column.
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
    // Pixel y grows down, so min is the topmost point (largest data value) and max the lowest; on
    // ties the earlier sample stays.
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
      // Min and max are emitted in sample order, each skipped when it is the sample just emitted
      // or the last one; e.g. samples 7..12 with max at 8 and min at 9 give 7, 8, 9, 12.
      const std::array<std::pair<std::size_t, QPointF>, 2> mid = {
          std::pair{minFirst ? iMin : iMax, minFirst ? min : max},
          std::pair{minFirst ? iMax : iMin, minFirst ? max : min}};
      std::size_t prev = iFirst;
      for (const auto& [i, p] : mid)
        if (i != prev && i != iLast) sink.point(p), prev = i;
    }
    // A single-sample column emits only its first point.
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
  // Pixel y is clamped to within kFarPixels of the plot, and off-plot x likewise below, so huge
  // values reach the painter as bounded coordinates the clip hides.
  const double yLo = m.plot().top() - kFarPixels;
  const double yHi = m.plot().bottom() + kFarPixels;
  const std::size_t n = c.size();
  // The mapping as multiply-adds: this loop runs once per sample.
  const Scales& sc = m.scales();
  // ax and ay are pixels per data unit, ay negative because pixel y grows down; with plot left 50,
  // width 400 and x scale 0..10, ax is 40 and bx 50, so x 5 maps to 250 as pixelX gives.
  const double ax = m.plot().width() / (sc.xMax - sc.xMin);
  const double bx = m.plot().left() - sc.xMin * ax;
  const double ay = -m.plot().height() / (sc.yMax - sc.yMin);
  const double by = m.plot().bottom() - sc.yMin * ay;
  Column col;
  bool open = false;     // a column is being collected
  bool inPiece = false;  // the sink holds a piece
  for (std::size_t i = 0; i < n; ++i) {
    const double y = c.y[i];
    const double px = c.x[i] * ax + bx;
    // A missing or non-finite sample closes the column and the piece, so the line breaks and the
    // next good sample starts a new polyline.
    if (isMissing(y) || !std::isfinite(y) || !std::isfinite(px)) {
      if (open) col.flush(sink), open = false;
      if (inPiece) sink.end(), inPiece = false;
      continue;
    }
    const double py = std::clamp(y * ay + by, yLo, yHi);
    long long key;
    QPointF p;
    bool off = false;
    if (px < left) {
      // Once flushed, an offscreen column keeps only its first and last samples.
      key = LLONG_MIN, off = true, p = QPointF(std::max(px, left - kFarPixels), py);
    } else if (px > right) {
      key = LLONG_MAX, off = true, p = QPointF(std::min(px, right + kFarPixels), py);
    } else {
      key = static_cast<long long>(px);  // px >= left >= 0 here: truncation is floor
      // The column's whole pixel for x and the floored y, so every sample of a column shares one
      // pixel x.
      p = QPointF(static_cast<double>(key), fastFloor(py));
    }
    inPiece = true;
    // Without decimation each snapped sample goes straight to the sink and no column is opened.
    if (decimation == Decimation::None) {
      sink.point(p);
      continue;
    }
    // A sample in the open column extends it; a new column flushes the old one first, so points
    // reach the sink in column order.
    if (open && col.key == key) {
      col.add(i, p);
    } else {
      if (open) col.flush(sink);
      col.start(key, off, i, p);
      open = true;
    }
    // Offscreen columns skip the fast scan; their later samples come through the outer loop one by
    // one.
    if (off) continue;
    // The samples that follow in the same pixel column: only their x is
    // compared with the column's edges (kept a hair inside, so rounding never
    // moves a sample to another column), and a y that lies within the
    // column's drawn extremes costs one multiply-add and two comparisons.
    const double xs = (static_cast<double>(key) - bx) / ax;
    // The right edge is capped at the plot's right, so a sample just past it leaves the scan and
    // takes the offscreen key in the outer loop.
    const double xe = std::min((static_cast<double>(key) + 1 - bx) / ax, (right - bx) / ax);
    const double margin = (xe - xs) * 1e-6;
    const double lo = xs + margin, hi = xe - margin;
    std::size_t j = i + 1;
    for (; j < n; ++j) {
      const double x = c.x[j];
      // Written as a negation so a NaN x also ends the scan.
      if (!(x > lo && x < hi)) break;
      const double y = c.y[j];
      if (isMissing(y) || !std::isfinite(y)) break;
      const double v = y * ay + by;
      // floor(v) < min.y and floor(v) > max.y, the pixel extremes being whole numbers.
      if (v < col.min.y() || v >= col.max.y() + 1)
        col.add(j, QPointF(static_cast<double>(key), fastFloor(std::clamp(v, yLo, yHi))));
    }
    // The column's last sample is set directly, since it may lie within the extremes and never
    // have been added; i jumps to it so the outer loop resumes at the first sample outside the
    // column.
    if (j > i + 1) {
      col.iLast = j - 1;
      col.last =
          QPointF(static_cast<double>(key), fastFloor(std::clamp(c.y[j - 1] * ay + by, yLo, yHi)));
      i = j - 1;
    }
  }
  // The final column and piece are flushed once the samples run out.
  if (open) col.flush(sink);
  if (inPiece) sink.end();
}

struct CollectSink {
  std::vector<QPolygonF> pieces;
  QPolygonF piece;
  void point(QPointF p) { piece.append(p); }
  void end() {
    pieces.push_back(std::move(piece));
    // The moved-from polygon is reset so the next piece starts empty.
    piece = QPolygonF();
  }
};

struct DrawSink {
  QPainter& painter;
  QPolygonF piece;
  void point(QPointF p) { piece.append(p); }
  void end() {
    // A one-point piece, such as a lone sample between missing ones, is drawn as a point since a
    // polyline needs two.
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
  // 30% of a text line separates ticks from the plot and labels from ticks.
  const double gap = fm.height() * 0.3;
  const int xDiv = std::max(1, model.xAxis.divisions);
  const int yDiv = std::max(1, model.yAxis.divisions);
  // Colour 15 on background 7, colour 8 otherwise; width 0 on a cosmetic pen draws one device
  // pixel wide.
  QPen gridPen(model.background == 7 ? paletteColour(15) : paletteColour(8), 0, Qt::DotLine);
  gridPen.setCosmetic(true);
  QPen tickPen(fg, unit);
  tickPen.setCosmetic(true);
  if (model.grid && (model.fineGrid > 1 || model.fineGridX > 1)) {
    QPen minorPen(model.background == 7 ? paletteColour(15) : paletteColour(8), 0, Qt::DotLine);
    minorPen.setCosmetic(true);
    QColor c = minorPen.color();
    // Minor lines use the same colour made partly transparent, so they read fainter than the major
    // grid.
    c.setAlpha(110);
    minorPen.setColor(c);
    p.setPen(minorPen);
    const int xParts = std::max(1, model.fineGridX);
    const int parts = std::max(1, model.fineGrid);
    // Steps falling on a major division are skipped; e.g. 5 divisions of 2 parts give 10 steps
    // with minor lines at the odd ones, and 1 part gives none.
    for (int i = 0; i < xDiv * xParts; ++i) {
      if (i % xParts == 0) continue;
      const double px = plot.left() + plot.width() * i / (xDiv * xParts);
      p.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
    }
    for (int i = 0; i < yDiv * parts; ++i) {
      if (i % parts == 0) continue;
      const double py = plot.bottom() - plot.height() * i / (yDiv * parts);
      p.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
    }
  }
  for (int i = 0; i <= xDiv; ++i) {
    const double px = plot.left() + plot.width() * i / xDiv;
    // The two end lines are left to the frame drawn later.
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
    // Right-aligned two gaps left of the plot and centred vertically on the tick.
    p.drawText(QPointF(plot.left() - gap * 2 - w, py + fm.ascent() / 2 - fm.descent() / 2), t);
  }
}

void drawTitles(QPainter& p, const ChartModel& model, const QRectF& target, const ChartMapping& m,
                const QFontMetricsF& fm) {
  const QRectF plot = m.plot();
  p.setPen(paletteColour(model.foreground));
  // Centred over the plot rather than the whole target, so the label column and legend do not
  // shift it.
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
    // The origin moves to the left margin, half the text width below the plot's middle; rotating
    // by -90 then makes the title read upwards, centred along the plot's height.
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
      // Line and box coordinates are data units mapped now, so they follow the current scales.
      p.drawLine(m.toPixel(line->from), m.toPixel(line->to));
    } else if (const auto* box = std::get_if<BoxOp>(&op)) {
      const QRectF r = QRectF(m.toPixel(box->corner1), m.toPixel(box->corner2)).normalized();
      p.setPen(curvePen(box->colour, box->thickness, LinePattern::Solid, unit));
      p.setBrush(box->filled ? QBrush(paletteColour(box->colour)) : QBrush(Qt::NoBrush));
      p.drawRect(r);
      // The brush is reset so later operations and the frame are not filled.
      p.setBrush(Qt::NoBrush);
    } else if (const auto* text = std::get_if<TextOp>(&op)) {
      p.save();
      p.setFont(text->font);
      p.setPen(paletteColour(text->colour));
      p.translate(m.toPixel(text->at));
      // A positive Qt rotation turns clockwise with y down, so the angle is negated to stay
      // counter-clockwise.
      p.rotate(-text->angle);
      p.drawText(QPointF(0, 0), text->text);
      p.restore();
    }
  }
}

// The legend strip: the part of target right of the plot.
QRectF legendRect(const ChartModel& model, const QRectF& target) {
  if (model.legend.empty()) return {};
  // The strip takes 22% of the target width, between 60 and 40% of it; a 1000-wide target gives
  // 220.
  const double w = std::clamp(target.width() * 0.22, 60.0, target.width() * 0.4);
  return QRectF(target.right() - w, target.top(), w, target.height());
}

void drawLegend(QPainter& p, const ChartModel& model, const QRectF& area, const QFont& font,
                double unit) {
  if (area.isEmpty()) return;
  const QFontMetricsF fm(font, p.device());
  const double line = fm.height() * 1.25;
  const double pad = fm.height() * 0.4;
  const double sampleWidth = fm.horizontalAdvance(QStringLiteral("MMM"));
  double y = area.top() + pad + fm.ascent();
  const QColor fg = paletteColour(model.foreground);
  for (const LegendItem& item : model.legend) {
    // Items that would start below the strip are dropped.
    if (y > area.bottom()) break;
    double x = area.left() + pad;
    const double room = area.right() - pad - x;
    if (item.sample) {
      p.setPen(curvePen(item.colour, 2, item.pattern, unit));
      const double mid = y - fm.ascent() / 3;
      p.drawLine(QPointF(x, mid), QPointF(x + sampleWidth, mid));
      x += sampleWidth + pad;
    }
    // Elided with an ellipsis to the room left after any sample line.
    const QString text = fm.elidedText(item.text, Qt::ElideRight, area.right() - pad - x);
    if (item.boxed) {
      p.setPen(QPen(fg, unit));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(x - pad / 2, y - fm.ascent() - pad / 4, room, fm.height() + pad / 2));
      p.setPen(fg);
    } else {
      p.setPen(item.sample ? paletteColour(item.colour) : fg);
    }
    p.drawText(QPointF(x, y), text);
    y += line;
  }
}

}  // namespace

ChartMapping layoutChart(const ChartModel& model, QRectF target, const QFont& font,
                         const QPaintDevice* device) {
  // Without a device the font's own metrics are used, so a layout can be measured before painting.
  const QFontMetricsF fm = device ? QFontMetricsF(font, device) : QFontMetricsF(font);
  const Scales s = model.scales();
  const double line = fm.height();
  const QRectF legend = legendRect(model, target);
  // The legend strip is cut off the target's right before the margins are measured.
  if (!legend.isEmpty()) target.setRight(legend.left());
  double labelWidth = 0;
  // The left margin fits the widest y label, found by formatting every tick.
  for (int i = 0; i <= std::max(1, model.yAxis.divisions); ++i)
    labelWidth =
        std::max(labelWidth, fm.horizontalAdvance(tickLabel(model.yAxis, s.yMin, s.yMax, i)));
  // Labels centre on their ticks, so half of the last x label hangs past the plot and the right
  // margin keeps room for it.
  const double lastX = fm.horizontalAdvance(
      tickLabel(model.xAxis, s.xMin, s.xMax, std::max(1, model.xAxis.divisions)));
  const double left =
      target.left() + labelWidth + line * 0.8 + (model.yAxis.title.isEmpty() ? 0 : line * 1.2);
  const double top = target.top() + (model.title.isEmpty() ? line * 0.6 : line * 1.6);
  const double right = target.right() - std::max(line * 0.6, lastX / 2 + 2);
  const double bottom =
      target.bottom() - line * 1.4 - (model.xAxis.title.isEmpty() ? 0 : line * 1.1);
  // Whole pixels, so pixel columns line up with the device's.
  const double l = std::floor(left);
  const double t = std::floor(top);
  // The plot stays at least 1 by 1 pixel even when the margins fill the target, keeping the
  // mapping's divisions finite.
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
  // Clipped to the target so labels and far-out curve coordinates stay inside it.
  painter.setClipRect(target);
  painter.fillRect(target, paletteColour(model.background));
  painter.setFont(options.font);
  // Aliased lines keep walkCurve's pixel snapping exact; only text is smoothed.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  drawGridAndLabels(painter, model, m, fm, unit);
  drawTitles(painter, model, target, m, fm);

  // Values on the top and right edges belong to the plot too.
  painter.setClipRect(m.plot().adjusted(0, 0, 1, 1).intersected(target));
  // One sink serves every curve; its buffer keeps capacity, and each walk ends its own last piece.
  DrawSink sink{painter, {}};
  for (const Curve& c : model.curves) {
    if (!c.visible) continue;
    painter.setPen(curvePen(c.colour, c.thickness, c.pattern, unit));
    walkCurve(c, m, options.decimation, sink);
  }
  // The clip returns to the target, so the frame, draw operations and legend may extend beyond the
  // plot.
  painter.setClipRect(target);
  QPen frame(paletteColour(model.foreground), unit);
  frame.setCosmetic(true);
  painter.setPen(frame);
  painter.setBrush(Qt::NoBrush);
  // Drawn after the curves so it covers curve pixels on the plot edges.
  painter.drawRect(m.plot());
  drawOps(painter, model, m, unit);
  drawLegend(painter, model, legendRect(model, target), options.font, unit);
  painter.restore();
  return m;
}

std::vector<QPolygonF> curvePolylines(const Curve& curve, const ChartMapping& mapping,
                                      Decimation decimation) {
  CollectSink sink;
  walkCurve(curve, mapping, decimation, sink);
  // The same pieces renderChart would draw, gathered without a painter.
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

namespace {

// Through a temporary file and a rename: a failed write leaves the old file,
// and a link under the name is refused rather than written through.
bool saveAtomically(const QString& path, const QByteArray& bytes) {
  // encodeName gives the path in the platform's file name encoding before it becomes a filesystem
  // path.
  const QByteArray native = QFile::encodeName(path);
  return static_cast<bool>(common::writeFileAtomic(
      std::filesystem::path(native.toStdString()),
      std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
}

bool drawPdf(const ChartModel& model, QIODevice& device, const QString& title) {
  QPdfWriter writer(&device);
  // At 300 dpi deviceUnit is 3.125, so pen widths scale to printed size.
  writer.setResolution(300);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                   QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
  if (!title.isEmpty()) writer.setTitle(title);
  QPainter painter;
  // A painter that cannot begin on the writer reports failure before anything reaches the file.
  if (!painter.begin(&writer)) return false;
  renderChart(painter, QRectF(0, 0, writer.width(), writer.height()), model);
  // renderChart runs with default options; end() reports whether the PDF was completed.
  return painter.end();
}

}  // namespace

bool savePng(const ChartModel& model, QSize size, const QString& path) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // Encoded into memory first, so a failed encode leaves the file on disk untouched.
  if (!renderImage(model, size).save(&buffer, "PNG")) return false;
  return saveAtomically(path, bytes);
}

bool savePdf(const ChartModel& model, const QString& path, const QString& title) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The file is only replaced once the whole PDF has been produced in the buffer.
  if (!drawPdf(model, buffer, title)) return false;
  return saveAtomically(path, bytes);
}

}  // namespace vnx::chart
