// The graph screen on a generated road-course test: two laps of two data
// types, cursors and their readouts, statistics between dual cursors, the
// arrow keys, drag-zoom, time shifting, the keep-section outline and the
// style one graph screen leaves for the next.

#include <QApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include "core/common/number_text.h"
#include "core/graphs/graph_cursor.h"
#include "core/store/spec_file.h"
#include "ui/graphs/frm_graph_formats.h"
#include "ui/graphs/frm_graphx.h"
#include "ui/graphs/graph_launch.h"

using namespace vnx;
using namespace vnx::graphs;

namespace {

// Answers every question with its cautious default and keeps the texts.
class RecordingPrompts : public common::Prompts {
 public:
  common::Answer ask(std::string_view, std::string_view text, common::Buttons b,
                     common::Icon) override {
    texts.emplace_back(text);
    if (!answers.empty()) {
      const auto a = answers.front();
      answers.erase(answers.begin());
      return a;
    }
    return common::cautiousAnswer(b);
  }
  std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::string> pickFile(const common::FileDialogRequest&) override {
    return std::nullopt;
  }
  bool infoPage(int, std::string_view) override { return false; }
  std::vector<std::string> texts;
  std::vector<common::Answer> answers;  // given in order, then the cautious default
};

// The example tests the build generates beside the test programs.
std::filesystem::path exampleTest() {
  return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / ".." /
         "seed" / "vnxdata" / "EXAMPLES" / "Road Course Practice.CFG";
}

}  // namespace

class GraphScreenTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  RecordingPrompts prompts_;
  std::unique_ptr<FrmGraphx> screen_;

  std::unique_ptr<FrmGraphx> openTwoLaps() {
    shell::AppState state;
    state.programFolder = dir_.path().toStdString();
    auto source = openGraphSource(exampleTest(), state, prompts_);
    if (!source) return nullptr;
    const auto throttle = reduction::quantityCodeFor(*source->test, "Throttle");
    if (!throttle) return nullptr;
    std::vector<DataTypeEntry> types = {{"RPM", "Engine RPM", 0, reduction::quantity::kEngineRpm},
                                        {"TPS", "Throttle", 0, *throttle}};
    GraphSpec spec;
    spec.xAxis = 1;
    spec.runChoice = 1;
    spec.lapList = "1, 3";
    spec.multiple = true;
    spec.selected[0] = spec.selected[1] = true;
    std::vector<GraphSource> sources;
    sources.push_back(std::move(*source));
    auto screen = std::make_unique<FrmGraphx>(std::move(sources), spec, types, prompts_);
    screen->show();
    return screen;
  }

  // The readout a curve must show at x, computed from its own points.
  QString expectedReadout(const GraphCurve& c, double x, const std::string& yFormat) {
    const auto v = valueAt(c.cursorCurve(), x);
    const auto fmt =
        readoutFormat(c.multiplier != 1 ? std::optional(c.multiplier) : std::nullopt, yFormat);
    return QString::fromStdString(readoutText(v, c.multiplier, fmt));
  }

 private slots:
  void initTestCase() {
    QVERIFY(dir_.isValid());
    QVERIFY2(std::filesystem::exists(exampleTest()), exampleTest().string().c_str());
  }

  void init() {
    prompts_.texts.clear();
    screen_ = openTwoLaps();
    QVERIFY(screen_);
    QVERIFY(QTest::qWaitForWindowExposed(screen_.get()));
  }
  void cleanup() { screen_.reset(); }

  void drawsTwoLapsOfTwoTypes() {
    const auto& g = screen_->graph();
    QCOMPARE(g.typesDrawn, 2);
    QCOMPARE(g.curvesPerType, 2);
    QCOMPARE(static_cast<int>(g.curves.size()), 4);
    QCOMPARE(g.curves[0].lap, 1);
    QCOMPARE(g.curves[2].lap, 3);
    QCOMPARE(screen_->chart()->model().curveCount(), 4);
    // Legend: a title per lap and a line per curve.
    QCOMPARE(static_cast<int>(screen_->legend()->items().size()), 6);
    QVERIFY(screen_->legend()->items()[0].boxed);
    // Standard test titles show in lower case.
    QVERIFY(screen_->legend()->items()[0].text.endsWith(QStringLiteral("lap 1")));
    QVERIFY(g.y.scale.minimum <= g.yDataMin && g.y.scale.maximum >= g.yDataMax);
    QVERIFY(prompts_.texts.empty());
  }

  void cursorsReadAndStepWithoutRecomputing() {
    const int computed = screen_->seriesComputed();
    QCOMPARE(computed, 4);
    QVERIFY(screen_->cursorOn(false));
    const auto& g = screen_->graph();
    const double x0 = screen_->cursorX(0);
    // The first point strictly inside the axes (the first lies on the y axis).
    const auto& c0 = g.curves[0];
    std::size_t k = 0;
    while (k < c0.x.size() && !(c0.x[k] > g.x.scale.minimum)) ++k;
    QVERIFY(k < c0.x.size());
    QCOMPARE(x0, c0.x[k]);
    auto readouts = screen_->readouts(0);
    QCOMPARE(static_cast<int>(readouts.size()), 4);
    for (std::size_t c = 0; c < 4; ++c)
      QCOMPARE(readouts[c], expectedReadout(g.curves[c], x0, g.y.format));
    // The engine RPM readout at a sample is that sample's value.
    QCOMPARE(readouts[0].trimmed(),
             QString::fromStdString(common::formatPicture(c0.y[k], g.y.format)).trimmed());

    // Right arrow, then Shift+Right: the cursor moves and the readouts follow.
    QTest::keyClick(screen_.get(), Qt::Key_Right);
    const double x1 = screen_->cursorX(0);
    QVERIFY(x1 > x0);
    QTest::keyClick(screen_.get(), Qt::Key_Right, Qt::ShiftModifier);
    const double x2 = screen_->cursorX(0);
    QVERIFY(x2 > x1);
    readouts = screen_->readouts(0);
    for (std::size_t c = 0; c < 4; ++c)
      QCOMPARE(readouts[c], expectedReadout(g.curves[c], x2, g.y.format));
    // The legend shows them, each number with its curve's unit.
    QCOMPARE(QString::fromStdString(g.curves[0].unit), QStringLiteral("RPM"));
    QVERIFY(!g.curves[1].unit.empty());  // the throttle sensor's
    bool shown = false, throttle = false;
    for (const auto& item : screen_->legend()->items()) {
      shown |= item.text.contains(readouts[0].trimmed() + QStringLiteral(" RPM"));
      throttle |= item.text.contains(readouts[1].trimmed() + QLatin1Char(' ') +
                                     QString::fromStdString(g.curves[1].unit));
    }
    QVERIFY(shown);
    QVERIFY(throttle);
    QCOMPARE(screen_->seriesComputed(), computed);

    // Beyond the shorter lap only the longer one reads.
    const double end = std::max(g.curves[0].x.back(), g.curves[2].x.back());
    screen_->setCursorX(0, end);
    readouts = screen_->readouts(0);
    const bool lap1Longer = g.curves[0].x.back() > g.curves[2].x.back();
    QCOMPARE(readouts[lap1Longer ? 2 : 0], QStringLiteral("@"));
    QVERIFY(readouts[lap1Longer ? 0 : 2] != QStringLiteral("@"));
  }

  void dualCursorStatistics() {
    QVERIFY(screen_->cursorOn(true));
    QVERIFY(screen_->dualCursors());
    const auto& g = screen_->graph();
    const double a = g.x.scale.minimum + (g.x.scale.maximum - g.x.scale.minimum) * 0.6;
    const double b = g.x.scale.minimum + (g.x.scale.maximum - g.x.scale.minimum) * 0.2;
    screen_->setCursorX(0, a);  // second cursor left of the first: still the points between
    screen_->setCursorX(1, b);
    for (auto kind : {StatKind::Average, StatKind::Maximum, StatKind::Minimum}) {
      screen_->showStatistic(kind);
      const auto stats = screen_->statistics();
      QCOMPARE(static_cast<int>(stats.size()), 4);
      const auto& c = g.curves[0];
      const double expected = *statistic(c.cursorCurve(), a, b, kind);
      QVERIFY2(stats[0].startsWith(QString::fromStdString(
                   readoutText(expected, 1, readoutFormat(std::nullopt, g.y.format)))),
               qPrintable(stats[0]));
    }
    const auto stats = screen_->statistics();
    QVERIFY(stats[0].endsWith(QStringLiteral("Min")));
  }

  void dragZoomThenEmptyCursor() {
    auto* chart = screen_->chart();
    const QRectF plot = chart->plotRect();
    const QPoint from =
        (plot.topLeft() + QPointF(plot.width() * 0.25, plot.height() * 0.1)).toPoint();
    const QPoint to = (plot.topLeft() + QPointF(plot.width() * 0.5, plot.height() * 0.9)).toPoint();
    const double dataFrom = chart->pixelToData(from).x(), dataTo = chart->pixelToData(to).x();
    QTest::mousePress(chart, Qt::LeftButton, {}, from);
    QTest::mouseMove(chart, to);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
    QVERIFY(!screen_->spec().autoScale);
    const auto& x = screen_->graph().x.scale;
    QVERIFY(x.minimum <= dataFrom && x.maximum >= dataTo);
    QVERIFY(x.maximum - x.minimum < (dataTo - dataFrom) * 2.5);

    // Zoomed where no point lies: the cursor stays off with the message.
    screen_->setManualScales(0, 10, 50000, 60000);
    QVERIFY(!screen_->cursorOn(false));
    QVERIFY(!screen_->cursorShown());
    QCOMPARE(QString::fromStdString(prompts_.texts.back()),
             QString::fromLatin1(kNoPointsForCursor.data()));
    screen_->fullView();
    QVERIFY(screen_->spec().autoScale);
    QVERIFY(screen_->cursorOn(false));
  }

  void timeShiftUsesTheCache() {
    const int computed = screen_->seriesComputed();
    const double before = screen_->graph().curves[0].x.front();
    screen_->shiftTiming(1, false);
    screen_->shiftTiming(1, false);
    QCOMPARE(screen_->timing().offsetOf(0), 0.2);
    QVERIFY(screen_->legend()->items()[0].text.endsWith(QStringLiteral("  0.200")));
    QVERIFY(std::abs(screen_->graph().curves[0].x.front() - (before + 0.2)) < 1e-9);
    screen_->showAdjustedTiming(false);
    QCOMPARE(screen_->graph().curves[0].x.front(), before);
    screen_->resetTiming();
    QCOMPARE(screen_->timing().offsetOf(0), 0.0);
    QCOMPARE(screen_->seriesComputed(), computed);
  }

  void graphFormatsSaveAndOpen() {
    const std::filesystem::path folder = dir_.filePath("GraphFormats").toStdString();
    GraphSpec spec = screen_->spec();
    spec.autoScale = false;
    spec.yMax = 8000;
    FrmGraphFormats panel(folder, spec, prompts_);
    QVERIFY(!panel.saveFormat(QStringLiteral("../outside")));
    QVERIFY(QString::fromStdString(prompts_.texts.back()).startsWith("The program can not use"));
    QVERIFY(panel.saveFormat(QStringLiteral("Two laps")));
    QCOMPARE(panel.names(), QStringList{QStringLiteral("Two laps")});
    QCOMPARE(spec.formatName, std::string("Two laps"));
    // Existing name: No to overwriting leaves it.
    QVERIFY(!panel.saveFormat(QStringLiteral("Two laps")));
    QCOMPARE(QString::fromStdString(prompts_.texts.back()),
             QStringLiteral("Try entering a different name."));

    GraphSpec other;
    other.autoScale = false;
    other.xAxis = 1;
    FrmGraphFormats open(folder, other, prompts_);
    QCOMPARE(open.note(), QString());
    QVERIFY(open.openFormat(QStringLiteral("Two laps")));
    QCOMPARE(other.lapList, std::string());  // the lap list is not part of a format
    QCOMPARE(other.yMax, 8000.0);
    QCOMPARE(other.selected, spec.selected);
    QCOMPARE(other.formatName, std::string("Two laps"));
    QVERIFY(!open.openFormat(QStringLiteral("Missing")));
    prompts_.answers = {common::Answer::Yes};
    QVERIFY(open.deleteFormat(QStringLiteral("Two laps")));
    QVERIFY(open.names().isEmpty());
  }

  void keepSectionOutline() {
    screen_->setKeepSectionMode(true);
    screen_->outlineSection(3.0, 3.5);
    QVERIFY(!screen_->acceptSection());
    QVERIFY(QString::fromStdString(prompts_.texts.back()).startsWith("You have not outlined"));
    screen_->outlineSection(12.3, 4.1);
    QVERIFY(screen_->acceptSection());
    QCOMPARE(screen_->keptSection()->start, 4.1);
    QCOMPARE(screen_->keptSection()->end, 12.3);

    // Cancel to the save question returns to the graph; closing another way
    // asks first, and No keeps the window.
    screen_->keepSectionAndClose();
    QVERIFY(QString::fromStdString(prompts_.texts.back())
                .startsWith("Do you want to save this section of test, starting at 4.1 seconds "
                            "and extending to 12.3 seconds"));
    QVERIFY(!screen_->keptSection());
    QVERIFY(screen_->isVisible());
    screen_->close();
    QCOMPARE(QString::fromStdString(prompts_.texts.back()),
             QStringLiteral("Do you want to Cancel any changes you have made ?"));
    QVERIFY(screen_->isVisible());

    // Yes keeps the section under the current name and closes.
    QSignalSpy kept(screen_.get(), &FrmGraphx::sectionKept);
    prompts_.answers = {common::Answer::Yes};
    screen_->keepSectionAndClose();
    QCOMPARE(kept.count(), 1);
    QCOMPARE(kept.front().at(1).toBool(), false);
    QVERIFY(!screen_->isVisible());
  }

  void styleCarriesToTheNextScreen() {
    // Two screens opened in turn from the main window (no graph menu in
    // this program folder): the second opens with the style the first had.
    shell::AppState state;
    state.programFolder = dir_.path().toStdString();
    QVERIFY(!store::OpenSpecFile(state, store::OpenMode::Named, exampleTest().string(), prompts_,
                                 store::SpecFileKind::Test, false, false)
                 .failed);
    state.testLoaded = true;
    state.CurrentTestPath = exampleTest().string();
    QWidget main;
    auto openOne = [&]() -> FrmGraphx* {
      openGraphScreen(state, prompts_, &main);
      auto* screen = main.findChild<FrmGraphx*>();
      return screen && QTest::qWaitForWindowExposed(screen) ? screen : nullptr;
    };

    FrmGraphx* first = openOne();
    QVERIFY(first);
    QCOMPARE(first->style().background, 0);
    QVERIFY(first->autoMultipliers());
    first->setStyle({15, GridStyle::None, 4});
    first->setAutoMultipliers(false);
    first->close();
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!main.findChild<FrmGraphx*>());

    FrmGraphx* second = openOne();
    QVERIFY(second);
    QCOMPARE(second->style().background, 15);
    QCOMPARE(second->style().grid, GridStyle::None);
    QCOMPARE(second->style().thickness, 4);
    QVERIFY(!second->autoMultipliers());
    // The program closing with a graph screen open keeps that screen's style.
    second->setStyle({7, GridStyle::Fine, 1});
    const GraphStyleChoices kept = graphSessionStyle(&main);
    QCOMPARE(kept, (GraphStyleChoices{1, 1, 7, false}));
  }
};

QTEST_MAIN(GraphScreenTest)
#include "graph_screen_test.moc"
