/*
 * Runs the live-readings dialog. A LiveSession over the given byte port takes the readings, and
 * this class schedules them and draws them on dial and bar gauges. showEvent starts a single-shot
 * timer for startReadings, which builds the session setup from the specs and preferences. runCycle
 * then runs one session cycle per timer shot at the chosen update rate. While inCycle_ is set,
 * settings changes are queued through afterCycle and a close is deferred to closePending_. Losing
 * the focus to another window stops the readings and regaining it restarts them. Any recording the
 * session holds is offered as a new test when readings end.
 */
#include "ui/logger/frm_live.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/channels/channel_pprs.h"
#include "core/channels/logger_types.h"
#include "core/common/number_text.h"
#include "core/logger/new_test.h"
#include "core/logger/new_test_form.h"
#include "core/logger/ports.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"
#include "core/store/test_dates.h"
#include "platform/local_time.h"
#include "platform/serial_devices.h"
#include "platform/serial_port.h"
#include "ui/calcmenus/frm_calc_data.h"
#include "ui/logger/live_gauges.h"
#include "ui/shell/qt_prompts.h"

namespace vnx::ui {

namespace {
constexpr int kPrefTextCorrections = 20;  // corrections written in the sensor texts count
constexpr int kPrefDivideByTwoIpu = 33;
constexpr const char* kTitle = "Current Readings";
}  // namespace

frmLive::frmLive(shell::AppState& state, common::Prompts& prompts, logger::BytePort& port,
                 channels::LoggerSpecs specs, std::vector<std::string> devices, QWidget* parent)
    : QDialog(parent),
      state_(state),
      prompts_(prompts),
      specs_(std::move(specs)),
      devices_(std::move(devices)),
      session_(port, clock_, prompts, *this) {
  setObjectName(QStringLiteral("frmLive"));
  setWindowTitle(QString::fromLatin1(kTitle));
  family_ = logger::liveFamilyOf(specs_.type());
  // A slot with no channel of its own shows rows 1..4 on 0..6000.
  display_ = logger::withLiveDefaults(logger::liveDisplayOf(state_.settings));
  warnings_ = logger::readLiveWarnings(state_.programFolder);

  auto* layout = new QVBoxLayout(this);
  auto* bar = new QMenuBar(this);
  layout->setMenuBar(bar);
  buildMenus(bar);

  auto* top = new QHBoxLayout;
  for (std::size_t i = 0; i < dials_.size(); ++i) {
    dials_[i] = new DialGauge(this);
    dials_[i]->setObjectName(QStringLiteral("dialGauge%1").arg(i + 1));
    top->addWidget(dials_[i], 1);
  }
  auto* side = new QVBoxLayout;
  for (std::size_t i = 0; i < bars_.size(); ++i) {
    bars_[i] = new BarGauge(this);
    bars_[i]->setObjectName(QStringLiteral("barGauge%1").arg(i + 1));
    side->addWidget(bars_[i]);
  }
  side->addWidget(buildRecordingPanel());
  side->addWidget(buildSetupPanel());
  side->addStretch();
  top->addLayout(side, 1);
  layout->addLayout(top, 1);

  auto* numbersBox = new QWidget(this);
  numbersBox->setObjectName(QStringLiteral("numbers"));
  numbers_ = new QGridLayout(numbersBox);
  numbers_->setHorizontalSpacing(12);
  layout->addWidget(numbersBox);

  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("lblStatus"));
  status_->setFrameShape(QFrame::StyledPanel);
  status_->setTextFormat(Qt::PlainText);
  layout->addWidget(status_);

  startTimer_ = new QTimer(this);
  startTimer_->setSingleShot(true);
  connect(startTimer_, &QTimer::timeout, this, &frmLive::startReadings);
  cycleTimer_ = new QTimer(this);
  cycleTimer_->setSingleShot(true);
  cycleTimer_->setTimerType(Qt::PreciseTimer);
  // Single shots, restarted by scheduleNext only after a cycle returns, so cycles never overlap.
  connect(cycleTimer_, &QTimer::timeout, this, &frmLive::runCycle);

