/*
 * Shows one calculation menu as a modeless window. Its model, hooks and prompts live in a shared
 * block that the window draws and edits. `build` places results, framed rows, the list or notes
 * and the buttons at positions worked out in twips, and `refresh` copies the model into them.
 * Focus, keys and clicks go to `calcmenus` functions through `guarded`, which keeps the shared
 * block alive and delays the window's deletion until every hook call has returned. Losing the
 * activation closes the menu unless one of its own boxes or help, or another modal window, is up.
 * The free functions keep only one menu open at a time.
 */
#include "ui/print/print_window.h"
#include "ui/calcmenus/frm_calc_data.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <ctime>

#include "ui/help/frm_help.h"
#include "ui/text_codec.h"

namespace vnx::ui {

namespace {

using calcmenus::CalcMenuType;

// The menu's geometry is given in twips; 15 to the pixel.
int px(double twips) {
  // Rounds to the nearest pixel: 320 twips give 21.33 + 0.5, which truncates to 21. Negative
  // inputs truncate toward zero, so -400 gives -26.
  return static_cast<int>(twips / 15.0 + 0.5);
}

// Base window width in twips (270 px). `extraWidth` is added to it for some types.
constexpr int kWidth = 4050;
// Vertical screen position used by the constructor's move. Only the left edge comes from the type
// info.
constexpr int kTop = 320;
constexpr int kRowHeight = 300;
constexpr int kButtonHeight = 375;

// Only these two types get the multi-selection data-type list in `build`.
bool hasDataTypeList(CalcMenuType type) {
  return type == CalcMenuType::Graph || type == CalcMenuType::Report;
}

// Wider windows for the menus whose rows or result need the room.
int extraWidth(CalcMenuType type) {
  // DigitalOut windows are 5050 twips wide and WeatherCalib windows 4550. Half of the extra goes
  // to the caption column of results and rows.
  if (type == CalcMenuType::DigitalOut) return 1000;
  if (type == CalcMenuType::WeatherCalib) return 500;
  return 0;
}

// Menus whose rows, frames and buttons sit lower than the layout rule.
int extraDrop(CalcMenuType type) {
  // Added to the tops of the group frames, the rows and the start of `bottom` in `layoutRows`.
  if (type == CalcMenuType::CornerWeights) return 300;
  if (type == CalcMenuType::DigitalOut) return 600;
  return 0;
}

}  // namespace

// Marks a child window of the menu (a message or question) while it is up, so
// the menu does not discard itself when the box takes the activation, and
// gives the activation back to the menu when the box goes.
class frmCalcData::GuardedPrompts : public common::Prompts {
 public:
  // Wraps the opener's prompts. Each call runs inside a Mark, so the model's `childWindowShowing`
  // flag is set for exactly the time a box is up.
  GuardedPrompts(common::Prompts& inner, calcmenus::CalcMenu& menu, QWidget* window)
      : inner_(inner), menu_(menu), window_(window) {}
  common::Answer ask(std::string_view title, std::string_view text, common::Buttons buttons,
                     common::Icon icon) override {
    // The Mark's lifetime spans the inner call, so the flag is restored even when the call returns
    // early with a cancel answer.
    const Mark mark(*this);
    return inner_.ask(title, text, buttons, icon);
  }
  std::optional<std::string> input(std::string_view title, std::string_view prompt,
                                   std::string_view defaultText) override {
    const Mark mark(*this);
    return inner_.input(title, prompt, defaultText);
  }
  std::optional<std::string> pickFile(const common::FileDialogRequest& request) override {
    const Mark mark(*this);
    return inner_.pickFile(request);
  }
  bool infoPage(int page, std::string_view text) override {
    const Mark mark(*this);
    return inner_.infoPage(page, text);
  }

