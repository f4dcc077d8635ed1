// The report screen's menus and what they open: the report menu again, the
// history log, the comments window, the ASCII export, correlation and help.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/reports/report_menu.h"
#include "core/store/ascii_export.h"
#include "ui/print/print_report.h"
#include "ui/help/frm_help.h"
#include "ui/reports/frm_analysis_report.h"
#include "ui/reports/frm_correlation.h"
#include "ui/reports/frm_report.h"
#include "ui/store/frm_history.h"
#include "ui/text_codec.h"

namespace vnx::reports {

namespace {

constexpr std::string_view kTitle = "Report";

// The export's options are kept between uses for the session.
store::AsciiExportOptions& exportOptions() {
  // A function-local static, created on first use and shared by every export for the rest of the
  // process, so the checkboxes open as they were last accepted.
  static store::AsciiExportOptions options;
  return options;
}

QString& exportName() {
  // Empty until the first accepted export; it is set before the export runs, so the name is kept
  // even when that export does not finish.
  static QString name;
  return name;
}

// Collects, in history order, the test paths of rows with a non-zero graph mark and a path,
// starting at row 1 so row 0 is never counted; two results compare equal only when the same tests
// are marked in the same order.
std::vector<std::string> markedTests(const shell::AppState& state) {
  std::vector<std::string> paths;
  const auto& rows = state.settings.history;
  for (std::size_t r = 1; r < rows.size(); ++r)
    if (rows[r].graphMark != 0 && !rows[r].testPath.empty()) paths.push_back(rows[r].testPath);
  return paths;
}

}  // namespace

// Each action gets an object name so it can be found by name; Print Results and Program Printer
// Setup both open the same print-options dialog.
void FrmReport::buildMenus() {
  QMenuBar* bar = menuBar();
  QAction* back = bar->addAction(tr("&Back"));
  back->setObjectName(QStringLiteral("mnuBack"));
  connect(back, &QAction::triggered, this, &QWidget::close);

  QMenu* print = bar->addMenu(tr("&Print"));
  print->setObjectName(QStringLiteral("mnuPrint"));
  QAction* results = print->addAction(tr("Print Results"));
  results->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  results->setObjectName(QStringLiteral("mnuPrintResults"));
  connect(results, &QAction::triggered, this, &FrmReport::openPrintOptions);
  QAction* setup = print->addAction(tr("Windows Printer Setup"));
  setup->setObjectName(QStringLiteral("mnuPrinterSetup"));
  connect(setup, &QAction::triggered, this, [this] { ui::windowsPrinterSetup(this, state_); });
  QAction* program = print->addAction(tr("Program Printer Setup"));
  program->setObjectName(QStringLiteral("mnuProgramPrinterSetup"));
  connect(program, &QAction::triggered, this, &FrmReport::openPrintOptions);

  QAction* types = bar->addAction(tr("Report &Types"));
  types->setObjectName(QStringLiteral("mnuReportTypes"));
  connect(types, &QAction::triggered, this, &FrmReport::reopenMenu);

  QMenu* file = bar->addMenu(tr("&File"));
  file->setObjectName(QStringLiteral("mnuFile"));
  QAction* ascii = file->addAction(tr("Save as &ASCII File"));
  ascii->setObjectName(QStringLiteral("mnuSaveAscii"));
  connect(ascii, &QAction::triggered, this, &FrmReport::exportAscii);

  QAction* history = bar->addAction(tr("&History Log"));
  history->setObjectName(QStringLiteral("mnuHistoryLog"));
  connect(history, &QAction::triggered, this, &FrmReport::openHistoryLog);

  // Kept as a member so updateMenus can hide it while the screen is already in single-test mode.
  single_ = bar->addAction(tr("&Single Test"));
  single_->setObjectName(QStringLiteral("mnuSingleTest"));
  connect(single_, &QAction::triggered, this, [this] { setMode(Mode::Single); });
  multiple_ = bar->addMenu(tr("&Multiple Tests"));
  multiple_->setObjectName(QStringLiteral("mnuMultipleTests"));
  QAction* dataOnly = multiple_->addAction(tr("Show Data Only"));
  dataOnly->setObjectName(QStringLiteral("mnuShowDataOnly"));
  connect(dataOnly, &QAction::triggered, this, [this] { setMode(Mode::DataOnly); });
  QAction* difference = multiple_->addAction(tr("Show Data and Difference"));
  difference->setObjectName(QStringLiteral("mnuShowDifference"));
  connect(difference, &QAction::triggered, this, [this] { setMode(Mode::DataAndDifference); });

  // Kept as a member so updateMenus can hide the whole menu, not just its items.
  correlation_ = bar->addMenu(tr("&Correlation"));
  correlation_->setObjectName(QStringLiteral("mnuCorrelation"));
  QAction* graph = correlation_->addAction(tr("Show Correlation in Graph"));
  graph->setObjectName(QStringLiteral("mnuCorrelationGraph"));
  connect(graph, &QAction::triggered, this, &FrmReport::showCorrelationGraph);
  QAction* report = correlation_->addAction(tr("Show Correlation in Report"));
  report->setObjectName(QStringLiteral("mnuCorrelationReport"));
  connect(report, &QAction::triggered, this, &FrmReport::showCorrelationReport);

  QAction* help = bar->addAction(tr("Help(F1)"));
  help->setObjectName(QStringLiteral("mnuHelp"));
  help->setShortcut(QKeySequence(Qt::Key_F1));
  help->setShortcutContext(Qt::WindowShortcut);
  // Adding the action to the window as well as the bar lets F1 reach it anywhere in this window,
  // as the WindowShortcut context needs.
  addAction(help);
  connect(help, &QAction::triggered, this, &FrmReport::showHelp);
}

void FrmReport::updateMenus() {
  // Single Test only shows while one of the multiple-test modes is on, since choosing it in single
  // mode would change nothing.
  single_->setVisible(mode_ != Mode::Single);
  // Correlation needs a lap or segment table: the report types past the plain one.
  correlation_->menuAction()->setVisible(spec_.choice(row::kType) != 0 && mode_ == Mode::Single);
}

// Sets the mode and rebuilds; when rebuild reports failure the previous mode is restored and
// rebuilt, so the screen goes back to the last report that could be made.
void FrmReport::setMode(Mode mode) {
  const Mode before = mode_;
  mode_ = mode;
  if (!rebuild()) {
    mode_ = before;
    rebuild();
  }
}

// Opens the report menu over this screen on its own spec and inputs; when that menu makes a
// report, this screen rebuilds in place instead of a new screen opening.
void FrmReport::reopenMenu() {
  openReportMenu(
      this, state_, spec_, inputs_, [this] { rebuild(); }, prompts_);
}

// Compares the marked tests before and after the modal log. Example: in single mode with nothing
// marked, marking two tests makes after non-empty, so the mode becomes DataOnly and the report
// rebuilds; unmarking every test in a multiple mode returns it to Single.
void FrmReport::openHistoryLog() {
  const auto before = markedTests(state_);
  ui::frmHistory history(state_, prompts_, this, shell::HistoryAction::Report,
                         QStringLiteral("Report"));
  history.exec();
  const auto after = markedTests(state_);
  // Unchanged marks in single mode need no rebuild; in a multiple mode the report is rebuilt even
  // when the marks did not change.
  if (after == before && mode_ == Mode::Single) return;
  // Marking tests there asks for them in the report.
  if (!after.empty() && mode_ == Mode::Single) mode_ = Mode::DataOnly;
  if (after.empty()) mode_ = Mode::Single;
  rebuild();
}

// In single mode the box shows the screen's edited copy if one exists, else the test's comments;
// in the comparison modes it shows text built from comments_.
void FrmReport::showComments() {
  QDialog window(this);
  window.setObjectName(QStringLiteral("frmReportComments"));
  window.setWindowTitle(tr("Comments"));
  auto* layout = new QVBoxLayout(&window);
  const bool single = mode_ == Mode::Single;
  const std::string text =
      single ? keptComments_.value_or(state_.comments.TestComments) : comparisonComments(comments_);
  auto* box = new QPlainTextEdit(ui::fromCp1252Lines(text), &window);
  box->setObjectName(QStringLiteral("txtComments"));
  // A comparison's comments belong to several tests: shown, not edited.
  box->setReadOnly(!single);
  layout->addWidget(box);
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, &window);
  connect(close, &QDialogButtonBox::rejected, &window, &QDialog::reject);
  layout->addWidget(close);
  window.resize(520, 360);
  window.exec();
  // The edit goes only into keptComments_, the screen's copy; state_.comments is not written here.
  if (single) keptComments_ = ui::toCp1252Lines(box->toPlainText());
}