  // Until the first reading, dials rest at their low angle and bars at 0, both labelled n/a.
  showScales();
  for (DialGauge* dial : dials_) {
    dial->setScaleAngles(kDialLowAngle, kDialHighAngle);
    dial->setReading(kDialLowAngle, QStringLiteral("n/a"));
  }
  for (BarGauge* bar : bars_) bar->setReading(0, QStringLiteral("n/a"));
  updateCommands();
  resize(820, 640);
}

frmLive::~frmLive() {
  // Stopping here covers every way the dialog ends, even one that never went through done.
  session_.stop();
}

void frmLive::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Readings start a moment after the screen is up, so it is drawn first.
  if (!started_) {
    started_ = true;
    startTimer_->start(startDelay_);
  }
}

bool frmLive::abortRequested() {
  // The reply wait lets menus and buttons act between its polls; closing
  // waits for the wait to end instead of aborting the exchange.
  QCoreApplication::processEvents();
  return false;
}

// During a cycle the action is queued; startReadings or runCycle runs it once the session call
// returns. Otherwise it runs at once.
void frmLive::afterCycle(std::function<void()> action) {
  if (inCycle_)
    pending_.push_back(std::move(action));
  else
    action();
}

void frmLive::startReadings() {
  // Re-entry guard: nothing starts during a session call, while closing, or with a session already
  // running.
  if (inCycle_ || closing_ || session_.running()) return;
  logger::LiveSetup setup;
  setup.specs = specs_;
  setup.pprs =
      channels::GetChannelPPRs(specs_.channels, state_.prefs.prefs[kPrefDivideByTwoIpu] != 0);
  setup.devices = devices_;
  const logger::LinkSettings link = logger::linkSettingsOf(state_);
  setup.baud = link.baud;
  setup.handshakeLines = link.handshakeLines;
  setup.fixedPort = link.fixedPort;
  setup.textCorrections = state_.prefs.prefs[kPrefTextCorrections] != 0;
  setup.filterLevel = filterLevel_;
  setup.updateRate = updateRate_;
  setup.warnings = logger::warningLimitsOf(warnings_);
  setup.programFolder = state_.programFolder;  // the link logs, when asked for
  // inCycle_ covers start, because abortRequested processes events during it and those events must
  // defer their work.
  inCycle_ = true;
  const logger::LiveStart start = session_.start(setup);
  inCycle_ = false;
  // A failed start closes the dialog as rejected. Queued actions and a pending close are dropped
  // because the close happens now, and an aborted start shows no message.
  if (!start.ok) {
    if (!start.aborted && !start.error.empty()) {
      status_->setText(QString::fromLatin1(start.error.c_str()));
      prompts_.message(kTitle, start.error, common::Icon::Warning);
    }
    pending_.clear();
    closePending_ = false;
    done(QDialog::Rejected);
    return;
  }
  // Demo readings chosen before a restart carry on.
  if (mnuDemo_->isChecked()) session_.setDemo(true);
  updateCommands();
  // last_ is filled from the session's indicators and setup panel, so toggleRecording has the
  // box's state before the first cycle.
  last_ = logger::LiveReading{};
  last_.indicators = session_.indicators();
  last_.setup = session_.setupPanel();
  showIndicators(last_);
  // The queue is taken out before its actions run, so pending_ is empty while they run.
  const auto pending = std::exchange(pending_, {});
  for (const auto& action : pending) action();
  if (closePending_) {
    done(QDialog::Rejected);
    return;
  }
  cycleClock_.start();
  scheduleNext();
}

