/*
 * Main window: a menu bar whose commands act on the current test held in AppState, over a two-page
 * stack that shows either a no-test prompt or the test page with its comment box. Commands start
 * disabled; updateMenus enables the ones that need a test according to testLoaded. Most handlers
 * first copy the comment box into the state and afterwards call Refresh, which brings the menus,
 * page, comments and caption back in line with the state. Window activation drives startup: the
 * first activation reads the settings and graph choices and recovers the current test, later
 * activations refresh, and deactivation auto-saves. closeEvent keeps the graph choices, asks
 * shell::Exit and emits programEnded once the exit is accepted.
 */
#include "ui/shell/frm_main.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/graphs/graph_spec_store.h"
#include "core/shell/help_texts.h"
#include "core/shell/main_commands.h"
#include "core/shell/main_screen.h"
#include "core/shell/notices.h"
#include "core/shell/start_recovery.h"
#include "core/shell/startup.h"
#include "core/store/library_folders.h"
#include "core/store/test_dates.h"
#include "platform/documents.h"
#include "ui/calcmenus/frm_calc_data.h"
#include "ui/channels/frm_varnix_specs.h"
#include "ui/graphs/graph_launch.h"
#include "ui/graphs/graph_trim.h"
#include "ui/help/frm_help.h"
#include "ui/help/frm_message.h"
#include "ui/logger/frm_check_com_port.h"
#include "ui/logger/frm_new_test.h"
#include "ui/logger/frm_read_com_port.h"
#include "ui/reports/report_launch.h"
#include "ui/shell/main_screen_page.h"
#include "ui/shell/main_summary.h"
#include "ui/shell/qt_prompts.h"
#include "ui/specs/frm_preferences.h"
#include "ui/specs/spec_windows.h"
#include "ui/store/library_menu.h"
#include "ui/text_codec.h"
#include "ui/trackmap/frm_friction_circle.h"
#include "ui/trackmap/frm_track_map.h"

namespace vnx::ui {

namespace {

// The page indices must match the order of the insertWidget calls in buildCentre.
constexpr int kNoTestPage = 0;
constexpr int kTestPage = 1;

constexpr std::string_view kBeginnerTitle = "Beginner Level Help";
constexpr std::string_view kBeginnerText =
    "The program is set to 'Beginner User', which is very helpful if you are new to this "
    "program or computers.  Some features will be hidden to make the program less confusing, "
    "and more information messages will be given to familiarize you with the program.\r\n\r\n"
    "You can select Experienced User (turn off Beginner Level) at any time by clicking on "
    "Preferences shown at the top of the Main Menu.  However, until you are VERY comfortable "
    "with the program, we recommend you DO NOT do this.";

const QString kNoTestText = QStringLiteral(
    "Click on 'File' in the upper left corner, then select 'New' to start a new test, or one of "
    "the 'Open' options to open a previous test.");
const QString kNewTestAdvice = QStringLiteral(
    " starting a New Test, it is usually best to first Open a previous test which is simular to "
    "the New Test you will be running, and then select 'New'.  The specs of the open test are "
    "carried over into the New Test, so only what is different has to be changed.");

// With no drive root the caption reads "Open from Floppy/CD Drive   (none Drive)"; otherwise the
// root stands in place of none.
QString floppyCaption(const char* verb, const std::string& driveRoot) {
  const QString root = driveRoot.empty() ? QStringLiteral("none") : fromCp1252(driveRoot);
  return QString::fromLatin1(verb) + QStringLiteral(" Floppy/CD Drive   (") + root +
         QStringLiteral(" Drive)");
}

}  // namespace

frmMain::frmMain(shell::AppState& state, common::Prompts& prompts, QWidget* parent)
    : QMainWindow(parent), state_(state), prompts_(prompts) {
  setObjectName(QStringLiteral("frmMain"));
  // The menus are built before wireHelpMenu, which finds its actions by object name, and before
  // buildCentre; the settings are not read yet, so only updateMenus runs here and firstActivation
  // does the first full Refresh.
  buildMenus();
  buildCentre();
  wireHelpMenu();
  // At load no test is current yet: the caption is the edition title alone.
  state_.CurrentTestName.clear();
  setWindowCaption();
  updateMenus();
  pages_->setCurrentIndex(kNoTestPage);
}

// Every action starts disabled; a caller that wires one enables it itself, or updateMenus does by
// test state.
QAction* frmMain::command(QMenu* menu, const char* name, const QString& caption,
                          const QKeySequence& shortcut) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  // A command stays disabled until its screen is wired to it.
  action->setEnabled(false);
  return action;
}

