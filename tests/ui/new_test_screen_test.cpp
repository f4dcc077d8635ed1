// "Starting a New Test" against the simulated logger on a pseudo-terminal:
// a new test named, numbered and downloaded, then in the run index; Cancel and
// a failed download leave the current test as it was.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>

#include "../core/fake_prompts.h"
#include "core/shell/app_state.h"
#include "core/store/run_index.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"
#include "ui/logger/frm_new_test.h"

namespace fs = std::filesystem;
using vnx::store::specPos;

// Fixture for the new-test screen. Each test starts from a fresh temporary program folder made in
// init: an example test written by the CLI tool is loaded as the current test, and a simulator
// process is reached through a pseudo-terminal link. cleanup stops the simulator after every test.
class NewTestScreenTest : public QObject {
  Q_OBJECT
 private:
  // Replaced in every init, so the previous test's temporary folder goes away when the new one is
  // assigned.
  std::unique_ptr<QTemporaryDir> dir_;
  // Rebuilt in every init so that specs, settings and comments from one test cannot carry into the
  // next.
  std::unique_ptr<vnx::shell::AppState> state_;
  // Shared by the screen and the test, and reset to empty after the spec file load so that checks
  // only see prompts raised by the screen itself.
  vnx::test::FakePrompts prompts_;
  QProcess sim_;
  // root_ is the temporary folder, pf_ the program folder inside it, current_ the test loaded as
  // current, and link_ the link the simulator is told to create.
  fs::path root_, pf_, current_, link_;

