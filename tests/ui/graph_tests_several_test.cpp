// Several tests on one graph: "Add Test" through the library's open screen,
// tests marked in the history log, Single/Multiple Tests, the legend's cursor
// zones and item clicks, the graph menu's "Pick" run entry and "Graph Type"
// reopening the menu over the same screen.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <filesystem>
#include <functional>

#include "../core/fake_prompts.h"
#include "core/shell/history_log.h"
#include "core/shell/history_log_model.h"
#include "core/store/spec_file.h"
#include "ui/calcmenus/frm_calc_data.h"
#include "ui/graphs/frm_graphx.h"
#include "ui/graphs/graph_launch.h"
#include "ui/store/frm_history.h"
#include "ui/store/frm_open_test.h"

using namespace vnx;
using namespace vnx::graphs;
namespace fs = std::filesystem;

namespace {

fs::path seed() {
  return fs::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / ".." / "seed";
}

// Runs fn on the modal dialog once it is up (fn must close it).
void onModal(std::function<void(QWidget*)> fn) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, fn] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      timer->stop();
      timer->deleteLater();
      fn(modal);
    }
  });
  timer->start();
}

QAction* menuAction(QWidget& w, const QString& text) {
  for (QAction* a : w.findChildren<QAction*>())
    if (a->text() == text) return a;
  return nullptr;
}

// The tests drawn, by their labels, in order.
QStringList drawnTests(const FrmGraphx& screen) {
  QStringList out;
  for (const auto& label : screen.graph().testLabels) out << QString::fromStdString(label);
  return out;
}

}  // namespace

