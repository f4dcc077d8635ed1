#include "ui/print/print_window.h"
#include "ui/specs/frm_spec_screen.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/shell/help_texts.h"
#include "ui/calcmenus/frm_calc_data.h"
#include "ui/help/frm_help.h"
#include "ui/text_codec.h"

namespace vnx::ui {

namespace {

using specs::RowKind;

// Rows beyond this many go into two columns of frames.
constexpr int kOneColumnRows = 9;

// Whether `window` was opened over `owner`: owned by it at any depth, across
// windows (QWidget::isAncestorOf stops at a window's edge).
bool ownedBy(const QWidget* window, const QWidget* owner) {
  for (const QWidget* w = window; w; w = w->parentWidget())
    if (w == owner) return true;
  return false;
}

bool typed(RowKind kind) {
  return kind == RowKind::Text || kind == RowKind::FreeText;
}

calcmenus::CalcTarget targetOfSpecSet(int specSet) {
  switch (specSet) {
    case 2:
      return calcmenus::CalcTarget::EngineNote;
    case 4:
      return calcmenus::CalcTarget::VehicleSpec;
    case 6:
      return calcmenus::CalcTarget::SuspensionSpec;
    default:
      return calcmenus::CalcTarget::TestCondition;
  }
}

}  // namespace

// Boxes of the model (warnings, questions, input boxes) are windows of this
// screen: it must not close while one is up (it takes the activation back
// when the box goes, as from any window of its own).
class frmSpecScreen::GuardedPrompts : public common::Prompts {
 public:
  GuardedPrompts(common::Prompts& inner, frmSpecScreen* window) : inner_(inner), window_(window) {}
  common::Answer ask(std::string_view title, std::string_view text, common::Buttons buttons,
                     common::Icon icon) override {
    const Mark mark(window_);
    return inner_.ask(title, text, buttons, icon);
  }
  std::optional<std::string> input(std::string_view title, std::string_view prompt,
                                   std::string_view defaultText) override {
    const Mark mark(window_);
    return inner_.input(title, prompt, defaultText);
  }
  std::optional<std::string> pickFile(const common::FileDialogRequest& request) override {
    const Mark mark(window_);
    return inner_.pickFile(request);
  }
  bool infoPage(int page, std::string_view text) override {
    const Mark mark(window_);
    return inner_.infoPage(page, text);
  }

 private:
  struct Mark {
    explicit Mark(QPointer<frmSpecScreen> w) : window(std::move(w)) {
      if (window) ++window->busy_;
    }
    ~Mark() {
      if (window) --window->busy_;
    }
    QPointer<frmSpecScreen> window;
  };
  common::Prompts& inner_;
  QPointer<frmSpecScreen> window_;
};

// Sees every window of the program hide: one of this screen's own (its
// children, or a box over it) hands the activation back to the screen.
class frmSpecScreen::ChildWatcher : public QObject {
 public:
  explicit ChildWatcher(frmSpecScreen* screen) : QObject(screen), screen_(screen) {}
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Hide && watched != screen_ && watched->isWidgetType())
      screen_->childHidden(static_cast<QWidget*>(watched));
    return false;
  }

 private:
  frmSpecScreen* screen_;
};

frmSpecScreen::frmSpecScreen(shell::AppState& state, common::Prompts& prompts,
                             const Factory& make, int helpTopic, int specSet, QWidget* parent)
    : QDialog(parent),
      state_(state),
      prompts_(std::make_unique<GuardedPrompts>(prompts, this)),
      helpTopic_(helpTopic),
      specSet_(specSet) {
  setObjectName(QStringLiteral("frmSpecScreen"));
  setModal(false);
  model_ = make(*prompts_);
  build();
  redraw();
  fitRows();
  // Windows of ours going (a calculator, help, a library screen) hand the
  // activation back here; other windows are the user leaving.
  watcher_ = new ChildWatcher(this);
  qApp->installEventFilter(watcher_);
}

frmSpecScreen::~frmSpecScreen() {
  qApp->removeEventFilter(watcher_);
}

