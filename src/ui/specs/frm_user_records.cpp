/*
 * Shows the user records window, the spec-screen window over the records model with Back labelled
 * as the ok. A row's title is renamed by the model in three ways: a File item for the row with the
 * focus, a right click on the row's caption, or the menu key in the row's box. Here the row's
 * field number equals its index, from 0 below kUserRecordRows. The boxes are widened and the help
 * all rows share is shown at once.
 */
#include "ui/specs/frm_user_records.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>

#include "ui/text_codec.h"

namespace vnx::ui {

namespace {

constexpr int kRecordsHelp = 550;
constexpr int kRecordsSpecSet = 9;

}  // namespace

frmUserRecords::frmUserRecords(shell::AppState& state, common::Prompts& prompts, QWidget* parent)
    : frmSpecScreen(
          state, prompts,
          [&state](common::Prompts& p) -> std::unique_ptr<specs::SpecScreen> {
            return specs::openRecordsScreen(state, p);
          },
          kRecordsHelp, kRecordsSpecSet, parent) {
  setObjectName(QStringLiteral("frmUserRecords"));
  // When no mnuBack action is found the label stays as the base made it.
  if (auto* back = findChild<QAction*>(QStringLiteral("mnuBack")))
    back->setText(QStringLiteral("&Back (ok)"));
  // The right click has a keyboard way too: the title of the row being typed in.
  auto* rename = new QAction(QStringLiteral("&Rename Title of This Row"), fileMenu());
  rename->setObjectName(QStringLiteral("mnuRenameTitle"));
  // Goes among the File items, before the print items.
  fileMenu()->insertAction(printItems(), rename);
  connect(rename, &QAction::triggered, this, [this] {
    // A negative focus row means no row has the focus; nothing is renamed then.
    if (model().focusRow() >= 0) renameTitle(model().focusRow());
  });
  // Records are words as often as numbers: the boxes take a sentence.
  for (int row = 0; row < specs::kUserRecordRows; ++row)
    if (QWidget* editor = rowEditor(row))
      editor->setMinimumWidth(editor->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 32);
  // Every row has the same help, which tells how titles are renamed: shown from the start.
  if (const specs::SpecRow* first = model().row(0)) helpBox()->setText(fromCp1252(first->help));
}

specs::RecordsScreen& frmUserRecords::records() {
  return static_cast<specs::RecordsScreen&>(model());
}

bool frmUserRecords::renameTitle(int row) {
  bool renamed = false;
  // call keeps the window up while the model's boxes show and redraws after; renamed stays false
  // unless the model reports a rename.
  call([&] { renamed = records().renameTitle(row); });
  return renamed;
}

int frmUserRecords::rowOfCaption(const QObject* caption) const {
  // Compares against each row's caption in turn; -1 when the object is not one, for example the
  // help box.
  for (int row = 0; row < specs::kUserRecordRows; ++row)
    if (rowCaption(row) == caption) return row;
  return -1;
}

int frmUserRecords::rowOfEditor(const QObject* editor) const {
  for (int row = 0; row < specs::kUserRecordRows; ++row)
    if (rowEditor(row) == editor) return row;
  return -1;
}

bool frmUserRecords::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
    if (const int row = rowOfCaption(watched); row >= 0) {
      renameTitle(row);
      // The right press is consumed so the label does nothing more with it.
      return true;
    }
  }
  if (e->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(e);
    // Shift+F10 counts only with Shift alone; the Menu key counts with any modifiers.
    const bool menuKey = key->key() == Qt::Key_Menu ||
                         (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
    if (const int row = rowOfEditor(watched); menuKey && row >= 0) {
      renameTitle(row);
      return true;
    }
  }
  // All other events, and menu keys outside a row's box, go on to the spec-screen's filter.
  return frmSpecScreen::eventFilter(watched, e);
}

}  // namespace vnx::ui
