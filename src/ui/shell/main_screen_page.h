#pragma once
// The centre of the main window while a test is current: the lap tabs, the
// conditions summary with the race comments and the help box, the run data
// of the selected lap, and the Run Log at the left.

#include <QWidget>

#include <filesystem>
#include <string>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"
#include "core/shell/main_screen.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabBar;

namespace vnx::ui {

class LapPanel;
class MainSummary;
class RunGridPanel;

class MainScreenPage : public QWidget {
  Q_OBJECT

 public:
  MainScreenPage(shell::AppState& state, common::Prompts& prompts, QWidget* parent = nullptr);

  // Rebuilds everything but the comment box from the current test.
  void refresh();

  const shell::TabState& tabs() const { return tabs_; }
  QPlainTextEdit* commentBox() const { return commentBox_; }
  QGroupBox* conditionsFrame() const { return conditionsFrame_; }
  MainSummary* summary() const { return summary_; }
  RunGridPanel* runGrid() const { return runGrid_; }
  LapPanel* lapPanel() const { return lapPanel_; }
  QTabBar* tabBar() const { return tabBar_; }

 signals:
  // Another test became current (opened from the Run Log).
  void currentTestChanged();
  void summaryClicked(shell::SummaryTarget target);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildTabs(QGridLayout* grid);
  void buildConditions();
  void applyLayout();
  void moveTo(shell::TabState tabs);
  void fillTabs();
  void updateRunData();
  void onDetails(bool shown);
  void onOpenRun(std::size_t row);
  void onDeleteRuns(std::size_t first, std::size_t last);
  int toPixels(int twips) const;

  shell::AppState& state_;
  common::Prompts& prompts_;
  shell::TabState tabs_;
  int runs_ = 1;

  // The run data is made again only when the lap or the test's files change.
  struct RunDataKey {
    std::string path;
    int run = -1;
    std::filesystem::file_time_type dat, lap, cfg;
    bool operator==(const RunDataKey&) const = default;
  };
  RunDataKey runDataKey_;
  // The damaged-file message last shown, so that each activation does not repeat it.
  std::string damagedShown_;

  QTabBar* tabBar_ = nullptr;
  std::array<QPushButton*, 4> navigation_{};
  RunGridPanel* runGrid_ = nullptr;
  QGroupBox* conditionsFrame_ = nullptr;
  MainSummary* summary_ = nullptr;
  QGroupBox* commentFrame_ = nullptr;
  QPlainTextEdit* commentBox_ = nullptr;
  QLabel* helpBox_ = nullptr;
  QGridLayout* conditionsGrid_ = nullptr;
  QGroupBox* runFrame_ = nullptr;
  LapPanel* lapPanel_ = nullptr;
  int widthClass_ = -1;
};

}  // namespace vnx::ui
