// The Engine Log Book and General Engine Notes windows on real widgets:
// rows typed on every tab and found in the test after Back, the jet columns
// following the fuel system, the suggested jets' colours against a
// comparison run, the volumes, the engine number's question and picker, and
// the notes' calculator buttons opening the log book.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <memory>

#include "../core/fake_prompts.h"
#include "core/shell/program_folder.h"
#include "core/store/run_index.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"
#include "ui/calcmenus/frm_calc_data.h"
#include "ui/specs/engine_windows.h"
#include "ui/specs/frm_engine_log.h"
#include "ui/specs/frm_engine_notes.h"

namespace fs = std::filesystem;
using vnx::common::Answer;
using vnx::specs::JetColour;
using vnx::store::specPos;
using vnx::ui::frmEngineLog;
using vnx::ui::frmEngineNotes;

namespace {

std::string& spec(vnx::shell::AppState& state, int set, int field) {
  return state.specs[static_cast<std::size_t>(specPos(set, field))];
}

void settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

void setWeather(vnx::shell::AppState& s) {
  spec(s, 3, 0) = "0";
  spec(s, 3, 1) = "29.92";
  spec(s, 3, 2) = "70";
  spec(s, 3, 3) = "40";
  spec(s, 3, 4) = "500";
}

}  // namespace

class EngineWindowsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<vnx::shell::AppState> state_;
  vnx::test::FakePrompts prompts_;
  fs::path testPath_;

  // A saved, current test with its weather; the engine rows empty.
  void makeTest() {
    const fs::path folder(QFile::encodeName(dir_->path()).toStdString());
    state_->programFolder = folder / "prog";
    QVERIFY(!vnx::shell::prepareProgramFolder(state_->programFolder, vnx::shell::findSeedFolder()));
    testPath_ = state_->programFolder / "vnxdata" / "club" / "race2.cfg";
    fs::create_directories(testPath_.parent_path());
    auto& s = *state_;
    const auto& kinds = vnx::store::SpecEntryKind();
    for (int set : {2, 8})
      for (int f = 0; f < 150; ++f) {
        const auto pos = static_cast<std::size_t>(specPos(set, f));
        if (pos < s.specs.size()) s.specs[pos] = kinds[pos] == 1 ? "-1" : "";
      }
    setWeather(s);
    s.CurrentTestPath = testPath_.string();
    s.CurrentTestName = "race2.cfg";
    s.testLoaded = true;
    QVERIFY(!vnx::store::SaveSpecFile(s, vnx::store::SaveMode::OwnFile, "", prompts_).failed);
    s.TestChanged = 0;
    s.engineChanged = false;
    prompts_.clearRecords();
  }

  // An earlier run on a dual four-barrel in the same air, jets 80 and 84,
  // as sequence 1 of the run list.
  void writeComparison() {
    vnx::shell::AppState other;
    other.programFolder = state_->programFolder;
    other.specs = state_->specs;
    spec(other, 8, 0) = "1";
    for (int k = 1; k <= 4; ++k) {
      spec(other, 8, k) = "80";
      spec(other, 8, 4 + k) = "84";
      spec(other, 8, 8 + k) = "4";
    }
    const fs::path cfg = state_->programFolder / "vnxdata" / "club" / "race1.cfg";
    vnx::test::FakePrompts quiet;
    QVERIFY(
        !vnx::store::SaveSpecFile(other, vnx::store::SaveMode::Named, cfg.string(), quiet).failed);
    vnx::store::RunIndex index;
    vnx::store::RunRecord r;
    r.sequence = 1;
    r.sequenceText = "1";
    r.runNumber = "1";
    r.path = cfg.string();
    index.records.push_back(r);
    QVERIFY(vnx::store::writeRunIndex(state_->programFolder, index));
  }

  static void typeInto(QWidget* editor, const QString& text, Qt::Key key = Qt::Key_Return) {
    editor->setFocus(Qt::TabFocusReason);
    settle();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, key);
    settle();
  }

  static void choose(QComboBox* list, int item) {
    list->setCurrentIndex(item);
    emit list->activated(item);  // what a pick in the list sends
    settle();
  }

  // The stored test as a fresh program would read it.
  vnx::shell::AppState reread() {
    vnx::shell::AppState again;
    again.programFolder = state_->programFolder;
    vnx::test::FakePrompts quiet;
    [&] {
      QVERIFY(
          !vnx::store::OpenSpecFile(again, vnx::store::OpenMode::Named, testPath_.string(), quiet)
               .failed);
    }();
    return again;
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
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<vnx::ui::frmSpecScreen*>(w) && w->isVisible()) w->close();
    settle();
    state_.reset();
    dir_.reset();
  }

  // Rows on every tab typed and kept; Enter from the last fuel row goes on
  // to the next tab; the jet columns follow the fuel system's text.
  void engineLogTabsAndBack() {
    bool closed = false;
    QPointer<frmEngineLog> w =
        vnx::ui::openEngineLog(*state_, prompts_, nullptr, [&closed] { closed = true; });
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->windowTitle(), QStringLiteral("Engine Log Book"));
    QTabBar* tabs = w->tabBar();
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Fuel Metering"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Mechanical Checks"));
    QCOMPARE(tabs->tabText(2), QStringLiteral("Other Checks"));
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(w->findChild<QAction*>(QStringLiteral("mnuBack"))->text(),
             QStringLiteral("&Back (ok)"));

    // Barrels times carburettors: jet column c shows from 2c jets on.
    const struct {
      int item;  // of the shipped fuel-system list
      int columns;
    } fuel[] = {{1, 4}, {2, 1}, {5, 4}, {3, 2}, {8, 0}, {0, 2}};
    for (const auto& f : fuel) {
      choose(w->rowList(0), f.item);
      for (int c = 1; c <= 4; ++c)
        QVERIFY2(w->jetColumn(c)->isVisible() == (c <= f.columns),
                 qPrintable(QStringLiteral("item %1 column %2").arg(f.item).arg(c)));
    }
    QVERIFY(w->rowEdit(1)->isVisible() && !w->rowEdit(3)->isVisible());

    typeInto(w->rowEdit(1), QStringLiteral("72"));
    // A row of another tab brought forward by the keyboard shows its tab.
    typeInto(w->rowEdit(49), QStringLiteral("300"));
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), w->rowEdit(50));
    QVERIFY(w->rowEdit(50)->isVisible() && !w->rowEdit(1)->isVisible());
    typeInto(w->rowEdit(50), QStringLiteral("185"));
    QCOMPARE(QApplication::focusWidget(), w->rowEdit(51));  // down the cylinders
    // Ctrl+Tab to the last tab, to its first row.
    QTest::keyClick(w->rowEdit(51), Qt::Key_Tab, Qt::ControlModifier);
    settle();
    QCOMPARE(tabs->currentIndex(), 2);
    QCOMPARE(tabs->tabTextColor(2), QColor(Qt::black));
    QVERIFY(tabs->tabTextColor(0) != QColor(Qt::black));
    QCOMPARE(QApplication::focusWidget(), w->rowEdit(100));
    typeInto(w->rowEditor(114), QStringLiteral("108 ATDC"));
    w->commentBox()->setFocus();
    QTest::keyClicks(w->commentBox(), QStringLiteral("Fresh rings"));
    QCOMPARE(state_->TestChanged, 1);

    w->findChild<QAction*>(QStringLiteral("mnuBack"))->trigger();
    settle();
    QVERIFY(w.isNull());
    QVERIFY(closed);
    vnx::shell::AppState a = reread();
    QCOMPARE(spec(a, 8, 0), std::string("0"));
    QCOMPARE(spec(a, 8, 1), std::string("72"));
    QCOMPARE(spec(a, 8, 49), std::string("300"));
    QCOMPARE(spec(a, 8, 50), std::string("185"));
    QCOMPARE(spec(a, 8, 114), std::string("108 ATDC"));
    QCOMPARE(spec(a, 2, 15), std::string("108 ATDC"));  // into the engine notes
    QVERIFY(a.comments.EngineComments.starts_with("Fresh rings"));
  }

  // Against a run in the same air with the same valves the suggestions are
  // its jets; an entered jet 2 % off paints its suggestion red, 5 % light red.
  void jetSuggestionColours() {
    writeComparison();
    spec(*state_, 8, 0) = "1";  // Dual 4 Barrel
    for (int k = 1; k <= 4; ++k) spec(*state_, 8, 8 + k) = "4";
    QPointer<frmEngineLog> w = vnx::ui::openEngineLog(*state_, prompts_, nullptr, {});
    QVERIFY(QTest::qWaitForWindowExposed(w));
    typeInto(w->rowEdit(20), QStringLiteral("1"));
    QCOMPARE(w->shownLabel("compare_file")->text(), QStringLiteral("File: club/race1"));
    QCOMPARE(w->rowEdit(21)->text(), QStringLiteral("80"));
    QCOMPARE(w->rowEdit(29)->text(), QStringLiteral("80"));
    QCOMPARE(w->rowEdit(33)->text(), QStringLiteral("84"));

    const struct {
      const char* jet;
      JetColour colour;
    } cases[] = {{"80", JetColour::Black},
                 {"82", JetColour::Red},
                 {"84", JetColour::LightRed},
                 {"78", JetColour::Red},
                 {"76", JetColour::LightRed}};
    for (const auto& c : cases) {
      typeInto(w->rowEdit(1), QString::fromLatin1(c.jet));
      QCOMPARE(w->rowEdit(29)->palette().color(QPalette::Text),
               vnx::ui::suggestionColour(c.colour));
    }
    QVERIFY(vnx::ui::suggestionColour(JetColour::Red) !=
            vnx::ui::suggestionColour(JetColour::LightRed));
    QVERIFY(prompts_.asked.empty());

    // Another fuel system: said once, and no suggestion.
    choose(w->rowList(0), 0);
    choose(w->rowList(0), 3);
    QCOMPARE(prompts_.asked.size(), size_t(1));
    QVERIFY(prompts_.wasShown("Suggested Jets are not possible because the Fuel System Type"));
    QCOMPARE(w->rowEdit(29)->text(), QStringLiteral("n/a"));
    QCOMPARE(w->rowEdit(29)->palette().color(QPalette::Text), QColor(Qt::black));
    w->close();
  }

  // The volumes follow the rows; the fuel system renames its description row;
  // the comments and rows are in the test after Back.
  void engineNotesVolumesAndBack() {
    QPointer<frmEngineNotes> w = vnx::ui::openEngineNotes(*state_, prompts_, nullptr, {});
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->windowTitle(), QStringLiteral("General Engine Notes"));
    QVERIFY(w->rowEdit(41)->isReadOnly());
    typeInto(w->rowEdit(1), QStringLiteral("4"));
    typeInto(w->rowEdit(2), QStringLiteral("8"));
    QVERIFY(w->volumeLabel(QStringLiteral("cid"))->text().isEmpty());  // no stroke yet
    typeInto(w->rowEdit(3), QStringLiteral("3.5"));
    // In the preferences' results format (whole numbers by default).
    QCOMPARE(w->volumeLabel(QStringLiteral("cid"))->text(), QStringLiteral("352 cid"));
    QCOMPARE(w->volumeLabel(QStringLiteral("ccs"))->text(), QStringLiteral("5767 ccs"));
    QVERIFY(w->volumeLabel(QStringLiteral("chamber"))->text().isEmpty());
    typeInto(w->rowEdit(5), QStringLiteral("11"));
    QCOMPARE(w->volumeLabel(QStringLiteral("chamber"))->text(), QStringLiteral("Chmbr: 72 ccs"));
    QTest::mouseClick(w->volumeLabel(QStringLiteral("chamber")), Qt::LeftButton);
    QVERIFY(w->helpBox()->text().startsWith(
        QStringLiteral("Engine Volumes based on specs entered above.  This value is calculated")));
    QVERIFY(w->helpBox()->text().contains(QStringLiteral("Total Chamber Volume")));

    choose(w->rowList(33), 1);
    QCOMPARE(w->rowCaption(34)->text(), QStringLiteral("EFI System"));
    choose(w->rowList(33), 0);
    QCOMPARE(w->rowCaption(34)->text(), QStringLiteral("Carb(s)"));
    w->commentBox()->setFocus();
    QTest::keyClicks(w->commentBox(), QStringLiteral("Short block #2"));

    QTest::keyClick(w->commentBox(), Qt::Key_Escape);
    settle();
    QVERIFY(w.isNull());
    vnx::shell::AppState a = reread();
    QCOMPARE(spec(a, 2, 1), std::string("4"));
    QCOMPARE(spec(a, 2, 2), std::string("8"));
    QCOMPARE(spec(a, 2, 3), std::string("3.5"));
    QCOMPARE(spec(a, 2, 33), std::string("0"));
    QVERIFY(a.comments.EngineComments.starts_with("Short block #2"));
  }

  // A click on the engine number asks first: No leaves it, Yes opens the
  // picker, whose number is shown and kept.
  void engineNumberQuestionThenPicker() {
    spec(*state_, 2, 41) = "AB0099";
    QPointer<frmEngineNotes> w = vnx::ui::openEngineNotes(*state_, prompts_, nullptr, {});
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->rowEdit(41)->text(), QStringLiteral("AB0099"));

    prompts_.answers = {Answer::No};
    QTest::mouseClick(w->rowEdit(41), Qt::LeftButton);
    settle();
    QCOMPARE(prompts_.questions().size(), size_t(1));
    QCOMPARE(prompts_.questions()[0].title, std::string("Change Engine Number ?"));
    QVERIFY(!vnx::ui::currentCalcMenu());

    // The keyboard's way: the row's button.
    prompts_.answers = {Answer::Yes};
    QToolButton* button = w->calculatorButton(41);
    QVERIFY(button && button->isEnabled() && button->focusPolicy() != Qt::NoFocus);
    button->click();
    settle();
    QPointer<vnx::ui::frmCalcData> menu = vnx::ui::currentCalcMenu();
    QVERIFY(menu);
    QCOMPARE(menu->menu().type, vnx::calcmenus::CalcMenuType::HeadNumber);
    menu->rowEdit(4)->setFocus();
    menu->rowEdit(4)->setText(QStringLiteral("XY00001"));
    menu->rowList(3)->setFocus();
    menu->pressOk();
    settle();
    QVERIFY(!w.isNull());
    QCOMPARE(w->rowEdit(41)->text(), QStringLiteral("XY00001"));
    w->close();
    settle();
    vnx::shell::AppState a = reread();
    QCOMPARE(spec(a, 2, 41), std::string("XY00001"));
  }

  // The notes' calculator buttons open the log book over them; what it fills
  // in comes back into the notes' rows when it closes.
  void calculatorOpensTheLogBook() {
    QPointer<frmEngineNotes> w = vnx::ui::openEngineNotes(*state_, prompts_, nullptr, {});
    QVERIFY(QTest::qWaitForWindowExposed(w));
    typeInto(w->rowEdit(1), QStringLiteral("4.1"));
    QToolButton* button = w->calculatorButton(16);
    QVERIFY(button && button->isEnabled());
    QVERIFY(!w->calculatorButton(1));
    button->click();
    settle();
    QPointer<frmEngineLog> log = w->engineLog();
    QVERIFY(log && log->isVisible());
    // The notes' rows are in the test before the log book saves it.
    QCOMPARE(spec(*state_, 2, 1), std::string("4.1"));
    typeInto(log->rowEdit(115), QStringLiteral("0.022"));
    log->findChild<QAction*>(QStringLiteral("mnuBack"))->trigger();
    settle();
    QVERIFY(log.isNull() && !w.isNull());
    QCOMPARE(w->rowEdit(16)->text(), QStringLiteral("0.022"));

    // The notes closed under an open log book: its rows are kept first.
    w->calculatorButton(15)->click();
    settle();
    log = w->engineLog();
    QVERIFY(log);
    typeInto(log->rowEdit(48), QStringLiteral("175"));
    w->close();
    settle();
    QVERIFY(log.isNull() && w.isNull());
    vnx::shell::AppState a = reread();
    QCOMPARE(spec(a, 2, 16), std::string("0.022"));
    QCOMPARE(spec(a, 8, 48), std::string("175"));
  }

  // New Engine: the erase question, then the save question (No) while the
  // engine has changes; everything blank after.
  void newEngineErases() {
    spec(*state_, 2, 1) = "4";
    state_->comments.EngineComments = "old";
    QPointer<frmEngineNotes> w = vnx::ui::openEngineNotes(*state_, prompts_, nullptr, {});
    QVERIFY(QTest::qWaitForWindowExposed(w));
    typeInto(w->rowEdit(3), QStringLiteral("3.5"));
    auto* item = w->findChild<QAction*>(QStringLiteral("mnuNewEngine"));
    QVERIFY(item && item->isEnabled());
    prompts_.answers = {Answer::Yes, Answer::No};
    item->trigger();
    settle();
    QCOMPARE(prompts_.questions().size(), size_t(2));
    QCOMPARE(prompts_.questions()[1].title, std::string("Save Inputs"));
    QCOMPARE(w->rowEdit(1)->text(), QString());
    QVERIFY(w->volumeLabel(QStringLiteral("cid"))->text().isEmpty());
    QVERIFY(w->commentBox()->toPlainText().isEmpty());
    w->close();
  }
};

QTEST_MAIN(EngineWindowsTest)
#include "engine_windows_test.moc"