void frmSpecScreen::childHidden(QWidget* w) {
  // Lists' pop-ups and tips come and go inside a window.
  const Qt::WindowType type = w->windowType();
  if ((type != Qt::Window && type != Qt::Dialog) || w == this || !isVisible() || left_) return;
  if (!ownedBy(w, this) && !w->isModal()) return;
  // A screen opened over this one (from the log book) takes the activation
  // back from its own windows; taking it here would close that screen.
  for (const frmSpecScreen* over : findChildren<frmSpecScreen*>())
    if (over != w && over->isVisible()) return;
  childClosing_ = true;
  QPointer<frmSpecScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self || !self->isVisible() || self->left_ || QApplication::activeModalWidget()) return;
    const QWidget* active = QApplication::activeWindow();
    if (active && !ownedBy(active, self)) {
      // The user went from our window straight to another one.
      self->childClosing_ = false;
      self->closeIfLeft();
      return;
    }
    if (!active) self->activateWindow();
  });
  QTimer::singleShot(400, this, [self] {
    if (self) self->childClosing_ = false;
  });
}

void frmSpecScreen::build() {
  auto* layout = new QVBoxLayout(this);
  bar_ = new QMenuBar(this);
  layout->setMenuBar(bar_);
  QAction* back = bar_->addAction(QStringLiteral("&Back"));
  back->setObjectName(QStringLiteral("mnuBack"));
  connect(back, &QAction::triggered, this, &frmSpecScreen::Back);

  file_ = bar_->addMenu(QStringLiteral("&File"));
  file_->setObjectName(QStringLiteral("mnuSpecFile"));
  // The screen prints as its window image; the blank worksheet is not
  // printed by this version, so its item stays greyed.
  printItems_ = file_->addSeparator();
  for (const auto& [name, caption] :
       {std::pair{"mnuPrinterSetup", "Windows Printer Setup"}, std::pair{"mnuPrint", "Print"},
        std::pair{"mnuPrintBlank", "Print Blank Worksheet"}}) {
    QAction* item = file_->addAction(QString::fromLatin1(caption));
    item->setObjectName(QString::fromLatin1(name));
    if (std::string_view(name) == "mnuPrint")
      connect(item, &QAction::triggered, this, [this] { ui::printWindow(this, &state_); });
    else if (std::string_view(name) == "mnuPrinterSetup")
      connect(item, &QAction::triggered, this, [this] { ui::printerSetupFor(this, &state_); });
    else
      item->setEnabled(false);
  }

  QAction* help = bar_->addAction(QStringLiteral("&Help"));
  help->setObjectName(QStringLiteral("mnuSpecHelp"));
  help->setEnabled(shell::readHelpPage(state_.programFolder, helpTopic_, 0, specSet_).has_value());
  connect(help, &QAction::triggered, this, [this] {
    // A child of this screen: it stays while the help is up.
    ShowHelp(state_.programFolder, helpTopic_, 0, this, specSet_);
  });

  // The frames, in one or two columns, scrolled when the window is small.
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  auto* inside = new QWidget(scroll_);
  columnsBox_ = new QHBoxLayout(inside);
  columnsBox_->setContentsMargins(0, 0, 0, 0);
  for (int c = 0; c < 2; ++c) {
    auto* column = new QVBoxLayout;
    columnsBox_->addLayout(column, 1);
    columns_.push_back(column);
  }

  std::vector<std::pair<std::string, std::vector<const specs::SpecRow*>>> groups;
  int total = 0;
  for (const specs::SpecRow& row : model_->rows()) {
    if (groups.empty() || groups.back().first != row.frame) groups.push_back({row.frame, {}});
    groups.back().second.push_back(&row);
    total += row.visible ? 1 : 0;
  }
  twoColumns_ = total > kOneColumnRows;
  // In two columns the first takes frames while they fit in half of the rows.
  int firstRows = 0;
  int column = 0;
  for (const auto& [title, rows] : groups) {
    int shown = 0;
    for (const specs::SpecRow* r : rows) shown += r->visible ? 1 : 0;
    if (twoColumns_ && column == 0 && firstRows > 0 && firstRows + shown > (total + 1) / 2)
      column = 1;
    frames_.push_back({buildFrame(title, rows), column, shown});
    if (column == 0) firstRows += shown;
  }
  arrangeFrames(twoColumns_ ? 2 : 1);
  scroll_->setWidget(inside);
  layout->addWidget(scroll_, 1);
  fitRows();

  auto* helpFrame = new QGroupBox(QStringLiteral("Help"), this);
  auto* helpLayout = new QVBoxLayout(helpFrame);
  help_ = new QLabel(helpFrame);
  help_->setObjectName(QStringLiteral("lblHelp"));
  help_->setWordWrap(true);
  help_->setTextFormat(Qt::PlainText);
  help_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  help_->setMinimumHeight(help_->fontMetrics().lineSpacing() * 3);
  helpLayout->addWidget(help_);
  helpFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  layout->addWidget(helpFrame);
  layout->addStretch(0);

  // Tab order follows the rows.
  QWidget* previous = nullptr;
  for (const Row& row : rows_) {
    for (QWidget* w : {editorOf(row), static_cast<QWidget*>(row.calculator)}) {
      if (!w) continue;
      if (previous) setTabOrder(previous, w);
      previous = w;
    }
  }
}

