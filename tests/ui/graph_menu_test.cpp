// The Graph command on a loaded test: the graph menu set up from the session's
// spec (a lap list of two laps), data types picked in its list, "Make Graph",
// then the graph screen's cursor readouts.

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include "core/graphs/graph_menu.h"
#include "core/store/spec_file.h"
#include "ui/calcmenus/frm_calc_data.h"
#include "ui/graphs/frm_graphx.h"
#include "ui/graphs/graph_launch.h"

using namespace vnx;
using namespace vnx::graphs;
namespace fs = std::filesystem;

namespace {

class RecordingPrompts : public common::Prompts {
 public:
  common::Answer ask(std::string_view, std::string_view text, common::Buttons b,
                     common::Icon) override {
    texts.emplace_back(text);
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
};

// The build's program-folder seed and example tests, beside the test programs.
fs::path seed() {
  return fs::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / ".." / "seed";
}

}  // namespace

class GraphMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void menuToTwoLapGraphAndReadouts() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const fs::path folder = dir.path().toStdString();
    fs::create_directories(folder / "CALC");
    fs::copy_file(seed() / "CALC" / "graph.CLC", folder / "CALC" / "graph.CLC");
    const fs::path test = seed() / "vnxdata" / "EXAMPLES" / "Road Course Practice.CFG";

    RecordingPrompts prompts;
    shell::AppState state;
    state.programFolder = folder;
    QVERIFY(!store::OpenSpecFile(state, store::OpenMode::Named, test.string(), prompts,
                                 store::SpecFileKind::Test, false, false)
                 .failed);
    state.testLoaded = true;
    state.CurrentTestPath = test.string();

    QWidget main;
    GraphSpec& spec = graphSessionSpec(&main);
    spec.xAxis = 1;
    spec.runChoice = 6;  // one past the last lap choice (All Data + 5 laps): a lap list
    spec.lapList = "1, 3";
    openGraphScreen(state, prompts, &main);

    ui::frmCalcData* menu = ui::currentCalcMenu();
    QVERIFY(menu);
    QCOMPARE(QString::fromStdString(menu->menu().okCaption), QStringLiteral("Make Graph"));
    const auto& run = menu->menu().rows[2];
    QCOMPARE(QString::fromStdString(run.items[static_cast<std::size_t>(run.choiceIndex)]),
             QStringLiteral("Laps 1, 3"));
    auto* list = menu->findChild<QListWidget*>(QStringLiteral("dataTypeList"));
    QVERIFY(list);
    list->clearSelection();
    for (const char* name : {"Engine RPM", "Throttle"}) {
      const auto found = list->findItems(QString::fromLatin1(name), Qt::MatchExactly);
      QVERIFY2(!found.isEmpty(), name);
      found.front()->setSelected(true);
    }
    QVERIFY(QString::fromStdString(menu->menu().notes->text).contains("      - Throttle"));
    menu->pressOk();
    QCOMPARE(menu->lastOkOutcome(), std::optional(calcmenus::OkOutcome::Applied));
    QVERIFY(spec.multiple);

    auto* screen = main.findChild<FrmGraphx*>();
    QVERIFY(screen);
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    const auto& g = screen->graph();
    QCOMPARE(static_cast<int>(g.curves.size()), 4);
    QCOMPARE(g.curves[0].lap, 1);
    QCOMPARE(g.curves[2].lap, 3);
    QCOMPARE(QString::fromStdString(g.typeNames[1]), QStringLiteral("Throttle"));

    QVERIFY(screen->cursorOn(true));
    QTest::keyClick(screen, Qt::Key_Right);
    QTest::keyClick(screen, Qt::Key_Left, Qt::ControlModifier);  // the second cursor
    const double x0 = screen->cursorX(0), x1 = screen->cursorX(1);
    QVERIFY(x0 < x1);
    const auto readouts = screen->readouts(0);
    QCOMPARE(static_cast<int>(readouts.size()), 4);
    for (std::size_t c = 0; c < 4; ++c) {
      const auto& curve = g.curves[c];
      const auto fmt = readoutFormat(
          curve.multiplier != 1 ? std::optional(curve.multiplier) : std::nullopt, g.y.format);
      QCOMPARE(readouts[c], QString::fromStdString(readoutText(valueAt(curve.cursorCurve(), x0),
                                                               curve.multiplier, fmt)));
      QVERIFY(readouts[c] != QStringLiteral("@"));
    }
    screen->showStatistic(StatKind::Maximum);
    const auto stats = screen->statistics();
    QCOMPARE(static_cast<int>(stats.size()), 4);
    QVERIFY(stats[0].endsWith(QStringLiteral("Max")));
    screen->close();
    QCOMPARE(graphSessionSpec(&main).lapList, std::string("1, 3"));
  }

  void menuRefusesRpmOfAllData() {
    GraphSpec spec;
    spec.xAxis = 0;
    bool opened = false;
    GraphMenuHooks hooks(spec, 3, {{"RPM", "Engine RPM", 0, 1}}, [&] { opened = true; });
    calcmenus::CalcMenu menu;
    menu.rows.resize(7);
    menu.rows[0].items = {"Data Graph", "a", "b", "c", "d", "Shock Vel Hist"};
    menu.rows[1].items = {"Engine RPM", "Time", "Distance"};
    menu.rows[2].items = {"All Data", "Just Run # 1"};
    menu.rows[3].items = {"None"};
    for (std::size_t r = 0; r < 4; ++r) menu.rows[r].choice = true;
    menu.rows[4].choice = true;
    hooks.setUp(menu);
    // Three laps: the run choices are rebuilt.
    QCOMPARE(static_cast<int>(menu.rows[2].items.size()), 4);
    QCOMPARE(QString::fromStdString(menu.rows[2].items[1]), QStringLiteral("Just Lap # 1"));
    menu.list[0].selected = true;
    calcmenus::setRowChoice(menu, 3, 0);
    hooks.recalculate(menu);
    RecordingPrompts prompts;
    QVERIFY(!hooks.apply(menu, prompts));
    QVERIFY(!opened);
    QCOMPARE(QString::fromStdString(prompts.texts.back()),
             QString::fromLatin1(kRpmOfAllData.data()));
    calcmenus::setRowChoice(menu, 2, 1);  // time: accepted
    QVERIFY(hooks.apply(menu, prompts));
    QVERIFY(opened);
    QCOMPARE(spec.xAxis, 1);
    QVERIFY(spec.autoScale);
  }
};

QTEST_MAIN(GraphMenuTest)
#include "graph_menu_test.moc"