// Top-level commands are also created disabled; updateMenus enables most of them whenever a test
// is loaded.
QAction* frmMain::topLevelCommand(const char* name, const QString& caption) {
  // These open their screen straight from the menu bar; they have no items.
  QAction* action = menuBar()->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  action->setEnabled(false);
  return action;
}

void frmMain::buildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  QAction* mnuNew = command(file, "mnuNew", QStringLiteral("&New (get data from Varnix)"),
                            QKeySequence("Ctrl+N"));
  // New is on from the start because it works with no test loaded.
  mnuNew->setEnabled(true);
  connect(mnuNew, &QAction::triggered, this, &frmMain::startNewTest);
  command(file, "mnuFilLoad", QStringLiteral("&Open (from all saved tests)"),
          QKeySequence("Ctrl+O"));
  command(file, "mnuOpenHistory", QStringLiteral("Open from History Log"));
  file->addSeparator();
  mnuSave_ = command(file, "mnuSave", QStringLiteral("&Save"), QKeySequence("Ctrl+S"));
  connect(mnuSave_, &QAction::triggered, this, [this] {
    // The comment box is copied into the state first, so the saved file has what the user typed.
    commitComments();
    shell::saveToOwnFile(state_, prompts_);
    Refresh();
  });
  command(file, "mnuSaveAs", QStringLiteral("Save &As"), QKeySequence("Ctrl+A"));
  file->addSeparator();
  // Both items are kept as members so updateMenus can rewrite their captions when the drive root
  // changes.
  mnuOpenFloppy_ = command(file, "mnuOpenFloppy", floppyCaption("Open from", state_.driveRoot));
  mnuSaveFloppy_ = command(file, "mnuSaveFloppy", floppyCaption("Save to", state_.driveRoot));
  file->addSeparator();
  connect(command(file, "mnuTrackMap", QStringLiteral("Make Track Map")), &QAction::triggered, this,
          [this] { openTrackMap(this, state_, prompts_); });
  connect(command(file, "mnuFrictionCircle", QStringLiteral("Friction Circle")),
          &QAction::triggered, this, [this] { openFrictionCircle(this, state_, prompts_); });
  command(file, "mnuSearch", QStringLiteral("Search For (find) Runs"));
  file->addSeparator();
  command(file, "mnuPrintMain", QStringLiteral("Print this Main Screen"), QKeySequence("Ctrl+P"));
  command(file, "mnuPrintOther", QStringLiteral("Print Other Screens"));
  command(file, "mnuPrinterSetup", QStringLiteral("Windows Printer Setup"));
  file->addSeparator();
  QAction* exit = command(file, "mnuExit", QStringLiteral("E&xit Program"), QKeySequence("Ctrl+X"));
  exit->setEnabled(true);
  connect(exit, &QAction::triggered, this, &QWidget::close);

  QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
  edit->setObjectName(QStringLiteral("mnuEdit"));
  QMenu* trim = edit->addMenu(QStringLiteral("Delete Beginning or End of File"));
  trim->menuAction()->setObjectName(QStringLiteral("mnuEditTrim"));
  command(trim, "mnuTrimChannel1", QStringLiteral("Use Engine RPM (channel #1)"));
  command(trim, "mnuTrimChannel2", QStringLiteral("Use Frequency Channel #2"));
  command(trim, "mnuTrimChannel3", QStringLiteral("Use Frequency Channel #3"));
  command(trim, "mnuTrimChannel4", QStringLiteral("Use Frequency Channel #4"));
  trim->menuAction()->setEnabled(false);
  mnuRedetermineLaps_ =
      command(edit, "mnuRedetermineLaps", QStringLiteral("Redetermine Beg./End of Laps"));
  connect(mnuRedetermineLaps_, &QAction::triggered, this, [this] {
    shell::redetermineLaps(state_, prompts_);
    Refresh();
  });
  mnuRedetermineBeacons_ = command(edit, "mnuRedetermineBeacons",
                                   QStringLiteral("Redetermine Beg/End of Laps-Multiple Beacons"));
  connect(mnuRedetermineBeacons_, &QAction::triggered, this, [this] {
    // A cancelled beacon question gives no count, and nothing is changed.
    if (const auto beacons = shell::askBeaconCount(prompts_)) {
      shell::redetermineLaps(state_, prompts_, *beacons);
      Refresh();
    }
  });
  command(edit, "mnuEditNoise", QStringLiteral("Edit Out 'Noise' Spikes"));

  QAction* graph = topLevelCommand("mnuGraph", QStringLiteral("&Graph"));
  connect(graph, &QAction::triggered, this, [this] {
    // The comment box is copied into the state before the graph screen reads the test.
    commitComments();
    graphs::openGraphScreen(state_, prompts_, this);
  });
  mnuReport_ = topLevelCommand("mnuReport", QStringLiteral("&Report"));
  connect(mnuReport_, &QAction::triggered, this, [this] {
    commitComments();
    reports::openReportScreen(state_, prompts_, this);
  });
  QAction* trackConds = topLevelCommand("mnuTrackConds", QStringLiteral("&Track Conds"));
  connect(trackConds, &QAction::triggered, this,
          [this] { openSpecWindow(SpecWindow::TrackConds); });
  QAction* logBook = topLevelCommand("mnuLogBook", QStringLiteral("&Log Book"));
  connect(logBook, &QAction::triggered, this, [this] { openSpecWindow(SpecWindow::LogBook); });
  mnuVarnix_ = topLevelCommand("mnuVarnix", QStringLiteral("&Varnix"));
  connect(mnuVarnix_, &QAction::triggered, this, [this] {
    // Modal: the test must not change under the specs being edited.
    auto* specs = new frmVarnixSpecs(state_, prompts_, this);
    specs->setAttribute(Qt::WA_DeleteOnClose);
    specs->setWindowModality(Qt::ApplicationModal);
    // Refresh runs after the specs window closes, however it was closed.
    connect(specs, &QDialog::finished, this, &frmMain::Refresh);
    specs->show();
  });
  QAction* vehicle = topLevelCommand("mnuVehicle", QStringLiteral("&Vehicle"));
  connect(vehicle, &QAction::triggered, this, [this] { openSpecWindow(SpecWindow::Vehicle); });
  QAction* preferences = topLevelCommand("mnuPreferences", QStringLiteral("Preferences"));
  preferences->setEnabled(true);
  connect(preferences, &QAction::triggered, this, [this] {
    // Only one preferences window is open at a time; a second click brings the open one to the
    // front.
    if (auto* open = findChild<frmPreferences*>()) {
      open->activateWindow();
      return;
    }
    auto* screen = new frmPreferences(state_, prompts_, this);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    connect(screen, &QDialog::finished, this, &frmMain::Refresh);
    screen->show();
  });

  QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  command(help, "mnuHelpTopics", QStringLiteral("Help"), QKeySequence("F1"));
  command(help, "mnuHelpWindows", QStringLiteral("Introduction to Basic Windows Commands"));
  help->addSeparator();
  command(help, "mnuAbout", QStringLiteral("About Varnix Analyzer"));
  command(help, "mnuOtherProducts", QStringLiteral("Other Products from Orvane"));
  help->addSeparator();
  command(help, "mnuManual", QStringLiteral("Display User's Manual"));
  command(help, "mnuInstallTips", QStringLiteral("Display Hardware/Sensor Installation Tips"));
  command(help, "mnuReadme", QStringLiteral("Display Readme.doc File (recent changes)"));
  help->addSeparator();
  QAction* mnuTestPorts = command(help, "mnuTestPorts", QStringLiteral("Test Com Ports"));
  mnuTestPorts->setEnabled(true);
  connect(mnuTestPorts, &QAction::triggered, this, [this] {
    // Modal: the port check finishes before the main window takes input again.
    frmCheckComPort screen(state_, prompts_, this);
    screen.exec();
  });
  // There is no remote-assistance program to start on this system.
  command(help, "mnuRemoteAssist", QStringLiteral("Ask for Remote Assistance"))->setVisible(false);

  QMenu* send = menuBar()->addMenu(QStringLiteral("Send"));
  send->setObjectName(QStringLiteral("mnuSend"));
  command(send, "mnuSendVehicle", QStringLiteral("Send Vehicle Data"));
  command(send, "mnuSendTrackMap", QStringLiteral("Send Track Map"));

  // Open, Save As, the history log, the floppy/CD items and the search.
  wireLibraryMenu(this, state_, prompts_, [this] { Refresh(); });
  // Delete Beginning or End of File, Edit Out 'Noise' Spikes.
  graphs::wireEditDataMenu(this, state_, prompts_, [this] { Refresh(); });
}

