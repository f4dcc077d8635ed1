/*
 * Lays out and writes a printout's pages as a PDF through platform::writePdf; when a graph model
 * is given, the chart picture is drawn as vectors with the chart painter.
 */
#include "cli/graph_draw/print_pdf.h"

#include <QGuiApplication>

#include <memory>

#include "platform/printing/page_painter.h"
#include "ui/chart/chart_painter.h"
#include "ui/graphs/graph_chart.h"

namespace vnx::cli {

std::unique_ptr<QGuiApplication> guiApplication();  // graph_draw.cpp

std::string writePrintPdf(const std::string& path, bool landscape, int printerFontPreference,
                          const PrintLayout& layout, const PrintChart& chart) {
  const auto app = guiApplication();
  platform::DrawPicture draw;
  chart::ChartModel chartModel;
  if (chart.model) {
    graphs::ChartStyle style;
    style.background = chart.background;
    style.grid = chart.grid == 1   ? graphs::GridStyle::Fine
                 : chart.grid == 2 ? graphs::GridStyle::None
                                   : graphs::GridStyle::Standard;
    chartModel = graphs::toChartModel(*chart.model, style);
    // Captures chartModel by reference, which lives until writePdf returns; pictures other than
    // Chart draw nothing.
    draw = [&](QPainter& painter, const QRectF& rect, printing::Picture picture) {
      if (picture == printing::Picture::Chart) chart::renderChart(painter, rect, chartModel);
    };
  }
  const auto result =
      platform::writePdf({path, landscape, printerFontPreference}, layout, draw);
  // Otherwise the writer's own error text is returned as it is.
  if (result.cancelled) return "printing cancelled: no file written";
  return result.error;
}

}  // namespace vnx::cli
