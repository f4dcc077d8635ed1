/*
 * Draws a built graph into a PNG or PDF file through the chart painter, creating a Qt Gui
 * application first when none exists; guiApplication is also used by the print and track-map
 * drawing files.
 */
#include "cli/graph_draw/graph_draw.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include "ui/chart/chart_painter.h"
#include "ui/graphs/graph_chart.h"

namespace vnx::cli {

// Fonts need a Gui application; without a display the offscreen platform serves.
std::unique_ptr<QGuiApplication> guiApplication() {
  // An existing application is left alone, and the null result owns nothing.
  if (QGuiApplication::instance()) return nullptr;
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // These are static because QGuiApplication keeps references to argc and argv for its whole life.
  static int argc = 1;
  static char name[] = "varnix";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QGuiApplication>(argc, argv);
}

std::string drawGraphFile(const graphs::GraphModel& model, const GraphFile& file) {
  const auto app = guiApplication();
  graphs::ChartStyle style;
  style.background = file.background;
  // Grid 1 is Fine, 2 is None, and any other value is Standard.
  style.grid = file.grid == 1   ? graphs::GridStyle::Fine
               : file.grid == 2 ? graphs::GridStyle::None
                                : graphs::GridStyle::Standard;
  const chart::ChartModel chartModel = graphs::toChartModel(model, style);
  const QString path = QString::fromStdString(file.path);
  const bool ok = file.pdf ? chart::savePdf(chartModel, path, chartModel.title)
                           : chart::savePng(chartModel, QSize(file.width, file.height), path);
  return ok ? std::string() : "can't write " + file.path;
}

}  // namespace vnx::cli