void frmMain::buildCentre() {
  pages_ = new QStackedWidget(this);
  setCentralWidget(pages_);

  auto* noTest = new QWidget(pages_);
  auto* noTestLayout = new QVBoxLayout(noTest);
  noTestLayout->setContentsMargins(60, 60, 60, 60);
  noTestLabel_ = new QLabel(kNoTestText, noTest);
  noTestLabel_->setObjectName(QStringLiteral("lblNoTest"));
  auto* note = new QLabel(QStringLiteral("Note:  If") + kNewTestAdvice, noTest);
  note->setObjectName(QStringLiteral("lblNoTestNote"));
  for (QLabel* label : {noTestLabel_, note}) {
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    label->setMaximumWidth(720);
    noTestLayout->addWidget(label);
  }
  QFont big = noTestLabel_->font();
  // The first label is 1.3 times the default size and bold, so a 10-point default becomes 13
  // points.
  big.setPointSizeF(big.pointSizeF() * 1.3);
  big.setBold(true);
  noTestLabel_->setFont(big);
  noTestLayout->addStretch();
  pages_->insertWidget(kNoTestPage, noTest);

  page_ = new MainScreenPage(state_, prompts_, pages_);
  connect(page_, &MainScreenPage::currentTestChanged, this, &frmMain::Refresh);
  connect(page_, &MainScreenPage::summaryClicked, this, &frmMain::onSummaryClicked);
  // On the summary only the test time, track conditions and log book can be clicked;
  // onSummaryClicked handles just these three.
  page_->summary()->setTargetAvailable(shell::SummaryTarget::TestTime, true);
  page_->summary()->setTargetAvailable(shell::SummaryTarget::TrackConds, true);
  page_->summary()->setTargetAvailable(shell::SummaryTarget::LogBook, true);
  commentBox_ = page_->commentBox();
  // The event filter copies the comments into the state whenever the box loses focus.
  commentBox_->installEventFilter(this);
  connect(commentBox_, &QPlainTextEdit::textChanged, this, &frmMain::onCommentsChanged);
  pages_->insertWidget(kTestPage, page_);
}