QGroupBox* frmSpecScreen::buildFrame(const std::string& title,
                                     const std::vector<const specs::SpecRow*>& rows) {
  auto* frame = new QGroupBox(fromCp1252(title));
  auto* grid = new QGridLayout(frame);
  // Spare width goes beside the values, not between caption and value.
  grid->setColumnStretch(3, 1);
  int line = 0;
  for (const specs::SpecRow* spec : rows) {
    Row row;
    row.field = spec->row;
    row.caption = new QLabel(frame);
    row.caption->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    row.caption->setTextFormat(Qt::PlainText);
    row.caption->setObjectName(QStringLiteral("lblSpec%1").arg(spec->row));
    QWidget* editor = nullptr;
    if (spec->kind == RowKind::List || spec->kind == RowKind::RememberedList) {
      row.list = new QComboBox(frame);
      row.list->setObjectName(QStringLiteral("cboSpec%1").arg(spec->row));
      // A list shows its items whole; a typed list is as wide as a text box.
      row.list->setSizeAdjustPolicy(spec->kind == RowKind::List
                                        ? QComboBox::AdjustToContents
                                        : QComboBox::AdjustToMinimumContentsLengthWithIcon);
      row.list->setMinimumContentsLength(12);
      const int field = spec->row;
      if (spec->kind == RowKind::RememberedList) {
        row.list->setEditable(true);
        row.list->setInsertPolicy(QComboBox::NoInsert);
        // A value picked from the list is taken as typed.
        connect(row.list, &QComboBox::activated, this, [this, field] {
          if (Row* r = rowFor(field); r && !redrawing_) leave(*r);
        });
      } else {
        connect(row.list, &QComboBox::activated, this, [this, field](int index) {
          if (redrawing_) return;
          call([&] { model_->chooseItem(field, index); });
        });
      }
      editor = row.list;
    } else {
      row.edit = new QLineEdit(frame);
      row.edit->setObjectName(QStringLiteral("txtSpec%1").arg(spec->row));
      row.edit->setMinimumWidth(row.edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12);
      if (spec->kind == RowKind::Shown) {
        row.edit->setReadOnly(true);
        row.edit->setFocusPolicy(Qt::NoFocus);
      }
      editor = row.edit;
    }
    editor->installEventFilter(this);
    row.caption->setBuddy(editor);
    row.caption->installEventFilter(this);
    grid->addWidget(row.caption, line, 0);
    grid->addWidget(editor, line, 1);
    if (spec->calculator != 0) {
      row.calculator = new QToolButton(frame);
      row.calculator->setObjectName(QStringLiteral("cmdCalc%1").arg(spec->row));
      row.calculator->setText(QStringLiteral("Calc"));
      row.calculator->setToolTip(
          QStringLiteral("Calculate this value (or press F2 in the row)"));
      row.calculator->setFocusPolicy(Qt::TabFocus);
      const int field = spec->row;
      connect(row.calculator, &QToolButton::clicked, this, [this, field] { openCalculator(field); });
      grid->addWidget(row.calculator, line, 2);
    }
    rows_.push_back(row);
    ++line;
  }
  return frame;
}

void frmSpecScreen::addFrame(QWidget* frame) {
  // Into the column with the fewest rows.
  int rows[2] = {0, 0};
  for (const Frame& f : frames_) rows[f.column] += f.rows;
  frames_.push_back({frame, twoColumns_ && rows[1] < rows[0] ? 1 : 0, 4});
  arrangeFrames(columnCount_ == 0 ? 1 : columnCount_, true);
}

std::vector<QWidget*> frmSpecScreen::takeFrames(QWidget* body) {
  std::vector<QWidget*> frames;
  for (QVBoxLayout* column : columns_)
    while (QLayoutItem* item = column->takeAt(0)) delete item;
  for (const Frame& f : frames_) frames.push_back(f.widget);
  for (const Row& row : rows_) row.caption->setMinimumWidth(0);
  body_ = body;
  auto* box = static_cast<QVBoxLayout*>(layout());
  box->insertWidget(box->indexOf(scroll_), body, 1);
  scroll_->hide();
  return frames;
}

