// ConvertSeries: one parsed conversion applied to whole columns of samples.
// The rule is chosen once per call, never per sample, and nothing is
// allocated inside the loops.
#include <algorithm>
#include <cmath>

#include "core/channels/sensor_conversion.h"

namespace vnx::channels {

namespace {

// The missing-sample marker, used both as input and as output.
constexpr double kMissing = -99;

// The int16 form only recognises -99. The double form also treats inf and NaN as missing, so such
// a sample never reaches a formula.
bool missing(std::int16_t sample) {
  return sample == -99;
}
bool missing(double sample) {
  return sample == kMissing || !std::isfinite(sample);
}

// Anything that overflowed on the way is missing rather than inf or NaN.
double finiteOrMissing(double value) {
  return std::isfinite(value) ? value : kMissing;
}

// Piecewise-linear lookup that starts from the previous sample's bracket,
// since consecutive samples rarely move far.
class TableCursor {
 public:
  // points must be ascending in count. They must also be non-empty, because at() reads front() for
  // a count below the first point.
  explicit TableCursor(std::span<const TablePoint> points) : points_(points) {}

  // Example with points (0,0), (100,10) and (200,30). A count of 150 brackets at index 1 and gives
  // 10 + 20*50/100 = 20. A count of 250 gives 30, and -5 gives 0, so results never go beyond the
  // end values.
  double at(double c) {
    const int n = static_cast<int>(points_.size());
    // bracket_: the last point at or below c (-1 below the first point).
    while (bracket_ + 1 < n && points_[static_cast<std::size_t>(bracket_ + 1)].count <= c)
      ++bracket_;
    while (bracket_ >= 0 && points_[static_cast<std::size_t>(bracket_)].count > c) --bracket_;
    if (bracket_ < 0) return points_.front().value;
    std::size_t i = static_cast<std::size_t>(bracket_);
    // With equal counts such as (100,10) and (100,20), a count of 100 reads 10. Because lo is the
    // last point at or below c, hi.count is above c whenever this branch is skipped, so the
    // division below never divides by zero.
    if (points_[i].count == c) {
      // Points with the same count: the first of them.
      while (i > 0 && points_[i - 1].count == c) --i;
      return points_[i].value;
    }
    if (bracket_ == n - 1) return points_.back().value;
    const TablePoint& lo = points_[i];
    const TablePoint& hi = points_[i + 1];
    return lo.value + (hi.value - lo.value) * (c - lo.count) / (hi.count - lo.count);
  }

