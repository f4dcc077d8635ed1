/*
 * Shows the preferences as lists on four tabs, plus two title lines and a folder word, all editing
 * a working copy built from state.prefs. Each list reads its starting choice from that copy and
 * writes every choice back to it. OK writes the copy's choices and stays open if that fails, while
 * Cancel drops them. Up and Down step through one list of rows that runs across all the tabs,
 * switching tabs as needed. When the program's focus moves to a window this dialog did not open, a
 * queued check closes it as Cancel.
 */
#include "ui/specs/frm_preferences.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/graphs/frm_graph_colours.h"
#include "ui/graphs/graph_launch.h"
#include "ui/help/frm_help.h"
#include "ui/shell/qt_prompts.h"
#include "ui/text_codec.h"

namespace vnx::ui {

namespace {

// The rows of each tab, top to bottom. Every row this edition shows is on one.
const std::vector<int> kResultRows{3, 15, 18, 19, 20, 26, 33};
// Top-to-bottom order, not sorted: row 5 sits below rows 9 to 11 on the Main Screen tab.
const std::vector<int> kScreenRows{2, 9, 10, 11, 5, 13, 24};
// Not given to a tab directly; the Getting Data tab draws these rows in a frame above its own rows
// when buildTab gets true.
const std::vector<int> kNewDataRows{4, 12};  // the frame "When Getting New Data from Varnix"
const std::vector<int> kDataRows{14, 17, 27, 31};
const std::vector<int> kPrintRows{6, 8, 0};

// Auto-default is off, so Enter goes to OK, the one default button, whichever button has focus.
QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

frmPreferences::frmPreferences(shell::AppState& state, common::Prompts& prompts, QWidget* parent)
    : QDialog(parent), state_(state), prompts_(prompts), screen_(state.prefs) {
  setObjectName(QStringLiteral("frmPreferences"));
  setWindowTitle(fromCp1252(specs::kPreferencesCaption));
  // No close box: the window leaves by OK or Cancel.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("tabPreferences"));
  // Every tab caption in view: the window is never narrower than its tabs.
  tabs_->setUsesScrollButtons(false);
  // The tab order here also fixes the Up/Down order in order_: Results rows 0–6, Main Screen 7–13,
  // Getting Data 14–19 (frame rows first), then Printing 20–25.
  tabs_->addTab(buildTab(kResultRows, false), QStringLiteral("&Results"));
  tabs_->addTab(buildTab(kScreenRows, false), QStringLiteral("&Main Screen && Graphs"));
  tabs_->addTab(buildTab(kDataRows, true), QStringLiteral("&Getting Data"));
  tabs_->addTab(buildTextsTab(), QStringLiteral("&Printing && Folders"));

  auto* layout = new QHBoxLayout(this);
  // Nothing is cut off: the window does not shrink below what its rows need.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  layout->addWidget(tabs_, 1);
  layout->addWidget(buildButtons());
  // Focus starts on the first Results row, preference 3.
  if (!order_.empty()) order_.front()->setFocus();
}

// Returns nullptr for any number not placed on a tab, because only addList fills lists_.
QComboBox* frmPreferences::list(int number) const {
  const auto at = lists_.find(number);
  return at == lists_.end() ? nullptr : at->second;
}

QComboBox* frmPreferences::addList(QGridLayout* grid, int row, int number) {
  const shell::PreferenceRow* pref = shell::preferenceRow(number);
  auto* caption = new QLabel(fromCp1252(pref->caption));
  auto* box = new QComboBox;
  box->setObjectName(QStringLiteral("cboPref%1").arg(number));
  for (const std::string& item : pref->items) box->addItem(fromCp1252(item));
  // The start index is set before the signal is connected, so filling the list never calls choose.
  box->setCurrentIndex(static_cast<int>(screen_.item(number)));
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  caption->setBuddy(box);
  connect(box, &QComboBox::currentIndexChanged, this, [this, number](int index) {
    // An index of -1 means no item is selected, as after a clear, and there is no choice to
    // record.
    if (index >= 0) screen_.choose(number, index);
  });
  box->installEventFilter(this);
  grid->addWidget(caption, row, 0);
  grid->addWidget(box, row, 1, Qt::AlignLeft);
  lists_[number] = box;
  order_.push_back(box);
  return box;
}

QWidget* frmPreferences::buildTab(const std::vector<int>& rows, bool newDataFrame) {
  auto* page = new QWidget;
  auto* outer = new QVBoxLayout(page);
  if (newDataFrame) {
    auto* frame = new QGroupBox(fromCp1252(specs::kNewDataFrame), page);
    frame->setObjectName(QStringLiteral("fraNewData"));
    auto* grid = new QGridLayout(frame);
    // Column 2 is empty and takes all spare width, so the list stays against its caption instead
    // of drifting right.
    grid->setColumnStretch(2, 1);  // each list beside its caption
    for (std::size_t i = 0; i < kNewDataRows.size(); ++i)
      addList(grid, static_cast<int>(i), kNewDataRows[i]);
    outer->addWidget(frame);
  }
  auto* grid = new QGridLayout;
  grid->setColumnStretch(2, 1);  // each list beside its caption
  grid->setVerticalSpacing(8);
  for (std::size_t i = 0; i < rows.size(); ++i) addList(grid, static_cast<int>(i), rows[i]);
  outer->addLayout(grid);
  outer->addStretch();
  return page;
}

QWidget* frmPreferences::buildTextsTab() {
  QWidget* page = buildTab(kPrintRows, false);
  auto* outer = static_cast<QVBoxLayout*>(page->layout());
  // buildTab ended with a stretch; it is removed so the title and folder boxes go above it, and a
  // new stretch is added at the end.
  delete outer->takeAt(outer->count() - 1);  // the stretch goes below the texts

  auto* titles = new QGroupBox(QStringLiteral("Program Title Comments"), page);
  auto* grid = new QGridLayout(titles);
  const QString names[2] = {QStringLiteral("First"), QStringLiteral("Second")};
  for (int line = 0; line < 2; ++line) {
    auto* edit = new QLineEdit(fromCp1252(screen_.titleLine(line)), titles);
    edit->setObjectName(QStringLiteral("txtTitle%1").arg(line + 1));
    edit->setMaxLength(static_cast<int>(specs::kTitleLineLength));
    // The minimum width is two thirds of thirty 'M' widths, which equals twenty of them.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(30, QLatin1Char('M'))) * 2 /
                          3);
    // textEdited fires only on user typing, not on the initial text passed to the constructor, so
    // the copy is not written back to itself.
    connect(edit, &QLineEdit::textEdited, this,
            [this, line](const QString& text) { screen_.setTitleLine(line, toCp1252(text)); });
    edit->installEventFilter(this);
    auto* label = new QLabel(names[line], titles);
    label->setBuddy(edit);
    grid->addWidget(label, line, 0);
    grid->addWidget(edit, line, 1);
    titles_[line] = edit;
    order_.push_back(edit);
  }
  auto* tip = new QLabel(fromCp1252(specs::kTitleTip), titles);
  tip->setObjectName(QStringLiteral("lblTitleTip"));
  tip->setWordWrap(true);
  // Three lines are reserved so the wrapped tip keeps its height when the window narrows.
  tip->setMinimumHeight(tip->fontMetrics().lineSpacing() * 3);
  grid->addWidget(tip, 2, 0, 1, 2);
  outer->addWidget(titles);

