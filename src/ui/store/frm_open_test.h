#pragma once
// "Open a Test File": the library's open screen. Tests are chosen from a
// customer folder; engine and vehicle spec files from their fixed folder.

#include <QDialog>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"
#include "core/store/spec_file.h"
#include "ui/store/library_session.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

namespace vnx::ui {

class frmOpenTest : public QDialog {
  Q_OBJECT

 public:
  // examples: the example folder of engine or vehicle files ("XEngine", "XVehicle").
  frmOpenTest(shell::AppState& state, common::Prompts& prompts, LibrarySession& session,
              store::SpecFileKind kind, QWidget* parent = nullptr, bool examples = false);

  // The customer shown (tests).
  QString customer() const;
  void chooseCustomer(const QString& name);
  // Rebuilds the tests list of the chosen folder.
  void fillTests();

 signals:
  // A file was opened into the current test.
  void opened();

 private:
  void fillCustomers(const QString& select);
  void onCustomerChosen();
  void onTestChosen();
  void onOpen();
  void onAdvanced();
  void onFilter();
  void onDeleteTest();
  void onDeleteCustomer();
  void onAddCustomer();
  void onCopyCustomer();
  void onRenameCustomer();
  void showCustomerMenu(const QPoint& at);
  std::filesystem::path folder() const;
  QString chosenFile() const;

  shell::AppState& state_;
  common::Prompts& prompts_;
  LibrarySession& session_;
  store::SpecFileKind kind_;
  bool examples_;

  QListWidget* tests_ = nullptr;
  QLabel* count_ = nullptr;
  QLabel* status_ = nullptr;
  QGroupBox* customerFrame_ = nullptr;
  QListWidget* customers_ = nullptr;
  QGroupBox* preview_ = nullptr;
  QLabel* previewLines_ = nullptr;
  QPlainTextEdit* previewText_ = nullptr;
  QRadioButton* options_[3] = {};
};

}  // namespace vnx::ui