// The export needs a file name plus the three options, and the dialog stays open only when the
// export answers BackToScreen, so any other outcome closes it.
void FrmReport::exportAscii() {
  QDialog window(this);
  window.setObjectName(QStringLiteral("frmSaveAscii"));
  window.setWindowTitle(tr("Save as ASCII File"));
  auto* layout = new QVBoxLayout(&window);
  auto* caption =
      new QLabel(tr("&File name (with a folder, or it goes to the program folder):"), &window);
  auto* name = new QLineEdit(exportName(), &window);
  name->setObjectName(QStringLiteral("txtAsciiName"));
  caption->setBuddy(name);
  auto& options = exportOptions();
  auto* commas = new QCheckBox(tr("Separate values with &commas"), &window);
  auto* keepText = new QCheckBox(tr("&Keep text cells"), &window);
  auto* transpose = new QCheckBox(tr("&Transpose (column by column)"), &window);
  commas->setChecked(options.commas);
  keepText->setChecked(options.keepText);
  transpose->setChecked(options.transpose);
  for (QWidget* w : std::initializer_list<QWidget*>{caption, name, commas, keepText, transpose})
    layout->addWidget(w);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &window);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, &window, &QDialog::reject);
  // Capturing by reference holds because exec below blocks until the dialog closes, so every
  // widget and the options outlive this lambda.
  connect(buttons, &QDialogButtonBox::accepted, &window, [&] {
    options = {commas->isChecked(), keepText->isChecked(), transpose->isChecked()};
    exportName() = name->text();
    store::AsciiTable table{grid_};
    const auto outcome =
        store::ExportTableAscii(state_, prompts_, table, options, ui::toCp1252(name->text()));
    if (outcome != store::ExportOutcome::BackToScreen) window.accept();
  });
  window.exec();
}