void frmSpecScreen::showRow(int field) {
  if (QWidget* editor = rowEditor(field)) scroll_->ensureWidgetVisible(editor);
}

void frmSpecScreen::arrangeFrames(int columns, bool force) {
  if (body_) return;
  if (columns == columnCount_ && !force) return;
  columnCount_ = columns;
  for (QVBoxLayout* column : columns_)
    while (QLayoutItem* item = column->takeAt(0)) delete item;  // the frames stay, owned by the page
  for (const Frame& f : frames_) columns_[columns == 2 ? f.column : 0]->addWidget(f.widget);
  for (QVBoxLayout* column : columns_) column->addStretch(1);
  columnsBox_->setStretch(1, columns == 2 ? 1 : 0);
  fitRows();
}

void frmSpecScreen::fitRows() {
  if (body_) return;
  // Captions of one width, so the values line up from frame to frame; a
  // caption the screen renames later may widen them.
  int width = 0;
  for (const Row& row : rows_) width = std::max(width, row.caption->sizeHint().width());
  for (const Row& row : rows_)
    if (row.caption->minimumWidth() < width) row.caption->setMinimumWidth(width);
  // The rows take no more height than they need: the help box follows them.
  if (QWidget* inside = scroll_->widget()) {
    inside->adjustSize();
    scroll_->setMaximumHeight(inside->sizeHint().height() + 2 * scroll_->frameWidth());
  }
}

QSize frmSpecScreen::contentSizeHint() const {
  // The rows unscrolled, the menu bar and the help box.
  const QMargins m = layout()->contentsMargins();
  const int spacing = layout()->spacing();
  QSize size = body_ ? body_->sizeHint() : scroll_->widget()->sizeHint();
  size.rwidth() += m.left() + m.right() + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  size.rheight() += m.top() + m.bottom() + 2 * spacing + bar_->sizeHint().height() +
                    help_->parentWidget()->sizeHint().height();
  return size;
}

void frmSpecScreen::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  if (!twoColumns_ || body_) return;
  // Two columns while they fit side by side; one, scrolled down, when the window is narrow.
  int wanted = 0;
  for (int c = 0; c < 2; ++c) {
    int widest = 0;
    for (const Frame& f : frames_)
      if (f.column == c) widest = std::max(widest, f.widget->minimumSizeHint().width());
    wanted += widest;
  }
  wanted += columnsBox_->spacing() + 4;
  arrangeFrames(scroll_->width() >= wanted ? 2 : 1);
}

QWidget* frmSpecScreen::editorOf(const Row& row) const {
  return row.list ? static_cast<QWidget*>(row.list) : row.edit;
}

frmSpecScreen::Row* frmSpecScreen::rowOf(const QObject* widget) {
  for (Row& row : rows_)
    if (editorOf(row) == widget || row.caption == widget) return &row;
  return nullptr;
}

frmSpecScreen::Row* frmSpecScreen::rowFor(int field) {
  for (Row& row : rows_)
    if (row.field == field) return &row;
  return nullptr;
}

QWidget* frmSpecScreen::rowEditor(int field) const {
  for (const Row& row : rows_)
    if (row.field == field) return editorOf(row);
  return nullptr;
}

QLineEdit* frmSpecScreen::rowEdit(int field) const {
  for (const Row& row : rows_)
    if (row.field == field) return row.edit;
  return nullptr;
}

QComboBox* frmSpecScreen::rowList(int field) const {
  for (const Row& row : rows_)
    if (row.field == field) return row.list;
  return nullptr;
}

QLabel* frmSpecScreen::rowCaption(int field) const {
  for (const Row& row : rows_)
    if (row.field == field) return row.caption;
  return nullptr;
}

QToolButton* frmSpecScreen::calculatorButton(int field) const {
  for (const Row& row : rows_)
    if (row.field == field) return row.calculator;
  return nullptr;
}

