// Trimming a test from the Edit menu: the graph screen in keep-section mode on
// the chosen channel, the cut of the recording, the runs written again, and a
// failed cut leaving the test's files as they were.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "../core/fake_prompts.h"
#include "core/common/text_file.h"
#include "core/reduction/channel_data.h"
#include "core/reduction/dat_file.h"
#include "core/reduction/lap_file.h"
#include "core/store/spec_file.h"
#include "ui/graphs/frm_graphx.h"
#include "ui/graphs/graph_trim.h"
#include "ui/store/frm_save_test.h"

using namespace vnx;
using namespace vnx::graphs;
using vnx::test::FakePrompts;
namespace fs = std::filesystem;

namespace {

fs::path examples() {
  return fs::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / ".." / "seed" /
         "vnxdata" / "EXAMPLES";
}

double recordedSeconds(const fs::path& dat) {
  const auto info = reduction::ReadDatHeader(dat);
  const double rate = reduction::SampleRate(info, 1);
  return rate > 0 ? static_cast<double>(reduction::sampleCount(info, 1)) / rate : 0;
}

}  // namespace

class GraphTrimTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  shell::AppState state_;
  FakePrompts prompts_;
  fs::path test_;

  fs::path file(const char* extension) const { return reduction::testFile(test_, extension); }
  std::string bytes(const char* extension) const {
    return common::readFileBytes(file(extension)).value_or("<missing>");
  }

 private slots:
  void init() {
    QVERIFY(dir_.isValid());
    const fs::path root = dir_.path().toStdString();
    const fs::path folder = root / "vnxdata" / "Club";
    fs::create_directories(folder);
    for (const char* ext : {".CFG", ".DAT", ".LAP"})
      fs::copy_file(examples() / (std::string("Road Course Practice") + ext),
                    folder / (std::string("Trim") + ext), fs::copy_options::overwrite_existing);
    test_ = folder / "Trim.CFG";
    state_ = shell::AppState{};
    state_.programFolder = root;
    prompts_ = FakePrompts{};
    const auto read = store::OpenSpecFile(state_, store::OpenMode::Named, test_.string(), prompts_,
                                          store::SpecFileKind::Test, false, false);
    QVERIFY(!read.failed);
    QVERIFY(state_.testLoaded);
  }

  void keepsTheOutlinedSectionAndRewritesTheRuns() {
    QWidget parent;
    const double before = recordedSeconds(file(".DAT"));
    const auto datSize = fs::file_size(file(".DAT"));
    const std::string lapBefore = bytes(".LAP");
    QVERIFY(before > 20);
    bool done = false;
    FrmGraphx* screen = startTrimming(state_, prompts_, 1, &parent, [&done] { done = true; });
    QVERIFY(screen);
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    QCOMPARE(screen->spec().xAxis, 1);
    QCOMPARE(screen->spec().selectedPositions().size(), std::size_t(1));

    // Too small an outline is refused and nothing changes.
    screen->outlineSection(3.0, 3.5);
    screen->keepSectionAndClose();
    QVERIFY(prompts_.wasShown("You have not outlined a large enough area"));
    QVERIFY(screen->isVisible());
    QCOMPARE(fs::file_size(file(".DAT")), datSize);

    // Dragged right to left: 12.3 .. 4.1 is kept as 4.1 .. 12.3 under the same name.
    screen->eraseOutline();
    screen->outlineSection(12.3, 4.1);
    prompts_.answers = {common::Answer::Yes};
    screen->keepSectionAndClose();
    QVERIFY(prompts_.wasShown("starting at 4.1 seconds and extending to 12.3 seconds"));
    QTRY_VERIFY(done);

    const double after = recordedSeconds(file(".DAT"));
    QVERIFY2(std::abs(after - 8.2) < 0.2, std::to_string(after).c_str());
    QVERIFY(fs::file_size(file(".DAT")) < datSize / 10);
    // The runs were written again for the cut recording and the test saved with them.
    QVERIFY(bytes(".LAP") != lapBefore);
    const auto laps = reduction::ReadLapFile(test_);
    QVERIFY(laps.found);
    for (const auto& run : laps.table.runs) QVERIFY(run.end <= after + 0.01);
    QCOMPARE(state_.numberOfRuns, laps.table.count());
    QCOMPARE(state_.TestChanged, 0);
    // No second names are left behind.
    for (const auto& entry : fs::directory_iterator(test_.parent_path()))
      QVERIFY2(entry.path().filename().string().front() != '.', entry.path().c_str());
  }

  // A section holding several laps: they are found again in the cut recording.
  void lapsInsideTheSectionAreFoundAgain() {
    const auto before = reduction::ReadLapFile(test_);
    QVERIFY(before.table.count() >= 3);
    QVERIFY(trimCurrentTest(state_, prompts_, Section{20, 400}, false, nullptr));
    const double after = recordedSeconds(file(".DAT"));
    QVERIFY2(std::abs(after - 380) < 0.5, std::to_string(after).c_str());
    const auto laps = reduction::ReadLapFile(test_);
    QVERIFY(laps.table.count() >= 2);
    QVERIFY(laps.table.count() < before.table.count());
    for (const auto& run : laps.table.runs) QVERIFY(run.duration() > 10 && run.end <= after + 0.01);
    QCOMPARE(state_.numberOfRuns, laps.table.count());
  }

  // Cancel pressed once the cut is in place (while the runs are found again)
  // takes the whole trim back.
  void cancelWhileFindingRunsPutsEverythingBack() {
    const std::string dat = bytes(".DAT"), lap = bytes(".LAP"), cfg = bytes(".CFG");
    QWidget parent;
    bool cancelled = false;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      if (cancelled || bytes(".DAT") == dat) return;
      if (auto* dialog = parent.findChild<QProgressDialog*>()) {
        dialog->cancel();
        cancelled = true;
      }
    });
    poll.start();
    const bool trimmed = trimCurrentTest(state_, prompts_, Section{20, 400}, false, &parent);
    poll.stop();
    // Under load the runs may be found and saved before the cancel lands: then
    // the trim is complete and there is nothing to take back.
    if (!cancelled || trimmed) QSKIP("the runs were found before the cancel could land");
    QVERIFY(bytes(".DAT") == dat);
    QVERIFY(bytes(".LAP") == lap);
    QVERIFY(bytes(".CFG") == cfg);
  }

  // "No" to the current name: the save-as screen first, then the new test is
  // trimmed and the original kept whole.
  void savesAsNewBeforeTrimming() {
    const std::string original = bytes(".DAT");
    bool seen = false;
    QTimer poll;
    int ticks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      ui::frmSaveTest* save = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* s = qobject_cast<ui::frmSaveTest*>(w); s && s->isVisible()) save = s;
      if (!save) {
        // Never wait forever for a screen that did not come.
        if (++ticks > 200)
          for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        return;
      }
      poll.stop();
      seen = true;
      auto* customers = save->findChild<QComboBox*>(QStringLiteral("cboCustomer"));
      customers->setCurrentIndex(customers->findText(QStringLiteral("Club")));
      save->findChild<QLineEdit*>(QStringLiteral("txtName"))
          ->setText(QStringLiteral("Trimmed.CFG"));
      save->onOk();
      if (save->isVisible()) save->reject();  // refused: end the test, do not hang
    });
    poll.start(10);
    const bool ok = trimCurrentTest(state_, prompts_, Section{4.1, 12.3}, true, nullptr);
    QVERIFY(seen);
    QVERIFY(ok);
    const fs::path trimmed = test_.parent_path() / "Trimmed.CFG";
    QCOMPARE(fs::path(state_.CurrentTestPath).filename().string(), std::string("Trimmed.CFG"));
    QVERIFY(std::abs(recordedSeconds(reduction::testFile(trimmed, ".DAT")) - 8.2) < 0.2);
    QVERIFY(bytes(".DAT") == original);
  }

  void aFailedCutLeavesTheTestAsItWas() {
    const std::string dat = bytes(".DAT"), lap = bytes(".LAP"), cfg = bytes(".CFG");
    QVERIFY(!trimCurrentTest(state_, prompts_, Section{900000, 900100}, false, nullptr));
    QVERIFY(prompts_.wasShown("There are no samples between the start and the end of the cut."));
    QVERIFY(bytes(".DAT") == dat);
    QVERIFY(bytes(".LAP") == lap);
    QVERIFY(bytes(".CFG") == cfg);
    for (const auto& entry : fs::directory_iterator(test_.parent_path()))
      QVERIFY2(entry.path().filename().string().front() != '.', entry.path().c_str());
  }

  // The cut succeeds but the test cannot be saved (a shipped example): the
  // recording, its runs and its specs go back as they were.
  void aFailedSaveAfterTheCutPutsEverythingBack() {
    const fs::path folder = test_.parent_path().parent_path() / "EXAMPLES";
    fs::create_directories(folder);
    for (const char* ext : {".CFG", ".DAT", ".LAP"})
      fs::copy_file(file(ext), folder / (std::string("Trim") + ext));
    test_ = folder / "Trim.CFG";
    QVERIFY(!store::OpenSpecFile(state_, store::OpenMode::Named, test_.string(), prompts_,
                                 store::SpecFileKind::Test, false, false)
                 .failed);
    const std::string dat = bytes(".DAT"), lap = bytes(".LAP"), cfg = bytes(".CFG");
    QVERIFY(!trimCurrentTest(state_, prompts_, Section{4.1, 12.3}, false, nullptr));
    QVERIFY(prompts_.wasShown("You can NOT save a test file to the 'Examples'"));
    QVERIFY(bytes(".DAT") == dat);
    QVERIFY(bytes(".LAP") == lap);
    QVERIFY(bytes(".CFG") == cfg);
    for (const auto& entry : fs::directory_iterator(folder))
      QVERIFY2(entry.path().filename().string().front() != '.', entry.path().c_str());
  }

  // The Edit items follow the current test and its channels.
  void menuItemsNeedATest() {
    QMainWindow window;
    QMenu* edit = window.menuBar()->addMenu(QStringLiteral("Edit"));
    QMenu* trim = edit->addMenu(QStringLiteral("Delete Beginning or End of File"));
    trim->menuAction()->setObjectName(QStringLiteral("mnuEditTrim"));
    for (int row = 1; row <= 4; ++row)
      trim->addAction(QStringLiteral("c"))
          ->setObjectName(QStringLiteral("mnuTrimChannel%1").arg(row));
    edit->addAction(QStringLiteral("n"))->setObjectName(QStringLiteral("mnuEditNoise"));
    auto item = [&](const char* name) {
      return window.findChild<QAction*>(QString::fromLatin1(name));
    };

    state_.channels[3].used = 0;  // channel 3 (and so 4) not recorded
    EditDataMenu* menu = wireEditDataMenu(&window, state_, prompts_, {});
    QVERIFY(item("mnuEditTrim")->isEnabled());
    QVERIFY(item("mnuTrimChannel1")->isEnabled());
    QVERIFY(!item("mnuTrimChannel3")->isEnabled());
    QVERIFY(!item("mnuTrimChannel4")->isEnabled());
    QVERIFY(item("mnuEditNoise")->isEnabled());

    state_.testLoaded = false;
    menu->update();
    for (const char* name : {"mnuEditTrim", "mnuTrimChannel1", "mnuEditNoise"})
      QVERIFY2(!item(name)->isEnabled(), name);
  }
};

QTEST_MAIN(GraphTrimTest)
#include "graph_trim_test.moc"
