/*
 * This is the save screen for tests and for engine or vehicle spec files. The user edits a file
 * name prefilled from the current file and, for tests, chooses a customer folder from a combo box
 * whose first entry adds a new one. OK first adds any customer name typed into the box, then calls
 * saveToLibrary. Its outcome decides between accepting with saved, rejecting, or staying open.
 * Advanced saves through SaveSpecFile instead. Index 0 of the combo is always the "Add New" entry,
 * so real customers start at index 1, which is why the index checks test for greater than zero.
 */
#include "ui/store/frm_save_test.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/paths.h"
#include "core/store/library_folders.h"
#include "core/store/library_tests.h"

namespace vnx::ui {

namespace {

QString utf8(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

frmSaveTest::frmSaveTest(shell::AppState& state, common::Prompts& prompts, store::SpecFileKind kind,
                         QWidget* parent)
    : QDialog(parent), state_(state), prompts_(prompts), kind_(kind) {
  setObjectName(QStringLiteral("frmSaveTest"));
  const bool test = kind_ == store::SpecFileKind::Test;
  const std::string kindText = store::kindWord(kind_);
  const std::string word = store::customerWord(state_);
  setWindowTitle(utf8("Save a " + kindText + " File"));

  auto* layout = new QVBoxLayout(this);
  std::string instruction = "Enter a New " + kindText + " Name and click on OK.  The current " +
                            kindText +
                            " name is given should you choose to modify it slightly for the new "
                            "name.  Use the Delete key to erase the name if you want a completely "
                            "new name.";
  if (test)
    instruction += "\n\nIf you want to save the Test under a different " + word +
                   " name, click on the down arrow button and select one.  Select the top choice "
                   "of 'Add New " +
                   word + "' and you will be asked for a new " + word +
                   " name to add to the list of " + word + "s.";
  auto* text = new QLabel(utf8(instruction), this);
  text->setWordWrap(true);
  layout->addWidget(text);

  auto* form = new QFormLayout;
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("txtName"));
  // The path matching the kind is picked, and only its file name part prefills the box.
  const std::string& current =
      test
          ? state_.CurrentTestPath
          : (kind_ == store::SpecFileKind::Engine ? state_.EngineSpecPath : state_.VehicleSpecPath);
  name_->setText(utf8(common::SplitPath(current).fileName));
  form->addRow(utf8("New " + kindText + " Name"), name_);
  customers_ = new QComboBox(this);
  customers_->setObjectName(QStringLiteral("cboCustomer"));
  newCustomer_ = new QLineEdit(this);
  newCustomer_->setObjectName(QStringLiteral("txtNewCustomer"));
  newCustomer_->setEnabled(false);
  if (test) {
    form->addRow(utf8(word + " Name"), customers_);
    form->addRow(utf8("New " + word + " Name"), newCustomer_);
  } else {
    customers_->hide();
    newCustomer_->hide();
  }
  layout->addLayout(form);

  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("cmdCancel"));
  auto* advanced = new QPushButton(QStringLiteral("Advanced"), this);
  advanced->setObjectName(QStringLiteral("cmdAdvanced"));
  // Advanced is hidden at beginner level 1.
  advanced->setVisible(state_.settings.beginnerLevel != 1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  buttons->addWidget(advanced);
  layout->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, &frmSaveTest::onOk);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(advanced, &QPushButton::clicked, this, &frmSaveTest::onAdvanced);
  connect(newCustomer_, &QLineEdit::returnPressed, this, &frmSaveTest::addTypedCustomer);
  // activated fires only on a user's choice, not when fillCustomers sets the index, where signals
  // are also blocked.
  connect(customers_, &QComboBox::activated, this, &frmSaveTest::onCustomerChosen);
  // Only tests use customer folders; the list starts on the current customer.
  if (test) fillCustomers(utf8(store::currentCustomer(state_)));
}

void frmSaveTest::fillCustomers(const QString& select) {
  const QSignalBlocker quiet(customers_);
  customers_->clear();
  // Index 0 is kept for the "Add New" entry.
  customers_->addItem(utf8("Add New " + store::customerWord(state_)));
  for (const auto& name : store::listCustomers(state_))
    if (!store::isExamplesFolder(name)) customers_->addItem(utf8(name));
  const int found = customers_->findText(select, Qt::MatchFixedString);
  // Tests of the examples are saved to My-Tests.
  const int myTests = customers_->findText(QStringLiteral("My-Tests"), Qt::MatchFixedString);
  // found > 0 rules out both "not found" (-1) and the Add New entry. If the current customer is an
  // examples folder, it isn't listed and My-Tests is chosen. If neither name is found, the index
  // is -1 and nothing is selected.
  customers_->setCurrentIndex(found > 0 ? found : myTests > 0 ? myTests : -1);
}

void frmSaveTest::onCustomerChosen(int index) {
  // The new-customer box is usable only while Add New is chosen.
  newCustomer_->setEnabled(index == 0);
  if (index == 0) newCustomer_->setFocus();
}

void frmSaveTest::addTypedCustomer() {
  // Nothing happens when the box is off or holds only blanks.
  if (!newCustomer_->isEnabled() || newCustomer_->text().trimmed().isEmpty()) return;
  const auto made = store::makeCustomerFolder(state_, prompts_, newCustomer_->text().toStdString());
  // On failure the typed text stays in the box so it can be corrected.
  if (!made) return;
  // The refill selects the new folder. The box is then cleared and turned off, since Add New is no
  // longer current.
  fillCustomers(utf8(*made));
  newCustomer_->clear();
  newCustomer_->setEnabled(false);
}

void frmSaveTest::onOk() {
  // A typed but unconfirmed name is added first, so OK saves into it without needing Return.
  if (newCustomer_->isEnabled() && !newCustomer_->text().trimmed().isEmpty()) addTypedCustomer();
  const std::string customer =
      customers_->currentIndex() > 0 ? customers_->currentText().toStdString() : std::string();
  switch (store::saveToLibrary(state_, prompts_, kind_, customer, name_->text().toStdString())) {
    case store::SaveOutcome::Saved:
      emit saved();
      accept();
      break;
    case store::SaveOutcome::CloseScreen:
      reject();
      break;
    case store::SaveOutcome::BackToScreen:
      // The dialog stays open so the name or customer can be changed and OK pressed again.
      break;
  }
}

void frmSaveTest::onAdvanced() {
  const auto result =
      store::SaveSpecFile(state_, store::SaveMode::Library, "", prompts_, kind_, true);
  if (result.failed) return;
  emit saved();
  accept();
}

}  // namespace vnx::ui