 private:
  struct Mark {
    // The previous flag value is saved so that nested boxes restore correctly. Only the outermost
    // Mark clears the flag and takes back the activation.
    explicit Mark(GuardedPrompts& p) : owner(p), was(p.menu_.childWindowShowing) {
      owner.menu_.childWindowShowing = true;
    }
    ~Mark() {
      owner.menu_.childWindowShowing = was;
      // The window is reactivated only after the outermost box, and only while it still exists and
      // is visible.
      if (!was && owner.window_ && owner.window_->isVisible()) owner.window_->activateWindow();
    }
    GuardedPrompts& owner;
    bool was;
  };
  common::Prompts& inner_;
  calcmenus::CalcMenu& menu_;
  // QPointer becomes null if the window is deleted while this object lives on in Shared past a
  // hook call.
  QPointer<QWidget> window_;
};

// Held through a `shared_ptr`, so a hook call that copies it keeps the model, hooks and prompts
// alive even if the window is deleted during the call.
struct frmCalcData::Shared {
  calcmenus::CalcMenu menu;
  std::unique_ptr<calcmenus::CalcMenuHooks> hooks;
  std::unique_ptr<GuardedPrompts> prompts;
};

// `shared_` must be created before `menu_` binds to `shared_->menu`. The member order in the class
// gives this.
frmCalcData::frmCalcData(std::filesystem::path programFolder, CalcMenuType type,
                         std::unique_ptr<calcmenus::CalcMenuHooks> hooks, common::Prompts& prompts,
                         QWidget* parent)
    : QDialog(parent),
      folder_(std::move(programFolder)),
      shared_(std::make_shared<Shared>()),
      menu_(shared_->menu) {
  setObjectName(QStringLiteral("frmCalcData"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  // A null hooks pointer becomes a default `CalcMenuHooks`, so `*shared_->hooks` can always be
  // dereferenced.
  shared_->hooks = hooks ? std::move(hooks) : std::make_unique<calcmenus::CalcMenuHooks>();
  const auto info = calcmenus::calcMenuTypeInfo(type);
  // A missing or short definition opens with what could be read, never with an
  // error box of the menu's own.
  const auto read = info ? calcmenus::readClcFile(folder_, info->key) : calcmenus::ClcReadResult{};
  // Assigns into `shared_->menu` through the reference, so hook calls and the window see the same
  // model.
  menu_ = calcmenus::openCalcMenu(type, read.definition, *shared_->hooks);
  menu_.fromSpecScreen = true;
  // Built after the model is in place, because it keeps a reference to `menu_` and a pointer to
  // this window.
  shared_->prompts = std::make_unique<GuardedPrompts>(prompts, menu_, this);
  // The widgets must exist before `refresh` copies the model into them.
  build();
  refresh();
  if (info) move(px(info->left), px(kTop));
}

frmCalcData::~frmCalcData() = default;

// Rows are 1-based. Row 0 or a row past the end gives nullptr, and so does a choice row, whose
// edit is null.
QLineEdit* frmCalcData::rowEdit(int row) const {
  if (row < 1 || row > static_cast<int>(rows_.size())) return nullptr;
  return rows_[static_cast<std::size_t>(row - 1)].edit;
}

QComboBox* frmCalcData::rowList(int row) const {
  if (row < 1 || row > static_cast<int>(rows_.size())) return nullptr;
  return rows_[static_cast<std::size_t>(row - 1)].list;
}

// Results are 0-based, unlike rows.
QLineEdit* frmCalcData::resultBox(int i) const {
  if (i < 0 || i >= static_cast<int>(results_.size())) return nullptr;
  return results_[static_cast<std::size_t>(i)].value;
}

void frmCalcData::build() {
  setWindowTitle(fromCp1252(menu_.caption));
  // The twips layout was drawn for a small dialog font.
  QFont dialogFont = font();
  dialogFont.setPointSizeF(8);
  setFont(dialogFont);
  // Width in twips for every horizontal position below. For a plain type it is 4050.
  const int width = kWidth + extraWidth(menu_.type);
  const int r = static_cast<int>(menu_.results.size());

  // Focus goes here on a click on a frame or the background: the row being
  // edited loses it and is validated. Kept off-screen.
  focusSink_ = new QPushButton(this);
  // Lies 26 px left of the window, so it can hold the focus without being seen.
  focusSink_->setGeometry(px(-400), 0, 10, 10);

  // Result rows are 360 twips apart from 120. For DigitalOut the name column is 3050 wide, and the
  // value starts at 3400 with width 5050 - 3150 - 500 = 1400.
  for (int i = 0; i < r; ++i) {
    ResultWidgets w;
    w.name = new QLabel(fromCp1252(menu_.results[static_cast<std::size_t>(i)].name), this);
    w.name->setFrameShape(QFrame::Panel);
    w.name->setFrameShadow(QFrame::Sunken);
    w.name->setGeometry(px(240), px(120 + i * 360), px(2550 + extraWidth(menu_.type) / 2),
                        px(kRowHeight));
    w.value = new QLineEdit(this);
    w.value->setReadOnly(true);
    w.value->setFocusPolicy(Qt::NoFocus);
    w.value->setGeometry(px(2900 + extraWidth(menu_.type) / 2), px(120 + i * 360),
                         px(width - 3150 - extraWidth(menu_.type) / 2), px(kRowHeight));
    results_.push_back(w);
  }

  // Returns the y in twips below every row and frame. The list, notes and buttons stack from
  // there.
  int bottom = layoutRows(r);

  if (hasDataTypeList(menu_.type)) {
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("dataTypeList"));
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    // The list is 2400 twips tall, and the next item starts 140 below it.
    list_->setGeometry(px(120), px(bottom), px(width - 360), px(2400));
    connect(list_, &QListWidget::itemSelectionChanged, this, &frmCalcData::listClicked);
    bottom += 2400 + 140;
  }
  if (menu_.notes) {
    // At least one line of height even when the count is zero. Three lines make a frame of 3 × 240
    // + 370 = 1090 twips.
    const int lines = std::max(1, menu_.notes->lineCount);
    notesFrame_ = new QGroupBox(fromCp1252(menu_.notes->caption), this);
    notesFrame_->setGeometry(px(120), px(bottom), px(width - 360), px(lines * 240 + 370));
    notes_ = new QLabel(notesFrame_);
    notes_->setWordWrap(true);
    notes_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Positioned inside the frame, so its coordinates are relative to the frame.
    notes_->setGeometry(px(120), px(250), px(width - 600), px(lines * 240 + 70));
    bottom += lines * 240 + 370 + 140;
  }

  const auto info = calcmenus::calcMenuTypeInfo(menu_.type);
  ok_ = new QPushButton(fromCp1252(menu_.okCaption), this);
  help_ = new QPushButton(tr("Help"), this);
  cancel_ = new QPushButton(tr("Cancel"), this);
  print_ = new QPushButton(tr("Print"), this);
  // The menu prints as its window image.
  connect(print_, &QPushButton::clicked, this, [this] { ui::printWindow(this, nullptr); });
  // The accept button carries the longest caption ("Use Calc Value").
  const int small = (width - 600) / 5;
  // With width 4050, small is 690 and OK gets 3450 - 2070 = 1380. With three 80-twip gaps, the
  // buttons run from 180 to 3870.
  int x = 180;
  for (QPushButton* b : {ok_, help_, cancel_, print_}) {
    const int w = b == ok_ ? width - 600 - 3 * small : small;
    b->setGeometry(px(x), px(bottom), px(w), px(kButtonHeight));
    // No button becomes the default when it takes the focus. Return in a row is left to
    // `eventFilter`, which moves the focus instead.
    b->setAutoDefault(false);
    x += w + 80;
  }
  // Matches `showHelp`, which does nothing when the type has no info.
  help_->setEnabled(info.has_value());
  connect(ok_, &QPushButton::clicked, this, &frmCalcData::pressOk);
  // Closing deletes the window because `WA_DeleteOnClose` is set, which leads into the
  // deferred-delete handling in `event`.
  connect(cancel_, &QPushButton::clicked, this, &QDialog::close);
  connect(help_, &QPushButton::clicked, this, &frmCalcData::showHelp);
  // The height leaves 240 twips below the buttons.
  setFixedSize(px(width), px(bottom + kButtonHeight + 240));

  // Tab order: rows in order, then OK, Help, Cancel, Print.
  QWidget* previous = nullptr;
  for (const RowWidgets& w : rows_) {
    // Each row has either an edit or a list, never both, so one widget per row enters the tab
    // chain.
    QWidget* current = w.edit ? static_cast<QWidget*>(w.edit) : w.list;
    if (previous) setTabOrder(previous, current);
    previous = current;
  }
  for (QPushButton* b : {ok_, help_, cancel_, print_}) {
    if (previous) setTabOrder(previous, b);
    previous = b;
  }
}

int frmCalcData::layoutRows(int r) {
  const int drop = extraDrop(menu_.type);
  const int width = kWidth + extraWidth(menu_.type);
  int rows1 = 0;
  // Rows in group 1 go in the first frame. Every other row is counted for the second.
  for (const auto& row : menu_.rows) rows1 += row.group == 1 ? 1 : 0;
  const int rows2 = static_cast<int>(menu_.rows.size()) - rows1;
  // At most two frames. The second is skipped when no row lies outside group 1.
  for (std::size_t g = 0; g < menu_.groups.size() && g < 2; ++g) {
    const int count = g == 0 ? rows1 : rows2;
    if (g == 1 && count == 0) break;
    // With 2 results and 3 rows in group 1, the first frame starts at 1000 and the second at 1080
    // + 400 + 1000 = 2480.
    const int top = g == 0 ? r * 300 + 400 : rows1 * 360 + r * 200 + 1000;
    auto* frame = new QGroupBox(fromCp1252(menu_.groups[g].caption), this);
    // Each frame is 360 twips per row plus 400. Three rows make 1480, so the first frame in the
    // example ends at 2480.
    frame->setGeometry(px(120), px(top + drop), px(width - 360), px(count * 360 + 400));
    // Lets a click on the frame reach `eventFilter`, which moves the focus to the sink so the
    // edited row gets validated.
    frame->installEventFilter(this);
    groups_.push_back(frame);
  }
  int bottom = r * 300 + 400 + drop;
  for (std::size_t i = 0; i < menu_.rows.size(); ++i) {
    const calcmenus::CalcMenuRow& row = menu_.rows[i];
    const int n = static_cast<int>(i) + 1;
    // With 2 results, row 1 in group 1 sits at 560 + 360 + 540 - 140 = 1320, which is 320 below
    // the first frame's top.
    const int top = r * 280 + n * 360 + row.group * 540 - 140 + drop;
    RowWidgets w;
    w.caption = new QLabel(this);
    w.caption->setFrameShape(QFrame::Panel);
    w.caption->setFrameShadow(QFrame::Sunken);
    const int extra = extraWidth(menu_.type);
    // Number rows and yes/no choices share the 800-twip editor column at 2900 + extra. Other
    // choice rows get a shorter caption and a wider list.
    if (!row.choice || row.yesNo) {
      w.caption->setGeometry(px(240), px(top), px(2550 + extra), px(kRowHeight));
      if (row.choice) {
        w.list = new QComboBox(this);
        w.list->setGeometry(px(2900 + extra), px(top), px(800), px(kRowHeight));
      } else {
        w.edit = new QLineEdit(this);
        w.edit->setGeometry(px(2900 + extra), px(top), px(800), px(kRowHeight));
      }
    } else if (n == 1 && (menu_.type == CalcMenuType::TireDiameter2 ||
                          menu_.type == CalcMenuType::TireDiameter3)) {
      // The tire method's texts are long: a short caption, a wide list.
      w.caption->setGeometry(px(240), px(top), px(1250), px(kRowHeight));
      w.list = new QComboBox(this);
      w.list->setGeometry(px(1600), px(top), px(2130), px(kRowHeight));
    } else if (n == 1 && menu_.type == CalcMenuType::EngineDisplacement) {
      // A cylinder count needs a narrow list and leaves room for the caption.
      w.caption->setGeometry(px(240), px(top), px(1575 + 700), px(kRowHeight));
      w.list = new QComboBox(this);
      // With width 4050 the list starts at 2550 and is 1200 wide.
      w.list->setGeometry(px(1850 + 700), px(top), px(width - 2150 - 700), px(kRowHeight));
    } else {
      w.caption->setGeometry(px(240), px(top), px(1575), px(kRowHeight));
      w.list = new QComboBox(this);
      // With width 4050 the list is 1900 wide, reaching 250 twips short of the right edge.
      w.list->setGeometry(px(1850), px(top), px(width - 2150), px(kRowHeight));
    }
    if (w.edit) {
      w.edit->installEventFilter(this);
      // Named row<n> with the same 1-based n as the list branch. Only one of the two exists for
      // any row.
      w.edit->setObjectName(QStringLiteral("row%1").arg(n));
    }
    if (w.list) {
      w.list->installEventFilter(this);
      w.list->setObjectName(QStringLiteral("row%1").arg(n));
      // Captures the 1-based row number. Changes made by `refresh` itself are ignored in
      // `onChoice`.
      connect(w.list, &QComboBox::currentIndexChanged, this,
              [this, n](int index) { onChoice(n, index); });
    }
    rows_.push_back(w);
    // `bottom` follows the lowest row top so far. A named bottom row resets it to that row's top.
    bottom = std::max(bottom, top);
    if (menu_.bottomRow == n) bottom = top;
  }
  // The named bottom row's top remains a floor for `bottom` after the loop.
  if (menu_.bottomRow > 0 && menu_.bottomRow <= static_cast<int>(menu_.rows.size())) {
    const int n = menu_.bottomRow;
    const calcmenus::CalcMenuRow& row = menu_.rows[static_cast<std::size_t>(n - 1)];
    bottom = std::max(bottom, r * 280 + n * 360 + row.group * 540 - 140 + drop);
  }
  // Below the bottom row, and below the last frame.
  bottom += kRowHeight + 140;
  // Same top-plus-height sums as the frames drawn above, so the buttons never overlap a frame.
  const int frame1End = r * 300 + 400 + rows1 * 360 + 400 + drop;
  const int frame2End = rows2 > 0 ? rows1 * 360 + r * 200 + 1000 + rows2 * 360 + 400 + drop : 0;
  return std::max({bottom, frame1End + 140, frame2End + 140});
}

void frmCalcData::refresh() {
  // Raised while the model is copied, so list signals from these changes are not sent back into
  // the model.
  refreshing_ = true;
  for (std::size_t i = 0; i < rows_.size() && i < menu_.rows.size(); ++i) {
    const calcmenus::CalcMenuRow& row = menu_.rows[i];
    RowWidgets& w = rows_[i];
    w.caption->setText(fromCp1252(row.caption));
    w.caption->setEnabled(row.enabled);
    if (w.edit) {
      // A focused edit keeps its text, cursor and selection while it already matches the model. A
      // changed model value replaces it.
      if (!w.edit->hasFocus() || w.edit->text() != fromCp1252(row.text))
        w.edit->setText(fromCp1252(row.text));
      w.edit->setEnabled(row.enabled);
    }
    if (w.list) {
      const QSignalBlocker block(w.list);
      QStringList items;
      for (const auto& item : row.items) items << fromCp1252(item);
      QStringList shown;
      for (int k = 0; k < w.list->count(); ++k) shown << w.list->itemText(k);
      // Items are rebuilt only when they differ, so an unchanged list is not cleared under the
      // user.
      if (shown != items) {
        w.list->clear();
        w.list->addItems(items);
      }
      // A choice index of -1 leaves the list with no current item.
      w.list->setCurrentIndex(row.choiceIndex);
      w.list->setEnabled(row.enabled);
    }
  }
  for (std::size_t i = 0; i < results_.size() && i < menu_.results.size(); ++i) {
    results_[i].value->setText(fromCp1252(menu_.results[i].value));
    results_[i].name->setEnabled(menu_.results[i].enabled);
  }
  if (notes_ && menu_.notes) notes_->setText(fromCp1252(menu_.notes->text));
  if (list_) {
    const QSignalBlocker block(list_);
    // Rebuilt only when the count differs. After a rebuild the count equals the model's size, so
    // the selection loop stays in range.
    if (list_->count() != static_cast<int>(menu_.list.size())) {
      list_->clear();
      for (const auto& item : menu_.list) list_->addItem(fromCp1252(item.text));
    }
    for (int k = 0; k < list_->count(); ++k)
      list_->item(k)->setSelected(menu_.list[static_cast<std::size_t>(k)].selected);
  }
  // The accept caption can change with the model, so it is copied on every refresh.
  ok_->setText(fromCp1252(menu_.okCaption));
  refreshing_ = false;
}

int frmCalcData::rowOf(QObject* widget) const {
  // Returns the 1-based row owning an edit or list, or 0 for frames and any other widget.
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].edit == widget || rows_[i].list == widget) return static_cast<int>(i) + 1;
  return 0;
}

