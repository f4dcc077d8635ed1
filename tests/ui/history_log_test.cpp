// The history log screen on real widgets: marks, clearing, titles and the
// refusal to open from another screen.

#include <QMenuBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>

#include "../core/fake_prompts.h"
#include "core/shell/app_state.h"
#include "ui/store/frm_history.h"

using vnx::common::Answer;

class HistoryLogTest : public QObject {
  Q_OBJECT

 private:
  // Each test gets a fresh temporary folder and a fresh AppState from init(), so both are held by
  // unique_ptr and replaced whole, which leaves no marks or history from an earlier test.
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<vnx::shell::AppState> state_;
  vnx::test::FakePrompts prompts_;

  // Clicks the centre of a grid cell. visualItemRect gives viewport coordinates, so the click goes
  // to the viewport rather than the table widget itself.
  void click(vnx::ui::frmHistory& screen, int row, int column) {
    auto* grid = screen.findChild<QTableWidget*>(QStringLiteral("grdHistory"));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualItemRect(grid->item(row, column)).center());
  }
  // Reads the shown text of one grid cell.
  QString cell(vnx::ui::frmHistory& screen, int row, int column) {
    return screen.findChild<QTableWidget*>(QStringLiteral("grdHistory"))->item(row, column)->text();
  }

 private slots:
  // Fills eight history entries, T0 to T7, with the same run type, lap time and finish, and marks
  // only entry 0 for graphing. The rest of the log stays empty.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    state_ = std::make_unique<vnx::shell::AppState>();
    state_->programFolder = dir_->path().toStdString();
    prompts_ = {};
    for (int r = 0; r < 8; ++r) {
      auto& e = state_->settings.history[static_cast<std::size_t>(r)];
      e.testPath = "/races/T" + std::to_string(r) + ".CFG";
      e.title = "T" + std::to_string(r);
      e.typeOfRun = "2";
      e.lapTime = "92.5";
      e.finishPosition = "3";
    }
    state_->settings.history[0].graphMark = 1;
  }

  // The grid always has 25 rows, whatever the number of entries. Run type "2" shows as "Road Race
  // Laps", and column 7 joins lap time and finish. A click on column 1 toggles the graph mark and
  // a click on column 2 sets "Save". Row 0 holds the current test, so its mark stays "Yes" and a
  // message says so.
  void showsTheRowsAndTogglesTheMarks() {
    vnx::ui::frmHistory screen(*state_, prompts_);
    QCOMPARE(cell(screen, 0, 0), QStringLiteral("T0"));
    QCOMPARE(cell(screen, 0, 1), QStringLiteral("Yes"));
    QCOMPARE(cell(screen, 2, 6), QStringLiteral("Road Race Laps"));
    QCOMPARE(cell(screen, 2, 7), QStringLiteral("92.5 / 3"));
    QCOMPARE(screen.findChild<QTableWidget*>(QStringLiteral("grdHistory"))->rowCount(), 25);
    click(screen, 3, 1);
    QCOMPARE(cell(screen, 3, 1), QStringLiteral("Yes"));
    click(screen, 5, 2);
    QCOMPARE(cell(screen, 5, 2), QStringLiteral("Save"));
    click(screen, 0, 1);  // the current test stays marked
    QCOMPARE(cell(screen, 0, 1), QStringLiteral("Yes"));
    QVERIFY(prompts_.wasShown("always marked 'Yes'"));

    // After clearing, only row 0 and the "Save"-marked T5 remain, moved up to rows 0 and 1. The
    // graph mark set on row 3 does not keep T3.
    prompts_.answers.push_back(Answer::Yes);
    for (QAction* a : screen.findChildren<QAction*>())
      if (a->objectName() == QLatin1String("mnuClearHistory")) a->trigger();
    QCOMPARE(cell(screen, 1, 0), QStringLiteral("T5"));
    QCOMPARE(cell(screen, 2, 0), QString());
    QVERIFY(prompts_.wasShown(" 1 Tests were marked 'Save'"));
  }

  // Built for the Report action, the screen refuses to open a test from a title click and leaves
  // no current test.
  void opensOnlyFromTheMainScreen() {
    vnx::ui::frmHistory screen(*state_, prompts_, nullptr, vnx::shell::HistoryAction::Report,
                               QStringLiteral("Report"));
    click(screen, 2, 0);
    QVERIFY(prompts_.wasShown("not from this Report Screen."));
    QVERIFY(state_->CurrentTestPath.empty());
  }
};

QTEST_MAIN(HistoryLogTest)
#include "history_log_test.moc"
