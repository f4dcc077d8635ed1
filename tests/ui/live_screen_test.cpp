// The live screen against the simulated logger on a pseudo-terminal, through
// the Qt serial port: values appear, the recording controls of each family,
// a program-side recording becoming a new test, and the update-rate input.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <memory>

#include "../core/fake_prompts.h"
#include "core/channels/master_specs.h"
#include "core/common/text_file.h"
#include "core/logger/live_display.h"
#include "core/shell/app_state.h"
#include "core/shell/program_folder.h"
#include "core/shell/settings_file.h"
#include "core/store/spec_file.h"
#include "platform/serial_port.h"
#include "ui/calcmenus/frm_calc_data.h"
#include "ui/logger/frm_live.h"
#include "ui/logger/live_gauges.h"

namespace fs = std::filesystem;
using vnx::common::Answer;

// Each test starts the logger simulator as a child process. cleanup() stops it, so no simulator
// outlives its test.
class LiveScreenTest : public QObject {
  Q_OBJECT
 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<vnx::shell::AppState> state_;
  vnx::test::FakePrompts prompts_;
  QProcess sim_;
  // link_ is the pseudo-terminal link the simulator creates, and it is the only port offered to
  // the live screen.
  fs::path root_, link_;

  // A test of the family, its logger simulated on a pty; the test is current.
  bool startLogger(const QString& family) {
    // make-example writes a test of the given family with 0.25 minutes of data, allowing up to 60
    // s. The simulator then loads that test at 9600 baud and creates link_.
    const fs::path cfg = root_ / "src" / "Live.CFG";
    QProcess make;
    make.start(QStringLiteral(VNX_CLI_BIN),
               {QStringLiteral("make-example"), QStringLiteral("--out"),
                QString::fromStdString(cfg.string()), QStringLiteral("--family"), family,
                QStringLiteral("--minutes"), QStringLiteral("0.25")});
    if (!make.waitForFinished(60000) || make.exitCode() != 0) return false;
    link_ = root_ / "ttyVNX";
    sim_.start(
        QStringLiteral(VNX_SIM_BIN),
        {QStringLiteral("--family"), family, QStringLiteral("--baud"), QStringLiteral("9600"),
         QStringLiteral("--load"), QString::fromStdString(cfg.string()), QStringLiteral("--link"),
         QString::fromStdString(link_.string())});
    if (!sim_.waitForStarted(5000)) return false;
    // The link appears only some time after the process starts. It waits at most 250 × 20 ms = 5 s
    // for it.
    for (int i = 0; i < 250 && !fs::is_symlink(link_); ++i) QTest::qWait(20);
    if (!fs::is_symlink(link_)) return false;
    // The generated test must be the current one, because the screen takes its logger specs from
    // the current state.
    const auto read =
        vnx::store::OpenSpecFile(*state_, vnx::store::OpenMode::Named, cfg.string(), prompts_,
                                 vnx::store::SpecFileKind::Test, false, false);
    return !read.failed;
  }

  std::unique_ptr<vnx::ui::frmLive> openScreen(vnx::platform::SerialPort& port) {
    auto screen = std::make_unique<vnx::ui::frmLive>(*state_, prompts_, port,
                                                     vnx::channels::loggerSpecsOf(*state_),
                                                     std::vector<std::string>{link_.string()});
    // A short start delay keeps the tests quick.
    screen->setStartDelay(50);
    screen->show();
    // The F-keys are the window's shortcuts: it must be the active window.
    QApplication::setActiveWindow(screen.get());
    return screen;
  }