bool frmCalcData::guarded(const std::function<void(Shared&)>& fn) {
  const std::shared_ptr<Shared> shared = shared_;  // outlives the window for the call
  // Detects whether `fn` deleted the window, for example when its opener was deleted.
  QPointer<frmCalcData> self(this);
  // Counted so that a close during the call, even a nested one, only marks the window for
  // deletion.
  ++busy_;
  fn(*shared);
  if (!self) return false;  // deleted with its opener
  // Only the outermost call carries out a pending deletion.
  if (--busy_ == 0 && deletePending_) {
    // Closed while a hook ran: it goes now that nothing of it is on the stack.
    deletePending_ = false;
    // Queued on `qApp` rather than on this window, since the window is the object being deleted.
    // The QPointer guards against deleting it twice. False tells the caller not to touch members.
    QTimer::singleShot(0, qApp, [self] { delete self.data(); });
    return false;
  }
  return true;
}

bool frmCalcData::event(QEvent* e) {
  // A `deleteLater` from `close` or from `openCalcMenu` arriving during a hook call is swallowed.
  // The window hides, and `guarded` deletes it after the call.
  if (e->type() == QEvent::DeferredDelete && busy_ > 0) {
    deletePending_ = true;
    hide();
    return true;
  }
  return QDialog::event(e);
}

