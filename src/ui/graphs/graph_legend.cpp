/*
 * Paints a list of chart legend items down a narrow strip and maps clicks back to items or cursor
 * zones. setItems and setCursorZones store their state and schedule a repaint. Drawing and
 * hit-testing both place lines by kPad plus multiples of lineHeight, so a click lands on the line
 * that was drawn there. With zones on, the last item's line starts with three boxed zones; clicks
 * inside them emit zoneClicked before any item lookup.
 */
#include "ui/graphs/graph_legend.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace vnx::graphs {

namespace {
constexpr double kPad = 6;
const char* const kZoneTexts[] = {"<", ">", "Off"};
}  // namespace

GraphLegend::GraphLegend(QWidget* parent) : QWidget(parent) {
  setMinimumWidth(160);
  setFocusPolicy(Qt::NoFocus);
}

void GraphLegend::setItems(std::vector<chart::LegendItem> items, int background) {
  items_ = std::move(items);
  background_ = background;
  update();
}

void GraphLegend::setCursorZones(bool on) {
  if (zones_ == on) return;
  zones_ = on;
  update();
}

double GraphLegend::lineHeight() const {
  // Many entries: smaller steps, so a full graph's legend still fits.
  const double base = QFontMetricsF(font()).height() * 1.3;
  // Over 36 items step at 70% of the base height, 29 to 36 at 85%, and fewer at the full height.
  return items_.size() > 36 ? base * 0.7 : items_.size() > 28 ? base * 0.85 : base;
}

QRectF GraphLegend::itemRect(int item) const {
  return {0, kPad + item * lineHeight(), static_cast<double>(width()), lineHeight()};
}

QRectF GraphLegend::zoneRect(int zone) const {
  // With zones off, no items or a zone outside 0-2, the rectangle is empty, so it contains no
  // click.
  if (!zones_ || items_.empty() || zone < 0 || zone > 2) return {};
  const QFontMetricsF fm(font());
  const QRectF line = itemRect(static_cast<int>(items_.size()) - 1);
  // Zones wide enough to hit with a finger's worth of mouse.
  const double w = std::max(fm.horizontalAdvance(QStringLiteral("Off")) + 12, 32.0);
  return {kPad + zone * (w + 4), line.top(), w, line.height()};
}

void GraphLegend::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), chart::paletteColour(background_));
  // White text on backgrounds 0 and 8, black on all others.
  const QColor fg = chart::paletteColour(background_ == 0 || background_ == 8 ? 15 : 0);
  const QFontMetricsF fm(font());
  const double line = lineHeight();
  const double sample = fm.horizontalAdvance(QStringLiteral("MMM"));
  // y is the baseline of the current line and moves down by one line height per item.
  double y = kPad + fm.ascent();
  for (std::size_t k = 0; k < items_.size(); ++k) {
    const auto& item = items_[k];
    double x = kPad;
    if (zones_ && k + 1 == items_.size()) {
      p.setPen(fg);
      for (int z = 0; z < 3; ++z) {
        const QRectF r = zoneRect(z).adjusted(0, 1, 0, -1);
        p.drawRect(r);
        p.drawText(r, Qt::AlignCenter, QString::fromLatin1(kZoneTexts[z]));
        // The last item's own text starts after the third zone.
        x = r.right() + kPad;
      }
    }
    if (item.sample) {
      p.setPen(QPen(chart::paletteColour(item.colour), 2));
      p.drawLine(QPointF(x, y - fm.ascent() / 3), QPointF(x + sample, y - fm.ascent() / 3));
      x += sample + kPad;
    }
    // Elided to whatever width is left after the zones and the colour sample.
    const QString text = fm.elidedText(item.text, Qt::ElideRight, width() - kPad - x);
    if (item.boxed) {
      p.setPen(fg);
      p.drawRect(QRectF(x - 3, y - fm.ascent() - 2, width() - x - kPad + 3, fm.height() + 4));
    }
    p.setPen(item.sample ? chart::paletteColour(item.colour) : fg);
    p.drawText(QPointF(x, y), text);
    y += line;
  }
}

void GraphLegend::mousePressEvent(QMouseEvent* event) {
  const QPointF at = event->position();
  for (int z = 0; z < 3; ++z) {
    if (zoneRect(z).contains(at)) {
      emit zoneClicked(z);
      return;
    }
  }
  // Same spacing as itemRect: clicks above the first line or below the last report -1.
  const double k = (at.y() - kPad) / lineHeight();
  const int item = k >= 0 ? static_cast<int>(k) : -1;
  emit itemClicked(item >= 0 && item < static_cast<int>(items_.size()) ? item : -1);
}

}  // namespace vnx::graphs
