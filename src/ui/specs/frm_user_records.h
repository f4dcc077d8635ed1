#pragma once
// frmUserRecords: the user-defined records window. Fourteen free rows under
// titles shared by every test; a right click on a title (or File > Rename
// Title, or the menu key in a row) renames it.

#include "core/specs/records_screen.h"
#include "ui/specs/frm_spec_screen.h"

namespace vnx::ui {

class frmUserRecords : public frmSpecScreen {
  Q_OBJECT

 public:
  frmUserRecords(shell::AppState& state, common::Prompts& prompts, QWidget* parent = nullptr);

  specs::RecordsScreen& records();

  // The rename question for a row's title; false when cancelled.
  bool renameTitle(int row);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  int rowOfCaption(const QObject* caption) const;
  int rowOfEditor(const QObject* editor) const;
};

}  // namespace vnx::ui
