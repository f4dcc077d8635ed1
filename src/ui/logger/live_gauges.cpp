/*
 * Paints the live screen's dial, bar and lamp, and maps a value to a needle angle or a bar
 * fraction. Each setter stores its value and schedules a repaint; paintEvent draws only from the
 * stored fields. A warning of -1 means none; otherwise it is a palette index used for the frame
 * and the value text.
 */
#include "ui/logger/live_gauges.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "ui/chart/chart_model.h"

namespace vnx::ui {

namespace {

// The gauge frame: 3 wide in black, or 10 wide in the warning colour.
QPen borderPen(int warning) {
  if (warning < 0) return QPen(Qt::black, 3);
  return QPen(chart::paletteColour(warning), 10);
}

// Value text is black without a warning, else it takes the warning's palette colour.
QColor valueColour(int warning) {
  return warning < 0 ? QColor(Qt::black) : chart::paletteColour(warning);
}

}  // namespace

// Expanded, the formula is lowAngle + scale x (value - low). For the scale 0..100 and the value
// 50: scale = -4.712/100 = -0.0471, and the angle is 3.927 - 2.356 = 1.571, straight up. A value
// below low clamps to 225 degrees. The test !(high > low) also catches NaN bounds.
double dialNeedleAngle(double value, double low, double high) {
  if (!std::isfinite(value) || !(high > low)) return kDialLowAngle;
  const double scale = -kDialSweep / (high - low);
  const double offset = low - kDialLowAngle / scale;
  return scale * (std::clamp(value, low, high) - offset);
}

// The division is reached only when low < value < high, so high - low is positive there. For
// 0..200 and the value 50 the result is 0.25.
double barFraction(double value, double low, double high) {
  if (!std::isfinite(value) || value <= low) return 0.0;
  if (value >= high) return 1.0;
  return (value - low) / (high - low);
}

DialGauge::DialGauge(QWidget* parent) : QWidget(parent) {
  setMinimumSize(150, 150);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void DialGauge::setTitle(const QString& title) {
  // setTitle and setWarning skip the repaint when nothing changed; setScale, setScaleAngles and
  // setReading always repaint.
  if (title == title_) return;
  title_ = title;
  update();
}

void DialGauge::setScale(const QString& low, const QString& high) {
  low_ = low;
  high_ = high;
  update();
}

void DialGauge::setScaleAngles(double lowAngle, double highAngle) {
  lowAngle_ = lowAngle;
  highAngle_ = highAngle;
  update();
}

void DialGauge::setReading(double needleAngle, const QString& valueText) {
  angle_ = needleAngle;
  value_ = valueText;
  update();
}

void DialGauge::setWarning(int colour) {
  if (colour == warning_) return;
  warning_ = colour;
  update();
}

void DialGauge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The 12 px margin leaves 6 px on each side, which holds the outer half of the 10-wide warning
  // frame.
  const double side = std::min(width(), height()) - 12.0;
  const QPointF centre(width() / 2.0, height() / 2.0);
  const double r = side / 2.0;
  p.setPen(borderPen(warning_));
  p.setBrush(Qt::white);
  p.drawEllipse(centre, r, r);

  // Ticks: ten steps between the ends of the scale.
  p.setPen(QPen(Qt::black, 1.5));
  for (int i = 0; i <= 10; ++i) {
    // Tick angles are spaced evenly from lowAngle_ to highAngle_. Ticks 0, 5 and 10 start further
    // in at 0.78 r, which makes the ends and the middle longer.
    const double a = lowAngle_ + (highAngle_ - lowAngle_) * i / 10.0;
    // The sine is negated because screen y grows downwards while the angles run counter-clockwise.
    const QPointF dir(std::cos(a), -std::sin(a));
    const double inner = i % 5 == 0 ? 0.78 : 0.86;
    p.drawLine(centre + dir * (r * inner), centre + dir * (r * 0.94));
  }
  QFont small = font();
  small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.85));
  p.setFont(small);
  const auto label = [&](double a, const QString& text) {
    const QPointF at = centre + QPointF(std::cos(a), -std::sin(a)) * (r * 0.72);
    p.drawText(QRectF(at.x() - 40, at.y() - 10, 80, 20), Qt::AlignCenter, text);
  };
  // The end labels sit a little into the gap of the sweep, clear of a needle at rest.
  const double intoGap = lowAngle_ > highAngle_ ? 0.35 : -0.35;
  label(lowAngle_ + intoGap, low_);
  label(highAngle_ - intoGap, high_);

  p.setFont(font());
  // The title sits in a band above the centre and the value text in a band below it, both 2 r
  // wide.
  p.drawText(QRectF(centre.x() - r, centre.y() - r * 0.5, 2 * r, r * 0.3), Qt::AlignCenter, title_);
  QFont big = font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.3);
  p.setFont(big);
  p.setPen(valueColour(warning_));
  p.drawText(QRectF(centre.x() - r, centre.y() + r * 0.25, 2 * r, r * 0.35), Qt::AlignCenter,
             value_);

  // The needle: radius 0.8 from the centre at the loop's angle.
  const QPointF tip = centre + QPointF(std::cos(angle_), -std::sin(angle_)) * (r * 0.8);
  p.setPen(QPen(chart::paletteColour(12), 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centre, tip);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawEllipse(centre, 5, 5);
}