bool frmCalcData::runHook(const HookCall& call) {
  // Passes the shared model, hooks and prompts, so the hook works on what survives the window. The
  // window is redrawn only when it still exists.
  const bool alive = guarded([&call](Shared& s) { call(s.menu, *s.hooks, *s.prompts); });
  if (alive) refresh();
  return alive;
}

bool frmCalcData::leaveEdit(int row) {
  QLineEdit* edit = rowEdit(row);
  calcmenus::CalcMenuRow* model = menu_.row(row);
  // `validating_` stops re-entry: a box shown by the check takes the focus and causes another
  // FocusOut, which then passes as accepted.
  if (!edit || !model || validating_) return true;
  validating_ = true;
  // The typed text goes into the model before the check, which reads it from there.
  model->text = toCp1252(edit->text());
  auto outcome = calcmenus::LeaveOutcome::Ignored;
  if (!guarded([&](Shared& s) {
        outcome = calcmenus::leaveNumberRow(s.menu, row, *s.hooks, *s.prompts);
      }))
    return false;
  validating_ = false;
  refresh();
  // On rejection the focus goes back to the edit after the current focus change has finished.
  // False makes `pressOk` stop.
  if (outcome == calcmenus::LeaveOutcome::Rejected) {
    QPointer<QLineEdit> back(edit);
    QTimer::singleShot(0, this, [back] {
      if (back) back->setFocus();
    });
    return false;
  }
  return true;
}