  // Returns the run index file's exact bytes so a test can compare them before and after an action
  // that must leave the file untouched.
  std::string index() const {
    std::ifstream in(vnx::store::runIndexPath(pf_), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Aborts the whole run with qFatal when no child of that type and name exists, so a renamed
  // widget or action fails at once rather than through a null pointer.
  template <class W>
  W* child(QWidget& w, const char* name) {
    auto* c = w.findChild<W*>(QString::fromLatin1(name));
    if (!c) qFatal("no %s", name);
    return c;
  }

 private slots:
  // The order matters: the example file must exist before the simulator is started with --load on
  // it, and the link must exist before ports.txt names it.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    root_ = dir_->path().toStdString();
    pf_ = root_ / "pf";
    fs::create_directories(pf_ / "vnxdata" / "Club");
    fs::create_directories(pf_ / "vnxdata" / "EXAMPLES");
    current_ = pf_ / "vnxdata" / "Club" / "Race 4.CFG";
    QProcess make;
    make.start(QStringLiteral(VNX_CLI_BIN),
               {QStringLiteral("make-example"), QStringLiteral("--out"),
                QString::fromStdString(current_.string()), QStringLiteral("--family"),
                QStringLiteral("varnix2"), QStringLiteral("--rate"), QStringLiteral("10"),
                QStringLiteral("--minutes"), QStringLiteral("0.25")});
    // Allows up to 60 s for the example to be written, and a nonzero exit fails init before the
    // simulator is launched.
    QVERIFY(make.waitForFinished(60000));
    QCOMPARE(make.exitCode(), 0);
    link_ = root_ / "ttyVNX";
    sim_.start(QStringLiteral(VNX_SIM_BIN),
               {QStringLiteral("--family"), QStringLiteral("varnix2"), QStringLiteral("--baud"),
                QStringLiteral("9600"), QStringLiteral("--load"),
                QString::fromStdString(current_.string()), QStringLiteral("--segments"),
                QStringLiteral("2"), QStringLiteral("--link"),
                QString::fromStdString(link_.string())});
    QVERIFY(sim_.waitForStarted(5000));
    // The simulator creates the link after it starts, so this polls for up to 5 s until link_
    // exists as a symlink.
    QTRY_VERIFY_WITH_TIMEOUT(fs::is_symlink(link_), 5000);
    std::ofstream(pf_ / "ports.txt") << link_.string() << "\n";
    // One run recorded before: the next is offered as 5.
    std::ofstream(vnx::store::runIndexPath(pf_), std::ios::binary)
        << "1\r\n4\r\n/old/run.cfg\r\n1:00 pm\r\n01/01/2026\r\nT\r\nD\r\n";
    state_ = std::make_unique<vnx::shell::AppState>();
    state_->programFolder = pf_;
    prompts_ = {};
    // Loads the example as the current test, which gives the screen its defaults; if the load
    // failed, init fails and so does the test.
    const auto read =
        vnx::store::OpenSpecFile(*state_, vnx::store::OpenMode::Named, current_.string(), prompts_,
                                 vnx::store::SpecFileKind::Test, false, false);
    QVERIFY(!read.failed);
    state_->specs[2] = "0";  // Com 1, the simulator
    prompts_ = {};
  }

  void cleanup() {
    sim_.terminate();
    if (!sim_.waitForFinished(5000)) sim_.kill();
  }

  // Covers the full path: the screen opens with defaults from the current test (name, folder, next
  // run number 5), fields are edited, Get Data downloads from the simulator, then the files,
  // session state and run index are checked.
  void walksToAFinishedDownloadInTheRunIndex() {
    vnx::ui::frmNewTest screen(*state_, prompts_);
    screen.show();
    QCOMPARE(child<QLineEdit>(screen, "txtTestName")->text(), QStringLiteral("Race 4"));
    QCOMPARE(child<QComboBox>(screen, "cboFolder")->currentText(), QStringLiteral("Club"));
    QCOMPARE(child<QLineEdit>(screen, "txtRunNumber")->text(), QStringLiteral("5"));
    QVERIFY(!child<QAction>(screen, "mnuWeather")->isEnabled());
    child<QLineEdit>(screen, "txtTestName")->setText(QStringLiteral("Practice 1"));
    child<QComboBox>(screen, "cboTypeOfTest")->setCurrentIndex(2);
    child<QComboBox>(screen, "cboTrack")->setEditText(QStringLiteral("Hill Top"));
    child<QComboBox>(screen, "cboDescription")->setEditText(QStringLiteral("Qualifying"));
    child<QPlainTextEdit>(screen, "txtComments")->setPlainText(QStringLiteral("new tires"));

    // The segment list of the download screen waits for the user; a timer plays the user.
    QTimer user;
    // The download dialog is modal and blocks trigger(), so this 50 ms timer does the clicking. It
    // waits until the active modal is frmReadComPort with its segment list visible, then stops
    // itself and clicks Download Segment exactly once.
    connect(&user, &QTimer::timeout, this, [&] {
      auto* modal = QApplication::activeModalWidget();
      if (!modal || modal->objectName() != QStringLiteral("frmReadComPort")) return;
      auto* list = modal->findChild<QListWidget*>(QStringLiteral("lstSegments"));
      if (!list || !list->isVisible()) return;
      user.stop();
      QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("cmdDownloadSegment")),
                        Qt::LeftButton);
    });
    user.start(50);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If anything hangs, after 100 s this rejects whichever dialog is modal, so trigger() returns
    // and the assertions fail instead of the run never ending.
    connect(&watchdog, &QTimer::timeout, this, [&] {
      if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
        modal->done(QDialog::Rejected);
    });
    watchdog.start(100000);
    QAction* getData = child<QAction>(screen, "mnuGetData");
    QCOMPARE(getData->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
    // Both timers above act while this call sits in the modal download, so the lines after it see
    // the finished result.
    getData->trigger();
    QVERIFY(screen.started());

    const fs::path cfg = pf_ / "vnxdata" / "Club" / "Practice 1.CFG";
    // All three files share the test's stem; replace_extension works on a copy, turning Practice
    // 1.CFG into Practice 1.DAT and Practice 1.LAP.
    for (const char* ext : {".CFG", ".DAT", ".LAP"})
      QVERIFY(fs::exists(fs::path(cfg).replace_extension(ext)));
    QCOMPARE(QString::fromStdString(state_->CurrentTestPath), QString::fromStdString(cfg.string()));
    // Formatted with a two-digit month and day and a four-digit year, the same form the checks
    // below expect in the specs and the run index.
    const std::string today =
        QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")).toStdString();
    QCOMPARE(state_->specs[specPos(3, 25)], today);
    QCOMPARE(state_->specs[specPos(5, 0)], std::string("Hill Top"));
    QCOMPARE(state_->comments.TestComments, std::string("new tires"));
    // The Run Log shows the new run first.
    const auto runs = vnx::store::readRunIndex(pf_);
    // Two records: the one written in init plus the new run, and front() must be the new one.
    QVERIFY(runs && runs->records.size() == 2);
    QCOMPARE(runs->records.front().runNumber, std::string("5"));
    QCOMPARE(runs->records.front().path, cfg.string());
    QCOMPARE(runs->records.front().date, today);
    QCOMPARE(runs->records.front().track, std::string("Hill Top"));
    // The test left behind is as it was.
    vnx::shell::AppState reread;
    reread.programFolder = pf_;
    vnx::test::FakePrompts quiet;
    QVERIFY(!vnx::store::OpenSpecFile(reread, vnx::store::OpenMode::Named, cfg.string(), quiet,
                                      vnx::store::SpecFileKind::Test, false, false)
                 .failed);
    QCOMPARE(reread.specs[specPos(5, 1)], std::string("5"));
  }