BarGauge::BarGauge(QWidget* parent) : QWidget(parent) {
  setMinimumSize(200, 60);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BarGauge::setTitle(const QString& title) {
  if (title == title_) return;
  title_ = title;
  update();
}

void BarGauge::setScale(const QString& low, const QString& high) {
  low_ = low;
  high_ = high;
  update();
}

void BarGauge::setReading(double fraction, const QString& valueText) {
  // A NaN fraction shows an empty bar; any other value is held to 0..1.
  fraction_ = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
  value_ = valueText;
  update();
}

void BarGauge::setWarning(int colour) {
  if (colour == warning_) return;
  warning_ = colour;
  update();
}

void BarGauge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const int textHeight = fontMetrics().height();
  p.setPen(Qt::black);
  p.drawText(QRect(4, 0, width() / 2, textHeight), Qt::AlignLeft | Qt::AlignVCenter, title_);
  p.setPen(valueColour(warning_));
  p.drawText(QRect(width() / 2, 0, width() / 2 - 4, textHeight), Qt::AlignRight | Qt::AlignVCenter,
             value_);
  // The bar leaves one text line above it for the title and value, and one below it for the scale
  // ends.
  const QRectF bar(6, textHeight + 4, width() - 12, height() - 2 * textHeight - 10);
  p.fillRect(bar, Qt::white);
  // The fill width is the bar width times the fraction: 188 px at 0.25 fills 47 px.
  p.fillRect(QRectF(bar.left(), bar.top(), bar.width() * fraction_, bar.height()),
             chart::paletteColour(9));
  p.setPen(borderPen(warning_));
  p.setBrush(Qt::NoBrush);
  p.drawRect(bar);
  p.setPen(Qt::black);
  const QRect scale(4, height() - textHeight - 2, width() - 8, textHeight);
  p.drawText(scale, Qt::AlignLeft | Qt::AlignVCenter, low_);
  p.drawText(scale, Qt::AlignRight | Qt::AlignVCenter, high_);
}

RoundLamp::RoundLamp(QWidget* parent) : QWidget(parent) {
  setFixedSize(22, 22);
}

void RoundLamp::setColour(int paletteIndex) {
  if (paletteIndex == colour_) return;
  colour_ = paletteIndex;
  update();
}

void RoundLamp::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::darkGray, 1));
  p.setBrush(chart::paletteColour(colour_));
  // The circle is inset 2 px so its 1 px outline is not clipped at the widget's edge.
  p.drawEllipse(QRectF(2, 2, width() - 4, height() - 4));
}

}  // namespace vnx::ui
