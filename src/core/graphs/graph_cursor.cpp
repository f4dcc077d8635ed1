/*
 * Reads and moves the graph cursor over CursorCurve points (the thinned, scaled points of a
 * GraphCurve). valueAt interpolates a y value at the cursor, the format functions choose how
 * readouts print, statistic summarises a curve between two cursors, and the step and jump
 * functions find the next cursor x inside a Window. TimeAlignment keeps the per-test x offsets
 * that buildGraph adds.
 */
#include "core/graphs/graph_cursor.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/common/number_text.h"
#include "core/reduction/output_units.h"

namespace vnx::graphs {

namespace {

bool present(double y) {
  return y != kMissing && std::isfinite(y);
}

std::size_t sizeOf(const CursorCurve& c) {
  return std::min(c.x.size(), c.y.size());
}

}  // namespace

// Skips missing points and interpolates linearly between the last present point left of x and the
// next one right of it: (0, 10) and (2, 20) give 15 at x = 1.
std::optional<double> valueAt(const CursorCurve& curve, double x) {
  const std::size_t n = sizeOf(curve);
  std::optional<std::size_t> before;
  for (std::size_t k = 0; k < n; ++k) {
    if (!present(curve.y[k])) continue;
    if (curve.x[k] == x) return curve.y[k];
    if (curve.x[k] < x) {
      before = k;
      continue;
    }
    if (!before) return std::nullopt;  // the cursor is before the curve's first point
    const double x0 = curve.x[*before], y0 = curve.y[*before];
    const double t = (x - x0) / (curve.x[k] - x0);
    return y0 + t * (curve.y[k] - y0);
  }
  return std::nullopt;  // beyond the last point
}

std::string readoutFormat(std::optional<double> m, std::string_view yFormat) {
  if (!m) return std::string(yFormat);
  // The row comes from the multiplier's size and the column from the y format, with any other
  // format in the last column: multiplier 1000 and ".000" give ".0000000".
  int row = *m > 100 ? 0 : *m > 1 ? 1 : *m > 0.001 ? 2 : 3;
  int col = yFormat == ".00000" ? 0 : yFormat == ".000" ? 1 : yFormat == "####0" ? 2 : 3;
  static constexpr std::string_view kTable[4][4] = {
      {".000000000", ".0000000", "#####.000", ".00000"},
      {".0000000", ".00000", "#####.0", ".000"},
      {".000", "#####.0", "#####.0", "####0"},
      {"#####.0", "####0", "####00000", "####000"},
  };
  return std::string(kTable[row][col]);
}

std::string curveReadoutFormat(std::optional<double> multiplier, std::string_view yFormat,
                               std::string_view name, int quantityCode,
                               std::string_view resultsFormat, std::string_view torqueWord,
                               std::string_view powerWord) {
  if (name.find("BSFC") != std::string_view::npos) return "##.000";
  // An empty word never matches; otherwise find("") would match every name.
  const auto holds = [&](std::string_view word) {
    return !word.empty() && name.find(word) != std::string_view::npos;
  };
  if (reduction::isTorqueCode(quantityCode) || reduction::isPowerCode(quantityCode) ||
      holds(torqueWord) || holds(powerWord))
    return std::string(resultsFormat);
  return readoutFormat(multiplier, yFormat);
}

std::string readoutText(std::optional<double> value, double multiplier, std::string_view format) {
  if (!value) return "@";
  // The cursor y values carry the multiplier, so dividing gives back the data value; a multiplier
  // of zero or below counts as 1.
  const double m = multiplier > 0 ? multiplier : 1;
  std::string text = common::formatPicture(*value / m, format);
  // "#" places drop a leading zero; a readout shows it (".5" reads badly beside numbers).
  if (text.empty() || text.front() == '.') text = "0" + text;
  if (text.size() > 1 && text[0] == '-' && text[1] == '.') text = "-0" + text.substr(1);
  return text + "   ";
}

std::string readoutWithUnit(std::string_view readout, std::string_view unit) {
  if (unit.empty() || readout.empty() || readout.front() == '@') return std::string(readout);
  // The unit goes before the first blank, so the padding from readoutText stays after it: "12.5
  // " with "psi" gives "12.5 psi   ". "@" readouts get no unit.
  const std::size_t gap = readout.find(' ');
  if (gap == std::string_view::npos) return std::string(readout) + " " + std::string(unit);
  return std::string(readout.substr(0, gap)) + " " + std::string(unit) +
         std::string(readout.substr(gap));
}

std::optional<double> statistic(const CursorCurve& curve, double x1, double x2, StatKind kind) {
  // Bounds may come in either order and are inclusive; the first present point seeds best, so y
  // values 2, 5, 3 give a maximum of 5 and an average of 10 / 3.
  const double lo = std::min(x1, x2), hi = std::max(x1, x2);
  double sum = 0, best = 0;
  std::size_t count = 0;
  for (std::size_t k = 0; k < sizeOf(curve); ++k) {
    const double x = curve.x[k], y = curve.y[k];
    if (!present(y) || x < lo || x > hi) continue;
    if (count == 0 || (kind == StatKind::Maximum && y > best) ||
        (kind == StatKind::Minimum && y < best))
      best = y;
    sum += y;
    ++count;
  }
  if (count == 0 || kind == StatKind::None) return std::nullopt;
  return kind == StatKind::Average ? sum / static_cast<double>(count) : best;
}

std::optional<double> firstCursorX(std::span<const CursorCurve> curves, const Window& w,
                                   bool fromEnd) {
  // The first curve with any present point inside the window decides, even if a later curve has
  // one further out.
  for (const auto& c : curves) {
    const std::size_t n = sizeOf(c);
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t k = fromEnd ? n - 1 - i : i;
      if (present(c.y[k]) && w.inside(c.x[k], c.y[k])) return c.x[k];
    }
  }
  return std::nullopt;
}

