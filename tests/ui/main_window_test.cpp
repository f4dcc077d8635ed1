// The main window on real widgets: menus, start-up, Exit, the comment box, the
// prompts in their dialogs, and the --screenshot run of the program.

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "core/common/atomic_file.h"
#include "core/common/text_file.h"
#include "core/shell/app_state.h"
#include "core/shell/edition.h"
#include "core/shell/notices.h"
#include "core/shell/program_folder.h"
#include "core/shell/settings_file.h"
#include "ui/shell/frm_main.h"
#include "ui/shell/frm_splash.h"
#include "ui/shell/qt_prompts.h"
#include "ui/shell/shell_app.h"
#include "ui/text_codec.h"

namespace fs = std::filesystem;
using vnx::common::Answer;
using vnx::common::Buttons;
using vnx::common::Icon;
using vnx::ui::frmMain;

// Declaring Answer as a metatype lets it be a QTest data column for the Exit tests.
Q_DECLARE_METATYPE(vnx::common::Answer)

namespace {

// Answers questions from a script and remembers what was asked.
class ScriptedPrompts : public vnx::common::Prompts {
 public:
  // Each question is kept with its title, text and buttons, so tests can check exactly what was
  // asked.
  struct Asked {
    std::string title, text;
    Buttons buttons;
  };
  std::deque<Answer> answers;
  std::vector<Asked> asked;

  Answer ask(std::string_view title, std::string_view text, Buttons buttons, Icon) override {
    asked.push_back({std::string(title), std::string(text), buttons});
    // An unscripted question is declined: an Ok-only box gets Ok and every other set of buttons
    // gets Cancel.
    if (answers.empty()) return buttons == Buttons::Ok ? Answer::Ok : Answer::Cancel;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::string> pickFile(const vnx::common::FileDialogRequest&) override {
    return std::nullopt;
  }
  bool infoPage(int, std::string_view) override { return false; }
};

fs::path toPath(const QString& s) {
  return fs::path(QFile::encodeName(s).toStdString());
}

// A test file with empty specs, no channels and the given comments.
void writeTestFile(const fs::path& path, const std::string& comments) {
  fs::create_directories(path.parent_path());
  vnx::common::LineWriter w;
  w.line(vnx::shell::EditionMagic(vnx::shell::kEdition));
  for (int i = 0; i < 1501; ++i) w.line("");
  for (int row = 0; row < 149; ++row) {
    w.line("-1");
    w.line("0");
    w.line("");
    w.line("");
  }
  w.line(comments);
  w.line("-9999");
  w.line("-9999");
  w.line("-9999");
  for (int i = 0; i < 3; ++i) w.line("");
  w.line("-9999");
  w.line("-9999");
  QVERIFY(vnx::common::writeFileAtomic(path, w.bytes()).ok);
}

// Actions are found by object name, and nullptr comes back when no action carries that name.
QAction* findAction(QWidget& w, const char* name) {
  return w.findChild<QAction*>(QString::fromLatin1(name));
}

// Runs fn on the modal dialog once it is up (fn must close it).
void onModal(std::function<void(QWidget*)> fn) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, fn] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      fn(modal);
    }
  });
  timer->start();
}

