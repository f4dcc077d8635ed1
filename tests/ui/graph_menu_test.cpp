// The Graph command on a loaded test: the graph menu set up from the session's
// spec (a lap list of two laps), data types picked in its list, "Make Graph",
// then the graph screen's cursor readouts; "Pick" with its lap-list box.

#include <QApplication>
#include <QInputDialog>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "core/graphs/graph_menu.h"
#include "core/store/spec_file.h"
#include "ui/calcmenus/frm_calc_data.h"
#include "ui/graphs/frm_graphx.h"
#include "ui/graphs/graph_launch.h"
#include "ui/shell/qt_prompts.h"

using namespace vnx;
using namespace vnx::graphs;
namespace fs = std::filesystem;

namespace {

// Records every asked message and answers with the cautious choice for the buttons offered. Text
// input and file picks return nothing, as a cancel would, and info pages report false.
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

// A program folder in DIR with the graph menu's file, and the road-course
// example loaded as the current test.
bool loadExample(const QTemporaryDir& dir, shell::AppState& state, common::Prompts& prompts) {
  // An invalid temporary directory fails the load before any file is copied.
  if (!dir.isValid()) return false;
  const fs::path folder = dir.path().toStdString();
  fs::create_directories(folder / "CALC");
  fs::copy_file(seed() / "CALC" / "graph.CLC", folder / "CALC" / "graph.CLC");
  // The example test is opened in place from the seed folder; only the graph menu's file is
  // copied.
  const fs::path test = seed() / "vnxdata" / "EXAMPLES" / "Road Course Practice.CFG";
  state.programFolder = folder;
  // Any failure to open the spec file makes the load return false, so callers check it with
  // QVERIFY.
  if (store::OpenSpecFile(state, store::OpenMode::Named, test.string(), prompts,
                          store::SpecFileKind::Test, false, false)
          .failed)
    return false;
  state.testLoaded = true;
  state.CurrentTestPath = test.string();
  return true;
}

}  // namespace

class GraphMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void menuToTwoLapGraphAndReadouts() {
    QTemporaryDir dir;
    RecordingPrompts prompts;
    shell::AppState state;
    QVERIFY(loadExample(dir, state, prompts));

    QWidget main;
    // The session spec belongs to main and outlives the menu and the screen; it is set before the
    // menu opens so the menu starts from it.
    GraphSpec& spec = graphSessionSpec(&main);
    spec.xAxis = 1;
    spec.runChoice = 6;  // one past the last lap choice (All Data + 5 laps): a lap list
    spec.lapList = "1, 3";
    // Opens the calc menu, which currentCalcMenu then returns; the graph screen appears only after
    // Make Graph.
    openGraphScreen(state, prompts, &main);

    ui::frmCalcData* menu = ui::currentCalcMenu();
    QVERIFY(menu);
    QCOMPARE(QString::fromStdString(menu->menu().okCaption), QStringLiteral("Make Graph"));
    // Row 2 is the run row, whose chosen item spells out the lap list.
    const auto& run = menu->menu().rows[2];
    QCOMPARE(QString::fromStdString(run.items[static_cast<std::size_t>(run.choiceIndex)]),
             QStringLiteral("Laps 1, 3"));
    auto* list = menu->findChild<QListWidget*>(QStringLiteral("dataTypeList"));
    QVERIFY(list);
    // Cleared first so exactly the two named types are selected.
    list->clearSelection();
    for (const char* name : {"Engine RPM", "Throttle"}) {
      const auto found = list->findItems(QString::fromLatin1(name), Qt::MatchExactly);
      QVERIFY2(!found.isEmpty(), name);
      found.front()->setSelected(true);
    }
    // The menu's notes list each selected type on its own indented line.
    QVERIFY(QString::fromStdString(menu->menu().notes->text).contains("      - Throttle"));
    menu->pressOk();
    QCOMPARE(menu->lastOkOutcome(), std::optional(calcmenus::OkOutcome::Applied));
    QVERIFY(spec.multiple);

