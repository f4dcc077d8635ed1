// The scale dialog: only the x axis's group of boxes is used, the check on OK,
// the saved sets in the Scales folder, and OK on the graph screen redrawing
// with the typed scales.

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "../core/fake_prompts.h"
#include "core/common/atomic_file.h"
#include "core/common/number_text.h"
#include "core/common/text_file.h"
#include "core/reduction/output_series.h"
#include "ui/graphs/frm_graph_scales.h"
#include "ui/graphs/frm_graphx.h"

using namespace vnx;
using namespace vnx::graphs;
using vnx::test::FakePrompts;

namespace {

// The example test is opened in place from the seed folder beside the build.
std::filesystem::path exampleTest() {
  return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / ".." / ".." /
         "seed" / "vnxdata" / "EXAMPLES" / "Road Course Practice.CFG";
}

// Fills a group's four boxes in the order xMax, xMin, yMax, yMin, through scaleBox's mapping.
void typeGroup(FrmGraphScales& d, int group, const char* xMax, const char* xMin, const char* yMax,
               const char* yMin) {
  const char* texts[4] = {xMax, xMin, yMax, yMin};
  for (int k = 0; k < 4; ++k) d.box(scaleBox(group, k))->setText(QString::fromLatin1(texts[k]));
}

}  // namespace

class GraphScalesTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dir_;
  std::filesystem::path scales() const {
    // Saved sets live in a Scales folder inside the temporary directory, which the escape check
    // compares against.
    return std::filesystem::path(dir_.path().toStdString()) / "Scales";
  }

 private slots:
  void initTestCase() { QVERIFY(dir_.isValid()); }

  // Each x axis enables its own group only, and only with automatic scaling off;
  // OK takes that group's four values after the group's check.
  void eachAxisUsesItsOwnGroup() {
    // For each axis: four good values, four that fail the width check, and the message that
    // failure must end with.
    struct Case {
      int xAxis;
      const char* values[4];
      const char* tooNarrow[4];
      const char* message;
    };
    const Case cases[] = {
        {0,
         {"8000", "2000", "300", "0"},
         {"8000", "7600", "300", "0"},
         "Maximum X (RPM) must be at least 500 RPM greater than Minimum X (RPM)"},
        {1,
         {"60", "10", "1.5", "1.4"},
         {"60", "10", "1.5", "1.45"},
         "Maximum Y must be at least .1  greater than Minimum Y"},
        {2,
         {"1320", "0", "120", "0"},
         {"1320", "1315", "120", "0"},
         "Maximum X (Feet) must be at least 10 feet greater than Minimum X (Feet)"},
    };
    for (const Case& c : cases) {
      FakePrompts prompts;
      GraphSpec spec;
      spec.xAxis = c.xAxis;
      spec.autoScale = true;
      // Automatic scaling is on in the spec, so the dialog opens with auto on and every box
      // disabled.
      FrmGraphScales d(spec, {1, 0, 1, 0}, {}, prompts);
      QVERIFY(d.autoOnButton()->isChecked());
      for (int i = 0; i < kScaleBoxes; ++i) QVERIFY(!d.box(i)->isEnabled());
      d.autoOffButton()->setChecked(true);
      // Boxes come in groups of four, one group per axis: xAxis 1 enables boxes 4 to 7 only.
      for (int i = 0; i < kScaleBoxes; ++i) QCOMPARE(d.box(i)->isEnabled(), i / 4 == c.xAxis);

      // Each narrow set fails by width: 8000 - 7600 = 400 is under 500 RPM, 1.5 - 1.45 = .05 is
      // under .1, and 1320 - 1315 = 5 is under 10 feet.
      typeGroup(d, c.xAxis, c.tooNarrow[0], c.tooNarrow[1], c.tooNarrow[2], c.tooNarrow[3]);
      d.accept();
      // A refused OK leaves the result Rejected with exactly one message shown.
      QCOMPARE(d.result(), int(QDialog::Rejected));  // still open
      QCOMPARE(prompts.asked.size(), std::size_t(1));
      QVERIFY2(prompts.asked[0].text.ends_with(c.message), prompts.asked[0].text.c_str());

      typeGroup(d, c.xAxis, c.values[0], c.values[1], c.values[2], c.values[3]);
      d.accept();
      QCOMPARE(d.result(), int(QDialog::Accepted));
      const ScaleLimits l = d.limits();
      // The limits and the stored box values equal the typed text read as a leading number.
      QCOMPARE(l.xMax, common::leadingNumber(c.values[0]));
      QCOMPARE(l.yMin, common::leadingNumber(c.values[3]));
      QCOMPARE(d.boxValues()[static_cast<std::size_t>(scaleBox(c.xAxis, 1))],
               common::leadingNumber(c.values[1]));
    }
  }

  void savedSetsRoundTrip() {
    FakePrompts prompts;
    GraphSpec spec;
    spec.xAxis = 1;
    // Twelve values, three groups of four, one group per x axis.
    spec.scaleBoxes = {8000, 2000, 300, 0, 0, 0, 0, 0, 1320, 0, 120, 0};
    // The graph's own limits replace the x axis's group (box 4 becomes 60), while the other groups
    // keep the spec's values.
    FrmGraphScales d(spec, {60, 10, 2, 0}, scales(), prompts);
    QCOMPARE(d.box(0)->text(), QStringLiteral("8000"));  // other groups from the spec
    QCOMPARE(d.box(4)->text(), QStringLiteral("60"));    // the x axis's group from the graph

    // An empty name saves nothing; an existing name answered No asks again.
    prompts.inputs = {std::string("  ")};
    d.saveCurrentSettings();
    QVERIFY(listScaleSets(scales()).empty());
    // Queued answers in order: Road is saved; Road again is answered No; "../escape" is refused;
    // Road 2 is saved.
    prompts.inputs = {std::string("Road"), std::string("Road"), std::string("../escape"),
                      std::string("Road 2")};
    prompts.answers = {common::Answer::No};
    d.saveCurrentSettings();  // Road
    d.saveCurrentSettings();  // Road exists: No, then a bad name, then Road 2
    QCOMPARE(listScaleSets(scales()), (std::vector<std::string>{"Road", "Road 2"}));
    // The path-like name writes nothing outside the Scales folder.
    QVERIFY(!std::filesystem::exists(scales().parent_path() / "escape"));
    QVERIFY(prompts.wasShown("Try entering a different name."));
    QVERIFY(prompts.wasShown("The program can not use this name."));

    // Use: Yes fills every box from the set.
    d.box(0)->setText(QStringLiteral("1"));
    d.box(4)->setText(QStringLiteral("2"));
    d.showSavedList(false);
    QCOMPARE(d.savedList()->count(), 2);
    prompts.answers = {common::Answer::Yes};
    d.pickSaved(QStringLiteral("Road"));
    QCOMPARE(prompts.asked.back().title, std::string("Use Settings From Road?"));
    QCOMPARE(d.box(0)->text(), QStringLiteral("8000"));
    QCOMPARE(d.box(4)->text(), QStringLiteral("60"));

    // A damaged set leaves the boxes as they are.
    common::LineWriter bad;
    // A set of a single line counts as damaged.
    bad.line("1");
    QVERIFY(common::writeFileAtomic(scales() / "Broken", bad.bytes()).ok);
    d.showSavedList(false);
    prompts.answers = {common::Answer::Yes};
    d.pickSaved(QStringLiteral("Broken"));
    QVERIFY(
        prompts.wasShown("Scales saved to 'Broken' seem to be corrupted and can not be Opened."));
    QCOMPARE(d.box(0)->text(), QStringLiteral("8000"));

    // Delete: No keeps the set, Yes removes it.
    d.showSavedList(true);
    d.pickSaved(QStringLiteral("Road 2"));
    QVERIFY(scaleSetExists(scales(), "Road 2"));
    d.showSavedList(true);
    prompts.answers = {common::Answer::Yes};
    d.pickSaved(QStringLiteral("Road 2"));
    QVERIFY(!scaleSetExists(scales(), "Road 2"));
    QVERIFY(scaleSetExists(scales(), "Road"));
  }

  // The toolbar's scale button on a time graph: OK draws the typed time scales.
  void okRedrawsTheGraph() {
    FakePrompts prompts;
    shell::AppState state;
    state.programFolder = dir_.path().toStdString();
    auto source = openGraphSource(exampleTest(), state, prompts);
    QVERIFY(source);
    std::vector<DataTypeEntry> types = {{"RPM", "Engine RPM", 0, reduction::quantity::kEngineRpm}};
    GraphSpec spec;
    spec.xAxis = 1;
    spec.selected[0] = true;
    std::vector<GraphSource> sources;
    sources.push_back(std::move(*source));
    FrmGraphx screen(std::move(sources), spec, types, prompts);
    screen.setHelpFolder(state.programFolder);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // The scales action is found by its tooltip.
    QAction* scalesButton = nullptr;
    for (QAction* a : screen.findChildren<QAction*>())
      if (a->toolTip() == QStringLiteral("Display menu to let you set scales manually."))
        scalesButton = a;
    QVERIFY(scalesButton);

    bool seen = false;
    // A zero-delay shot fires inside the dialog's own event loop once trigger has opened it; if no
    // scale dialog is active there, seen stays false.
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<FrmGraphScales*>(QApplication::activeModalWidget());
      if (!d) return;
      seen = true;
      d->autoOffButton()->setChecked(true);
      // Group 1 is the time axis: x from 100 to 300 and y from 1000 to 9000.
      typeGroup(*d, 1, "300", "100", "9000", "1000");
      d->accept();
    });
    scalesButton->trigger();
    QVERIFY(seen);
    QVERIFY(!screen.spec().autoScale);
    QCOMPARE(screen.spec().xMin, 100.0);
    QCOMPARE(screen.spec().yMax, 9000.0);
    // Box 4 is group 1's xMax, so it holds the typed 300.
    QCOMPARE(screen.spec().scaleBoxes[4], 300.0);
    QVERIFY(prompts.asked.empty());
    const auto& axes = screen.graph();
    // The drawn axes may round outward but stay close: x from just over 50 up to 100, and up from
    // 300 to under 350.
    QVERIFY(axes.x.scale.minimum <= 100 && axes.x.scale.minimum > 50);
    QVERIFY(axes.x.scale.maximum >= 300 && axes.x.scale.maximum < 350);
    QVERIFY(axes.y.scale.maximum >= 9000 && axes.y.scale.maximum < 12000);
  }
};

QTEST_MAIN(GraphScalesTest)
#include "graph_scales_test.moc"
