#pragma once
// "Save a Test File" (or Vehicle, Engine): names the target of a save-as and
// writes it, with the .DAT and .LAP copies for a test.

#include <QDialog>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"
#include "core/store/spec_file.h"

class QComboBox;
class QLineEdit;

namespace vnx::ui {

class frmSaveTest : public QDialog {
  Q_OBJECT

 public:
  frmSaveTest(shell::AppState& state, common::Prompts& prompts, store::SpecFileKind kind,
              QWidget* parent = nullptr);

  // The new customer field: made, listed and chosen (public for keyboard use and tests).
  void addTypedCustomer();
  void onOk();

 signals:
  void saved();

 private:
  void fillCustomers(const QString& select);
  void onCustomerChosen(int index);
  void onAdvanced();

  shell::AppState& state_;
  common::Prompts& prompts_;
  store::SpecFileKind kind_;
  QLineEdit* name_ = nullptr;
  QComboBox* customers_ = nullptr;
  QLineEdit* newCustomer_ = nullptr;
};

}  // namespace vnx::ui
