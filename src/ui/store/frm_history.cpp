/*
 * Shows the recent-test history log in a read-only grid, where clicking a cell reopens a test,
 * toggles a graph or save mark, or shows what a column means. The constructor builds the menu bar
 * and grid, then calls fill, which rebuilds every row from the shell history helpers. Each change
 * made through a click, a menu entry or the row context menu is followed by another fill, so the
 * grid keeps matching state_. Opening a test or recalling its specs emits testOpened and closes
 * the dialog. On every close, done compares the log with the copy taken at construction and writes
 * the settings only if they differ.
 */
#include "ui/print/print_report.h"
#include "ui/store/frm_history.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/shell/startup.h"
#include "ui/help/frm_help.h"
#include "ui/text_codec.h"

namespace vnx::ui {

// written_ is a copy of the history as it stood when the dialog opened; done compares against this
// copy, not against the last fill.
frmHistory::frmHistory(shell::AppState& state, common::Prompts& prompts, QWidget* parent,
                       shell::HistoryAction action, const QString& screen)
    : QDialog(parent),
      state_(state),
      prompts_(prompts),
      action_(action),
      screen_(screen),
      written_(state.settings.history) {
  setObjectName(QStringLiteral("frmHistory"));
  setWindowTitle(QStringLiteral("Test History"));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QMenuBar(this);
  layout->setMenuBar(bar);
  // graph only chooses the wording of the two marked and current entries; any other action gets
  // the report wording.
  const bool graph = action_ == shell::HistoryAction::Graph;
  // The graph and report screens take the marked tests; until they exist these stay off.
  QAction* marked = bar->addAction(graph ? QStringLiteral("Graph Tests Marked 'Yes'")
                                         : QStringLiteral("Report Tests Marked 'Yes'"));
  marked->setEnabled(false);
  QAction* current = bar->addAction(graph ? QStringLiteral("Graph Current Test Only")
                                          : QStringLiteral("Report Current Test Only"));
  current->setEnabled(false);
  QAction* clear = bar->addAction(QStringLiteral("Clear (erase) History"));
  clear->setObjectName(QStringLiteral("mnuClearHistory"));
  QAction* printer = bar->addAction(QStringLiteral("Windows Printer Setup"));
  connect(printer, &QAction::triggered, this, [this] { ui::windowsPrinterSetup(this, state_); });
  QAction* print = bar->addAction(QStringLiteral("Print"));
  print->setObjectName(QStringLiteral("mnuPrintHistory"));
  connect(print, &QAction::triggered, this, [this] { ui::printHistory(this, state_, prompts_); });
  QAction* help = bar->addAction(QStringLiteral("Help"));
  QAction* close = bar->addAction(QStringLiteral("Close History Log"));
  close->setObjectName(QStringLiteral("mnuCloseHistory"));
  connect(clear, &QAction::triggered, this, [this] {
    // The grid is rebuilt only when clearHistory returns true; otherwise it is left as it is.
    if (shell::clearHistory(state_, prompts_)) fill();
  });
  connect(help, &QAction::triggered, this,
          [this] { ShowHelp(state_.programFolder, 610, 0, this); });
  connect(close, &QAction::triggered, this, &QDialog::accept);

  heading_ = new QLabel(this);
  heading_->setObjectName(QStringLiteral("lblHeading"));
  layout->addWidget(heading_);
  grid_ = new QTableWidget(this);
  grid_->setObjectName(QStringLiteral("grdHistory"));
  // Cells can't be edited; clicks act through onCellClicked instead.
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  // A right-click raises customContextMenuRequested, which showRowMenu turns into the per-row
  // menu.
  grid_->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(grid_, 1);
  connect(grid_, &QTableWidget::cellClicked, this, &frmHistory::onCellClicked);
  connect(grid_, &QWidget::customContextMenuRequested, this, &frmHistory::showRowMenu);
  resize(1000, 520);
  fill();
}

void frmHistory::fill() {
  heading_->setText(QStringLiteral("Test History") +
                    QString::fromStdString(shell::historyCorrectionNote(state_)));
  const auto& titles = shell::historyColumnTitles();
  // Only the rows in use are shown, so the grid can have fewer rows than kHistoryRows.
  const int rows = shell::historyRowsInUse(state_);
  // clear also drops the header labels, which is why they are set again on every fill.
  grid_->clear();
  grid_->setColumnCount(static_cast<int>(titles.size()));
  grid_->setRowCount(rows);
  QStringList header;
  for (const auto& t : titles) header << QString::fromStdString(t);
  grid_->setHorizontalHeaderLabels(header);
  for (int r = 0; r < rows; ++r) {
    const auto texts = shell::historyRowTexts(state_, r);
    for (std::size_t c = 0; c < texts.size(); ++c)
      grid_->setItem(r, static_cast<int>(c), new QTableWidgetItem(fromCp1252(texts[c])));
  }
  grid_->resizeColumnsToContents();
}

void frmHistory::onCellClicked(int row, int column) {
  // The title column opens the test, and the two mark columns toggle and then refill. Any other
  // column only shows its definition and returns without a refill, because nothing changed.
  switch (column) {
    case shell::kColTitle:
      if (shell::openFromHistory(state_, prompts_, row, screen_.toStdString())) {
        emit testOpened();
        accept();
      }
      // This returns without a refill: either the dialog is closing, or the open did not succeed
      // and the log is unchanged.
      return;
    case shell::kColGraphMark:
      // noteShown_ starts false for each new dialog and is handed to every graph-mark toggle.
      shell::toggleGraphMark(state_, prompts_, row, action_, noteShown_);
      break;
    case shell::kColSaveMark:
      shell::toggleSaveMark(state_, prompts_, row);
      break;
    default: {
      const std::string definition = shell::historyColumnDefinition(column);
      if (!definition.empty()) prompts_.message("Test History", definition);
      return;
    }
  }
  fill();
}

void frmHistory::showRowMenu(const QPoint& at) {
  // rowAt gives -1 below the last row, so the menu appears only over a real row.
  const int row = grid_->rowAt(at.y());
  if (row < 0) return;
  QMenu menu(this);
  QAction* title = menu.addAction(QStringLiteral("Edit Title"));
  QAction* retrieve = menu.addAction(QStringLiteral("Retrieve Specs"));
  // Retrieve Specs is offered only when the dialog was opened from the main screen, i.e. screen_
  // is empty.
  retrieve->setEnabled(screen_.isEmpty());
  // exec blocks until the menu closes. A dismissed menu returns null, which matches neither
  // action.
  QAction* chosen = menu.exec(grid_->viewport()->mapToGlobal(at));
  if (chosen == title && shell::editTitle(state_, prompts_, row)) fill();
  if (chosen == retrieve && shell::retrieveSpecs(state_, prompts_, row)) {
    emit testOpened();
    accept();
  }
}

// accept, reject and the Close menu all end here, so the settings are written on any way out,
// including after a test was opened.
void frmHistory::done(int result) {
  // The marks and titles live in the SettingsFile; only looking changes nothing.
  if (state_.settings.history != written_) shell::WriteSettings(state_);
  QDialog::done(result);
}

}  // namespace vnx::ui
