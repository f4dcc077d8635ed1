#include "ui/logger/frm_check_com_port.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/common/number_text.h"
#include "core/logger/ports.h"
#include "platform/serial_port.h"

namespace vnx::ui {

frmCheckComPort::frmCheckComPort(shell::AppState& state, common::Prompts& prompts, QWidget* parent)
    : QDialog(parent), state_(state), prompts_(prompts) {
  setObjectName(QStringLiteral("frmCheckComPort"));
  setWindowTitle(QStringLiteral("Checking Com Port"));
  auto* layout = new QVBoxLayout(this);
  auto* intro = new QLabel(
      QStringLiteral(
          "Disconnect cable from Varnix  Install paper clip in end of cable as shown.  Then "
          "click on the button for the Com Port you are using to \"talk\" to the Varnix "
          "(usually 1 or 2).  A message will appear saying if the port is working "
          "correctly or not."),
      this);
  intro->setWordWrap(true);
  layout->addWidget(intro);
  ports_ = new QListWidget(this);
  ports_->setObjectName(QStringLiteral("lstPorts"));
  const auto devices = logger::portDevices(state_.programFolder);
  for (std::size_t i = 0; i < devices.size(); ++i)
    ports_->addItem(QStringLiteral("%1  %2").arg(i + 1).arg(QString::fromStdString(devices[i])));
  ports_->setCurrentRow(0);
  layout->addWidget(ports_);
  report_ = new QLabel(this);
  report_->setObjectName(QStringLiteral("lblReport"));
  report_->setWordWrap(true);
  report_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(report_);
  auto* buttons = new QHBoxLayout;
  auto* find = new QPushButton(QStringLiteral("&Find Ports"), this);
  auto* test = new QPushButton(QStringLiteral("&Test Com Port"), this);
  auto* rpms = new QPushButton(QStringLiteral("Check &RPMs"), this);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  find->setObjectName(QStringLiteral("cmdFindPorts"));
  test->setObjectName(QStringLiteral("cmdTestPort"));
  rpms->setObjectName(QStringLiteral("cmdCheckRpms"));
  buttons->addWidget(find);
  buttons->addWidget(test);
  buttons->addWidget(rpms);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  rpmTimer_ = new QTimer(this);
  rpmTimer_->setInterval(100);
  connect(rpmTimer_, &QTimer::timeout, this, &frmCheckComPort::readRpms);
  connect(find, &QPushButton::clicked, this, &frmCheckComPort::findPorts);
  connect(test, &QPushButton::clicked, this, &frmCheckComPort::testPort);
  connect(rpms, &QPushButton::clicked, this, &frmCheckComPort::checkRpms);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // However the screen closes, the box is taken out of its debug menu.
  connect(this, &QDialog::finished, this, &frmCheckComPort::stopRpms);
}

void frmCheckComPort::checkRpms() {
  stopRpms();
  if (prompts_.ask("Check RPMs",
                   "Cycle power to the Varnix II.  Then wait about 10 seconds and click on OK "
                   "below to start testing RPM channels.",
                   common::Buttons::OkCancel, common::Icon::Information) != common::Answer::Ok)
    return;
  // The logger specs' port, as the download uses it.
  const int port = logger::portNumberOf(
      static_cast<long long>(common::leadingNumber(state_.specs[2])));
  const auto devices = logger::portDevices(state_.programFolder);
  if (!rpmPort_.open(devices[static_cast<std::size_t>(port - 1)], 9600)) {
    report_->setText(QStringLiteral("Com Port %1 can not be opened.\n\n%2")
                         .arg(port)
                         .arg(QString::fromStdString(rpmPort_.errorText())));
    return;
  }
  logger::startRpmCheck(rpmPort_, clock_);
  rpmReader_.emplace(clock_.seconds());
  report_->setText(QString::fromLatin1(logger::kRpmCheckHeading));
  rpmTimer_->start();
}

void frmCheckComPort::readRpms() {
  if (!rpmReader_ || !rpmPort_.isOpen()) return;
  const std::size_t waiting = rpmPort_.bytesWaiting();
  const std::string bytes = waiting > 0 ? rpmPort_.read(waiting) : std::string();
  if (const auto shown = rpmReader_->take(bytes, clock_.seconds()))
    report_->setText(QString::fromLatin1(logger::kRpmCheckHeading) + QLatin1Char('\n') +
                     QString::fromLatin1(shown->c_str()));
}

void frmCheckComPort::stopRpms() {
  rpmTimer_->stop();
  if (!rpmReader_) return;
  rpmReader_.reset();
  if (rpmPort_.isOpen()) {
    logger::stopRpmCheck(rpmPort_);
    rpmPort_.close();
  }
}

void frmCheckComPort::findPorts() {
  const auto devices = logger::portDevices(state_.programFolder);
  std::vector<int> open;
  for (int p = 1; p <= 12; ++p) {
    platform::SerialPort port;
    if (port.open(devices[static_cast<std::size_t>(p - 1)], 9600)) open.push_back(p);
    port.close();
  }
  report_->setText(QString::fromStdString(logger::foundPortsText(open)));
}

void frmCheckComPort::testPort() {
  const int row = ports_->currentRow();
  if (row < 0) return;
  const auto devices = logger::portDevices(state_.programFolder);
  platform::SerialPort port;
  if (!port.open(devices[static_cast<std::size_t>(row)], 9600)) {
    report_->setText(
        QStringLiteral("Com port NOT responding.  Check paper clip, cable, etc. and repeat.") +
        QStringLiteral("\n\n") + QString::fromStdString(port.errorText()));
    return;
  }
  logger::SteadyClock clock;
  const auto report = logger::testComPort(port, clock);
  port.close();
  report_->setText(QString::fromLatin1(report.text.c_str()));
}

}  // namespace vnx::ui
