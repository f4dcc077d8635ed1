// The Track/Race Conditions and Vehicle Specs windows on real widgets: rows
// typed into and left with Enter, Up and Down, a refused value keeping the
// focus, list choices, calculators writing back, the vehicle's File menu, and
// the main window opening them from its menus and summary labels.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <memory>

#include "../core/fake_prompts.h"
#include "core/common/text_file.h"
#include "core/shell/program_folder.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"
#include "ui/calcmenus/frm_calc_data.h"
#include "ui/shell/frm_main.h"
#include "ui/shell/main_screen_page.h"
#include "ui/shell/main_summary.h"
#include "ui/specs/frm_spec_screen.h"
#include "ui/specs/frm_vehicle_specs.h"
#include "ui/specs/spec_windows.h"

namespace fs = std::filesystem;
using vnx::common::Answer;
using vnx::store::specPos;
using vnx::ui::frmSpecScreen;
using vnx::ui::frmVehicleSpecs;

namespace {

std::string& spec(vnx::shell::AppState& state, int set, int field) {
  return state.specs[static_cast<std::size_t>(specPos(set, field))];
}

// Lets queued focus moves and deferred deletes run.
void settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace

class SpecScreensTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<vnx::shell::AppState> state_;
  vnx::test::FakePrompts prompts_;
  fs::path testPath_;

  // A test in the library with its weather and vehicle filled in, current and loaded.
  void makeTest() {
    const fs::path folder(QFile::encodeName(dir_->path()).toStdString());
    state_->programFolder = folder / "prog";
    // The seed brings the captions, help texts, limits and lists.
    QVERIFY(!vnx::shell::prepareProgramFolder(state_->programFolder, vnx::shell::findSeedFolder()));
    testPath_ = state_->programFolder / "vnxdata" / "Club" / "Race1.CFG";
    fs::create_directories(testPath_.parent_path());
    auto& s = *state_;
    spec(s, 3, 0) = "0";  // corrected barometer and relative humidity
    spec(s, 3, 1) = "29.92";
    spec(s, 3, 2) = "70";
    spec(s, 3, 3) = "50";
    spec(s, 3, 4) = "1000";
    spec(s, 3, 7) = "1";
    spec(s, 3, 8) = "1320 ft";
    spec(s, 4, 0) = "2800";
    spec(s, 4, 1) = "4.11";
    spec(s, 4, 8) = "4";  // user defined, 4 speed
    for (int g = 1; g <= 6; ++g) spec(s, 4, 10 + g) = g <= 4 ? "1.5" : "0.8";
    s.CurrentTestPath = testPath_.string();
    s.CurrentTestName = "Race1.CFG";
    s.testLoaded = true;
    QVERIFY(!vnx::store::SaveSpecFile(s, vnx::store::SaveMode::OwnFile, "", prompts_).failed);
    s.TestChanged = 0;
    prompts_.clearRecords();
  }

  static QWidget* focused() { return QApplication::focusWidget(); }

