// The graph screen's panel strip (map, friction circle and dashboard of the
// map lap at the cursor) and the lap time difference from the graph menu.

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "../core/fake_prompts.h"
#include "core/calcmenus/calc_hooks.h"
#include "core/graphs/graph_menu.h"
#include "core/store/spec_file.h"
#include "core/trackmap/lap_difference.h"
#include "ui/graphs/frm_graphx.h"
#include "ui/graphs/graph_launch.h"

using namespace vnx;
using namespace vnx::graphs;
namespace fs = std::filesystem;

namespace {

// Resolves the seed folder two levels above the test executable's directory.
fs::path seed() {
  return fs::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / ".." / "seed";
}

// Returns the first action whose text matches exactly, or nullptr.
QAction* menuAction(QWidget& w, const QString& text) {
  for (QAction* a : w.findChildren<QAction*>())
    if (a->text() == text) return a;
  return nullptr;
}

// Returns the index of the first entry with that quantity, or -1 when no entry has it.
int position(const std::vector<DataTypeEntry>& types, int quantity) {
  for (std::size_t k = 0; k < types.size(); ++k)
    if (types[k].quantity == quantity) return static_cast<int>(k);
  return -1;
}

}  // namespace

class GraphPanelsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  shell::AppState state_;
  test::FakePrompts prompts_;

  // Builds a screen over the current test as its only source; returns nullptr when the source
  // cannot be opened.
  std::unique_ptr<FrmGraphx> open(const GraphSpec& spec) {
    auto source = openGraphSource(state_.CurrentTestPath, state_, prompts_);
    if (!source) return nullptr;
    std::vector<GraphSource> sources;
    sources.push_back(std::move(*source));
    auto screen =
        std::make_unique<FrmGraphx>(std::move(sources), spec, graphDataTypes(state_), prompts_);
    screen->setProgram(state_);
    return screen;
  }

 private slots:
  void initTestCase() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    const fs::path folder = dir_->path().toStdString();
    fs::create_directories(folder / "CALC");
    // The graph menu's file goes under CALC and the example test under the stem Road, then the
    // .CFG is opened as the current test.
    fs::copy_file(seed() / "CALC" / "graph.CLC", folder / "CALC" / "graph.CLC");
    for (const char* ext : {".CFG", ".DAT", ".LAP"})
      fs::copy_file(seed() / "vnxdata" / "EXAMPLES" / (std::string("Road Course Practice") + ext),
                    folder / (std::string("Road") + ext));
    state_.programFolder = folder;
    const std::string cfg = (folder / "Road.CFG").string();
    QVERIFY(!store::OpenSpecFile(state_, store::OpenMode::Named, cfg, prompts_,
                                 store::SpecFileKind::Test, false, false)
                 .failed);
    state_.testLoaded = true;
    state_.CurrentTestPath = cfg;
  }

  void stripFollowsTheCursorAndPicksMoveIt() {
    // The whole strip check runs once with distance on x and once with time.
    for (int xAxis : {2, 1}) {  // distance, then time
      GraphSpec spec;
      spec.xAxis = xAxis;
      spec.runChoice = 7;  // a lap list: the panels take its first lap
      spec.lapList = "2, 3";
      spec.selected[0] = true;
      auto screen = open(spec);
      QVERIFY(screen);
      screen->resize(1000, 700);
      screen->show();
      QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
      // The panels action is enabled only where panels apply, which histogramsHaveNoPanels checks
      // for the other case.
      QAction* more = menuAction(*screen, QStringLiteral("Track Map/Friction Circle/more"));
      QVERIFY(more && more->isEnabled());
      more->trigger();
      GraphPanelStrip* strip = screen->panelStrip();
      QVERIFY(strip->isVisible());
      // Lap 2 is the first lap of the list "2, 3".
      QCOMPARE(strip->lap(), 2);
      QVERIFY(screen->cursorShown());  // turned on with the strip
      QCOMPARE(strip->height(), 200);  // a fifth of the width
      const int first = strip->sample();
      QVERIFY(first > 0);

      // A cursor move redraws the panels at the new sample.
      for (int k = 0; k < 5; ++k) QVERIFY(screen->stepCursor(0, 1, false));
      QVERIFY2(strip->sample() >= first, qPrintable(QString::number(xAxis)));
      // One Shift step jumps a tenth of the axis, so the sample must pass the first by more than
      // five samples.
      QVERIFY(screen->stepCursor(0, 1, true));  // Shift: a tenth of the axis
      const int later = strip->sample();
      QVERIFY(later > first + 5);

      // A click on the map (and on the friction circle) moves the graph cursor there.
      const int target = strip->data()->lastSample() / 2;
      const double before = screen->cursorX(0);
      QWidget* map = strip->panel(GraphPanelStrip::Map);
      const QPoint at = strip->pixelOf(GraphPanelStrip::Map, target).toPoint();
      QTest::mouseClick(map, Qt::LeftButton, {}, at);
      const int picked = strip->sample();
      // The click picks a sample within 2 of the target, and the graph cursor moves with it.
      QVERIFY(std::abs(picked - target) <= 2);
      QVERIFY(screen->cursorX(0) != before);
      // On a distance axis the cursor's x is exactly the picked sample's distance.
      if (xAxis == 2)
        QVERIFY(std::abs(screen->cursorX(0) - strip->data()->distance[picked]) < 1e-9);
      QWidget* circle = strip->panel(GraphPanelStrip::Friction);
      QTest::mouseClick(circle, Qt::LeftButton, {},
                        strip->pixelOf(GraphPanelStrip::Friction, later).toPoint());
      QVERIFY(strip->sample() > 0);

      // Run steps to the lap's end and comes back; Stop ends it early.
      const double start = screen->cursorX(0);
      // Run steps the cursor to the lap's end, then puts it back at the start, which the last
      // check compares exactly.
      screen->runPanels();
      QVERIFY(screen->panelsRunning());
      QCOMPARE(strip->runButton()->text(), QStringLiteral("Stop"));
      // Allows up to 20 seconds for the run to reach the lap's end.
      QTRY_VERIFY_WITH_TIMEOUT(!screen->panelsRunning(), 20000);
      QCOMPARE(strip->runButton()->text(), QStringLiteral("Run"));
      QCOMPARE(screen->cursorX(0), start);

      // Screenshots at two sizes only when VNX_GRAB_DIR is set; the file names carry the axis and
      // the width.
      if (const char* grabs = std::getenv("VNX_GRAB_DIR")) {
        for (QSize size : {QSize(760, 560), QSize(1500, 1000)}) {
          screen->resize(size);
          QTest::qWait(50);
          screen->grab().save(QStringLiteral("%1/graph_panels_%2_%3.png")
                                  .arg(QString::fromLocal8Bit(grabs))
                                  .arg(xAxis)
                                  .arg(size.width()));
        }
      }
      // The strip's off button hides it again before the next axis.
      QTest::mouseClick(strip->findChild<QPushButton*>(QStringLiteral("cmdStripOff")),
                        Qt::LeftButton);
      QVERIFY(!strip->isVisible());
    }
  }

  void histogramsHaveNoPanels() {
    GraphSpec spec;
    // Graph type 3 is drawn without panels, so the panels action is disabled.
    spec.graphType = 3;
    spec.runChoice = 1;
    spec.lapList = "1";
    auto screen = open(spec);
    QVERIFY(screen);
    QVERIFY(!menuAction(*screen, QStringLiteral("Track Map/Friction Circle/more"))->isEnabled());
  }

  void lapDifferenceChosenInTheMenu() {
    const auto types = graphDataTypes(state_);
    // The lap difference is one of the data types the state offers, found by its quantity.
    const int diff = position(types, kLapDifferenceQuantity);
    QVERIFY(diff >= 0);
    QCOMPARE(types[static_cast<std::size_t>(diff)].name, std::string(trackmap::kTimeDiffType));

    GraphSpec spec;
    spec.xAxis = 1;
    bool made = false;
    // Five laps, with a callback that records whether the graph would be made.
    GraphMenuHooks hooks(spec, 5, types, [&] { made = true; });
    calcmenus::CalcMenu menu;
    menu.rows.resize(7);
    menu.rows[0].items = {"Data Graph", "a", "b", "c", "d", "Shock Vel Hist"};
    menu.rows[1].items = {"Engine RPM", "Time", "Distance"};
    menu.rows[2].items = {"All Data", "Just Run # 1"};
    menu.rows[3].items = {"None"};
    for (std::size_t r = 0; r < 5; ++r) menu.rows[r].choice = true;
    hooks.setUp(menu);
    calcmenus::setRowChoice(menu, 1, 0);
    calcmenus::setRowChoice(menu, 2, 1);
    calcmenus::setRowChoice(menu, 3, 0);
    calcmenus::setRowChoice(menu, 4, 0);
    // Only the first type and the lap difference are selected, which apply refuses.
    for (auto& item : menu.list) item.selected = false;
    menu.list[0].selected = true;
    menu.list[static_cast<std::size_t>(diff)].selected = true;
    hooks.recalculate(menu);
    // With another type: refused.
    QVERIFY(!hooks.apply(menu, prompts_));
    QCOMPARE(prompts_.asked.back().text, std::string(kLapDifferenceAlone));
    // Alone: the reference lap is asked for; a lap the test lacks is refused.
    menu.list[0].selected = false;
    // Lap 9 is beyond the test's five laps, so it is refused and nothing is made.
    prompts_.inputs = {std::string("9")};
    QVERIFY(!hooks.apply(menu, prompts_));
    QVERIFY(!made);
    prompts_.inputs = {std::string("2")};
    QVERIFY(hooks.apply(menu, prompts_));
    QVERIFY(made);
    QCOMPARE(spec.refLap, 2);
    // Accepting lap 2 stores it as the reference and forces the x axis to distance.
    QCOMPARE(spec.xAxis, 2);  // by distance

    // The screen draws the reference (flat at 0) and the other laps against it.
    spec.runChoice = 0;
    auto screen = open(spec);
    QVERIFY(screen);
    const auto& g = screen->graph();
    QCOMPARE(static_cast<int>(g.curves.size()), 5);
    QCOMPARE(g.curves[0].lap, 2);
    QVERIFY(!g.curves[0].y.empty());
    // The reference against itself is flat at 0 within 1e-9, while another lap differs from it by
    // more than 0.01 somewhere.
    for (double y : g.curves[0].y) QVERIFY(std::abs(y) < 1e-9);
    bool differs = false;
    for (double y : g.curves[1].y) differs = differs || std::abs(y) > 0.01;
    QVERIFY(differs);
  }
};

QTEST_MAIN(GraphPanelsTest)
#include "graph_panels_test.moc"
