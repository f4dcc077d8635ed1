#pragma once
// The run data of the selected lap on the main screen: the table of points
// and the small graph of engine RPM against time beside it.

#include <QWidget>

#include "core/shell/main_screen.h"

class QLabel;
class QTableWidget;

namespace vnx::chart {
class ChartWidget;
}

namespace vnx::ui {

class LapPanel : public QWidget {
  Q_OBJECT

 public:
  explicit LapPanel(QWidget* parent = nullptr);

  // Fills the table and draws the graph; thick lines when the preference says so.
  void setRunData(const shell::RunData& data, bool thickLines);

  QTableWidget* table() const { return table_; }
  chart::ChartWidget* chart() const { return chart_; }

 private:
  QTableWidget* table_ = nullptr;
  QLabel* rpmCaption_ = nullptr;
  QLabel* mphCaption_ = nullptr;
  chart::ChartWidget* chart_ = nullptr;
};

}  // namespace vnx::ui