  // Types text into a row as a person does: focus, select all, type, a key.
  static void typeInto(QWidget* editor, const QString& text, Qt::Key key = Qt::Key_Return) {
    editor->setFocus(Qt::TabFocusReason);
    settle();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, key);
    settle();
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
    // A test that failed half-way leaves its window: it goes before the state does.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<frmSpecScreen*>(w) && w->isVisible()) w->close();
    settle();
    state_.reset();
    dir_.reset();
  }

  // Enter and Down go to the next row, Up to the one before; a lap time
  // typed and left fills the average speed from the track length.
  void conditionsRowsByKeyboard() {
    bool closed = false;
    QPointer<frmSpecScreen> w =
        vnx::ui::openTrackConds(*state_, prompts_, nullptr, [&closed] { closed = true; });
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->windowTitle(), QStringLiteral("Track/Race Conditions"));
    QCOMPARE(w->rowEdit(2)->text(), QStringLiteral("70"));
    QCOMPARE(w->rowList(8)->currentText(), QStringLiteral("1320 ft"));

    typeInto(w->rowEdit(9), QStringLiteral("9"));
    QCOMPARE(focused(), w->rowEdit(10));
    QCOMPARE(w->rowEdit(11)->text(), QStringLiteral("100.00"));
    QCOMPARE(w->helpBox()->text(),
             QString::fromStdString(w->model().row(10)->help));
    QTest::keyClick(w->rowEdit(10), Qt::Key_Up);
    settle();
    QCOMPARE(focused(), w->rowEdit(9));
    QTest::keyClick(w->rowEdit(9), Qt::Key_Down);
    settle();
    QCOMPARE(focused(), w->rowEdit(10));
    QCOMPARE(state_->TestChanged, 1);

    // Back: the rows go into the test, which is written.
    w->findChild<QAction*>(QStringLiteral("mnuBack"))->trigger();
    settle();
    QVERIFY(w.isNull());
    QVERIFY(closed);
    QCOMPARE(spec(*state_, 3, 9), std::string("9"));
    QCOMPARE(spec(*state_, 3, 11), std::string("100.00"));
    vnx::shell::AppState again;
    again.programFolder = state_->programFolder;
    vnx::test::FakePrompts quiet;
    QVERIFY(!vnx::store::OpenSpecFile(again, vnx::store::OpenMode::Named, testPath_.string(), quiet)
                 .failed);
    QCOMPARE(spec(again, 3, 11), std::string("100.00"));
  }

  // A value outside the row's limits is refused with the warning; the row gets
  // its value back and keeps the focus.
  void refusedValueKeepsTheFocus() {
    QPointer<frmSpecScreen> w = vnx::ui::openTrackConds(*state_, prompts_, nullptr, {});
    QVERIFY(QTest::qWaitForWindowExposed(w));
    typeInto(w->rowEdit(2), QStringLiteral("900"));
    QCOMPARE(prompts_.asked.size(), size_t(1));
    QCOMPARE(prompts_.asked[0].title, std::string("Warning"));
    QVERIFY(prompts_.wasShown(" you entered = 900.  Value must be between "));
    QCOMPARE(w->rowEdit(2)->text(), QStringLiteral("70"));
    QCOMPARE(focused(), w->rowEdit(2));
    // Up from the refused row leaves it as it was: nothing is asked again.
    QTest::keyClick(w->rowEdit(2), Qt::Key_Up);
    settle();
    QCOMPARE(prompts_.asked.size(), size_t(1));
    QCOMPARE(state_->TestChanged, 0);
    // Esc is Back.
    QTest::keyClick(w->rowEdit(2), Qt::Key_Escape);
    settle();
    QVERIFY(w.isNull());
  }

  // A weather entry type chosen in the list converts the weather and renames
  // and greys the rows; the arrows never change a choice.
  void listChoiceConvertsTheWeather() {
    QPointer<frmSpecScreen> w = vnx::ui::openTrackConds(*state_, prompts_, nullptr, {});
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QComboBox* type = w->rowList(0);
    QVERIFY(type && !type->isEditable());
    type->setFocus();
    settle();
    QTest::keyClick(type, Qt::Key_Down);
    settle();
    QCOMPARE(type->currentIndex(), 0);
    QCOMPARE(focused(), w->rowEdit(1));

    type->setCurrentIndex(2);
    emit type->activated(2);  // what a pick in the list sends
    settle();
    QVERIFY(w->rowCaption(1)->text().startsWith(QStringLiteral("Obs. Barometer, ")));
    QCOMPARE(w->rowEdit(1)->text(), QStringLiteral("28.85"));
    QCOMPARE(w->rowEdit(4)->text(), QStringLiteral("0"));
    QVERIFY(!w->rowEdit(4)->isEnabled());
    // The humidity calculator follows the type: relative humidity here.
    QToolButton* calc = w->calculatorButton(3);
    QVERIFY(calc && calc->isEnabled());
    calc->click();
    vnx::ui::frmCalcData* menu = vnx::ui::currentCalcMenu();
    QVERIFY(menu);
    QCOMPARE(menu->menu().type, vnx::calcmenus::CalcMenuType::RelativeHumidity);
    menu->close();
    settle();
    QVERIFY(!w.isNull());
    w->close();
  }

  // The displacement's calculator reads and writes the general engine notes
  // and shows the result; a gear row's calculator-less rows keep their values.
  void calculatorWritesBack() {
    QPointer<frmVehicleSpecs> w = vnx::ui::openVehicleSpecs(*state_, prompts_, nullptr, {});
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QVERIFY(w->windowTitle().startsWith(QStringLiteral("Vehicle Specs   [ ")));
    QVERIFY(w->rowEdit(14)->isVisible());
    QVERIFY(!w->rowEdit(15)->isVisible());

    // A click on the displacement itself opens its menu.
    QTest::mouseClick(w->rowEdit(17), Qt::LeftButton);
    settle();
    vnx::ui::frmCalcData* menu = vnx::ui::currentCalcMenu();
    QVERIFY(menu);
    QCOMPARE(menu->menu().type, vnx::calcmenus::CalcMenuType::EngineDisplacement);
    menu->rowList(1)->setCurrentIndex(7);  // 8 cylinders
    // Typed row by row, as a person does.
    for (const auto& [row, text] : {std::pair{2, "4"}, std::pair{3, "3.5"}}) {
      menu->rowEdit(row)->setFocus();
      menu->rowEdit(row)->setText(QString::fromLatin1(text));
    }
    menu->rowList(1)->setFocus();
    menu->pressOk();
    settle();
    QVERIFY(!w.isNull());
    QCOMPARE(spec(*state_, 2, 1), std::string("4"));
    QCOMPARE(spec(*state_, 2, 2), std::string("8"));
    QCOMPARE(spec(*state_, 2, 3), std::string("3.5"));
    QCOMPARE(w->rowEdit(17)->text(), QStringLiteral("351.9"));

    // The comment box is the vehicle's comments, keystroke by keystroke.
    w->commentBox()->setFocus();
    QTest::keyClicks(w->commentBox(), QStringLiteral("Soft springs"));
    QCOMPARE(state_->comments.VehicleComments, std::string("Soft springs"));
    w->close();
  }

  // New: erased after the two questions; Cancel at the save question keeps everything.
  void vehicleNewFlow() {
    QPointer<frmVehicleSpecs> w = vnx::ui::openVehicleSpecs(*state_, prompts_, nullptr, {});
    QVERIFY(QTest::qWaitForWindowExposed(w));
    typeInto(w->rowEdit(0), QStringLiteral("3000"));
    QVERIFY(state_->vehicleChanged);

    auto* item = w->findChild<QAction*>(QStringLiteral("mnuVehicleNew"));
    QVERIFY(item && item->isEnabled());
    prompts_.answers = {Answer::Yes, Answer::Cancel};
    item->trigger();
    settle();
    QCOMPARE(w->rowEdit(0)->text(), QStringLiteral("3000"));

    prompts_.clearRecords();
    prompts_.answers = {Answer::Yes, Answer::No};
    item->trigger();
    settle();
    QCOMPARE(prompts_.questions().size(), size_t(2));
    QCOMPARE(prompts_.questions()[0].title, std::string("Erase All Specs"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Vehicle Specs   [ Untitled ]"));
    QCOMPARE(w->rowEdit(0)->text(), QString());
    QCOMPARE(w->rowList(8)->currentIndex(), 0);  // Direct Drive: no gear rows
    for (int g = 11; g <= 16; ++g) QVERIFY(!w->rowEdit(g)->isVisible());
    QVERIFY(w->commentBox()->toPlainText().isEmpty());
    w->close();
    QCOMPARE(spec(*state_, 4, 0), std::string());
    QCOMPARE(spec(*state_, 4, 8), std::string("0"));
  }

  // Open Example Vehicle: the library screen on the example vehicles; the
  // chosen file fills the rows and names the window.
  void openExampleVehicle() {
    QPointer<frmVehicleSpecs> w = vnx::ui::openVehicleSpecs(*state_, prompts_, nullptr, {});
    QVERIFY(QTest::qWaitForWindowExposed(w));
    bool chosen = false;
    QTimer::singleShot(100, [&chosen] {
      auto* open = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!open || open->objectName() != QLatin1String("frmOpenTest")) return;
      auto* list = open->findChild<QListWidget*>(QStringLiteral("lstTests"));
      const auto found = list->findItems(QStringLiteral("Shifter Kart"), Qt::MatchStartsWith);
      if (found.isEmpty()) return;
      list->setCurrentItem(found.front());
      open->findChild<QPushButton*>(QStringLiteral("cmdOpen"))->click();
      chosen = true;
    });
    prompts_.defaultAnswer = Answer::No;  // not saving the vehicle first
    w->findChild<QAction*>(QStringLiteral("mnuOpenExampleVehicle"))->trigger();
    settle();
    QVERIFY(chosen);
    QVERIFY(!w.isNull());
    QCOMPARE(w->windowTitle(), QStringLiteral("Vehicle Specs   [ Shifter Kart.CFG ]"));
    QCOMPARE(QString::fromStdString(spec(*state_, 4, 0)), w->rowEdit(0)->text());
    QVERIFY(w->rowEdit(0)->text() != QStringLiteral("2800"));
    w->close();
  }

  // At beginner level the saved vehicle files are not offered.
  void fileMenuItems() {
    state_->settings.beginnerLevel = 1;
    QPointer<frmVehicleSpecs> w = vnx::ui::openVehicleSpecs(*state_, prompts_, nullptr, {});
    QVERIFY(QTest::qWaitForWindowExposed(w));
    for (const char* name : {"mnuOpenSavedVehicle", "mnuSaveVehicle", "mnuSaveVehicleAs"})
      QVERIFY2(!w->findChild<QAction*>(QString::fromLatin1(name))->isVisible(), name);
    QVERIFY(w->findChild<QAction*>(QStringLiteral("mnuOpenExampleVehicle"))->isVisible());
    // The screen prints as its window image; the blank worksheet is not printed yet.
    for (const char* name : {"mnuPrinterSetup", "mnuPrint"})
      QVERIFY2(w->findChild<QAction*>(QString::fromLatin1(name))->isEnabled(), name);
    QVERIFY(!w->findChild<QAction*>(QStringLiteral("mnuPrintBlank"))->isEnabled());
    QVERIFY(w->findChild<QAction*>(QStringLiteral("mnuSpecHelp"))->isEnabled());
    w->close();
  }

  // The main window: the menus and the summary labels open the windows; a
  // window stays while its calculator is up and closes when the user goes
  // back to the main window, which then shows what changed.
  void mainWindowOpensAndRefreshes() {
    vnx::ui::frmMain main(*state_, prompts_);
    main.resize(1000, 700);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.firstActivation();
    vnx::test::FakePrompts quiet;
    QVERIFY(!vnx::store::OpenSpecFile(*state_, vnx::store::OpenMode::Named, testPath_.string(),
                                      quiet)
                 .failed);
    state_->testLoaded = true;
    main.Refresh();
    for (const char* name : {"mnuTrackConds", "mnuVehicle"})
      QVERIFY2(main.findChild<QAction*>(QString::fromLatin1(name))->isEnabled(), name);

    QLabel* typeOfRun = main.mainScreen()->summary()->label(5);
    QTest::mouseClick(typeOfRun, Qt::LeftButton);
    settle();
    QPointer<frmSpecScreen> w = main.findChild<frmSpecScreen*>(QStringLiteral("frmTrackConds"));
    QVERIFY(w && w->isVisible());
    QApplication::setActiveWindow(w);
    settle();

    // Its calculator is one of its own windows.
    w->calculatorButton(3)->click();
    settle();
    QVERIFY(vnx::ui::currentCalcMenu());
    QApplication::setActiveWindow(vnx::ui::currentCalcMenu());
    settle();
    QVERIFY(!w.isNull() && w->isVisible());
    vnx::ui::currentCalcMenu()->close();
    settle();
    QTRY_VERIFY(w->isActiveWindow());  // the activation comes back from its calculator

    w->rowList(8)->setFocus();
    settle();
    w->rowList(8)->setEditText(QStringLiteral("2640 ft"));
    QApplication::setActiveWindow(&main);
    QTest::qWait(50);
    settle();
    QVERIFY(w.isNull());
    QCOMPARE(spec(*state_, 3, 8), std::string("2640 ft"));
    QVERIFY(main.mainScreen()->summary()->label(2)->text().contains(QStringLiteral("2640 ft")));
  }
};

QTEST_MAIN(SpecScreensTest)
#include "spec_screens_test.moc"