void frmCalcData::onChoice(int row, int index) {
  // Index changes made by `refresh` are ignored.
  if (refreshing_) return;
  // A choice hook may show a box through the opener's prompts (the engine
  // number picker does); the menu must not discard itself while it is up.
  const bool alive = guarded([&](Shared& s) {
    // The earlier flag value is restored afterwards, so a box already up stays marked.
    const bool childShowing = s.menu.childWindowShowing;
    s.menu.childWindowShowing = true;
    calcmenus::choiceListChanged(s.menu, row, index, *s.hooks);
    s.menu.childWindowShowing = childShowing;
  });
  if (alive) refresh();
}

void frmCalcData::listClicked() {
  if (refreshing_ || !list_) return;
  // Copies the selection into the model for indices both sides have, then recalculates through the
  // hooks.
  for (int k = 0; k < list_->count() && k < static_cast<int>(menu_.list.size()); ++k)
    menu_.list[static_cast<std::size_t>(k)].selected = list_->item(k)->isSelected();
  if (guarded([](Shared& s) { s.hooks->recalculate(s.menu); })) refresh();
}

bool frmCalcData::eventFilter(QObject* watched, QEvent* e) {
  const int row = rowOf(watched);
  // For frames: a press moves the focus to the sink, so the edited row loses it and is validated.
  if (row == 0) {
    if (e->type() == QEvent::MouseButtonPress) focusSink_->setFocus();
    return QDialog::eventFilter(watched, e);
  }
  const bool isList = rowList(row) == watched;
  switch (e->type()) {
    case QEvent::FocusIn:
      // Tells the model which row now has the focus.
      calcmenus::focusRow(menu_, row);
      if (!isList) {
        QLineEdit* edit = rowEdit(row);
        // Deferred until the focus event has been handled, so the whole text ends up selected.
        QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
      }
      break;
    case QEvent::FocusOut:
      // A list only reports the loss of focus. An edit is validated, and a rejection returns the
      // focus to it by itself.
      if (isList)
        calcmenus::choiceRowLostFocus(menu_, row);
      else
        leaveEdit(row);
      break;
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(e)->key();
      // Return and Enter move to the next field like Tab, and are consumed.
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        focusNextChild();
        return true;
      }
      // Consumed so that a list's index never changes. A list row tells the model about the arrow
      // before the move and about the lost focus after it.
      if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // Arrows move between rows and never change a choice.
        if (isList) calcmenus::arrowKeyInChoiceRow(menu_, row);
        if (key == Qt::Key_Up)
          focusPreviousChild();
        else
          focusNextChild();
        if (isList) calcmenus::choiceRowLostFocus(menu_, row);
        return true;
      }
      // Reported but not consumed, so the list still handles the key.
      if (isList && key != Qt::Key_Shift) calcmenus::otherKeyInChoiceRow(menu_);
      break;
    }
    default:
      break;
  }
  return QDialog::eventFilter(watched, e);
}

