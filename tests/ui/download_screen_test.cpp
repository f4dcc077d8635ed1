// The download screen against the simulated logger on a pseudo-terminal,
// through the Qt serial port: the segment choice, the new test's files, and Abort.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "../core/fake_prompts.h"
#include "core/shell/app_state.h"
#include "core/store/spec_file.h"
#include "platform/serial_port.h"
#include "ui/channels/frm_varnix_specs.h"
#include "ui/logger/frm_check_com_port.h"
#include "ui/logger/frm_read_com_port.h"

namespace fs = std::filesystem;

// Drives the logger download dialogs against a simulator process on a pseudo-terminal. Each test
// function gets a fresh temporary folder, a recorded example test loaded as the current test, and
// a new simulator, because init() and cleanup() run around every private slot.
class DownloadScreenTest : public QObject {
  Q_OBJECT
 private:
  // Owns the per-test temporary folder. Replacing it in init() deletes the previous test's files.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<vnx::shell::AppState> state_;
  // Records every prompt the screens show and returns the scripted answers. Tests read this record
  // afterwards to check messages and questions.
  vnx::test::FakePrompts prompts_;
  // The simulator runs for the whole test function. cleanup() stops it.
  QProcess sim_;
  fs::path root_, cfg_, link_;

 private slots:
  // Setup has three steps, and any QVERIFY failure here skips the test function. The CLI writes a
  // short recorded configuration (rate 10, a quarter minute). The simulator loads it with three
  // segments behind a link device. The same file is opened into the application state as the
  // current test.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    root_ = dir_->path().toStdString();
    fs::create_directories(root_ / "out");
    fs::create_directories(root_ / "pf");
    cfg_ = root_ / "src" / "Recorded.CFG";
    QProcess make;
    make.start(QStringLiteral(VNX_CLI_BIN),
               {QStringLiteral("make-example"), QStringLiteral("--out"),
                QString::fromStdString(cfg_.string()), QStringLiteral("--family"),
                QStringLiteral("varnix2"), QStringLiteral("--rate"), QStringLiteral("10"),
                QStringLiteral("--minutes"), QStringLiteral("0.25")});
    // Waits up to one minute for the example to be written. A nonzero exit code fails setup before
    // the simulator starts.
    QVERIFY(make.waitForFinished(60000));
    QCOMPARE(make.exitCode(), 0);
    link_ = root_ / "ttyVNX";
    sim_.start(
        QStringLiteral(VNX_SIM_BIN),
        {QStringLiteral("--family"), QStringLiteral("varnix2"), QStringLiteral("--baud"),
         QStringLiteral("9600"), QStringLiteral("--load"), QString::fromStdString(cfg_.string()),
         QStringLiteral("--segments"), QStringLiteral("3"), QStringLiteral("--link"),
         QString::fromStdString(link_.string())});
    QVERIFY(sim_.waitForStarted(5000));
    // waitForStarted only means the process exists. Polling until the symlink appears ensures the
    // pseudo-terminal is ready before a screen tries to open it.
    QTRY_VERIFY_WITH_TIMEOUT(fs::is_symlink(link_), 5000);
    state_ = std::make_unique<vnx::shell::AppState>();
    state_->programFolder = root_ / "pf";
    // Clears the answers and records left by the previous test function.
    prompts_ = {};
    const auto read =
        vnx::store::OpenSpecFile(*state_, vnx::store::OpenMode::Named, cfg_.string(), prompts_,
                                 vnx::store::SpecFileKind::Test, false, false);
    QVERIFY(!read.failed);
  }

  // Asks the simulator to stop, then kills it if it is still running after five seconds. This
  // keeps the next init() from racing a leftover process for the link.
  void cleanup() {
    sim_.terminate();
    if (!sim_.waitForFinished(5000)) sim_.kill();
  }

  void choosesTheSegmentAndWritesTheNewTest() {
    vnx::platform::SerialPort port;
    const fs::path target = root_ / "out" / "Practice 1.CFG";
    // The last argument is the list of device paths to try. Here only the simulator's link is
    // offered.
    vnx::ui::frmReadComPort screen(*state_, prompts_, port, target, {link_.string()});
    auto* list = screen.findChild<QListWidget*>(QStringLiteral("lstSegments"));
    auto* download = screen.findChild<QPushButton*>(QStringLiteral("cmdDownloadSegment"));
    QStringList offered;
    int preselected = -1;
    // The segment list waits for the user; a timer plays the user.
    QTimer user;
    connect(&user, &QTimer::timeout, this, [&] {
      if (!list->isVisible()) return;
      for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
      preselected = list->currentRow();
      user.stop();
      QTest::mouseClick(download, Qt::LeftButton);
    });
    user.start(50);
    // If the dialog never finishes, the watchdog rejects it after 90 seconds. The test then fails
    // on the checks below instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, &screen, [&] { screen.done(QDialog::Rejected); });
    watchdog.start(90000);
    screen.exec();
    QCOMPARE(offered, (QStringList{QStringLiteral("Segment 1"), QStringLiteral("Segment 2"),
                                   QStringLiteral("Segment 3")}));
    // currentRow is zero-based, so 2 is the third item, "Segment 3".
    QCOMPARE(preselected, 2);  // the last recorded one
    // On failure, the screen's own error text is printed with the check.
    QVERIFY2(screen.downloaded(), screen.result().error.c_str());
    // replace_extension works on a copy of target. For example, "Practice 1.CFG" becomes "Practice
    // 1.DAT" and then "Practice 1.LAP".
    for (const char* ext : {".CFG", ".DAT", ".LAP"})
      QVERIFY(fs::exists(fs::path(target).replace_extension(ext)));
    // A successful download makes the new file the current test in the shared state.
    QCOMPARE(QString::fromStdString(state_->CurrentTestPath),
             QString::fromStdString(target.string()));
    // Scans every recorded prompt, because the completion message may not be the only one shown.
    bool completeShown = false;
    for (const auto& a : prompts_.asked)
      completeShown = completeShown || a.text == "Data Download Complete.";
    QVERIFY(completeShown);
  }

  // The bar runs over every channel's bytes to 100 %, with the channel being
  // fetched and the status lines as the box reports them.
  void progressCoversTheWholeDownload() {
    vnx::platform::SerialPort port;
    const fs::path target = root_ / "out" / "Progress.CFG";
    vnx::ui::frmReadComPort screen(*state_, prompts_, port, target, {link_.string()});
    auto* list = screen.findChild<QListWidget*>(QStringLiteral("lstSegments"));
    auto* download = screen.findChild<QPushButton*>(QStringLiteral("cmdDownloadSegment"));
    auto* bar = screen.findChild<QProgressBar*>(QStringLiteral("barProgress"));
    auto* text = screen.findChild<QLabel*>(QStringLiteral("lblProgress"));
    QVERIFY(bar && text);
    QList<int> values;
    QStringList shown;
    // Collects every value the bar takes during exec(). This lets the checks below test both the
    // final value and the order of values.
    connect(bar, &QProgressBar::valueChanged, this, [&](int v) { values << v; });
    QTimer user;
    // This timer never stops. Every 20 ms it samples the three status labels and the progress
    // label for the whole download, and it clicks Download whenever the segment list is visible.
    connect(&user, &QTimer::timeout, this, [&] {
      for (int i = 1; i <= 3; ++i)
        shown << screen.findChild<QLabel*>(QStringLiteral("lblStatus%1").arg(i))->text();
      shown << text->text();
      if (list->isVisible()) QTest::mouseClick(download, Qt::LeftButton);
    });
    user.start(20);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, &screen, [&] { screen.done(QDialog::Rejected); });
    watchdog.start(90000);
    screen.exec();
    QVERIFY2(screen.downloaded(), screen.result().error.c_str());
    QVERIFY(values.size() > 3);
    QCOMPARE(values.last(), 100);
    // is_sorted accepts equal neighbours, so repeated values pass but any decrease fails.
    QVERIFY2(std::is_sorted(values.begin(), values.end()), "the bar went back");
    QVERIFY(shown.contains(QStringLiteral("Engine RPM Data, Channel 1")));
    QVERIFY(!shown.filter(QRegularExpression(QStringLiteral("^\\d+ bytes$"))).isEmpty());
    QVERIFY(!shown.filter(QRegularExpression(QStringLiteral("^\\d+ Packet number$"))).isEmpty());
    // Only the lines of the form "Channel N of M" are kept. The first one must name channel 1, and
    // at least one must carry a time-left suffix.
    const QStringList ofN =
        shown.filter(QRegularExpression(QStringLiteral("^Channel \\d+ of \\d+")));
    QVERIFY(!ofN.isEmpty());
    QVERIFY2(ofN.first().startsWith(QStringLiteral("Channel 1 of ")), qPrintable(ofN.first()));
    QVERIFY(!ofN.filter(QRegularExpression(QStringLiteral("s left$"))).isEmpty());
  }

  // The specs name port 1, where nothing answers; the box is found on port 2
  // and the user agrees to keep that port in the new test's specs.
  void aBoxFoundOnAnotherPortIsKeptInTheSpecs() {
    // Delegates to the base first so the question is still recorded. Only the reassign question is
    // forced to Yes, and every other prompt keeps the base answer.
    struct Prompts : vnx::test::FakePrompts {
      vnx::common::Answer ask(std::string_view title, std::string_view text,
                              vnx::common::Buttons buttons, vnx::common::Icon icon) override {
        const auto a = FakePrompts::ask(title, text, buttons, icon);
        return title == "Reassign Com Port # ?" ? vnx::common::Answer::Yes : a;
      }
    } prompts;
    // The stored value is the port number minus one. That is why port 2 is checked below as "1".
    state_->specs[2] = std::to_string(0);  // port 1
    vnx::platform::SerialPort port;
    const fs::path target = root_ / "out" / "Moved.CFG";
    // The two lists pair up by position. The missing ttyNothing device becomes Com 1 and the
    // simulator link becomes Com 2.
    vnx::ui::frmReadComPort screen(*state_, prompts, port, target,
                                   {(root_ / "ttyNothing").string(), link_.string()}, nullptr,
                                   {1, 2});
    auto* list = screen.findChild<QListWidget*>(QStringLiteral("lstSegments"));
    auto* download = screen.findChild<QPushButton*>(QStringLiteral("cmdDownloadSegment"));
    QTimer user;
    connect(&user, &QTimer::timeout, this, [&] {
      if (!list->isVisible()) return;
      user.stop();
      QTest::mouseClick(download, Qt::LeftButton);
    });
    user.start(50);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, &screen, [&] { screen.done(QDialog::Rejected); });
    watchdog.start(90000);
    screen.exec();
    QVERIFY2(screen.downloaded(), screen.result().error.c_str());
    QVERIFY(prompts.wasShown("it should actually be set to Com Port 2"));
    // The answer Yes has already changed the in-memory specs.
    QCOMPARE(QString::fromStdString(state_->specs[2]), QStringLiteral("1"));
    // The saved test keeps it too.
    vnx::shell::AppState reread;
    reread.programFolder = state_->programFolder;
    QVERIFY(!vnx::store::OpenSpecFile(reread, vnx::store::OpenMode::Named, target.string(), prompts,
                                      vnx::store::SpecFileKind::Test, false, false)
                 .failed);
    QCOMPARE(QString::fromStdString(reread.specs[2]), QStringLiteral("1"));
  }

  // No box on the ports tried: the question names each of them, the port the
  // specs choose first, by number and device.
  void aFailedDownloadNamesThePortsTried() {
    // Answering No to the retry question ends the attempt after one pass over the ports.
    prompts_.defaultAnswer = vnx::common::Answer::No;  // "Are you Ready to Try Again ?"
    vnx::platform::SerialPort port;
    const std::string chosen = (root_ / "ttyChosen").string();
    const std::string other = (root_ / "ttyOther").string();
    // Neither device exists. The numbers {3, 1} pair with {chosen, other}, so the specs' choice
    // Com 3 is listed before Com 1.
    vnx::ui::frmReadComPort screen(*state_, prompts_, port, root_ / "out" / "None.CFG",
                                   {chosen, other}, nullptr, {3, 1});
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // On timeout the watchdog accepts rather than rejects. A hang therefore fails the Rejected
    // comparison below instead of passing it.
    connect(&watchdog, &QTimer::timeout, &screen, [&] { screen.done(QDialog::Accepted); });
    watchdog.start(60000);
    QCOMPARE(screen.exec(), static_cast<int>(QDialog::Rejected));
    QVERIFY(!screen.downloaded());
    const std::string error = screen.result().error;
    // Both positions are searched in the same error text. Requiring first < second checks the
    // order as well as the presence of each port.
    const auto first = error.find("Com Port 3 (" + chosen + ")");
    const auto second = error.find("Com Port 1 (" + other + ")");
    QVERIFY2(first != std::string::npos && second != std::string::npos && first < second,
             error.c_str());
    QVERIFY(prompts_.wasShown("Com Port 3 (" + chosen + ")"));
  }

  // The port choices of the Varnix specs screen and its Check Com Ports screen
  // show the device behind each Com number (here ports.txt names Com 1).
  void comPortsAreShownWithTheirDevices() {
    {
      // The braces close the streams, flushing both files before the specs screen reads them.
      // ports.txt lists the device for Com 1 on its first line.
      std::ofstream ports(root_ / "pf" / "ports.txt");
      ports << link_.string() << "\n";
      fs::create_directories(root_ / "pf" / "COMBO");
      std::ofstream list(root_ / "pf" / "COMBO" / "CMB1-2", std::ios::binary);
      list << "Com 1\r\nCom 2\r\n-9999\r\n";
    }
    vnx::ui::frmVarnixSpecs specs(*state_, prompts_);
    specs.show();
    auto* port = specs.findChild<QComboBox*>(QStringLiteral("cboSpec2"));
    QVERIFY(port);
    QCOMPARE(port->itemText(0),
             QStringLiteral("Com 1  (%1)").arg(QString::fromStdString(link_.string())));
    auto* check = specs.findChild<QAction*>(QStringLiteral("mnuCheckPorts"));
    QVERIFY(check && check->isEnabled());
    QString listed, found;
    // trigger() blocks in the Check Com Ports dialog's event loop. This zero-delay shot runs
    // inside that loop once the dialog is modal. A QVERIFY failure in it only returns from the
    // lambda, so the checks after trigger() also fail on the empty strings.
    QTimer::singleShot(0, this, [&] {
      auto* screen = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      QVERIFY(screen && screen->objectName() == QStringLiteral("frmCheckComPort"));
      listed = screen->findChild<QListWidget*>(QStringLiteral("lstPorts"))->item(0)->text();
      QTest::mouseClick(screen->findChild<QPushButton*>(QStringLiteral("cmdFindPorts")),
                        Qt::LeftButton);
      found = screen->findChild<QLabel*>(QStringLiteral("lblReport"))->text();
      screen->reject();
    });
    check->trigger();
    const QString link = QString::fromStdString(link_.string());
    // The list shows the Com number, three spaces, and then the device.
    QVERIFY2(listed.startsWith(QStringLiteral("Com 1   ") + link), qPrintable(listed));
    QVERIFY2(found.contains(QStringLiteral("Com Port 1 (%1)").arg(link)), qPrintable(found));
    specs.reject();
  }

  // Check RPMs shows the box's own tach line until Cancel, on the specs' port
  // as ports.txt maps it.
  void checkRpmsShowsTheBoxsTachLine() {
    {
      std::ofstream ports(root_ / "pf" / "ports.txt");
      ports << link_.string() << "\n";
    }
    state_->specs[2] = std::to_string(0);              // port 1
    // Ok dismisses the power-cycle notice so the check can go on to read from the box.
    prompts_.defaultAnswer = vnx::common::Answer::Ok;  // "Cycle power to the Varnix II. ..."
    vnx::ui::frmCheckComPort screen(*state_, prompts_);
    auto* report = screen.findChild<QLabel*>(QStringLiteral("lblReport"));
    QTest::mouseClick(screen.findChild<QPushButton*>(QStringLiteral("cmdCheckRpms")),
                      Qt::LeftButton);
    QVERIFY(prompts_.wasShown("Cycle power to the Varnix II."));
    // Polls up to ten seconds until the report holds at least three tab characters. By then the
    // tach line from the box is fully shown.
    QTRY_VERIFY_WITH_TIMEOUT(report->text().count(QLatin1Char('\t')) >= 3, 10000);
    QVERIFY(report->text().startsWith(QStringLiteral("Tach 2   3    4    5\n")));
    screen.reject();
  }

  // Varnix II Options > Compare to Varnix II on the specs' port: the download
  // screen in its check mode, then the comparison in a text window.
  void compareToVarnixIIShowsTheReport() {
    {
      std::ofstream ports(root_ / "pf" / "ports.txt");
      ports << link_.string() << "\n";
    }
    state_->specs[2] = "0";  // Com 1
    // The specs claim one segment count while the simulator has three. This makes the segment
    // count one of the differences the report must list.
    state_->specs[6] = "1";  // 4 segments; the box has 3
    vnx::ui::frmVarnixSpecs specs(*state_, prompts_);
    specs.show();
    // Lets pending events run after show() before the menu action's enabled state is checked.
    QCoreApplication::processEvents();
    auto* compare = specs.findChild<QAction*>(QStringLiteral("mnuCompareVarnixII"));
    QVERIFY(compare && compare->isEnabled());
    QString report, abortCaption;
    QTimer user;
    // The same timer follows the chain of modal windows. It records the download screen's Abort
    // caption once, then waits for the report window, reads it, and accepts it.
    connect(&user, &QTimer::timeout, this, [&] {
      auto* w = QApplication::activeModalWidget();
      if (!w) return;
      if (w->objectName() == QStringLiteral("frmReadComPort") && abortCaption.isEmpty())
        abortCaption = w->findChild<QPushButton*>(QStringLiteral("cmdAbort"))->text();
      if (w->objectName() != QStringLiteral("frmConfigReport")) return;
      report = w->findChild<QLabel*>(QStringLiteral("lblMessage"))->text();
      // Screenshots are taken only when the environment variable names a folder. They are taken at
      // the window's own size and again at 900 by 700.
      if (const char* shots = std::getenv("VNX_SCREENSHOT_DIR")) {
        w->grab().save(QString::fromUtf8(shots) + QStringLiteral("/config-report-small.png"));
        w->resize(900, 700);
        w->grab().save(QString::fromUtf8(shots) + QStringLiteral("/config-report-large.png"));
      }
      user.stop();
      qobject_cast<QDialog*>(w)->accept();
    });
    user.start(50);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Rejects whatever modal window is on top at the time. This unwinds the chain if any step
    // stalls.
    connect(&watchdog, &QTimer::timeout, this, [&] {
      if (auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget())) w->reject();
    });
    watchdog.start(60000);
    compare->trigger();
    QCOMPARE(abortCaption, QStringLiteral("Abort Checking Varnix"));
    QVERIFY2(report.startsWith(
                 QStringLiteral("Varnix II box has these differences with this configuration.\n"
                                "Varnix II Number of Segments is set to 3\n")),
             qPrintable(report));
    specs.reject();
  }

  void abortLeavesNoTestBehind() {
    vnx::platform::SerialPort port;
    const fs::path target = root_ / "out" / "Aborted.CFG";
    vnx::ui::frmReadComPort screen(*state_, prompts_, port, target, {link_.string()});
    auto* list = screen.findChild<QListWidget*>(QStringLiteral("lstSegments"));
    auto* download = screen.findChild<QPushButton*>(QStringLiteral("cmdDownloadSegment"));
    auto* abort = screen.findChild<QPushButton*>(QStringLiteral("cmdAbort"));
    auto* bytes = screen.findChild<QLabel*>(QStringLiteral("lblStatus2"));
    // The single scripted Yes answers the stop question that Abort asks.
    prompts_.answers = {vnx::common::Answer::Yes};  // "Stop downloading data ?"
    bool chosen = false, pressed = false;
    QTimer user;
    connect(&user, &QTimer::timeout, this, [&] {
      if (!chosen && list->isVisible()) {
        chosen = true;
        QTest::mouseClick(download, Qt::LeftButton);
      } else if (chosen && !pressed && bytes->text().endsWith(QStringLiteral(" bytes"))) {
        pressed = true;
        QCOMPARE(abort->text(), QStringLiteral("Abort Starting New Test"));
        QTest::mouseClick(abort, Qt::LeftButton);
      }
    });
    user.start(20);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Accepting on timeout makes a stall fail the Rejected comparison below.
    connect(&watchdog, &QTimer::timeout, &screen, [&] { screen.done(QDialog::Accepted); });
    watchdog.start(90000);
    const int code = screen.exec();
    QVERIFY(pressed);
    QCOMPARE(code, static_cast<int>(QDialog::Rejected));
    QVERIFY(screen.result().aborted);
    QVERIFY(!prompts_.asked.empty());
    QCOMPARE(QString::fromStdString(prompts_.asked.front().text),
             QStringLiteral("Stop downloading data ?"));
    // After an abort, no file for the new test may remain in the output folder.
    QVERIFY(fs::is_empty(root_ / "out"));
  }
};

// Creates the application object and runs each private slot, with init() and cleanup() around it.
QTEST_MAIN(DownloadScreenTest)
#include "download_screen_test.moc"
