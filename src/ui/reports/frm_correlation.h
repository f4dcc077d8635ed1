#pragma once
// "Correlation": a report column against lap time as a scatter of points with
// the fitted straight line, drawn with the chart component so it prints like
// any graph.

#include <QMainWindow>

#include <string>

#include "core/reports/report_screen.h"

namespace vnx::chart {
class ChartWidget;
}

namespace vnx::reports {

class FrmCorrelation : public QMainWindow {
  Q_OBJECT

 public:
  FrmCorrelation(const CorrelationPlot& plot, const std::string& yHeading,
                 const std::string& xHeading, QWidget* parent = nullptr);

  chart::ChartWidget* chart() const { return chart_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  chart::ChartWidget* chart_ = nullptr;
};

}  // namespace vnx::reports
