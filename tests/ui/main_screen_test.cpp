// The main screen on real widgets with the shipped example tests: lap tabs and
// their navigation, the summary and run data, the Run Log with its pop-up,
// Details, the width classes, and the help window.

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <memory>

#include "core/common/text_file.h"
#include "core/reduction/lap_file.h"
#include "core/shell/app_state.h"
#include "core/shell/program_folder.h"
#include "core/store/run_index.h"
#include "core/calcmenus/calc_menu_types.h"
#include "ui/calcmenus/frm_calc_data.h"
#include "ui/chart/chart_widget.h"
#include "ui/help/frm_help.h"
#include "ui/shell/frm_main.h"
#include "ui/shell/lap_panel.h"
#include "ui/shell/main_screen_page.h"
#include "ui/shell/main_summary.h"
#include "ui/shell/run_grid_panel.h"

namespace fs = std::filesystem;
using vnx::common::Answer;
using vnx::common::Buttons;
using vnx::ui::frmMain;

namespace {

class ScriptedPrompts : public vnx::common::Prompts {
 public:
  std::deque<Answer> answers;
  std::vector<std::string> titles;
  Answer ask(std::string_view title, std::string_view, Buttons buttons,
             vnx::common::Icon) override {
    titles.emplace_back(title);
    if (answers.empty()) return vnx::common::cautiousAnswer(buttons);
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  std::optional<std::string> input(std::string_view, std::string_view, std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::string> pickFile(const vnx::common::FileDialogRequest&) override {
    return std::nullopt;
  }
  bool infoPage(int, std::string_view) override { return false; }
};

// QFile::encodeName gives the local 8-bit file-name bytes, so a temporary path with non-ASCII
// characters names the same file for std::filesystem as it does for Qt.
fs::path toPath(const QString& s) {
  return fs::path(QFile::encodeName(s).toStdString());
}

// Gives a test `count` laps by repeating its first one.
void setLapCount(const fs::path& cfg, int count) {
  // QVERIFY inside a void helper only returns from the helper, so the calling test continues after
  // a failure here.
  auto laps = vnx::reduction::ReadLapFile(cfg);
  QVERIFY(laps.found && laps.count() > 0);
  vnx::reduction::RunTable table;
  // Every entry is a copy of lap one. For example, a count of 20 writes 20 identical runs to the
  // test's .LAP file.
  for (int i = 0; i < count; ++i) table.runs.push_back(laps.table.runs.front());
  QVERIFY(vnx::reduction::WriteLapFile(vnx::reduction::testFile(cfg, ".LAP"), table).file.ok);
}

}  // namespace

class MainScreenTest : public QObject {
  Q_OBJECT

 private:
  // Each test gets a new directory and state from init. cleanup releases them again, so nothing
  // leaks from one test to the next.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<vnx::shell::AppState> state_;
  ScriptedPrompts prompts_;

  fs::path folder() const { return toPath(dir_->path()); }
  fs::path example(const char* name) const {
    return folder() / "vnxdata" / "EXAMPLES" / (std::string(name) + ".CFG");
  }
  // The window is sized at 1400x900 and shown before firstActivation, so the widgets already have
  // a layout when the current test is put on screen.
  std::unique_ptr<frmMain> start() {
    auto w = std::make_unique<frmMain>(*state_, prompts_);
    w->resize(1400, 900);
    w->show();
    w->firstActivation();
    return w;
  }
  vnx::ui::MainScreenPage& page(frmMain& w) { return *w.mainScreen(); }
  // Only history[0] is set and every other setting keeps its default. On start(), the window opens
  // the path stored in that slot as the current test.
  void writeSettingsWithCurrent(const fs::path& test) {
    vnx::shell::SettingsFile s;
    s.history[0].testPath = test.string();
    QVERIFY(vnx::common::writeFileAtomic(folder() / "VNConFig.QRL", s.toBytes()).ok);
  }

 private slots:
  // The program folder is filled from the seed folder, and the test expects a false-like result
  // when that works. The check on the road-course example confirms the shipped examples arrived.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    QVERIFY(!vnx::shell::prepareProgramFolder(folder(), vnx::shell::findSeedFolder()));
    QVERIFY(fs::exists(example("Road Course Practice")));
    state_ = std::make_unique<vnx::shell::AppState>();
    state_->programFolder = folder();
    // The prompt script is cleared, so queued answers and recorded titles from an earlier test
    // cannot carry over.
    prompts_ = ScriptedPrompts{};
  }
  void cleanup() {
    // state_ names a path inside dir_, so it is released first and the directory goes last.
    state_.reset();
    dir_.reset();
  }

