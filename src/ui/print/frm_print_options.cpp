/*
 * Shows one tick per print option, loaded from the settings' printOptions. Every toggle writes all
 * ticks back to the settings at once and updates which log book categories are enabled. The
 * captions differ when field 9 of spec section 4 is "1". The print button stores the ticks, closes
 * the screen and then calls the print callback.
 */
#include "ui/print/frm_print_options.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/common/number_text.h"
#include "core/store/spec_table.h"

namespace vnx::ui {

FrmPrintOptions::FrmPrintOptions(shell::AppState& state, std::function<void()> print,
                                 QWidget* parent)
    : QDialog(parent), state_(state) {
  setWindowTitle(tr("Print Reports Options"));
  setObjectName(QStringLiteral("frmPrintOptions"));
  // Surrounding blanks are trimmed before the comparison, so " 1 " also counts as "1".
  const bool converter =
      common::trimBlanks(state.specs[static_cast<std::size_t>(store::specPos(4, 9))]) == "1";
  const auto captions = printing::printOptionCaptions(converter);

  auto* frame = new QGroupBox(this);
  auto* grid = new QGridLayout(frame);
  for (int k = 0; k < printing::kPrintOptions; ++k) {
    auto* tick = new QCheckBox(QString::fromStdString(captions[static_cast<std::size_t>(k)]), frame);
    tick->setObjectName(QStringLiteral("chkOption%1").arg(k));
    tick->setChecked(state.settings.printOptions[static_cast<std::size_t>(k)] != 0);
    ticks_[static_cast<std::size_t>(k)] = tick;
    connect(tick, &QCheckBox::toggled, this, [this] {
      enableLogBook();
      store();
    });
    // Options 0-7 down the left, the log book categories 8-16 beside them.
    if (k < printing::kMainLogBook)
      grid->addWidget(tick, k, 0);
    else
      grid->addWidget(tick, k - printing::kMainLogBook + 1, 1);
  }
  // The log book caption takes row 0 of column 1, above the category ticks that start at row 1.
  logBookLabel_ = new QLabel(QString::fromLatin1(printing::kLogBookCategories), frame);
  grid->addWidget(logBookLabel_, 0, 1);

  auto* printButton = new QPushButton(tr("Print Report Using These Specs"), this);
  printButton->setObjectName(QStringLiteral("btnPrintReport"));
  auto* close = new QPushButton(tr("Close"), this);
  close->setObjectName(QStringLiteral("btnClose"));
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // Closing comes before printing, so the report prints after the screen has closed. An empty
  // print function is skipped.
  connect(printButton, &QPushButton::clicked, this, [this, print] {
    store();
    accept();
    if (print) print();
  });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(printButton);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addLayout(buttons);
  printButton->setDefault(true);
  // The initial enabling follows the ticks as loaded from the settings.
  enableLogBook();
}

// Writes 1 or 0 for every tick, so the settings always match the screen.
void FrmPrintOptions::store() {
  for (int k = 0; k < printing::kPrintOptions; ++k)
    state_.settings.printOptions[static_cast<std::size_t>(k)] =
        ticks_[static_cast<std::size_t>(k)]->isChecked() ? 1 : 0;
}

// The log book categories are enabled only while the include-log-book tick is checked. Disabling
// them keeps their checked state, and store still saves it.
void FrmPrintOptions::enableLogBook() {
  const bool on = ticks_[printing::kIncludeLogBook]->isChecked();
  for (int k = printing::kMainLogBook; k < printing::kPrintOptions; ++k)
    ticks_[static_cast<std::size_t>(k)]->setEnabled(on);
  logBookLabel_->setEnabled(on);
}

}  // namespace vnx::ui