  // Returns a label's or a button's text. For any other or missing widget it returns a "<missing
  // name>" marker, so a comparison fails with a readable value instead of crashing.
  static QString text(QWidget* screen, const char* name) {
    auto* w = screen->findChild<QWidget*>(QString::fromLatin1(name));
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QPushButton*>(w)) return b->text();
    return QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
  }

  // An action that is not found counts as not visible.
  static bool visibleAction(QWidget* screen, const char* name) {
    auto* a = screen->findChild<QAction*>(QString::fromLatin1(name));
    return a && a->isVisible();
  }

  // Used to wait until a real reading replaces whatever the value label shows before data arrives.
  static bool isNumber(const QString& s) {
    bool ok = false;
    s.toDouble(&ok);
    return ok;
  }

 private slots:
  // Each test gets its own program folder "pf" with an empty vnxdata, plus "out" for saved
  // recordings.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    root_ = dir_->path().toStdString();
    fs::create_directories(root_ / "out");
    fs::create_directories(root_ / "pf" / "vnxdata");
    state_ = std::make_unique<vnx::shell::AppState>();
    state_->programFolder = root_ / "pf";
    prompts_ = {};
  }

  void cleanup() {
    // terminate() asks the simulator to stop. If it has not finished within 5 s, kill() ends it.
    if (sim_.state() != QProcess::NotRunning) {
      sim_.terminate();
      if (!sim_.waitForFinished(5000)) sim_.kill();
    }
  }

  // Up to 20 s is allowed for the first reading over the pseudo-terminal. Row 1 shows RPM, and its
  // dial's needle and text follow that reading on a 0..6000 scale.
  void varnixIIReadsRecordsAndStopsOnFocusLoss() {
    QVERIFY(startLogger(QStringLiteral("varnix2")));
    vnx::platform::SerialPort port;
    auto screen = openScreen(port);
    QTRY_VERIFY_WITH_TIMEOUT(isNumber(text(screen.get(), "lblValue1")), 20000);
    QVERIFY(port.isOpen());
    QVERIFY(!text(screen.get(), "lblName1").isEmpty());
    QCOMPARE(text(screen.get(), "lblUnit1"), QStringLiteral("RPM"));  // beside the number

    // The needle of dial 1 stands where row 1's value lies on 0..6000 (225 to -45 degrees).
    const auto& row1 = screen->lastReading().rows.front();
    QCOMPARE(row1.row, 1);
    auto* dial = screen->findChild<vnx::ui::DialGauge*>(QStringLiteral("dialGauge1"));
    QCOMPARE(dial->needleAngle(), vnx::ui::dialNeedleAngle(row1.value, 0, 6000));
    QCOMPARE(dial->valueText(), QString::fromStdString(row1.text + " RPM"));

    // A Varnix II offers start and stop, never erase or setup mode.
    QVERIFY(visibleAction(screen.get(), "mnuStartRecording"));
    QVERIFY(visibleAction(screen.get(), "mnuStopRecording"));
    QVERIFY(!visibleAction(screen.get(), "mnuEraseMemory"));
    QVERIFY(!visibleAction(screen.get(), "mnuSetupMode"));
    QVERIFY(!visibleAction(screen.get(), "mnuNextSetupChannel"));
    QVERIFY(screen->findChild<QAction*>(QStringLiteral("mnuGaugeSettings"))->isEnabled());
    QVERIFY(!screen->findChild<QAction*>(QStringLiteral("mnuTraceRecorder"))->isEnabled());
    QCOMPARE(text(screen.get(), "cmdRecord"), QStringLiteral("F1"));

    // Starting a recording turns the button caption to F2 and the caption beside it to "Stop", and
    // the lamp uses colour 10. F2 then stops it and the caption returns to F1.
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("cmdRecord")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(text(screen.get(), "lblRecording"), QStringLiteral("Recording: Yes"),
                              10000);
    QCOMPARE(text(screen.get(), "cmdRecord"), QStringLiteral("F2"));
    QCOMPARE(text(screen.get(), "lblRecord"), QStringLiteral("Stop"));
    QCOMPARE(screen->findChild<vnx::ui::RoundLamp*>(QStringLiteral("lampRecording"))->colour(), 10);

    // F2 as captioned stops it again.
    QTest::keyClick(screen.get(), Qt::Key_F2);
    QTRY_COMPARE_WITH_TIMEOUT(text(screen.get(), "lblRecording"), QStringLiteral("Recording: No"),
                              10000);
    QCOMPARE(text(screen.get(), "cmdRecord"), QStringLiteral("F1"));

    // Demo readings: the engine climbs from 2000 and the bars take their demo names.
    auto* demo = screen->findChild<QAction*>(QStringLiteral("mnuShowDemo"));
    QVERIFY(demo->isVisible());
    // The demo action toggles: the first trigger shows demo readings and bar names, and the second
    // brings back the real ones.
    demo->trigger();
    auto* bar1 = screen->findChild<vnx::ui::BarGauge*>(QStringLiteral("barGauge1"));
    QTRY_COMPARE_WITH_TIMEOUT(bar1->title(), QStringLiteral("Fuel Pres"), 5000);
    QVERIFY(text(screen.get(), "lblValue1").toDouble() >= 2000);
    demo->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(bar1->title() != QStringLiteral("Fuel Pres"), 5000);

    // Another window taking the focus stops readings and frees the port; coming back resumes.
    QWidget other;
    // Losing the active window stops readings and closes the port. Becoming active again reopens
    // the port and resumes, which can take up to 10 s.
    other.show();
    QApplication::setActiveWindow(&other);
    QTRY_VERIFY_WITH_TIMEOUT(!port.isOpen(), 5000);
    QVERIFY(!screen->reading());
    QApplication::setActiveWindow(screen.get());
    QTRY_VERIFY_WITH_TIMEOUT(screen->reading() && port.isOpen(), 10000);

    // Esc ends live readings and closes the port.
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isVisible(), 5000);
    QVERIFY(!screen->reading());
    QVERIFY(!port.isOpen());
    QVERIFY(!screen->newTestCreated());
  }

  void gaugeAndWarningMenusChangeTheDialWhileReadingsGoOn() {
    // The folder is filled from the seed folder before the logger starts. The check expects a
    // false or empty result.
    QVERIFY(!vnx::shell::prepareProgramFolder(root_ / "pf", vnx::shell::findSeedFolder()));
    QVERIFY(startLogger(QStringLiteral("varnix2")));
    const auto channels = vnx::logger::liveChannelChoices(vnx::channels::loggerSpecsOf(*state_));
    QVERIFY(channels.size() >= 2);
    // The second live channel choice is the one the dial is switched to, and its row and label are
    // what the dial must follow afterwards.
    const vnx::logger::LiveChannelChoice& second = channels[1];
    vnx::platform::SerialPort port;
    auto screen = openScreen(port);
    QTRY_VERIFY_WITH_TIMEOUT(isNumber(text(screen.get(), "lblValue1")), 20000);
    auto* dial = screen->findChild<vnx::ui::DialGauge*>(QStringLiteral("dialGauge1"));

    // Dial 1 gets the second used channel on 0..500; the menu being active
    // does not stop the readings.
    screen->findChild<QAction*>(QStringLiteral("mnuGaugeSettings"))->trigger();
    vnx::ui::frmCalcData* menu = vnx::ui::currentCalcMenu();
    QVERIFY(menu);
    QApplication::setActiveWindow(menu);
    QCOMPARE(menu->rowList(1)->currentText(), QStringLiteral("Dial Gauge 1"));
    menu->rowList(2)->setCurrentIndex(1);
    menu->rowEdit(4)->setText(QStringLiteral("500"));
    QTest::qWait(300);
    QVERIFY(screen->reading());
    menu->pressOk();
    QCOMPARE(menu->lastOkOutcome(), vnx::calcmenus::OkOutcome::Applied);
    QApplication::setActiveWindow(screen.get());
    // Finds the latest reading of the chosen channel that has data. The dial passes only if both
    // its title and its needle on 0..500 match that reading.
    const auto follows = [&] {
      for (const auto& r : screen->lastReading().rows)
        if (r.row == second.row && r.hasData)
          return dial->title() == QString::fromStdString(second.label) &&
                 dial->needleAngle() == vnx::ui::dialNeedleAngle(r.value, 0, 500);
      return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(follows(), 5000);
    const auto kept = vnx::common::readFileBytes(state_->settingsPath());
    QVERIFY(kept);
    // The new gauge choice is stored in the settings file: gauge 0 now holds the chosen channel's
    // row.
    QCOMPARE(vnx::shell::readSettingsFile(*kept).liveGauges[0].kind, second.row);

    // A high warning limit below any reading: the value and the dial turn to colour 9.
    screen->findChild<QAction*>(QStringLiteral("mnuColorWarnings"))->trigger();
    menu = vnx::ui::currentCalcMenu();
    QVERIFY(menu);
    QApplication::setActiveWindow(menu);
    menu->rowList(1)->setCurrentIndex(1);
    menu->rowEdit(3)->setText(QStringLiteral("-99999"));
    QTest::qWait(300);
    menu->pressOk();
    QCOMPARE(menu->lastOkOutcome(), vnx::calcmenus::OkOutcome::Applied);
    QApplication::setActiveWindow(screen.get());
    QVERIFY(screen->reading());
    QTRY_COMPARE_WITH_TIMEOUT(dial->warning(), 9, 5000);
    QVERIFY(vnx::common::readFileBytes(state_->programFolder / "LiveWarn.QRL"));
    screen->findChild<QAction*>(QStringLiteral("mnuClose"))->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isVisible(), 5000);
  }

  void umbraxIIRecordingBecomesANewTest() {
    // A default Yes answers the retry questions of a slow start, and the one picked file is where
    // the recording is saved. The first reading gets 30 s.
    QVERIFY(startLogger(QStringLiteral("umbrax2")));
    const fs::path target = root_ / "out" / "Umbrax Run.CFG";
    prompts_.defaultAnswer = Answer::Yes;  // "Try again?" questions of a slow start
    prompts_.pickedFiles = {target.string()};
    vnx::platform::SerialPort port;
    auto screen = openScreen(port);
    QTRY_VERIFY_WITH_TIMEOUT(isNumber(text(screen.get(), "lblValue1")), 30000);
    QVERIFY(visibleAction(screen.get(), "mnuStartRecording"));
    QVERIFY(!visibleAction(screen.get(), "mnuEraseMemory"));
    // Made-up readings would stop the stream being read, and so recorded.
    QVERIFY(!screen->findChild<QAction*>(QStringLiteral("mnuShowDemo"))->isVisible());

    // After about 3 s of recorded frames, stopping closes the screen and the port. It asks once
    // for a save file, and the recording becomes the current test with both a .CFG and a .DAT. On
    // failure, the last message shown is reported.
    QTest::keyClick(screen.get(), Qt::Key_F1);
    QTRY_COMPARE_WITH_TIMEOUT(text(screen.get(), "lblRecording"), QStringLiteral("Recording: Yes"),
                              10000);
    QCOMPARE(text(screen.get(), "lblRecord"), QStringLiteral("Stop"));
    // Some seconds of frames, then stop: live readings end and the frames become a test.
    QTest::qWait(3000);
    QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("cmdRecord")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isVisible(), 30000);
    QVERIFY(!port.isOpen());
    QCOMPARE(prompts_.fileRequests.size(), std::size_t{1});
    QVERIFY(prompts_.fileRequests.front().save);
    QVERIFY2(screen->newTestCreated(),
             prompts_.asked.empty() ? "no message" : prompts_.asked.back().text.c_str());
    QVERIFY(fs::exists(target));
    QVERIFY(fs::exists(fs::path(target).replace_extension(".DAT")));
    QCOMPARE(QString::fromStdString(state_->CurrentTestPath),
             QString::fromStdString(target.string()));
  }

  // Spec 4 set to "1" selects remote recording control, so the box's start, stop, erase and setup
  // commands are offered. The default Yes answers the setup-mode question.
  void firstGenerationOffersSetupMode() {
    QVERIFY(startLogger(QStringLiteral("varnix4ch")));
    state_->specs[4].assign(1, '1');  // remote recording control: the box's commands are offered
    prompts_.defaultAnswer = Answer::Yes;  // "Go to Setup Mode?"
    vnx::platform::SerialPort port;
    auto screen = openScreen(port);
    QTRY_VERIFY_WITH_TIMEOUT(isNumber(text(screen.get(), "lblValue1")), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(text(screen.get(), "lblMemory").startsWith(QStringLiteral("Memory ")),
                             10000);
    for (const char* name :
         {"mnuStartRecording", "mnuStopRecording", "mnuEraseMemory", "mnuSetupMode"})
      QVERIFY2(visibleAction(screen.get(), name), name);
    QVERIFY(!visibleAction(screen.get(), "mnuNextSetupChannel"));
    QVERIFY(screen->findChild<QPushButton*>(QStringLiteral("cmdErase"))->isVisible());

    // F4 enters setup mode: the panel shows channel 1 and the next-channel and exit actions
    // appear. F6 leaves setup mode and hides them again.
    QTest::keyClick(screen.get(), Qt::Key_F4);
    auto* panel = screen->findChild<QWidget*>(QStringLiteral("setupPanel"));
    QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(text(screen.get(), "lblSetupChannel"), QStringLiteral("1"), 5000);
    QVERIFY(visibleAction(screen.get(), "mnuNextSetupChannel"));
    QVERIFY(visibleAction(screen.get(), "mnuExitSetup"));
    QTest::keyClick(screen.get(), Qt::Key_F6);
    QTRY_VERIFY_WITH_TIMEOUT(!panel->isVisible(), 10000);
    QVERIFY(!visibleAction(screen.get(), "mnuNextSetupChannel"));
    screen->findChild<QAction*>(QStringLiteral("mnuClose"))->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!screen->isVisible(), 5000);
    QVERIFY(!port.isOpen());
  }

  // The dial spans 270 degrees, from kDialLowAngle down to kDialHighAngle. So 1500 on 0..6000, a
  // quarter of the scale, is 3π/8 below the low end, and the bar reads 0.25. Values beyond the
  // scale are held at its ends. NaN and a scale of zero width leave both gauges at rest.
  void gaugesHoldValuesWithinTheirScale() {
    using vnx::ui::barFraction;
    using vnx::ui::dialNeedleAngle;
    using vnx::ui::kDialHighAngle;
    using vnx::ui::kDialLowAngle;
    const double nan = std::nan("");
    struct Case {
      double value, low, high, angle, fraction;
    } cases[] = {
        {-50, 0, 6000, kDialLowAngle, 0},  // below the scale: at the low end
        {0, 0, 6000, kDialLowAngle, 0},
        {3000, 0, 6000, M_PI / 2, 0.5},  // mid-scale points straight up
        {1500, 0, 6000, kDialLowAngle - 3 * M_PI / 8, 0.25},
        {6000, 0, 6000, kDialHighAngle, 1},
        {9000, 0, 6000, kDialHighAngle, 1},  // above the scale: at the high end
        {150, 100, 200, M_PI / 2, 0.5},      // a scale that does not start at 0
        {nan, 0, 6000, kDialLowAngle, 0},    // no number: at rest
        {10, 50, 50, kDialLowAngle, 0},      // a scale without width
    };
    for (const Case& c : cases) {
      const QByteArray what = QByteArray::number(c.value) + " on " + QByteArray::number(c.low) +
                              ".." + QByteArray::number(c.high);
      QVERIFY2(std::abs(dialNeedleAngle(c.value, c.low, c.high) - c.angle) < 1e-9, what);
      QVERIFY2(std::abs(barFraction(c.value, c.low, c.high) - c.fraction) < 1e-9, what);
    }
  }

  // With no port names, no logger is read, but the rate menu still works. "0" and "11" are each
  // refused with the same message, the third input is cancelled and the rate stays 10. A later "4"
  // is taken. The last request offered "10", the rate at the time it was asked.
  void updateRateInputRefusesOutOfRange() {
    // No logger: the screen is not shown, the menu works all the same.
    vnx::platform::SerialPort port;
    vnx::ui::frmLive screen(*state_, prompts_, port, vnx::channels::loggerSpecsOf(*state_), {});
    auto* rate = screen.findChild<QAction*>(QStringLiteral("mnuUpdateRate"));
    QCOMPARE(rate->text(), QStringLiteral("Update Rate (currently 10 per sec)"));
    prompts_.inputs = {std::string("0"), std::string("11"), std::nullopt};
    rate->trigger();
    QCOMPARE(prompts_.asked.size(), std::size_t{2});
    for (const auto& a : prompts_.asked)
      QCOMPARE(QString::fromStdString(a.text),
               QStringLiteral("You must enter a number between 1 and 10.  Click on 'Cancel' to "
                              "close this screen with no changes."));
    QCOMPARE(rate->text(), QStringLiteral("Update Rate (currently 10 per sec)"));
    prompts_.inputs = {std::string("4")};
    rate->trigger();
    QCOMPARE(rate->text(), QStringLiteral("Update Rate (currently 4 per sec)"));
    QCOMPARE(prompts_.inputRequests.back().defaultText, std::string("10"));
  }
};

QTEST_MAIN(LiveScreenTest)
#include "live_screen_test.moc"