void frmMain::startNewTest() {
  commitComments();
  // Comments are copied into the state before the save question, so they count as unsaved changes.
  switch (logger::askSaveBeforeNewTest(state_, prompts_)) {
    case logger::SaveFirst::Stop:
      return;
    case logger::SaveFirst::SaveAs:
      // The Save As here goes through the library menu, when one exists, as the File menu's own
      // Save As would.
      if (auto* library = findChild<LibraryMenu*>()) library->saveAs();
      // Save As cancelled: the changes are still unsaved, so no new test.
      if (state_.TestChanged != 0) return;
      break;
    case logger::SaveFirst::Continue:
      break;
  }
  runNewTest(this, state_, prompts_);
  setWindowCaption();
  // Refresh runs even when no new test was made, so the screen still matches the state.
  Refresh();  // the run grid shows the new run, or the current test as it was
}

void frmMain::openSpecWindow(SpecWindow which) {
  // With no test loaded, none of the spec windows open.
  if (!state_.testLoaded) return;
  commitComments();
  // The speeds, power, runs and summary on the main screen follow what was changed.
  const auto closed = [self = QPointer<frmMain>(this)] {
    if (self) self->Refresh();
  };
  switch (which) {
    case SpecWindow::Vehicle:
      openVehicleSpecs(state_, prompts_, this, closed);
      break;
    case SpecWindow::TrackConds:
      openTrackConds(state_, prompts_, this, closed);
      break;
    case SpecWindow::LogBook:
      // Load Shock Travel reads the run selected on the lap tabs.
      openLogBook(state_, prompts_, this, closed, page_->tabs().selected + 1);
      break;
  }
}

