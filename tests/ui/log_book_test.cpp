// The Log Book and the screens it opens, on real widgets: the main window's
// menu and summary labels opening it, values typed and found in the test
// after Back, its closing question keeping it open, the user-defined titles
// renamed by a right click, and the suspension's corner weights, calculator,
// vehicle-weight questions and Load Shock Travel.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <memory>

#include "../core/fake_prompts.h"
#include "core/common/number_text.h"
#include "core/common/text_file.h"
#include "core/reduction/output_builder.h"
#include "core/shell/program_folder.h"
#include "core/specs/records_screen.h"
#include "core/specs/shock_travel.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"
#include "ui/calcmenus/frm_calc_data.h"
#include "ui/shell/frm_main.h"
#include "ui/shell/main_screen_page.h"
#include "ui/shell/main_summary.h"
#include "ui/specs/frm_engine_log.h"
#include "ui/specs/frm_engine_notes.h"
#include "ui/specs/frm_log_book.h"
#include "ui/specs/frm_suspension.h"
#include "ui/specs/frm_user_records.h"
#include "ui/specs/spec_windows.h"

namespace fs = std::filesystem;
using vnx::common::Answer;
using vnx::store::specPos;
using vnx::ui::frmEngineLog;
using vnx::ui::frmEngineNotes;
using vnx::ui::frmLogBook;
using vnx::ui::frmSpecScreen;
using vnx::ui::frmSuspension;
using vnx::ui::frmUserRecords;

namespace {

std::string& spec(vnx::shell::AppState& state, int set, int field) {
  return state.specs[static_cast<std::size_t>(specPos(set, field))];
}
std::string spec(const vnx::shell::AppState& state, int set, int field) {
  return state.specs[static_cast<std::size_t>(specPos(set, field))];
}

void settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

QString trimmed(const QString& text) {
  return text.trimmed();
}

// What a row shows, a text box or a list with suggestions.
QString rowText(const frmSpecScreen* w, int field) {
  if (QLineEdit* edit = w->rowEdit(field)) return edit->text().trimmed();
  return w->rowList(field)->currentText().trimmed();
}

// An item of a window's own menus (not of a window it opened).
QAction* item(frmSpecScreen* window, const char* name) {
  return window->menus()->findChild<QAction*>(QString::fromLatin1(name));
}

}  // namespace

class LogBookTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<vnx::shell::AppState> state_;
  vnx::test::FakePrompts prompts_;
  fs::path testPath_;

  void makeTest() {
    const fs::path folder(QFile::encodeName(dir_->path()).toStdString());
    state_->programFolder = folder / "prog";
    QVERIFY(!vnx::shell::prepareProgramFolder(state_->programFolder, vnx::shell::findSeedFolder()));
    testPath_ = state_->programFolder / "vnxdata" / "Club" / "Race1.CFG";
    fs::create_directories(testPath_.parent_path());
    auto& s = *state_;
    spec(s, 3, 8) = "1320 ft";  // mirrored into the log book's track length
    spec(s, 4, 0) = "2800";
    spec(s, 5, 1) = "3";
    s.CurrentTestPath = testPath_.string();
    s.CurrentTestName = "Race1.CFG";
    s.testLoaded = true;
    QVERIFY(!vnx::store::SaveSpecFile(s, vnx::store::SaveMode::OwnFile, "", prompts_).failed);
    s.TestChanged = 0;
    prompts_.clearRecords();
  }

  // The specs of the test as saved on disk.
  vnx::shell::AppState reopened() const {
    vnx::shell::AppState again;
    again.programFolder = state_->programFolder;
    vnx::test::FakePrompts quiet;
    if (vnx::store::OpenSpecFile(again, vnx::store::OpenMode::Named, testPath_.string(), quiet)
            .failed)
      qWarning("the test could not be opened again");
    return again;
  }

  static void typeInto(QWidget* editor, const QString& text, Qt::Key key = Qt::Key_Return) {
    editor->setFocus(Qt::TabFocusReason);
    settle();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, key);
    settle();
  }

  frmLogBook* openLogBook() {
    frmLogBook* w = vnx::ui::openLogBook(*state_, prompts_, nullptr, {});
    if (!QTest::qWaitForWindowExposed(w)) return nullptr;
    return w;
  }

  template <class Window>
  static Window* linked(frmLogBook* book, const char* menuItem) {
    item(book, menuItem)->trigger();
    settle();
    auto* w = qobject_cast<Window*>(book->linkedScreen());
    if (w) QApplication::setActiveWindow(w);
    settle();
    return w;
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
      if (qobject_cast<frmSpecScreen*>(w) && w->isVisible()) {
        prompts_.defaultAnswer = Answer::Yes;
        w->close();
      }
    settle();
    state_.reset();
    dir_.reset();
  }

  // From the main window's menu: a track typed and a lap time giving the
  // average speed, Back, and the main screen's summary shows the track; the
  // test file has it, and a click on a summary label opens the log book again.
  void logBookFromTheMainWindow() {
    vnx::ui::frmMain main(*state_, prompts_);
    main.resize(1000, 700);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.firstActivation();
    vnx::test::FakePrompts quiet;
    QVERIFY(
        !vnx::store::OpenSpecFile(*state_, vnx::store::OpenMode::Named, testPath_.string(), quiet)
             .failed);
    state_->testLoaded = true;
    main.Refresh();
    QAction* menu = main.findChild<QAction*>(QStringLiteral("mnuLogBook"));
    QVERIFY(menu && menu->isEnabled());
    menu->trigger();
    settle();
    QPointer<frmLogBook> w = main.findChild<frmLogBook*>();
    QVERIFY(w && w->isVisible());
    QApplication::setActiveWindow(w);
    settle();
    QCOMPARE(w->windowTitle(), QStringLiteral("Log Book"));

    // The hub's menus, in order.
    QStringList bar;
    for (QAction* a : w->menus()->actions()) bar << a->text().remove(QLatin1Char('&'));
    QCOMPARE(bar, (QStringList{"Back", "File", "Engine", "Suspension", "User Defined", "Help"}));
    auto* engine = w->menus()->findChild<QMenu*>(QStringLiteral("mnuEngine"));
    QVERIFY(engine);
    QStringList engineItems;
    for (QAction* a : engine->actions()) {
      engineItems << a->text().remove(QLatin1Char('&'));
      QVERIFY(a->isEnabled());
    }
    QCOMPARE(engineItems, (QStringList{"Engine Details", "General Descriptions"}));
    // Each opens its screen over the log book, which stays when it closes.
    QPointer<frmEngineLog> engineLog = linked<frmEngineLog>(w, "mnuEngineDetails");
    QVERIFY(engineLog && engineLog->isVisible());
    engineLog->Back();
    settle();
    QVERIFY(engineLog.isNull());
    QPointer<frmEngineNotes> notes = linked<frmEngineNotes>(w, "mnuGeneralDescriptions");
    QVERIFY(notes && notes->isVisible());
    notes->Back();
    settle();
    QVERIFY(notes.isNull());
    QVERIFY(w && w->isVisible());
    QApplication::setActiveWindow(w);
    settle();
    QVERIFY(item(w, "mnuLogBookNew")->isEnabled());
    QVERIFY(item(w, "mnuPrint")->isEnabled());
    QVERIFY(!item(w, "mnuPrintBlank")->isEnabled());

    w->rowList(0)->setFocus();
    settle();
    w->rowList(0)->setEditText(QStringLiteral("Road America"));
    typeInto(w->rowEdit(4), QStringLiteral("20"));
    QCOMPARE(trimmed(w->rowEdit(6)->text()), QStringLiteral("45.00"));
    item(w, "mnuBack")->trigger();
    settle();
    QVERIFY(w.isNull());
    QCOMPARE(spec(*state_, 5, 0), std::string("Road America"));
    QVERIFY(
        main.mainScreen()->summary()->label(7)->text().contains(QStringLiteral("Road America")));
    const auto saved = reopened();
    QCOMPARE(spec(saved, 5, 0), std::string("Road America"));
    QCOMPARE(QString::fromStdString(spec(saved, 5, 4)).trimmed(), QStringLiteral("20"));
    QCOMPARE(QString::fromStdString(spec(saved, 3, 9)).trimmed(), QStringLiteral("20"));

    // The run number's label opens it again, with what was saved.
    QApplication::setActiveWindow(&main);
    QTest::mouseClick(main.mainScreen()->summary()->label(0), Qt::LeftButton);
    settle();
    w = main.findChild<frmLogBook*>();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->rowList(0)->currentText(), QStringLiteral("Road America"));
    w->close();
    settle();
    QVERIFY(w.isNull());
  }

  // The run-number question: No puts the old number back and Cancel keeps it;
  // either way Back, Esc and the close box leave the window open. Yes closes.
  void runNumberQuestionKeepsTheWindowOpen() {
    QPointer<frmLogBook> w = openLogBook();
    QVERIFY(w);
    typeInto(w->rowEdit(1), QStringLiteral("7"));
    QCOMPARE(w->rowEdit(1)->text(), QStringLiteral("7"));

    prompts_.answers = {Answer::Cancel};
    item(w, "mnuBack")->trigger();
    settle();
    QVERIFY(w && w->isVisible());
    QCOMPARE(prompts_.questions().back().title, std::string("Change Run # ?"));
    QCOMPARE(w->rowEdit(1)->text(), QStringLiteral("7"));

    prompts_.answers = {Answer::Cancel};
    QTest::keyClick(w->rowEdit(1), Qt::Key_Escape);
    settle();
    QVERIFY(w && w->isVisible());

    prompts_.answers = {Answer::No};
    w->close();  // the close box
    settle();
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->rowEdit(1)->text(), QStringLiteral("3"));
    QCOMPARE(prompts_.questions().size(), size_t(3));

    // Changed again and kept.
    typeInto(w->rowEdit(1), QStringLiteral("8"));
    prompts_.answers = {Answer::Yes};
    item(w, "mnuBack")->trigger();
    settle();
    QVERIFY(w.isNull());
    QCOMPARE(spec(*state_, 5, 1), std::string("8"));
    QCOMPARE(spec(reopened(), 5, 1), std::string("8"));
  }

  // User Defined over the log book: a right click renames a title (cut to 25
  // characters, Cancel changes nothing), a value typed is kept, and the
  // titles are the program's: the next opening shows them.
  void userRecordsRenameAndValues() {
    QPointer<frmLogBook> book = openLogBook();
    QVERIFY(book);
    QPointer<frmUserRecords> w = linked<frmUserRecords>(book, "mnuUserDefined");
    QVERIFY(w && w->isVisible());
    QVERIFY(book->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("User Defined Records"));
    for (int row = 0; row < vnx::specs::kUserRecordRows; ++row)
      QCOMPARE(w->rowCaption(row)->text(), QStringLiteral("User Defined"));

    prompts_.inputs = {std::nullopt};
    QTest::mouseClick(w->rowCaption(3), Qt::RightButton);
    settle();
    QCOMPARE(prompts_.inputRequests.size(), size_t(1));
    QCOMPARE(prompts_.inputRequests[0].title, std::string("Enter a Title"));
    QCOMPARE(w->rowCaption(3)->text(), QStringLiteral("User Defined"));

    const std::string thirty = "Rear Anti-Roll Bar Setting Hol";
    prompts_.inputs = {thirty};
    QTest::mouseClick(w->rowCaption(3), Qt::RightButton);
    settle();
    QCOMPARE(w->rowCaption(3)->text(), QString::fromStdString(thirty.substr(0, 25)));
    QVERIFY(w->rowCaption(3)->width() >= w->rowCaption(3)->sizeHint().width());

    typeInto(w->rowEdit(3), QStringLiteral("hole 2, soft"));
    item(w, "mnuBack")->trigger();
    settle();
    QVERIFY(w.isNull());
    QVERIFY(book && book->isVisible());  // the hub stays
    QCOMPARE(spec(*state_, 9, 3), std::string("hole 2, soft"));
    const auto lines = vnx::common::readLines(vnx::specs::titlesFilePath(state_->programFolder));
    QVERIFY(lines && lines->size() == 14);
    QCOMPARE((*lines)[3], thirty.substr(0, 25));

    w = linked<frmUserRecords>(book, "mnuUserDefined");
    QVERIFY(w);
    QCOMPARE(w->rowCaption(3)->text(), QString::fromStdString(thirty.substr(0, 25)));
    QCOMPARE(w->rowEdit(3)->text(), QStringLiteral("hole 2, soft"));

    // Back on the log book with the records still open: the records close
    // first by their own rules, so what was typed there is kept.
    typeInto(w->rowEdit(5), QStringLiteral("42"));
    item(book, "mnuBack")->trigger();
    settle();
    QVERIFY(w.isNull());
    QVERIFY(book.isNull());
    QCOMPARE(spec(*state_, 9, 5), std::string("42"));
    QCOMPARE(spec(reopened(), 9, 5), std::string("42"));
  }

  // Suspension over the log book: the vehicle weight offered at opening, the
  // corner weights following the weight and percentages, the corner-weight
  // calculator starting from them and writing the percentages, the weight
  // offered back to the vehicle specs and the rear pressures in the log book.
  void suspensionCornerWeights() {
    QPointer<frmLogBook> book = openLogBook();
    QVERIFY(book);
    prompts_.answers = {Answer::Yes};
    QPointer<frmSuspension> w = linked<frmSuspension>(book, "mnuSuspension");
    QVERIFY(w && w->isVisible());
    QCOMPARE(prompts_.questions().size(), size_t(1));
    QCOMPARE(prompts_.questions()[0].title, std::string("Replace Vehicle Weight in This Screen ?"));
    QCOMPARE(w->rowEdit(28)->text(), QStringLiteral("2800"));
    QCOMPARE(w->cornerBox(vnx::specs::kRightFront)->text(), QString());
    // The front suspension's pairs share a caption: the side tells them apart.
    QVERIFY(w->rowCaption(46)->text().endsWith(QStringLiteral("(Right)")));
    QVERIFY(w->rowCaption(47)->text().endsWith(QStringLiteral("(Left)")));

    typeInto(w->rowEdit(28), QStringLiteral("3000"));
    typeInto(w->rowEdit(29), QStringLiteral("50"));
    typeInto(w->rowEdit(30), QStringLiteral("55"));
    typeInto(w->rowEdit(31), QStringLiteral("50"));
    const struct {
      vnx::specs::Corner corner;
      const char* weight;
    } expected[] = {{vnx::specs::kRightFront, "675"},
                    {vnx::specs::kRightRear, "675"},
                    {vnx::specs::kLeftRear, "825"},
                    {vnx::specs::kLeftFront, "825"}};
    for (const auto& e : expected)
      QCOMPARE(w->cornerBox(e.corner)->text(), QString::fromLatin1(e.weight));

    QToolButton* calc = w->calculatorButton(28);
    QVERIFY(calc && calc->isEnabled());
    calc->click();
    settle();
    vnx::ui::frmCalcData* menu = vnx::ui::currentCalcMenu();
    QVERIFY(menu);
    QCOMPARE(menu->menu().type, vnx::calcmenus::CalcMenuType::CornerWeights);
    // Left front, right front, left rear, right rear.
    const char* corners[] = {"825", "675", "825", "675"};
    for (int r = 1; r <= 4; ++r)
      QCOMPARE(trimmed(menu->rowEdit(r)->text()), QString::fromLatin1(corners[r - 1]));
    menu->rowEdit(1)->setFocus();
    menu->rowEdit(1)->setText(QStringLiteral("975"));  // 150 more on the left front
    menu->rowEdit(2)->setFocus();
    prompts_.answers = {Answer::No};  // not the corners' total as the weight
    menu->pressOk();
    settle();
    QVERIFY(w && w->isVisible());
    // Left share (975 + 825) / 3150 = 57.1 %.
    QVERIFY2(trimmed(w->rowEdit(30)->text()).startsWith(QStringLiteral("57.1")),
             qPrintable(w->rowEdit(30)->text()));
    QCOMPARE(w->rowEdit(28)->text(), QStringLiteral("3000"));

    typeInto(w->rowEditor(19), QStringLiteral("22"));  // right rear PSI
    prompts_.clearRecords();
    prompts_.answers = {Answer::Yes};
    item(w, "mnuBack")->trigger();
    settle();
    QVERIFY(w.isNull());
    QCOMPARE(prompts_.questions().size(), size_t(1));
    QCOMPARE(prompts_.questions()[0].title, std::string("Vehicle Weight"));
    QCOMPARE(spec(*state_, 4, 0), std::string("3000"));
    QCOMPARE(spec(*state_, 5, 18), std::string("22"));
    QVERIFY(book && book->isVisible());
    book->close();
    settle();
    const auto saved = reopened();
    QCOMPARE(spec(saved, 6, 28), std::string("3000"));
    QCOMPARE(spec(saved, 5, 18), std::string("22"));
  }

  // Load Shock Travel reads the run it was opened for: each moving corner's
  // lowest and highest reading into its bump and rise rows.
  void loadShockTravelFromTheCurrentRun() {
    const fs::path example =
        state_->programFolder / "vnxdata" / "EXAMPLES" / "Road Course Practice.CFG";
    state_ = std::make_unique<vnx::shell::AppState>();
    state_->programFolder = example.parent_path().parent_path().parent_path();
    QVERIFY(
        !vnx::store::OpenSpecFile(*state_, vnx::store::OpenMode::Named, example.string(), prompts_)
             .failed);
    state_->testLoaded = true;
    auto test = vnx::reduction::PREPMAKEOUT(example, *state_, prompts_);
    QVERIFY(test);
    const int run = std::min(2, test->runs().count());
    const vnx::specs::ShockTravel travel = vnx::specs::shockTravelOf(*test, run);
    const vnx::specs::ShockTravel whole = vnx::specs::shockTravelOf(*test, 0);
    int moving = 0;
    for (const auto& corner : travel) moving += corner && corner->highest != corner->lowest;
    QVERIFY(moving > 0);

    prompts_.defaultAnswer = Answer::No;
    QPointer<frmSuspension> w = vnx::ui::openSuspension(*state_, prompts_, nullptr, {}, run);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    prompts_.clearRecords();
    prompts_.answers = {Answer::Yes};
    item(w, "mnuLoadShockTravel")->trigger();
    settle();
    QCOMPARE(prompts_.questions().size(), size_t(1));
    QCOMPARE(prompts_.questions()[0].title, std::string("Load Shock Travel Data ?"));
    const auto shownAs = [](double value) {
      return QString::fromStdString(vnx::common::formatPicture(value, "####.00")).trimmed();
    };
    bool differsFromWhole = false;
    for (int c = 0; c < 4; ++c) {
      const auto& range = travel[static_cast<std::size_t>(c)];
      if (!range || range->highest == range->lowest) continue;
      QCOMPARE(rowText(w, 7 * c), shownAs(range->lowest));
      QCOMPARE(rowText(w, 7 * c + 1), shownAs(range->highest));
      const auto& all = whole[static_cast<std::size_t>(c)];
      differsFromWhole |= all && (all->lowest != range->lowest || all->highest != range->highest);
    }
    if (run > 1 && !differsFromWhole) qWarning("the run's travel is the whole recording's");
    w->close();
  }
};

QTEST_MAIN(LogBookTest)
#include "log_book_test.moc"
