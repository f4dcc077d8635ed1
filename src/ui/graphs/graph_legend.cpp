#include "ui/graphs/graph_legend.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace vnx::graphs {

GraphLegend::GraphLegend(QWidget* parent) : QWidget(parent) {
  setMinimumWidth(160);
  setFocusPolicy(Qt::NoFocus);
}

void GraphLegend::setItems(std::vector<chart::LegendItem> items, int background) {
  items_ = std::move(items);
  background_ = background;
  update();
}

double GraphLegend::lineHeight() const {
  // Many entries: smaller steps, so a full graph's legend still fits.
  const double base = QFontMetricsF(font()).height() * 1.3;
  return items_.size() > 36 ? base * 0.7 : items_.size() > 28 ? base * 0.85 : base;
}

void GraphLegend::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), chart::paletteColour(background_));
  const QColor fg = chart::paletteColour(background_ == 0 || background_ == 8 ? 15 : 0);
  const QFontMetricsF fm(font());
  const double line = lineHeight();
  const double pad = 6;
  const double sample = fm.horizontalAdvance(QStringLiteral("MMM"));
  double y = pad + fm.ascent();
  for (const auto& item : items_) {
    double x = pad;
    if (item.sample) {
      p.setPen(QPen(chart::paletteColour(item.colour), 2));
      p.drawLine(QPointF(x, y - fm.ascent() / 3), QPointF(x + sample, y - fm.ascent() / 3));
      x += sample + pad;
    }
    const QString text = fm.elidedText(item.text, Qt::ElideRight, width() - pad - x);
    if (item.boxed) {
      p.setPen(fg);
      p.drawRect(QRectF(x - 3, y - fm.ascent() - 2, width() - x - pad + 3, fm.height() + 4));
    }
    p.setPen(item.sample ? chart::paletteColour(item.colour) : fg);
    p.drawText(QPointF(x, y), text);
    y += line;
  }
}

void GraphLegend::mousePressEvent(QMouseEvent* event) {
  const QFontMetricsF fm(font());
  const double top = 6;
  const double k = (event->position().y() - top) / lineHeight();
  const int item = k >= 0 ? static_cast<int>(k) : -1;
  emit itemClicked(item >= 0 && item < static_cast<int>(items_.size()) ? item : -1);
}

}  // namespace vnx::graphs
