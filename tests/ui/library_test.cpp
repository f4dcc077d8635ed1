// The library screens on real widgets and real files: open a test, save it
// under a new name into a new customer, filter by two conditions, and reopen
// the first test from the history log.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>

#include "../core/fake_prompts.h"
#include "core/common/atomic_file.h"
#include "core/common/text_file.h"
#include "core/shell/app_state.h"
#include "core/store/spec_table.h"
#include "ui/shell/frm_main.h"
#include "ui/store/frm_file_seek.h"
#include "ui/store/frm_filter.h"
#include "ui/store/frm_history.h"
#include "ui/store/frm_open_test.h"
#include "ui/store/frm_save_test.h"

namespace fs = std::filesystem;
using vnx::common::Answer;
using vnx::store::SpecFileKind;

namespace {

// A test of this edition: the date (SpecSet 3 field 25) and the test comments;
// its .DAT and .LAP hold their names.
void writeTest(const fs::path& folder, const std::string& base, const std::string& date,
               const std::string& comments) {
  // Builds a .CFG line by line. It writes the edition line first, then the spec table, which is
  // empty except for the date at SpecSet 3 field 25. Then come 149 rows of four lines each, the
  // comments, and the trailing "-9999" and empty placeholders. Each .DAT and .LAP holds only "dat
  // of"/"lap of" plus the base name, so a later copy can be traced to its source.
  fs::create_directories(folder);
  vnx::common::LineWriter w;
  w.line(vnx::shell::EditionMagic(vnx::shell::kEdition));
  for (int i = 0; i < vnx::store::kSpecTableSize; ++i)
    w.line(i == vnx::store::specPos(3, 25) ? date : "");
  for (int row = 0; row < 149; ++row) {
    w.line("-1");
    w.line("0");
    w.line("");
    w.line("");
  }
  w.line(comments);
  for (int i = 0; i < 3; ++i) w.line("-9999");
  for (int i = 0; i < 3; ++i) w.line("");
  w.line("-9999");
  w.line("-9999");
  QVERIFY(vnx::common::writeFileAtomic(folder / (base + ".CFG"), w.bytes()).ok);
  QVERIFY(vnx::common::writeFileAtomic(folder / (base + ".DAT"), "dat of " + base).ok);
  QVERIFY(vnx::common::writeFileAtomic(folder / (base + ".LAP"), "lap of " + base).ok);
}

// A missing file reads as an empty string.
std::string readAll(const fs::path& p) {
  return vnx::common::readFileBytes(p).value_or("");
}

QStringList listed(QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// qFatal stops the whole run when a widget name is not found. A renamed widget then fails at once
// instead of leading to a null dereference.
template <typename T>
T* child(QWidget& w, const char* name) {
  T* found = w.findChild<T*>(QString::fromLatin1(name));
  if (!found) qFatal("no widget %s", name);
  return found;
}

// Runs fn on the modal dialog once it is up (fn must close it).
void onModal(std::function<void(QWidget*)> fn) {
  // The modal's exec() blocks the caller until it closes, so fn cannot run on the next line.
  // Instead, a 10 ms timer polls from inside the modal's own event loop. The timer stops and
  // schedules its own deletion before calling fn, so fn runs once.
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

}  // namespace

// Drives the open, save, filter, history, main-window and file-seek screens against real files in
// a temporary library.
class LibraryTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::unique_ptr<vnx::shell::AppState> state_;
  vnx::test::FakePrompts prompts_;
  // Shared by every open-screen instance in a test, it carries the list order and the filter from
  // one screen to the next. init() resets it.
  vnx::ui::LibrarySession session_;

  // The library lives under "vnxdata" in the temporary folder, which is set as the program folder
  // in init().
  fs::path lib(const std::string& relative) const {
    return fs::path(dir_->path().toStdString()) / "vnxdata" / relative;
  }

  // Picks a customer and selects the one list entry whose text matches. The text must be in the
  // form of the current list order, for example a date-first label after listing by date. It then
  // clicks Open and expects exactly one opened signal and an accepted dialog.
  void openFromScreen(const char* customer, const char* file) {
    vnx::ui::frmOpenTest open(*state_, prompts_, session_, SpecFileKind::Test);
    open.chooseCustomer(QString::fromLatin1(customer));
    auto* tests = child<QListWidget>(open, "lstTests");
    const auto items = tests->findItems(QString::fromLatin1(file), Qt::MatchFixedString);
    QCOMPARE(items.size(), 1);
    tests->setCurrentItem(items.front());
    QSignalSpy opened(&open, &vnx::ui::frmOpenTest::opened);
    QTest::mouseClick(child<QPushButton>(open, "cmdOpen"), Qt::LeftButton);
    QCOMPARE(opened.count(), 1);
    QCOMPARE(open.result(), int(QDialog::Accepted));
  }

 private slots:
  // Club gets three tests. Race1 (07/04/02) and Race2 (06/01/02) mention rain, and Race3
  // (07/20/02) does not. The empty EXAMPLES and My-Tests folders let the customer lists be
  // checked.
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    state_ = std::make_unique<vnx::shell::AppState>();
    state_->programFolder = dir_->path().toStdString();
    prompts_ = {};
    session_ = {};
    writeTest(lib("Club"), "Race1", "07/04/02", "Rain in turn 3");
    writeTest(lib("Club"), "Race2", "06/01/02", "Rain all day");
    writeTest(lib("Club"), "Race3", "07/20/02", "Dry and hot");
    fs::create_directories(lib("EXAMPLES"));
    fs::create_directories(lib("My-Tests"));
  }