class GraphSeveralTests : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<shell::AppState> state_;
  test::FakePrompts prompts_;
  std::unique_ptr<FrmGraphx> screen_;

  fs::path club(const std::string& name) const {
    return fs::path(dir_->path().toStdString()) / "vnxdata" / "Club" / name;
  }

  // The current test Day1 on a time graph of engine RPM, lap 1.
  void openScreen() {
    auto source = openGraphSource(club("Day1.CFG"), *state_, prompts_);
    QVERIFY(source);
    GraphSpec spec;
    spec.xAxis = 1;
    spec.runChoice = 1;
    spec.lapList = "1";
    spec.selected[0] = true;
    std::vector<GraphSource> sources;
    sources.push_back(std::move(*source));
    screen_ =
        std::make_unique<FrmGraphx>(std::move(sources), spec, graphDataTypes(*state_), prompts_);
    screen_->setProgram(*state_);
    screen_->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen_.get()));
  }

  void addDay2FromLibrary() {
    onModal([](QWidget* modal) {
      auto* open = qobject_cast<ui::frmOpenTest*>(modal);
      QVERIFY(open);
      open->chooseCustomer(QStringLiteral("Club"));
      auto* tests = open->findChild<QListWidget*>(QStringLiteral("lstTests"));
      const auto found = tests->findItems(QStringLiteral("Day2"), Qt::MatchStartsWith);
      QCOMPARE(found.size(), 1);
      tests->setCurrentItem(found.front());
      QTest::mouseClick(open->findChild<QPushButton*>(QStringLiteral("cmdOpen")), Qt::LeftButton);
    });
    menuAction(*screen_, QStringLiteral("Add Test"))->trigger();
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    const fs::path folder = dir_->path().toStdString();
    fs::create_directories(folder / "CALC");
    fs::copy_file(seed() / "CALC" / "graph.CLC", folder / "CALC" / "graph.CLC");
    fs::create_directories(club(""));
    for (const char* day : {"Day1", "Day2", "Day3", "Day4"})
      for (const char* ext : {".CFG", ".DAT", ".LAP"})
        fs::copy_file(seed() / "vnxdata" / "EXAMPLES" / (std::string("Road Course Practice") + ext),
                      club(std::string(day) + ext));
    prompts_ = {};
    state_ = std::make_unique<shell::AppState>();
    state_->programFolder = folder;
    QVERIFY(!store::OpenSpecFile(*state_, store::OpenMode::Named, club("Day1.CFG").string(),
                                 prompts_, store::SpecFileKind::Test, false, false)
                 .failed);
    state_->testLoaded = true;
    state_->CurrentTestPath = club("Day1.CFG").string();
    shell::AddToHistory(*state_, 1);
    openScreen();
  }
  void cleanup() { screen_.reset(); }

  void addTestDrawsBothAndKeepsTheCurrentTest() {
    const auto specsBefore = state_->specs;
    QCOMPARE(drawnTests(*screen_), QStringList{QStringLiteral("Day1  Lap 1")});
    addDay2FromLibrary();

    // Day2 joins the history below the current test, marked for the graph.
    const auto& row1 = state_->settings.history[1];
    QCOMPARE(row1.testPath, club("Day2.CFG").string());
    QCOMPARE(row1.graphMark, 1LL);
    QCOMPARE(state_->settings.history[0].testPath, club("Day1.CFG").string());
    // The current test in memory was never replaced.
    QCOMPARE(state_->CurrentTestPath, club("Day1.CFG").string());
    QVERIFY(state_->specs == specsBefore);

    QVERIFY(screen_->spec().multiple);
    QCOMPARE(drawnTests(*screen_),
             (QStringList{QStringLiteral("Day1  Lap 1"), QStringLiteral("Day2  Lap 1")}));
    QCOMPARE(screen_->chart()->model().curveCount(), 2);
    QCOMPARE(screen_->graph().curves[1].test, 1);

    // Single Test draws the current test only; the caption names the other mode.
    QAction* mode = menuAction(*screen_, QStringLiteral("Single Test"));
    QVERIFY(mode);
    auto alignButtons = [this] {
      int shown = 0;
      for (QAction* a : screen_->findChild<QToolBar*>()->actions())
        if (a->toolTip().startsWith(QStringLiteral("Time Align.")) && a->isVisible()) ++shown;
      return shown;
    };
    QCOMPARE(alignButtons(), 2);
    mode->trigger();
    QVERIFY(!screen_->spec().multiple);
    QCOMPARE(mode->text(), QStringLiteral("Multiple Tests"));
    QCOMPARE(drawnTests(*screen_), QStringList{QStringLiteral("Day1  Lap 1")});
    QCOMPARE(alignButtons(), 0);
    mode->trigger();
    QCOMPARE(screen_->graph().curves.size(), std::size_t{2});

    // The same test again is refused: it is the current test.
    onModal([this](QWidget* modal) {
      auto* open = qobject_cast<ui::frmOpenTest*>(modal);
      open->chooseCustomer(QStringLiteral("Club"));
      auto* tests = open->findChild<QListWidget*>(QStringLiteral("lstTests"));
      tests->setCurrentItem(tests->findItems(QStringLiteral("Day1"), Qt::MatchStartsWith).front());
      QTest::mouseClick(open->findChild<QPushButton*>(QStringLiteral("cmdOpen")), Qt::LeftButton);
    });
    menuAction(*screen_, QStringLiteral("Add Test"))->trigger();
    QVERIFY(prompts_.wasShown("already on the graph"));
    QCOMPARE(screen_->graph().curves.size(), std::size_t{2});
  }

  void historyLogMarksPickTheTests() {
    // Day2 and a test whose files are gone, both listed but not marked.
    auto& rows = state_->settings.history;
    rows[1] = rows[0];
    rows[1].testPath = club("Day2.CFG").string();
    rows[1].lapList = "2";
    rows[2] = rows[1];
    rows[2].testPath = club("Gone.CFG").string();
    rows[2].graphMark = 1;
    onModal([](QWidget* modal) {
      auto* history = qobject_cast<ui::frmHistory*>(modal);
      QVERIFY(history);
      history->onCellClicked(1, shell::kColGraphMark);
      history->accept();
    });
    screen_->findChild<QAction*>(QStringLiteral("btnHistoryLog"))->trigger();

    QVERIFY(screen_->spec().multiple);
    // Each test its own laps: Day2 is drawn from lap 2 as the history log says.
    QCOMPARE(drawnTests(*screen_),
             (QStringList{QStringLiteral("Day1  Lap 1"), QStringLiteral("Day2  Lap 2")}));
    QVERIFY(prompts_.wasShown("This test was not found for graphing:\r\n    "));
    if (const QByteArray shot = qgetenv("VNX_GRAPH_SHOT"); !shot.isEmpty()) {
      QTest::qWait(50);  // the toolbar lays out its newly shown buttons
      screen_->grab().save(QString::fromLocal8Bit(shot));
    }
    QCOMPARE(rows[2].graphMark, 0LL);

    // Unmarked there, it leaves the graph.
    onModal([](QWidget* modal) {
      qobject_cast<ui::frmHistory*>(modal)->onCellClicked(1, shell::kColGraphMark);
      qobject_cast<ui::frmHistory*>(modal)->accept();
    });
    menuAction(*screen_, QStringLiteral("History Log"))->trigger();
    QCOMPARE(drawnTests(*screen_), QStringList{QStringLiteral("Day1  Lap 1")});
  }

  void testsBeyondEightCurvesLoseTheirMark() {
    // Lap lists of 1 + 5 + 3 laps: the third test is cut at eight curves and
    // the fourth does not fit at all.
    auto& rows = state_->settings.history;
    const char* const lists[] = {"1, 2, 3, 4, 5", "1, 2, 3", "1"};
    for (int r = 1; r <= 3; ++r) {
      rows[r] = rows[0];
      rows[r].testPath = club("Day" + std::to_string(r + 1) + ".CFG").string();
      rows[r].lapList = lists[r - 1];
      rows[r].graphMark = 1;
    }
    screen_->setMultiple(true);
    const auto& g = screen_->graph();
    QCOMPARE(g.curvesPerType, 8);
    QCOMPARE(g.testLabels.back(), std::string("Day3  Lap 2"));
    QCOMPARE(rows[3].graphMark, 0LL);
    QCOMPARE(rows[2].graphMark, 1LL);
    QCOMPARE(screen_->sources().size(), std::size_t{3});
  }

  void aGraphWithNothingToDrawKeepsTheMarks() {
    auto& rows = state_->settings.history;
    rows[1] = rows[0];
    rows[1].testPath = club("Day2.CFG").string();
    rows[1].graphMark = 1;
    // No data type chosen: nothing is drawn, but no test was past the limits.
    GraphSpec spec;
    spec.xAxis = 1;
    spec.multiple = true;
    auto source = openGraphSource(club("Day1.CFG"), *state_, prompts_);
    QVERIFY(source);
    std::vector<GraphSource> sources;
    sources.push_back(std::move(*source));
    FrmGraphx screen(std::move(sources), spec, graphDataTypes(*state_), prompts_);
    screen.setProgram(*state_);
    QVERIFY(screen.graph().curves.empty());
    QCOMPARE(rows[1].graphMark, 1LL);
    QCOMPARE(screen.sources().size(), std::size_t{2});
  }

  void legendZonesAndItems() {
    addDay2FromLibrary();
    GraphLegend* legend = screen_->legend();
    QVERIFY(legend->zoneRect(0).isEmpty());  // no zones without the cursor
    QVERIFY(screen_->cursorOn(false));
    const double start = screen_->cursorX(0);
    auto click = [legend](QRectF r) {
      QTest::mouseClick(legend, Qt::LeftButton, {}, r.center().toPoint());
    };
    click(legend->zoneRect(1));
    const double right = screen_->cursorX(0);
    QVERIFY(right > start);
    click(legend->zoneRect(1));
    click(legend->zoneRect(0));
    QCOMPARE(screen_->cursorX(0), right);
    click(legend->zoneRect(2));
    QVERIFY(!screen_->cursorShown());

    // Lines: Day1's title, its curve, Day2's title, its curve. A curve's line
    // blinks that curve (the first data type's line too).
    QCOMPARE(legend->items().size(), std::size_t{4});
    click(legend->itemRect(3));
    QTRY_VERIFY_WITH_TIMEOUT(!screen_->chart()->model().curves[1].visible, 1000);
    QVERIFY(screen_->chart()->model().curves[0].visible);
    click(legend->itemRect(1));
    QTRY_VERIFY_WITH_TIMEOUT(!screen_->chart()->model().curves[0].visible, 1000);

    // With adjusted timing a click picks the test to shift, title or curve alike.
    screen_->showAdjustedTiming(true);
    click(legend->itemRect(2));
    QCOMPARE(screen_->timing().highlightedTest, 1);
    QCOMPARE(legend->items()[2].colour, 13);
    click(legend->itemRect(1));
    QCOMPARE(screen_->timing().highlightedTest, 0);
  }

  void pickEntersRunsInTheGraphMenu() {
    GraphSpec spec;
    spec.xAxis = 1;
    spec.runChoice = 1;
    spec.lapList = "1";
    spec.selected[0] = true;
    bool made = false;
    QWidget opener;
    ui::frmCalcData* menu = openGraphMenu(
        &opener, state_->programFolder, spec, 4, graphDataTypes(*state_), [&made] { made = true; },
        prompts_);
    QVERIFY(menu);
    auto* pick = menu->findChild<QPushButton*>(QStringLiteral("btnPickRuns"));
    QVERIFY(pick && pick->isVisible());
    auto runs = [menu] {
      const auto& row = menu->menu().rows[2];
      QStringList items;
      for (const auto& i : row.items) items << QString::fromStdString(i);
      return std::pair{items, row.choiceIndex};
    };

    prompts_.inputs.push_back("1,2,3,4,5,6");
    QTest::mouseClick(pick, Qt::LeftButton);
    QCOMPARE(prompts_.inputRequests.back().title, std::string("Enter Run #s"));
    QCOMPARE(prompts_.inputRequests.back().prompt,
             std::string("Enter the run #s to be Graphed, separated by a comma (up to 4 max).  "
                         "For example, to Graph runs 1 and 3, enter:\r\n\n\r\n\n    1, 3"));
    QCOMPARE(prompts_.inputRequests.back().defaultText, std::string("1"));
    QVERIFY(prompts_.wasShown("Only 5 segments allowed."));
    // Four laps: 5 and 6 are beyond them.
    QCOMPARE(runs().first.back(), QStringLiteral("Laps 1, 2, 3, 4"));
    QCOMPARE(runs().second, 5);
    QCOMPARE(menu->rowList(3)->currentText(), QStringLiteral("Laps 1, 2, 3, 4"));

    prompts_.inputs.push_back("5, 3");
    QTest::mouseClick(pick, Qt::LeftButton);
    QCOMPARE(prompts_.inputRequests.back().defaultText, std::string("1, 2, 3, 4"));
    QCOMPARE(runs().first.size(), 5);  // the lap list choice is gone
    QCOMPARE(runs().first[runs().second], QStringLiteral("Just Lap #3"));

    prompts_.inputs.push_back(std::nullopt);  // cancelled: nothing changes
    QTest::mouseClick(pick, Qt::LeftButton);
    QCOMPARE(runs().second, 3);
    QCOMPARE(spec.lapList, std::string("1"));  // the spec waits for Make Graph
    menu->pressOk();
    QVERIFY(made);
    QCOMPARE(spec.lapList, std::string("3"));
  }

  void graphTypeReopensTheMenuOverThisScreen() {
    QCOMPARE(screen_->graph().typesDrawn, 1);
    menuAction(*screen_, QStringLiteral("Graph Type"))->trigger();
    ui::frmCalcData* menu = ui::currentCalcMenu();
    QVERIFY(menu);
    QCOMPARE(menu->parentWidget(), screen_.get());
    auto* list = menu->findChild<QListWidget*>(QStringLiteral("dataTypeList"));
    QVERIFY(list->item(0)->isSelected());
    list->item(1)->setSelected(true);
    menu->pressOk();
    QCOMPARE(menu->lastOkOutcome(), std::optional(calcmenus::OkOutcome::Applied));
    // Drawn again here, not on a new screen.
    QCOMPARE(screen_->graph().typesDrawn, 2);
    QVERIFY(screen_->spec().selected[1]);
    QVERIFY(screen_->isVisible());
  }
};

QTEST_MAIN(GraphSeveralTests)
#include "graph_tests_several_test.moc"
