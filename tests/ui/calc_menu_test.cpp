// The calculation menu window on real widgets: every shipped definition opens
// on screen, typing and leaving rows runs the menu's checks, OK refuses or
// writes, and only one menu is open at a time.

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "../core/fake_prompts.h"
#include "core/shell/program_folder.h"
#include "ui/calcmenus/frm_calc_data.h"

namespace fs = std::filesystem;
using vnx::calcmenus::CalcMenuType;
using vnx::calcmenus::CalcTarget;
using vnx::calcmenus::CalcWrite;
using vnx::calcmenus::OkOutcome;
using vnx::ui::frmCalcData;

class CalcMenuTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  fs::path folder_;
  vnx::test::FakePrompts prompts_;
  std::vector<CalcWrite> written_;
  std::shared_ptr<vnx::calcmenus::CalcMenuContext> context_;

  frmCalcData* open(CalcMenuType type) {
    frmCalcData* menu = vnx::ui::openCalculatorMenu(nullptr, type, context_, prompts_);
    if (menu) {
      QApplication::setActiveWindow(menu);
      if (!QTest::qWaitForWindowExposed(menu)) return nullptr;
    }
    return menu;
  }

  // Types into a number row and leaves it with Tab, as the user does.
  static void type(frmCalcData* menu, int row, const QString& text) {
    QLineEdit* edit = menu->rowEdit(row);
    QVERIFY(edit);
    edit->setFocus();
    QApplication::processEvents();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
    QApplication::processEvents();
  }

  static void choose(frmCalcData* menu, int row, int index) {
    QComboBox* list = menu->rowList(row);
    QVERIFY(list);
    list->setCurrentIndex(index);
    QApplication::processEvents();
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    folder_ = fs::path(QFile::encodeName(dir_->path()).toStdString()) / "prog";
    QVERIFY(!vnx::shell::prepareProgramFolder(folder_, vnx::shell::findSeedFolder()));
    prompts_ = {};
    written_.clear();
    context_ = std::make_shared<vnx::calcmenus::CalcMenuContext>();
    context_->programFolder = folder_;
    context_->prompts = &prompts_;
    context_->write = [this](const std::vector<CalcWrite>& w) {
      written_.insert(written_.end(), w.begin(), w.end());
    };
  }
  void cleanup() {
    if (frmCalcData* menu = vnx::ui::currentCalcMenu()) menu->close();
    QApplication::processEvents();
  }

  // Every menu type opens from its shipped file with its rows and buttons,
  // takes an entry in its first usable number row and refuses or accepts OK
  // with one of the program's own outcomes.
  void everyShippedMenuOpens() {
    const int types[] = {1,  2,  4,  6,  7,  10, 11, 12, 13, 14, 15, 17, 18,
                         19, 20, 21, 22, 25, 26, 31, 32, 37, 39, 50, 51, 55};
    for (const int number : types) {
      const auto menuType = static_cast<CalcMenuType>(number);
      frmCalcData* menu = open(menuType);
      QVERIFY(menu);
      const QByteArray where = QByteArray::number(number);
      QVERIFY2(menu->isVisible(), where);
      QVERIFY2(!menu->windowTitle().isEmpty(), where);
      QVERIFY2(!menu->menu().rows.empty(), where);
      const auto info = vnx::calcmenus::calcMenuTypeInfo(menuType);
      QCOMPARE(
          menu->okButton()->text(),
          QString::fromLatin1(info->okCaption.data(), static_cast<int>(info->okCaption.size())));
      // Every defined row has its widget; the window holds them all.
      for (int r = 1; r <= static_cast<int>(menu->menu().rows.size()); ++r) {
        QWidget* w = menu->rowEdit(r) ? static_cast<QWidget*>(menu->rowEdit(r)) : menu->rowList(r);
        QVERIFY2(w, where + " row " + QByteArray::number(r));
        QVERIFY2(menu->rect().contains(w->geometry()), where + " row " + QByteArray::number(r));
      }
      for (int r = 1; r <= static_cast<int>(menu->menu().rows.size()); ++r) {
        if (menu->rowEdit(r) && menu->rowEdit(r)->isEnabled()) {
          type(menu, r, QStringLiteral("1"));
          break;
        }
      }
      prompts_.defaultAnswer = vnx::common::Answer::No;
      menu->pressOk();
      QVERIFY2(menu->lastOkOutcome().has_value(), where);
      if (*menu->lastOkOutcome() == OkOutcome::StaysOpen) {
        QVERIFY2(!prompts_.asked.empty(), where);  // a refusal always says why
        QVERIFY2(menu->isVisible(), where);
      }
      cleanup();
      prompts_.clearRecords();
    }
  }

  void typingAndOkWriteTheResult() {
    frmCalcData* menu = open(CalcMenuType::FrontalArea);
    type(menu, 1, QStringLiteral("60"));
    menu->pressOk();  // one dimension only: no result
    QCOMPARE(*menu->lastOkOutcome(), OkOutcome::StaysOpen);
    QCOMPARE(QString::fromStdString(prompts_.asked.back().text),
             QStringLiteral("No Frontal Area has been calculated.  No Frontal Area can be used."));
    type(menu, 2, QStringLiteral("72"));
    QCOMPARE(menu->resultBox(0)->text(), QStringLiteral("30.00"));
    QPointer<frmCalcData> alive(menu);
    menu->pressOk();
    QApplication::processEvents();
    QVERIFY(written_ == (std::vector<CalcWrite>{{CalcTarget::VehicleSpec, 7, "30.00"}}));
    QTRY_VERIFY(!alive);  // closed and gone
  }

  void outOfRangeEntryIsWarnedAndRestored() {
    frmCalcData* menu = open(CalcMenuType::FrontalArea);
    type(menu, 1, QStringLiteral("60"));
    type(menu, 1, QStringLiteral("5000"));
    QVERIFY(!prompts_.asked.empty());
    QCOMPARE(QString::fromStdString(prompts_.asked.back().title), QStringLiteral("Warning"));
    QCOMPARE(menu->rowEdit(1)->text().trimmed(), QStringLiteral("60"));
    QTRY_VERIFY(menu->rowEdit(1)->hasFocus());
  }

  void choiceRowsGreyTheRowsTheyDoNotUse() {
    frmCalcData* menu = open(CalcMenuType::FinalDrive);
    QVERIFY(!menu->rowEdit(2)->isEnabled());
    choose(menu, 1, 3);  // chain: sprockets only
    QVERIFY(!menu->rowEdit(2)->isEnabled());
    QVERIFY(menu->rowEdit(4)->isEnabled());
    type(menu, 4, QStringLiteral("15"));
    type(menu, 5, QStringLiteral("45"));
    QCOMPARE(menu->resultBox(0)->text(), QStringLiteral("3.00"));
    // The down arrow moves on and leaves the choice alone.
    QComboBox* list = menu->rowList(1);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentIndex(), 3);
  }

  void enterMovesOnAndNeverAccepts() {
    frmCalcData* menu = open(CalcMenuType::PrimaryGear);
    QLineEdit* last = menu->rowEdit(2);
    last->setFocus();
    QTest::keyClicks(last, QStringLiteral("24"));
    QTest::keyClick(last, Qt::Key_Return);
    QApplication::processEvents();
    QVERIFY(menu->isVisible());
    QVERIFY(menu->okButton()->hasFocus());
    QVERIFY(written_.empty());
  }

  // Another window of the program taking the activation discards a calculator
  // menu, but not while one of its own boxes is up, and never the graph menu.
  void deactivationDiscardsAllButTheGraphMenu() {
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QPointer<frmCalcData> calc(open(CalcMenuType::FrontalArea));
    QApplication::setActiveWindow(&other);
    QTRY_VERIFY(!calc);

    // The graph menu's set-up marks it to stay until OK or Cancel.
    struct KeepOpen : vnx::calcmenus::CalcMenuHooks {
      void setUp(vnx::calcmenus::CalcMenu& menu) override { menu.keepOpen = true; }
    };
    QPointer<frmCalcData> graph(vnx::ui::openCalcMenu(nullptr, folder_, CalcMenuType::Graph,
                                                      std::make_unique<KeepOpen>(), prompts_));
    QVERIFY(QTest::qWaitForWindowExposed(graph));
    QApplication::setActiveWindow(&other);
    QTest::qWait(50);
    QVERIFY(graph);
  }

  // The engine-number picker's "no old numbers" message comes through the
  // opener's prompts; while that box holds the activation the menu must stay.
  void aBoxFromAChoiceDoesNotDiscardTheMenu() {
    struct TakesActivation : vnx::test::FakePrompts {
      QWidget* other = nullptr;
      vnx::common::Answer ask(std::string_view title, std::string_view text,
                              vnx::common::Buttons buttons, vnx::common::Icon icon) override {
        QApplication::setActiveWindow(other);
        QTest::qWait(50);
        return FakePrompts::ask(title, text, buttons, icon);
      }
    };
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    TakesActivation boxes;
    boxes.other = &other;
    context_->prompts = &boxes;
    {
      std::ofstream(folder_ / "headnum.qrl", std::ios::binary);  // a list with no records
    }
    QPointer<frmCalcData> menu(open(CalcMenuType::HeadNumber));
    QVERIFY(menu);
    choose(menu, 3, 0);
    choose(menu, 3, 1);
    QTest::qWait(50);
    QVERIFY(menu);
    QCOMPARE(boxes.asked.size(), std::size_t{1});
    QCOMPARE(menu->menu().rows.at(2).choiceIndex, 0);  // back to a new number
    context_->prompts = &prompts_;
  }

  // A box that comes up over the program (here one of another window's) is
  // not the user leaving the menu, which has the activation back after it;
  // going to that window afterwards is.
  void aBoxOfAnotherWindowDoesNotDiscardTheMenu() {
    QWidget other;
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    QPointer<frmCalcData> menu(open(CalcMenuType::FrontalArea));
    QVERIFY(menu);
    QMessageBox box(QMessageBox::Information, QStringLiteral("Note"), QStringLiteral("Note"),
                    QMessageBox::Ok, &other);
    QTimer::singleShot(0, &box, [&box] {
      QApplication::setActiveWindow(&box);
      QTimer::singleShot(100, &box, &QMessageBox::accept);
    });
    box.exec();
    QTest::qWait(50);
    QVERIFY(menu);
    QTRY_VERIFY(menu->isActiveWindow());
    QApplication::setActiveWindow(&other);
    QTRY_VERIFY(!menu);
  }

  // A menu closed while one of its hooks is still running (a box up, events
  // going on) is deleted only after the hook has returned; the hook's model
  // and hooks stay valid to the end of the call.
  void aMenuClosedUnderItsHookGoesAfterIt() {
    QPointer<frmCalcData> menu(open(CalcMenuType::FrontalArea));
    QVERIFY(menu);
    frmCalcData* raw = menu;
    bool ranToTheEnd = false;
    const bool alive =
        raw->runHook([&](vnx::calcmenus::CalcMenu& model, vnx::calcmenus::CalcMenuHooks& hooks,
                         vnx::common::Prompts&) {
          raw->close();
          QTest::qWait(50);  // the deferred deletion comes round meanwhile
          QVERIFY(menu);
          hooks.recalculate(model);
          model.caption = "still here";
          ranToTheEnd = true;
        });
    QVERIFY(ranToTheEnd);
    QVERIFY(!alive);
    QTRY_VERIFY(!menu);
  }

  void openingAnotherMenuReplacesTheFirst() {
    QPointer<frmCalcData> first(open(CalcMenuType::FrontalArea));
    type(first, 1, QStringLiteral("60"));
    frmCalcData* second = open(CalcMenuType::EngineDisplacement);
    QTRY_VERIFY(!first);
    QCOMPARE(vnx::ui::currentCalcMenu(), second);
  }
};

QTEST_MAIN(CalcMenuTest)
#include "calc_menu_test.moc"