  void showsTheSummaryAndRealRunData() {
    writeSettingsWithCurrent(example("Road Course Practice"));
    auto w = start();
    auto& p = page(*w);
    QVERIFY(p.isVisibleTo(w.get()));
    // Label 0 carries the run number and label 4 carries the density altitude.
    QVERIFY(p.summary()->label(0)->text().startsWith(QStringLiteral(" Run # ")));
    QVERIFY(p.summary()->label(4)->text().contains(QStringLiteral("Density Alt: ")));
    QTableWidget* table = p.lapPanel()->table();
    QVERIFY(table->rowCount() > 10);
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Engine RPM"));
    // A lap of a road course has the engine well above idle somewhere.
    int highest = 0;
    for (int r = 0; r < table->rowCount(); ++r)
      highest = std::max(highest, table->item(r, 2)->text().toInt());
    QVERIFY2(highest > 3000, qPrintable(QString::number(highest)));
    QCOMPARE(p.lapPanel()->chart()->model().curveCount(), 2);
    QCOMPARE(state_->TestChanged, 0);  // filling the screen is not an edit
  }

  // The written .LAP starts with a count of 2 and holds two laps. The first of them has a time of
  // -3 s, so the file must be treated as damaged.
  void aDamagedLapFileIsSaidOnceAndGivesNoLaps() {
    const fs::path test = example("Road Course Practice");
    // Laps from a damaged .LAP (here a lap of -3 s) were shown as laps.
    QVERIFY(vnx::common::writeFileAtomic(vnx::reduction::testFile(test, ".LAP"),
                                         " 2 \r\n 0 ,-3 , 10 , 500  \r\n 0 , 3 , 10 , 500  \r\n")
                .ok);
    writeSettingsWithCurrent(test);
    auto w = start();
    auto& p = page(*w);
    // Refreshing twice checks that the damage is reported once, not once per refresh.
    p.refresh();
    p.refresh();
    QCOMPARE(
        std::count(prompts_.titles.begin(), prompts_.titles.end(), std::string("Damaged File")), 1);
    // None of the damaged laps are used, which leaves a single tab and one run.
    QCOMPARE(p.tabBar()->count(), 1);
    QCOMPARE(state_->numberOfRuns, 1);
  }

  void testTimeLabelOpensItsMenuAndOkStampsTheTest() {
    writeSettingsWithCurrent(example("Road Course Practice"));
    auto w = start();
    w->show();
    QLabel* time = page(*w).summary()->label(1);
    const QString before = time->text();
    // The run-number label leads to the log book, which has no screen yet.
    QTest::mouseClick(page(*w).summary()->label(0), Qt::LeftButton);
    // A click on the run-number label opens no calculation menu.
    QVERIFY(vnx::ui::currentCalcMenu() == nullptr);
    QTest::mouseClick(time, Qt::LeftButton);
    vnx::ui::frmCalcData* menu = vnx::ui::currentCalcMenu();
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->menu().type, vnx::calcmenus::CalcMenuType::TestTime);
    menu->pressOk();  // the proposal is now, which differs from the example's stamp
    // Accepting a new time is an edit, so the change counter moves from 0 to 1.
    QCOMPARE(state_->TestChanged, 1);
    QVERIFY(time->text() != before);
    // The label shows the time, two spaces, then the date, with padding that trimmed() removes.
    QCOMPARE(time->text().trimmed(), QString::fromStdString(state_->testTime + "  " + state_->testDate));
  }