void frmSpecScreen::redraw() {
  redrawing_ = true;
  setWindowTitle(fromCp1252(model_->caption()));
  for (Row& row : rows_) {
    const specs::SpecRow* spec = model_->row(row.field);
    if (!spec) continue;
    QWidget* editor = editorOf(row);
    row.caption->setText(fromCp1252(spec->caption));
    for (QWidget* w : {static_cast<QWidget*>(row.caption), editor}) {
      w->setVisible(spec->visible);
      w->setEnabled(spec->enabled);
    }
    if (row.calculator) {
      // Only menus the program has; the others stay greyed.
      const bool known =
          hasOwnCalculator(row.field) ||
          calcmenus::calcMenuTypeInfo(static_cast<calcmenus::CalcMenuType>(spec->calculator))
              .has_value();
      row.calculator->setVisible(spec->visible);
      row.calculator->setEnabled(known && spec->enabled && spec->calculatorEnabled);
    }
    if (row.edit) {
      const QString text = fromCp1252(spec->text);
      if (row.edit->text() != text) row.edit->setText(text);
    } else {
      QStringList items;
      for (const auto& item : spec->items) items << fromCp1252(item);
      QStringList shown;
      for (int i = 0; i < row.list->count(); ++i) shown << row.list->itemText(i);
      if (shown != items) {
        row.list->clear();
        row.list->addItems(items);
      }
      if (row.list->isEditable()) {
        row.list->setCurrentIndex(-1);
        row.list->setEditText(fromCp1252(spec->text));
      } else {
        row.list->setCurrentIndex(spec->item >= 0 && spec->item < row.list->count() ? spec->item
                                                                                     : -1);
      }
    }
  }
  redrawExtra();
  redrawing_ = false;
  fitRows();
  // A row greyed or hidden under the focus passed it on: the model follows.
  if (Row* r = rowOf(focusWidget()); r && model_->focusRow() != r->field && editorOf(*r) == focusWidget())
    model_->enterRow(r->field);
  if (model_->focusRow() >= 0) help_->setText(fromCp1252(model_->helpText()));
}

bool frmSpecScreen::call(const std::function<void()>& fn) {
  QPointer<frmSpecScreen> self(this);
  ++busy_;
  fn();
  if (!self) return false;
  --busy_;
  redraw();
  return true;
}

std::string frmSpecScreen::editorText(const Row& row) const {
  if (row.edit) return toCp1252(row.edit->text());
  return toCp1252(row.list->currentText());
}

void frmSpecScreen::enter(Row& row) {
  if (model_->focusRow() != row.field) {
    model_->enterRow(row.field);
    help_->setText(fromCp1252(model_->helpText()));
  }
  // Entering a row selects its text, so typing replaces it.
  if (QLineEdit* edit = row.edit ? row.edit : row.list->lineEdit()) {
    QPointer<QLineEdit> e(edit);
    QTimer::singleShot(0, edit, [e] {
      if (e && e->hasFocus()) e->selectAll();
    });
  }
  showRow(row.field);
}

bool frmSpecScreen::leave(Row& row) {
  const specs::SpecRow* spec = model_->row(row.field);
  if (!spec || busy_ > 0 || redrawing_) return true;
  if (!typed(spec->kind) && spec->kind != RowKind::RememberedList) return true;
  const std::string text = editorText(row);
  // Only what was changed is handed over: leaving a row as filled is no edit.
  if (text == spec->text) return true;
  const int field = row.field;
  bool accepted = true;
  if (!call([&] { accepted = model_->leaveRow(field, text); })) return false;
  if (!accepted) {
    QPointer<QWidget> editor(rowEditor(field));
    QTimer::singleShot(0, this, [editor] {
      if (editor) editor->setFocus(Qt::OtherFocusReason);
    });
  }
  return accepted;
}

void frmSpecScreen::focusRow(int field) {
  showRow(field);
  if (QWidget* editor = rowEditor(field)) editor->setFocus(Qt::TabFocusReason);
}

void frmSpecScreen::move(Row& row, int step) {
  const int field = row.field;
  if (!leave(row)) return;
  const int next = model_->nextRow(field, step);
  if (next != field) focusRow(next);
}

