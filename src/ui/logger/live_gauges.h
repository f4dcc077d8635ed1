#pragma once
// The drawn parts of the live screen: the dial gauge, the bar gauge and the
// round lamps. They only paint what they are given; where a needle or a bar
// stands is worked out by the reading loop.

#include <QColor>
#include <QString>
#include <QWidget>

namespace vnx::ui {

// Dials sweep 270 degrees: the low end of the scale at 225 degrees, the high
// end at -45 (angles counter-clockwise from 3 o'clock).
inline constexpr double kDialLowAngle = 5 * 3.14159265358979323846 / 4;
inline constexpr double kDialSweep = 3 * 3.14159265358979323846 / 2;
inline constexpr double kDialHighAngle = kDialLowAngle - kDialSweep;

// The needle angle (radians) of a value on a low..high scale: scale x
// (value - offset), the value held within the scale. A value that is not a
// number, or a scale without width, leaves the needle at the low end.
double dialNeedleAngle(double value, double low, double high);
// The filled part 0..1 of a bar: 0 at or below low, 1 at or above high.
double barFraction(double value, double low, double high);

// A round dial: the needle from the centre at an angle (radians, counter-
// clockwise from 3 o'clock, as the reading loop gives it), the channel's name,
// its value text and the ends of its scale.
class DialGauge : public QWidget {
  Q_OBJECT
 public:
  explicit DialGauge(QWidget* parent = nullptr);

  void setTitle(const QString& title);
  void setScale(const QString& low, const QString& high);
  // Angles (radians) where the low and high ends of the scale are marked.
  void setScaleAngles(double lowAngle, double highAngle);
  void setReading(double needleAngle, const QString& valueText);
  // Palette colour of a warning, or -1: the border is then drawn 10 wide in
  // that colour instead of 3 wide in black.
  void setWarning(int colour);

  double needleAngle() const { return angle_; }
  int warning() const { return warning_; }
  QString valueText() const { return value_; }
  QString title() const { return title_; }
  QSize sizeHint() const override { return {200, 200}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString title_, value_, low_, high_;
  double angle_ = 0;
  double lowAngle_ = 0, highAngle_ = 0;
  int warning_ = -1;
};

// A horizontal bar filled to a fraction 0..1 of its width.
class BarGauge : public QWidget {
  Q_OBJECT
 public:
  explicit BarGauge(QWidget* parent = nullptr);

  void setTitle(const QString& title);
  void setScale(const QString& low, const QString& high);
  void setReading(double fraction, const QString& valueText);
  void setWarning(int colour);

  double fraction() const { return fraction_; }
  int warning() const { return warning_; }
  QString valueText() const { return value_; }
  QString title() const { return title_; }
  QSize sizeHint() const override { return {260, 64}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString title_, value_, low_, high_;
  double fraction_ = 0;
  int warning_ = -1;
};

// A round lamp in one of the 16 palette colours.
class RoundLamp : public QWidget {
  Q_OBJECT
 public:
  explicit RoundLamp(QWidget* parent = nullptr);
  void setColour(int paletteIndex);
  int colour() const { return colour_; }
  QSize sizeHint() const override { return {22, 22}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int colour_ = 0;
};

}  // namespace vnx::ui
