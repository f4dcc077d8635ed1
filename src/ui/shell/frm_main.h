#pragma once
// frmMain: the main window. Its menu bar leads to every other screen; its
// centre shows the current test. The decisions (start-up, Exit, auto-save) are
// the core's; this window only wires them to window events.

#include <QMainWindow>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"
#include "core/shell/main_screen.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;

namespace vnx::ui {

class MainScreenPage;

class frmMain : public QMainWindow {
  Q_OBJECT

 public:
  frmMain(shell::AppState& state, common::Prompts& prompts, QWidget* parent = nullptr);

  // Settings and preferences, the current test, the beginner message, then a
  // refresh. Runs once per process, on the first activation or when called.
  void firstActivation();
  // The tips and the warning text a person starting the program sees once,
  // after the first activation (not in screenshots or screen tests).
  void showStartupTips();
  // What every activation does: captions, menus and the screen from the state.
  void Refresh();

  // The text of the comment box, as the core keeps it.
  std::string commentBoxText() const;

  bool firstActivationDone() const { return firstActivationStarted_; }

  // The centre while a test is current: tabs, summary, run data, Run Log.
  MainScreenPage* mainScreen() const { return page_; }

 signals:
  // Exit was confirmed: the program should end.
  void programEnded();

 protected:
  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void buildMenus();
  void buildCentre();
  QAction* command(QMenu* menu, const char* name, const QString& caption,
                   const QKeySequence& shortcut = {});
  QAction* topLevelCommand(const char* name, const QString& caption);
  void updateMenus();
  void setWindowCaption();
  void commitComments();
  void onDeactivate();
  void onCommentsChanged();
  void onSummaryClicked(shell::SummaryTarget target);
  // Track/Race Conditions or Vehicle Specs on the current test.
  enum class SpecWindow { TrackConds, Vehicle, LogBook };
  void openSpecWindow(SpecWindow which);
  // File > New: the save question, then "Starting a New Test".
  void startNewTest();
  void wireHelpMenu();

  shell::AppState& state_;
  common::Prompts& prompts_;
  bool firstActivationStarted_ = false;
  bool beginnerMessageShown_ = false;
  bool exitConfirmed_ = false;
  bool autoSaving_ = false;

  QAction* mnuSave_ = nullptr;
  QAction* mnuVarnix_ = nullptr;
  QAction* mnuRedetermineLaps_ = nullptr;
  QAction* mnuRedetermineBeacons_ = nullptr;
  QAction* mnuReport_ = nullptr;
  QAction* mnuOpenFloppy_ = nullptr;
  QAction* mnuSaveFloppy_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QLabel* noTestLabel_ = nullptr;
  MainScreenPage* page_ = nullptr;
  QPlainTextEdit* commentBox_ = nullptr;
  bool manualToldOnce_ = false;
};

}  // namespace vnx::ui
