#pragma once
// The "Read Com Port" screen: downloads a new test from the logger with
// progress, the segment choice of a Varnix II and Abort.

#include <QDialog>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "core/common/progress.h"
#include "core/common/prompts.h"
#include "core/logger/byte_port.h"
#include "core/channels/master_specs.h"
#include "core/logger/config_transfer.h"
#include "core/logger/download_progress.h"
#include "core/logger/new_test.h"
#include "core/shell/app_state.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace vnx::ui {

class frmReadComPort : public QDialog, private common::Progress {
  Q_OBJECT
 public:
  // devices: the ports to try, the specs' port first; portNumbers: their numbers
  // 1..20 (empty: the devices were named directly). port: the line to use.
  frmReadComPort(shell::AppState& state, common::Prompts& prompts, logger::BytePort& port,
                 std::filesystem::path target, std::vector<std::string> devices,
                 QWidget* parent = nullptr, std::vector<int> portNumbers = {});

  // An existing test of the target's name may be replaced (asked before); the
  // run number is the one offered (see enterRunIndex).
  void setNewTestOptions(bool replace, bool runNumberOffered) {
    replace_ = replace;
    runNumberOffered_ = runNumberOffered;
  }
  // Modes 1..3: check, send or memory-test a Varnix II's configuration instead
  // of downloading (frm_read_com_port_config.cpp).
  void setConfigMode(logger::ConfigMode mode, const logger::ProgramConfig& program, bool force) {
    configMode_ = mode;
    configProgram_ = program;
    configForce_ = force;
  }
  const logger::ConfigResult& configResult() const { return configResult_; }
  const logger::NewTestResult& result() const { return result_; }
  bool downloaded() const { return result_.ok; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void startTransfer();
  void runConfiguration();
  void setStatus(int line, const std::string& text);
  void showProgress(const logger::DownloadProgress& progress);
  std::optional<int> chooseSegment(int segments, int lastRecorded);
  void step(long long, long long, std::string_view) override;
  bool abortRequested() override;

  shell::AppState& state_;
  common::Prompts& prompts_;
  logger::BytePort& port_;
  std::filesystem::path target_;
  std::vector<std::string> devices_;
  std::vector<int> portNumbers_;
  void offerPortChange();
  std::array<QLabel*, 5> status_{};
  QProgressBar* progress_ = nullptr;
  QLabel* progressText_ = nullptr;  // "Channel 3 of 12", time left
  QListWidget* segments_ = nullptr;
  QPushButton* downloadSegment_ = nullptr;
  QPushButton* cancelSegment_ = nullptr;
  QPushButton* abort_ = nullptr;
  bool started_ = false;
  bool running_ = false;
  bool abortPressed_ = false;
  int segmentState_ = 0;  // 1 waiting, 2 chosen, 3 cancelled
  bool replace_ = true;
  bool runNumberOffered_ = false;
  logger::NewTestResult result_;
  std::optional<logger::ConfigMode> configMode_;
  logger::ProgramConfig configProgram_;
  bool configForce_ = false;
  logger::ConfigResult configResult_;
};

// The configuration transfer of the channel-spec screen through this screen:
// the port of `specs` first, then ports 1..4. Shows the report in a text window.
logger::ConfigResult runConfigurationScreen(QWidget* parent, shell::AppState& state,
                                            common::Prompts& prompts,
                                            const channels::LoggerSpecs& specs,
                                            logger::ConfigMode mode, bool force);

}  // namespace vnx::ui
