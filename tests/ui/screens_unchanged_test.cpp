// Looking is not editing: every screen reachable from the main window's menus,
// opened on an example test and closed again without an edit, leaves every
// file of the program folder as it was and the test unchanged.

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "core/shell/program_folder.h"
#include "core/store/spec_file.h"
#include "ui/calcmenus/frm_calc_data.h"
#include "ui/shell/frm_main.h"
#include "ui/shell/qt_prompts.h"

namespace fs = std::filesystem;
using vnx::ui::frmMain;

namespace {

using Snapshot = std::map<std::string, std::string>;  // relative path -> bytes

Snapshot snapshot(const fs::path& folder) {
  Snapshot files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[fs::relative(entry.path(), folder).string()] = bytes.str();
  }
  return files;
}

// The files added, removed or changed between two snapshots.
QStringList differences(const Snapshot& before, const Snapshot& after) {
  QStringList out;
  for (const auto& [name, bytes] : before) {
    const auto found = after.find(name);
    if (found == after.end())
      out << QStringLiteral("removed ") + QString::fromStdString(name);
    else if (found->second != bytes)
      out << QStringLiteral("changed ") + QString::fromStdString(name);
  }
  for (const auto& [name, bytes] : after)
    if (!before.count(name)) out << QStringLiteral("added ") + QString::fromStdString(name);
  return out;
}

// Commands that are edits or leave the program by their nature, and the
// documents that open in an outside viewer.
const std::set<QString> kNotScreens = {
    QStringLiteral("mnuSaveFloppy"),  QStringLiteral("mnuRedetermineLaps"),
    QStringLiteral("mnuExit"),        QStringLiteral("mnuManual"),
    QStringLiteral("mnuInstallTips"), QStringLiteral("mnuReadme"),
};

// Dismisses what a person would close without changing anything: a box with
// No, Cancel or OK, any other dialog as its window's close button does.
void dismiss(QWidget* modal) {
  if (auto* box = qobject_cast<QMessageBox*>(modal)) {
    for (auto b : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
      if (QAbstractButton* button = box->button(b)) {
        button->click();
        return;
      }
  }
  modal->close();
}

}  // namespace

class ScreensUnchangedTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  fs::path folder_;

  // Closes the boxes and modal screens that come up, a little after they
  // settle, for as long as it lives.
  struct Closer {
    QTimer timer;
    QPointer<QWidget> seen;
    QStringList* shown;  // the class names of what was closed
    explicit Closer(QStringList* names) : shown(names) {
      timer.setInterval(40);
      QObject::connect(&timer, &QTimer::timeout, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        if (modal != seen) {
          seen = modal;  // closed on the next tick
          return;
        }
        seen = nullptr;
        *shown << QString::fromLatin1(modal->metaObject()->className());
        dismiss(modal);
      });
      timer.start();
    }
  };

  // Closes the windows that stayed open after a command; the graph menu makes
  // its graph first, so the graph screen is opened and closed too.
  static void closeNewWindows(const QSet<QWidget*>& before, QStringList& shown) {
    std::set<QWidget*> okPressed;
    for (int round = 0; round < 20; ++round) {
      QTest::qWait(100);
      QWidget* next = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !before.contains(w) && !qobject_cast<QMenu*>(w)) next = w;
      if (!next) return;
      shown << QString::fromLatin1(next->metaObject()->className());
      auto* menu = qobject_cast<vnx::ui::frmCalcData*>(next);
      if (menu && !okPressed.count(menu)) {
        okPressed.insert(menu);
        menu->pressOk();
      } else {
        next->close();
      }
    }
    QFAIL("a window would not close");
  }

  static QSet<QWidget*> openWindows() {
    QSet<QWidget*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) out.insert(w);
    return out;
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    folder_ = fs::path(QFile::encodeName(dir_->path()).toStdString()) / "prog";
    QVERIFY(!vnx::shell::prepareProgramFolder(folder_, vnx::shell::findSeedFolder()));
  }
  void cleanup() { dir_.reset(); }

  void everyScreenOpensAndClosesWithoutWriting_data() {
    QTest::addColumn<QString>("example");
    for (const char* name : {"Road Course Practice", "Four Channel Practice", "Umbrax Practice"})
      QTest::newRow(name) << QString::fromLatin1(name);
  }
  void everyScreenOpensAndClosesWithoutWriting() {
    QFETCH(QString, example);
    vnx::shell::AppState state;
    state.programFolder = folder_;
    vnx::ui::QtPrompts prompts;
    frmMain window(state, prompts);
    prompts.setParentWidget(&window);
    window.resize(1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.firstActivation();
    const fs::path test = folder_ / "vnxdata" / "EXAMPLES" / (example.toStdString() + ".CFG");
    QVERIFY(!vnx::store::OpenSpecFile(state, vnx::store::OpenMode::Named, test.string(), prompts)
                 .failed);
    state.testLoaded = true;
    window.Refresh();
    QTest::qWait(100);
    QCOMPARE(state.TestChanged, 0);
    const Snapshot before = snapshot(folder_);

    QStringList tried;
    std::map<QString, QStringList> shown;
    for (QAction* action : window.menuBar()->findChildren<QAction*>()) {
      const QString name = action->objectName();
      if (!name.startsWith(QLatin1String("mnu")) || action->menu() || kNotScreens.count(name))
        continue;
      if (!action->isEnabled() || !action->isVisible()) continue;
      tried << name;
      const QSet<QWidget*> open = openWindows();
      {
        Closer closer(&shown[name]);
        action->trigger();
        closeNewWindows(open, shown[name]);
        QTest::qWait(100);
      }
      QApplication::setActiveWindow(&window);
      QTest::qWait(50);
      const QStringList changed = differences(before, snapshot(folder_));
      QVERIFY2(changed.isEmpty(), qPrintable(name + QStringLiteral(": ") + changed.join(", ")));
      QVERIFY2(state.TestChanged == 0,
               qPrintable(name + QStringLiteral(" marked the test changed")));
      QCOMPARE(QString::fromStdString(state.CurrentTestPath),
               QString::fromStdString(test.string()));
    }
    for (const char* screen :
         {"mnuGraph", "mnuVarnix", "mnuFilLoad", "mnuOpenHistory", "mnuSaveAs", "mnuTestPorts",
          "mnuHelpTopics", "mnuTrackConds", "mnuVehicle", "mnuPreferences", "mnuLogBook", "mnuNew",
          "mnuReport", "mnuTrackMap", "mnuFrictionCircle"})
      QVERIFY2(tried.contains(QLatin1String(screen)), screen);
  }
};

QTEST_MAIN(ScreensUnchangedTest)
#include "screens_unchanged_test.moc"