void frmCalcData::mousePressEvent(QMouseEvent* e) {
  // A click on the bare window takes the focus from the edited row, so it is validated.
  focusSink_->setFocus();
  QDialog::mousePressEvent(e);
}

void frmCalcData::pressOk() {
  // The row being edited is validated as if the focus had left it (a click
  // on OK takes the focus first; a shortcut or a program call may not).
  for (int row = 1; row <= static_cast<int>(rows_.size()); ++row) {
    QLineEdit* edit = rowEdit(row);
    const calcmenus::CalcMenuRow* model = menu_.row(row);
    if (edit && model && toCp1252(edit->text()) != model->text && !leaveEdit(row)) return;
  }
  calcmenus::OkOutcome outcome = calcmenus::OkOutcome::StaysOpen;
  // The window was deleted during the hook.
  if (!guarded([&](Shared& s) { outcome = calcmenus::pressOk(s.menu, *s.hooks, *s.prompts); }))
    return;
  // Recorded for `lastOkOutcome`.
  lastOk_ = outcome;
  refresh();
  // Every outcome but StaysOpen closes, and so deletes, the window.
  if (outcome != calcmenus::OkOutcome::StaysOpen) close();
}

void frmCalcData::showHelp() {
  const auto info = calcmenus::calcMenuTypeInfo(menu_.type);
  if (!info) return;
  // The help window is a child of the menu; while it shows, the menu stays.
  menu_.childWindowShowing = true;
  // Modal help gets no parent, so it can outlive the menu, and the lambdas below check that the
  // menu still exists.
  frmHelp* help = ShowHelp(folder_, info->helpTopic, 0, info->modalHelp ? nullptr : this);
  // No window came up, so the flag is cleared again.
  if (!help) {
    menu_.childWindowShowing = false;
    return;
  }
  // Only for topic 580 with page text, which is added to the title as " (p <pages> )".
  if (info->helpTopic == 580 && !info->pages.empty())
    help->setWindowTitle(
        help->windowTitle() + QStringLiteral(" (p ") +
        QString::fromLatin1(info->pages.data(), static_cast<int>(info->pages.size())) +
        QStringLiteral(" )"));
  QPointer<frmCalcData> self(this);
  // Both signals clear the flag: `finished` when the help is dismissed, and `destroyed` if it is
  // deleted without finishing.
  connect(help, &QObject::destroyed, this, [self] {
    if (self) self->menu_.childWindowShowing = false;
  });
  connect(help, &QDialog::finished, this, [self] {
    if (self) self->menu_.childWindowShowing = false;
  });
}