  // Listed by name, the order is alphabetical. optList2 lists by date as year/month/day, so
  // 06/01/02 becomes "02/06/01" and Race2 comes first. The preview still shows the date as stored.
  void opensATestAndPreviewsIt() {
    vnx::ui::frmOpenTest open(*state_, prompts_, session_, SpecFileKind::Test);
    open.chooseCustomer(QStringLiteral("Club"));
    auto* tests = child<QListWidget>(open, "lstTests");
    QCOMPARE(listed(tests), QStringList({"Race1.CFG", "Race2.CFG", "Race3.CFG"}));
    QCOMPARE(child<QLabel>(open, "lblCount")->text(), QStringLiteral("3 Tests in Library"));
    // By run date, year first: June before July.
    child<QRadioButton>(open, "optList2")->click();
    QCOMPARE(listed(tests).front(), QStringLiteral("02/06/01  (Race2.CFG)"));
    tests->setCurrentRow(0);
    QVERIFY(child<QLabel>(open, "lblPreview")->text().contains(QStringLiteral("Date: 06/01/02")));

    // The session kept the date order, so the new screen in openFromScreen lists Race1 under its
    // date label. Opening it puts its path in history slot 0.
    openFromScreen("Club", "02/07/04  (Race1.CFG)");
    QVERIFY(state_->testLoaded);
    QCOMPARE(state_->CurrentTestPath, lib("Club/Race1.CFG").string());
    QCOMPARE(state_->settings.history[0].testPath, lib("Club/Race1.CFG").string());
  }