  // With 20 laps only 16 tabs exist, and they show a window of the laps. After ">| 20" the window
  // covers laps 5 to 20: tab 0 reads "5", the current tab is 15 and the 0-based selection is 19.
  void tabsAndNavigationFollowTheLaps() {
    const fs::path test = example("Road Course Practice");
    setLapCount(test, 20);
    writeSettingsWithCurrent(test);
    auto w = start();
    auto& p = page(*w);
    QTabBar* tabs = p.tabBar();
    QCOMPARE(tabs->count(), 16);
    QCOMPARE(tabs->tabText(0), QStringLiteral("1"));
    auto* last = w->findChild<QPushButton*>(QStringLiteral("cmdLastLap"));
    QVERIFY(last->isVisibleTo(w.get()));
    QCOMPARE(last->text(), QStringLiteral(">| 20"));

    QTest::mouseClick(last, Qt::LeftButton);
    QCOMPARE(p.tabs().selected, 19);
    QCOMPARE(tabs->tabText(0), QStringLiteral("5"));
    QCOMPARE(tabs->currentIndex(), 15);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdBackLap")), Qt::LeftButton);
    QCOMPARE(p.tabs().selected, 18);
    // A click on a tab selects the lap it shows.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    QCOMPARE(p.tabs().selected, 6);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdFirstLap")), Qt::LeftButton);
    QCOMPARE(p.tabs().selected, 0);
    QCOMPARE(tabs->tabText(0), QStringLiteral("1"));
    QCOMPARE(state_->TestChanged, 0);

    // Eight laps or fewer: "Lap # n" and no navigation.
    setLapCount(test, 8);
    // Refresh reads the rewritten .LAP file again, so the eight-lap layout applies.
    w->Refresh();
    QCOMPARE(tabs->count(), 8);
    QCOMPARE(tabs->tabText(7), QStringLiteral("Lap # 8"));
    QVERIFY(!last->isVisibleTo(w.get()));
  }

  void runLogOpensARunByItsStoredPathAndEntersItInTheHistory() {
    const fs::path road = example("Road Course Practice");
    const fs::path oval = example("Circle Track Heat");
    vnx::store::RunIndex index;
    // The fourth field is the stored test path and the third field is the run number that the Open
    // question names, "12" here. The newer oval record is listed first and takes row 0.
    index.records.push_back(
        {2, "2", "12", oval.string(), "10:00:00", "06/01/2024", "Oval", "Heat"});
    index.records.push_back(
        {1, "1", "11", road.string(), "09:00:00", "06/01/2024", "Road", "Prac"});
    QVERIFY(vnx::store::writeRunIndex(folder(), index).ok);
    writeSettingsWithCurrent(road);
    auto w = start();
    auto* grid = page(*w).runGrid();
    QCOMPARE(grid->table()->rowCount(), 2);
    QCOMPARE(grid->table()->item(0, 1)->text(), QStringLiteral("/EXAMPLES/Circle Track Heat"));
    // The table shows the path relative to the data folder, and the row of the current road test
    // is preselected.
    QVERIFY(grid->table()->item(1, 0)->isSelected());  // the current test's row

    // Right click on the first row, then Open; the question is answered Yes.
    grid->popupAt(grid->table()->visualItemRect(grid->table()->item(0, 0)).center());
    QVERIFY(grid->popup()->isVisible());
    QVERIFY(grid->table()->item(0, 0)->isSelected());
    prompts_.answers = {Answer::Yes};
    grid->popup()->findChild<QAction*>(QStringLiteral("mnuRunLogOpen"))->trigger();
    grid->popup()->close();
    QCOMPARE(prompts_.titles.back(), std::string("Open Run # 12"));
    QCOMPARE(state_->CurrentTestPath, oval.string());
    QCOMPARE(state_->settings.history[0].testPath, oval.string());  // AddToHistory, row 0
    // The test that was current before moves down to history[1].
    QCOMPARE(state_->settings.history[1].testPath, road.string());
    QVERIFY(fs::exists(folder() / "VNConFig.QRL"));
    QVERIFY(w->windowTitle().contains(QStringLiteral("Circle Track Heat.CFG")));
    QVERIFY(grid->table()->item(0, 0)->isSelected());

    // Delete the older run: the record goes, the test files stay.
    grid->popupAt(grid->table()->visualItemRect(grid->table()->item(1, 0)).center());
    prompts_.answers = {Answer::Yes};
    grid->popup()->findChild<QAction*>(QStringLiteral("mnuRunLogDelete"))->trigger();
    grid->popup()->close();
    QCOMPARE(prompts_.titles.back(), std::string("Delete Runs from Log"));
    QCOMPARE(grid->table()->rowCount(), 1);
    QCOMPARE(vnx::store::readRunIndex(folder())->records.size(), std::size_t{1});
    // The test file stays on disk even though its record is gone.
    QVERIFY(fs::exists(road));
  }