void frmCalcData::closeIfLeft() {
  // Stays when it is active again, while a hook runs, or when the model keeps it open on
  // deactivation (the graph and report menus).
  if (isActiveWindow() || busy_ > 0 || !calcmenus::closesOnDeactivate(menu_)) return;
  QWidget* active = QApplication::activeWindow();
  // Stays when no program window is active, or when the active window is the menu or one of its
  // children.
  if (!active || active == this || isAncestorOf(active)) return;
  // A box, question or file dialog that came up over the program (its hooks',
  // its opener's, whatever window it belongs to) is not the user leaving the
  // menu: the menu takes the activation back when it has gone. The screen the
  // menu was opened over is a window the user went to.
  QWidget* modal = QApplication::activeModalWidget();
  // A modal window that became active without being the application's modal widget counts as one,
  // unless it contains the menu.
  if (!modal && active->isModal() && !active->isAncestorOf(this)) modal = active;
  // Stays while another modal window is up, and takes the activation back when it goes.
  // `UniqueConnection` stops repeated deactivations from stacking connections.
  if (modal && !modal->isAncestorOf(this)) {
    connect(modal, &QObject::destroyed, this, &frmCalcData::takeActivationBack,
            Qt::UniqueConnection);
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      connect(dialog, &QDialog::finished, this, &frmCalcData::takeActivationBack,
              Qt::UniqueConnection);
    return;
  }
  // Closing deletes the window through `WA_DeleteOnClose`.
  close();
}