  // Renaming the test and ticking chkKeep4 change only the screen. After Escape, the specs,
  // current path and run index bytes captured beforehand must all be unchanged, and no file for
  // the new name may exist.
  void cancelLeavesTheCurrentTestItsFilesAndTheRunIndex() {
    const auto before = state_->specs;
    const std::string indexBefore = index();
    vnx::ui::frmNewTest screen(*state_, prompts_);
    screen.show();
    child<QLineEdit>(screen, "txtTestName")->setText(QStringLiteral("Other"));
    child<QCheckBox>(screen, "chkKeep4")->click();  // Test Comments: emptied and locked
    QVERIFY(!child<QPlainTextEdit>(screen, "txtComments")->isEnabled());
    QTest::keyClick(&screen, Qt::Key_Escape);
    QVERIFY(!screen.started());
    QCOMPARE(QString::fromStdString(state_->CurrentTestPath),
             QString::fromStdString(current_.string()));
    QVERIFY(state_->specs == before);
    QCOMPARE(index(), indexBefore);
    QVERIFY(!fs::exists(pf_ / "vnxdata" / "Club" / "Other.CFG"));
  }

  void aFailedDownloadLeavesTheCurrentTestAsItWas() {
    // With the simulator stopped, nothing answers on the link, so the download fails.
    sim_.terminate();
    QVERIFY(sim_.waitForFinished(5000));
    const auto before = state_->specs;
    const std::string indexBefore = index();
    vnx::ui::frmNewTest screen(*state_, prompts_);
    screen.show();
    child<QLineEdit>(screen, "txtTestName")->setText(QStringLiteral("Lost"));
    // "Are you Ready to Try Again ?" takes the fake's No.
    child<QAction>(screen, "mnuGetData")->trigger();
    QVERIFY(!screen.started());
    // Shows that the failure went through the retry question rather than ending silently.
    QVERIFY(prompts_.wasShown("Are you Ready to Try Again ?"));
    QCOMPARE(QString::fromStdString(state_->CurrentTestPath),
             QString::fromStdString(current_.string()));
    QVERIFY(state_->specs == before);
    QCOMPARE(index(), indexBefore);
    QVERIFY(!fs::exists(pf_ / "vnxdata" / "Club" / "Lost.CFG"));
  }

  // offerRecording with an empty argument must ask "Save Data?" and relabel the Get Data item; the
  // No pushed beforehand is the answer the fake gives.
  void aProgramSideRecordingAsksSaveData() {
    vnx::ui::frmNewTest screen(*state_, prompts_);
    screen.show();
    prompts_.answers.push_back(vnx::common::Answer::No);
    screen.offerRecording({});
    QCOMPARE(prompts_.asked.back().title, std::string("Save Data?"));
    QCOMPARE(child<QAction>(screen, "mnuGetData")->text(), QStringLiteral("&Save Data"));
    // Closes the shown screen, since no download ends it here.
    screen.reject();
  }

  // For looking at the screen: VNX_GRAB_DIR=/tmp/x grabs it at two sizes.
  void grabsTheScreen() {
    const QByteArray dir = qgetenv("VNX_GRAB_DIR");
    // Skipped unless the variable is set, so ordinary runs write no image files.
    if (dir.isEmpty()) QSKIP("set VNX_GRAB_DIR to grab the screen");
    vnx::ui::frmNewTest screen(*state_, prompts_);
    screen.show();
    // Grabs at the smallest size the layout allows and at 1400x900; each file name carries the
    // size, for example new_test_1400x900.png.
    for (const QSize size : {screen.minimumSizeHint(), QSize(1400, 900)}) {
      screen.resize(size);
      // The short wait lets the resize take effect before grab() paints.
      QTest::qWait(50);
      screen.grab().save(QString::fromLatin1(dir) +
                         QStringLiteral("/new_test_%1x%2.png").arg(size.width()).arg(size.height()));
    }
    screen.reject();
  }
};

// Creates the QApplication the widgets need and runs each private slot, with init before it and
// cleanup after it.
QTEST_MAIN(NewTestScreenTest)
#include "new_test_screen_test.moc"