void frmSpecScreen::openCalculator(int field) {
  const specs::SpecRow* spec = model_->row(field);
  if (!spec || !spec->enabled || !spec->calculatorEnabled || spec->calculator == 0) return;
  const auto type = static_cast<calcmenus::CalcMenuType>(spec->calculator);
  if (!hasOwnCalculator(field) && !calcmenus::calcMenuTypeInfo(type)) return;
  // The row being typed in counts as left, so the menu starts from its value.
  if (Row* current = rowFor(model_->focusRow()); current && !leave(*current)) return;
  QPointer<frmSpecScreen> self(this);
  if (ownCalculator(field) || !self || !calcmenus::calcMenuTypeInfo(type)) return;
  auto context = std::make_shared<calcmenus::CalcMenuContext>();
  context->programFolder = state_.programFolder;
  context->now = localNow();
  context->prompts = prompts_.get();
  const calcmenus::CalcTarget own = targetOfSpecSet(specSet_);
  // The menu is a child of this window, so these never outlive it.
  context->read = [this, own](calcmenus::CalcTarget target, int f) -> std::string {
    if (target == own) {
      const specs::SpecRow* r = model_->row(f);
      return r ? r->text : std::string();
    }
    return readOther(target, f);
  };
  context->write = [this, own](const std::vector<calcmenus::CalcWrite>& writes) {
    call([&] {
      for (const calcmenus::CalcWrite& w : writes)
        if (w.target != own || !model_->row(w.field))
          writeOther(w);
        else
          model_->setFromCalculator(w.field, w.value);
    });
  };
  openCalculatorMenu(this, type, std::move(context), *prompts_);
}

std::string frmSpecScreen::readOther(calcmenus::CalcTarget, int) {
  return {};
}

bool frmSpecScreen::writeOther(const calcmenus::CalcWrite&) {
  return false;
}

bool frmSpecScreen::eventFilter(QObject* watched, QEvent* e) {
  Row* row = rowOf(watched);
  if (!row) return QDialog::eventFilter(watched, e);
  const bool caption = watched == row->caption;
  switch (e->type()) {
    case QEvent::MouseButtonPress:
      // A click on the caption is a click on its row.
      if (caption && editorOf(*row)->isEnabled()) focusRow(row->field);
      break;
    case QEvent::MouseButtonRelease:
      // A click on a computed value opens the calculator that computes it.
      if (!caption && row->edit && row->edit->isReadOnly() && row->calculator &&
          static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        openCalculator(row->field);
        return true;
      }
      break;
    case QEvent::FocusIn:
      if (!caption && !redrawing_) enter(*row);
      break;
    case QEvent::FocusOut: {
      if (caption || redrawing_) break;
      // A list opening, a menu or another window is not leaving the row.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(e)->reason();
      if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) break;
      leave(*row);
      break;
    }
    case QEvent::KeyPress: {
      if (caption) break;
      const auto* key = static_cast<QKeyEvent*>(e);
      const bool popupOpen = row->list && row->list->view()->isVisible();
      if (popupOpen) break;
      if (key->key() == Qt::Key_F2) {
        openCalculator(row->field);
        return true;
      }
      if (key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) break;
      // Enter and the arrows move between rows; a list's choice never changes by them.
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
          key->key() == Qt::Key_Down) {
        move(*row, +1);
        return true;
      }
      if (key->key() == Qt::Key_Up) {
        move(*row, -1);
        return true;
      }
      break;
    }
    default:
      break;
  }
  return QDialog::eventFilter(watched, e);
}

void frmSpecScreen::closeIfLeft() {
  if (left_ || !isVisible() || isActiveWindow() || busy_ > 0 || childClosing_) return;
  QWidget* active = QApplication::activeWindow();
  // Nothing of ours active (another program): not a window of this program.
  if (!active || ownedBy(active, this)) return;
  if (QApplication::activeModalWidget() || active->isModal()) return;
  close();
}

void frmSpecScreen::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  if (e->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) {
    childClosing_ = false;
    return;
  }
  // Decided once the activation has settled.
  QPointer<frmSpecScreen> self(this);
  QTimer::singleShot(0, this, [self] {
    if (self) self->closeIfLeft();
  });
}

bool frmSpecScreen::leaveScreen() {
  if (left_) return true;
  left_ = true;
  // The row being typed in counts as left.
  if (Row* current = rowFor(model_->focusRow())) leave(*current);
  QPointer<frmSpecScreen> self(this);
  ++busy_;
  const bool closed = model_->close();
  if (!self) return false;
  --busy_;
  if (closed) return true;
  // A closing question kept the screen open: it shows what the answer put back.
  left_ = false;
  redraw();
  return false;
}

void frmSpecScreen::Back() {
  accept();
}

void frmSpecScreen::done(int result) {
  QPointer<frmSpecScreen> self(this);
  if (!leaveScreen() || !self) return;
  QDialog::done(result);
}

}  // namespace vnx::ui
