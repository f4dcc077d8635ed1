#pragma once
// "Checking Com Port": which ports open, and a loop-back test of one of them.

#include <QDialog>

#include <memory>
#include <optional>
#include <vector>

#include "core/common/prompts.h"
#include "core/logger/port_check.h"
#include "core/logger/ports.h"
#include "core/shell/app_state.h"
#include "platform/serial_port.h"

class QListWidget;
class QLabel;
class QTimer;

namespace vnx::ui {

class frmCheckComPort : public QDialog {
  Q_OBJECT
 public:
  frmCheckComPort(shell::AppState& state, common::Prompts& prompts, QWidget* parent = nullptr);

 private:
  void findPorts();
  void testPort();
  // The box's own RPM readings, shown until Cancel.
  void checkRpms();
  void readRpms();
  void stopRpms();

  shell::AppState& state_;
  common::Prompts& prompts_;
  std::vector<logger::ComPort> comPorts_;  // as listed, row by row
  QListWidget* ports_ = nullptr;
  QLabel* report_ = nullptr;
  QTimer* rpmTimer_ = nullptr;
  platform::SerialPort rpmPort_;
  logger::SteadyClock clock_;
  std::optional<logger::RpmCheckReader> rpmReader_;
};

}  // namespace vnx::ui