void frmLive::scheduleNext() {
  if (closing_ || !session_.running()) return;
  // The period in ms is 1000 / rate, with the rate at least 1. At 4 per second that is 250 ms, so
  // after a 90 ms cycle the next starts in 160 ms. A cycle longer than the period starts the next
  // at once (0), and the wait is capped at 1000 ms.
  const int period = 1000 / std::max(1, updateRate_);
  const int rest = period - static_cast<int>(cycleClock_.elapsed());
  cycleTimer_->start(std::clamp(rest, 0, 1000));
}

void frmLive::runCycle() {
  if (inCycle_ || closing_ || !session_.running()) return;
  // The clock restarts before the cycle, so the cycle's own time comes off the next wait.
  cycleClock_.start();
  inCycle_ = true;
  logger::LiveReading reading = session_.cycle();
  inCycle_ = false;
  last_ = std::move(reading);
  showReading(last_);
  // A port change reported by the session is stored and saved before the queued actions run.
  if (last_.reassignPort) reassignPort(*last_.reassignPort);
  const auto pending = std::exchange(pending_, {});
  for (const auto& action : pending) action();
  if (last_.ended) {
    // An aborted end shows no message. After a focus stop the dialog stays open so that it can
    // restart.
    endReadings(last_.aborted ? std::string() : last_.error);
    if (!stoppedByFocus_) done(QDialog::Accepted);
    return;
  }
  if (closePending_) {
    done(QDialog::Rejected);
    return;
  }
  scheduleNext();
}

void frmLive::endReadings(const std::string& error) {
  // Both timers stop first, so no shot lands on a stopped session.
  cycleTimer_->stop();
  startTimer_->stop();
  session_.stop();
  if (!error.empty()) {
    status_->setText(QString::fromLatin1(error.c_str()));
    prompts_.message(kTitle, error, common::Icon::Warning);
  }
  // A recording is offered after every stop, whether from a close, a focus loss or the session
  // ending.
  completeRecording();
  updateCommands();
}

void frmLive::completeRecording() {
  if (!session_.hasRecording()) return;
  const logger::LiveRecording recording = session_.takeRecording();
  // With handOver_ set, the recording is kept in handedOver_ and no test is made here.
  if (handOver_) {
    handedOver_ = recording;
    return;
  }
  // The loop ends when a test is made, when the user lets the data go, or when the conversion is
  // aborted or cancelled. Any other failure shows its message and asks for a name again.
  for (;;) {
    common::FileDialogRequest request;
    request.title = "Name of the New Test";
    request.filter = "Config Files (*.cfg)|*.cfg";
    request.startFolder = (state_.programFolder / "vnxdata").string();
    request.save = true;
    const auto chosen = prompts_.pickFile(request);
    if (!chosen || chosen->empty()) {
      // The frames exist only in memory: leaving them is a choice, not a slip.
      if (prompts_.ask("Keep the Recording?",
                       "The data recorded by the program will be lost.  Do you want to keep it "
                       "as a new test?",
                       common::Buttons::YesNo, common::Icon::Question) == common::Answer::Yes)
        continue;
      return;
    }
    std::filesystem::path cfg = *chosen;
    if (cfg.extension().empty()) cfg += ".CFG";
    // A full copy of the state, taken before the run number and stamp below, and restored if the
    // conversion fails.
    const shell::AppState before = state_;
    // Named here, not on the new-test screen: the next run number and this moment.
    state_.specs[static_cast<std::size_t>(store::specPos(5, 1))] =
        logger::nextRunNumber(state_.programFolder);
    logger::stampNewTest(state_, platform::nowMoment());
    const logger::NewTestResult result =
        logger::completeProgramSideTest(state_, recording, cfg, true, prompts_, *this, true);
    if (result.ok) {
      newTest_ = true;
      return;
    }
    state_ = before;  // a failed conversion leaves the current test as it was
    if (result.aborted || result.cancelled) return;
    if (!result.error.empty()) prompts_.message(kTitle, result.error, common::Icon::Warning);
  }
}

