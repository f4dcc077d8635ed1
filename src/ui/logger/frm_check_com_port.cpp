/*
 * Builds the com-port check dialog over the serial ports platform::comPorts lists. The ports are
 * shown row by row in ports_, and comPorts_ keeps them in the same order. Find Ports tries each
 * device at 9600 baud and reports which open. Test Port opens the selected device and runs the
 * core loop-back test. Check RPMs opens the logger specs' port and, every 100 ms, feeds its
 * waiting bytes to an RPM reader and shows what it returns. stopRpms ends that polling; it runs
 * before a new check and whenever the dialog finishes.
 */
#include "ui/logger/frm_check_com_port.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/common/number_text.h"
#include "core/logger/ports.h"
#include "platform/serial_devices.h"
#include "platform/serial_port.h"
#include "ui/text_codec.h"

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
  comPorts_ = platform::comPorts(state_.programFolder);
  for (const logger::ComPort& p : comPorts_) {
    QString text = QStringLiteral("Com %1   %2").arg(p.com).arg(QString::fromStdString(p.device));
    QStringList about;
    // Only the non-empty description, manufacturer and serial are joined after the port,
    // comma-separated. The device node goes into the tool tip.
    for (const std::string* part : {&p.description, &p.manufacturer, &p.serial})
      if (!part->empty()) about << fromCp1252(*part);
    if (!about.isEmpty()) text += QStringLiteral("   ") + about.join(QStringLiteral(", "));
    auto* item = new QListWidgetItem(text, ports_);
    item->setToolTip(QString::fromStdString(p.node));
  }
  // With an empty list no row is selected and currentRow stays -1, which testPort turns away.
  ports_->setCurrentRow(0);
  layout->addWidget(ports_);
  report_ = new QLabel(this);
  report_->setObjectName(QStringLiteral("lblReport"));
  report_->setWordWrap(true);
  report_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(report_);
  if (comPorts_.empty())
    report_->setText(
        QStringLiteral("No serial devices were found on this computer.  Plug in the "
                       "cable's USB adapter and open this screen again, or name the "
                       "device in %1 (line n is Com n).")
            .arg(QString::fromStdString((state_.programFolder / "ports.txt").string())));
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
  // Any running check is stopped first, so the port is never opened twice.
  stopRpms();
  if (prompts_.ask("Check RPMs",
                   "Cycle power to the Varnix II.  Then wait about 10 seconds and click on OK "
                   "below to start testing RPM channels.",
                   common::Buttons::OkCancel, common::Icon::Information) != common::Answer::Ok)
    return;
  // The logger specs' port, as the download uses it.
  const int port =
      logger::portNumberOf(static_cast<long long>(common::leadingNumber(state_.specs[2])));
  // The device is taken at index port - 1, so port counts from 1. An empty entry means there is no
  // device for that port.
  const std::string device = logger::portDevices(comPorts_)[static_cast<std::size_t>(port - 1)];
  if (device.empty() || !rpmPort_.open(device, 9600)) {
    // With no device there is no open error to add, so only the port name is shown.
    report_->setText(QString::fromStdString(logger::comPortName(port, device)) +
                     QStringLiteral(" can not be opened.") +
                     (device.empty()
                          ? QString()
                          : QStringLiteral("\n\n") + QString::fromStdString(rpmPort_.errorText())));
    return;
  }
  // The box is told to start first. The reader is then made with the current time as its start,
  // and only then does polling begin.
  logger::startRpmCheck(rpmPort_, clock_);
  rpmReader_.emplace(clock_.seconds());
  report_->setText(QString::fromLatin1(logger::kRpmCheckHeading));
  rpmTimer_->start();
}

void frmCheckComPort::readRpms() {
  // A tick that arrives after stopRpms, or with the port closed, does nothing.
  if (!rpmReader_ || !rpmPort_.isOpen()) return;
  const std::size_t waiting = rpmPort_.bytesWaiting();
  // Reading only what is waiting keeps the GUI thread from blocking on the port. An empty chunk
  // still passes the current time to the reader, and the report changes only when take returns
  // text.
  const std::string bytes = waiting > 0 ? rpmPort_.read(waiting) : std::string();
  if (const auto shown = rpmReader_->take(bytes, clock_.seconds()))
    report_->setText(QString::fromLatin1(logger::kRpmCheckHeading) + QLatin1Char('\n') +
                     QString::fromLatin1(shown->c_str()));
}

void frmCheckComPort::stopRpms() {
  rpmTimer_->stop();
  // Without a reader no check is running, so the port is left alone. With one, the box is told to
  // stop before the port closes.
  if (!rpmReader_) return;
  rpmReader_.reset();
  if (rpmPort_.isOpen()) {
    logger::stopRpmCheck(rpmPort_);
    rpmPort_.close();
  }
}

void frmCheckComPort::findPorts() {
  // The ports this computer has (and ports.txt names), not numbers that name nothing.
  std::vector<int> open;
  std::string names;
  // Each device is opened and at once closed again. The count text from foundPortsText comes
  // first, then one line per port that opened.
  for (const logger::ComPort& p : comPorts_) {
    platform::SerialPort port;
    if (port.open(p.device, 9600)) {
      open.push_back(p.com);
      names += "\n" + logger::comPortName(p.com, p.device);
    }
    port.close();
  }
  report_->setText(QString::fromStdString(logger::foundPortsText(open) + "\n" + names));
}

void frmCheckComPort::testPort() {
  const int row = ports_->currentRow();
  // Nothing happens with no selection (row -1) or with a row past the list.
  if (row < 0 || row >= static_cast<int>(comPorts_.size())) return;
  const logger::ComPort& chosen = comPorts_[static_cast<std::size_t>(row)];
  const QString name = QString::fromStdString(logger::comPortName(chosen.com, chosen.device));
  platform::SerialPort port;
  if (!port.open(chosen.device, 9600)) {
    report_->setText(
        name + QStringLiteral(":  ") +
        QStringLiteral("Com port NOT responding.  Check paper clip, cable, etc. and repeat.") +
        QStringLiteral("\n\n") + QString::fromStdString(port.errorText()));
    return;
  }
  // This test uses its own clock, apart from the clock_ used by the RPM check.
  logger::SteadyClock clock;
  const auto report = logger::testComPort(port, clock);
  port.close();
  report_->setText(name + QStringLiteral(":  ") + QString::fromLatin1(report.text.c_str()));
}

}  // namespace vnx::ui
