// Reports from the main window: the Report menu opens the report menu, "Make
// Report" the report screen with its grid laid out for the window; formats
// saved and opened from the menu's panel; a lap summary's correlation graph;
// a two-test comparison; the Filtered File List's "Open This Highlighted File".

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <memory>

#include "../core/fake_prompts.h"
#include "core/common/text_file.h"
#include "core/reports/report_make.h"
#include "core/reports/report_menu.h"
#include "core/reports/report_screen.h"
#include "core/shell/program_folder.h"
#include "core/store/spec_file.h"
#include "ui/calcmenus/frm_calc_data.h"
#include "ui/chart/chart_widget.h"
#include "ui/reports/frm_analysis_report.h"
#include "ui/reports/frm_correlation.h"
#include "ui/reports/frm_report.h"
#include "ui/reports/frm_report_formats.h"
#include "ui/reports/report_launch.h"
#include "ui/shell/frm_main.h"

namespace fs = std::filesystem;
using namespace vnx;
using namespace vnx::reports;

namespace {

void settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

QString cell(const QTableWidget* t, int r, int c) {
  const auto* item = t->item(r, c);
  return item ? item->text() : QString();
}

}  // namespace

class ReportScreenTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<shell::AppState> state_;
  test::FakePrompts prompts_;

  fs::path example(const char* name) const {
    return state_->programFolder / "vnxdata" / "EXAMPLES" / name;
  }

  // Opens an example test as the current one.
  bool open(const char* name) {
    test::FakePrompts quiet;
    if (store::OpenSpecFile(*state_, store::OpenMode::Named, example(name).string(), quiet,
                            store::SpecFileKind::Test, false, false)
            .failed)
      return false;
    state_->testLoaded = true;
    state_->CurrentTestPath = example(name).string();
    state_->CurrentTestName = name;
    return true;
  }

  // The report menu over parent on the session spec, its rows set by spec.
  ui::frmCalcData* reportMenu(QWidget* parent) {
    openReportScreen(*state_, prompts_, parent);
    settle();
    return ui::currentCalcMenu();
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    state_ = std::make_unique<shell::AppState>();
    state_->programFolder = fs::path(QFile::encodeName(dir_->path()).toStdString()) / "prog";
    const auto seed = shell::findSeedFolder();
    QVERIFY(seed);
    QVERIFY(!shell::prepareProgramFolder(state_->programFolder, seed));
    prompts_ = test::FakePrompts{};
  }
  void cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets()) w->close();
    settle();
    state_.reset();
    dir_.reset();
  }

  // Report on the main window: the menu, its OK "Make Report", the grid of a
  // 0-10 s report by 0.5 s with its heading row and clock texts, the labels,
  // the widths from the window's size; the spec kept in the settings.
  void reportMenuToGrid() {
    ui::frmMain main(*state_, prompts_);
    main.resize(1000, 700);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    main.firstActivation();
    QVERIFY(open("Road Course Practice.CFG"));
    main.Refresh();
    QAction* report = main.findChild<QAction*>(QStringLiteral("mnuReport"));
    QVERIFY(report && report->isEnabled());
    report->trigger();
    settle();
    ui::frmCalcData* menu = ui::currentCalcMenu();
    QVERIFY(menu);
    QCOMPARE(menu->okButton()->text(), QStringLiteral("Make Report"));
    QVERIFY(menu->findChild<QPushButton*>(QStringLiteral("btnReportFormats")));
    // The x type time, 0 to 10 s by 0.5 s, clock times; engine RPM only.
    QCOMPARE(menu->rowList(2)->currentIndex(), 1);
    QCOMPARE(menu->rowEdit(6)->text(), QStringLiteral("10"));
    QCOMPARE(menu->rowEdit(7)->text(), QStringLiteral("0.5"));
    menu->pressOk();
    QCOMPARE(menu->lastOkOutcome(), std::optional(calcmenus::OkOutcome::Applied));
    settle();

    QPointer<FrmReport> screen = main.findChild<FrmReport*>();
    QVERIFY(screen && screen->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    const QTableWidget* grid = screen->table();
    QCOMPARE(grid->rowCount(), 21);
    QCOMPARE(grid->columnCount(), 2);
    QCOMPARE(cell(grid, 0, 0), QStringLiteral("Seconds"));
    QCOMPARE(cell(grid, 2, 0), QStringLiteral("00.50"));
    QVERIFY(!cell(grid, 1, 1).isEmpty());
    QCOMPARE(screen->grid()[0][1], grid->item(0, 1)->text().toStdString());
    // Laid out as the window is: 0.11 of the height down, the widths by rule.
    const int height = screen->centralWidget()->height();
    QCOMPARE(grid->y(), static_cast<int>(height * 0.11));
    const auto widths = reportColumnWidths(screen->centralWidget()->width() * 15, 1, false);
    QCOMPARE(grid->columnWidth(0), static_cast<int>(widths[0] / 15.0 + 0.5));
    QVERIFY(screen->infoLabel(0)->text().contains(QStringLiteral("Trk Len: ")));
    // Plain reports have no correlation; the kept spec is in the settings.
    QVERIFY(!screen->correlationMenu()->menuAction()->isVisible());
    QCOMPARE(QString::fromStdString(state_->settings.reportSpecTexts[5]), QStringLiteral("10"));

    // A smaller window narrows the columns down to their limit.
    screen->showNormal();
    screen->resize(400, 300);
    settle();
    QCOMPARE(
        screen->table()->columnWidth(1),
        static_cast<int>(
            reportColumnWidths(screen->centralWidget()->width() * 15, 1, false)[1] / 15.0 + 0.5));
    // Comments written in a single-test report become the test's on Back.
    QTimer::singleShot(0, [] {
      if (QWidget* w = QApplication::activeModalWidget())
        if (auto* box = w->findChild<QPlainTextEdit*>(QStringLiteral("txtComments"))) {
          box->setPlainText(QStringLiteral("Pushing in turn 3"));
          w->close();
        }
    });
    screen->showComments();
    screen->findChild<QAction*>(QStringLiteral("mnuBack"))->trigger();
    settle();
    QVERIFY(screen.isNull());
    QCOMPARE(QString::fromStdString(state_->comments.TestComments),
             QStringLiteral("Pushing in turn 3"));
  }

  // Save These Settings from the menu's panel, then open them over other rows.
  void formatsPanelSavesAndOpens() {
    QVERIFY(open("Road Course Practice.CFG"));
    QWidget main;
    ui::frmCalcData* menu = reportMenu(&main);
    QVERIFY(menu);
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* panel = qobject_cast<FrmReportFormats*>(QApplication::activeModalWidget());
      if (!panel) return;
      ran = true;
      panel->nameBox()->setText(QStringLiteral("Ten Seconds"));
      panel->saveFormat();
      panel->reject();
    });
    menu->findChild<QPushButton*>(QStringLiteral("btnReportFormats"))->click();
    settle();
    QVERIFY(ran);
    const fs::path file = state_->programFolder / "ReportFormats" / "Ten Seconds";
    QVERIFY(fs::exists(file));
    QCOMPARE(QString::fromStdString(common::readLines(file)->at(5)), QStringLiteral("10"));

    menu->rowEdit(6)->setText(QStringLiteral("30"));
    ran = false;
    QTimer::singleShot(0, [&] {
      auto* panel = qobject_cast<FrmReportFormats*>(QApplication::activeModalWidget());
      if (!panel) return;
      ran = panel->list()->count() == 1;
      panel->list()->setCurrentRow(0);
      if (panel->openFormat()) panel->accept();
    });
    menu->findChild<QPushButton*>(QStringLiteral("btnReportFormats"))->click();
    settle();
    QVERIFY(ran);
    QCOMPARE(menu->rowEdit(6)->text(), QStringLiteral("10"));
  }

  // A lap summary has the Correlation menu: the lap time column is refused,
  // a data column opens the scatter with its fitted line; the report version
  // writes Correlation.txt.
  void lapSummaryCorrelation() {
    QVERIFY(open("Road Course Practice.CFG"));
    QWidget main;
    ReportSpec& spec = reportSessionSpec(&main, *state_);
    spec.setRow(row::kType, "3");  // Lap Summary, Averages
    ui::frmCalcData* menu = reportMenu(&main);
    QVERIFY(menu);
    menu->pressOk();
    settle();
    QPointer<FrmReport> screen = main.findChild<FrmReport*>();
    QVERIFY(screen);
    QCOMPARE(cell(screen->table(), 0, 0), QStringLiteral("Lap"));
    QVERIFY(screen->correlationMenu()->menuAction()->isVisible());
    screen->table()->setCurrentCell(1, 1);
    prompts_.clearRecords();
    screen->showCorrelationGraph();
    QVERIFY(prompts_.wasShown("Click in one of the columns"));
    QVERIFY(!screen->findChild<FrmCorrelation*>());
    screen->table()->setCurrentCell(1, 2);
    screen->showCorrelationGraph();
    auto* window = screen->findChild<FrmCorrelation*>();
    QVERIFY(window);
    const auto& model = window->chart()->model();
    QCOMPARE(model.curveCount(), 2);
    QCOMPARE(static_cast<int>(model.curves[0].x.size()), screen->table()->rowCount() - 1);
    QVERIFY(model.title.startsWith(cell(screen->table(), 0, 1) + " vs "));
    screen->showCorrelationReport();
    const auto text = common::readFileBytes(state_->programFolder / "Correlation.txt");
    QVERIFY(text && text->rfind("Correlation Results for:  Road Course Practice.CFG", 0) == 0);
  }

  // Two tests side by side: the history's marked test joins the current one,
  // each table left in compreportN.txt; Single Test goes back.
  void multipleTestsGrid() {
    QVERIFY(open("Road Course Practice.CFG"));
    state_->settings.history[1].testPath = example("Circle Track Heat.CFG").string();
    state_->settings.history[1].graphMark = 1;
    QWidget main;
    ui::frmCalcData* menu = reportMenu(&main);
    QVERIFY(menu);
    menu->pressOk();
    settle();
    QPointer<FrmReport> screen = main.findChild<FrmReport*>();
    QVERIFY(screen);
    const auto single = screen->grid();
    screen->setMode(FrmReport::Mode::DataAndDifference);
    const auto& grid = screen->grid();
    const std::size_t r = single.size(), c = single[0].size();
    QCOMPARE(grid.size(), (r + 1) * (c - 1) + 1);
    QCOMPARE(screen->table()->columnCount(), 2 * 2 + 1);
    QCOMPARE(screen->table()->columnWidth(2), 1);  // the 10-twip separator
    QVERIFY(fs::exists(state_->programFolder / "compreport0.txt"));
    QVERIFY(fs::exists(state_->programFolder / "compreport1.txt"));
    QCOMPARE(common::readFileBytes(state_->programFolder / "compreport0.txt").value(),
             compReportText(single));
    screen->setMode(FrmReport::Mode::Single);
    QCOMPARE(screen->grid(), single);
  }

  // The Filtered File List: the cursor in the heading gives the message; on
  // a file's line, its name and folder go to the opener.
  void filteredFileListOpensTheHighlightedLine() {
    const std::string heading = std::string("Test").append(26, ' ') +
                                std::string("Customer").append(17, ' ') + "ET @ MPH\r\n\r\n";
    const std::string text =
        heading + "\r\nRACE1.CFG" + std::string(21, ' ') + "Club" + std::string(21, ' ') + "1 @ 60";
    std::vector<HighlightedFile> opened;
    FrmAnalysisReport window(AnalysisMode::FilteredFileList, text, prompts_, nullptr,
                             [&](const HighlightedFile& f) {
                               opened.push_back(f);
                               return true;
                             });
    QCOMPARE(window.windowTitle(), QStringLiteral("Filtered File List"));
    QVERIFY(window.openButton());
    QTextCursor cursor = window.textBox()->textCursor();
    cursor.setPosition(5);
    window.textBox()->setTextCursor(cursor);
    window.openHighlighted();
    QVERIFY(prompts_.wasShown("You must click on the file you wish to open"));
    QVERIFY(opened.empty());
    cursor.movePosition(QTextCursor::End);
    window.textBox()->setTextCursor(cursor);
    window.openHighlighted();
    QCOMPARE(opened.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(opened[0].fileName), QStringLiteral("RACE1.CFG"));
    QCOMPARE(QString::fromStdString(opened[0].folder), QStringLiteral("Club"));
    // The other modes have their captions and no open button.
    FrmAnalysisReport plain(AnalysisMode::TextDisplay, "x", prompts_);
    QCOMPARE(plain.windowTitle(), QStringLiteral("Analysis Report"));
    QVERIFY(!plain.openButton());
    QCOMPARE(FrmAnalysisReport(AnalysisMode::FeatureFile, "", prompts_).windowTitle(),
             QStringLiteral("Pro-Feat.txt File"));
  }
};

QTEST_MAIN(ReportScreenTest)
#include "report_screen_test.moc"
