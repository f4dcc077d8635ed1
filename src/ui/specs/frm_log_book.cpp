#include "ui/specs/frm_log_book.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <map>

#include "ui/specs/engine_windows.h"
#include "ui/specs/frm_engine_log.h"
#include "ui/specs/frm_engine_notes.h"
#include "ui/specs/frm_suspension.h"
#include "ui/specs/frm_user_records.h"
#include "ui/specs/spec_windows.h"
#include "ui/text_codec.h"

namespace vnx::ui {

namespace {

constexpr int kLogBookHelp = 550;
constexpr int kLogBookSpecSet = 5;

using specs::LogBookTarget;

const char* actionName(LogBookTarget target) {
  switch (target) {
    case LogBookTarget::EngineDetails:
      return "mnuEngineDetails";
    case LogBookTarget::GeneralDescriptions:
      return "mnuGeneralDescriptions";
    case LogBookTarget::Suspension:
      return "mnuSuspension";
    case LogBookTarget::UserDefined:
      return "mnuUserDefined";
  }
  return "";
}

}  // namespace

frmLogBook::frmLogBook(shell::AppState& state, common::Prompts& prompts, int currentRun,
                       QWidget* parent)
    : frmSpecScreen(
          state, prompts,
          [&state](common::Prompts& p) -> std::unique_ptr<specs::SpecScreen> {
            return specs::openLogBookScreen(state, p);
          },
          kLogBookHelp, kLogBookSpecSet, parent),
      currentRun_(currentRun) {
  setObjectName(QStringLiteral("frmLogBook"));
  buildMenus();
}

specs::LogBookScreen& frmLogBook::logBook() {
  return static_cast<specs::LogBookScreen&>(model());
}

void frmLogBook::buildMenus() {
  auto* newItem = new QAction(QStringLiteral("&New"), fileMenu());
  newItem->setObjectName(QStringLiteral("mnuLogBookNew"));
  fileMenu()->insertAction(printItems(), newItem);
  connect(newItem, &QAction::triggered, this, &frmLogBook::New);

  // The hub's menus go between File and Help, in the model's order: a menu
  // with a single item of its own name is an item of the menu bar itself.
  QMenuBar* bar = menus();
  QAction* help = bar->findChild<QAction*>(QStringLiteral("mnuSpecHelp"));
  const auto links = logBook().links();
  std::map<std::string, int> perMenu;
  for (const auto& link : links) ++perMenu[link.menu];
  std::map<std::string, QMenu*> built;
  for (const auto& link : links) {
    // The first letter is the menu's key (Alt+E, Alt+S, Alt+U).
    const QString caption = QLatin1Char('&') + fromCp1252(link.caption);
    QAction* item = nullptr;
    if (perMenu[link.menu] == 1 && link.caption == link.menu) {
      item = new QAction(caption, bar);
      bar->insertAction(help, item);
    } else {
      QMenu*& menu = built[link.menu];
      if (!menu) {
        menu = new QMenu(QLatin1Char('&') + fromCp1252(link.menu), bar);
        menu->setObjectName(QStringLiteral("mnu") + fromCp1252(link.menu).remove(QLatin1Char(' ')));
        bar->insertMenu(help, menu);
      }
      item = menu->addAction(caption);
    }
    item->setObjectName(QString::fromLatin1(actionName(link.target)));
    const LogBookTarget target = link.target;
    connect(item, &QAction::triggered, this, [this, target] { openLink(target); });
  }
}

void frmLogBook::New() {
  call([this] { logBook().newLogBook(); });
}

frmSpecScreen* frmLogBook::openLink(LogBookTarget target) {
  if (linked_ && linked_->isVisible()) {
    linked_->activateWindow();
    return linked_;
  }
  // The linked screen sees (and may change) what was typed here so far.
  if (!call([this] { logBook().prepareLink(); })) return nullptr;
  QPointer<frmLogBook> self(this);
  const auto closed = [self] {
    // Rows it wrote (the rear tire pressures) are shown without being a change here.
    if (self) self->call([&] { self->logBook().refresh(); });
  };
  switch (target) {
    case LogBookTarget::Suspension:
      linked_ = openSuspension(state_, *prompts_, this, closed, currentRun_);
      break;
    case LogBookTarget::UserDefined:
      linked_ = openUserRecords(state_, *prompts_, this, closed);
      break;
    case LogBookTarget::EngineDetails:
      linked_ = openEngineLog(state_, *prompts_, this, closed);
      break;
    case LogBookTarget::GeneralDescriptions:
      linked_ = openEngineNotes(state_, *prompts_, this, closed);
      break;
  }
  return linked_;
}

void frmLogBook::done(int result) {
  // A screen opened from here closes first, by its own rules; the log book
  // stays when that screen stays.
  if (linked_ && linked_->isVisible()) {
    QPointer<frmLogBook> self(this);
    linked_->close();
    if (!self || (linked_ && linked_->isVisible())) return;
  }
  frmSpecScreen::done(result);
}

}  // namespace vnx::ui
