#include "ui/print/print_window.h"
#include "ui/reports/frm_correlation.h"

#include <QMenuBar>

#include <algorithm>
#include <numeric>

#include "core/graphs/graph_scales.h"
#include "ui/chart/chart_widget.h"
#include "ui/text_codec.h"

namespace vnx::reports {

namespace {

chart::Axis axisOver(const std::vector<double>& values, bool xAxis, const std::string& title) {
  chart::Axis axis;
  const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
  const auto scale = graphs::scaleRule(values.empty() ? 0 : *lo, values.empty() ? 1 : *hi);
  axis.minimum = scale.minimum;
  axis.maximum = scale.maximum;
  axis.divisions = scale.divisions;
  const double range = scale.maximum - scale.minimum;
  axis.labelFormat = xAxis ? graphs::xAxisFormat(range) : graphs::yAxisFormat(range);
  axis.title = ui::fromCp1252(title);
  return axis;
}

}  // namespace

FrmCorrelation::FrmCorrelation(const CorrelationPlot& plot, const std::string& yHeading,
                               const std::string& xHeading, QWidget* parent)
    : QMainWindow(parent) {
  setObjectName(QStringLiteral("frmCorrelation"));
  setWindowFlag(Qt::Window);
  setWindowTitle(QStringLiteral("Correlation"));
  QMenu* print = menuBar()->addMenu(tr("&Print"));
  print->addAction(tr("Print Graph"), this, [this] { ui::printWindow(this, nullptr); });

  chart_ = new chart::ChartWidget(this);
  chart_->setObjectName(QStringLiteral("chtCorrelation"));
  chart::ChartModel model;
  model.background = 15;
  model.foreground = 0;
  model.title = ui::fromCp1252(plot.title);
  // Each axis takes the scale rule over its own column (the line stays inside it).
  model.xAxis = axisOver(plot.x, true, xHeading);
  std::vector<double> ys = plot.y;
  model.yAxis = axisOver(ys, false, yHeading);

  // The points: one per data row, marked by a small box each; the curve
  // itself is not drawn as a line, its order means nothing.
  chart::Curve points;
  points.x = plot.x;
  points.y = plot.y;
  points.visible = false;
  model.curves.push_back(points);
  const double dx = (model.xAxis.maximum - model.xAxis.minimum) * 0.006;
  const double dy = (model.yAxis.maximum - model.yAxis.minimum) * 0.008;
  for (std::size_t k = 0; k < plot.x.size(); ++k)
    model.drawBox({plot.x[k] - dx, plot.y[k] - dy}, {plot.x[k] + dx, plot.y[k] + dy}, 1, true);

  // The fitted line, in x order.
  std::vector<std::size_t> order(plot.x.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return plot.x[a] < plot.x[b]; });
  chart::Curve fitted;
  fitted.colour = 12;
  fitted.thickness = 2;
  for (const std::size_t k : order) {
    fitted.x.push_back(plot.x[k]);
    fitted.y.push_back(plot.fitted[k]);
  }
  model.curves.push_back(fitted);
  chart_->setModel(std::move(model));
  resize(720, 520);
}

void FrmCorrelation::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  // The chart fills the window below its menu, less a small margin.
  const int top = menuBar()->height();
  chart_->setGeometry(3, top + 3, std::max(10, width() - 7), std::max(10, height() - top - 7));
}

}  // namespace vnx::reports
