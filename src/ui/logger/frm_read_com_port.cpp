/*
 * Runs a new-test download from the logger on the UI thread. The dialog is the progress and abort
 * sink for DownloadNewTest, and its callbacks write the status lines and the progress bar and ask
 * for a segment. The transfer starts by itself once the dialog is shown, and the single bottom
 * button acts as Abort while running and as start or retry otherwise. A failed download restores
 * the app state and can be retried. After a success the dialog may offer to save the port the
 * logger actually answered on, shows any notes and a completion message, then accepts. running_,
 * abortPressed_ and segmentState_ pass button clicks to the blocking transfer, which checks them
 * while pumping events.
 */
#include "ui/logger/frm_read_com_port.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "core/common/number_text.h"
#include "core/logger/ports.h"
#include "core/store/spec_file.h"
#include "platform/serial_devices.h"
#include "platform/serial_port.h"

namespace vnx::ui {

namespace {
constexpr const char* kAbortCaption = "Abort Starting New Test";
constexpr const char* kStartCaption = "Get Data from Varnix";
constexpr int kPrefNoCompleteMessage = 12;  // "Display Lap Summary": 1 = No

// Every byte of the text becomes one character, read as Latin-1.
QString fromBytes(const std::string& text) {
  return QString::fromLatin1(text.c_str());
}
}  // namespace

frmReadComPort::frmReadComPort(shell::AppState& state, common::Prompts& prompts,
                               logger::BytePort& port, std::filesystem::path target,
                               std::vector<std::string> devices, QWidget* parent,
                               std::vector<int> portNumbers)
    : QDialog(parent),
      state_(state),
      prompts_(prompts),
      port_(port),
      target_(std::move(target)),
      devices_(std::move(devices)),
      portNumbers_(std::move(portNumbers)) {
  setObjectName(QStringLiteral("frmReadComPort"));
  setWindowTitle(QStringLiteral("Read Com Port"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  for (std::size_t i = 0; i < status_.size(); ++i) {
    status_[i] = new QLabel(this);
    status_[i]->setObjectName(QStringLiteral("lblStatus%1").arg(i));
    status_[i]->setMinimumWidth(360);
    layout->addWidget(status_[i]);
  }
  progress_ = new QProgressBar(this);
  progress_->setObjectName(QStringLiteral("barProgress"));
  progress_->setRange(0, 100);
  progress_->setValue(0);
  layout->addWidget(progress_);
  progressText_ = new QLabel(this);
  progressText_->setObjectName(QStringLiteral("lblProgress"));
  layout->addWidget(progressText_);
  layout->addStretch(1);  // a larger window keeps the lines together
  segments_ = new QListWidget(this);
  segments_->setObjectName(QStringLiteral("lstSegments"));
  layout->addWidget(segments_);
  auto* buttons = new QHBoxLayout;
  downloadSegment_ = new QPushButton(QStringLiteral("Download this Segment"), this);
  downloadSegment_->setObjectName(QStringLiteral("cmdDownloadSegment"));
  cancelSegment_ = new QPushButton(QStringLiteral("Cancel"), this);
  cancelSegment_->setObjectName(QStringLiteral("cmdCancelSegment"));
  buttons->addWidget(downloadSegment_);
  buttons->addWidget(cancelSegment_);
  layout->addLayout(buttons);
  abort_ = new QPushButton(QString::fromLatin1(kStartCaption), this);
  abort_->setObjectName(QStringLiteral("cmdAbort"));
  abort_->setDefault(true);
  layout->addWidget(abort_);
  segments_->hide();
  downloadSegment_->hide();
  cancelSegment_->hide();
  // segmentState_ is 1 while chooseSegment waits, 2 for download and 3 for cancel; the loop in
  // chooseSegment watches for the change.
  connect(downloadSegment_, &QPushButton::clicked, this, [this] { segmentState_ = 2; });
  connect(cancelSegment_, &QPushButton::clicked, this, [this] { segmentState_ = 3; });
  connect(segments_, &QListWidget::itemDoubleClicked, this, [this] { segmentState_ = 2; });
  // abortPressed_ is only set here; the transfer sees it on its next abortRequested call.
  connect(abort_, &QPushButton::clicked, this, [this] {
    if (running_)
      abortPressed_ = true;
    else
      startTransfer();
  });
}

void frmReadComPort::showEvent(QShowEvent* event) {
  // started_ is set by startTransfer, so showing the dialog again does not start a second
  // transfer. The zero-delay timer lets the show finish before the blocking transfer begins.
  QDialog::showEvent(event);
  // The transfer starts by itself once the screen is up.
  if (!started_) QTimer::singleShot(0, this, [this] { startTransfer(); });
}

void frmReadComPort::closeEvent(QCloseEvent* event) {
  // The close is refused while running. The flags it sets end the segment choice or the transfer,
  // which then closes the dialog itself.
  if (running_) {
    // Closing during a transfer counts as Abort (or Cancel at the segment choice).
    if (segmentState_ == 1)
      segmentState_ = 3;
    else
      abortPressed_ = true;
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void frmReadComPort::reject() {
  if (running_) {
    if (segmentState_ == 1)
      segmentState_ = 3;
    else
      abortPressed_ = true;
    return;
  }
  QDialog::reject();
}

void frmReadComPort::setStatus(int line, const std::string& text) {
  // Lines outside the status labels are ignored. Pumping events makes the new text appear in the
  // middle of the blocking transfer.
  if (line < 0 || line >= static_cast<int>(status_.size())) return;
  status_[static_cast<std::size_t>(line)]->setText(fromBytes(text));
  QCoreApplication::processEvents();
}

void frmReadComPort::showProgress(const logger::DownloadProgress& progress) {
  progress_->setValue(progress.percent);
  const std::string channel = logger::channelOfText(progress);
  const std::string left = logger::timeLeftText(progress);
  // The channel and time-left texts are joined by three spaces only when both are present.
  progressText_->setText(
      fromBytes(channel + (!channel.empty() && !left.empty() ? "   " : "") + left));
  QCoreApplication::processEvents();
}

void frmReadComPort::step(long long, long long, std::string_view) {
  QCoreApplication::processEvents();
}

bool frmReadComPort::abortRequested() {
  QCoreApplication::processEvents();
  // The flag is cleared as it is read, so one press reports exactly one abort.
  return std::exchange(abortPressed_, false);
}

std::optional<int> frmReadComPort::chooseSegment(int segments, int lastRecorded) {
  segments_->clear();
  for (int i = 1; i <= segments; ++i) segments_->addItem(QStringLiteral("Segment %1").arg(i));
  // lastRecorded is 1-based: with 3 segments and lastRecorded 3, row 2 ("Segment 3") is
  // preselected.
  segments_->setCurrentRow(lastRecorded - 1);
  segments_->show();
  downloadSegment_->show();
  cancelSegment_->show();
  // Abort is hidden during the choice, so only Cancel, a close or Esc (which set 3) or a download
  // choice (2) end the wait.
  abort_->hide();
  segments_->setFocus();
  segmentState_ = 1;
  while (segmentState_ == 1) {
    // Blocks for up to 50 ms per pass while waiting for events, so the wait does not spin the CPU.
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  segments_->hide();
  downloadSegment_->hide();
  cancelSegment_->hide();
  abort_->show();
  if (segmentState_ != 2) return std::nullopt;
  return segments_->currentRow() + 1;
}

void frmReadComPort::startTransfer() {
  if (running_) return;
  started_ = true;
  if (configMode_) return runConfiguration();
  // Each pass is one download attempt; the loop repeats only when the user answers Yes to trying
  // again.
  for (;;) {
    running_ = true;
    abort_->setText(QString::fromLatin1(kAbortCaption));
    logger::LinkSettings link = logger::linkSettingsOf(state_);
    logger::NewTestRequest request;
    request.cfg = target_;
    request.replace = replace_;  // the name was chosen (and any overwrite confirmed) before
    request.runNumberOffered = runNumberOffered_;
    request.identify.devices = devices_;
    for (std::size_t i = 0; i < devices_.size() && i < portNumbers_.size(); ++i)
      request.identify.names.push_back(logger::comPortName(portNumbers_[i], devices_[i]));
    request.identify.baud = link.baud;
    request.identify.handshakeLines = link.handshakeLines;
    request.identify.fixedPort = link.fixedPort;
    request.identify.status = [this](const std::string& t) { setStatus(1, t); };
    request.download.status = [this](int line, const std::string& t) { setStatus(line, t); };
    request.download.chooseSegment = [this](int n, int last) { return chooseSegment(n, last); };
    request.download.progress = [this](const logger::DownloadProgress& p) { showProgress(p); };
    progress_->setValue(0);
    progressText_->clear();
    logger::SteadyClock clock;
    logger::LoggerLink loggerLink(port_, prompts_, *this, clock);
    // Copies the whole app state, so a failed attempt leaves the current test exactly as it was.
    const shell::AppState before = state_;
    result_ = logger::DownloadNewTest(state_, loggerLink, request, prompts_, *this);
    running_ = false;
    abort_->setText(QString::fromLatin1(kStartCaption));
    if (result_.ok) break;
    state_ = before;  // a failed download leaves the current test as it was
    // An abort or a cancel closes the dialog without offering a retry.
    if (result_.aborted || result_.cancelled) {
      QDialog::reject();
      return;
    }
    const std::string question =
        result_.error + std::string(common::kParagraph) + "Are you Ready to Try Again ?";
    if (prompts_.ask("Are you Ready to Try Again ?", question, common::Buttons::YesNo,
                     common::Icon::Question) != common::Answer::Yes) {
      QDialog::reject();
      return;
    }
  }
  offerPortChange();
  if (!result_.download.notes.empty()) prompts_.message("Read Com Port", result_.download.notes);
  if (state_.prefs.prefs[kPrefNoCompleteMessage] != 1)
    prompts_.message("Read Com Port", "Data Download Complete.");
  accept();
}

void frmReadComPort::offerPortChange() {
  std::size_t answered = 0;
  while (answered < devices_.size() && devices_[answered] != result_.device) ++answered;
  // No offer is made when the specs' port answered, no match was found, or there is no port number
  // for the index.
  if (answered == 0 || answered >= portNumbers_.size() || portNumbers_.empty()) return;
  const int specsPort = portNumbers_.front();
  const int found = portNumbers_[answered];
  const std::string text = "You are currently specifying that " +
                           logger::comPortName(specsPort, devices_.front()) +
                           " is connected to the Varnix.  However, it appears that it should "
                           "actually be set to " +
                           logger::comPortName(found, devices_[answered]) +
                           std::string(common::kParagraph) +
                           "Do you want this change saved to your Varnix setup specs?";
  if (prompts_.ask("Reassign Com Port # ?", text, common::Buttons::YesNo, common::Icon::Question) !=
      common::Answer::Yes)
    return;
  // The port is stored as found - 1. Example: with port numbers {2, 1, 3} and the answer at index
  // 2, found is 3 and specs[2] becomes "2".
  state_.specs[2] = std::to_string(found - 1);
  // The new test is the current one: its .CFG keeps the port it was found on.
  store::SaveSpecFile(state_, store::SaveMode::OwnFile, {}, prompts_);
}

}  // namespace vnx::ui
