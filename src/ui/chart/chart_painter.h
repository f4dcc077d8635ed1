#pragma once
// Draws a ChartModel with QPainter into any paint device: the screen cache,
// images, PDF files, printer pages, pictures (the printout's "metafile").

#include <QFont>
#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <vector>

#include "ui/chart/chart_model.h"

class QPainter;
class QPaintDevice;

namespace vnx::chart {

// PerColumn keeps first, min, max and last of each pixel column, so a curve
// costs about 4 points per column whatever its length and no spike is lost.
// None draws every sample on the same pixel grid (the reference it must match).
enum class Decimation { PerColumn, None };

struct RenderOptions {
  Decimation decimation = Decimation::PerColumn;
  QFont font;  // labels and titles
};

// Where the plot area lies inside target, leaving room for titles and labels.
ChartMapping layoutChart(const ChartModel& model, QRectF target, const QFont& font,
                         const QPaintDevice* device = nullptr);

// Background, grid, axis labels, titles, curves, then the drawings on top.
// Returns the mapping used, for turning later pointer positions into data.
ChartMapping renderChart(QPainter& painter, const QRectF& target, const ChartModel& model,
                         const RenderOptions& options = {});

// The pieces of polyline a curve is drawn as, in pixels (a missing point ends
// a piece). Exposed so the decimation can be checked without a raster.
std::vector<QPolygonF> curvePolylines(const Curve& curve, const ChartMapping& mapping,
                                      Decimation decimation);

// Width of a text along its baseline in the font, in pixels of device (screen when null).
double textWidth(const QString& text, const QFont& font, const QPaintDevice* device = nullptr);

QImage renderImage(const ChartModel& model, QSize size, const RenderOptions& options = {});
bool savePng(const ChartModel& model, QSize size, const QString& path);
// One A4 landscape page, the chart filling the page's printable area.
bool savePdf(const ChartModel& model, const QString& path, const QString& title = {});

}  // namespace vnx::chart
