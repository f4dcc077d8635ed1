/*
 * Builds and shows the report screen. makeTables runs the report on the current test and, outside
 * Single mode, on each test marked in the history log. rebuild turns those tables into grid_ and
 * the information labels, showGrid fills the table, and layoutScreen places every widget in
 * proportion to the window on each resize. The constructor only creates the widgets, so nothing
 * shows until rebuild runs. Comments kept from the single-test comments window become the test's
 * comments when the screen closes, and Print hands the current grid and label texts to the print
 * options screen.
 */
#include "ui/reports/frm_report.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <cctype>

#include "core/common/number_text.h"
#include "core/reduction/segment_finder.h"
#include "core/reports/report_make.h"
#include "core/reports/report_menu.h"
#include "core/shell/history_log_model.h"
#include "core/store/library_tests.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"
#include "ui/print/frm_print_options.h"
#include "ui/print/print_report.h"
#include "ui/text_codec.h"

namespace vnx::reports {

namespace {

// The title on every message this screen shows.
constexpr std::string_view kTitle = "Report";

// Twips as pixels, 15 to the pixel as everywhere in the program's screens.
int px(double twips) {
  // Adding 0.5 rounds non-negative values to the nearest pixel: 1000 twips is 66.67, which becomes
  // 67.
  return static_cast<int>(twips / 15.0 + 0.5);
}

// After trimming blanks, a cell counts as numeric when it starts with a digit, '-' or '.'. A lone
// "-" counts, and "+5" does not. This decides only the cell's alignment.
bool looksNumeric(const std::string& text) {
  const auto t = common::trimBlanks(text);
  return !t.empty() && (std::isdigit(static_cast<unsigned char>(t.front())) || t.front() == '-' ||
                        t.front() == '.');
}

}  // namespace

FrmReport::FrmReport(shell::AppState& state, common::Prompts& prompts,
                     std::shared_ptr<ReportInputs> inputs, ReportSpec& spec, QWidget* parent)
    : QMainWindow(parent),
      state_(state),
      prompts_(prompts),
      inputs_(std::move(inputs)),
      spec_(spec) {
  setObjectName(QStringLiteral("frmReport"));
  setWindowFlag(Qt::Window);
  // The caption shows just the file name of the current test path.
  setWindowTitle(QStringLiteral("Report  -  ") +
                 ui::fromCp1252(std::filesystem::path(state_.CurrentTestPath).filename().string()));
  auto* central = new QWidget(this);
  setCentralWidget(central);
  // The four information labels stay empty until rebuild gives them text.
  for (std::size_t k = 0; k < info_.size(); ++k) {
    info_[k] = new QLabel(central);
    info_[k]->setObjectName(QStringLiteral("lblInfo%1").arg(k));
    info_[k]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    info_[k]->setFrameShape(QFrame::StyledPanel);
  }
  commentsButton_ = new QPushButton(tr("&Comments"), central);
  commentsButton_->setObjectName(QStringLiteral("btnComments"));
  connect(commentsButton_, &QPushButton::clicked, this, &FrmReport::showComments);
  print_ = new QPushButton(tr("Print"), central);
  print_->setObjectName(QStringLiteral("btnPrint"));
  connect(print_, &QPushButton::clicked, this, &FrmReport::openPrintOptions);
  table_ = new QTableWidget(central);
  table_->setObjectName(QStringLiteral("grdReport"));
  table_->horizontalHeader()->hide();
  // The comparison's separator column is a sliver; the header's minimum would widen it.
  table_->horizontalHeader()->setMinimumSectionSize(1);
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setSelectionBehavior(QAbstractItemView::SelectItems);
  buildMenus();
  resize(900, 600);
}

// Clears comments_ and appends one entry per test read. It returns false when there is no current
// test or when its report fails. step is set only from the current test.
bool FrmReport::makeTables(std::vector<TestGrid>& tests, double& step) {
  comments_.clear();
  ReportRequest request{spec_, inputs_->types, inputs_->segmentEnds,
                        inputs_->test ? inputs_->test->runs().count() : 0};
  if (!inputs_->test) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const ReportResult current = makeReport(*inputs_->test, request, prompts_);
  QApplication::restoreOverrideCursor();
  // Messages from the report appear even when the report also failed.
  for (const auto& m : current.messages) prompts_.message(kTitle, m);
  if (!current.ok) return false;
  step = current.step;
  const std::string fileName = std::filesystem::path(state_.CurrentTestPath).filename().string();
  // The current test always comes first, labelled with its file name, and its comments are taken
  // from the live state.
  tests.push_back({current.grid, comparisonLabel(fileName, spec_), current.firstX});
  comments_.push_back({tests.back().label, state_.comments.TestComments});
  if (mode_ == Mode::Single) return true;

  // Every other test marked in the history log, read into a copy of the
  // program's state so the current test stays as it is.
  const auto& rows = state_.settings.history;
  // At least 25 history rows are scanned, or every row in use when more are in use, but never more
  // rows than exist. For example, 40 rows with 10 in use scans 25. The loop starts at row 1.
  const int considered =
      std::min(static_cast<int>(rows.size()), std::max(25, shell::historyRowsInUse(state_)));
  for (int r = 1; r < considered; ++r) {
    const auto& row = rows[static_cast<std::size_t>(r)];
    if (row.graphMark == 0 || row.testPath.empty()) continue;
    const std::filesystem::path cfg = row.testPath;
    // A fresh copy for each test, so opening its spec file and reading its data leave state_ and
    // the current test as they are.
    shell::AppState copy = state_;
    std::optional<reduction::OutputTest> test;
    std::error_code ec;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The test is read only when its file exists and its spec file opens. An error while checking
    // the file counts as a missing file.
    if (std::filesystem::is_regular_file(cfg, ec) &&
        !store::OpenSpecFile(copy, store::OpenMode::Named, cfg.string(), prompts_,
                             store::SpecFileKind::Test, false, false)
             .failed)
      test = reduction::PREPMAKEOUT(cfg, copy, prompts_);
    std::optional<ReportResult> made;
    if (test) {
      ReportRequest other = request;
      other.lapCount = test->runs().count();
      other.segmentEnds = reduction::segmentEndsOf(copy.specs);
      // When the other test's specs give no segment ends, the current test's segment ends are used
      // instead.
      if (other.segmentEnds.empty()) other.segmentEnds = inputs_->segmentEnds;
      made = makeReport(*test, other, prompts_);
    }
    // The wait cursor is restored before any message, so the prompt is not shown under it.
    QApplication::restoreOverrideCursor();
    // A test that cannot be read or reported is skipped with a message, and the rest of the
    // comparison still goes ahead.
    if (!made || !made->ok) {
      prompts_.message(kTitle,
                       "This test was not found for reporting:\r\n    " + cfg.filename().string());
      continue;
    }
    tests.push_back({made->grid, comparisonLabel(cfg.filename().string(), spec_), made->firstX});
    comments_.push_back({tests.back().label, copy.comments.TestComments});
  }
  return true;
}

// Returns false, leaving the grid and labels unchanged, when makeTables fails.
bool FrmReport::rebuild() {
  std::vector<TestGrid> tests;
  double step = 1;
  if (!makeTables(tests, step)) return false;
  if (mode_ == Mode::Single) {
    grid_ = tests.front().grid;
  } else {
    // Each test's table is left for other programs; a write that fails
    // leaves the comparison on screen as it is.
    for (std::size_t k = 0; k < tests.size(); ++k)
      (void)writeCompReport(state_.programFolder, static_cast<int>(k), tests[k].grid);
    // The combined grid uses the current test's step and adds the difference columns only in
    // DataAndDifference mode.
    grid_ = combinedGrid(tests, step, mode_ == Mode::DataAndDifference);
  }
  // The segment-analysis column layout applies only to a single test.
  segmentLayout_ = isSegmentAnalysis(spec_.reportTypeText) && mode_ == Mode::Single;

  const std::string& typeOfRun = state_.specs[static_cast<std::size_t>(store::specPos(3, 7))];
  const int run = reportRun(spec_);
  // "Summary" when the Type choice is above 0, otherwise the report's run number, otherwise "All"
  // when the run is 0 or less.
  const std::string runText = spec_.choice(row::kType) > 0 ? std::string("Summary")
                              : run > 0                    ? std::to_string(run)
                                                           : std::string("All");
  const auto blocks = reportInfoBlocks(
      state_.specs, store::typeOfRunName(state_.programFolder, typeOfRun).value_or(""), runText,
      inputs_->test ? inputs_->test->runs().count() : 0);
  for (std::size_t k = 0; k < info_.size() && k < blocks.size(); ++k) {
    std::string text = blocks[k];
    // Each CR becomes a line break in the label; openPrintOptions turns line breaks back into CRs.
    std::replace(text.begin(), text.end(), '\r', '\n');
    info_[k]->setText(ui::fromCp1252(text));
  }
  showGrid();
  updateMenus();
  return true;
}

void FrmReport::showGrid() {
  std::size_t columns = 0;
  // The column count is the longest row's length. Shorter rows are padded with empty cells.
  for (const auto& row : grid_) columns = std::max(columns, row.size());
  table_->clear();
  table_->setRowCount(static_cast<int>(grid_.size()));
  table_->setColumnCount(static_cast<int>(columns));
  QFont heading = table_->font();
  heading.setBold(true);
  const QBrush fixed = palette().brush(QPalette::Button);
  for (std::size_t r = 0; r < grid_.size(); ++r)
    for (std::size_t c = 0; c < columns; ++c) {
      const std::string text = c < grid_[r].size() ? grid_[r][c] : std::string();
      auto* item = new QTableWidgetItem(ui::fromCp1252(text));
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
      // Row 0 and column 0 are styled as fixed heading cells: bold, centred, on the button
      // background.
      if (r == 0 || c == 0) {
        // The heading row and the x column stay as the grid's fixed cells.
        item->setBackground(fixed);
        item->setFont(heading);
        item->setTextAlignment(Qt::AlignCenter);
      } else {
        item->setTextAlignment((looksNumeric(text) ? Qt::AlignRight : Qt::AlignLeft) |
                               Qt::AlignVCenter);
      }
      table_->setItem(static_cast<int>(r), static_cast<int>(c), item);
    }
  layoutScreen();
}

void FrmReport::layoutScreen() {
  QWidget* area = centralWidget();
  const int w = area->width();
  const int h = area->height();
  // The grid spans the width from 0.11 of the height, taking 0.845 of it.
  // On a small window the band still shows the labels' three lines.
  const int top =
      std::max(static_cast<int>(h * 0.11), info_[0]->fontMetrics().lineSpacing() * 3 + 8);
  table_->setGeometry(0, top, w, static_cast<int>(h * 0.845));
  // The labels and buttons share the band above it.
  const int buttonWidth = std::max(90, commentsButton_->sizeHint().width());
  // The labels share the width left beside the buttons in four equal slices. With w = 900 and
  // 90-pixel buttons, 794 pixels remain, so each slice is 198 wide with a 4-pixel gap.
  const int labelsWidth = std::max(0, w - buttonWidth - 16);
  for (std::size_t k = 0; k < info_.size(); ++k)
    info_[k]->setGeometry(static_cast<int>(4 + k * labelsWidth / 4), 2,
                          static_cast<int>(labelsWidth / 4) - 4, std::max(10, top - 4));
  // Each button is at most about half the band high, so both buttons fit in it one above the
  // other.
  const int buttonHeight =
      std::min(commentsButton_->sizeHint().height(), std::max(10, top / 2 - 2));
  commentsButton_->setGeometry(w - buttonWidth - 6, 2, buttonWidth, buttonHeight);
  print_->setGeometry(w - buttonWidth - 6, 4 + buttonHeight, buttonWidth, buttonHeight);

  const int columns = table_->columnCount();
  if (columns == 0) return;
  std::vector<int> widths;
  // In segment layout every column gets the same width. Otherwise widths come from the window
  // width in twips and the number of data columns, which excludes the x column.
  if (segmentLayout_)
    widths.assign(static_cast<std::size_t>(columns), kSegmentColumnTwips);
  else
    widths = reportColumnWidths(w * 15, columns - 1, mode_ == Mode::DataAndDifference);
  for (int c = 0; c < columns && c < static_cast<int>(widths.size()); ++c)
    table_->setColumnWidth(c, px(widths[static_cast<std::size_t>(c)]));
  // The heading row takes its own fixed height; the other rows keep the table's default height.
  if (table_->rowCount() > 0) table_->setRowHeight(0, px(kHeadingRowTwips));
}

void FrmReport::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  layoutScreen();
}

void FrmReport::closeEvent(QCloseEvent* e) {
  // Comments edited in a single-test report become the test's comments.
  if (keptComments_ && !common::trimBlanks(*keptComments_).empty() &&
      *keptComments_ != state_.comments.TestComments) {
    state_.comments.TestComments = *keptComments_;
    state_.TestChanged = 1;
  }
  QMainWindow::closeEvent(e);
}

void FrmReport::openPrintOptions() {
  std::vector<std::string> blocks;
  for (const QLabel* label : info_)
    blocks.push_back(label ? ui::toCp1252(label->text().replace(QChar('\n'), QChar('\r'))) : "");
  ui::FrmPrintOptions options(
      state_, [this, blocks] { ui::printReport(this, state_, prompts_, grid_, blocks); }, this);
  options.exec();
}

}  // namespace vnx::reports