void frmCalcData::takeActivationBack() {
  QPointer<frmCalcData> self(this);
  // Deferred, and only done while the menu is visible and no other modal window has come up.
  QTimer::singleShot(0, this, [self] {
    if (self && self->isVisible() && !QApplication::activeModalWidget()) self->activateWindow();
  });
}

void frmCalcData::changeEvent(QEvent* e) {
  QDialog::changeEvent(e);
  if (e->type() != QEvent::ActivationChange || isActiveWindow()) return;
  // Another window of the program became active: the menu discards itself,
  // unless one of its own boxes is up or it is the graph or report menu.
  // Decided once the activation has settled.
  QPointer<frmCalcData> self(this);
  // Waits a turn of the event loop, so the active window is known when the rule runs. The menu may
  // be gone by then.
  QTimer::singleShot(0, this, [self] {
    if (self) self->closeIfLeft();
  });
}

frmCalcData* currentCalcMenu() {
  // Returns the first visible menu among the program's windows. A hidden menu awaiting deletion is
  // skipped.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* menu = qobject_cast<frmCalcData*>(w);
    if (menu && menu->isVisible()) return menu;
  }
  return nullptr;
}

frmCalcData* openCalcMenu(QWidget* opener, const std::filesystem::path& programFolder,
                          calcmenus::CalcMenuType type,
                          std::unique_ptr<calcmenus::CalcMenuHooks> hooks,
                          common::Prompts& prompts) {
  // One menu at a time: the open one goes with its unaccepted entries.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // Each existing menu is hidden and scheduled for deletion. One in the middle of a hook is
    // deleted once the hook returns.
    if (auto* old = qobject_cast<frmCalcData*>(w)) {
      old->hide();
      old->deleteLater();
    }
  }
  auto* menu = new frmCalcData(programFolder, type, std::move(hooks), prompts, opener);
  // Makes the menu a window of its own above the opener rather than a widget drawn inside it.
  menu->setWindowFlag(Qt::Window, true);
  menu->show();
  menu->activateWindow();
  return menu;
}

frmCalcData* openCalculatorMenu(QWidget* opener, calcmenus::CalcMenuType type,
                                std::shared_ptr<const calcmenus::CalcMenuContext> context,
                                common::Prompts& prompts) {
  calcmenus::CalcMenuHookTable table;
  // Copied before the context is moved into the table.
  const std::filesystem::path folder = context->programFolder;
  calcmenus::addCalculatorHooks(table, std::move(context));
  return openCalcMenu(opener, folder, type, table.make(type), prompts);
}

calcmenus::CivilTime localNow() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  // Fills `tm` from the local time zone into the caller's buffer. The year counts from 1900 and
  // the month from 0, which the return corrects.
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

}  // namespace vnx::ui
