// The "Read Com Port" screen in its configuration modes: check, send or
// memory-test a Varnix II, with the status lines and Abort of a download.

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "core/common/number_text.h"
#include "core/logger/ports.h"
#include "platform/serial_devices.h"
#include "platform/serial_port.h"
#include "ui/help/frm_message.h"
#include "ui/logger/frm_read_com_port.h"

namespace vnx::ui {

namespace {

// The Abort button's text for each configuration mode; a mode outside the three listed falls
// through to a plain "Abort".
const char* abortCaption(logger::ConfigMode mode) {
  switch (mode) {
    case logger::ConfigMode::Check:
      return "Abort Checking Varnix";
    case logger::ConfigMode::Send:
      return "Abort Configuring Varnix";
    case logger::ConfigMode::Memory:
      return "Abort Checking Varnix Memory";
  }
  return "Abort";
}

// The title of the report window that runConfiguration shows after the transfer.
const char* reportCaption(logger::ConfigMode mode) {
  switch (mode) {
    case logger::ConfigMode::Check:
      return "Compare to Varnix II";
    case logger::ConfigMode::Send:
      return "Save to Varnix II";
    case logger::ConfigMode::Memory:
      return "Check Varnix II Memory";
  }
  return "Varnix II";
}

}  // namespace

// configMode_ must hold a mode, because it is dereferenced unchecked. The download progress bar
// and its text are hidden: a configuration transfer reports only through the numbered status
// lines. running_ is true while the blocking transfer runs.
void frmReadComPort::runConfiguration() {
  const logger::ConfigMode mode = *configMode_;
  running_ = true;
  abort_->setText(QString::fromLatin1(abortCaption(mode)));
  progress_->hide();
  progressText_->hide();
  const logger::LinkSettings link = logger::linkSettingsOf(state_);
  logger::IdentifyOptions identify;
  identify.devices = devices_;
  // Each device is paired with its Com port name only while both lists still have an entry. When
  // portNumbers_ is empty (the devices were named directly), identify.names stays empty.
  for (std::size_t i = 0; i < devices_.size() && i < portNumbers_.size(); ++i)
    identify.names.push_back(logger::comPortName(portNumbers_[i], devices_[i]));
  identify.baud = link.baud;
  identify.handshakeLines = link.handshakeLines;
  identify.fixedPort = link.fixedPort;
  identify.status = [this](const std::string& t) { setStatus(1, t); };
  logger::ConfigOptions options;
  options.force = configForce_;
  options.programFolder = state_.programFolder;
  options.status = [this](int line, const std::string& t) { setStatus(line, t); };
  logger::SteadyClock clock;
  // The screen passes itself as the link's Progress, so its step and abortRequested overrides
  // serve the transfer's waits.
  logger::LoggerLink loggerLink(port_, prompts_, *this, clock);
  configResult_ = logger::RunConfigurationTransfer(loggerLink, identify, mode, configProgram_,
                                                   options, prompts_);
  running_ = false;
  // An aborted transfer closes the screen without a report. It calls QDialog::reject directly,
  // which bypasses this class's own reject override.
  if (configResult_.aborted) {
    QDialog::reject();
    return;
  }
  std::string text;
  for (const auto& line : configResult_.lines) text += line + "\n";
  // The error follows a blank line when report lines exist: lines "A", "B" and error "E" give
  // "A\nB\n\nE".
  if (!configResult_.ok) text += (text.empty() ? "" : "\n") + configResult_.error;
  frmMessage report(QString::fromLatin1(reportCaption(mode)), QString::fromLatin1(text.c_str()),
                    this);
  report.setObjectName(QStringLiteral("frmConfigReport"));
  report.exec();
  // The dialog's result is set only after the user dismisses the report: Accepted on success,
  // Rejected otherwise.
  if (configResult_.ok)
    accept();
  else
    QDialog::reject();
}

// The port number comes from the leading number of specs field 2 through portNumberOf. That port
// goes first, then every other port 1..4 that has a device. With port 3 and all four present,
// numbers become 3, 1, 2, 4. port must be at least 1 and within the list portDevices returns.
logger::ConfigResult runConfigurationScreen(QWidget* parent, shell::AppState& state,
                                            common::Prompts& prompts,
                                            const channels::LoggerSpecs& specs,
                                            logger::ConfigMode mode, bool force) {
  const logger::ProgramConfig program = logger::programConfigOf(specs, state.prefs);
  const long long item = static_cast<long long>(common::leadingNumber(specs.fields[2]));
  const int port = logger::portNumberOf(item);
  const auto all = logger::portDevices(platform::comPorts(state.programFolder));
  // The specs' own port is added even when its device entry is empty; only the ports added in the
  // loop are skipped when empty.
  std::vector<std::string> devices{all[static_cast<std::size_t>(port - 1)]};
  std::vector<int> numbers{port};
  for (int p = 1; p <= 4; ++p)
    if (p != port && !all[static_cast<std::size_t>(p - 1)].empty()) {
      devices.push_back(all[static_cast<std::size_t>(p - 1)]);
      numbers.push_back(p);
    }
  platform::SerialPort serial;
  // The target path is empty because configuration modes write no test. The serial port lives on
  // this stack frame for the whole exec.
  frmReadComPort screen(state, prompts, serial, {}, devices, parent, numbers);
  screen.setConfigMode(mode, program, force);
  screen.exec();
  // The result is copied out before the screen is destroyed at the end of this function.
  return screen.configResult();
}

}  // namespace vnx::ui
