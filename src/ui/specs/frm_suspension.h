#pragma once
// frmSuspension: the suspension details window. The spec-screen window with
// the four corner weights computed from the total weight and its percentages
// (the total weight's calculator works on the corners), and Load Shock Travel
// from the current run's shock sensors.

#include <array>

#include "core/specs/suspension_screen.h"
#include "ui/specs/frm_spec_screen.h"

class QLineEdit;

namespace vnx::ui {

class frmSuspension : public frmSpecScreen {
  Q_OBJECT

 public:
  // currentRun: the run (from 1) whose shock sensors Load Shock Travel reads.
  frmSuspension(shell::AppState& state, common::Prompts& prompts, int currentRun,
                QWidget* parent = nullptr);

  specs::SuspensionScreen& suspension();
  // By specs::Corner.
  QLineEdit* cornerBox(int corner) const { return corners_[static_cast<std::size_t>(corner)]; }

  // The menu item: the current run's shock travel offered for the table.
  void loadShockTravel();

 protected:
  void redrawExtra() override;
  std::string readOther(calcmenus::CalcTarget target, int field) override;

 private:
  void buildCornerWeights();
  std::string cornerText(int corner) const;

  int currentRun_ = 1;
  std::array<QLineEdit*, 4> corners_{};
  QAction* loadShocks_ = nullptr;
};

}  // namespace vnx::ui
