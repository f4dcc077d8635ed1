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
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "core/shell/main_commands.h"
#include "core/shell/startup.h"
#include "ui/channels/frm_varnix_specs.h"
#include "ui/shell/qt_prompts.h"
#include "ui/text_codec.h"

namespace vnx::ui {

namespace {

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

QString floppyCaption(const char* verb, const std::string& driveRoot) {
  const QString root = driveRoot.empty() ? QStringLiteral("none") : fromCp1252(driveRoot);
  return QString::fromLatin1(verb) + QStringLiteral(" Floppy/CD Drive   (") + root +
         QStringLiteral(" Drive)");
}

}  // namespace

frmMain::frmMain(shell::AppState& state, common::Prompts& prompts, QWidget* parent)
    : QMainWindow(parent), state_(state), prompts_(prompts) {
  setObjectName(QStringLiteral("frmMain"));
  buildMenus();
  buildCentre();
  // At load no test is current yet: the caption is the edition title alone.
  state_.CurrentTestName.clear();
  setWindowCaption();
  updateMenus();
  pages_->setCurrentIndex(kNoTestPage);
}

QAction* frmMain::command(QMenu* menu, const char* name, const QString& caption,
                          const QKeySequence& shortcut) {
  QAction* action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  // A command stays disabled until its screen is wired to it.
  action->setEnabled(false);
  return action;
}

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
  command(file, "mnuNew", QStringLiteral("&New (get data from Varnix)"), QKeySequence("Ctrl+N"));
  command(file, "mnuFilLoad", QStringLiteral("&Open (from all saved tests)"),
          QKeySequence("Ctrl+O"));
  command(file, "mnuOpenHistory", QStringLiteral("Open from History Log"));
  file->addSeparator();
  mnuSave_ = command(file, "mnuSave", QStringLiteral("&Save"), QKeySequence("Ctrl+S"));
  connect(mnuSave_, &QAction::triggered, this, [this] {
    commitComments();
    shell::saveToOwnFile(state_, prompts_);
    Refresh();
  });
  command(file, "mnuSaveAs", QStringLiteral("Save &As"), QKeySequence("Ctrl+A"));
  file->addSeparator();
  mnuOpenFloppy_ = command(file, "mnuOpenFloppy", floppyCaption("Open from", state_.driveRoot));
  mnuSaveFloppy_ = command(file, "mnuSaveFloppy", floppyCaption("Save to", state_.driveRoot));
  file->addSeparator();
  command(file, "mnuTrackMap", QStringLiteral("Make Track Map"));
  command(file, "mnuFrictionCircle", QStringLiteral("Friction Circle"));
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
    if (const auto beacons = shell::askBeaconCount(prompts_)) {
      shell::redetermineLaps(state_, prompts_, *beacons);
      Refresh();
    }
  });
  command(edit, "mnuEditNoise", QStringLiteral("Edit Out 'Noise' Spikes"));

  topLevelCommand("mnuGraph", QStringLiteral("&Graph"));
  mnuReport_ = topLevelCommand("mnuReport", QStringLiteral("&Report"));
  topLevelCommand("mnuTrackConds", QStringLiteral("&Track Conds"));
  topLevelCommand("mnuLogBook", QStringLiteral("&Log Book"));
  mnuVarnix_ = topLevelCommand("mnuVarnix", QStringLiteral("&Varnix"));
  connect(mnuVarnix_, &QAction::triggered, this, [this] {
    // Modal: the test must not change under the specs being edited.
    auto* specs = new frmVarnixSpecs(state_, prompts_, this);
    specs->setAttribute(Qt::WA_DeleteOnClose);
    specs->setWindowModality(Qt::ApplicationModal);
    connect(specs, &QDialog::finished, this, &frmMain::Refresh);
    specs->show();
  });
  topLevelCommand("mnuVehicle", QStringLiteral("&Vehicle"));
  topLevelCommand("mnuPreferences", QStringLiteral("Preferences"));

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
  command(help, "mnuTestPorts", QStringLiteral("Test Com Ports"));
  // There is no remote-assistance program to start on this system.
  command(help, "mnuRemoteAssist", QStringLiteral("Ask for Remote Assistance"))->setVisible(false);

  QMenu* send = menuBar()->addMenu(QStringLiteral("Send"));
  send->setObjectName(QStringLiteral("mnuSend"));
  command(send, "mnuSendVehicle", QStringLiteral("Send Vehicle Data"));
  command(send, "mnuSendTrackMap", QStringLiteral("Send Track Map"));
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
  big.setPointSizeF(big.pointSizeF() * 1.3);
  big.setBold(true);
  noTestLabel_->setFont(big);
  noTestLayout->addStretch();
  pages_->insertWidget(kNoTestPage, noTest);

  auto* test = new QWidget(pages_);
  auto* testLayout = new QVBoxLayout(test);
  // "&&" is how a caption shows a single "&".
  conditionsFrame_ = new QGroupBox(QStringLiteral("Race && Vehicle Conditions"), test);
  conditionsFrame_->setObjectName(QStringLiteral("fraConditions"));
  auto* frameLayout = new QVBoxLayout(conditionsFrame_);
  testNameLabel_ = new QLabel(conditionsFrame_);
  testNameLabel_->setObjectName(QStringLiteral("lblTestName"));
  testNameLabel_->setTextFormat(Qt::PlainText);
  QFont bold = testNameLabel_->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  testNameLabel_->setFont(bold);
  testPathLabel_ = new QLabel(conditionsFrame_);
  testPathLabel_->setObjectName(QStringLiteral("lblTestPath"));
  testPathLabel_->setTextFormat(Qt::PlainText);
  testPathLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  frameLayout->addWidget(testNameLabel_);
  frameLayout->addWidget(testPathLabel_);

  commentFrame_ = new QGroupBox(QStringLiteral("Race Comments"), conditionsFrame_);
  commentFrame_->setObjectName(QStringLiteral("fraComments"));
  auto* commentLayout = new QVBoxLayout(commentFrame_);
  commentBox_ = new QPlainTextEdit(commentFrame_);
  commentBox_->setObjectName(QStringLiteral("txtComments"));
  // 1350 twips high, as the comment box has always been.
  commentBox_->setFixedHeight(commentBox_->logicalDpiY() * 1350 / 1440);
  commentBox_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  commentBox_->installEventFilter(this);
  commentLayout->addWidget(commentBox_);
  connect(commentBox_, &QPlainTextEdit::textChanged, this, &frmMain::onCommentsChanged);
  frameLayout->addWidget(commentFrame_);
  testLayout->addWidget(conditionsFrame_);
  testLayout->addStretch();
  pages_->insertWidget(kTestPage, test);
}

