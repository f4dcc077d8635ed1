#include "ui/specs/frm_engine_notes.h"

#include <QAction>
#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>

#include "core/store/spec_table.h"
#include "ui/specs/engine_windows.h"
#include "ui/specs/frm_engine_log.h"
#include "ui/text_codec.h"

namespace vnx::ui {

namespace {

constexpr int kEngineNotesSpecSet = 2;
constexpr int kSpecScreenHelp = 570;
constexpr int kBore = 1;
constexpr int kEngineNumber = 41;
constexpr int kFirstLogCopy = 15;  // 15..17 are filled by the engine log book
constexpr int kLogCopies = 3;

// The grid of the frame a row's caption sits in.
QGridLayout* gridOf(QWidget* w) {
  auto* frame = w ? w->parentWidget() : nullptr;
  return frame ? qobject_cast<QGridLayout*>(frame->layout()) : nullptr;
}

}  // namespace

frmEngineNotes::frmEngineNotes(shell::AppState& state, common::Prompts& prompts, QWidget* parent)
    : frmSpecScreen(
          state, prompts,
          [&state](common::Prompts& p) -> std::unique_ptr<specs::SpecScreen> {
            return specs::openEngineNotesScreen(state, p);
          },
          kSpecScreenHelp, kEngineNotesSpecSet, parent) {
  setObjectName(QStringLiteral("frmEngineNotes"));
  buildMenus();
  buildVolumes();
  buildComments();
  for (int field = kFirstLogCopy; field < kFirstLogCopy + kLogCopies; ++field)
    if (QToolButton* button = calculatorButton(field))
      button->setToolTip(QStringLiteral("Open the Engine Log Book (or press F2 in the row)"));
  // The engine number reads as a label: it is changed through its button.
  if (QLineEdit* number = rowEdit(kEngineNumber)) {
    QPalette palette = number->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    number->setPalette(palette);
  }
  redraw();
}

frmEngineLog* frmEngineNotes::engineLog() const {
  return log_;
}

specs::EngineNotesScreen& frmEngineNotes::notes() {
  return static_cast<specs::EngineNotesScreen&>(model());
}

void frmEngineNotes::buildMenus() {
  QMenu* file = fileMenu();
  auto* item = new QAction(QStringLiteral("&New Engine"), file);
  item->setObjectName(QStringLiteral("mnuNewEngine"));
  file->insertAction(printItems(), item);
  connect(item, &QAction::triggered, this, &frmEngineNotes::NewEngine);
  // This screen's print items read "&Print", "Print Blank Worksheet" and
  // "Windows Print Setup", in that order.
  if (auto* print = findChild<QAction*>(QStringLiteral("mnuPrint")))
    print->setText(QStringLiteral("&Print"));
  if (auto* setup = findChild<QAction*>(QStringLiteral("mnuPrinterSetup"))) {
    setup->setText(QStringLiteral("Windows Print Setup"));
    file->removeAction(setup);
    file->addAction(setup);
  }
}

void frmEngineNotes::buildVolumes() {
  QGridLayout* grid = gridOf(rowCaption(kBore));
  if (!grid) return;
  auto* line = new QHBoxLayout;
  const auto label = [&](const char* name) {
    auto* l = new QLabel(grid->parentWidget());
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    l->setTextFormat(Qt::PlainText);
    l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("Chmbr: 0000.00 ccs")));
    l->installEventFilter(this);
    line->addWidget(l);
    return l;
  };
  cid_ = label("lblVolumeCid");
  ccs_ = label("lblVolumeCcs");
  chamber_ = label("lblVolumeChamber");
  line->addStretch(1);
  grid->addLayout(line, grid->rowCount(), 0, 1, -1);
}

