#pragma once
// The "Current Readings" screen: what the connected logger measures right now
// (numbers for every used channel, two dial gauges, two bar gauges), the
// recording controls of its family and the first-generation setup panel. The
// reading loop is the core's LiveSession; this window runs one cycle per
// timer tick and shows the reading.

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/channels/master_specs.h"
#include "core/common/progress.h"
#include "core/common/prompts.h"
#include "core/logger/byte_port.h"
#include "core/logger/live_display.h"
#include "core/logger/live_readings.h"
#include "core/shell/app_state.h"

class QAction;
class QActionGroup;
class QGridLayout;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;

namespace vnx::ui {

class BarGauge;
class DialGauge;
class RoundLamp;

class frmLive : public QDialog, private common::Progress {
  Q_OBJECT
 public:
  // specs: the logger specs to read with (the current test's, or those being
  // edited on the specs screen). devices: ports 1..20 as device paths.
  frmLive(shell::AppState& state, common::Prompts& prompts, logger::BytePort& port,
          channels::LoggerSpecs specs, std::vector<std::string> devices, QWidget* parent = nullptr);
  ~frmLive() override;

  // A program-side recording became the current test.
  bool newTestCreated() const { return newTest_; }
  // Opened from the new-test screen: a program-side recording is kept for it
  // (it asks "Save Data?") rather than named here.
  void handOverRecording() { handOver_ = true; }
  std::optional<logger::LiveRecording> takeHandedOver() { return std::exchange(handedOver_, {}); }
  bool reading() const { return session_.running(); }
  const logger::LiveReading& lastReading() const { return last_; }
  // The one-shot start delay (1000 ms); tests may shorten it before showing.
  void setStartDelay(int ms) { startDelay_ = ms; }

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  // Every way out (Close (back), Esc, the close button) ends live readings
  // first; during a cycle the close waits for the cycle to end.
  void done(int result) override;

 private:
  void buildMenus(QMenuBar* bar);
  QWidget* buildRecordingPanel();
  QWidget* buildSetupPanel();
  void startReadings();
  void runCycle();
  void scheduleNext();
  void showReading(const logger::LiveReading& reading);
  void showRows(const logger::LiveReading& reading);
  void showGauges(const logger::LiveReading& reading);
  void showIndicators(const logger::LiveReading& reading);
  void updateCommands();
  // Ends live readings: the port is closed and a program-side recording is
  // handed over to become a new test.
  void endReadings(const std::string& error);
  void completeRecording();
  void raiseRequest(logger::LiveRequest request);
  void toggleRecording();  // the F1 button and the record label
  // Runs now between cycles, or once the running cycle is over.
  void afterCycle(std::function<void()> action);
  void askUpdateRate();
  void setFilter(int level);
  void stopOnFocusLoss();
  // The weather screen, with live readings paused while it is open.
  void openWeather();
  void reassignPort(int port);
  // The settings menus (calculation menus 4 and 26): what they keep is shown
  // from the next reading on.
  void openGaugeMenu(logger::LiveMenuPage page);
  void openWarningMenu();
  std::shared_ptr<logger::LiveMenuContext> menuContext(logger::LiveMenuPage page);
  bool keepDisplay(const logger::LiveDisplay& display, common::Prompts& prompts);
  bool keepWarnings(const logger::LiveWarnings& warnings, common::Prompts& prompts);
  void showScales();

  void step(long long, long long, std::string_view) override {}
  bool abortRequested() override;

  shell::AppState& state_;
  common::Prompts& prompts_;
  channels::LoggerSpecs specs_;
  std::vector<std::string> devices_;
  logger::SteadyClock clock_;
  logger::LiveSession session_;
  logger::LiveFamily family_ = logger::LiveFamily::Unknown;
  logger::LiveReading last_;
  // Dial 1, dial 2, bar 1, bar 2 (and the trace channels) with their scales.
  logger::LiveDisplay display_;
  logger::LiveWarnings warnings_;
  QPointer<QWidget> settingsMenu_;  // the open gauge or warning menu

  QTimer* startTimer_ = nullptr;
  QTimer* cycleTimer_ = nullptr;
  QElapsedTimer cycleClock_;
  int startDelay_ = 1000;
  int updateRate_ = 10;
  int filterLevel_ = 0;
  bool started_ = false;  // the one-shot start has been scheduled
  bool inCycle_ = false;  // start() or cycle() is running (events run inside)
  bool closePending_ = false;
  bool closing_ = false;
  bool stoppedByFocus_ = false;
  bool newTest_ = false;
  bool handOver_ = false;  // a recording goes back to the opener instead of becoming a test
  std::optional<logger::LiveRecording> handedOver_;
  std::vector<std::function<void()>> pending_;

  // Numbers
  QGridLayout* numbers_ = nullptr;
  std::map<int, std::array<QLabel*, 3>> rowLabels_;  // row -> name, value, unit
  std::array<DialGauge*, 2> dials_{};
  std::array<BarGauge*, 2> bars_{};

  // Recording panel
  QWidget* recordingPanel_ = nullptr;
  QLabel* recordingText_ = nullptr;
  RoundLamp* recordingLamp_ = nullptr;
  QPushButton* recordLabel_ = nullptr;   // "Record", "Pause", "Start", "Stop"
  QPushButton* recordButton_ = nullptr;  // "F1" / "F2"
  QWidget* memoryRow_ = nullptr;
  QLabel* memoryText_ = nullptr;
  RoundLamp* memoryLamp_ = nullptr;
  QPushButton* clearLabel_ = nullptr;   // "Clear Memory"
  QPushButton* eraseButton_ = nullptr;  // "F3"

  // Setup panel
  QGroupBox* setupPanel_ = nullptr;
  QLabel* setupChannel_ = nullptr;
  QLabel* setupChannelBig_ = nullptr;
  RoundLamp* setupLamp_ = nullptr;

  QLabel* status_ = nullptr;

  // Menus
  QAction* mnuStart_ = nullptr;
  QAction* mnuStop_ = nullptr;
  QAction* mnuErase_ = nullptr;
  QAction* mnuSetup_ = nullptr;
  QAction* mnuNextChannel_ = nullptr;
  QAction* mnuExitSetup_ = nullptr;
  QMenu* mnuCommands_ = nullptr;
  QAction* mnuUpdateRate_ = nullptr;
  QAction* mnuDemo_ = nullptr;
  QActionGroup* filterGroup_ = nullptr;
};

// Opens the screen on the logger of `specs` (the current test's when none),
// on the Com ports of this computer (and ports.txt). True when a program-side
// recording became the current test: the caller refreshes.
bool runCurrentReadings(QWidget* parent, shell::AppState& state, common::Prompts& prompts,
                        std::optional<channels::LoggerSpecs> specs = std::nullopt);

}  // namespace vnx::ui
