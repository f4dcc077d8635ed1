// The Preferences window on real widgets: lists and texts, OK writing the
// preference files, Cancel and the lost focus leaving them alone, the tip
// buttons, Up and Down between rows.

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "../core/fake_prompts.h"
#include "core/common/text_file.h"
#include "core/shell/app_state.h"
#include "core/shell/preference_table.h"
#include "core/specs/preferences.h"
#include "ui/specs/frm_preferences.h"

using vnx::ui::frmPreferences;

// Fixture: each test gets a fresh folder whose preference files are written from a known set
// (title line "Fast Racing", pref 16 set) and then read back into the session, so every screen
// starts from what is on disk.
class PreferencesScreenTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<vnx::shell::AppState> state_;
  vnx::test::FakePrompts prompts_;

  // A missing file reads as "<missing>", so before-and-after comparisons also catch a file being
  // created or removed.
  std::string fileBytes(const char* name) {
    return vnx::common::readFileBytes(state_->programFolder / name).value_or("<missing>");
  }
  QPushButton* button(frmPreferences& screen, const char* name) {
    return screen.findChild<QPushButton*>(QString::fromLatin1(name));
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    state_ = std::make_unique<vnx::shell::AppState>();
    state_->programFolder = dir_->path().toStdString();
    prompts_ = {};
    vnx::shell::PreferenceFiles stored;
    stored.titleLines = {"Fast Racing", ""};
    stored.prefs[16] = 1;  // hidden row
    QVERIFY(vnx::shell::writePreferenceFolder(state_->programFolder, stored));
    // Reading the files back makes state_->prefs hold exactly what was written, as at program
    // start.
    state_->prefs = vnx::shell::readPreferenceFolder(state_->programFolder);
  }

  // Each table row must have a list exactly when it is not hidden, and the total number of combo
  // boxes must equal the visible row count, so no row appears twice.
  void showsEveryRowOfThisEditionOnce() {
    frmPreferences screen(*state_, prompts_);
    QCOMPARE(screen.windowTitle(), QStringLiteral("Preferences"));
    QVERIFY(!(screen.windowFlags() & Qt::WindowCloseButtonHint));
    for (const auto& row : vnx::shell::preferenceTable())
      QCOMPARE(screen.list(row.number) != nullptr, !row.hidden);
    QCOMPARE(screen.findChildren<QComboBox*>().size(),
             static_cast<qsizetype>(vnx::specs::PreferencesScreen::visibleRows().size()));
    QCOMPARE(screen.list(19)->currentText(), QStringLiteral("100"));
    QCOMPARE(screen.list(8)->count(), 14);
    // The two download rows sit in their frame.
    auto* frame = screen.findChild<QGroupBox*>(QStringLiteral("fraNewData"));
    QCOMPARE(frame->title(), QStringLiteral("When Getting New Data from Varnix"));
    // Rows 4 and 12 are the two download rows, and both must sit inside the frame.
    QVERIFY(frame->isAncestorOf(screen.list(4)) && frame->isAncestorOf(screen.list(12)));
    QCOMPARE(screen.titleLine(0)->text(), QStringLiteral("Fast Racing"));
    QCOMPARE(screen.titleLine(0)->maxLength(), 28);
    QCOMPARE(screen.folderWord()->text(), QStringLiteral("Customer"));
    QCOMPARE(screen.folderWord()->maxLength(), 9);
    QVERIFY(button(screen, "cmdGraphColors")->isEnabled());
    // QVERIFY2 reports the failing button's name.
    for (const char* b : {"cmdOK", "cmdCancel", "cmdHelp", "cmdRestartTips", "cmdTipsOff"})
      QVERIFY2(button(screen, b)->isEnabled(), b);
  }

  // VNX_PREFS_SHOT=DIR saves every tab at the window's smallest and at a large size.
  void grabsForReview() {
    // Skipped when unset; decoded with fromLocal8Bit because it is a path in the local encoding.
    const QString dir = QString::fromLocal8Bit(qgetenv("VNX_PREFS_SHOT"));
    if (dir.isEmpty()) QSKIP("VNX_PREFS_SHOT not set");
    frmPreferences screen(*state_, prompts_);
    screen.show();
    for (const QSize size : {screen.minimumSizeHint(), QSize(1280, 800)}) {
      screen.resize(size);
      // Each tab is made current before grabbing, since only the current tab is painted; for
      // example, the first tab at the large size saves preferences-1280x800-tab1.png.
      for (int t = 0; t < screen.tabs()->count(); ++t) {
        screen.tabs()->setCurrentIndex(t);
        QTest::qWait(20);
        screen.grab().save(QStringLiteral("%1/preferences-%2x%3-tab%4.png")
                               .arg(dir)
                               .arg(size.width())
                               .arg(size.height())
                               .arg(t + 1));
      }
    }
  }

  // The cancelled screen lives in its own scope, so it is destroyed before the second screen
  // opens. After Cancel, both files must be byte-identical and history length must still be 25.
  void okWritesTheChoicesAndCancelDoesNot() {
    const std::string pref = fileBytes("pref");
    const std::string pref2 = fileBytes("pref2");
    {
      frmPreferences screen(*state_, prompts_);
      screen.list(2)->setCurrentIndex(3);
      QTest::keyClicks(screen.titleLine(1), "555-0100");
      QTest::mouseClick(button(screen, "cmdCancel"), Qt::LeftButton);
      QCOMPARE(screen.result(), int(QDialog::Rejected));
    }
    QCOMPARE(state_->historyLength(), 25);
    QCOMPARE(fileBytes("pref"), pref);
    QCOMPARE(fileBytes("pref2"), pref2);

    frmPreferences screen(*state_, prompts_);
    screen.list(2)->setCurrentIndex(3);
    screen.list(24)->setCurrentIndex(1);  // kept in "pref2"
    screen.folderWord()->clear();
    QTest::keyClicks(screen.folderWord(), "Team");
    QTest::mouseClick(button(screen, "cmdOK"), Qt::LeftButton);
    QCOMPARE(screen.result(), int(QDialog::Accepted));
    // Row 2 at index 3 gives a history length of 100 only after OK, which shows the screen applies
    // choices to the session only when accepted.
    QCOMPARE(state_->historyLength(), 100);
    const auto read = vnx::shell::readPreferenceFolder(state_->programFolder);
    QCOMPARE(read.prefs[2], 3LL);
    QCOMPARE(read.prefs[24], 1LL);
    // Row 16 is hidden, yet its stored value of 1 survives the write.
    QCOMPARE(read.prefs[16], 1LL);
    QCOMPARE(read.customerWord, std::string("Team"));
    QCOMPARE(read.titleLines[0], std::string("Fast Racing"));
  }

  // A folder with the file's name makes writing "pref" fail. OK must then keep the window open,
  // report the failure, and leave row 3 in the session at 0.
  void aFailedWriteKeepsTheWindowOpen() {
    std::filesystem::remove(state_->programFolder / "pref");
    std::filesystem::create_directory(state_->programFolder / "pref");
    frmPreferences screen(*state_, prompts_);
    screen.show();
    screen.list(3)->setCurrentIndex(1);
    QTest::mouseClick(button(screen, "cmdOK"), Qt::LeftButton);
    QVERIFY(screen.isVisible());
    QVERIFY(prompts_.wasShown("could not be saved"));
    QCOMPARE(state_->prefs.prefs[3], 0LL);
  }

  void tipButtonsActAtOnce() {
    // Every info page is switched off first, so Restart Tips has something to change.
    state_->settings.InfoPageOff.fill(vnx::shell::kInfoPageSwitchedOff);
    {
      frmPreferences screen(*state_, prompts_);
      QTest::mouseClick(button(screen, "cmdRestartTips"), Qt::LeftButton);
      // Cancel after Restart Tips does not undo it: the tip buttons change the settings at once.
      QTest::mouseClick(button(screen, "cmdCancel"), Qt::LeftButton);
    }
    for (long long flag : state_->settings.InfoPageOff)
      QCOMPARE(flag, vnx::shell::kInfoPageNotShown);
    QVERIFY(prompts_.wasShown("Info Tips will start being displayed again."));
    frmPreferences screen(*state_, prompts_);
    QTest::mouseClick(button(screen, "cmdTipsOff"), Qt::LeftButton);
    for (long long flag : state_->settings.InfoPageOff)
      QCOMPARE(flag, vnx::shell::kInfoPageSwitchedOff);
    QVERIFY(prompts_.wasShown("All Info Tips have been turned Off."));
  }

  // Up and Down move focus between rows instead of stepping the list. Down from row 3 lands on row
  // 15, Up at the first row stays put, and Down from row 33 opens the next tab at row 2.
  void upAndDownMoveBetweenRowsAcrossTabs() {
    frmPreferences screen(*state_, prompts_);
    screen.show();
    // Focus assertions need an active window, so the test waits for activation first.
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    QComboBox* first = screen.list(3);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Down);
    QCOMPARE(first->currentIndex(), 0);  // the list itself did not change
    QCOMPARE(QApplication::focusWidget(), screen.list(15));
    QTest::keyClick(screen.list(15), Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), first);
    QTest::keyClick(first, Qt::Key_Up);  // the first row stays
    QCOMPARE(QApplication::focusWidget(), first);
    // From the last row of the first tab to the first row of the next.
    screen.list(33)->setFocus();
    QTest::keyClick(screen.list(33), Qt::Key_Down);
    QCOMPARE(screen.tabs()->currentIndex(), 1);
    QCOMPARE(QApplication::focusWidget(), screen.list(2));
  }

  // When another window takes the activation, the screen closes and deletes itself without saving;
  // the QPointer turning null proves the deletion.
  void closesWhenAnotherWindowTakesTheFocus() {
    QWidget other;
    other.show();
    // Created on the heap because WA_DeleteOnClose makes the screen delete itself.
    auto* screen = new frmPreferences(*state_, prompts_);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<frmPreferences> alive(screen);
    screen->show();
    QVERIFY(QTest::qWaitForWindowActive(screen));
    screen->list(3)->setCurrentIndex(2);
    const std::string pref = fileBytes("pref");
    other.activateWindow();
    // Polls until the deletion has happened, since closing and deferred deletion run through the
    // event loop.
    QTRY_VERIFY(alive.isNull());
    QCOMPARE(fileBytes("pref"), pref);
    QCOMPARE(state_->prefs.prefs[3], 0LL);
  }
};

QTEST_MAIN(PreferencesScreenTest)
#include "preferences_screen_test.moc"
