#pragma once
// What a chart shows, as plain values: curves, axes, titles, colours and the
// lines, boxes and texts drawn on top in data coordinates. The same model is
// drawn on screen, into images, PDF files and printer pages.

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vnx::chart {

// A y value of -99 marks a missing sample: not drawn, breaks the line, and
// never counts towards an automatic scale.
inline constexpr double kMissing = -99.0;
inline bool isMissing(double y) {
  return y == kMissing;
}

// The standard 16-colour palette: 0 black, 1 blue, ... 7 light grey,
// 8 dark grey, ... 15 white. Indices outside 0..15 are clamped.
QColor paletteColour(int index);

enum class LinePattern { Solid, Dash, Dot, DashDot, DashDotDot };
enum class GraphStyle { Line };

struct Curve {
  std::vector<double> x;
  std::vector<double> y;
  int colour = 0;
  LinePattern pattern = LinePattern::Solid;
  int thickness = 1;  // pixels on screen; scaled with the device's resolution
  bool visible = true;

  std::size_t size() const { return x.size() < y.size() ? x.size() : y.size(); }
};

struct Axis {
  double minimum = 0.0;
  double maximum = 1.0;
  int divisions = 5;
  std::string labelFormat;  // picture format, e.g. "#####0" or "##.0"; empty: plain numbers
  bool automatic = false;   // use the data's extremes instead of minimum/maximum
  QString title;
};

// The axis ranges actually drawn.
struct Scales {
  double xMin = 0.0, xMax = 1.0, yMin = 0.0, yMax = 1.0;
};

// Extremes of the drawable points (missing ones skipped); nullopt when there are none.
struct DataExtent {
  double xMin, xMax, yMin, yMax;
};
std::optional<DataExtent> dataExtent(const std::vector<Curve>& curves);

// Drawing-library operations, kept in data coordinates so they follow the scales.
struct LineOp {
  QPointF from, to;
  int colour = 0;
  int thickness = 1;
  LinePattern pattern = LinePattern::Solid;
};
struct BoxOp {
  QPointF corner1, corner2;
  int colour = 0;
  bool filled = false;
  int thickness = 1;
};
struct TextOp {
  QPointF at;  // left end of the baseline
  QString text;
  double angle = 0.0;  // degrees counter-clockwise
  int colour = 0;
  QFont font;
};
using DrawOp = std::variant<LineOp, BoxOp, TextOp>;

// One line of the legend beside the plot: a test's title in a box, or a data
// type's name in its curve's colour with a short sample of the line.
struct LegendItem {
  QString text;
  int colour = 0;
  bool boxed = false;   // a test title
  bool sample = false;  // draw a short line in the curve's pattern before the text
  LinePattern pattern = LinePattern::Solid;
};

struct CurvePoint {
  int curve = -1;
  int point = -1;
};

class ChartModel {
 public:
  // Curves beyond this many points are refused; callers read back what was accepted.
  static constexpr std::size_t kMaxPoints = 50'000'000;

  GraphStyle style = GraphStyle::Line;
  std::vector<Curve> curves;
  Axis xAxis;
  Axis yAxis;
  QString title;
  int background = 15;
  int foreground = 0;  // frame, grid, labels and titles
  bool grid = true;
  // Minor parts per division (2..5) of the y and the x axis; 0 none. Drawn only with grid.
  int fineGrid = 0;
  int fineGridX = 0;
  std::vector<LegendItem> legend;  // shown in a strip right of the plot when not empty
  std::vector<DrawOp> drawings;

  // Curve and point counts: new points are missing until set. Returns the count accepted.
  int setCurveCount(int count);
  int curveCount() const { return static_cast<int>(curves.size()); }
  std::size_t setPointCount(std::size_t count);  // every curve the same length
  std::size_t setPointCount(int curve, std::size_t count);
  std::size_t pointCount(int curve) const;

  // A point by curve and index; false / nullopt when either is out of range.
  bool setPoint(int curve, std::size_t point, double x, double y);
  std::optional<QPointF> point(int curve, std::size_t point) const;

  // The ranges drawn: an automatic axis takes the data extremes; an empty
  // range is widened so the mapping never divides by zero.
  Scales scales() const;

  // Drawing library: appended on top of the chart, kept until cleared.
  void drawLine(QPointF from, QPointF to, int colour, int thickness = 1,
                LinePattern pattern = LinePattern::Solid);
  void drawBox(QPointF corner1, QPointF corner2, int colour, bool filled = false);
  void drawText(QPointF at, const QString& text, double angle, int colour, const QFont& font);
  void clearDrawings() { drawings.clear(); }
};

// Data <-> pixel mapping for one plot rectangle. Pixel y grows downwards.
class ChartMapping {
 public:
  ChartMapping() = default;
  ChartMapping(const QRectF& plot, const Scales& scales);

  const QRectF& plot() const { return plot_; }
  const Scales& scales() const { return scales_; }
  double pixelX(double x) const;
  double pixelY(double y) const;
  double dataX(double px) const;
  double dataY(double py) const;
  QPointF toPixel(QPointF data) const { return {pixelX(data.x()), pixelY(data.y())}; }
  QPointF toData(QPointF pixel) const { return {dataX(pixel.x()), dataY(pixel.y())}; }

 private:
  QRectF plot_{0, 0, 1, 1};
  Scales scales_;
};

}  // namespace vnx::chart
