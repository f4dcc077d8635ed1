/*
 * Wraps a QTableWidget that shows a store::RunGrid, with a caption label above, a Details toggle
 * below and a right-click menu. setGrid copies the grid into grid_, rebuilds every cell from
 * Windows-1252 text, applies the column widths and reselects the current test's row. Column widths
 * arrive in twips. applyColumnWidths converts them to pixels with the logical DPI and, in details
 * mode, first recomputes them with shell::detailsColumnWidths from the panel's width, which
 * resizeEvent repeats. The menu actions turn the selection or the current row into deleteRequested
 * and openRequested signals.
 */
#include "ui/shell/run_grid_panel.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

#include "core/shell/main_screen.h"
#include "ui/text_codec.h"

namespace vnx::ui {

namespace {

constexpr int kNarrowTwips = 900;

// There are 1440 twips to an inch: 900 twips at 96 dpi is 96 * 900 / 1440 = 60 pixels, and the
// integer division truncates.
int twips(const QWidget* w, int t) {
  return w->logicalDpiX() * t / 1440;
}

}  // namespace

RunGridPanel::RunGridPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RunGridPanel"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  label_ = new QLabel(this);
  label_->setObjectName(QStringLiteral("lblRunLog"));
  label_->setTextFormat(Qt::PlainText);
  label_->setWordWrap(true);
  layout->addWidget(label_);

  table_ = new QTableWidget(0, store::kRunGridColumns, this);
  table_->setObjectName(QStringLiteral("grdRunLog"));
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Only one contiguous range can be selected, which is why Delete reads only the front range.
  table_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  table_->setContextMenuPolicy(Qt::CustomContextMenu);
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
  layout->addWidget(table_, 1);

  details_button_ = new QPushButton(QStringLiteral("Details"), this);
  details_button_->setObjectName(QStringLiteral("cmdDetails"));
  layout->addWidget(details_button_);
  connect(details_button_, &QPushButton::clicked, this, [this] { setDetails(!details_); });

  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("mnuRunLogPopup"));
  QAction* remove = popup_->addAction(QStringLiteral("Delete"));
  remove->setObjectName(QStringLiteral("mnuRunLogDelete"));
  QAction* open = popup_->addAction(QStringLiteral("Open"));
  open->setObjectName(QStringLiteral("mnuRunLogOpen"));
  popup_->addAction(QStringLiteral("Close This Pop-Up Menu"))
      ->setObjectName(QStringLiteral("mnuRunLogClose"));
  connect(remove, &QAction::triggered, this, [this] {
    const auto ranges = table_->selectedRanges();
    if (ranges.isEmpty()) return;
    // topRow is never above bottomRow, so first <= last in the signal.
    const int top = ranges.front().topRow();
    const int bottom = ranges.front().bottomRow();
    emit deleteRequested(static_cast<std::size_t>(top), static_cast<std::size_t>(bottom));
  });
  connect(open, &QAction::triggered, this, [this] {
    const int row = table_->currentRow();
    // currentRow is -1 when there is no current cell, and then nothing is emitted.
    if (row >= 0) emit openRequested(static_cast<std::size_t>(row));
  });
  connect(table_, &QWidget::customContextMenuRequested, this, &RunGridPanel::popupAt);
  // Starts in narrow mode, which fixes the panel width and already emits detailsToggled(false)
  // here.
  setDetails(false);
}

void RunGridPanel::popupAt(const QPoint& viewportPos) {
  const int row = table_->rowAt(viewportPos.y());
  // A right click below the last row opens no menu.
  if (row < 0) return;
  // A right click inside the selection keeps it (to delete a range); elsewhere
  // it selects the row under the mouse.
  bool inSelection = false;
  for (const auto& range : table_->selectedRanges())
    inSelection = inSelection || (row >= range.topRow() && row <= range.bottomRow());
  if (!inSelection) table_->selectRow(row);
  // NoUpdate moves the current cell, which Open reads, without changing the selection.
  table_->setCurrentCell(row, 0, QItemSelectionModel::NoUpdate);
  popup_->popup(table_->viewport()->mapToGlobal(viewportPos));
}

void RunGridPanel::setGrid(store::RunGrid grid) {
  grid_ = std::move(grid);
  QStringList titles;
  for (const auto& t : grid_.titles) titles << fromCp1252(t);
  table_->setHorizontalHeaderLabels(titles);
  table_->setRowCount(static_cast<int>(grid_.rows.size()));
  for (int r = 0; r < table_->rowCount(); ++r)
    for (int c = 0; c < store::kRunGridColumns; ++c)
      table_->setItem(
          r, c,
          new QTableWidgetItem(fromCp1252(
              grid_.rows[static_cast<std::size_t>(r)].cells[static_cast<std::size_t>(c)])));
  applyColumnWidths();
  SelectRunGridRow();
}

void RunGridPanel::SelectRunGridRow() {
  QString text = fromCp1252(grid_.label);
  table_->clearSelection();
  // With no current row, the caption gets a second line saying so and no row is selected.
  if (grid_.currentRow) {
    const int row = static_cast<int>(*grid_.currentRow);
    table_->selectRow(row);
    table_->scrollToItem(table_->item(row, 0));
  } else {
    text += QStringLiteral("\nCurrent File not in Run Log");
  }
  label_->setText(text);
}

void RunGridPanel::setDetails(bool shown) {
  details_ = shown;
  details_button_->setText(shown ? QStringLiteral("Cancel") : QStringLiteral("Details"));
  if (shown) {
    setMinimumWidth(0);
    setMaximumWidth(QWIDGETSIZE_MAX);
  } else {
    // Narrow mode fixes the width at 900 twips plus 12 pixels: 72 pixels at 96 dpi.
    setFixedWidth(twips(this, kNarrowTwips) + 12);
  }
  applyColumnWidths();
  emit detailsToggled(shown);
}

void RunGridPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (details_) applyColumnWidths();
}

void RunGridPanel::applyColumnWidths() {
  std::array<int, 7> widths = grid_.widths;
  if (details_) {
    // Turns the panel width back into twips for detailsColumnWidths; for example 300 pixels at 96
    // dpi is 4500 twips. std::max keeps a zero DPI from dividing by zero.
    const int gridTwips = width() * 1440 / std::max(1, logicalDpiX());
    widths = shell::detailsColumnWidths(widths, gridTwips);
  }
  for (int c = 0; c < store::kRunGridColumns; ++c)
    table_->setColumnWidth(c, twips(this, widths[static_cast<std::size_t>(c)]));
}

}  // namespace vnx::ui
