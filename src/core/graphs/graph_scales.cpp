/*
 * Turns data extremes into rounded axis scales and supplies the display rules around them: number
 * formats by range, fine-grid parts, series thinning, pan and zoom shifts, automatic multipliers
 * with their legend text, and default curve colours. scaleRule is the entry point for scales. It
 * widens a flat range, calls fit, which asks pickStep for a step and a count, and refits from zero
 * when the result straddles zero, so a grid line lands on it. No function keeps state; each result
 * depends only on its arguments.
 */
#include "core/graphs/graph_scales.h"

#include <algorithm>
#include <cmath>

#include "core/common/number_text.h"

namespace vnx::graphs {

namespace {

struct Pick {
  double step;
  int count;
};

// Steps 1 to 4 of the rule for a range of size span > 0 (bottom b).
Pick pickStep(double span) {
  const double r = span / 10000.0;
  // The power of ten putting 10^i x r into [10, 100).
  int i = static_cast<int>(std::ceil(std::log10(10.0 / r) - 1e-12));
  // This steps back one power when rounding in the log pushes 10^i x r up to 100 or more, which
  // would make u ten times too large.
  if (std::abs(std::pow(10.0, i) * r) >= 100) --i;
  const double u = std::pow(10.0, 5 - i - 1);
  static constexpr double kFactors[] = {5, 10, 2.5, 2, 4, 8, 3, 6};
  double bestF = -1, bestFactor = 10;
  int bestCount = 0;
  // Only counts strictly between 2.5 and 11.5 steps qualify. An exact whole count ends the search
  // at once; otherwise the largest fractional part wins and its count is rounded up. For span 73,
  // factor 10 gives 7.3 (count 8) and beats factor 8 at 9.125, so the step is 10 with 8 steps.
  for (double factor : kFactors) {
    const double n = span / (u * factor);
    if (!(n > 2.5 && n < 11.5)) continue;
    const double f = n - std::floor(n + 0.0001);
    if (std::abs(f) < 0.001) {
      bestFactor = factor;
      bestCount = static_cast<int>(std::floor(n + 0.0001));
      bestF = 2;  // exact: wins at once
      break;
    }
    if (f > bestF) {
      bestF = f;
      bestFactor = factor;
      bestCount = static_cast<int>(std::floor(n + 1.0001));
    }
  }
  Pick p{u * bestFactor, bestCount};
  // A count this low only comes from no factor qualifying, since any qualifying count is at least
  // 3; the step is then u x 10 with 4 steps.
  if (p.count <= 1) p.count = 4;
  // Three to five steps are halved into six to ten finer ones. Span 100 gets 4 steps of 25 and
  // ends with 8 steps of 12.5.
  if (p.count >= 3 && p.count <= 5) {
    p.count *= 2;
    p.step /= 2;
  }
  return p;
}

AxisScale fit(double lo, double hi) {
  const Pick p = pickStep(hi - lo);
  AxisScale s{lo, 0, p.step, p.count};
  // A zero bottom stays 0, and any other is floored to a whole step. The top gains one extra step
  // only when count steps from that bottom fall short of hi; 0..73 reaches 80 in 8 steps of 10 and
  // needs none.
  if (lo != 0) s.minimum = std::floor(lo / p.step + 0.0001) * p.step;
  s.maximum = s.minimum + p.count * p.step;
  if (s.maximum < hi) {
    s.maximum += p.step;
    ++s.divisions;
  }
  return s;
}

}  // namespace

AxisScale scaleRule(double a, double b) {
  if (!std::isfinite(a) || !std::isfinite(b)) return {};
  double lo = std::min(a, b), hi = std::max(a, b);
  const double size = std::max(std::abs(lo), std::abs(hi));
  // A range is flat when its ends differ by under a billionth of their size, or by under 1e-12. It
  // is widened by 10% of the size, or by 0.5 around zero, without pushing a non-negative bottom
  // below 0, so 5..5 becomes 4.5..5.5.
  if (hi - lo <= size * 1e-9 || hi - lo < 1e-12) {
    // Flat data: a range around the value, so there is something to divide.
    const double half = size > 0 ? size * 0.1 : 0.5;
    lo = lo >= 0 && lo - half < 0 ? 0 : lo - half;
    hi += half;
  }
  AxisScale s = fit(lo, hi);
  // Only a scale with bounds strictly on both sides of zero is refitted.
  if (!(s.minimum < 0 && s.maximum > 0)) return s;
  // Straddling zero: fit the larger side from 0, then extend the other side
  // to whole steps so a grid line falls on zero.
  const bool upper = std::abs(hi) >= std::abs(lo);
  // For -15..73, fit gives steps of 8 from -16, which straddles zero. fit(0, 73) then gives 0..80
  // by 10, and the bottom floors to -20, so the result is -20..80 in 10 steps of 10.
  AxisScale side = upper ? fit(0, hi) : fit(lo, 0);
  if (!upper) {
    // fit(lo, 0) rounds the bottom; its top is 0 or just above.
    side.maximum = 0;
    // The lower side's divisions are recounted from its minimum up to the forced top of 0.
    side.divisions = static_cast<int>(std::llround(-side.minimum / side.step));
  }
  double step = side.step;
  double bottom = upper ? std::floor(lo / step - 1e-9) * step : side.minimum;
  double top = upper ? side.maximum : std::ceil(hi / step - 1e-9) * step;
  int divisions = static_cast<int>(std::llround((top - bottom) / step));
  // More than 12 divisions doubles the step once and rounds both ends outward to the new step.
  if (divisions > 12) {
    step *= 2;
    bottom = std::floor(bottom / step - 1e-9) * step;
    top = std::ceil(top / step - 1e-9) * step;
    divisions = static_cast<int>(std::llround((top - bottom) / step));
  }
  return {bottom, top, step, std::max(divisions, 1)};
}

std::string yAxisFormat(double range) {
  range = std::abs(range);
  if (range < 0.01) return ".00000";
  if (range < 10) return ".000";
  if (range < 100) return ".00";
  if (range <= 1000) return "#####.0";
  return "####0";
}

std::string xAxisFormat(double range) {
  range = std::abs(range);
  if (range < 0.01) return ".00000";
  if (range < 0.1) return ".0000";
  if (range < 1) return ".000";
  if (range < 10) return ".00";
  if (range < 100) return ".0";
  return "#####0";
}

// The step's leading digits are scaled into [1, 10), and the first of 5, 3, 4 parts that splits
// them into whole units of at least 1 wins. Steps of 5, 30 and 40 give 5, 3 and 4; steps of 10 or
// 2.5 fall through to 2.
int fineGridParts(double step) {
  double f = std::abs(step);
  // Zero, NaN and infinite steps must return here, because the scaling loops below would never end
  // for them.
  if (!(f > 0) || !std::isfinite(f)) return 2;
  while (f >= 10) f /= 10;
  while (f < 1) f *= 10;
  for (int parts : {5, 3, 4}) {
    const double q = f / parts;
    if (std::abs(q - std::round(q)) <= 0.1 && std::round(q) >= 1) return parts;
  }
  return 2;
}

int thinningFactor(std::size_t points) {
  if (points < 4001) return 1;
  // The smallest divisor j that brings the count below 4001 is found, but a j of 5 or more is
  // returned one higher. 10000 points give 3 (3333 kept); 20000 points reach j = 5 and return 6
  // (3333 kept).
  for (std::size_t j = 2;; ++j)
    if (points / j < 4001) return static_cast<int>(j >= 5 ? j + 1 : j);
}

std::size_t thinnedCount(std::size_t points) {
  return points / static_cast<std::size_t>(thinningFactor(points));
}

void shiftRange(double& minimum, double& maximum, double step, int pan, int zoom) {
  const double half = step / 2;
  // With step 10, pan 1 moves both ends up by 5, and zoom 1 moves the minimum down by 5 and the
  // maximum up by 5.
  minimum += pan * half - zoom * half;
  maximum += pan * half + zoom * half;
  // When a zoom pulls the ends past each other, the maximum is put half a step above the minimum
  // (at least 1e-9), so the range stays positive.
  if (maximum <= minimum) maximum = minimum + std::max(std::abs(half), 1e-9);
}

double autoMultiplier(const TypeRange& type, double yDataMin, double yDataMax,
                      bool rpmTorqueAndPower) {
  const double dataRange = yDataMax - yDataMin;
  const double range = type.maximum - type.minimum;
  // The multiplier stays 1 unless the type has values, spans under a fifth of the data range and
  // starts below 30% of the data maximum.
  if (!type.any || !(range > 0) || !(range < 0.2 * dataRange) || !(type.minimum < 0.3 * yDataMax))
    return 1;
  const double ratio = dataRange / range;
  // The ratio of ranges picks a starting power of ten, which is divided by ten until the type's
  // maximum times it fits the limit. For data 0..5000 and a type 0..12, the ratio of about 417
  // gives 1000; 12 x 1000 exceeds 7500 (1.5 x 5000), so 100 is returned.
  double m = ratio > 2000 ? 10000 : ratio > 200 ? 1000 : ratio > 20 ? 100 : 10;
  const double limit = yDataMax * (rpmTorqueAndPower ? 4 : 1.5);
  while (m > 1 && type.maximum * m > limit) m /= 10;
  return m < 1 ? 1 : m;
}

double combineMultiplier(double existing, double factor) {
  return std::clamp(existing * factor, 0.001, 10000.0);
}

std::string legendName(double multiplier, std::string_view name) {
  if (multiplier == 1) return std::string(name);
  std::string m = common::formatPicture(multiplier, "####.####");
  // A trailing point is dropped, and a leading point gets a 0 before it.
  if (!m.empty() && m.back() == '.') m.pop_back();
  if (!m.empty() && m.front() == '.') m.insert(m.begin(), '0');
  return m + " x " + std::string(name);
}

double multiplierOf(std::string_view legend) {
  const auto x = legend.find(" x ");
  if (x == std::string_view::npos) return 1;
  const auto head = common::trimBlanks(legend.substr(0, x));
  // Only a head made of digits and points counts, so a legend like "Gear x Ratio" gives 1; a
  // parsed value of 0 or less also gives 1.
  if (head.empty() || head.find_first_not_of("0123456789.") != std::string_view::npos) return 1;
  const double m = common::leadingNumber(head);
  return m > 0 ? m : 1;
}

double snapMinimumToZero(double yMin, double yMax) {
  // With a maximum of 100, a minimum of -0.5 is under 1% and becomes 0, while -2 stays.
  return yMin < 0 && std::abs(yMin) < 0.01 * std::abs(yMax) ? 0 : yMin;
}

int defaultCurveColour(int n, int background) {
  static constexpr int kOnBlack[] = {9, 10, 11, 12, 13, 14, 15, 1, 2, 3, 4, 5, 6, 7};
  static constexpr int kOnLight[] = {9, 10, 11, 12, 13, 14, 1, 2, 3, 4, 5, 6, 8};
  // Curve numbers below 1 use the first entry, and the tables repeat every 14 or 13 curves; curve
  // 50 on a background of 0 takes index 0.
  const int k = std::max(n, 1) - 1;
  if (background == 0) return n == 50 ? 0 : kOnBlack[k % 14];
  return kOnLight[k % 13];
}

}  // namespace vnx::graphs