void frmEngineNotes::buildComments() {
  // The engine number's frame holds the comments as well.
  QGridLayout* grid = gridOf(rowCaption(kEngineNumber));
  if (!grid) return;
  comments_ = new QPlainTextEdit(grid->parentWidget());
  comments_->setObjectName(QStringLiteral("txtEngineComments"));
  comments_->setTabChangesFocus(true);
  comments_->setMinimumHeight(comments_->fontMetrics().lineSpacing() * 4);
  comments_->setAccessibleName(QStringLiteral("Engine Comments"));
  grid->addWidget(comments_, grid->rowCount(), 0, 1, -1);
  // Every keystroke is kept: the comments go with the engine's specs.
  connect(comments_, &QPlainTextEdit::textChanged, this, [this] {
    state_.comments.EngineComments = toCp1252Lines(comments_->toPlainText());
    state_.TestChanged = 1;
    state_.engineChanged = true;
  });
}

QLabel* frmEngineNotes::volumeLabel(const QString& which) const {
  if (which == QLatin1String("cid")) return cid_;
  if (which == QLatin1String("ccs")) return ccs_;
  if (which == QLatin1String("chamber")) return chamber_;
  return nullptr;
}

void frmEngineNotes::redrawExtra() {
  if (cid_) {
    std::string cid, cc, chamber;
    for (const auto& [name, value] : model().shown()) {
      if (name == "displacement_cid") cid = value;
      if (name == "displacement_cc") cc = value;
      if (name == "chamber_cc") chamber = value;
    }
    cid_->setText(cid.empty() ? QString() : fromCp1252(cid) + QStringLiteral(" cid"));
    ccs_->setText(cc.empty() ? QString() : fromCp1252(cc) + QStringLiteral(" ccs"));
    chamber_->setText(chamber.empty() ? QString()
                                      : QStringLiteral("Chmbr: ") + fromCp1252(chamber) +
                                            QStringLiteral(" ccs"));
  }
  if (!comments_) return;
  const QString text = fromCp1252Lines(state_.comments.EngineComments);
  if (comments_->toPlainText() != text) {
    const QSignalBlocker quiet(comments_);  // filling the box is not an edit
    comments_->setPlainText(text);
  }
}

bool frmEngineNotes::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress && watched &&
      (watched == cid_ || watched == ccs_ || watched == chamber_)) {
    const char* which = watched == cid_ ? "cid" : watched == ccs_ ? "ccs" : "chamber";
    // The volumes' line, then what this value is.
    helpBox()->setText(fromCp1252(notes().volumeHelp("") + notes().volumeHelp(which)));
    return true;
  }
  return frmSpecScreen::eventFilter(watched, e);
}

void frmEngineNotes::NewEngine() {
  call([this] { notes().newEngine(); });
}

bool frmEngineNotes::hasOwnCalculator(int field) const {
  return field >= kFirstLogCopy && field < kFirstLogCopy + kLogCopies;
}

bool frmEngineNotes::ownCalculator(int field) {
  if (field == kEngineNumber) {
    // The picker only after the question; No leaves the number alone.
    bool change = false;
    if (!call([&] { change = notes().askChangeEngineNumber(); })) return true;
    return !change;
  }
  if (!hasOwnCalculator(field)) return false;
  if (log_) {
    log_->raise();
    log_->activateWindow();
    return true;
  }
  // The rows typed so far go into the test first: the log book saves it.
  call([this] { notes().activate(); });
  QPointer<frmEngineNotes> self(this);
  log_ = openEngineLog(state_, *prompts_, this, [self] {
    if (self) self->logClosed();
  });
  return true;
}

void frmEngineNotes::logClosed() {
  // The log book copied its cam timing, lash and lifters here, and may have
  // changed the comments.
  call([this] {
    for (int field = kFirstLogCopy; field < kFirstLogCopy + kLogCopies; ++field) {
      const std::string& value =
          state_.specs[static_cast<std::size_t>(store::specPos(kEngineNotesSpecSet, field))];
      const specs::SpecRow* row = model().row(field);
      if (row && row->text != value) model().setFromCalculator(field, value);
    }
  });
}

void frmEngineNotes::done(int result) {
  // The log book's rows are collected before this screen's.
  if (log_) log_->close();
  frmSpecScreen::done(result);
}

}  // namespace vnx::ui
