/*
 * Draws the dashboard panel for one sample: the target is split by width into three columns (30 %,
 * 22 % and the remaining 46 %) and a helper paints each. Every value is read through valueAt,
 * which hides out-of-range samples and kNone or non-finite values, so a missing value leaves its
 * needle, bar or axle undrawn while frames and labels still appear. Gauge and pedal fills use
 * fraction against each series' own minimum and maximum; the shock axles and steering wheel scale
 * by the series' range field instead. The painter's state is saved and restored around everything.
 */
#include "ui/trackmap/dashboard_painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <tuple>

#include "core/common/number_text.h"
#include "ui/chart/chart_model.h"

namespace vnx::ui {

namespace {

constexpr double kPi = std::numbers::pi;

bool usable(double v) {
  return v != trackmap::kNone && std::isfinite(v);
}

// Series i at the sample; nullopt where the test has no value.
std::optional<double> valueAt(const trackmap::DashboardSeries& s, std::size_t i, int sample) {
  const auto& v = s.values[i];
  if (sample < 0 || static_cast<std::size_t>(sample) >= v.size()) return std::nullopt;
  const double x = v[static_cast<std::size_t>(sample)];
  return usable(x) ? std::optional<double>(x) : std::nullopt;
}

// Where a value lies between a series' minimum and maximum, 0..1.
double fraction(const trackmap::DashboardSeries& s, std::size_t i, double v) {
  const double range = s.maximum[i] - s.minimum[i];
  // A flat or inverted range gives 0, so a constant series shows an empty bar; e.g. minimum 0,
  // maximum 8000 and value 6000 give 0.75, and 9000 is clamped to 1.
  return range > 0 ? std::clamp((v - s.minimum[i]) / range, 0.0, 1.0) : 0.0;
}

QString number(double v) {
  // Formats through the number picture and trims the blanks around the result before it becomes a
  // QString.
  return QString::fromStdString(
      std::string(common::trimBlanks(common::formatPicture(v, "#####0"))));
}

void speedGauge(QPainter& p, const QRectF& r, const trackmap::DashboardSeries& s, int sample,
                const QColor& ink) {
  // The RPM bar takes 14 % of the height but at least 10 px, with 14 px of labels below it and 2
  // px spare; the dial gets the rest.
  const double barH = std::max(10.0, r.height() * 0.14);
  const QRectF dial(r.left(), r.top(), r.width(), r.height() - barH - 16);
  // Only a half circle is drawn, so the radius is bounded by half the width and by the full dial
  // height; e.g. a 200 by 80 dial gives min(200, 160) / 2 - 4 = 76.
  const double radius = std::max(4.0, std::min(dial.width(), dial.height() * 2) / 2 - 4);
  const QPointF centre(dial.center().x(), dial.bottom() - 2);
  p.setPen(QPen(ink, 1.5));
  // Qt arc angles are in sixteenths of a degree from the 3 o'clock position, counterclockwise, so
  // 0 to 180 * 16 is the upper half.
  p.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 0, 180 * 16);
  p.drawText(QRectF(centre.x() - radius, centre.y() - radius * 0.6, 2 * radius, radius * 0.4),
             Qt::AlignCenter, QStringLiteral("MPH"));
  if (const auto v = valueAt(s, 0, sample)) {
    // The needle turns through half a circle over the series' range.
    const double a = kPi - kPi * fraction(s, 0, *v);
    p.setPen(QPen(chart::paletteColour(12), 2));
    // Screen y grows downward, so the sine is negated to keep the needle in the upper half.
    p.drawLine(centre, centre + QPointF(std::cos(a) * radius * 0.9, -std::sin(a) * radius * 0.9));
    p.setPen(ink);
    p.drawText(QRectF(centre.x() - radius, centre.y() - radius * 0.35, 2 * radius, radius * 0.35),
               Qt::AlignCenter, number(*v));
  }
  // Engine RPM bar from 0 to its rounded-up maximum, the ends labelled.
  const QRectF bar(r.left() + 4, r.bottom() - barH - 14, r.width() - 8, barH);
  p.setPen(ink);
  p.setBrush(Qt::NoBrush);
  p.drawRect(bar);
  if (const auto v = valueAt(s, 1, sample))
    p.fillRect(QRectF(bar.left(), bar.top(), bar.width() * fraction(s, 1, *v), bar.height()),
               chart::paletteColour(10));
  const QRectF labels(bar.left(), bar.bottom(), bar.width(), 14);
  // The ends show the series' stored minimum and maximum, not the current value.
  p.drawText(labels, Qt::AlignLeft | Qt::AlignTop, number(s.minimum[1]));
  p.drawText(labels, Qt::AlignRight | Qt::AlignTop, number(s.maximum[1]));
}

void pedalBars(QPainter& p, const QRectF& r, const trackmap::DashboardSeries& s, int sample,
               int lap, const QColor& ink) {
  // Each pedal bar is a quarter of the column width, at least 8 px; brake sits at the left edge,
  // throttle at the right, and the lap number in the gap between.
  const double w = std::max(8.0, r.width() * 0.25);
  const QRectF brake(r.left() + 4, r.top() + 16, w, r.height() - 20);
  const QRectF throttle(r.right() - 4 - w, r.top() + 16, w, r.height() - 20);
  p.setPen(ink);
  p.setBrush(Qt::NoBrush);
  // Each tuple holds the bar's rectangle, its series index, its palette entry and its label.
  for (const auto& [bar, index, colour, label] :
       {std::tuple{brake, std::size_t{7}, 12, "Brake"},
        std::tuple{throttle, std::size_t{8}, 10, "Throttle"}}) {
    p.drawRect(bar);
    if (const auto v = valueAt(s, index, sample)) {
      // Bars fill upward from the bottom by the value's fraction.
      const double h = bar.height() * fraction(s, index, *v);
      p.fillRect(QRectF(bar.left(), bar.bottom() - h, bar.width(), h),
                 chart::paletteColour(colour));
    }
    const QRectF above(bar.left() - 4, r.top(), bar.width() + 8, 14);
    // The label is elided so it never spills past a narrow bar's text box.
    p.drawText(above, Qt::AlignCenter,
               p.fontMetrics().elidedText(QString::fromLatin1(label), Qt::ElideRight,
                                          static_cast<int>(above.width())));
  }
  const QRectF middle(brake.right(), r.top(), throttle.left() - brake.right(), r.height());
  p.drawText(middle, Qt::AlignCenter, QStringLiteral("Lap\n%1").arg(lap));
}

void shocksAndWheel(QPainter& p, const QRectF& r, const trackmap::DashboardSeries& s, int sample,
                    bool reversed, const QColor& ink) {
  p.setPen(ink);
  const QRectF head(r.left(), r.top(), r.width(), 28);
  p.drawText(head, Qt::AlignLeft | Qt::AlignTop,
             p.fontMetrics().elidedText(QStringLiteral("Shock Movement:  View from Rear"),
                                        Qt::ElideRight, static_cast<int>(head.width())));
  p.setPen(chart::paletteColour(9));
  p.drawText(head, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Blue=Front"));
  p.setPen(chart::paletteColour(12));
  p.drawText(head, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("Red=Rear"));
  // Axle lines: each end raised by its shock's travel against four times the
  // largest shock range, so the four share one scale.
  double span = 0;
  // span starts as the largest range among the four shock series; all ranges zero gives 1, so the
  // division in lift stays defined.
  for (std::size_t i : {2u, 3u, 5u, 6u}) span = std::max(span, s.range[i]);
  span = span > 0 ? 4 * span : 1;
  const QRectF axles(r.left() + 4, head.bottom() + 4, r.width() * 0.55, r.height() - 36);
  const double mid = axles.center().y();
  auto axle = [&](std::size_t right, std::size_t left, int colour) {
    const auto rv = valueAt(s, right, sample), lv = valueAt(s, left, sample);
    // An axle is skipped only when both ends lack a value; a single missing end sits on the
    // midline.
    if (!rv && !lv) return;
    auto lift = [&](std::optional<double> v, std::size_t i) {
      if (!v) return 0.0;
      const double centre = (s.maximum[i] + s.minimum[i]) / 2;
      // Lift is measured from the middle of that shock's minimum and maximum; e.g. a largest range
      // of 2 gives span 8, so a value 1 above the middle lifts by 1 / 8 * 2 = a quarter of the box
      // height.
      return (*v - centre) / span * axles.height() * 2;
    };
    p.setPen(QPen(chart::paletteColour(colour), 2));
    // Left shock at the left end and right shock at the right end, matching the view from the
    // rear.
    p.drawLine(QPointF(axles.left(), mid - lift(lv, left)),
               QPointF(axles.right(), mid - lift(rv, right)));
  };
  axle(2, 3, 9);   // front: RF, LF
  axle(5, 6, 12);  // rear: RR, LR
  // The steering wheel, turned by a quarter circle over the steering range.
  const double radius = std::max(4.0, std::min(r.width() * 0.2, (r.height() - 36) / 2));
  const QPointF c(r.right() - radius - 4, axles.center().y());
  p.setPen(QPen(ink, 2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(c, radius, radius);
  double turn = 0;
  // Without a value or a positive steering range the wheel stays straight.
  if (const auto v = valueAt(s, 4, sample); v && s.range[4] > 0) {
    const double centre = (s.maximum[4] + s.minimum[4]) / 2;
    // The turn is pi / 4 times the offset from the middle over the range, so an offset equal to
    // the range turns a quarter circle; reversed flips the direction.
    turn = (kPi / 4) * (*v - centre) / s.range[4] * (reversed ? -1 : 1);
  }
  // Three spokes at about -13, 90 and -167 degrees, all rotated together by the turn.
  for (double spoke : {-0.07 * kPi, kPi / 2, -0.93 * kPi}) {
    const double a = spoke - turn;
    p.drawLine(c, c + QPointF(std::cos(a) * radius, -std::sin(a) * radius));
  }
}

}  // namespace

void paintDashboard(QPainter& painter, const QRectF& target, const DashboardPicture& picture) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The background is filled even without a series, so an empty picture is a plain panel.
  painter.fillRect(target, chart::paletteColour(picture.background));
  // Clipping keeps every gauge, label and needle inside the target.
  painter.setClipRect(target);
  if (picture.series) {
    // Palette entry 0 gets white ink; every other background gets black.
    const QColor ink = picture.background == 0 ? QColor(Qt::white) : QColor(Qt::black);
    QFont font = painter.font();
    // The font follows the height: height / 12 kept between 8 and 13 px, e.g. a 120 px panel gives
    // 10 px.
    font.setPixelSize(std::clamp(static_cast<int>(target.height() / 12), 8, 13));
    painter.setFont(font);
    const double w = target.width();
    const QRectF gauge(target.left() + 4, target.top() + 4, w * 0.3 - 8, target.height() - 8);
    const QRectF pedals(target.left() + w * 0.3, target.top() + 4, w * 0.22, target.height() - 8);
    const QRectF shocks(target.left() + w * 0.54, target.top() + 4, w * 0.46 - 4,
                        target.height() - 8);
    speedGauge(painter, gauge, *picture.series, picture.sample, ink);
    pedalBars(painter, pedals, *picture.series, picture.sample, picture.lap, ink);
    shocksAndWheel(painter, shocks, *picture.series, picture.sample, picture.steeringReversed, ink);
  }
  painter.restore();
}

}  // namespace vnx::ui
