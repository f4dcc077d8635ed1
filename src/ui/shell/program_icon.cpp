/*
 * Paints the program icon with QPainter on a 256-unit grid scaled to any target rectangle, then
 * renders it into square pixmaps and a multi-size QIcon. paintProgramIcon saves and restores the
 * painter, so the caller's pen, brush and transform are unchanged afterwards.
 */
#include "ui/shell/program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

namespace vnx::ui {

namespace {

// The drawing is made on a 256 x 256 grid, as in the SVG.
constexpr double kGrid = 256.0;
constexpr QPointF kHub(128, 140);
constexpr double kRadius = 88;

// Degrees run counter-clockwise from the positive x axis. y is subtracted because screen y grows
// downward, so onCircle(90, 62) gives (128, 78).
QPointF onCircle(double degrees, double radius) {
  const double a = qDegreesToRadians(degrees);
  return {kHub.x() + radius * qCos(a), kHub.y() - radius * qSin(a)};
}

QPen roundPen(const QColor& colour, double width) {
  QPen pen(colour, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

}  // namespace

void paintProgramIcon(QPainter& p, const QRectF& target) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.translate(target.topLeft());
  // Each axis is scaled on its own, so a non-square target stretches the drawing.
  p.scale(target.width() / kGrid, target.height() / kGrid);

  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x1f, 0x2d, 0x3d));
  p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);
  p.setBrush(Qt::NoBrush);

  const QRectF dial(kHub.x() - kRadius, kHub.y() - kRadius, 2 * kRadius, 2 * kRadius);
  p.setPen(roundPen(QColor(0xd9, 0xe2, 0xec), 12));
  // Qt arc angles are in sixteenths of a degree, and a negative span runs clockwise: from 210°
  // through 240° to -30°.
  p.drawArc(dial, 210 * 16, -240 * 16);
  p.setPen(roundPen(QColor(0xe8, 0x55, 0x3e), 12));
  p.drawArc(dial, 10 * 16, -40 * 16);

  p.setPen(roundPen(QColor(0x8f, 0xa3, 0xb8), 5));
  // Nine ticks, one every 30° from 210 down to -30, cover the same span as the arc.
  for (int a = 210; a >= -30; a -= 30) p.drawLine(onCircle(a, 62), onCircle(a, 74));

  p.setPen(roundPen(QColor(0xff, 0xb0, 0x20), 8));
  p.drawLine(kHub, onCircle(60, 70));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xff, 0xb0, 0x20));
  p.drawEllipse(kHub, 11, 11);

  const QPolygonF trace({{30, 214},
                         {62, 208},
                         {86, 186},
                         {108, 198},
                         {132, 166},
                         {154, 180},
                         {178, 146},
                         {200, 160},
                         {226, 128}});
  p.setBrush(Qt::NoBrush);
  p.setPen(roundPen(QColor(0x3d, 0xdc, 0x97), 9));
  p.drawPolyline(trace);
  p.restore();
}

QPixmap programIconPixmap(int size) {
  QPixmap pixmap(size, size);
  // The transparent fill keeps the corners outside the rounded rectangle see-through.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  paintProgramIcon(p, QRectF(0, 0, size, size));
  return pixmap;
}

QIcon programIcon() {
  QIcon drawn;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) drawn.addPixmap(programIconPixmap(size));
  // The drawn sizes are used only when the theme has no icon of this name.
  return QIcon::fromTheme(QStringLiteral("varnix-analyzer"), drawn);
}

}  // namespace vnx::ui