std::optional<double> stepCursor(std::span<const CursorCurve> curves, const Window& w, double x,
                                 int direction) {
  std::optional<double> best;
  for (const auto& c : curves) {
    for (std::size_t k = 0; k < sizeOf(c); ++k) {
      const double px = c.x[k];
      if (!present(c.y[k]) || !w.inside(px, c.y[k])) continue;
      // Takes the nearest present x strictly beyond x over all curves; nullopt when no point lies
      // that way in the window.
      if (direction < 0 ? px < x && (!best || px > *best) : px > x && (!best || px < *best))
        best = px;
    }
  }
  return best;
}

double jumpCursor(std::span<const CursorCurve> curves, const Window& w, double x, int direction) {
  // A jump is a tenth of the window width, held first to the window and then to the present data's
  // x span: window 0 to 50, x = 48 forward gives 53, then 50.
  double to = x + (direction < 0 ? -1 : 1) * (w.xMax - w.xMin) / 10;
  to = std::clamp(to, w.xMin, w.xMax);
  double lo = std::numeric_limits<double>::max(), hi = std::numeric_limits<double>::lowest();
  for (const auto& c : curves)
    for (std::size_t k = 0; k < sizeOf(c); ++k)
      if (present(c.y[k])) {
        lo = std::min(lo, c.x[k]);
        hi = std::max(hi, c.x[k]);
      }
  return lo <= hi ? std::clamp(to, lo, hi) : to;
}

std::optional<Section> keepSection(double from, double to) {
  // Ends are rounded to tenths and ordered, start is at least 0, and sections shorter than 1 are
  // refused: 3.04 to 3.96 gives 3.0 to 4.0, while 2.5 to 3.4 gives none.
  double start = std::round(from * 10) / 10, end = std::round(to * 10) / 10;
  if (start > end) std::swap(start, end);
  if (start < 0) start = 0;
  if (start > end - 1) return std::nullopt;
  return Section{start, end};
}

int TimeAlignment::shift(int direction, bool fast) {
  adjustedShown = true;
  // A negative highlight means the first test; offsets grows with zeros until it has an entry for
  // that test.
  if (highlightedTest < 0) highlightedTest = 0;
  const auto t = static_cast<std::size_t>(highlightedTest);
  if (t >= offsets.size()) offsets.resize(t + 1, 0.0);
  offsets[t] += (direction < 0 ? -1 : 1) * shiftSize * (fast ? 10 : 1);
  // Keep whole thousandths: repeated tenths must not drift.
  offsets[t] = std::round(offsets[t] * 1e6) / 1e6;
  return highlightedTest;
}

double TimeAlignment::offsetOf(int test) const {
  return test >= 0 && static_cast<std::size_t>(test) < offsets.size()
             ? offsets[static_cast<std::size_t>(test)]
             : 0.0;
}

void TimeAlignment::reset() {
  // Only the values are cleared: the vector keeps its size and adjustedShown is left as it was.
  std::fill(offsets.begin(), offsets.end(), 0.0);
}

}  // namespace vnx::graphs