bool exists(const QTemporaryDir& dir, const char* name) {
  return fs::exists(toPath(dir.path()) / name);
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<vnx::shell::AppState> state_;
  ScriptedPrompts prompts_;

  fs::path folder() const { return toPath(dir_->path()); }
  // The window is neither shown nor activated here, so each test decides whether it needs show()
  // and firstActivation().
  std::unique_ptr<frmMain> makeWindow() { return std::make_unique<frmMain>(*state_, prompts_); }

 private slots:
  // Unlike the main-screen tests, the program folder starts empty, so a test has only the files it
  // writes itself.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    state_ = std::make_unique<vnx::shell::AppState>();
    state_->programFolder = folder();
    prompts_ = ScriptedPrompts{};
  }
  void cleanup() {
    state_.reset();
    dir_.reset();
  }

  // Only visible menu-bar entries are collected, so menus the edition hides do not appear in the
  // list.
  void menuBarHasTheEditionsMenusInOrder() {
    auto w = makeWindow();
    QStringList captions;
    for (QAction* a : w->menuBar()->actions())
      if (a->isVisible()) captions << a->text();
    QCOMPARE(captions,
             (QStringList{"&File", "&Edit", "&Graph", "&Report", "&Track Conds", "&Log Book",
                          "&Varnix", "&Vehicle", "Preferences", "Help", "Send"}));
  }

  void menuItemsHaveTheirCaptionsAndShortcuts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    // Each row holds the object name, the caption and the shortcut in PortableText form, where an
    // empty string means no shortcut. The object name also serves as the row tag.
    const QList<std::array<const char*, 3>> rows = {
        {"mnuNew", "&New (get data from Varnix)", "Ctrl+N"},
        {"mnuFilLoad", "&Open (from all saved tests)", "Ctrl+O"},
        {"mnuOpenHistory", "Open from History Log", ""},
        {"mnuSave", "&Save", "Ctrl+S"},
        {"mnuSaveAs", "Save &As", "Ctrl+A"},
        {"mnuOpenFloppy", "Open from Floppy/CD Drive   (none Drive)", ""},
        {"mnuSaveFloppy", "Save to Floppy/CD Drive   (none Drive)", ""},
        {"mnuTrackMap", "Make Track Map", ""},
        {"mnuFrictionCircle", "Friction Circle", ""},
        {"mnuSearch", "Search For (find) Runs", ""},
        {"mnuPrintMain", "Print this Main Screen", "Ctrl+P"},
        {"mnuPrintOther", "Print Other Screens", ""},
        {"mnuPrinterSetup", "Windows Printer Setup", ""},
        {"mnuExit", "E&xit Program", "Ctrl+X"},
        {"mnuEditTrim", "Delete Beginning or End of File", ""},
        {"mnuTrimChannel1", "Use Engine RPM (channel #1)", ""},
        {"mnuTrimChannel2", "Use Frequency Channel #2", ""},
        {"mnuRedetermineLaps", "Redetermine Beg./End of Laps", ""},
        {"mnuRedetermineBeacons", "Redetermine Beg/End of Laps-Multiple Beacons", ""},
        {"mnuEditNoise", "Edit Out 'Noise' Spikes", ""},
        {"mnuHelpTopics", "Help", "F1"},
        {"mnuHelpWindows", "Introduction to Basic Windows Commands", ""},
        {"mnuAbout", "About Varnix Analyzer", ""},
        {"mnuManual", "Display User's Manual", ""},
        {"mnuInstallTips", "Display Hardware/Sensor Installation Tips", ""},
        {"mnuReadme", "Display Readme.doc File (recent changes)", ""},
        {"mnuTestPorts", "Test Com Ports", ""},
    };
    for (const auto& r : rows) QTest::newRow(r[0]) << r[0] << r[1] << r[2];
  }
  void menuItemsHaveTheirCaptionsAndShortcuts() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    auto w = makeWindow();
    QAction* a = findAction(*w, name.toLatin1().constData());
    QVERIFY(a);
    QCOMPARE(a->text(), caption);
    QCOMPARE(a->shortcut().toString(QKeySequence::PortableText), shortcut);
  }

  void floppyItemsNameTheRemovableMediaFolder() {
    auto w = makeWindow();
    // The drive root is set after construction, and Refresh rebuilds both Floppy/CD captions with
    // it.
    state_->driveRoot = "/media/racer/STICK/";
    w->Refresh();
    QCOMPARE(findAction(*w, "mnuOpenFloppy")->text(),
             QStringLiteral("Open from Floppy/CD Drive   (/media/racer/STICK/ Drive)"));
    QCOMPARE(findAction(*w, "mnuSaveFloppy")->text(),
             QStringLiteral("Save to Floppy/CD Drive   (/media/racer/STICK/ Drive)"));
  }

  void onlyCommandsWithAScreenAreEnabled() {
    // An example test gives firstActivation something to load, so the commands that need a loaded
    // test can be enabled.
    writeTestFile(folder() / "vnxdata" / "EXAMPLES" / "Example1.CFG", "");
    auto w = makeWindow();
    w->firstActivation();
    QVERIFY(state_->testLoaded);
    for (const char* wired : {"mnuExit", "mnuSave", "mnuVarnix", "mnuRedetermineLaps",
                              "mnuRedetermineBeacons", "mnuHelpTopics", "mnuAbout", "mnuPreferences"})
      QVERIFY2(findAction(*w, wired)->isEnabled(), wired);
    // Screens that do not exist yet, and documents that are not installed.
    for (const char* off : {"mnuHelpWindows", "mnuOtherProducts", "mnuManual", "mnuReadme",
                            "mnuSendVehicle", "mnuSendTrackMap"})
      QVERIFY2(!findAction(*w, off)->isEnabled(), off);
    QVERIFY(!findAction(*w, "mnuRemoteAssist")->isVisible());
    // No action anywhere in the window carries the "D&yno" or "&Histogram" captions.
    for (QAction* a : w->findChildren<QAction*>()) {
      QVERIFY(a->text() != QLatin1String("D&yno"));
      QVERIFY(a->text() != QLatin1String("&Histogram"));
    }
  }

  // Both No and Cancel have to count as not quitting.
  void exitNotConfirmedKeepsTheWindowAndWritesNothing_data() {
    QTest::addColumn<Answer>("answer");
    QTest::newRow("No") << Answer::No;
    QTest::newRow("Cancel") << Answer::Cancel;
  }
  void exitNotConfirmedKeepsTheWindowAndWritesNothing() {
    QFETCH(Answer, answer);
    auto w = makeWindow();
    QSignalSpy ended(w.get(), &frmMain::programEnded);
    w->show();
    w->firstActivation();
    prompts_.answers = {answer};
    findAction(*w, "mnuExit")->trigger();
    // Exactly one question is asked, with Yes, No and Cancel offered.
    QCOMPARE(prompts_.asked.size(), std::size_t{1});
    QCOMPARE(prompts_.asked[0].text, std::string("Quit Varnix Data Analyzer ?"));
    QCOMPARE(prompts_.asked[0].buttons, Buttons::YesNoCancel);
    QVERIFY(w->isVisible());
    QCOMPARE(ended.count(), 0);
    // A refused exit writes neither the settings file nor the shutdown marker.
    QVERIFY(!exists(*dir_, "VNConFig.QRL"));
    QVERIFY(!exists(*dir_, "~~ok~~.qrl"));
  }

  void exitConfirmedWritesSettingsAndShutdownMarker() {
    auto w = makeWindow();
    QSignalSpy ended(w.get(), &frmMain::programEnded);
    w->show();
    w->firstActivation();
    prompts_.answers = {Answer::Yes};
    findAction(*w, "mnuExit")->trigger();
    QVERIFY(!w->isVisible());
    QCOMPARE(ended.count(), 1);
    QVERIFY(exists(*dir_, "VNConFig.QRL"));
    // The marker has to hold exactly "Shutdown OK" and a CR LF.
    QCOMPARE(vnx::common::readFileBytes(folder() / "~~ok~~.qrl"),
             std::optional<std::string>("Shutdown OK\r\n"));
  }

  void closingTheWindowAsksToo() {
    auto w = makeWindow();
    w->show();
    w->firstActivation();
    prompts_.answers = {Answer::No};
    // close() returns false when the question is refused and true when it is accepted. Each
    // attempt asks once, making two questions.
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    prompts_.answers = {Answer::Yes};
    QVERIFY(w->close());
    QCOMPARE(prompts_.asked.size(), std::size_t{2});
  }

  void firstActivationRestoresTheFirstExampleTest() {
    writeTestFile(folder() / "vnxdata" / "EXAMPLES" / "Road Course 1.CFG", "Dry, 28 C");
    writeTestFile(folder() / "vnxdata" / "EXAMPLES" / "Road Course 2.CFG", "");
    auto w = makeWindow();
    // Before firstActivation the title shows empty brackets where the test name will appear.
    QCOMPARE(w->windowTitle(),
             QStringLiteral(" Road Race & Circle Track Varnix v3.2   Orvane   [  ]"));
    w->firstActivation();
    QVERIFY(state_->testLoaded);
    QCOMPARE(w->windowTitle(), QStringLiteral(" Road Race & Circle Track Varnix v3.2   Orvane"
                                              "   [ Road Course 1.CFG ]"));
    auto* frame = w->findChild<QGroupBox*>(QStringLiteral("fraConditions"));
    QVERIFY(frame && frame->isVisibleTo(w.get()));
    // In a Qt title "&&" is an escaped ampersand, so the frame shows a single "&".
    QCOMPARE(frame->title(), QStringLiteral("Race && Vehicle Conditions"));
    QCOMPARE(w->findChild<QGroupBox*>(QStringLiteral("fraComments"))->title(),
             QStringLiteral("Race Comments"));
    auto* box = w->findChild<QPlainTextEdit*>(QStringLiteral("txtComments"));
    QCOMPARE(box->toPlainText(), QStringLiteral("Dry, 28 C\n"));  // each stored line ends
    QCOMPARE(state_->TestChanged, 0);                             // filling the box is not an edit
    QVERIFY(!w->findChild<QLabel*>(QStringLiteral("lblNoTest"))->isVisibleTo(w.get()));
  }

  void withoutAnyTestTheScreenSaysHowToStart() {
    auto w = makeWindow();
    w->firstActivation();
    QVERIFY(!state_->testLoaded);
    auto* text = w->findChild<QLabel*>(QStringLiteral("lblNoTest"));
    QVERIFY(text->isVisibleTo(w.get()));
    QCOMPARE(text->text(),
             QStringLiteral("Click on 'File' in the upper left corner, then select 'New' to "
                            "start a new test, or one of the 'Open' options to open a previous "
                            "test."));
    QVERIFY(w->findChild<QLabel*>(QStringLiteral("lblNoTestNote"))
                ->text()
                .startsWith(QStringLiteral(
                    "Note:  If starting a New Test, it is usually best to first Open a previous "
                    "test which is simular to the New Test you will be running")));
    QVERIFY(!w->findChild<QGroupBox*>(QStringLiteral("fraConditions"))->isVisibleTo(w.get()));
  }

  // Settings with beginnerLevel 1 are written before the window exists. Two activations and a
  // Refresh still give only one explanation.
  void beginnerLevelExplainsItselfOncePerRun() {
    vnx::shell::SettingsFile settings;
    settings.beginnerLevel = 1;
    QVERIFY(vnx::common::writeFileAtomic(folder() / "VNConFig.QRL", settings.toBytes()).ok);
    auto w = makeWindow();
    w->firstActivation();
    w->firstActivation();
    w->Refresh();
    QCOMPARE(prompts_.asked.size(), std::size_t{1});
    QCOMPARE(prompts_.asked[0].title, std::string("Beginner Level Help"));
    QCOMPARE(prompts_.asked[0].text,
             std::string("The program is set to 'Beginner User', which is very helpful if you "
                         "are new to this program or computers.  Some features will be hidden "
                         "to make the program less confusing, and more information messages "
                         "will be given to familiarize you with the program.\r\n\r\nYou can "
                         "select Experienced User (turn off Beginner Level) at any time by "
                         "clicking on Preferences shown at the top of the Main Menu.  However, "
                         "until you are VERY comfortable with the program, we recommend you DO "
                         "NOT do this."));
  }

  void typingCommentsMarksTheTestChanged() {
    writeTestFile(folder() / "vnxdata" / "My-Tests" / "Practice.CFG", "");
    auto w = makeWindow();
    w->show();
    w->firstActivation();
    auto* box = w->findChild<QPlainTextEdit*>(QStringLiteral("txtComments"));
    QCOMPARE(state_->TestChanged, 0);
    box->setFocus();
    // The degree sign is stored as the single Windows-1252 byte 0xB0.
    QTest::keyClicks(box, QString::fromUtf8("Pit: 2\u00b0 caster"));
    QCOMPARE(state_->TestChanged, 1);
    QCOMPARE(state_->comments.TestComments, std::string("Pit: 2\xb0 caster"));
  }

  // Ctrl+X is "E&xit Program", but in the comment box it cuts text as in any editor.
  void ctrlXInTheCommentBoxCutsInsteadOfQuitting() {
    writeTestFile(folder() / "vnxdata" / "My-Tests" / "Practice.CFG", "");
    auto w = makeWindow();
    w->show();
    // The window has to be active for the Ctrl+X shortcut to reach it, as in a real session.
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    w->firstActivation();
    auto* box = w->findChild<QPlainTextEdit*>(QStringLiteral("txtComments"));
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("oil temp"));
    box->selectAll();
    // Inside the box, Ctrl+X cuts the selected text: nothing is asked and the box ends up empty.
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    QVERIFY(prompts_.asked.empty());
    QCOMPARE(box->toPlainText(), QString());
    prompts_.answers = {Answer::No};
    // The same keys sent to the window ask the Exit question, and the answer No keeps the window
    // open.
    QTest::keyClick(w.get(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(prompts_.asked.size(), std::size_t{1});
  }

  void leavingTheWindowSavesAChangedTest() {
    const fs::path test = folder() / "vnxdata" / "My-Tests" / "Practice.CFG";
    writeTestFile(test, "old words");
    auto w = makeWindow();
    w->show();
    w->firstActivation();
    auto* box = w->findChild<QPlainTextEdit*>(QStringLiteral("txtComments"));
    box->setPlainText(QStringLiteral("new words"));
    QCOMPARE(state_->TestChanged, 1);
    // Deactivation is sent directly. Because the test has changed, it is saved at once and the
    // change counter goes back to 0.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(w.get(), &deactivate);
    QCOMPARE(state_->TestChanged, 0);
    const auto bytes = vnx::common::readFileBytes(test);
    QVERIFY(bytes && bytes->find("new words") != std::string::npos);
  }

  // A question of the window's own flow takes the activation but is not
  // leaving the window: an answer of "No" to saving must not be overruled.
  void ownQuestionsDoNotTriggerTheAutoSave() {
    const fs::path test = folder() / "vnxdata" / "My-Tests" / "Practice.CFG";
    writeTestFile(test, "old words");
    // Real message boxes are used here, so the deactivation happens while the window's own
    // question is on screen.
    vnx::ui::QtPrompts boxes;
    auto w = std::make_unique<frmMain>(*state_, boxes);
    boxes.setParentWidget(w.get());
    w->show();
    w->firstActivation();
    w->findChild<QPlainTextEdit*>(QStringLiteral("txtComments"))->setPlainText("new words");
    // While the question is open the window is deactivated, and then No is clicked. The save must
    // not happen, so the counter stays at 1 and the file keeps its old words.
    onModal([&](QWidget* box) {
      QEvent deactivate(QEvent::WindowDeactivate);
      QApplication::sendEvent(w.get(), &deactivate);
      qobject_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
    });
    QCOMPARE(boxes.ask("Save", "Save your changes?", Buttons::YesNo, Icon::Question), Answer::No);
    QCOMPARE(state_->TestChanged, 1);
    QVERIFY(vnx::common::readFileBytes(test)->find("new words") == std::string::npos);
  }

  void messageBoxesShowTheProgramsTexts() {
    vnx::ui::QtPrompts boxes;
    QString shownTitle, shownText;
    onModal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      shownTitle = box->windowTitle();
      shownText = box->text();
      box->button(QMessageBox::Cancel)->click();
    });
    // Title and text are passed as Windows-1252 bytes. 0xE9 becomes é, 0x93 and 0x94 become curly
    // quotes, CR LF pairs become line feeds, and the "<b>" tags come through as given.
    QCOMPARE(boxes.ask("Caf\xe9", "Line \x93one\x94\r\n\r\n<b>two</b>", Buttons::YesNoCancel,
                       Icon::Question),
             Answer::Cancel);
    QCOMPARE(shownTitle, QString::fromUtf8("Caf\u00e9"));
    QCOMPARE(shownText, QString::fromUtf8("Line \u201cone\u201d\n\n<b>two</b>"));
  }

  void tipPageReportsDontShowAgain_data() {
    QTest::addColumn<bool>("tick");
    QTest::newRow("ticked") << true;
    QTest::newRow("left") << false;
  }
  void tipPageReportsDontShowAgain() {
    QFETCH(bool, tick);
    vnx::ui::QtPrompts boxes;
    QString caption;
    onModal([&](QWidget* dialog) {
      caption = dialog->windowTitle();
      auto* check = dialog->findChild<QCheckBox*>();
      QCOMPARE(check->text(), QStringLiteral("Don't show this again"));
      check->setChecked(tick);
      auto* ok = dialog->findChild<QDialogButtonBox*>()->buttons().constFirst();
      QCOMPARE(ok->text(), QStringLiteral("OK"));
      ok->click();
    });
    // infoPage reports whether the box was ticked, and the dialog's caption names the program's
    // tip.
    QCOMPARE(boxes.infoPage(2, "Click on File to begin."), tick);
    QCOMPARE(caption, QStringLiteral("Varnix Data Analyzer v3.2 Tip"));
  }

  // The start-up notice wraps its lines to the window and can be switched off
  // for good, like the tips.
  void startupNoticeWrapsAndCanBeSwitchedOff() {
    const auto seed = vnx::shell::findSeedFolder();
    QVERIFY(seed);
    fs::create_directories(folder() / "TEXT");
    // The notice text is copied from the seed folder, because the temporary program folder starts
    // empty.
    fs::copy_file(*seed / "TEXT" / "WARNING.TXT", folder() / "TEXT" / "WARNING.TXT");
    auto first = makeWindow();
    first->firstActivation();
    QString title;
    bool wraps = false, scrollsSideways = true, offered = false;
    onModal([&](QWidget* dialog) {
      title = dialog->windowTitle();
      auto* scroll = dialog->findChild<QScrollArea*>(QStringLiteral("scrMessage"));
      auto* label = dialog->findChild<QLabel*>(QStringLiteral("lblMessage"));
      if (scroll && label) {
        // scrollsSideways starts as true, so a dialog without these widgets fails the check.
        // Otherwise it is true when a horizontal scroll bar shows or the label is wider than the
        // viewport.
        scrollsSideways = scroll->horizontalScrollBar()->isVisible() ||
                          label->width() > scroll->viewport()->width();
        wraps = label->wordWrap();
      }
      if (auto* check = dialog->findChild<QCheckBox*>(QStringLiteral("chkDontShow"))) {
        offered = check->text() == QStringLiteral("Don't show this again");
        check->setChecked(true);
      }
      dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    first->showStartupTips();
    QCOMPARE(title, QStringLiteral("Please Read:  Keeping Your Data Safe"));
    QVERIFY(wraps);
    QVERIFY(!scrollsSideways);
    QVERIFY(offered);
    // Kept in the settings at once.
    const auto settings = vnx::common::readFileBytes(folder() / "VNConFig.QRL");
    QVERIFY(settings);
    // The switched-off state reaches the settings file before any exit, so a later start can read
    // it.
    QCOMPARE(vnx::shell::readSettingsFile(*settings).InfoPageOff[vnx::shell::kStartupNoticeSlot],
             vnx::shell::kInfoPageSwitchedOff);

    // The next start does not show it.
    vnx::shell::AppState next;
    next.programFolder = folder();
    frmMain second(next, prompts_);
    second.firstActivation();
    bool shownAgain = false;
    // The timer notes any modal that appears and closes it, so a notice that came back would not
    // block the test.
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, [&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        shownAgain = true;
        modal->close();
      }
    });
    closer.start();
    second.showStartupTips();
    closer.stop();
    QVERIFY(!shownAgain);
  }

  void fileFiltersBecomeQtFilters_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("qt");
    // "Label|pattern" pairs become Qt filters. Each pattern gains an upper-case twin, *.* becomes
    // *, a ";"-separated list is split into separate patterns, and pairs are joined with ";;".
    QTest::newRow("cfg") << "Config Files (*.cfg)|*.cfg"
                         << "Config Files (*.cfg *.CFG)";
    QTest::newRow("two") << "Text (*.txt)|*.txt|All Files (*.*)|*.*"
                         << "Text (*.txt *.TXT);;All Files (*)";
    QTest::newRow("list") << "Data|*.dat;*.lap"
                          << "Data (*.dat *.DAT *.lap *.LAP)";
  }
  void fileFiltersBecomeQtFilters() {
    QFETCH(QString, program);
    QFETCH(QString, qt);
    QCOMPARE(vnx::ui::qtFileFilter(program.toStdString()), qt);
  }

  void windows1252TextsSurviveTheRoundTrip() {
    std::string all;
    // Every byte value from 0 to 255 has to come back unchanged after going to text and back.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    QCOMPARE(vnx::ui::toCp1252(vnx::ui::fromCp1252(all)), all);
    // 0x80, 0x99 and 0xE9 decode to the euro sign, the trade-mark sign and é.
    QCOMPARE(vnx::ui::fromCp1252("\x80\x99\xe9"), QString::fromUtf8("\u20ac\u2122\u00e9"));
    // Characters Windows-1252 has no place for: one '?' each, also beyond 16 bits.
    QCOMPARE(vnx::ui::toCp1252(QString::fromUtf8("a\u0151\u20ac\U0001F3C1b")),
             std::string("a?\x80?b"));
    // Line feeds are written as CR LF.
    QCOMPARE(vnx::ui::toCp1252Lines(QStringLiteral("a\nb")), std::string("a\r\nb"));
  }

  void splashThenMainWindow() {
    vnx::ui::ShellApp app(folder(), std::make_unique<ScriptedPrompts>());
    // At first the splash is shown and the main window is disabled under an override cursor.
    // QTRY_VERIFY waits until the main window appears, and by then the splash and cursor are gone
    // and the window is maximized.
    app.start(50);
    QVERIFY(app.splash() && app.splash()->isVisible());
    QVERIFY(app.splash()->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!app.mainWindow().isEnabled());
    QVERIFY(QApplication::overrideCursor());
    QTRY_VERIFY(app.mainWindow().isVisible());
    QVERIFY(app.mainWindow().isEnabled());
    QVERIFY(!app.splash());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(app.mainWindow().firstActivationDone());
    QVERIFY(app.mainWindow().windowState().testFlag(Qt::WindowMaximized));
  }

  void screenshotRunWritesAPicture() {
    // The program runs as its own process on the offscreen platform, so it needs no display.
    const QString png = dir_->filePath(QStringLiteral("main.png"));
    const QString programFolder = dir_->filePath(QStringLiteral("program"));
    QProcess run;
    run.setProcessEnvironment([] {
      auto env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
      return env;
    }());
    run.start(
        QStringLiteral(VNX_ANALYZER_BIN),
        {QStringLiteral("--screenshot"), png, QStringLiteral("--program-folder"), programFolder});
    QVERIFY(run.waitForFinished(60000));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);
    const QImage image(png);
    QVERIFY(!image.isNull());
    // The picture has to be at least 1280x800.
    QVERIFY(image.width() >= 1280 && image.height() >= 800);

    // The "none" folder does not exist, so the picture cannot be written. The run must then fail
    // with a nonzero exit code and print an error.
    run.start(QStringLiteral(VNX_ANALYZER_BIN),
              {QStringLiteral("--screenshot"), dir_->filePath(QStringLiteral("none/x.png")),
               QStringLiteral("--program-folder"), programFolder});
    QVERIFY(run.waitForFinished(60000));
    QVERIFY(run.exitCode() != 0);
    QVERIFY(!run.readAllStandardError().isEmpty());
  }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
