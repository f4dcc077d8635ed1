/*
 * Connects the window's File menu actions, found by object name, to a LibraryMenu object that
 * opens the library, Save As and history screens and runs the floppy items. Any change of the
 * current test is relayed through testChanged to the refresh callback. wireLibraryMenu makes the
 * menu a child of the window, connects each action that exists, then calls update once. Enabled
 * states are set only by update. ShowOpenScreen and ShowSaveScreen run their dialogs modally and
 * report success as a bool.
 */
#include "ui/store/library_menu.h"

#include <QAction>
#include <QMainWindow>

#include "core/store/library_media.h"
#include "ui/store/frm_history.h"
#include "ui/store/frm_open_test.h"
#include "ui/store/frm_save_test.h"

namespace vnx::ui {

namespace {

// Searches the whole tree under the window, so actions inside menus are found; returns null when
// no child has the name, and callers then skip that item.
QAction* item(QMainWindow* window, const char* name) {
  return window->findChild<QAction*>(QString::fromLatin1(name), Qt::FindChildrenRecursively);
}

}  // namespace

LibraryMenu::LibraryMenu(QMainWindow* window, shell::AppState& state, common::Prompts& prompts)
    : QObject(window), window_(window), state_(state), prompts_(prompts) {
  setObjectName(QStringLiteral("libraryMenu"));
}

void LibraryMenu::update() {
  // A test counts as loaded only with both the flag set and a non-empty path; only the two save
  // items depend on it, the open and search items are always enabled.
  const bool loaded = state_.testLoaded && !state_.CurrentTestPath.empty();
  for (const char* name : {"mnuFilLoad", "mnuOpenHistory", "mnuOpenFloppy", "mnuSearch"})
    if (QAction* a = item(window_, name)) a->setEnabled(true);
  for (const char* name : {"mnuSaveAs", "mnuSaveFloppy"})
    if (QAction* a = item(window_, name)) a->setEnabled(loaded);
}

void LibraryMenu::openLibrary() {
  // session_ is passed by reference, so the filter and list option chosen in one open screen carry
  // over to the next.
  if (ShowOpenScreen(state_, prompts_, session_, store::SpecFileKind::Test, window_))
    emit testChanged();
}

void LibraryMenu::saveAs() {
  if (ShowSaveScreen(state_, prompts_, store::SpecFileKind::Test, window_)) emit testChanged();
}

void LibraryMenu::openHistory() {
  frmHistory history(state_, prompts_, window_);
  // The dialog lives on the stack, so the connection ends when exec returns and the dialog is
  // destroyed.
  connect(&history, &frmHistory::testOpened, this, &LibraryMenu::testChanged);
  history.exec();
}

bool ShowOpenScreen(shell::AppState& state, common::Prompts& prompts, LibrarySession& session,
                    store::SpecFileKind kind, QWidget* parent, bool examples) {
  frmOpenTest open(state, prompts, session, kind, parent, examples);
  bool opened = false;
  // Success comes from the opened signal, not from exec's result, so a dialog closed any way after
  // a file was opened still reports true.
  QObject::connect(&open, &frmOpenTest::opened, [&opened] { opened = true; });
  open.exec();
  return opened;
}

bool ShowSaveScreen(shell::AppState& state, common::Prompts& prompts, store::SpecFileKind kind,
                    QWidget* parent) {
  frmSaveTest save(state, prompts, kind, parent);
  return save.exec() == QDialog::Accepted;
}

LibraryMenu* wireLibraryMenu(QMainWindow* window, shell::AppState& state, common::Prompts& prompts,
                             std::function<void()> refresh) {
  auto* menu = new LibraryMenu(window, state, prompts);
  // With window as the context object, the refresh connection is dropped once the window is
  // destroyed.
  QObject::connect(menu, &LibraryMenu::testChanged, window, refresh);
  // An item the window lacks is left unconnected.
  auto wire = [&](const char* name, auto slot) {
    if (QAction* a = item(window, name)) QObject::connect(a, &QAction::triggered, menu, slot);
  };
  wire("mnuFilLoad", [menu] { menu->openLibrary(); });
  wire("mnuSaveAs", [menu] { menu->saveAs(); });
  wire("mnuOpenHistory", [menu] { menu->openHistory(); });
  // prompts is captured by reference, so the Prompts object must outlive the window's actions.
  wire("mnuSearch", [menu, &prompts] {
    prompts.message("Search For (find) Runs",
                    "The 'Open (from all saved tests)' screen will be shown to you now." +
                        std::string(common::kParagraph) +
                        "Click on the 'Filter (find)' button on that screen to state what the "
                        "tests you are looking for have in common.");
    menu->openLibrary();
  });
  wire("mnuOpenFloppy", [menu, &state, &prompts] {
    // Only a successful open from floppy signals a change.
    if (store::OpenFromFloppy(state, prompts)) emit menu->testChanged();
  });
  wire("mnuSaveFloppy", [menu, &state, &prompts] {
    store::SaveToFloppy(state, prompts);
    emit menu->testChanged();  // the media folder may have changed the captions
  });
  // Sets the initial enabled states before the menu is returned.
  menu->update();
  return menu;
}

}  // namespace vnx::ui
