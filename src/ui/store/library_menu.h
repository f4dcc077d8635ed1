#pragma once
// The File menu items of the library: Open, Save As, the history log, the
// floppy/CD items and the search. The main window calls these two functions;
// the items are found by their object names.

#include <QObject>
#include <functional>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"
#include "core/store/spec_file.h"
#include "ui/store/library_session.h"

class QMainWindow;
class QWidget;

namespace vnx::ui {

// Owns what the library screens remember for the run; a child of the window.
class LibraryMenu : public QObject {
  Q_OBJECT

 public:
  LibraryMenu(QMainWindow* window, shell::AppState& state, common::Prompts& prompts);
  LibrarySession& session() { return session_; }
  // Enables the items that need a current test.
  void update();

  void openLibrary();
  void saveAs();
  void openHistory();

 signals:
  // The current test changed (opened or saved under a new name).
  void testChanged();

 private:
  QMainWindow* window_;
  shell::AppState& state_;
  common::Prompts& prompts_;
  LibrarySession session_;
};

// The library screens for the engine and vehicle spec screens (and any other
// caller): modal; true when a file was opened or saved.
bool ShowOpenScreen(shell::AppState& state, common::Prompts& prompts, LibrarySession& session,
                    store::SpecFileKind kind, QWidget* parent, bool examples = false);
bool ShowSaveScreen(shell::AppState& state, common::Prompts& prompts, store::SpecFileKind kind,
                    QWidget* parent);

// Wires the window's items ("mnuFilLoad", "mnuSaveAs", "mnuOpenHistory",
// "mnuOpenFloppy", "mnuSaveFloppy", "mnuSearch"); refresh runs after a test changed.
LibraryMenu* wireLibraryMenu(QMainWindow* window, shell::AppState& state, common::Prompts& prompts,
                             std::function<void()> refresh);

}  // namespace vnx::ui