// Every close path, including reject from Escape, passes here. Inside a cycle the close is only
// recorded and is carried out when the cycle returns. closing_ makes endReadings run once.
void frmLive::done(int result) {
  if (inCycle_) {
    closePending_ = true;
    return;
  }
  if (!closing_) {
    closing_ = true;
    endReadings({});
  }
  QDialog::done(result);
}

void frmLive::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Only activation changes matter, and none once closing has begun.
  if (event->type() != QEvent::ActivationChange || closing_) return;
  if (isActiveWindow()) {
    // Back from another window: readings that stopped for it start again.
    if (stoppedByFocus_ && !inCycle_ && !session_.running()) {
      stoppedByFocus_ = false;
      status_->clear();
      startTimer_->start(startDelay_);
    }
    return;
  }
  // Decided once the new window is active: our own questions do not count.
  QTimer::singleShot(0, this, &frmLive::stopOnFocusLoss);
}

void frmLive::stopOnFocusLoss() {
  // The stop is skipped while our own prompt, the settings menu, a child window or any modal
  // window is active, and when nothing is running or about to start.
  if (closing_ || isActiveWindow() || QtPrompts::dialogOpen()) return;
  // The settings menus work beside the readings, which show what they keep.
  if (settingsMenu_ && settingsMenu_->isVisible()) return;
  if (QWidget* active = QApplication::activeWindow()) {
    if (isAncestorOf(active) || active->isModal()) return;
  }
  if (!session_.running() && !inCycle_ && !startTimer_->isActive()) return;
  // The stop waits for any running cycle. By then the focus may be back or readings may have
  // ended, so both are checked again.
  afterCycle([this] {
    if (closing_ || isActiveWindow() || (!session_.running() && !startTimer_->isActive())) return;
    stoppedByFocus_ = true;
    endReadings({});
    status_->setText(QStringLiteral("Readings stopped while another window is in use."));
  });
}

void frmLive::reassignPort(int port) {
  // The spec stores the port as port - 1, so port 3 is kept as "2". The state's specs get the same
  // text, and a loaded test's own file is saved with it.
  specs_.fields[2] = std::to_string(port - 1);
  state_.specs[2] = specs_.fields[2];
  if (state_.testLoaded && !state_.CurrentTestPath.empty())
    store::SaveSpecFile(state_, store::SaveMode::OwnFile, {}, prompts_);
}

void frmLive::raiseRequest(logger::LiveRequest request) {
  if (!session_.running()) return;
  session_.request(request);
}

void frmLive::toggleRecording() {
  // The same button starts and stops: start while the box is not recording.
  const bool idle = last_.indicators.recordingText.find("No") != std::string::npos;
  raiseRequest(idle ? logger::LiveRequest::Start : logger::LiveRequest::Stop);
}

void frmLive::setFilter(int level) {
  // Levels outside 0..3 are clamped. The session gets the new level after any running cycle.
  filterLevel_ = std::clamp(level, 0, 3);
  afterCycle([this] { session_.setFilterLevel(filterLevel_); });
}

void frmLive::askUpdateRate() {
  // Asks until a rate parses or the user cancels. After a refusal the old rate is offered again.
  for (;;) {
    const auto text = prompts_.input("Screen Updates/Second", logger::updateRatePrompt(),
                                     std::to_string(updateRate_));
    if (!text) return;
    if (const auto rate = logger::parseUpdateRate(*text)) {
      updateRate_ = *rate;
      afterCycle([this] { session_.setUpdateRate(updateRate_); });
      updateCommands();
      return;
    }
    prompts_.message("Screen Updates/Second", logger::kUpdateRateRefusal, common::Icon::Warning);
  }
}