void frmMain::onSummaryClicked(shell::SummaryTarget target) {
  if (target == shell::SummaryTarget::TrackConds) {
    openSpecWindow(SpecWindow::TrackConds);
    return;
  }
  if (target == shell::SummaryTarget::LogBook) {
    openSpecWindow(SpecWindow::LogBook);
    return;
  }
  // The test's time and date have their menu.
  if (target != shell::SummaryTarget::TestTime || !state_.testLoaded) return;
  auto context = std::make_shared<calcmenus::CalcMenuContext>();
  context->programFolder = state_.programFolder;
  context->now = localNow();
  context->prompts = &prompts_;
  // The menu is a child of this window, so these never outlive it.
  context->read = [this](calcmenus::CalcTarget t, int) -> std::string {
    if (t == calcmenus::CalcTarget::TestTime) return state_.testTime;
    if (t == calcmenus::CalcTarget::TestDate) return state_.testDate;
    return {};
  };
  // Each write goes both to the state's own field and to its slot in specs, then the test is
  // marked changed and the screen refreshed.
  context->write = [this](const std::vector<calcmenus::CalcWrite>& writes) {
    for (const calcmenus::CalcWrite& w : writes) {
      if (w.target == calcmenus::CalcTarget::TestTime) {
        state_.testTime = w.value;
        state_.specs[store::testTimePos()] = w.value;
      } else if (w.target == calcmenus::CalcTarget::TestDate) {
        state_.testDate = w.value;
        state_.specs[store::testDatePos()] = w.value;
      }
    }
    state_.TestChanged = 1;
    Refresh();
  };
  openCalculatorMenu(this, calcmenus::CalcMenuType::TestTime, std::move(context), prompts_);
}

std::string frmMain::commentBoxText() const {
  // The box holds Unicode text; the state keeps it as CP1252 lines.
  return toCp1252Lines(commentBox_->toPlainText());
}

void frmMain::onCommentsChanged() {
  // Every edit marks the test changed; loading text in Refresh does not, since the box's signals
  // are blocked there.
  state_.comments.TestComments = commentBoxText();
  state_.TestChanged = 1;
}

void frmMain::commitComments() {
  // Only the test page's box holds a test's comments; on the no-test page the state is left alone.
  if (state_.testLoaded && pages_->currentIndex() == kTestPage)
    state_.comments.TestComments = commentBoxText();
}

bool frmMain::eventFilter(QObject* watched, QEvent* e) {
  if (watched == commentBox_ && e->type() == QEvent::FocusOut) commitComments();
  // The event is always passed on, so the box still handles its own focus-out.
  return QMainWindow::eventFilter(watched, e);
}

void frmMain::setWindowCaption() {
  setWindowTitle(fromCp1252(shell::windowCaption(state_)));
}