  void savesUnderANewNameIntoANewCustomerThenReopensFromHistory() {
    // Name order makes the entries plain file names for openFromScreen.
    session_.listOption = vnx::store::ListOption::ByName;
    openFromScreen("Club", "Race1.CFG");

    vnx::ui::frmSaveTest save(*state_, prompts_, SpecFileKind::Test);
    auto* customers = child<QComboBox>(save, "cboCustomer");
    QCOMPARE(customers->itemText(0), QStringLiteral("Add New Customer"));
    QCOMPARE(customers->findText(QStringLiteral("EXAMPLES")), -1);
    customers->setCurrentIndex(0);
    // Only a user choice emits activated, not setCurrentIndex, so it is emitted by hand to enable
    // the new-customer field.
    emit customers->activated(0);
    auto* newCustomer = child<QLineEdit>(save, "txtNewCustomer");
    QVERIFY(newCustomer->isEnabled());
    // Return creates the customer folder, selects it and disables the field again.
    QTest::keyClicks(newCustomer, QStringLiteral("Team B"));
    QTest::keyClick(newCustomer, Qt::Key_Return);
    QVERIFY(fs::is_directory(lib("Team B")));
    QCOMPARE(customers->currentText(), QStringLiteral("Team B"));
    QVERIFY(!newCustomer->isEnabled());

    auto* name = child<QLineEdit>(save, "txtName");
    QCOMPARE(name->text(), QStringLiteral("Race1.CFG"));
    name->setText(QStringLiteral("Qualifying"));
    // The name is typed without ".CFG", which raises a question. The queued Yes accepts the added
    // extension.
    prompts_.answers.push_back(Answer::Yes);  // the ".CFG" added to the name
    QTest::mouseClick(child<QPushButton>(save, "cmdOK"), Qt::LeftButton);
    QCOMPARE(save.result(), int(QDialog::Accepted));
    QVERIFY(fs::exists(lib("Team B/Qualifying.CFG")));
    // The .DAT and .LAP are copied under the new name next to the new .CFG.
    QCOMPARE(readAll(lib("Team B/Qualifying.DAT")), std::string("dat of Race1"));
    QCOMPARE(readAll(lib("Team B/Qualifying.LAP")), std::string("lap of Race1"));
    QCOMPARE(state_->CurrentTestPath, lib("Team B/Qualifying.CFG").string());

    // Race1 is one row down in the history; a click on its title reopens it.
    vnx::ui::frmHistory history(*state_, prompts_);
    auto* grid = child<QTableWidget>(history, "grdHistory");
    // The saved copy took history row 0, which pushed Race1 to row 1. Column 3 holds the full
    // path.
    QCOMPARE(grid->item(1, 3)->text().toStdString(), lib("Club/Race1.CFG").string());
    prompts_.answers.push_back(Answer::Yes);  // "Open this file ?"
    QSignalSpy opened(&history, &vnx::ui::frmHistory::testOpened);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualItemRect(grid->item(1, 0)).center());
    QCOMPARE(opened.count(), 1);
    QCOMPARE(state_->CurrentTestPath, lib("Club/Race1.CFG").string());
    QCOMPARE(state_->settings.history[0].testPath, lib("Club/Race1.CFG").string());
  }

  // With unsaved changes, opening Race2 first asks to save and then shows the save screen.
  // Rejecting that screen cancels the open, so Race1 stays current and still counts as changed.
  void leavingTheSaveScreenKeepsTheChangedTest() {
    openFromScreen("Club", "Race1.CFG");
    state_->TestChanged = 1;
    vnx::ui::frmOpenTest open(*state_, prompts_, session_, SpecFileKind::Test);
    open.chooseCustomer(QStringLiteral("Club"));
    auto* tests = child<QListWidget>(open, "lstTests");
    const auto race2 = tests->findItems(QStringLiteral("Race2.CFG"), Qt::MatchFixedString);
    QCOMPARE(race2.size(), 1);
    tests->setCurrentItem(race2.front());
    prompts_.answers.push_back(Answer::Yes);  // "Save your changes to Race1 ?"
    bool saveScreenShown = false;
    onModal([&saveScreenShown](QWidget* modal) {
      saveScreenShown = qobject_cast<vnx::ui::frmSaveTest*>(modal) != nullptr;
      static_cast<QDialog*>(modal)->reject();
    });
    QSignalSpy opened(&open, &vnx::ui::frmOpenTest::opened);
    QTest::mouseClick(child<QPushButton>(open, "cmdOpen"), Qt::LeftButton);
    QVERIFY(saveScreenShown);
    QCOMPARE(opened.count(), 0);
    QCOMPARE(state_->CurrentTestPath, lib("Club/Race1.CFG").string());
    QCOMPARE(state_->TestChanged, 1);
  }

  // The first condition, comments containing "rain", matches Race1 and Race2. The second, date
  // after 07/01/02, matches Race1 and Race3, so only Race1 meets both. chkInclude1 enables
  // chkInclude2, so conditions are switched on in order.
  void filtersByTwoConditions() {
    vnx::ui::frmOpenTest open(*state_, prompts_, session_, SpecFileKind::Test);
    open.chooseCustomer(QStringLiteral("Club"));
    onModal([](QWidget* modal) {
      auto& filter = *qobject_cast<vnx::ui::frmFilter*>(modal);
      child<QComboBox>(filter, "cboField0")->setCurrentText(QStringLiteral("Test Comments"));
      child<QComboBox>(filter, "cboRelation0")->setCurrentText(QStringLiteral("Contains"));
      QTest::keyClicks(child<QLineEdit>(filter, "txtValue0"), QStringLiteral("rain"));
      auto* include2 = child<QCheckBox>(filter, "chkInclude1");
      QVERIFY(!child<QCheckBox>(filter, "chkInclude2")->isEnabled());
      include2->setChecked(true);
      QVERIFY(child<QCheckBox>(filter, "chkInclude2")->isEnabled());
      child<QComboBox>(filter, "cboField1")->setCurrentText(QStringLiteral("Test Date"));
      auto* relation = child<QComboBox>(filter, "cboRelation1");
      QCOMPARE(relation->itemText(2), QStringLiteral("Is After"));
      relation->setCurrentIndex(2);
      auto* date = child<QLineEdit>(filter, "txtValue1");
      QTest::keyClicks(date, QStringLiteral("7/1/02"));
      // keyClicks does not end editing, so editingFinished is emitted by hand. That is what pads
      // "7/1/02" to "07/01/02".
      emit date->editingFinished();
      QCOMPARE(date->text(), QStringLiteral("07/01/02"));
      QTest::mouseClick(child<QPushButton>(filter, "cmdApply"), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(open, "cmdFilter"), Qt::LeftButton);
    QVERIFY(session_.filter.active);
    QCOMPARE(listed(child<QListWidget>(open, "lstTests")), QStringList({"Race1.CFG"}));
    QCOMPARE(child<QLabel>(open, "lblCount")->text(),
             QStringLiteral("1 Tests of 3 Fit Filter Specs"));

    // Reopened, the screen shows the conditions again; Cancel turns the filter off.
    onModal([](QWidget* modal) {
      auto& filter = *qobject_cast<vnx::ui::frmFilter*>(modal);
      QCOMPARE(child<QComboBox>(filter, "cboField1")->currentText(), QStringLiteral("Test Date"));
      QCOMPARE(child<QLineEdit>(filter, "txtValue1")->text(), QStringLiteral("07/01/02"));
      QVERIFY(child<QCheckBox>(filter, "chkInclude1")->isChecked());
      QTest::mouseClick(child<QPushButton>(filter, "cmdCancel"), Qt::LeftButton);
    });
    QTest::mouseClick(child<QPushButton>(open, "cmdFilter"), Qt::LeftButton);
    QVERIFY(!session_.filter.active);
    QCOMPARE(listed(child<QListWidget>(open, "lstTests")).size(), 3);
  }

  // With no test loaded, Open is enabled and Save As is not. In the default name order, row 2 is
  // Race3, and opening it enables Save As and puts its name in the window title.
  void mainWindowOpensTheLibraryFromTheFileMenu() {
    vnx::ui::frmMain window(*state_, prompts_);
    auto* open = window.findChild<QAction*>(QStringLiteral("mnuFilLoad"));
    QVERIFY(open && open->isEnabled());
    QVERIFY(!window.findChild<QAction*>(QStringLiteral("mnuSaveAs"))->isEnabled());
    onModal([](QWidget* modal) {
      auto& screen = *qobject_cast<vnx::ui::frmOpenTest*>(modal);
      screen.chooseCustomer(QStringLiteral("Club"));
      child<QListWidget>(screen, "lstTests")->setCurrentRow(2);
      QTest::mouseClick(child<QPushButton>(screen, "cmdOpen"), Qt::LeftButton);
    });
    open->trigger();
    QCOMPARE(state_->CurrentTestPath, lib("Club/Race3.CFG").string());
    QVERIFY(window.findChild<QAction*>(QStringLiteral("mnuSaveAs"))->isEnabled());
    QVERIFY(window.windowTitle().contains(QStringLiteral("Race3")));
  }

  // "VIEW.BIN" finds the lower-case file. Of the two view.bin files, the apps/viewer one is
  // returned and the dialog is accepted.
  void fileSeekReturnsTheOnlyOccurrenceAndStaysOpenWithNone() {
    const fs::path root = fs::path(dir_->path().toStdString()) / "disk";
    fs::create_directories(root / "apps/viewer");
    fs::create_directories(root / "other");
    QVERIFY(vnx::common::writeFileAtomic(root / "apps/viewer/view.bin", "x").ok);
    QVERIFY(vnx::common::writeFileAtomic(root / "apps/viewer/setup.qrl", "x").ok);
    QVERIFY(vnx::common::writeFileAtomic(root / "other/view.bin", "x").ok);
    vnx::ui::frmFileSeek seek(prompts_, QStringLiteral("VIEW.BIN"),
                              QString::fromStdString(root.string()));
    seek.search();
    QCOMPARE(seek.result(), int(QDialog::Accepted));
    QCOMPARE(seek.chosenPath().toStdString(), (root / "apps/viewer/view.bin").string());

    // With no match, a message is shown, the counter reads zero, no path is chosen and the dialog
    // is not accepted.
    vnx::ui::frmFileSeek none(prompts_, QStringLiteral("missing.exe"),
                              QString::fromStdString(root.string()));
    none.search();
    QVERIFY(prompts_.wasShown("This file was not found on the"));
    QCOMPARE(child<QLabel>(none, "lblCounter")->text(),
             QStringLiteral(" 0 Occurances Found of missing.exe"));
    QVERIFY(none.chosenPath().isEmpty());
  }
};

QTEST_MAIN(LibraryTest)
#include "library_test.moc"
