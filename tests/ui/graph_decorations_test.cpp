// The graph's titles, printed comments and user colours: the title editor
// and its effect on the graph screen's legend, the printed-comments window,
// the colour screen from the Preferences, and the information area.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "../core/fake_prompts.h"
#include "core/shell/preference_table.h"
#include "core/store/spec_file.h"
#include "ui/graphs/frm_graph_colours.h"
#include "ui/graphs/frm_graph_comments.h"
#include "ui/graphs/frm_graph_titles.h"
#include "ui/graphs/frm_graphx.h"
#include "ui/graphs/graph_launch.h"
#include "ui/specs/frm_preferences.h"

using namespace vnx;
using namespace vnx::graphs;
namespace fs = std::filesystem;

namespace {

// Resolves the seed folder two levels above the test executable's own directory, so the example
// tests are found wherever the build tree sits.
fs::path seed() {
  return fs::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / ".." / "seed";
}

// Runs fn on the modal dialog once it is up (fn must close it).
void onModal(std::function<void(QWidget*)> fn) {
  // The call that opens the dialog blocks in the dialog's own event loop, so a 10 ms timer polls
  // from inside that loop until a modal is active. The timer has no parent and polls until some
  // modal appears.
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, fn] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      // Stopped and scheduled for deletion before fn runs, so events processed inside fn cannot
      // call fn a second time on the same modal.
      timer->stop();
      timer->deleteLater();
      fn(modal);
    }
  });
  timer->start();
}

// Returns the first action, in findChildren order, whose text matches exactly, or nullptr when no
// action has that text.
QAction* menuAction(QWidget& w, const QString& text) {
  for (QAction* a : w.findChildren<QAction*>())
    if (a->text() == text) return a;
  return nullptr;
}

// Screenshots are taken only when VNX_GRAB_DIR is set; otherwise the function returns at once and
// the test is unaffected.
void grab(QWidget* w, const char* name) {
  const char* out = std::getenv("VNX_GRAB_DIR");
  if (!out) return;
  // Two shots per widget: the layout's own minimum hint grown to at least 200 by 150, then a large
  // 1300 by 900. A hint of 180 by 300, for example, becomes 200 by 300.
  for (QSize size : {w->minimumSizeHint().expandedTo(QSize(200, 150)), QSize(1300, 900)}) {
    w->resize(size);
    // Lets the resize and relayout happen before the pixels are grabbed.
    QApplication::processEvents();
    // Only the width goes into the file name, e.g. DIR/title_editor_1300.png.
    w->grab().save(QStringLiteral("%1/%2_%3.png")
                       .arg(QString::fromLocal8Bit(out), QString::fromLatin1(name))
                       .arg(size.width()));
  }
}

// A check failing inside a modal's handler leaves the handler early: the
// modal closes all the same, so the test reports instead of hanging.
struct CloseAfter {
  QWidget* modal;
  // Closes only a modal that is still visible, so a handler that already accepted or closed it is
  // not closed a second time.
  ~CloseAfter() {
    if (modal->isVisible()) modal->close();
  }
};

// Looks a button up by its object name; the result is nullptr if no child has that name.
QPushButton* button(QWidget* w, const char* name) {
  return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

}  // namespace

// Slots share one temporary program folder and loaded test, set up once by initTestCase. Slots
// that change the shared test comment or the user-colour switch set them back before returning.
class GraphDecorationsTest : public QObject {
  Q_OBJECT

 private:
  // Held by pointer so the folder is made in initTestCase and lasts for every slot.
  std::unique_ptr<QTemporaryDir> dir_;
  shell::AppState state_;
  test::FakePrompts prompts_;

  // Builds a graph screen over the current test alone: its data is opened as the only source and
  // given the state's data types. Returns nullptr when the source cannot be opened, and each
  // caller checks the result with QVERIFY.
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

  // Time on the x axis, lap list "1" and the first two data types ticked; the other tests here
  // read two curves from it.
  static GraphSpec twoTypesOnLap1() {
    GraphSpec spec;
    spec.xAxis = 1;
    spec.runChoice = 1;
    spec.lapList = "1";
    spec.selected[0] = spec.selected[1] = true;
    return spec;
  }