    auto* screen = main.findChild<FrmGraphx*>();
    QVERIFY(screen);
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    const auto& g = screen->graph();
    // Two types on two laps make four curves, grouped by lap: curves 0 and 1 are lap 1, curves 2
    // and 3 are lap 3.
    QCOMPARE(static_cast<int>(g.curves.size()), 4);
    QCOMPARE(g.curves[0].lap, 1);
    QCOMPARE(g.curves[2].lap, 3);
    QCOMPARE(QString::fromStdString(g.typeNames[1]), QStringLiteral("Throttle"));

    QVERIFY(screen->cursorOn(true));
    // Right moves the first cursor; Ctrl+Left moves the second, which must end up right of the
    // first.
    QTest::keyClick(screen, Qt::Key_Right);
    QTest::keyClick(screen, Qt::Key_Left, Qt::ControlModifier);  // the second cursor
    const double x0 = screen->cursorX(0), x1 = screen->cursorX(1);
    QVERIFY(x0 < x1);
    const auto readouts = screen->readouts(0);
    QCOMPARE(static_cast<int>(readouts.size()), 4);
    // Each readout is rebuilt independently from the same helpers. A multiplier of 1 passes no
    // multiplier to the format, so the axis format alone is used.
    for (std::size_t c = 0; c < 4; ++c) {
      const auto& curve = g.curves[c];
      const auto fmt = readoutFormat(
          curve.multiplier != 1 ? std::optional(curve.multiplier) : std::nullopt, g.y.format);
      QCOMPARE(readouts[c], QString::fromStdString(readoutText(valueAt(curve.cursorCurve(), x0),
                                                               curve.multiplier, fmt)));
      // "@" must not appear for any curve at the first cursor.
      QVERIFY(readouts[c] != QStringLiteral("@"));
    }
    screen->showStatistic(StatKind::Maximum);
    const auto stats = screen->statistics();
    QCOMPARE(static_cast<int>(stats.size()), 4);
    QVERIFY(stats[0].endsWith(QStringLiteral("Max")));
    screen->close();
    // The lap list survives the screen closing because the spec lives with main.
    QCOMPARE(graphSessionSpec(&main).lapList, std::string("1, 3"));
  }

  // "Pick" asks for the laps in an input box that belongs to the main window,
  // so the box takes the activation from the menu: the menu must stay, with
  // its hooks, and the laps typed there reach the graph.
  void pickedLapListReachesTheGraph() {
    QTemporaryDir dir;
    RecordingPrompts quiet;
    shell::AppState state;
    QVERIFY(loadExample(dir, state, quiet));

    QWidget main;
    // Main is shown because the lap-list box belongs to it, and the box cannot be active without
    // it.
    main.resize(400, 300);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    ui::QtPrompts prompts(&main);
    GraphSpec& spec = graphSessionSpec(&main);
    // Starts from a default spec with time on x and run choice 1.
    spec = GraphSpec{};
    spec.xAxis = 1;
    spec.runChoice = 1;
    openGraphScreen(state, prompts, &main);
    QPointer<ui::frmCalcData> menu(ui::currentCalcMenu());
    QVERIFY(menu);
    // The menu must be active before Pick, so the box truly takes the activation away from it.
    QApplication::setActiveWindow(menu);
    QTRY_VERIFY(menu->isActiveWindow());

    // The box: shown, active, then typed into as the user does.
    QString proposed;
    bool boxSeen = false;
    QTimer typist;
    typist.setInterval(20);
    // Polls every 20 ms and acts only once the box is both modal and active, as a user would see
    // it.
    QObject::connect(&typist, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
      if (!box || !box->isActiveWindow()) return;
      typist.stop();
      boxSeen = true;
      proposed = box->textValue();
      QTest::qWait(50);  // the menu sees its deactivation while the box is up
      box->setTextValue(QStringLiteral("2, 4"));
      box->accept();
    });
    typist.start();
    auto* pick = menu->findChild<QPushButton*>(QStringLiteral("btnPickRuns"));
    QVERIFY(pick);
    QTest::mouseClick(pick, Qt::LeftButton);
    // Gives the menu time to regain activation after the box closes.
    QTest::qWait(50);
    QVERIFY(boxSeen);
    QCOMPARE(proposed, QStringLiteral("1"));
    // The QPointer turns null if the menu is deleted, so this catches the menu closing when it
    // loses activation.
    QVERIFY2(menu, "the graph menu went away under its lap-list box");
    QVERIFY(menu->isVisible());
    const auto& run = menu->menu().rows[2];
    QCOMPARE(QString::fromStdString(run.items[static_cast<std::size_t>(run.choiceIndex)]),
             QStringLiteral("Laps 2, 4"));

    auto* list = menu->findChild<QListWidget*>(QStringLiteral("dataTypeList"));
    QVERIFY(list);
    list->clearSelection();
    // Only Engine RPM, so two curves, one per typed lap.
    list->findItems(QStringLiteral("Engine RPM"), Qt::MatchExactly).front()->setSelected(true);
    menu->pressOk();
    QCOMPARE(menu->lastOkOutcome(), std::optional(calcmenus::OkOutcome::Applied));
    auto* screen = main.findChild<FrmGraphx*>();
    QVERIFY(screen);
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    const auto& g = screen->graph();
    QCOMPARE(static_cast<int>(g.curves.size()), 2);
    QCOMPARE(g.curves[0].lap, 2);
    QCOMPARE(g.curves[1].lap, 4);
    QVERIFY(!g.curves[0].x.empty());
    screen->close();
    // The menu is deleted some time after the screen closes; QTRY_VERIFY waits for the QPointer to
    // clear.
    QTRY_VERIFY(!menu);
  }

  void menuRefusesRpmOfAllData() {
    GraphSpec spec;
    spec.xAxis = 0;
    bool opened = false;
    // Three laps and one data type, with a callback that records whether the graph would open.
    GraphMenuHooks hooks(spec, 3, {{"RPM", "Engine RPM", 0, 1}}, [&] { opened = true; });
    calcmenus::CalcMenu menu;
    menu.rows.resize(7);
    menu.rows[0].items = {"Data Graph", "a", "b", "c", "d", "Shock Vel Hist"};
    menu.rows[1].items = {"Engine RPM", "Time", "Distance"};
    menu.rows[2].items = {"All Data", "Just Run # 1"};
    menu.rows[3].items = {"None"};
    // Rows 0 to 4 are marked as choice rows before setUp rebuilds them.
    for (std::size_t r = 0; r < 4; ++r) menu.rows[r].choice = true;
    menu.rows[4].choice = true;
    hooks.setUp(menu);
    // Three laps: the run choices are rebuilt.
    QCOMPARE(static_cast<int>(menu.rows[2].items.size()), 4);
    QCOMPARE(QString::fromStdString(menu.rows[2].items[1]), QStringLiteral("Just Lap # 1"));
    menu.list[0].selected = true;
    // The x axis starts at RPM (xAxis 0) and the run at All Data, the pairing apply refuses.
    calcmenus::setRowChoice(menu, 3, 0);
    hooks.recalculate(menu);
    RecordingPrompts prompts;
    // Refused: the callback is not called and the last message asked is kRpmOfAllData.
    QVERIFY(!hooks.apply(menu, prompts));
    QVERIFY(!opened);
    QCOMPARE(QString::fromStdString(prompts.texts.back()),
             QString::fromLatin1(kRpmOfAllData.data()));
    calcmenus::setRowChoice(menu, 2, 1);  // time: accepted
    QVERIFY(hooks.apply(menu, prompts));
    QVERIFY(opened);
    QCOMPARE(spec.xAxis, 1);
    // The accepted apply also turns automatic scaling on in the spec.
    QVERIFY(spec.autoScale);
  }
};

QTEST_MAIN(GraphMenuTest)
#include "graph_menu_test.moc"