  void openRefusedKeepsTheCurrentTest() {
    const fs::path road = example("Road Course Practice");
    vnx::store::RunIndex index;
    // This record points to a test that does not exist, and the current road test has no record at
    // all.
    index.records.push_back(
        {1, "1", "7", (folder() / "gone" / "Lost.CFG").string(), "", "", "", ""});
    QVERIFY(vnx::store::writeRunIndex(folder(), index).ok);
    writeSettingsWithCurrent(road);
    auto w = start();
    auto* grid = page(*w).runGrid();
    QVERIFY(grid->findChild<QLabel*>(QStringLiteral("lblRunLog"))
                ->text()
                .endsWith(QStringLiteral("Current File not in Run Log")));
    grid->popupAt(grid->table()->visualItemRect(grid->table()->item(0, 0)).center());
    prompts_.answers = {Answer::Yes};
    grid->popup()->findChild<QAction*>(QStringLiteral("mnuRunLogOpen"))->trigger();
    grid->popup()->close();
    // Even with Yes given, the road test stays current and loaded.
    QCOMPARE(state_->CurrentTestPath, road.string());
    QVERIFY(state_->testLoaded);
  }

  void detailsWidensTheRunLogAndHidesTheFrames() {
    writeSettingsWithCurrent(example("Road Course Practice"));
    auto w = start();
    auto& p = page(*w);
    auto* details = w->findChild<QPushButton*>(QStringLiteral("cmdDetails"));
    QTest::mouseClick(details, Qt::LeftButton);
    QCOMPARE(details->text(), QStringLiteral("Cancel"));
    QVERIFY(!p.conditionsFrame()->isVisibleTo(w.get()));
    // processEvents lets the layout apply the new sizes before the width is measured.
    QApplication::processEvents();
    QVERIFY(p.runGrid()->width() > w->width() / 2);
    QTest::mouseClick(details, Qt::LeftButton);
    QCOMPARE(details->text(), QStringLiteral("Details"));
    QVERIFY(p.conditionsFrame()->isVisibleTo(w.get()));
  }

  // Widths are given in twips, at 1440 to an inch. At 96 dpi, 20000 twips is 20000*96/1440 = 1333
  // pixels after integer division, and the frame is mainLayout's frameWidth less 1000 twips,
  // converted the same way.
  void framesFollowTheFourWidthClasses() {
    writeSettingsWithCurrent(example("Road Course Practice"));
    auto w = start();
    auto& p = page(*w);
    const int dpi = p.logicalDpiX();
    for (int twips : {20000, 16000, 12500, 10000}) {
      p.resize(twips * dpi / 1440, 800);
      const int frame = vnx::shell::mainLayout(twips).frameWidth - 1000;
      QCOMPARE(p.conditionsFrame()->width(), frame * dpi / 1440);
    }
  }

  void helpWindowPagesThroughTheMainTopic() {
    // Topic 1000 opens the Main Screen topic at page 0, so Previous starts out disabled.
    auto* help = vnx::ui::ShowHelp(folder(), 1000, 0, nullptr);
    QVERIFY(help);
    QVERIFY(help->loaded());
    QVERIFY(help->windowTitle().contains(QStringLiteral("Main Screen")));
    auto* next = help->findChild<QPushButton*>(QStringLiteral("cmdNext"));
    auto* previous = help->findChild<QPushButton*>(QStringLiteral("cmdPrevious"));
    QVERIFY(!previous->isEnabled());
    for (int i = 1; i <= 4; ++i) {
      QVERIFY(next->isEnabled());
      QTest::mouseClick(next, Qt::LeftButton);
      QVERIFY(help->loaded());
    }
    // Four clicks on Next reach page 4, where Next is disabled. Topic 999 yields no window.
    QCOMPARE(help->page(), 4);
    QVERIFY(!next->isEnabled());
    QVERIFY(previous->isEnabled());
    help->close();
    QVERIFY(!vnx::ui::ShowHelp(folder(), 999, 0, nullptr));
  }
};

QTEST_MAIN(MainScreenTest)
#include "main_screen_test.moc"
