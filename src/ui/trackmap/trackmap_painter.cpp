/*
 * Draws the track map and the friction circle onto any QPainter target, and renders either one
 * into an ARGB image of a given size. Each paint function saves the painter, fills the target with
 * the palette background, builds a MapTransform for the target and draws every point through
 * toPixel, then restores the painter. The map is a polyline with a start/finish dot at data (0,
 * 0), open circles at segment ends and a filled dot at the selected sample. The friction circle
 * draws axes, dotted rings with their labels, the lateral/longitudinal trace, the selected sample
 * and a lap label.
 */
#include "ui/trackmap/trackmap_painter.h"

#include <algorithm>
#include <cmath>

#include "ui/chart/chart_model.h"

namespace vnx::ui {

namespace {

// A sample is drawn only if it is not the kNone marker and is finite, so NaN and infinities are
// left out.
bool usable(double v) {
  return v != trackmap::kNone && std::isfinite(v);
}

QColor backColour(int background) {
  return chart::paletteColour(background);
}

// Background index 0 gets white ink; any other index gets black.
QColor inkColour(int background) {
  return background == 0 ? QColor(Qt::white) : QColor(Qt::black);
}

}  // namespace

MapTransform mapTransform(const trackmap::TrackMap& map, const QRectF& target) {
  const double margin = 50;
  // The 50-unit margin on each side keeps even a single-point map 100 units wide, so the scale
  // below stays finite.
  const double w = std::max(1.0, map.xMax - map.xMin + 2 * margin);
  const double h = std::max(1.0, map.yMax - map.yMin + 2 * margin);
  MapTransform t;
  // The tighter axis sets one scale for both, so the map is not stretched. For example, data 1100
  // × 500 in a 1100 × 300 target gives min(1, 0.6) = 0.6.
  t.scale = std::min(target.width() / w, target.height() / h);
  const double cx = (map.xMin + map.xMax) / 2, cy = (map.yMin + map.yMax) / 2;
  t.originX = target.center().x() - cx * t.scale;
  // This is a plus because toPixel subtracts y·scale (north up), and it puts the data centre cy at
  // the target's centre row.
  t.originY = target.center().y() + cy * t.scale;
  return t;
}

void paintTrackMap(QPainter& painter, const QRectF& target, const MapPicture& picture) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(target, backColour(picture.background));
  // With fewer than two points only the background is drawn. The restore keeps save and restore
  // paired on this early return.
  if (!picture.map || picture.map->x.size() < 2) {
    painter.restore();
    return;
  }
  const auto& m = *picture.map;
  const MapTransform t = mapTransform(m, target);
  QPolygonF line;
  for (std::size_t k = 0; k < m.x.size(); ++k) line << t.toPixel(m.x[k], m.y[k]);
  painter.setPen(QPen(inkColour(picture.background), std::max(1.5, target.width() / 300)));
  painter.drawPolyline(line);
  // The start/finish line.
  painter.setPen(QPen(chart::paletteColour(10), 2));
  painter.setBrush(chart::paletteColour(10));
  painter.drawEllipse(t.toPixel(0, 0), 4, 4);
  // Segment ends: circles of 1 % of the picture's width (at least 3 pixels).
  const double r = std::max(3.0, target.width() * 0.01);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(chart::paletteColour(12), 2));
  for (int e : picture.segmentEnds) {
    // A negative end becomes a huge size_t and fails the bounds check, so it is skipped.
    const auto k = static_cast<std::size_t>(e);
    if (k < m.x.size()) painter.drawEllipse(t.toPixel(m.x[k], m.y[k]), r, r);
  }
  const auto sel = static_cast<std::size_t>(picture.selected);
  // Sample 0 means no selection, so it is tested before the cast.
  if (picture.selected > 0 && sel < m.x.size()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(chart::paletteColour(9));
    painter.drawEllipse(t.toPixel(m.x[sel], m.y[sel]), r * 0.8, r * 0.8);
  }
  painter.restore();
}