void frmMain::updateMenus() {
  if (auto* library = findChild<LibraryMenu*>()) library->update();
  if (auto* editData = findChild<graphs::EditDataMenu*>()) editData->update();
  // Report follows testLoaded like the actions below, through its member pointer.
  mnuReport_->setEnabled(state_.testLoaded);
  // These work on the current test.
  mnuSave_->setEnabled(state_.testLoaded);
  mnuRedetermineLaps_->setEnabled(state_.testLoaded);
  mnuRedetermineBeacons_->setEnabled(state_.testLoaded);
  mnuVarnix_->setEnabled(state_.testLoaded);
  // These actions have no member pointer, so they are looked up by object name.
  for (const char* name : {"mnuGraph", "mnuTrackConds", "mnuLogBook", "mnuVehicle", "mnuTrackMap",
                           "mnuFrictionCircle"})
    if (auto* a = findChild<QAction*>(QString::fromLatin1(name))) a->setEnabled(state_.testLoaded);
  mnuOpenFloppy_->setText(floppyCaption("Open from", state_.driveRoot));
  mnuSaveFloppy_->setText(floppyCaption("Save to", state_.driveRoot));
}

void frmMain::Refresh() {
  updateMenus();
  // A test counts as showing only when it is loaded and has a path; otherwise the no-test page
  // appears.
  if (!state_.testLoaded || state_.CurrentTestPath.empty()) {
    pages_->setCurrentIndex(kNoTestPage);
  } else {
    page_->refresh();
    // Only a different text is put back, so the cursor stays where the user left it.
    const QString comments = fromCp1252Lines(state_.comments.TestComments);
    if (commentBox_->toPlainText() != comments) {
      const QSignalBlocker quiet(commentBox_);  // loading the box is not an edit
      commentBox_->setPlainText(comments);
    }
    pages_->setCurrentIndex(kTestPage);
  }
  setWindowCaption();
  // Called last, after the state and caption are current.
  followCurrentTest(this);  // the map windows never show a test that is gone
}

void frmMain::firstActivation() {
  // The flag is set before any work, so an activation that arrives while startup runs, as when a
  // startup message closes, only refreshes.
  if (firstActivationStarted_) return;
  firstActivationStarted_ = true;
  shell::readSettingsAndPreferences(state_);
  // The stored graph spec and style are loaded with the session's current values passed in, then
  // kept as the session's.
  graphs::graphSessionSpec(this) = graphs::loadGraphSpec(state_, graphs::graphSessionSpec(this));
  graphs::graphSessionStyle(this) = graphs::loadGraphStyle(state_, graphs::graphSessionStyle(this));
  // An install or trim a crash cut short is finished or undone before the test opens.
  state_.testLoaded = shell::recoverAndRestoreCurrentTest(state_, prompts_);
  Refresh();
  // The beginner message shows at most once per run, and only while the beginner level is on.
  if (state_.settings.beginnerLevel == 1 && !beginnerMessageShown_) {
    beginnerMessageShown_ = true;
    prompts_.message(kBeginnerTitle, kBeginnerText);
  }
}

void frmMain::showStartupTips() {
  // One tip per start at most: the test-file options first, then where more
  // help is. Pages switched off never come back.
  for (int page : {2, 17})
    if (shell::ShowInfoPage(state_, prompts_, page)) break;
  // The notice on keeping data safe comes at every start until it is switched off.
  if (!shell::noticeDue(state_, shell::kStartupNoticeSlot)) return;
  bool switchedOff = false;
  // If the notice was not shown, it is not recorded as shown.
  if (!ShowMessage(state_.programFolder, shell::kWarningMessage, this, &switchedOff)) return;
  shell::noticeShown(state_, shell::kStartupNoticeSlot, switchedOff);
  // Kept at once: a program that is killed later must not show it again.
  if (switchedOff) shell::WriteSettings(state_);
}