void FrmReport::showCorrelationGraph() {
  // The plot follows the table's current column; a non-empty message from correlationPlot means
  // there is nothing to plot, and the message is shown instead.
  CorrelationPlot plot = correlationPlot(grid_, table_->currentColumn());
  if (!plot.message.empty()) {
    prompts_.message("Correlation", plot.message);
    return;
  }
  // Row 0 of the grid gives the titles: cell 1 for one axis and the current column's cell for the
  // other.
  auto* window = new FrmCorrelation(
      plot, grid_[0][1], grid_[0][static_cast<std::size_t>(table_->currentColumn())], this);
  // Modeless and deleted on close, so several correlation windows can be open at once.
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->show();
}

void FrmReport::showCorrelationReport() {
  const std::string fileName = std::filesystem::path(state_.CurrentTestPath).filename().string();
  // Hours:minutes, three spaces, then month/day/year, as written into the report text.
  const std::string date =
      QDateTime::currentDateTime().toString(QStringLiteral("hh:mm   MM/dd/yyyy")).toStdString();
  const std::string text = correlationReportText(fileName, date, gridCorrelations(grid_));
  // A failed write only warns; the results are still shown on screen below.
  if (const auto written = writeCorrelationFile(state_.programFolder, text); !written)
    prompts_.message("Correlation", "Correlation.txt could not be written: " + written.error,
                     common::Icon::Warning);
  showDocumentText(QStringLiteral("Correlation Results"), text, prompts_, this);
}

void FrmReport::showHelp() {
  ui::ShowHelp(state_.programFolder, 900, 0, this);
}

}  // namespace vnx::reports
