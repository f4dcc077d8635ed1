/*
 * A modal dialog that edits the alternate names of a GraphTitles one list line at a time, writing
 * straight into the caller's titles while keeping a copy to restore if the dialog is rejected. The
 * list holds one line per entry from titleEntries(sets, typesPerSet). Beside it are a read-only
 * label with the standard name, an edit box for the alternate and eight buttons. Every way of
 * leaving a line goes through pick() or store(), so the box's text lands in the line being left: a
 * list click, Enter, Tab, the arrow keys, focus loss and the buttons. The Use buttons set useAlt
 * and accept; Cancel, Escape and closing go through reject().
 */
#include "ui/graphs/frm_graph_titles.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/help/frm_help.h"
#include "ui/text_codec.h"

namespace vnx::graphs {

// titles_ is a reference, so each stored edit is live in the caller's titles; before_ is a copy
// taken here for reject() to restore.
FrmGraphTitles::FrmGraphTitles(GraphTitles& titles, int sets, int typesPerSet,
                               std::filesystem::path helpFolder, QWidget* parent)
    : QDialog(parent),
      titles_(titles),
      before_(titles),
      entries_(titleEntries(sets, typesPerSet)),
      helpFolder_(std::move(helpFolder)) {
  setObjectName(QStringLiteral("frmGraphTitles"));
  setWindowTitle(QStringLiteral("Edit Graph Title and Legend"));
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("lstTitles"));
  // The list's columns line up only in a fixed-pitch font.
  list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  list_->setMinimumSize(460, 180);
  layout->addWidget(list_, 1);

  auto* editRow = new QGridLayout;
  editRow->addWidget(new QLabel(QStringLiteral("Std Name Being Replaced"), this), 0, 0);
  std_ = new QLabel(this);
  std_->setObjectName(QStringLiteral("lblStdName"));
  std_->setFrameShape(QFrame::StyledPanel);
  std_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  editRow->addWidget(std_, 0, 1);
  editRow->addWidget(new QLabel(QStringLiteral("New Name"), this), 1, 0);
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("txtNewName"));
  // The filter turns Enter, Tab and the arrow keys in the box into line moves, instead of focus
  // changes or dialog defaults.
  edit_->installEventFilter(this);
  editRow->addWidget(edit_, 1, 1);
  editRow->setColumnStretch(1, 1);
  layout->addLayout(editRow);

  auto* buttons = new QGridLayout;
  int n = 0;
  // Places the buttons four to a row: the fifth button (n = 4) goes to row 1, column 0. With
  // auto-default off, Enter in the edit box clicks no button.
  auto button = [&](const char* name, const QString& text, auto slot) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    buttons->addWidget(b, n / 4, n % 4);
    ++n;
    return b;
  };
  button("cmdCopyAll", QStringLiteral("Copy All Std to New Names"), [this] { copyAllStandard(); });
  button("cmdBlankAll", QStringLiteral("Blank Out All New Names"), [this] { blankAll(); });
  button("cmdCopyOne", QStringLiteral("Copy Std Name to New"), [this] { copyStandard(); });
  button("cmdBlankOne", QStringLiteral("Blank Out New Name"), [this] { blankOne(); });
  button("cmdUseStd", QStringLiteral("Use Std Titles"), [this] { useTitles(false); });
  button("cmdUseNew", QStringLiteral("Use New Titles"), [this] { useTitles(true); });
  button("cmdCancel", QStringLiteral("Cancel"), [this] { cancel(); });
  QPushButton* help = button("cmdHelp", QStringLiteral("Help"), [this] {
    // ShowHelp is called only when a folder was given, and the button is disabled otherwise.
    if (!helpFolder_.empty()) ui::ShowHelp(helpFolder_, 566, 0, this);
  });
  help->setEnabled(!helpFolder_.empty());
  layout->addLayout(buttons);

  // pick() sets the row itself under a signal blocker; the row != current_ check also skips a row
  // that is already picked.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row != current_) pick(row);
  });
  // The list starts with no current row, so refresh() selects nothing and pick(0) loads the first
  // line. With no entries, pick(0) returns and current_ stays -1.
  refresh();
  pick(0);
  edit_->setFocus();
}