 private:
  std::span<const TablePoint> points_;
  // Starts below the first point. The two loops move it either way, so samples in any order get
  // the right bracket; the cost grows only with how far the count moved.
  int bracket_ = -1;
};

// Only the shorter length of in and out is converted. The multiplier is folded into the
// coefficients once, outside the loops.
template <typename Sample>
void convertAll(const SensorConversion& conv, std::span<const Sample> in, std::span<double> out,
                double m) {
  const std::size_t n = std::min(in.size(), out.size());
  switch (conv.rule) {
    case SensorRule::None:
      // No rule: the series reads 0, as it always has.
      for (std::size_t i = 0; i < n; ++i) out[i] = missing(in[i]) ? kMissing : 0.0;
      return;
    case SensorRule::Invalid:
      for (std::size_t i = 0; i < n; ++i) out[i] = kMissing;
      return;
    // Velocity is converted here exactly like Polynomial. The degree is chosen once from which of
    // a3 and a2 are nonzero. For example, a0 = 1 and a1 = 2 with m = 1 turn count 10 into 21.
    case SensorRule::Polynomial:
    case SensorRule::Velocity: {
      const double b0 = conv.a0 * m, b1 = conv.a1 * m, b2 = conv.a2 * m, b3 = conv.a3 * m;
      if (conv.a3 != 0) {
        for (std::size_t i = 0; i < n; ++i) {
          const double c = static_cast<double>(in[i]);
          out[i] = missing(in[i]) ? kMissing : finiteOrMissing(b0 + c * (b1 + c * (b2 + c * b3)));
        }
      } else if (conv.a2 != 0) {
        for (std::size_t i = 0; i < n; ++i) {
          const double c = static_cast<double>(in[i]);
          out[i] = missing(in[i]) ? kMissing : finiteOrMissing(b0 + c * (b1 + c * b2));
        }
      } else {
        for (std::size_t i = 0; i < n; ++i) {
          const double c = static_cast<double>(in[i]);
          out[i] = missing(in[i]) ? kMissing : finiteOrMissing(b0 + b1 * c);
        }
      }
      return;
    }
    // A count of 801 and above reads 0. A count of 119 and below reads what count 200 would give,
    // not the value at 119. For example, with a0 = -10 and a1 = 0.5, counts 100, 300 and 900 read
    // 90, 140 and 0.
    case SensorRule::Clamp150230: {
      const double b0 = conv.a0 * m, b1 = conv.a1 * m;
      for (std::size_t i = 0; i < n; ++i) {
        const double c = static_cast<double>(in[i]);
        double value = 0;
        if (c >= 801) {
          value = 0;
        } else if (c <= 119) {
          value = b0 + 200 * b1;
        } else {
          value = b0 + b1 * c;
        }
        out[i] = missing(in[i]) ? kMissing : finiteOrMissing(value);
      }
      return;
    }
    // With d = 1.5 the second term vanishes and k = 2.09 * 1.76715 ≈ 3.693, so count 140 gives k *
    // sqrt(100) ≈ 36.93. Any count up to 40 gives 0. The correction, scaled by m, is added in both
    // cases.
    case SensorRule::Airflow: {
      const double d = conv.airflowDiameter;
      const double area = 3.1416 * (d / 2) * (d / 2);
      const double k = (2.09 * area - 1.01 * area * (1.5 - d)) * m;
      const double offset = conv.correction * m;
      for (std::size_t i = 0; i < n; ++i) {
        const double c = static_cast<double>(in[i]);
        const double value = c > 40 ? k * std::sqrt(c - 40) : 0.0;
        out[i] = missing(in[i]) ? kMissing : finiteOrMissing(value + offset);
      }
      return;
    }
    case SensorRule::Table: {
      // An empty table gives every sample -99, and TableCursor is never built on no points.
      if (conv.tableSize <= 0) {
        for (std::size_t i = 0; i < n; ++i) out[i] = kMissing;
        return;
      }
      // One cursor serves the whole call, so each sample's search starts from the previous
      // sample's bracket.
      TableCursor cursor(conv.points());
      for (std::size_t i = 0; i < n; ++i) {
        if (missing(in[i])) {
          out[i] = kMissing;
          continue;
        }
        // The correction is added before the multiplier, so it is scaled with the table value.
        out[i] = finiteOrMissing((cursor.at(static_cast<double>(in[i])) + conv.correction) * m);
      }
      return;
    }
  }
}

}  // namespace

void ConvertSeries(const SensorConversion& conversion, std::span<const std::int16_t> samples,
                   std::span<double> out, double multiplier) {
  convertAll(conversion, samples, out, multiplier);
}

void ConvertSeries(const SensorConversion& conversion, std::span<const double> samples,
                   std::span<double> out, double multiplier) {
  convertAll(conversion, samples, out, multiplier);
}

std::vector<double> ConvertSeries(const SensorConversion& conversion,
                                  std::span<const std::int16_t> samples, double multiplier) {
  // The output is sized to the samples, so every sample is converted.
  std::vector<double> out(samples.size());
  convertAll(conversion, samples, std::span<double>(out), multiplier);
  return out;
}

std::vector<double> ConvertSeries(const SensorConversion& conversion,
                                  std::span<const double> samples, double multiplier) {
  std::vector<double> out(samples.size());
  convertAll(conversion, samples, std::span<double>(out), multiplier);
  return out;
}

// Uses the double form, so an inf or NaN sample reads -99. The initial -99 is always overwritten
// because one element is converted.
double convertSample(const SensorConversion& conversion, double sample, double multiplier) {
  double out = kMissing;
  convertAll(conversion, std::span<const double>(&sample, 1), std::span<double>(&out, 1),
             multiplier);
  return out;
}

}  // namespace vnx::channels
