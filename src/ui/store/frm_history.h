#pragma once
// "Test History": the HistoryLog of recent tests, their graph and save marks,
// reopening a test and recalling the specs kept for it.

#include <QDialog>
#include <QString>

#include <array>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"
#include "core/shell/history_log_model.h"

class QLabel;
class QTableWidget;

namespace vnx::ui {

class frmHistory : public QDialog {
  Q_OBJECT

 public:
  // screen: the screen it was opened from ("" for the main screen); action:
  // what marked tests are for.
  frmHistory(shell::AppState& state, common::Prompts& prompts, QWidget* parent = nullptr,
             shell::HistoryAction action = shell::HistoryAction::Graph,
             const QString& screen = QString());

  void fill();
  // A click in the grid, as the mouse gives it.
  void onCellClicked(int row, int column);

 signals:
  // A test was opened or its specs recalled: the main screen refreshes.
  void testOpened();

 protected:
  void done(int result) override;

 private:
  void showRowMenu(const QPoint& at);

  shell::AppState& state_;
  common::Prompts& prompts_;
  shell::HistoryAction action_;
  QString screen_;
  bool noteShown_ = false;
  // The log as last written: closing writes the SettingsFile only when it changed.
  std::array<shell::HistoryEntry, shell::kHistoryRows> written_{};
  QTableWidget* grid_ = nullptr;
  QLabel* heading_ = nullptr;
};

}  // namespace vnx::ui