  auto* folder = new QGridLayout;
  folder->setColumnStretch(2, 1);  // each list beside its caption
  folderWord_ = new QLineEdit(fromCp1252(screen_.folderWord()), page);
  folderWord_->setObjectName(QStringLiteral("txtFolderWord"));
  folderWord_->setMaxLength(static_cast<int>(specs::kFolderWordLength));
  // The box is capped at twelve 'M' widths beside a field limited to kFolderWordLength characters.
  folderWord_->setMaximumWidth(
      folderWord_->fontMetrics().horizontalAdvance(QString(12, QLatin1Char('M'))));
  connect(folderWord_, &QLineEdit::textEdited, this,
          [this](const QString& text) { screen_.setFolderWord(toCp1252(text)); });
  folderWord_->installEventFilter(this);
  auto* label = new QLabel(QStringLiteral("Test Folder Name in Program"), page);
  label->setBuddy(folderWord_);
  folder->addWidget(label, 0, 0);
  folder->addWidget(folderWord_, 0, 1, Qt::AlignLeft);
  outer->addLayout(folder);
  order_.push_back(folderWord_);
  outer->addStretch();
  return page;
}

QWidget* frmPreferences::buildButtons() {
  auto* column = new QWidget(this);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  QPushButton* okButton = button(column, "cmdOK", QStringLiteral("OK"));
  okButton->setDefault(true);
  connect(okButton, &QPushButton::clicked, this, &frmPreferences::ok);
  QPushButton* cancel = button(column, "cmdCancel", QStringLiteral("Cancel"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  QPushButton* help = button(column, "cmdHelp", QStringLiteral("Help"));
  connect(help, &QPushButton::clicked, this,
          [this] { ShowHelp(state_.programFolder, specs::kPreferencesHelpTopic, 0, this); });
  QPushButton* restart =
      button(column, "cmdRestartTips", QStringLiteral("Restart Showing Help Tips"));
  connect(restart, &QPushButton::clicked, this,
          [this] { specs::restartShowingHelpTips(state_, prompts_); });
  QPushButton* colours = button(column, "cmdGraphColors", QStringLiteral("Set Graph Colors"));
  connect(colours, &QPushButton::clicked, this, [this] { setGraphColours(); });
  QPushButton* off = button(column, "cmdTipsOff", QStringLiteral("Turn Off all Help Tips"));
  connect(off, &QPushButton::clicked, this,
          [this] { specs::turnOffAllHelpTips(state_, prompts_); });
  for (QPushButton* b : {okButton, cancel, help}) layout->addWidget(b);
  layout->addSpacing(16);
  for (QPushButton* b : {restart, colours, off}) layout->addWidget(b);
  layout->addStretch();
  return column;
}

void frmPreferences::setGraphColours() {
  // The graphs' back colour: the open session's, else the one kept in the settings.
  QWidget* main = parentWidget();
  // The settings value is used only when there is no parent; an open parent's graph session style
  // takes precedence.
  int back = static_cast<int>(state_.settings.graphOptions[shell::kBackgroundColour]);
  if (main) back = graphs::graphSessionStyle(main).background;
  graphs::GraphColours colours = graphs::loadGraphColours(state_.prefs, back);
  graphs::FrmGraphColours dialog(colours, state_.programFolder, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The colours are stored as soon as the colour screen's OK is pressed, independent of this
  // dialog's OK or Cancel.
  const common::FileResult written = graphs::storeGraphColours(state_, colours);
  if (!written) {
    prompts_.message(specs::kPreferencesCaption,
                     "The graph colors could not be saved (" + written.error + ").",
                     common::Icon::Warning);
    return;
  }
  // After a successful store, the working copy reloads the colours from state_.prefs so its chosen
  // set includes them; on failure it is left as it was.
  screen_.takeGraphColours(state_.prefs);
  if (main) graphs::graphSessionStyle(main).background = colours.backColour;
}

void frmPreferences::ok() {
  // On failure the dialog stays open with the edits intact, and the message points to Cancel as
  // the way out.
  const common::FileResult written = specs::storePreferences(state_, screen_.chosen());
  if (!written) {
    prompts_.message(specs::kPreferencesCaption,
                     "The preferences could not be saved (" + written.error +
                         ").\r\n\r\nThe preference files are unchanged; choose Cancel to close "
                         "without saving.",
                     common::Icon::Warning);
    return;
  }
  accept();
}

// Does not wrap: Up from index 0 gives -1 and nothing happens. Down from index 6 (row 33) gives 7,
// Main Screen row 2, and the Main Screen tab is brought up first so the target can take focus.
void frmPreferences::moveFocus(QWidget* from, int direction) {
  const auto at = std::find(order_.begin(), order_.end(), from);
  if (at == order_.end()) return;
  const auto index = (at - order_.begin()) + direction;
  if (index < 0 || index >= static_cast<long>(order_.size())) return;
  QWidget* target = order_[static_cast<std::size_t>(index)];
  for (int t = 0; t < tabs_->count(); ++t)
    if (tabs_->widget(t)->isAncestorOf(target)) tabs_->setCurrentIndex(t);
  target->setFocus(Qt::TabFocusReason);
}

bool frmPreferences::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(e);
    // Up and Down go from row to row; the lists change by the mouse, Alt+Down or typing.
    if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
        key->modifiers() == Qt::NoModifier) {
      moveFocus(static_cast<QWidget*>(watched), key->key() == Qt::Key_Up ? -1 : +1);
      return true;
    }
  }
  return QDialog::eventFilter(watched, e);
}

bool frmPreferences::event(QEvent* e) {
  // The base handler runs first; the check is queued with zero delay because the newly active
  // window is only known afterwards.
  const bool result = QDialog::event(e);
  // Judged once the focus has landed: the new active window is known only then.
  if (e->type() == QEvent::WindowDeactivate)
    QTimer::singleShot(0, this, &frmPreferences::closeIfFocusLeft);
  return result;
}

void frmPreferences::closeIfFocusLeft() {
  // While a prompt box is showing, the dialog stays open.
  if (!isVisible() || QtPrompts::dialogOpen()) return;
  QWidget* active = QApplication::activeWindow();
  // Another program, or a window this one opened (help, a message): it stays.
  if (!active || active == this) return;
  // Walks the parent chain, so windows parented to this dialog, such as help or the colour screen,
  // keep it open.
  for (QWidget* w = active; w; w = w->parentWidget())
    if (w == this) return;
  // Closes as Cancel, so the edits in the working copy are not stored.
  reject();
}

}  // namespace vnx::ui