 private slots:
  void initTestCase() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    const fs::path folder = dir_->path().toStdString();
    // The three example files of one test are copied under the stem Road, and the .CFG is then
    // opened as the current test.
    for (const char* ext : {".CFG", ".DAT", ".LAP"})
      fs::copy_file(seed() / "vnxdata" / "EXAMPLES" / (std::string("Road Course Practice") + ext),
                    folder / (std::string("Road") + ext));
    state_.programFolder = folder;
    const std::string cfg = (folder / "Road.CFG").string();
    // OpenSpecFile reports trouble through its failed flag, which must be false for any later slot
    // to have a test.
    QVERIFY(!store::OpenSpecFile(state_, store::OpenMode::Named, cfg, prompts_,
                                 store::SpecFileKind::Test, false, false)
                 .failed);
    state_.testLoaded = true;
    state_.CurrentTestPath = cfg;
    // The value printedCommentsWindow expects to find and puts back after changing it.
    state_.comments.TestComments = "Baseline run";
  }

  void titleEditorKeysButtonsAndCancel() {
    GraphTitles titles;
    titles.stdTitle = "Engine RPM vs Time";
    titles.stdTestTitle[0] = "Road  Lap 1";
    titles.stdItemName[0] = "Engine RPM";
    titles.stdItemName[1] = "Lateral Accel Left F";  // 20 characters
    // Four list rows follow from these arguments: the graph title, one test title and two item
    // names.
    FrmGraphTitles editor(titles, 1, 2, {});
    editor.show();
    QCOMPARE(editor.list()->count(), 4);
    // A name longer than the row allows is cut to its first 16 characters plus "...": "Lateral
    // Accel Le" is exactly 16.
    QVERIFY(editor.list()->item(3)->text().contains(QStringLiteral("Lateral Accel Le...")));
    QCOMPARE(editor.editBox()->maxLength(), 40);  // the title

    // Typing, then Enter: stored, and on to the next line.
    QTest::keyClicks(editor.editBox(), QStringLiteral("Practice, Saturday"));
    QTest::keyClick(editor.editBox(), Qt::Key_Return);
    QCOMPARE(editor.current(), 1);
    QCOMPARE(titles.altTitle, std::string("Practice, Saturday"));
    // After Enter the cursor is on the test-title row, whose limit is 22 characters instead of the
    // title's 40.
    QCOMPARE(editor.editBox()->maxLength(), 22);
    QCOMPARE(editor.standardLabel()->text(), QStringLiteral("Road  Lap 1"));
    // From row 1, two presses reach row 3, the last, and the third press leaves it there.
    QTest::keyClick(editor.editBox(), Qt::Key_Down);
    QTest::keyClick(editor.editBox(), Qt::Key_Down);
    QTest::keyClick(editor.editBox(), Qt::Key_Down);  // the last line: stays, beeps
    QCOMPARE(editor.current(), 3);
    QTest::keyClick(editor.editBox(), Qt::Key_Up);
    QCOMPARE(editor.current(), 2);
    grab(&editor, "title_editor");

    // Cancel puts back the names the window opened with.
    editor.cancel();
    QVERIFY(titles.altTitle.empty());
    QVERIFY(!titles.useAlt);
  }

  void copyAllThenUseNewKeepsTheGraphButTheTestTitlesCase() {
    auto screen = open(twoTypesOnLap1());
    QVERIFY(screen);
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    // The standard test title shows in lower case.
    const auto before = screen->legend()->items();
    QCOMPARE(before.front().text, QStringLiteral("road  lap 1"));
    const QString chartTitle = screen->chart()->model().title;

    // Queued before the menu action because trigger blocks until the editor closes.
    onModal([](QWidget* modal) {
      const CloseAfter guard{modal};
      auto* editor = qobject_cast<FrmGraphTitles*>(modal);
      QVERIFY(editor);
      QTest::mouseClick(button(editor, "cmdCopyAll"), Qt::LeftButton);
      QTest::mouseClick(button(editor, "cmdUseNew"), Qt::LeftButton);
    });
    menuAction(*screen, QStringLiteral("Edit Titles/Legend"))->trigger();
    QVERIFY(screen->titles().useAlt);
    const auto after = screen->legend()->items();
    QCOMPARE(after.size(), before.size());
    // The alternative test title keeps the file's own case, while the standard legend shows it in
    // lower case; every other legend entry must be unchanged.
    QCOMPARE(after.front().text, QStringLiteral("Road  Lap 1"));
    for (std::size_t k = 1; k < after.size(); ++k) QCOMPARE(after[k].text, before[k].text);
    QCOMPARE(screen->chart()->model().title, chartTitle);

    // A new name of a curve shows in the legend.
    screen->titles().altItemName[1] = "Lat G";
    screen->applyTitles();
    QCOMPARE(screen->legend()->items()[2].text, QStringLiteral("Lat G"));
  }

  void printedCommentsWindow() {
    auto screen = open(twoTypesOnLap1());
    QVERIFY(screen);
    state_.comments.TestComments = "Baseline run";  // reading the source read the file's
    GraphTitles titles;
    GraphComments comments;
    // The screen keeps these two locals and writes the window's results back into them, so the
    // checks after trigger read them directly.
    screen->setDecorations(titles, comments);
    QCOMPARE(comments.testComment.front(), std::string("Baseline run"));
    onModal([](QWidget* modal) {
      const CloseAfter guard{modal};
      auto* window = qobject_cast<FrmGraphComments*>(modal);
      QVERIFY(window);
      QCOMPARE(window->testComment()->toPlainText(), QStringLiteral("Baseline run"));
      // Unticked items are greyed.
      window->include(1)->setChecked(false);
      QVERIFY(!window->testComment()->isEnabled());
      window->include(1)->setChecked(true);
      window->include(2)->setChecked(true);
      window->testComment()->setPlainText(QStringLiteral("New springs"));
      window->graphComment()->setPlainText(QStringLiteral("Faster in turn 3"));
      window->altTitles()->setChecked(true);
      // With alternative titles on, the box starts from the standard test title as the legend
      // shows it, in lower case.
      QCOMPARE(window->altTitle()->text(), QStringLiteral("road  lap 1"));
      grab(window, "printed_comments");
      // The handler must close the modal itself, and accept both closes it and keeps the edits.
      window->accept();
    });
    menuAction(*screen, QStringLiteral("Edit Printed Comments and Data Output"))->trigger();
    QCOMPARE(comments.testComment.front(), std::string("New springs"));
    QVERIFY(comments.edited);
    QCOMPARE(comments.graphComment, std::string("Faster in turn 3"));
    // Items 1 and 2 were ticked; the summaries item was never touched and stays off.
    QVERIFY(comments.testComments && comments.graphCommentShown && !comments.testSummaries);
    QVERIFY(titles.useAlt);
    // The current test's comment is the test's own.
    QCOMPARE(state_.comments.TestComments, std::string("New springs"));
    // Restored so later slots see the test comment initTestCase set.
    state_.comments.TestComments = "Baseline run";
  }

  void coloursFromThePreferencesReachTheCurves() {
    // Writing the preferences first gives the later read-back a file in the folder to compare
    // against.
    shell::writePreferenceFolder(state_.programFolder, state_.prefs);
    QWidget main;
    // Parented to main, whose session style is checked for the new background after the colour
    // screen closes.
    ui::frmPreferences prefs(state_, prompts_, &main);
    prefs.show();
    // What the colour screen showed, checked once it has closed.
    bool offAtFirst = false, onAfterYes = false;
    std::vector<int> defaults;
    int clicked = -1;
    onModal([&](QWidget* modal) {
      auto* colours = qobject_cast<FrmGraphColours*>(modal);
      // Any other modal is closed unexamined.
      if (!colours) {
        modal->close();
        return;
      }
      offAtFirst = !colours->line(1)->isEnabled();  // user colours off
      QTest::mouseClick(colours->findChild<QRadioButton*>(QStringLiteral("optUseYes")),
                        Qt::LeftButton);
      onAfterYes = colours->line(1)->isEnabled();
      colours->setBackground(15);  // white
      colours->line(1)->setCurrentIndex(0);
      QTest::mouseClick(button(colours, "cmdDefaults"), Qt::LeftButton);
      for (int n = 1; n <= 7; ++n) defaults.push_back(colours->line(n)->currentIndex());
      // A palette click colours the line that has the focus.
      QApplication::setActiveWindow(colours);
      colours->line(2)->setFocus();
      QApplication::processEvents();
      QTest::mouseClick(button(colours, "cmdColour4"), Qt::LeftButton);
      clicked = colours->line(2)->currentIndex();
      grab(colours, "graph_colours");
      colours->ok();
    });
    QTest::mouseClick(button(&prefs, "cmdGraphColors"), Qt::LeftButton);
    QVERIFY(offAtFirst && onAfterYes);
    QCOMPARE(defaults, (std::vector<int>{9, 10, 11, 12, 13, 14, 1}));
    QCOMPARE(clicked, 4);
    QCOMPARE(state_.prefs.useUserColours, 1LL);
    QCOMPARE((*state_.prefs.graphColours)[shell::kWhiteBackground][1], 4LL);
    QCOMPARE(graphSessionStyle(&main).background, 15);
    // Kept in the files, and the Preferences' own OK does not undo them.
    prefs.ok();
    QCOMPARE(shell::readPreferenceFolder(state_.programFolder).graphColours,
             state_.prefs.graphColours);
    QCOMPARE(state_.prefs.useUserColours, 1LL);

    auto screen = open(twoTypesOnLap1());
    QVERIFY(screen);
    ChartStyle white;
    white.background = 15;
    screen->setStyle(white);
    QCOMPARE(screen->graph().curves[0].colour, 9);
    QCOMPARE(screen->graph().curves[1].colour, 4);  // line 2, the user's
    QCOMPARE(screen->chart()->model().curves[1].colour, 4);
    // Turned off again so later slots draw with the default colours.
    state_.prefs.useUserColours = 0;
  }

  void informationAreaShowsTheTestsBlocks() {
    auto screen = open(twoTypesOnLap1());
    QVERIFY(screen);
    const QStringList texts = screen->infoTexts();
    // Five information blocks; block 1 carries the lap count and block 3 the time.
    QCOMPARE(texts.size(), 5);
    QVERIFY(texts[0].startsWith(QStringLiteral("Dry Dens Altitude ")));
    QVERIFY(texts[1].contains(QStringLiteral("Lap #: 1 of ")));
    QVERIFY(texts[3].startsWith(QStringLiteral("Time: ")));
    auto* info = screen->findChild<QWidget*>(QStringLiteral("graphInfo"));
    QVERIFY(info);
    screen->show();
    QVERIFY(info->isVisible());
    const auto labels = info->findChildren<QLabel*>();
    // The shown area has one label per block, and the first label's text equals the first block's
    // text.
    QCOMPARE(labels.size(), 5);
    QCOMPARE(labels[0]->text(), texts[0]);
  }
};

QTEST_MAIN(GraphDecorationsTest)
#include "graph_decorations_test.moc"
