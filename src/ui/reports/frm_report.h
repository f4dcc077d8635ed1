#pragma once
// The report screen: the report table in a grid (the layout follows the
// window), the current test's information labels, Comments, and the menus
// Back, Print, Report Types, File, History Log, Single Test, Multiple Tests,
// Correlation and Help(F1).

#include <QMainWindow>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/common/prompts.h"
#include "core/reports/report_screen.h"
#include "core/reports/report_spec.h"
#include "core/reports/report_table.h"
#include "core/shell/app_state.h"
#include "ui/reports/report_launch.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;

namespace vnx::reports {

class FrmReport : public QMainWindow {
  Q_OBJECT

 public:
  enum class Mode { Single, DataOnly, DataAndDifference };

  // spec: the session's ReportSpec (the menu reopened from here changes it).
  FrmReport(shell::AppState& state, common::Prompts& prompts, std::shared_ptr<ReportInputs> inputs,
            ReportSpec& spec, QWidget* parent = nullptr);

  // Makes the report again (current test, or the marked tests of the history
  // log side by side) and shows it; false when there is nothing to show.
  bool rebuild();
  void setMode(Mode mode);
  Mode mode() const { return mode_; }

  const Grid& grid() const { return grid_; }
  QTableWidget* table() const { return table_; }
  QLabel* infoLabel(int k) const { return info_[static_cast<std::size_t>(k)]; }
  QMenu* correlationMenu() const { return correlation_; }

  // The menus' work.
  void reopenMenu();
  void openHistoryLog();
  void showComments();
  void exportAscii();
  void showCorrelationGraph();
  void showCorrelationReport();
  void showHelp();
  // Print, Print Results and Program Printer Setup: the Print Reports Options screen.
  void openPrintOptions();

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void buildMenus();
  bool makeTables(std::vector<TestGrid>& tests, double& step);
  void showGrid();
  void layoutScreen();
  void updateMenus();

  shell::AppState& state_;
  common::Prompts& prompts_;
  std::shared_ptr<ReportInputs> inputs_;
  ReportSpec& spec_;
  Mode mode_ = Mode::Single;
  Grid grid_;
  bool segmentLayout_ = false;
  std::vector<LabelledComments> comments_;
  // The single-test comments window's text when it closed: the test's
  // comments once the report screen goes.
  std::optional<std::string> keptComments_;

  QTableWidget* table_ = nullptr;
  std::array<QLabel*, 4> info_{};
  QPushButton* commentsButton_ = nullptr;
  QPushButton* print_ = nullptr;
  QAction* single_ = nullptr;
  QMenu* multiple_ = nullptr;
  QMenu* correlation_ = nullptr;
};

}  // namespace vnx::reports