void frmMain::wireHelpMenu() {
  // Recursive lookup, since the help actions live inside the Help menu rather than directly on the
  // window.
  auto action = [this](const char* name) {
    return findChild<QAction*>(QString::fromLatin1(name), Qt::FindChildrenRecursively);
  };
  const shell::DocumentOpener open = [](const std::filesystem::path& p) {
    return platform::openWithDesktop(p);
  };
  if (QAction* help = action("mnuHelpTopics")) {
    help->setEnabled(true);
    connect(help, &QAction::triggered, this,
            [this] { ShowHelp(state_.programFolder, 1000, 0, this); });
  }
  if (QAction* about = action("mnuAbout")) {
    about->setEnabled(true);
    connect(about, &QAction::triggered, this, [this] {
      // The guard makes QtPrompts::dialogOpen true while the about box is up, so the deactivation
      // it causes does not auto-save.
      const QtPrompts::DialogGuard guard;
      QMessageBox::about(this, QStringLiteral("About Varnix Analyzer"),
                         QStringLiteral("Varnix Data Analyzer v3.2\n\n"
                                        "Road Race & Circle Track edition for Linux."));
    });
  }
  // Items that are missing by name are skipped; the others are enabled only when their document is
  // found in the program folder.
  const auto documentItem = [&](const char* name, bool present, auto show) {
    QAction* item = action(name);
    if (!item) return;
    // Shipped documents only: an item whose document is not installed stays off.
    item->setEnabled(present);
    connect(item, &QAction::triggered, this, show);
  };
  documentItem("mnuManual",
               shell::pdfDocument(state_.programFolder, shell::kUserManual).has_value(),
               [this, open] {
                 shell::ShowPdfDocument(state_.programFolder, prompts_, shell::kUserManual,
                                        manualToldOnce_, open);
               });
  documentItem("mnuInstallTips",
               shell::pdfDocument(state_.programFolder, shell::kInstallTips).has_value(),
               [this, open] {
                 shell::ShowPdfDocument(state_.programFolder, prompts_, shell::kInstallTips,
                                        manualToldOnce_, open);
               });
  documentItem("mnuReadme", shell::readmeDocument(state_.programFolder).has_value(),
               [this, open] { shell::ShowReadme(state_.programFolder, prompts_, open); });
}

void frmMain::onDeactivate() {
  // Before the settings are read there is no test to save; after Exit there is
  // nothing left to protect; while one of our own questions is up the user has
  // not left the window.
  if (!firstActivationStarted_ || exitConfirmed_ || autoSaving_ || QtPrompts::dialogOpen()) return;
  // The flag also stops a second auto-save from starting while one is still running.
  autoSaving_ = true;
  // On the test page the box's text is passed, since it may hold edits not yet copied into the
  // state.
  const std::string comments =
      pages_->currentIndex() == kTestPage ? commentBoxText() : state_.comments.TestComments;
  shell::AutoSaveOnDeactivate(state_, prompts_, comments);
  autoSaving_ = false;
}

bool frmMain::event(QEvent* e) {
  // The base class handles the event first; activation and deactivation work follows it.
  const bool result = QMainWindow::event(e);
  if (e->type() == QEvent::WindowActivate) {
    if (!firstActivationStarted_)
      firstActivation();
    else
      Refresh();
  } else if (e->type() == QEvent::WindowDeactivate) {
    onDeactivate();
  }
  return result;
}

void frmMain::closeEvent(QCloseEvent* e) {
  // After Exit has been confirmed, closing is accepted without asking again.
  if (exitConfirmed_) {
    e->accept();
    return;
  }
  // Comments are copied into the state so the exit questions see them.
  commitComments();
  // The graph choices go with the settings that Exit writes.
  if (const auto kept = graphs::saveGraphSpec(graphs::graphSessionSpec(this),
                                              graphs::graphSessionStyle(this), state_);
      !kept)
    prompts_.message("Graph", "The graph choices could not be kept: " + kept.error,
                     common::Icon::Warning);
  // If Exit is turned down, the event is ignored and the window stays open.
  if (!shell::Exit(state_, prompts_)) {
    e->ignore();
    return;
  }
  exitConfirmed_ = true;
  e->accept();
  // Emitted only after the close has been accepted.
  emit programEnded();
}

}  // namespace vnx::ui
