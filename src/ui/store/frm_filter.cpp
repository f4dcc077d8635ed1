/*
 * Edits the library's file filter: three conditions, each a field, a relation and one or two
 * values, joined by And or Or, plus the customers to search. The dialog works on the filter held
 * in the LibrarySession. restore fills the widgets from session_.filter when the dialog opens,
 * collect builds a FilterState from the widgets, and close stores that state, sets whether
 * filtering is on and ends the dialog. Picking a field refills the relation choices and, for list
 * fields, the value list; updateValueBoxes then shows only the value boxes that the relation
 * needs. The print button shows matching files in a report, and a test can be opened from there.
 */
#include "ui/store/frm_filter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/channels/logger_spec_fields.h"
#include "core/common/number_text.h"
#include "core/store/filter_search.h"
#include "core/store/library_folders.h"
#include "core/store/library_tests.h"
#include "ui/help/frm_help.h"
#include "ui/reports/frm_analysis_report.h"
#include "ui/store/frm_save_test.h"
#include "ui/text_codec.h"

namespace vnx::ui {

namespace {

QString utf8(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

frmFilter::frmFilter(shell::AppState& state, common::Prompts& prompts, LibrarySession& session,
                     QWidget* parent)
    : QDialog(parent), state_(state), prompts_(prompts), session_(session) {
  setObjectName(QStringLiteral("frmFilter"));
  setWindowTitle(QStringLiteral("Filter Files"));
  // fields_ is fixed from here on, and each condition's field combo index maps directly to an
  // index into it.
  fields_ = store::filterFields(state_.programFolder);
  // The state supplies the word for a customer, and captions make it plural with a trailing s.
  const QString word = utf8(store::customerWord(state_));

  auto* layout = new QVBoxLayout(this);
  // All three conditions are built before restore. Conditions 2 and 3 get the include box and
  // And/Or buttons that updateIncluded and collect use.
  for (int i = 0; i < 3; ++i) {
    auto* box = new QGroupBox(this);
    buildCondition(i, box);
    layout->addWidget(box);
  }

  auto* customerBox = new QGroupBox(word + QStringLiteral("s"), this);
  auto* customerLayout = new QVBoxLayout(customerBox);
  customers_ = new QListWidget(customerBox);
  customers_->setObjectName(QStringLiteral("lstCustomers"));
  // Several customers can be selected; the current customer starts selected, matched without
  // regard to case.
  customers_->setSelectionMode(QAbstractItemView::MultiSelection);
  const std::string current = store::currentCustomer(state_);
  for (const auto& name : store::listCustomers(state_)) {
    auto* item = new QListWidgetItem(utf8(name), customers_);
    item->setSelected(common::equalsIgnoreCase(name, current));
  }
  customerLayout->addWidget(customers_);
  auto* selectRow = new QHBoxLayout;
  auto* all = new QPushButton(QStringLiteral("Select All"), customerBox);
  auto* none = new QPushButton(QStringLiteral("De-select All"), customerBox);
  searchAll_ =
      new QCheckBox(QStringLiteral("Search All ") + word + QStringLiteral("s"), customerBox);
  searchAll_->setObjectName(QStringLiteral("chkSearchAll"));
  selectRow->addWidget(all);
  selectRow->addWidget(none);
  selectRow->addWidget(searchAll_);
  customerLayout->addLayout(selectRow);
  layout->addWidget(customerBox);
  connect(all, &QPushButton::clicked, customers_, &QListWidget::selectAll);
  connect(none, &QPushButton::clicked, customers_, &QListWidget::clearSelection);
  // With Search All checked the selection is ignored, so the list and its buttons are disabled and
  // printList takes every customer.
  connect(searchAll_, &QCheckBox::toggled, this, [this, all, none](bool on) {
    customers_->setEnabled(!on);
    all->setEnabled(!on);
    none->setEnabled(!on);
  });

  auto* buttons = new QGridLayout;
  // With autoDefault off, Enter does not press whichever of these buttons has focus.
  auto button = [&](const char* name, const QString& caption, int row, int col) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    buttons->addWidget(b, row, col);
    return b;
  };
  QPushButton* apply =
      button("cmdApply", QStringLiteral("Show only files fitting these limits"), 0, 0);
  QPushButton* off = button("cmdOff", QStringLiteral("Turn Off Filtering (show all files)"), 0, 1);
  QPushButton* print =
      button("cmdPrintList", QStringLiteral("Print list of all files fitting these limits"), 1, 0);
  QPushButton* cancel = button("cmdCancel", QStringLiteral("Cancel"), 1, 1);
  QPushButton* help = button("cmdHelp", QStringLiteral("Help"), 1, 2);
  layout->addLayout(buttons);
  // Apply keeps the conditions and turns filtering on. Turn Off keeps the conditions but turns
  // filtering off. Cancel drops the edits and also leaves filtering off.
  connect(apply, &QPushButton::clicked, this, [this] { close(true, true); });
  connect(off, &QPushButton::clicked, this, [this] { close(false, true); });
  connect(cancel, &QPushButton::clicked, this, [this] { close(false, false); });
  connect(print, &QPushButton::clicked, this, &frmFilter::printList);
  connect(help, &QPushButton::clicked, this,
          [this] { ShowHelp(state_.programFolder, 585, 0, this); });
  // restore runs last, once every condition's widgets exist.
  restore();
}

void frmFilter::buildCondition(int i, QWidget* box) {
  ConditionWidgets& w = c_[i];
  auto* grid = new QGridLayout(box);
  w.caption = new QLabel(QStringLiteral("Condition %1").arg(i + 1), box);
  grid->addWidget(w.caption, 0, 0);
  // Condition 1 has no include box or connector; the later conditions start with And checked.
  if (i > 0) {
    w.include = new QCheckBox(QStringLiteral("Include this condition also"), box);
    w.include->setObjectName(QStringLiteral("chkInclude%1").arg(i));
    w.andButton = new QRadioButton(QStringLiteral("And"), box);
    w.andButton->setObjectName(QStringLiteral("optAnd%1").arg(i));
    w.orButton = new QRadioButton(QStringLiteral("Or"), box);
    w.orButton->setObjectName(QStringLiteral("optOr%1").arg(i));
    w.andButton->setChecked(true);
    grid->addWidget(w.andButton, 0, 1);
    grid->addWidget(w.orButton, 0, 2);
    grid->addWidget(w.include, 0, 3);
    connect(w.include, &QCheckBox::toggled, this, &frmFilter::updateIncluded);
  }
  w.field = new QComboBox(box);
  w.field->setObjectName(QStringLiteral("cboField%1").arg(i));
  for (const auto& f : fields_) w.field->addItem(fromCp1252(f.caption));
  // No field is chosen at first, so fieldOf returns null and the relation list stays empty.
  w.field->setCurrentIndex(-1);
  w.relation = new QComboBox(box);
  w.relation->setObjectName(QStringLiteral("cboRelation%1").arg(i));
  w.valueCaption = new QLabel(QStringLiteral("To what I entered here"), box);
  w.value = new QLineEdit(box);
  w.value->setObjectName(QStringLiteral("txtValue%1").arg(i));
  w.value->setMaxLength(30);
  w.andLabel = new QLabel(QStringLiteral("And"), box);
  w.value2 = new QLineEdit(box);
  w.value2->setObjectName(QStringLiteral("txtValueTwo%1").arg(i));
  w.value2->setMaxLength(30);
  w.listValue = new QComboBox(box);
  w.listValue->setObjectName(QStringLiteral("cboValue%1").arg(i));
  grid->addWidget(w.field, 1, 0);
  grid->addWidget(w.relation, 1, 1);
  grid->addWidget(w.valueCaption, 2, 0);
  grid->addWidget(w.value, 3, 0);
  // The list combo shares a grid cell with the first value box, and updateValueBoxes shows one or
  // the other.
  grid->addWidget(w.listValue, 3, 0);
  grid->addWidget(w.andLabel, 3, 1);
  grid->addWidget(w.value2, 3, 2);
  connect(w.field, &QComboBox::currentIndexChanged, this, [this, i] { onFieldChanged(i, true); });
  connect(w.relation, &QComboBox::currentIndexChanged, this, [this, i] { updateValueBoxes(i); });
  // For test-date fields, the date is checked when editing ends in either box.
  for (QLineEdit* e : {w.value, w.value2})
    connect(e, &QLineEdit::editingFinished, this, [this, i, e] {
      if (const auto* f = fieldOf(i); f && f->group == store::kGroupTestDate) checkDate(e);
    });
  updateValueBoxes(i);
}

const store::FilterField* frmFilter::fieldOf(int i) const {
  // Any combo index outside fields_, including -1 for no choice, gives null.
  const int index = c_[i].field->currentIndex();
  if (index < 0 || index >= static_cast<int>(fields_.size())) return nullptr;
  return &fields_[static_cast<std::size_t>(index)];
}

void frmFilter::onFieldChanged(int i, bool clearRelation) {
  ConditionWidgets& w = c_[i];
  // Relation signals are blocked while the list is cleared and refilled, so updateValueBoxes runs
  // once at the end instead of on each change.
  const QSignalBlocker quiet(w.relation);
  w.relation->clear();
  w.listValue->clear();
  if (const auto* f = fieldOf(i)) {
    for (const auto& r : store::relationNames(f->kind, f->group)) w.relation->addItem(utf8(r));
    // List fields read their values for the field's group and item from the program folder; if
    // that read yields nothing, the value list stays empty.
    if (f->kind == store::FilterKind::List)
      if (const auto items = channels::readComboList(state_.programFolder, f->group, f->item))
        for (const auto& item : *items) w.listValue->addItem(fromCp1252(item));
  }
  // Every caller passes true, so no relation is chosen after a field change; restore sets the
  // saved relation afterwards.
  if (clearRelation) w.relation->setCurrentIndex(-1);
  updateValueBoxes(i);
}

void frmFilter::updateValueBoxes(int i) {
  ConditionWidgets& w = c_[i];
  const auto* f = fieldOf(i);
  const int relation = w.relation->currentIndex();
  const bool list = f && f->kind == store::FilterKind::List;
  // Text relations at or above kIsBlank need no value, so the value box and its caption are
  // hidden.
  const bool blankTest = f && f->kind == store::FilterKind::Text && relation >= store::kIsBlank;
  // The second value box and its And label appear only for Between on a number field.
  const bool between = f && f->kind == store::FilterKind::Number && relation == store::kBetween;
  w.listValue->setVisible(list);
  w.value->setVisible(!list && !blankTest);
  w.andLabel->setVisible(between);
  w.value2->setVisible(between);
  // The caption follows the kind of value box: a pick for list fields and a mm/dd/yy date for
  // test-date fields.
  w.valueCaption->setText(list ? QStringLiteral("To what I picked here")
                          : f && f->group == store::kGroupTestDate
                              ? QStringLiteral("To what I entered here (mm/dd/yy)")
                              : QStringLiteral("To what I entered here"));
  w.valueCaption->setVisible(!blankTest);
}

void frmFilter::updateIncluded() {
  // Condition 3 can be included only when condition 2 is; unchecking 2 also unchecks and disables
  // 3.
  const bool two = c_[1].include->isChecked();
  if (!two) c_[2].include->setChecked(false);
  c_[2].include->setEnabled(two);
  for (int i = 1; i < 3; ++i) {
    const bool on = c_[i].include->isChecked();
    // The include box itself stays enabled, so the condition can be switched back on.
    for (QWidget* w :
         {static_cast<QWidget*>(c_[i].field), static_cast<QWidget*>(c_[i].relation),
          static_cast<QWidget*>(c_[i].value), static_cast<QWidget*>(c_[i].value2),
          static_cast<QWidget*>(c_[i].listValue), static_cast<QWidget*>(c_[i].andButton),
          static_cast<QWidget*>(c_[i].orButton)})
      w->setEnabled(on);
    // Grey (palette colour 8) while excluded, black when included.
    const QString colour = on ? QStringLiteral("color: #000000") : QStringLiteral("color: #808080");
    c_[i].caption->setStyleSheet(colour);
    c_[i].valueCaption->setStyleSheet(colour);
    c_[i].andLabel->setStyleSheet(colour);
  }
}

void frmFilter::checkDate(QLineEdit* box) {
  // An empty box is left as it is.
  if (box->text().trimmed().isEmpty()) return;
  const auto checked = store::checkFilterDate(box->text().toStdString());
  // An invalid date clears the box and shows the checker's message; a valid date is rewritten in
  // the checker's form.
  if (!checked.date) {
    box->clear();
    prompts_.message("Filter Files", checked.message, common::Icon::Warning);
    return;
  }
  box->setText(utf8(checked.date->text));
}

store::FilterState frmFilter::collect() const {
  // Starting from the stored filter keeps the values this method does not set, such as active and
  // closedByButton.
  store::FilterState s = session_.filter;
  for (int i = 0; i < 3; ++i) {
    const ConditionWidgets& w = c_[i];
    store::FilterCondition c;
    // A condition with no field chosen stays default-constructed.
    if (const auto* f = fieldOf(i)) {
      c.group = f->group;
      c.item = f->item;
      c.kind = f->kind;
      c.relation = w.relation->currentIndex();
      const std::string v1 = toCp1252(w.value->text());
      const std::string v2 = toCp1252(w.value2->text());
      if (f->kind == store::FilterKind::List) {
        // List fields store the picked index in value1, not text.
        c.value1 = w.listValue->currentIndex();
      } else if (f->group == store::kGroupTestDate) {
        // Date conditions keep the typed text. For Between, both dates are joined with " + ", so
        // "01/02/03" and "04/05/06" become "01/02/03 + 04/05/06", which restore splits again.
        c.text = v1 + (c.relation == store::kBetween ? " + " + v2 : std::string());
      } else {
        c.text = v1;
        // Other fields keep the first value as text and both values as numbers parsed for the
        // field's group.
        c.value1 = store::typedFilterNumber(f->group, v1);
        c.value2 = store::typedFilterNumber(f->group, v2);
      }
    }
    s.conditions[static_cast<std::size_t>(i)] = c;
  }
  s.include2 = c_[1].include->isChecked();
  // include3 is only set when include2 is also set.
  s.include3 = s.include2 && c_[2].include->isChecked();
  // One connector each for conditions 2 and 3, taken from their Or buttons.
  s.connectors = {c_[1].orButton->isChecked() ? store::kOr : store::kAnd,
                  c_[2].orButton->isChecked() ? store::kOr : store::kAnd};
  return s;
}

void frmFilter::restore() {
  const auto& s = session_.filter;
  for (int i = 0; i < 3; ++i) {
    const auto& c = s.conditions[static_cast<std::size_t>(i)];
    ConditionWidgets& w = c_[i];
    // A saved condition is matched to a field by group, item and kind; if several match, the last
    // one wins. With no match the index stays -1 and the condition is left blank.
    int index = -1;
    for (std::size_t k = 0; k < fields_.size(); ++k)
      if (fields_[k].group == c.group && fields_[k].item == c.item && fields_[k].kind == c.kind)
        index = static_cast<int>(k);
    {
      // Field signals are blocked so that onFieldChanged runs exactly once, from the call below.
      const QSignalBlocker quiet(w.field);
      w.field->setCurrentIndex(index);
    }
    onFieldChanged(i, true);
    if (index < 0) continue;
    // The relation is set after onFieldChanged has refilled the relation list.
    w.relation->setCurrentIndex(c.relation);
    if (c.kind == store::FilterKind::List) {
      w.listValue->setCurrentIndex(static_cast<int>(c.value1));
    } else if (c.group == store::kGroupTestDate) {
      const QString text = fromCp1252(c.text);
      const int plus = text.indexOf(QStringLiteral(" + "));
      w.value->setText(plus < 0 ? text : text.left(plus));
      // The text after " + " is the second date; for "01/02/03 + 04/05/06" the boxes get 01/02/03
      // and 04/05/06, and the 3 skips the separator.
      w.value2->setText(plus < 0 ? QString() : text.mid(plus + 3));
    } else if (c.kind == store::FilterKind::Text) {
      w.value->setText(fromCp1252(c.text));
    } else {
      w.value->setText(fromCp1252(c.text));
      // The first box takes the stored text, while the second is rebuilt from value2 through
      // numberText with blanks trimmed.
      w.value2->setText(utf8(std::string(common::trimBlanks(common::numberText(c.value2)))));
    }
  }
  c_[1].include->setChecked(s.include2);
  // Condition 3 is included only when condition 2 is also included.
  c_[2].include->setChecked(s.include2 && s.include3);
  (s.connectors[0] == store::kOr ? c_[1].orButton : c_[1].andButton)->setChecked(true);
  (s.connectors[1] == store::kOr ? c_[2].orButton : c_[2].andButton)->setChecked(true);
  // updateIncluded runs last so enabled states and colours match the restored boxes, even where
  // toggled did not fire because a check state did not change.
  updateIncluded();
}

void frmFilter::close(bool active, bool keepConditions) {
  if (keepConditions) session_.filter = collect();
  session_.filter.active = active;
  // closedByButton is set on every button path, and Cancel sets it too.
  session_.filter.closedByButton = true;
  if (active)
    accept();
  else
    reject();
}

void frmFilter::printList() {
  std::vector<std::string> chosen;
  // With Search All, every customer in the list is taken, selected or not.
  for (int r = 0; r < customers_->count(); ++r)
    if (searchAll_->isChecked() || customers_->item(r)->isSelected())
      chosen.push_back(customers_->item(r)->text().toStdString());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The list is built from the conditions on screen rather than the stored filter, so it reflects
  // edits not yet applied.
  const std::string text = store::printedFilterList(state_, chosen, collect());
  QApplication::restoreOverrideCursor();
  // The Filtered File List: the highlighted test can be opened from it.
  reports::FrmAnalysisReport view(
      reports::AnalysisMode::FilteredFileList, text, prompts_, this,
      [this](const reports::HighlightedFile& file) { return openListedTest(file); });
  view.setObjectName(QStringLiteral("frmFilterList"));
  view.exec();
}

bool frmFilter::openListedTest(const reports::HighlightedFile& file) {
  const std::filesystem::path folder = store::customerFolder(state_, file.folder);
  const std::string path = (folder / file.fileName).string();
  // Any of these steps returns false and stops the open: No to this question, Cancel on the
  // save-changes question, a cancelled save screen, or a failed open.
  if (prompts_.ask("Open Test ?", reports::openFileQuestion(path), common::Buttons::YesNo,
                   common::Icon::Question) != common::Answer::Yes)
    return false;
  const auto changes = store::askSaveChanges(state_, prompts_, store::SpecFileKind::Test,
                                             "Update Current File before Opening New Test");
  if (changes == common::Answer::Cancel) return false;
  if (changes == common::Answer::Yes) {
    frmSaveTest save(state_, prompts_, store::SpecFileKind::Test, this);
    if (save.exec() != QDialog::Accepted) return false;  // the changes stay, unsaved
  }
  if (!store::openFromLibrary(state_, prompts_, folder, file.fileName, store::SpecFileKind::Test))
    return false;
  // testOpened is emitted only after a successful open, before the confirmation message.
  emit testOpened();
  prompts_.message("Open Test", reports::fileOpenedMessage(file.fileName));
  return true;
}

}  // namespace vnx::ui