void FrmGraphTitles::refresh() {
  const int row = list_->currentRow();
  // Signals are blocked so that clear() and setCurrentRow() do not reach pick(), which would store
  // the box's text into another line.
  const QSignalBlocker quiet(list_);
  list_->clear();
  for (const auto& e : entries_) list_->addItem(ui::fromCp1252(titleListLine(titles_, e)));
  if (row >= 0) list_->setCurrentRow(row);
}

void FrmGraphTitles::store() {
  // Nothing is stored before the first pick.
  if (current_ < 0 || current_ >= static_cast<int>(entries_.size())) return;
  const auto& e = entries_[static_cast<std::size_t>(current_)];
  std::string text = ui::toCp1252(edit_->text());
  // Clips the text to the line's field length, the same limit pick() sets on the box.
  if (text.size() > alternateLength(e)) text.resize(alternateLength(e));
  auto& alt = alternateName(titles_, e);
  // An unchanged name leaves the list text alone.
  if (alt == text) return;
  alt = text;
  if (auto* item = list_->item(current_)) item->setText(ui::fromCp1252(titleListLine(titles_, e)));
}

void FrmGraphTitles::pick(int k) {
  if (k < 0 || k >= static_cast<int>(entries_.size())) return;
  // Stores while current_ still names the line being left.
  store();
  current_ = k;
  const auto& e = entries_[static_cast<std::size_t>(k)];
  std_->setText(ui::fromCp1252(standardName(titles_, e)));
  edit_->setMaxLength(static_cast<int>(alternateLength(e)));
  edit_->setText(ui::fromCp1252(alternateName(titles_, e)));
  // Selecting all lets typing replace the old name.
  edit_->selectAll();
  // Blocked so setCurrentRow() does not re-enter pick() through the currentRowChanged connection.
  const QSignalBlocker quiet(list_);
  list_->setCurrentRow(k);
}

void FrmGraphTitles::move(int by) {
  const int to = current_ + by;
  // Past either end the text is still stored, and a beep signals that the line stays.
  if (to < 0 || to >= static_cast<int>(entries_.size())) {
    store();
    QApplication::beep();
    return;
  }
  pick(to);
}

bool FrmGraphTitles::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Down, Enter and Tab go to the next line; Up and Backtab go to the previous one. Returning
    // true consumes the key.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
        key == Qt::Key_Down) {
      move(1);
      return true;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Backtab) {
      move(-1);
      return true;
    }
  }
  // Storing on focus loss keeps typed text when the user clicks the list or a button next; the
  // event still goes on to QDialog.
  if (watched == edit_ && event->type() == QEvent::FocusOut) store();
  return QDialog::eventFilter(watched, event);
}

void FrmGraphTitles::copyAllStandard() {
  copyAllStandardNames(titles_);
  refresh();
  // refresh() redraws the list only. Reloading the box keeps a later store() from writing the old
  // text back over the copied name.
  if (current_ >= 0)
    edit_->setText(
        ui::fromCp1252(alternateName(titles_, entries_[static_cast<std::size_t>(current_)])));
}

void FrmGraphTitles::blankAll() {
  blankAllAlternateNames(titles_);
  refresh();
  // Clears the box so the next store() writes a blank rather than the old name.
  edit_->clear();
}

void FrmGraphTitles::copyStandard() {
  if (current_ < 0) return;
  const auto& e = entries_[static_cast<std::size_t>(current_)];
  // The standard name is cut to the field length, then stored at once.
  edit_->setText(ui::fromCp1252(standardName(titles_, e).substr(0, alternateLength(e))));
  store();
}

void FrmGraphTitles::blankOne() {
  edit_->clear();
  store();
}

void FrmGraphTitles::useTitles(bool alternate) {
  // Stores first so the edit in progress is kept before accept().
  store();
  titles_.useAlt = alternate;
  accept();
}

void FrmGraphTitles::cancel() {
  reject();
}

void FrmGraphTitles::reject() {
  // The names as they were when the window opened.
  titles_ = before_;
  QDialog::reject();
}

}  // namespace vnx::graphs
