#pragma once
// frmVehicleSpecs: the vehicle specs screen. The spec-screen window with the
// vehicle's File menu (New, the example and saved vehicle files through the
// library screens, Save Vehicle, Save Vehicle As), the vehicle comments and
// the displacement, whose calculator works on the general engine notes.

#include "core/specs/vehicle_screen.h"
#include "ui/specs/frm_spec_screen.h"
#include "ui/store/library_session.h"

class QPlainTextEdit;

namespace vnx::ui {

class frmVehicleSpecs : public frmSpecScreen {
  Q_OBJECT

 public:
  frmVehicleSpecs(shell::AppState& state, common::Prompts& prompts, QWidget* parent = nullptr);

  specs::VehicleScreen& vehicle();
  QPlainTextEdit* commentBox() const { return comments_; }

  // The File menu's commands.
  void New();
  void openVehicle(bool examples);
  void saveVehicle();
  void saveVehicleAs();

 protected:
  void redrawExtra() override;
  std::string readOther(calcmenus::CalcTarget target, int field) override;
  bool writeOther(const calcmenus::CalcWrite& write) override;

 private:
  void buildFileMenu();

  LibrarySession library_;
  QPlainTextEdit* comments_ = nullptr;
  QAction* openSaved_ = nullptr;
  QAction* save_ = nullptr;
  QAction* saveAs_ = nullptr;
};

}  // namespace vnx::ui
