// The "Varnix Specs" screen on real widgets: a test's channel grid, Used and
// data names through clicks and keys, Back with its questions, and the main
// window's "&Varnix" menu.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>

#include "../core/fake_prompts.h"
#include "core/channels/logger_types.h"
#include "core/common/text_file.h"
#include "core/shell/program_folder.h"
#include "core/store/spec_file.h"
#include "ui/calcmenus/frm_calc_data.h"
#include "ui/channels/frm_varnix_specs.h"
#include "ui/shell/frm_main.h"

namespace fs = std::filesystem;
using vnx::common::Answer;
using vnx::ui::frmVarnixSpecs;

class ChannelSpecsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<vnx::shell::AppState> state_;
  vnx::test::FakePrompts prompts_;
  fs::path testPath_;

  // A Varnix II test in the library, current and loaded.
  void makeTest() {
    const fs::path folder(QFile::encodeName(dir_->path()).toStdString());
    state_->programFolder = folder / "prog";
    // The seed brings the field captions and lists, as on a fresh install.
    QVERIFY(!vnx::shell::prepareProgramFolder(state_->programFolder, vnx::shell::findSeedFolder()));
    testPath_ = state_->programFolder / "vnxdata" / "Club" / "Race1.CFG";
    fs::create_directories(testPath_.parent_path());
    state_->specs[0] = "2";
    state_->specs[5] = "1";
    state_->specs[6] = "3";
    vnx::channels::setDefaultLayout(state_->channels, vnx::channels::kVarnixII);
    state_->channels[7].sensor = "Std 0-5 Volts";
    state_->CurrentTestPath = testPath_.string();
    state_->CurrentTestName = "Race1.CFG";
    state_->testLoaded = true;
    QVERIFY(!vnx::store::SaveSpecFile(*state_, vnx::store::SaveMode::OwnFile, "", prompts_).failed);
    prompts_.clearRecords();
  }

  vnx::shell::AppState reread() {
    vnx::shell::AppState other;
    other.programFolder = state_->programFolder;
    vnx::test::FakePrompts quiet;
    vnx::store::OpenSpecFile(other, vnx::store::OpenMode::Named, testPath_.string(), quiet);
    return other;
  }

  static void clickCell(QTableWidget* grid, int row, int column) {
    QTableWidgetItem* item = grid->item(row, column);
    QVERIFY(item);
    grid->scrollToItem(item);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualItemRect(item).center());
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    state_ = std::make_unique<vnx::shell::AppState>();
    prompts_ = vnx::test::FakePrompts{};
    makeTest();
  }
  void cleanup() {
    state_.reset();
    dir_.reset();
  }

  void editsUsedAndNameThenBackSavesTheTest() {
    frmVarnixSpecs w(*state_, prompts_);
    w.show();
    QCoreApplication::processEvents();  // the opening comparison
    QCOMPARE(w.windowTitle(), QStringLiteral("Varnix Specs"));
    QVERIFY(prompts_.wasShown("Currently, there are no Master Varnix specs saved"));

    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("grdChannels"));
    QVERIFY(grid);
    QCOMPARE(grid->rowCount(), 31);
    QCOMPARE(grid->horizontalHeaderItem(4)->text(), QStringLiteral("Sensor and Calibration"));
    QCOMPARE(grid->item(8, 1)->text(), QStringLiteral("Analog 4 ... green"));
    QCOMPARE(grid->item(24, 3)->text(), QStringLiteral("Power Volts"));
    QVERIFY(!grid->item(8, 4)->toolTip().isEmpty());  // a click opens the sensor menu
    auto* note = w.findChild<QLabel*>(QStringLiteral("lblRecordTime"));
    QCOMPARE(note->text(), QStringLiteral("Approx. Record time/segment: 174 min,  30 sec"));

    // Used by mouse on row 7; the note follows.
    clickCell(grid, 6, 2);
    QCOMPARE(grid->item(6, 2)->text(), QStringLiteral("Yes"));
    QCOMPARE(note->text(), QStringLiteral("Approx. Record time/segment: 87 min,  15 sec"));

    // Data name by keyboard on row 8: Enter acts as a click.
    prompts_.clearRecords();
    prompts_.inputs = {std::string("Oil Temp")};
    grid->setFocus();
    grid->setCurrentCell(7, 3);
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(prompts_.inputRequests.size(), size_t(1));
    QCOMPARE(prompts_.inputRequests[0].title, std::string("Edit Test Title"));
    QCOMPARE(grid->item(7, 3)->text(), QStringLiteral("Oil Temp"));
    // Space on the first row's Used says why it stays.
    grid->setCurrentCell(0, 2);
    QTest::keyClick(grid, Qt::Key_Space);
    QVERIFY(prompts_.wasShown("The first channel of Engine RPM is always Used."));

    prompts_.clearRecords();
    prompts_.answers = {Answer::Yes, Answer::No};  // keep the changes; not as the master
    auto* back = w.findChild<QAction*>(QStringLiteral("mnuBack"));
    QVERIFY(back && back->isEnabled());
    back->trigger();
    QVERIFY(!w.isVisible());
    const auto questions = prompts_.questions();
    QCOMPARE(questions.size(), size_t(2));
    QCOMPARE(questions[0].title, std::string("Save Changes to Varnix Specs ?"));
    QVERIFY(w.leaveResult().saved);

    const auto saved = reread();
    QCOMPARE(saved.channels[7].used, 1);
    QCOMPARE(saved.channels[8].name, std::string("Oil Temp"));
    QCOMPARE(state_->TestChanged, 0);
  }

  void loggerTypeListLaysOutTheGrid() {
    frmVarnixSpecs w(*state_, prompts_);
    w.show();
    auto* type = w.findChild<QComboBox*>(QStringLiteral("cboSpec0"));
    QVERIFY(type);
    QCOMPARE(type->currentText(), QStringLiteral("Varnix II"));
    // The user picks "4 Channel Varnix" (activated is what a pick sends).
    type->setCurrentIndex(1);
    emit type->activated(1);
    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("grdChannels"));
    QCOMPARE(grid->rowCount(), 4);
    QCOMPARE(grid->item(3, 1)->text(), QStringLiteral("Frequency 4"));
    QVERIFY(w.findChild<QLabel*>(QStringLiteral("lblRecordTime"))->isHidden());
    QCOMPARE(w.specs().fields[0], std::string("1"));

    const std::string before = vnx::common::readFileBytes(testPath_).value();
    w.close();  // closing is Back too; the change question closed is No
    QCOMPARE(vnx::common::readFileBytes(testPath_).value(), before);
    QCOMPARE(state_->specs[0], std::string("2"));
  }

  // Weather station corrections for this test live in the weather channels'
  // calibration texts; the digital-output settings in the settings file.
  void settingsMenusEditTheSpecsAndSettings() {
    state_->channels[12].sensor = "Baro (corr: -0.2)";
    state_->channels[14].sensor = "Temp";
    frmVarnixSpecs w(*state_, prompts_);
    w.show();
    QCoreApplication::processEvents();
    auto* testOnly = w.findChild<QAction*>(QStringLiteral("mnuWeatherCalTest"));
    QVERIFY(testOnly && testOnly->isEnabled());
    testOnly->trigger();
    vnx::ui::frmCalcData* menu = vnx::ui::currentCalcMenu();
    QVERIFY(menu);
    QCOMPARE(menu->rowEdit(1)->text(), QStringLiteral("-0.2"));
    menu->rowEdit(2)->setText(QStringLiteral("1.5"));
    menu->rowEdit(2)->setFocus();
    menu->pressOk();
    QCOMPARE(w.specs().channels[14].sensor, std::string("Temp (corr: 1.5)"));
    QCOMPARE(w.specs().channels[12].sensor, std::string("Baro (corr: -0.2)"));

    state_->settings.digitalOutputs[8] = "1";
    w.findChild<QAction*>(QStringLiteral("mnuDigitalSettings"))->trigger();
    menu = vnx::ui::currentCalcMenu();
    QVERIFY(menu && menu->rowEdit(9)->isEnabled());
    menu->rowEdit(1)->setText(QStringLiteral("Oil Press"));
    menu->rowEdit(1)->setFocus();
    menu->pressOk();
    QCOMPARE(state_->settings.digitalOutputs[1], std::string("Oil Press"));
    QVERIFY(prompts_.wasShown("VERY IMPORTANT:"));
    prompts_.answers = {Answer::No};  // leave without keeping the changes
    w.close();
  }

  // A click on a sensor cell opens the row's calibration menu; OK writes the
  // new text into the grid.
  void sensorCellOpensItsCalibrationMenu() {
    frmVarnixSpecs w(*state_, prompts_);
    w.show();
    QCoreApplication::processEvents();
    auto* grid = w.findChild<QTableWidget*>(QStringLiteral("grdChannels"));
    w.activateCell(6, 4);  // row 7: an analog channel
    vnx::ui::frmCalcData* menu = vnx::ui::currentCalcMenu();
    QVERIFY(menu);
    QCOMPARE(int(menu->menu().type), 20);
    QCOMPARE(menu->rowList(1)->currentText(), QStringLiteral("Std 0-5 Volts"));
    menu->rowEdit(8)->setText(QStringLiteral("0.25"));
    menu->pressOk();
    QCOMPARE(w.specs().channels[7].sensor, std::string("Std 0-5 Volts (corr: 0.25)"));
    QCOMPARE(grid->item(6, 4)->text(), QStringLiteral("Std 0-5 Volts (corr: 0.25)"));

    w.activateCell(0, 4);  // engine RPM
    menu = vnx::ui::currentCalcMenu();
    QVERIFY(menu);
    QCOMPARE(int(menu->menu().type), 6);
    prompts_.answers = {Answer::No};
    w.close();
  }

  // The shipped example as a new user meets it: the box settings filled in,
  // every calibration menu opening on its row's calibration, and the note
  // that no master specs exist said once, then as a line on the screen.
  void exampleTestOpensWithItsSettingsAndCalibrations() {
    const fs::path example =
        state_->programFolder / "vnxdata" / "EXAMPLES" / "Road Course Practice.CFG";
    QVERIFY(fs::exists(example));
    QVERIFY(
        !vnx::store::OpenSpecFile(*state_, vnx::store::OpenMode::Named, example.string(), prompts_)
             .failed);
    state_->testLoaded = true;
    prompts_.clearRecords();
    const auto before = vnx::common::readFileBytes(example);
    {
      frmVarnixSpecs w(*state_, prompts_);
      w.show();
      QCoreApplication::processEvents();
      QCOMPARE(w.findChild<QComboBox*>(QStringLiteral("cboSpec5"))->currentText(),
               QStringLiteral("50 samples/sec"));
      QCOMPARE(w.findChild<QComboBox*>(QStringLiteral("cboSpec6"))->currentText(),
               QStringLiteral("1 segment"));
      QVERIFY(!w.findChild<QLabel*>(QStringLiteral("lblRecordTime"))
                   ->text()
                   .contains(QStringLiteral("unknown")));
      QVERIFY(prompts_.wasShown("Currently, there are no Master Varnix specs saved"));
      QVERIFY(w.findChild<QLabel*>(QStringLiteral("lblMasterSpecs"))
                  ->text()
                  .startsWith(QStringLiteral("No Master Varnix Specs are saved yet.")));

      // Each sensor cell's menu opens on the row's text and OK keeps it as it is.
      auto* grid = w.findChild<QTableWidget*>(QStringLiteral("grdChannels"));
      for (int r = 0; r < grid->rowCount(); ++r) {
        const std::string text = w.specs().channels[static_cast<std::size_t>(r + 1)].sensor;
        w.activateCell(r, 4);
        vnx::ui::frmCalcData* menu = vnx::ui::currentCalcMenu();
        if (!menu) continue;  // rows the program sets itself
        QCOMPARE(menu->resultBox(0)->text().toStdString(), text);
        QVERIFY2(menu->rowList(1)->currentIndex() >= 0, text.c_str());
        if (text == "RF Shock 410-3686=0-4 in") {
          QCOMPARE(menu->rowList(1)->currentText(), QStringLiteral("RF Shock Travel"));
          QCOMPARE(menu->rowList(3)->currentText(), QStringLiteral("in"));
          QCOMPARE(menu->rowEdit(4)->text(), QStringLiteral("410"));
          QCOMPARE(menu->rowEdit(5)->text(), QStringLiteral("3686"));
          QCOMPARE(menu->rowEdit(6)->text(), QStringLiteral("0"));
          QCOMPARE(menu->rowEdit(7)->text(), QStringLiteral("4"));
        }
        menu->pressOk();
        QCOMPARE(w.specs().channels[static_cast<std::size_t>(r + 1)].sensor, text);
      }
      // Nothing was changed, so nothing is asked on the way out.
      prompts_.clearRecords();
      w.Back();
      for (const auto& q : prompts_.questions())
        QVERIFY(q.title != "Save Changes to Varnix Specs ?");
    }
    QCOMPARE(vnx::common::readFileBytes(example), before);

    // The second opening in this run says it on the screen only.
    prompts_.clearRecords();
    frmVarnixSpecs again(*state_, prompts_);
    again.show();
    QCoreApplication::processEvents();
    QVERIFY(!prompts_.wasShown("Currently, there are no Master Varnix specs saved"));
    QVERIFY(again.findChild<QLabel*>(QStringLiteral("lblMasterSpecs"))->isVisible());
    again.Back();
  }

  void mainWindowVarnixMenuOpensTheScreen() {
    vnx::ui::frmMain main(*state_, prompts_);
    auto* varnix = main.findChild<QAction*>(QStringLiteral("mnuVarnix"));
    QVERIFY(varnix && varnix->isEnabled());
    varnix->trigger();
    auto* specs = main.findChild<frmVarnixSpecs*>();
    QVERIFY(specs);
    QVERIFY(specs->isModal());
    QPointer<frmVarnixSpecs> guard(specs);
    specs->Back();  // nothing changed: saved without questions
    QVERIFY(prompts_.questions().empty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
  }
};

QTEST_MAIN(ChannelSpecsTest)
#include "channel_specs_test.moc"