std::string frmMain::commentBoxText() const {
  return toCp1252Lines(commentBox_->toPlainText());
}

void frmMain::onCommentsChanged() {
  state_.comments.TestComments = commentBoxText();
  state_.TestChanged = 1;
}

void frmMain::commitComments() {
  if (state_.testLoaded && pages_->currentIndex() == kTestPage)
    state_.comments.TestComments = commentBoxText();
}

bool frmMain::eventFilter(QObject* watched, QEvent* e) {
  if (watched == commentBox_ && e->type() == QEvent::FocusOut) commitComments();
  return QMainWindow::eventFilter(watched, e);
}

void frmMain::setWindowCaption() {
  setWindowTitle(fromCp1252(shell::windowCaption(state_)));
}

void frmMain::updateMenus() {
  // Report needs a loaded test as well as its screen; it has no screen yet.
  mnuReport_->setEnabled(false);
  // These work on the current test.
  mnuSave_->setEnabled(state_.testLoaded);
  mnuRedetermineLaps_->setEnabled(state_.testLoaded);
  mnuRedetermineBeacons_->setEnabled(state_.testLoaded);
  mnuVarnix_->setEnabled(state_.testLoaded);
  mnuOpenFloppy_->setText(floppyCaption("Open from", state_.driveRoot));
  mnuSaveFloppy_->setText(floppyCaption("Save to", state_.driveRoot));
}

void frmMain::Refresh() {
  updateMenus();
  if (!state_.testLoaded || state_.CurrentTestPath.empty()) {
    pages_->setCurrentIndex(kNoTestPage);
  } else {
    testNameLabel_->setText(fromCp1252(state_.CurrentTestName));
    testPathLabel_->setText(QFile::decodeName(QByteArray::fromStdString(state_.CurrentTestPath)));
    // Only a different text is put back, so the cursor stays where the user left it.
    const QString comments = fromCp1252Lines(state_.comments.TestComments);
    if (commentBox_->toPlainText() != comments) {
      const QSignalBlocker quiet(commentBox_);  // loading the box is not an edit
      commentBox_->setPlainText(comments);
    }
    pages_->setCurrentIndex(kTestPage);
  }
  setWindowCaption();
}

void frmMain::firstActivation() {
  if (firstActivationStarted_) return;
  firstActivationStarted_ = true;
  shell::readSettingsAndPreferences(state_);
  state_.testLoaded = shell::restoreCurrentTest(state_, prompts_);
  Refresh();
  if (state_.settings.beginnerLevel == 1 && !beginnerMessageShown_) {
    beginnerMessageShown_ = true;
    prompts_.message(kBeginnerTitle, kBeginnerText);
  }
}

void frmMain::onDeactivate() {
  // Before the settings are read there is no test to save; after Exit there is
  // nothing left to protect; while one of our own questions is up the user has
  // not left the window.
  if (!firstActivationStarted_ || exitConfirmed_ || autoSaving_ || QtPrompts::dialogOpen()) return;
  autoSaving_ = true;
  const std::string comments =
      pages_->currentIndex() == kTestPage ? commentBoxText() : state_.comments.TestComments;
  shell::AutoSaveOnDeactivate(state_, prompts_, comments);
  autoSaving_ = false;
}

bool frmMain::event(QEvent* e) {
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
  if (exitConfirmed_) {
    e->accept();
    return;
  }
  commitComments();
  if (!shell::Exit(state_, prompts_)) {
    e->ignore();
    return;
  }
  exitConfirmed_ = true;
  e->accept();
  emit programEnded();
}

}  // namespace vnx::ui
