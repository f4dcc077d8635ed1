#pragma once
// frmLogBook: the log book window and the hub of the descriptive screens. The
// spec-screen window with File > New and the menus that open the engine,
// suspension and user-defined screens in front of it; it stays open under
// them and shows again what they changed when they close.

#include <QPointer>

#include "core/specs/logbook_screen.h"
#include "ui/specs/frm_spec_screen.h"

namespace vnx::ui {

class frmLogBook : public frmSpecScreen {
  Q_OBJECT

 public:
  // currentRun: handed to the suspension details for Load Shock Travel.
  frmLogBook(shell::AppState& state, common::Prompts& prompts, int currentRun,
             QWidget* parent = nullptr);

  specs::LogBookScreen& logBook();

  // File > New: the erase question.
  void New();
  // A linked screen opened in front (the one already open is brought up);
  // nullptr when this program has no window for it.
  frmSpecScreen* openLink(specs::LogBookTarget target);
  // The linked screen open now, if any.
  frmSpecScreen* linkedScreen() const { return linked_; }

 protected:
  void done(int result) override;

 private:
  void buildMenus();

  int currentRun_ = 1;
  QPointer<frmSpecScreen> linked_;
};

}  // namespace vnx::ui
