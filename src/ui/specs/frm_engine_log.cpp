/*
 * Builds the engine log book on the generic spec-screen window: the base constructor makes the
 * rows, then buildBody parks the base's frames, moves their rows into three tabbed pages and adds
 * the comments box. Every tab change goes through chooseTab, which asks the EngineLogScreen model
 * and mirrors its answer onto the tab bar and the page stack. redrawExtra refreshes what is built
 * here: which jet columns show, suggestion colours, the named labels, the grid headings and the
 * comments. arrangeColumns reflows the jet columns and the last tab's frames on every resize.
 */
#include "ui/specs/frm_engine_log.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScrollArea>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/text_codec.h"

namespace vnx::ui {

namespace {

constexpr int kEngineLogSpecSet = 8;
constexpr int kSpecScreenHelp = 570;
constexpr int kColumns = 4;
constexpr int kFuelSystem = 0;
constexpr int kCompareSequence = 20;
// Rows 29..36 are the two suggested-jet rows of each column, 28 + c and 32 + c in jetColumnRows.
constexpr int kFirstSuggestion = 29;
constexpr int kLastSuggestion = 36;

// The rows of jet column c (1..4), top to bottom: jets, power valve, air
// bleeds, then the comparison run's and the suggested jets.
std::vector<int> jetColumnRows(int c) {
  // For column 2 this gives rows 2, 6, 10, 14, 22, 26, 44, 30, 34.
  return {c, c + 4, 8 + c, 12 + c, 20 + c, 24 + c, 42 + c, 28 + c, 32 + c};
}

// Rows laid out as plain caption and value lines, by frame.
const std::vector<int> kFuelOtherRows = {17, 18, 19};
const std::vector<int> kOtherFuelSpecs = {39, 40, 41, 42, 47, 48, 49};

// Inclusive at both ends, so range(100, 113) yields 14 rows; empty when first > last.
std::vector<int> range(int first, int last) {
  std::vector<int> rows;
  for (int f = first; f <= last; ++f) rows.push_back(f);
  return rows;
}

// "Cyl 3 Leak Down, %" as its two headings: "Cyl 3" and "Leak Down, %".
std::pair<QString, QString> splitCylinderCaption(const QString& caption) {
  static const QString cyl = QStringLiteral("Cyl ");
  // Tracing "Cyl 3 Leak Down, %": the next space after index 4 is at 5, so left(5) is "Cyl 3" and
  // mid(6) is "Leak Down, %". A caption not starting with "Cyl " goes whole into the second
  // heading.
  if (!caption.startsWith(cyl)) return {QString(), caption};
  const int end = caption.indexOf(QLatin1Char(' '), cyl.size());
  // "Cyl 3" with no further space goes whole into the first heading.
  if (end < 0) return {caption, QString()};
  return {caption.left(end), caption.mid(end + 1)};
}

}  // namespace

// Any colour other than LightRed or Red, Black included, ends as black.
QColor suggestionColour(specs::JetColour colour) {
  switch (colour) {
    case specs::JetColour::LightRed:
      return QColor(0xff, 0x66, 0x66);
    case specs::JetColour::Red:
      return QColor(0xc0, 0x00, 0x00);
    case specs::JetColour::Black:
      break;
  }
  return QColor(Qt::black);
}

frmEngineLog::frmEngineLog(shell::AppState& state, common::Prompts& prompts, QWidget* parent)
    : frmSpecScreen(
          state, prompts,
          [&state](common::Prompts& p) -> std::unique_ptr<specs::SpecScreen> {
            // The base is given a factory, so the model is opened with whichever prompts the base
            // hands it.
            return specs::openEngineLogScreen(state, p);
          },
          kSpecScreenHelp, kEngineLogSpecSet, parent) {
  setObjectName(QStringLiteral("frmEngineLog"));
  // If the base has no mnuBack action, the caption is simply left as it is.
  if (auto* back = findChild<QAction*>(QStringLiteral("mnuBack")))
    back->setText(QStringLiteral("&Back (ok)"));
  auto* item = new QAction(QStringLiteral("&New"), fileMenu());
  item->setObjectName(QStringLiteral("mnuEngineLogNew"));
  // insertAction places New before printItems(), so it sits above the print entries.
  fileMenu()->insertAction(printItems(), item);
  connect(item, &QAction::triggered, this, &frmEngineLog::New);
  buildBody();
  // Computed values read as labels, not as boxes to type into.
  for (const specs::SpecRow& row : model().rows())
    if (QLineEdit* edit = row.kind == specs::RowKind::Shown ? rowEdit(row.row) : nullptr) {
      QPalette palette = edit->palette();
      palette.setColor(QPalette::Base, palette.color(QPalette::Window));
      edit->setPalette(palette);
    }
  redraw();
}

specs::EngineLogScreen& frmEngineLog::engine() {
  // Relies on the model being the EngineLogScreen that the constructor's factory opened.
  return static_cast<specs::EngineLogScreen&>(model());
}

// Each page scrolls inside its own area instead of growing the window when its rows are taller
// than the space.
QScrollArea* frmEngineLog::page(QWidget* inside) {
  auto* area = new QScrollArea;
  area->setWidgetResizable(true);
  area->setFrameShape(QFrame::NoFrame);
  area->setWidget(inside);
  return area;
}

void frmEngineLog::addRow(QGridLayout* grid, int line, int field, int column) {
  QLabel* caption = rowCaption(field);
  QWidget* editor = rowEditor(field);
  // A field without a caption or an editor leaves its grid line empty. With the default column 0,
  // the caption goes in column 0 and the editor in column 1.
  if (!caption || !editor) return;
  grid->addWidget(caption, line, column);
  grid->addWidget(editor, line, column + 1);
}

void frmEngineLog::buildBody() {
  auto* body = new QWidget(this);
  const std::vector<QWidget*> frames = takeFrames(body);
  // The frames of the plain layout give up their rows to the tabs' own.
  holder_ = new QWidget(this);
  holder_->hide();
  for (QWidget* frame : frames) {
    // Deleting each frame's layout frees its rows for addRow to place in the new grids. The
    // emptied frames stay alive, but hidden, under holder_.
    delete frame->layout();
    frame->setParent(holder_);
  }

  auto* box = new QVBoxLayout(body);
  box->setContentsMargins(0, 0, 0, 0);
  tabs_ = new QTabBar(body);
  tabs_->setObjectName(QStringLiteral("tabEngine"));
  tabs_->setFocusPolicy(Qt::StrongFocus);
  tabs_->setExpanding(false);
  tabs_->setDrawBase(true);
  for (const specs::EngineTab& tab : engine().tabs()) tabs_->addTab(fromCp1252(tab.caption));
  box->addWidget(tabs_);

  pages_ = new QStackedWidget(body);
  auto* delivery = new QGroupBox(QStringLiteral("Fuel Delivery"));
  auto* other = new QGroupBox(QStringLiteral("Other Fuel Specs"));
  // Page order must match the model's tab indices, because chooseTab uses one index for both the
  // tab bar and pages_: 0 fuel, 1 mechanical, 2 the rest.
  pages_->addWidget(page(fuelPage(delivery, other)));
  auto* checks = new QGroupBox(QStringLiteral("Mechanical Checks"));
  pages_->addWidget(page(mechanicalPage(checks)));
  std::vector<QWidget*> otherFrames;
  for (const char* title : {"Ignition", "Temperatures and Pressures", "Supercharger/Turbocharger"})
    otherFrames.push_back(new QGroupBox(QString::fromLatin1(title)));
  pages_->addWidget(page(otherPage(otherFrames)));
  // Stretch 1 gives the pages all the spare height left over from the tabs and the comments.
  box->addWidget(pages_, 1);

  auto* commentFrame = new QGroupBox(QStringLiteral("Engine Comments"), body);
  auto* commentLayout = new QVBoxLayout(commentFrame);
  comments_ = new QPlainTextEdit(commentFrame);
  comments_->setObjectName(QStringLiteral("txtEngineComments"));
  comments_->setTabChangesFocus(true);
  // Room for the tabs first: three lines, scrolled beyond.
  comments_->setMaximumHeight(comments_->fontMetrics().lineSpacing() * 3 + 12);
  commentLayout->addWidget(comments_);
  box->addWidget(commentFrame);
  // Every keystroke is kept: the comments go with the engine's specs.
  connect(comments_, &QPlainTextEdit::textChanged, this, [this] {
    // Each change marks both the test and the engine as changed; redrawExtra blocks this signal
    // when it fills the box, so loading does not count as an edit.
    state_.comments.EngineComments = toCp1252Lines(comments_->toPlainText());
    state_.TestChanged = 1;
    state_.engineChanged = true;
  });

  // A click on a tab still goes through the model, which may settle on a different tab.
  connect(tabs_, &QTabBar::currentChanged, this, [this](int tab) { chooseTab(tab); });
  // Keyboard: Ctrl+Tab and Ctrl+PgDn to the next tab, with Shift or PgUp back.
  const auto step = [this](int by) {
    const int n = tabs_->count();
    // Wraps both ways: with 3 tabs, stepping back from 0 gives (0 - 1 + 3) % 3 = 2. Setting the
    // index fires currentChanged and so chooseTab before the focus moves.
    tabs_->setCurrentIndex((tabs_->currentIndex() + by + n) % n);
    focusFirstRowOfTab();
  };
  for (const QKeySequence& key :
       {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)})
    connect(new QShortcut(key, this), &QShortcut::activated, this, [step] { step(1); });
  for (const QKeySequence& key :
       {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
    connect(new QShortcut(key, this), &QShortcut::activated, this, [step] { step(-1); });

  // The first tab and page come from the model, not from the tab bar's default.
  chooseTab(engine().currentTab());
}

QWidget* frmEngineLog::fuelPage(QWidget* delivery, QWidget* other) {
  auto* inside = new QWidget;
  auto* column = new QVBoxLayout(inside);

  auto* fuel = new QVBoxLayout(delivery);
  auto* top = new QGridLayout;
  addRow(top, 0, kFuelSystem);
  addRow(top, 1, kCompareSequence);
  // The comparison run: its file and both runs' air.
  auto* compare = new QGridLayout;
  // Each label is registered in shown_ under its name, so redrawExtra can fill it from
  // model().shown(); its object name becomes, for example, "lbl_compare_file".
  const auto label = [&](const char* name, int line, int col) {
    auto* l = new QLabel(delivery);
    l->setObjectName(QStringLiteral("lbl_%1").arg(QLatin1String(name)));
    l->setTextFormat(Qt::PlainText);
    compare->addWidget(l, line, col);
    shown_.emplace_back(name, l);
  };
  label("compare_file", 0, 0);
  label("compare_sequence", 0, 1);
  label("density_alt", 1, 0);
  label("dry_density_alt", 1, 1);
  label("compare_density_alt", 2, 0);
  label("compare_dry_density_alt", 2, 1);
  compare->setHorizontalSpacing(24);
  compare->setColumnStretch(2, 1);
  // The comparison labels span all three columns of the top grid's third line.
  top->addLayout(compare, 2, 0, 1, 3);
  top->setColumnStretch(2, 1);
  fuel->addLayout(top);

  jetGrid_ = new QGridLayout;
  for (int c = 1; c <= kColumns; ++c) {
    auto* frame = new QFrame(delivery);
    frame->setObjectName(QStringLiteral("fraJets%1").arg(c));
    frame->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(frame);
    int line = 0;
    for (int field : jetColumnRows(c)) {
      // The power valve lists show their items whole only when open.
      if (QComboBox* list = rowList(field))
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
      addRow(grid, line++, field);
    }
    grid->setColumnStretch(1, 1);
    // The frames are pushed in column order, so index i holds column i + 1, as jetColumn and
    // redrawExtra assume.
    jetColumns_.push_back(frame);
  }
  // jetGrid_ stays empty until arrangeColumns places the frames.
  fuel->addLayout(jetGrid_);
  auto* rest = new QGridLayout;
  int line = 0;
  for (int field : kFuelOtherRows) addRow(rest, line++, field);
  rest->setColumnStretch(2, 1);
  fuel->addLayout(rest);
  column->addWidget(delivery);

  auto* grid = new QGridLayout(other);
  line = 0;
  for (int field : kOtherFuelSpecs) addRow(grid, line++, field);
  grid->setColumnStretch(2, 1);
  column->addWidget(other);
  column->addStretch(1);
  // Places the jet columns now; otherGrid_ is still null here, so the last tab's frames wait for
  // otherPage.
  arrangeColumns();
  return inside;
}

QWidget* frmEngineLog::mechanicalPage(QWidget* checks) {
  auto* inside = new QWidget;
  auto* column = new QVBoxLayout(inside);
  auto* grid = new QGridLayout(checks);
  // Ten cylinders down, five checks across; the captions become the headings.
  for (int k = 0; k < specs::kMechanicalColumns; ++k) {
    auto* head = new QLabel(checks);
    head->setAlignment(Qt::AlignCenter);
    head->setWordWrap(true);
    grid->addWidget(head, 0, k + 1);
    checkHeads_.push_back(head);
  }
  for (int cyl = 0; cyl < specs::kMechanicalCylinders; ++cyl) {
    auto* head = new QLabel(checks);
    grid->addWidget(head, cyl + 1, 0);
    cylinderHeads_.push_back(head);
    for (int k = 0; k < specs::kMechanicalColumns; ++k) {
      // Rows run cylinder by cylinder within each check: with 10 cylinders, check k = 1 and
      // cylinder index 2 is kFirstMechanicalCheck + 12.
      const int field = specs::kFirstMechanicalCheck + k * specs::kMechanicalCylinders + cyl;
      // The grid's headings replace the captions, so each caption is moved to the hidden holder_;
      // redrawExtra gives the full caption to the editor's accessible name instead.
      if (QLabel* caption = rowCaption(field)) caption->setParent(holder_);
      if (QWidget* editor = rowEditor(field)) grid->addWidget(editor, cyl + 1, k + 1);
    }
  }
  for (int k = 0; k < specs::kMechanicalColumns; ++k) grid->setColumnStretch(k + 1, 1);
  column->addWidget(checks);
  column->addStretch(1);
  return inside;
}

QWidget* frmEngineLog::otherPage(const std::vector<QWidget*>& frames) {
  auto* inside = new QWidget;
  // One list per frame, in frame order: 14, 13 and 21 rows. rows[i] is indexed by frame, so frames
  // must number at most three.
  const std::vector<std::vector<int>> rows = {range(100, 113), range(114, 126), range(127, 147)};
  for (std::size_t i = 0; i < frames.size(); ++i) {
    auto* grid = new QGridLayout(frames[i]);
    int line = 0;
    for (int field : rows[i]) addRow(grid, line++, field);
    grid->setColumnStretch(1, 1);
  }
  otherFrames_ = frames;
  otherGrid_ = new QGridLayout(inside);
  arrangeColumns();
  return inside;
}

void frmEngineLog::arrangeColumns() {
  // The jet columns side by side while they fit, else two by two; the
  // frames of the last tab in two columns when the window is wide.
  const int width = pages_ ? pages_->width() - 40 : 0;
  int widest = 0;
  for (QFrame* f : jetColumns_) widest = std::max(widest, f->sizeHint().width());
  // For example, with the widest frame at 250 pixels all four fit from a width of 4 × 258 = 1032.
  const int perLine = width >= kColumns * (widest + 8) ? kColumns : 2;
  // The grid is rebuilt only when the count changes; jetsPerLine_ starts at 0, so the first call
  // always places the frames.
  if (jetGrid_ && perLine != jetsPerLine_) {
    jetsPerLine_ = perLine;
    for (QFrame* f : jetColumns_) jetGrid_->removeWidget(f);
    for (std::size_t i = 0; i < jetColumns_.size(); ++i)
      jetGrid_->addWidget(jetColumns_[i], static_cast<int>(i) / perLine,
                          static_cast<int>(i) % perLine, Qt::AlignTop);
  }
  if (!otherGrid_ || otherFrames_.size() < 3) return;
  // Two columns once frames 0 and 2 fit side by side with a 16-pixel gap, since frame 1 sits below
  // frame 0.
  const int two = otherFrames_[0]->sizeHint().width() + otherFrames_[2]->sizeHint().width() + 16;
  const int columns = width >= two ? 2 : 1;
  // otherColumns_ starts at 0, so the first call always places the frames.
  if (columns == otherColumns_) return;
  otherColumns_ = columns;
  for (QWidget* f : otherFrames_) otherGrid_->removeWidget(f);
  if (columns == 2) {
    otherGrid_->addWidget(otherFrames_[0], 0, 0);
    otherGrid_->addWidget(otherFrames_[1], 1, 0);
    // The third frame spans both rows on the right, next to the first two stacked on the left.
    otherGrid_->addWidget(otherFrames_[2], 0, 1, 2, 1, Qt::AlignTop);
  } else {
    for (int i = 0; i < 3; ++i)
      otherGrid_->addWidget(otherFrames_[static_cast<std::size_t>(i)], i, 0);
  }
  // The stretch on the row below the frames keeps them pressed to the top.
  otherGrid_->setRowStretch(3, 1);
}

void frmEngineLog::resizeEvent(QResizeEvent* e) {
  // The base handles the event first; then the columns reflow to the new width.
  frmSpecScreen::resizeEvent(e);
  arrangeColumns();
}

QLabel* frmEngineLog::shownLabel(const std::string& name) const {
  // Returns the first entry with that name, or nullptr when none is registered.
  for (const auto& [n, label] : shown_)
    if (n == name) return label;
  return nullptr;
}

QFrame* frmEngineLog::jetColumn(int column) const {
  // Column numbers are 1-based; anything outside 1..size yields nullptr.
  if (column < 1 || column > static_cast<int>(jetColumns_.size())) return nullptr;
  return jetColumns_[static_cast<std::size_t>(column - 1)];
}

void frmEngineLog::chooseTab(int tab) {
  if (!tabs_) return;
  engine().chooseTab(tab);
  // The widgets follow what currentTab() reports, not the argument, so a tab the model would not
  // take is undone here.
  const int current = engine().currentTab();
  if (tabs_->currentIndex() != current) {
    // Blocking signals keeps this correction from firing currentChanged and re-entering chooseTab.
    const QSignalBlocker quiet(tabs_);
    tabs_->setCurrentIndex(current);
  }
  pages_->setCurrentIndex(current);
  // The chosen tab's caption black, the others grey.
  for (int t = 0; t < tabs_->count(); ++t)
    tabs_->setTabTextColor(t, t == current ? QColor(Qt::black) : QColor(Qt::darkGray));
}

void frmEngineLog::focusFirstRowOfTab() {
  for (const specs::SpecRow& row : model().rows()) {
    // Hidden, disabled and Shown rows are skipped; the first remaining row, in model order, on the
    // current tab takes the focus.
    if (!row.visible || !row.enabled || row.kind == specs::RowKind::Shown) continue;
    if (engine().tabOfRow(row.row) != engine().currentTab()) continue;
    if (QWidget* editor = rowEditor(row.row)) {
      editor->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

void frmEngineLog::showRow(int field) {
  const int tab = engine().tabOfRow(field);
  // A negative tab means the row lies on no tab, so the current tab stays.
  if (tab >= 0 && tab != engine().currentTab()) chooseTab(tab);
  if (auto* area = qobject_cast<QScrollArea*>(pages_ ? pages_->currentWidget() : nullptr))
    if (QWidget* editor = rowEditor(field)) area->ensureWidgetVisible(editor);
}

void frmEngineLog::redrawExtra() {
  // Guards against calls before buildBody has made the tabs and columns.
  if (!tabs_) return;
  const int jets = engine().carburettors().jets();
  for (int c = 1; c <= kColumns; ++c)
    jetColumns_[static_cast<std::size_t>(c - 1)]->setVisible(jets >= 2 * c);
  for (int field = kFirstSuggestion; field <= kLastSuggestion; ++field) {
    QLineEdit* edit = rowEdit(field);
    if (!edit) continue;
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, suggestionColour(engine().colourOf(field)));
    edit->setPalette(palette);
  }
  for (const auto& [name, value] : model().shown())
    if (QLabel* label = shownLabel(name)) label->setText(fromCp1252(value));
  // The grid's headings from the captions of its first row and column.
  for (int k = 0; k < specs::kMechanicalColumns; ++k) {
    const specs::SpecRow* r =
        model().row(specs::kFirstMechanicalCheck + k * specs::kMechanicalCylinders);
    checkHeads_[static_cast<std::size_t>(k)]->setText(
        r ? splitCylinderCaption(fromCp1252(r->caption)).second : QString());
  }
  for (int cyl = 0; cyl < specs::kMechanicalCylinders; ++cyl) {
    const specs::SpecRow* r = model().row(specs::kFirstMechanicalCheck + cyl);
    cylinderHeads_[static_cast<std::size_t>(cyl)]->setText(
        r ? splitCylinderCaption(fromCp1252(r->caption)).first : QString());
    for (int k = 0; k < specs::kMechanicalColumns; ++k) {
      const int field = specs::kFirstMechanicalCheck + k * specs::kMechanicalCylinders + cyl;
      // Because the captions are hidden, screen readers get the full caption through the editor's
      // accessible name.
      if (QWidget* editor = rowEditor(field); editor && model().row(field))
        editor->setAccessibleName(fromCp1252(model().row(field)->caption));
    }
  }
  const QString text = fromCp1252Lines(state_.comments.EngineComments);
  // The box is replaced only when the text differs, since setPlainText moves the cursor to the
  // start and clears the undo history.
  if (comments_->toPlainText() != text) {
    const QSignalBlocker quiet(comments_);  // filling the box is not an edit
    comments_->setPlainText(text);
  }
}

void frmEngineLog::New() {
  // The new specs are made through the base's call, as the other model actions here are.
  call([this] { engine().newSpecs(); });
}

}  // namespace vnx::ui
