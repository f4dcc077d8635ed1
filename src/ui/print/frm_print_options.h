#pragma once
// "Print Reports Options": the 17 ticks of the printed report, kept in the
// settings as they change, and the button that prints the report with them.

#include <QDialog>

#include <array>
#include <functional>

#include "core/printing/report_printout.h"
#include "core/shell/app_state.h"

class QCheckBox;
class QLabel;

namespace vnx::ui {

class FrmPrintOptions : public QDialog {
  Q_OBJECT

 public:
  // print: "Print Report Using These Specs" (the screen closes first).
  FrmPrintOptions(shell::AppState& state, std::function<void()> print, QWidget* parent = nullptr);

  QCheckBox* option(int index) const { return ticks_[static_cast<std::size_t>(index)]; }

 private:
  void store();
  void enableLogBook();

  shell::AppState& state_;
  std::array<QCheckBox*, printing::kPrintOptions> ticks_{};
  QLabel* logBookLabel_ = nullptr;
};

}  // namespace vnx::ui
