// Printing from the screens: the graph screen's Print opens the print preview
// with the printed graph, and the Print Reports Options screen keeps its
// ticks and greys the log book categories without "Include Log Book Entries".

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <filesystem>

#include "core/common/atomic_file.h"
#include "core/common/prompts.h"
#include "core/common/text_file.h"
#include "platform/printing/page_painter.h"
#include "ui/graphs/frm_graphx.h"
#include "ui/print/frm_print_options.h"
#include "ui/print/print_graph.h"

using namespace vnx;
using namespace vnx::graphs;

namespace {

// Points at the seed folder's example test, two levels above the folder holding the test binary.
std::filesystem::path exampleTest() {
  return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / ".." /
         "seed" / "vnxdata" / "EXAMPLES" / "Road Course Practice.CFG";
}

}  // namespace

// Unlike the other fixtures, the temporary folder here is created once with the object and shared
// by every slot in the run.
class PrintPreviewTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  common::SilentPrompts prompts_;

 private slots:
  // The graph screen prints the comments it holds now (edited in its Printed
  // Graph Comments window), not those last stored in the settings.
  void printedCommentsComeFromTheScreensComments() {
    // With testComments set but graphCommentShown off, the printed comment is empty. Once it is
    // shown, CRLF becomes a lone CR: "first line\r\nsecond line" prints as "first line\rsecond
    // line".
    GraphComments comments;
    comments.graphComment = "first line\r\nsecond line";
    comments.testComments = true;
    auto printed = ui::printedComments(comments);
    QCOMPARE(printed.comment, std::string());  // the graph comment is not to be shown
    QVERIFY(printed.testComments);
    QVERIFY(!printed.testSummary);
    comments.graphCommentShown = true;
    printed = ui::printedComments(comments);
    QCOMPARE(printed.comment, std::string("first line\rsecond line"));
  }

  void graphPrintOpensThePreview() {
    shell::AppState state;
    state.programFolder = dir_.path().toStdString();
    auto source = openGraphSource(exampleTest(), state, prompts_);
    QVERIFY(source);
    // The graph gets a single data type, engine RPM, with the first entry selected.
    std::vector<DataTypeEntry> types = {{"RPM", "Engine RPM", 0, reduction::quantity::kEngineRpm}};
    GraphSpec spec;
    spec.xAxis = 1;
    spec.runChoice = 1;
    spec.lapList.assign(1, '1');  // (a literal assignment trips a false -Wrestrict under the sanitizers)
    spec.selected[0] = true;
    std::vector<GraphSource> sources;
    sources.push_back(std::move(*source));
    FrmGraphx screen(std::move(sources), spec, types, prompts_);
    screen.resize(900, 600);
    screen.show();

    int pages = -1;
    bool previewShown = false;
    // The preview is modal and blocks trigger(), so a timer 200 ms later finds it among the
    // top-level windows. It records the page count, optionally saves a grab, and rejects the
    // preview so that trigger() returns.
    QTimer::singleShot(200, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(w);
        if (!preview || !preview->isVisible()) continue;
        previewShown = true;
        if (auto* view = preview->findChild<QPrintPreviewWidget*>()) pages = view->pageCount();
        if (const char* out = std::getenv("VNX_PREVIEW_PNG")) preview->grab().save(out);
        preview->reject();
      }
    });
    QAction* print = nullptr;
    for (QAction* a : screen.findChildren<QAction*>())
      if (a->objectName() == QLatin1String("btnPrint")) print = a;
    QVERIFY(print);
    QVERIFY(print->isEnabled());
    print->trigger();
    // previewShown being true proves the timer ran while the preview was open.
    QVERIFY(previewShown);
    QCOMPARE(pages, 1);
  }

  // A page builder that returns no document counts as cancelled and must leave the old file's
  // bytes alone; a one-page document then replaces the file with a PDF.
  void cancelledPrintoutLeavesTheOldFile() {
    const std::string path = dir_.filePath(QStringLiteral("out.pdf")).toStdString();
    QVERIFY(common::writeFileAtomic(path, "old").ok);
    // Builds one page with a single text placed at (72, 72).
    const auto page = [](printing::PageSize, const printing::TextWidth&) {
      printing::Document doc;
      doc.pages.emplace_back();
      doc.pages.back().texts.push_back({72, 72, "Varnix Data Analyzer v3.2", {}, {}});
      return std::optional(doc);
    };
    const auto cancelled = platform::writePdf(
        {path}, [](printing::PageSize, const printing::TextWidth&) {
          return std::optional<printing::Document>();
        }, {});
    QVERIFY(cancelled.cancelled);
    QCOMPARE(common::readFileBytes(path).value_or(""), std::string("old"));
    const auto written = platform::writePdf({path}, page, {});
    QVERIFY(written.error.empty() && !written.cancelled);
    // rfind at position 0 is a starts-with test for the PDF header.
    QVERIFY(common::readFileBytes(path).value_or("").rfind("%PDF-", 0) == 0);
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(dir_.path()).entryList(QDir::Files).size(), 1);
  }

  // With all print options zero, every category from kMainLogBook up to kPrintOptions starts
  // disabled. Ticking Include Log Book enables them, and each tick is written into the settings as
  // 1 at once, with no OK needed.
  void optionsGreyTheLogBookCategories() {
    shell::AppState state;
    state.settings.printOptions = {};
    ui::FrmPrintOptions options(state, {});
    for (int k = printing::kMainLogBook; k < printing::kPrintOptions; ++k)
      QVERIFY(!options.option(k)->isEnabled());
    options.option(printing::kIncludeLogBook)->setChecked(true);
    options.option(printing::kUserDefinedRecords)->setChecked(true);
    for (int k = printing::kMainLogBook; k < printing::kPrintOptions; ++k)
      QVERIFY(options.option(k)->isEnabled());
    QCOMPARE(state.settings.printOptions[printing::kIncludeLogBook], 1LL);
    QCOMPARE(state.settings.printOptions[printing::kUserDefinedRecords], 1LL);
    QCOMPARE(options.option(printing::kClutchRecords)->text(), QStringLiteral("Clutch Records"));
    // The window is shown and grabbed at two sizes only when VNX_PRINT_PNG_DIR is set.
    if (const char* dir = std::getenv("VNX_PRINT_PNG_DIR")) {
      options.show();
      options.resize(options.minimumSizeHint());
      options.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/options-small.png"));
      options.resize(1100, 700);
      options.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/options-large.png"));
    }
  }
};

QTEST_MAIN(PrintPreviewTest)
#include "print_preview_test.moc"
