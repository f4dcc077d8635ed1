#pragma once
// "Checking Com Port": which ports open, and a loop-back test of one of them.

#include <QDialog>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"

class QListWidget;
class QLabel;

namespace vnx::ui {

class frmCheckComPort : public QDialog {
  Q_OBJECT
 public:
  frmCheckComPort(shell::AppState& state, common::Prompts& prompts, QWidget* parent = nullptr);

 private:
  void findPorts();
  void testPort();

  shell::AppState& state_;
  common::Prompts& prompts_;
  QListWidget* ports_ = nullptr;
  QLabel* report_ = nullptr;
};

}  // namespace vnx::ui