void frmLive::showScales() {
  const auto number = [](double v) {
    return QString::fromLatin1(std::string(common::trimBlanks(common::numberText(v))).c_str());
  };
  for (std::size_t i = 0; i < dials_.size(); ++i) {
    // Dial i uses gauge slot kDial1 + i, and bar i uses slot kBar1 + i.
    const logger::LiveSlot& slot = display_.gauges[logger::kDial1 + i];
    dials_[i]->setScale(number(slot.low), number(slot.high));
  }
  for (std::size_t i = 0; i < bars_.size(); ++i) {
    const logger::LiveSlot& slot = display_.gauges[logger::kBar1 + i];
    bars_[i]->setScale(number(slot.low), number(slot.high));
  }
}

// The context holds copies of the display and warnings. The keep callbacks hold a QPointer, so
// once the dialog is gone they accept without touching it.
std::shared_ptr<logger::LiveMenuContext> frmLive::menuContext(logger::LiveMenuPage page) {
  auto context = std::make_shared<logger::LiveMenuContext>();
  context->page = page;
  context->display = display_;
  context->warnings = warnings_;
  context->channels = logger::liveChannelChoices(specs_);
  QPointer<frmLive> self(this);
  context->keepDisplay = [self](const logger::LiveDisplay& d, common::Prompts& prompts) {
    return !self || self->keepDisplay(d, prompts);
  };
  context->keepWarnings = [self](const logger::LiveWarnings& w, common::Prompts& prompts) {
    return !self || self->keepWarnings(w, prompts);
  };
  return context;
}

void frmLive::openGaugeMenu(logger::LiveMenuPage page) {
  calcmenus::CalcMenuHookTable table;
  calcmenus::addLiveDisplayHooks(table, menuContext(page));
  // stopOnFocusLoss checks settingsMenu_, so readings go on while this menu is visible.
  settingsMenu_ = openCalcMenu(this, state_.programFolder, calcmenus::CalcMenuType::RealTime,
                               table.make(calcmenus::CalcMenuType::RealTime), prompts_);
}

void frmLive::openWarningMenu() {
  calcmenus::CalcMenuHookTable table;
  calcmenus::addLiveDisplayHooks(table, menuContext(logger::LiveMenuPage::Dials));
  settingsMenu_ = openCalcMenu(this, state_.programFolder, calcmenus::CalcMenuType::Warning,
                               table.make(calcmenus::CalcMenuType::Warning), prompts_);
}

// Always true: a failed save is reported, but the settings stay in use.
bool frmLive::keepDisplay(const logger::LiveDisplay& display, common::Prompts& prompts) {
  // The gauges draw from display_ on every reading: the next one shows it.
  display_ = display;
  showScales();
  const common::FileResult saved = logger::saveLiveDisplay(state_, display);
  if (!saved)
    prompts.message(kTitle,
                    "The gauge settings are in use but could not be saved: " + saved.error +
                        ".  They are saved again when the program ends.",
                    common::Icon::Warning);
  return true;
}

bool frmLive::keepWarnings(const logger::LiveWarnings& warnings, common::Prompts& prompts) {
  warnings_ = warnings;
  // The lambda reads warnings_ when it runs, after any running cycle.
  afterCycle([this] { session_.setWarnings(logger::warningLimitsOf(warnings_)); });
  const common::FileResult saved = logger::writeLiveWarnings(state_.programFolder, warnings);
  if (!saved)
    prompts.message(kTitle,
                    "The warning limits are in use until this screen closes but could not be "
                    "saved: " +
                        saved.error + ".",
                    common::Icon::Warning);
  return true;
}

bool runCurrentReadings(QWidget* parent, shell::AppState& state, common::Prompts& prompts,
                        std::optional<channels::LoggerSpecs> specs) {
  // The port lives on this frame beside the dialog that uses it. Without specs, the current test's
  // logger specs are used.
  platform::SerialPort serial;
  frmLive screen(state, prompts, serial, specs ? *specs : channels::loggerSpecsOf(state),
                 logger::portDevices(platform::comPorts(state.programFolder)), parent);
  screen.exec();
  return screen.newTestCreated();
}

}  // namespace vnx::ui
