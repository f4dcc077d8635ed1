#pragma once
// Cursor readouts, statistics between two cursors, cursor placement and
// stepping, time alignment and the keep-section outline of a graph.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vnx::graphs {

inline constexpr double kMissing = -99;

// The points of one curve as the cursor sees them (thinned).
struct CursorCurve {
  std::span<const double> x, y;
};

struct Window {
  double xMin = 0, xMax = 1, yMin = 0, yMax = 1;
  bool inside(double x, double y) const { return x > xMin && x < xMax && y > yMin && y < yMax; }
};

// The value of a curve at x: exact, or interpolated between the two points
// around it (missing points passed over); nullopt beyond the curve's first or
// last point.
std::optional<double> valueAt(const CursorCurve& curve, double x);

// Readout picture from the multiplier (nullopt: none) and the y-axis format.
std::string readoutFormat(std::optional<double> multiplier, std::string_view yFormat);
// The picture of one curve's readouts: a BSFC value "##.000", torque and power
// (by their quantity code, or a name holding the preferred unit word) the
// results format of the preferences, any other readoutFormat.
std::string curveReadoutFormat(std::optional<double> multiplier, std::string_view yFormat,
                               std::string_view name, int quantityCode,
                               std::string_view resultsFormat,
                               std::string_view torqueWord, std::string_view powerWord);
// The readout text: "@" beyond the curve, else the value / multiplier in the
// format and three spaces.
std::string readoutText(std::optional<double> value, double multiplier, std::string_view format);
// A readout (or statistic) with the curve's unit after its number: "2.50 psi   Avg";
// "@" and readouts of curves without a unit stay as they are.
std::string readoutWithUnit(std::string_view readout, std::string_view unit);

enum class StatKind { None = 0, Average = 1, Maximum = 2, Minimum = 3 };
// The statistic over the points whose x lies between the two cursors (either
// order); nullopt when no point lies there.
std::optional<double> statistic(const CursorCurve& curve, double x1, double x2, StatKind kind);

// Where a cursor goes when turned on: the x of the first point (second cursor:
// the last, scanning backwards) inside the window; nullopt when none is.
std::optional<double> firstCursorX(std::span<const CursorCurve> curves, const Window& window,
                                   bool fromEnd);

// The nearest point strictly left (direction < 0) or right of x over all
// curves, inside the window; nullopt when there is none (the program beeps).
std::optional<double> stepCursor(std::span<const CursorCurve> curves, const Window& window,
                                 double x, int direction);
// With Shift: a jump of a tenth of the window, held to the window and then to
// the data's x range.
double jumpCursor(std::span<const CursorCurve> curves, const Window& window, double x,
                  int direction);

// The keep-section outline, in seconds rounded to 0.1: a negative start
// becomes 0, a reversed pair is swapped; nullopt when start > end - 1.
struct Section {
  double start = 0, end = 0;
};
std::optional<Section> keepSection(double from, double to);

// Time alignment of one test: each shift adds to its offset.
struct TimeAlignment {
  bool adjustedShown = false;
  int highlightedTest = -1;
  double shiftSize = 0.1;
  std::vector<double> offsets = std::vector<double>(10, 0.0);

  // Shifts the highlighted test (test 0 when none) by direction x shiftSize
  // (x 10 with fast); returns the test shifted.
  int shift(int direction, bool fast);
  double offsetOf(int test) const;
  void reset();
};

inline constexpr std::string_view kNoPointsForCursor =
    "No data points appear on graph.  Select Full View from menu before turning on the Cursor.";

}  // namespace vnx::graphs