MapTransform frictionTransform(double gmax, const QRectF& target) {
  // With gmax 1.5 the span is 4.65 g; a 465-pixel shorter side then gives 100 pixels per g, and
  // top = 1.65 puts the origin 165 pixels below the target's top.
  const double span = 1.65 + 2 * gmax;
  MapTransform t;
  t.scale = std::min(target.width(), target.height()) / span;
  const double top = gmax + 0.15;
  if (target.height() >= target.width()) {
    // Tall: the top at gmax + 0.15, the left edge at -(gmax + 0.15), the rest below.
    t.originX = target.left() + top * t.scale;
    t.originY = target.top() + top * t.scale;
  } else {
    // A wide target is centred horizontally, while a tall one is pinned 1.65 g (at gmax 1.5) from
    // the left edge.
    t.originX = target.center().x();
    t.originY = target.top() + top * t.scale;
  }
  return t;
}

void paintFrictionCircle(QPainter& painter, const QRectF& target, const FrictionPicture& p) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(target, backColour(p.background));
  // The clip keeps the ±5 g axes below inside the target.
  painter.setClipRect(target);
  const MapTransform t = frictionTransform(p.gmax, target);
  const QColor ink = inkColour(p.background);
  painter.setPen(QPen(chart::paletteColour(8), 1));
  painter.drawLine(t.toPixel(-5, 0), t.toPixel(5, 0));
  painter.drawLine(t.toPixel(0, -5), t.toPixel(0, 5));
  painter.setBrush(Qt::NoBrush);
  for (double radius : trackmap::frictionCircleRadii(p.gmax)) {
    painter.setPen(QPen(ink, 1, Qt::DotLine));
    painter.drawEllipse(t.toPixel(0, 0), radius * t.scale, radius * t.scale);
    painter.drawText(t.toPixel(radius, 0) + QPointF(2, -2), QString::number(radius, 'f', 1));
  }
  if (p.lateral && p.longitudinal) {
    const auto& xs = *p.lateral;
    const auto& ys = *p.longitudinal;
    QPolygonF trace;
    // The loop starts at 1 because sample 0 is not drawn, and it stops at the shorter vector.
    // Unusable samples are dropped, so the polyline joins straight across gaps.
    for (std::size_t k = 1; k < xs.size() && k < ys.size(); ++k)
      if (usable(xs[k]) && usable(ys[k])) trace << t.toPixel(xs[k], ys[k]);
    painter.setPen(QPen(chart::paletteColour(14), 1.2));
    painter.drawPolyline(trace);
    const auto sel = static_cast<std::size_t>(p.selected);
    if (p.selected > 0 && sel < xs.size() && sel < ys.size() && usable(xs[sel]) &&
        usable(ys[sel])) {
      // The dot is 4 % of gmax. For example, gmax 1.5 at 100 pixels per g gives 6 pixels.
      const double r = 0.04 * p.gmax * t.scale;
      painter.setPen(Qt::NoPen);
      painter.setBrush(chart::paletteColour(9));
      painter.drawEllipse(t.toPixel(xs[sel], ys[sel]), r, r);
    }
  }
  painter.setPen(ink);
  painter.drawText(target.adjusted(6, 4, -6, -4), Qt::AlignLeft | Qt::AlignBottom,
                   QStringLiteral("Lap %1").arg(p.lap));
  painter.restore();
}

QImage renderTrackMap(const MapPicture& picture, QSize size) {
  // The image starts unfilled; the paint function's background fill covers it.
  QImage image(size, QImage::Format_ARGB32);
  QPainter painter(&image);
  paintTrackMap(painter, QRectF(QPointF(0, 0), QSizeF(size)), picture);
  return image;
}

QImage renderFrictionCircle(const FrictionPicture& picture, QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  QPainter painter(&image);
  paintFrictionCircle(painter, QRectF(QPointF(0, 0), QSizeF(size)), picture);
  return image;
}

}  // namespace vnx::ui
