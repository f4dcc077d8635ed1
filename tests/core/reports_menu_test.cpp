// The report menu's set-up, recalculation and OK rules, and saved report formats.

#include "test_paths.h"
#include <gtest/gtest.h>

#include "core/calcmenus/calc_hooks.h"
#include "core/calcmenus/calc_menu.h"
#include "core/common/text_file.h"
#include "core/reduction/segment_finder.h"
#include "core/reports/report_menu.h"
#include "fake_prompts.h"
#include "reduction_support.h"

namespace vnx::reports {
namespace {

namespace cm = calcmenus;
using reduction::testing::TempFolder;

// The CLC file is read from the data folder two levels above the test fixtures; a failed read is
// recorded as a test failure and an empty text is parsed instead, so the fixture can still be
// built.
cm::ClcDefinition reportDefinition() {
  const auto bytes =
      common::readFileBytes(std::string(VNX_TEST_DATA_DIR) + "/../../data/CALC/report.CLC");
  EXPECT_TRUE(bytes);
  return cm::parseClc(bytes.value_or("")).definition;
}

// One report menu over a four-lap file with three data types. The members are declared in the
// order the constructor uses them: spec and context first, then the hooks built from them, then
// the menu opened with those hooks. made counts calls of the hooks' make callback, so a test can
// tell an applied OK from a refused one.
struct MenuFixture {
  ReportSpec spec;
  ReportMenuContext context;
  int made = 0;
  std::unique_ptr<ReportMenuHooks> hooks;
  cm::CalcMenu menu;
  test::FakePrompts prompts;

  explicit MenuFixture(int dataType = 2, int segments = 0) {
    context.lapCount = 4;
    context.dataType = dataType;
    context.dataTypeName = "Road Race Laps";
    context.rpmIncrementChoice = 1;
    context.types = {"Engine RPM", "Oil Press", "Water Temp"};
    // The lambda captures the segment count by value and reports it with true; the segment tests
    // build fixtures with 0 and with 6.
    context.segments = [segments] { return ReportMenuContext::Segments{segments, true}; };
    // The second data type starts selected, which the set-up test sees as list[1].selected.
    spec.selected[1] = true;
    hooks = std::make_unique<ReportMenuHooks>(spec, context, [this] { ++made; });
    menu = cm::openCalcMenu(cm::CalcMenuType::Report, reportDefinition(), *hooks);
  }
  // Only the Applied outcome counts as true; every other outcome of pressOk reads as false.
  bool ok() { return cm::pressOk(menu, *hooks, prompts) == cm::OkOutcome::Applied; }
  void type(int row, std::string_view v) {
    // An ASSERT in this helper records a fatal failure but returns only from the helper, not from
    // the calling test.
    ASSERT_TRUE(cm::typeIntoRow(menu, row, v, *hooks, prompts));
  }
};

TEST(ReportMenu, SetUpOffersLapSummariesAndTheLapsOfTheTest) {
  MenuFixture f;
  const auto& types = f.menu.row(row::kType)->items;
  ASSERT_EQ(types.size(), 8u);
  EXPECT_EQ(types[3], "Lap Summary, Averages");
  EXPECT_EQ(types[7], "Segment Time Analysis");
  // With lapCount 4 the What row offers All Data plus one item per lap, 1 + 4 = 5.
  EXPECT_EQ(f.menu.row(row::kWhat)->items.size(), 5u);  // All Data and 4 laps
  EXPECT_EQ(f.menu.okCaption, "Make Report");
  EXPECT_EQ(f.menu.row(row::kStart)->caption, "Starting Time, sec");
  // The notes list each data type of the context on its own indented line, ended by CR LF.
  EXPECT_NE(f.menu.notes->text.find("      - Oil Press\r\n"), std::string::npos);
  EXPECT_NE(f.menu.notes->text.find("Data averaged over each increment."), std::string::npos);
  ASSERT_EQ(f.menu.list.size(), 3u);
  EXPECT_TRUE(f.menu.list[1].selected);
}

// Each case types its rows into a fresh fixture of the given data type. OK must then be refused
// with the case's message, the make callback must not run, and the spec's rows must be as they
// were before OK.
TEST(ReportMenu, RefusalsKeepTheMenuOpenAndTheSpecUnchanged) {
  const struct {
    int dataType;
    std::vector<std::pair<int, std::string>> rows;
    const char* message;
  } cases[] = {
      {2, {{row::kXType, "0"}}, "RPM reports are only possible for data files of 'Measure Tq/HP"},
      {3, {{row::kXType, "0"}}, "To do an RPM report, you must select a particular run"},
      {2, {{row::kType, "1"}}, "Segment Time Analysis reports are only possible"},
      {2, {{row::kEnd, "0"}}, "Ending Time, sec must be set higher than 0."},
      {2, {{row::kStart, "20"}}, "Ending Time, sec must be set higher than Starting Time, sec ."},
      {2,
       {{row::kAveraged, "0"}, {row::kAverageFrom, "4"}, {row::kAverageTo, "2"}},
       "End of Averaged Range must be set higher than Start of Averaged Range ."},
  };
  for (const auto& c : cases) {
    MenuFixture f(c.dataType);
    for (const auto& [r, v] : c.rows) f.type(r, v);
    const ReportSpec before = f.spec;
    EXPECT_FALSE(f.ok()) << c.message;
    EXPECT_TRUE(f.prompts.wasShown(c.message)) << c.message;
    EXPECT_EQ(f.made, 0);
    EXPECT_EQ(f.spec.rows, before.rows);
  }
  // Refusing an RPM report for data type 2 also shows the data type name taken from the context.
  MenuFixture f(2);
  f.type(row::kXType, "0");
  f.ok();
  EXPECT_TRUE(
      f.prompts.wasShown("The Data Type for this file is set to:\r\n\r\n    Road Race Laps"));
}

// Clearing the only selected type makes OK refuse; selecting position 2 instead lets it apply. The
// spec then holds the typed rows as text and as numbers, the new selection, and the chosen report
// type's name.
TEST(ReportMenu, OkStoresTheRowsAndMakesTheReport) {
  MenuFixture f;
  f.type(row::kAveraged, "0");
  f.type(row::kAverageFrom, "2");
  f.type(row::kAverageTo, "4");
  f.menu.list[1].selected = false;
  EXPECT_FALSE(f.ok());
  EXPECT_TRUE(f.prompts.wasShown("You must select at least 1 type of data to report."));
  f.menu.list[2].selected = true;
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f.made, 1);
  EXPECT_EQ(f.spec.rowText(row::kAveraged), "0");
  EXPECT_EQ(f.spec.number(row::kAverageTo), 4);
  EXPECT_EQ(f.spec.selectedPositions(), (std::vector<int>{2}));
  EXPECT_EQ(f.spec.reportTypeText, "Standard Report");
}

// With data type 3, choosing X type 0 puts "200" in the step row, as rpmIncrementChoice 1 gives,
// empties End and renames the step row.
TEST(ReportMenu, XTypeChangeClearsTheRangeAndProposesTheRpmIncrement) {
  MenuFixture f(3);
  f.type(row::kXType, "0");
  EXPECT_EQ(f.menu.row(row::kStep)->text, "200");  // preference choice 1
  EXPECT_EQ(f.menu.row(row::kEnd)->text, "");
  EXPECT_EQ(f.menu.row(row::kStep)->caption, "RPM Increment");
  // All Data against RPM greys the range.
  EXPECT_FALSE(f.menu.row(row::kStart)->enabled);
}

// End 0 is refused for a standard report in the cases above, but the lap summary (type 3) greys
// End, so OK goes through. The segment report (type 7) is refused when the context reports 0
// segments and accepted when it reports 6, with a message naming the count.
TEST(ReportMenu, LapSummaryAndSegmentReportsSkipTheGreyedRows) {
  MenuFixture summary;
  summary.type(row::kEnd, "0");
  summary.type(row::kType, "3");
  EXPECT_FALSE(summary.menu.row(row::kEnd)->enabled);
  EXPECT_TRUE(summary.ok());
  EXPECT_EQ(summary.spec.reportTypeText, "Lap Summary, Averages");

  MenuFixture none(2, 0);
  none.type(row::kType, "7");
  EXPECT_FALSE(none.ok());
  EXPECT_TRUE(none.prompts.wasShown("No Segments have been set."));

  MenuFixture found(2, 6);
  found.type(row::kType, "7");
  found.menu.list[1].selected = false;  // the list is greyed: nothing needed
  EXPECT_TRUE(found.ok());
  EXPECT_TRUE(found.prompts.wasShown("Program has automatically assigned 6 segments."));
}

TEST(ReportFormats, SaveOpenListAndDelete) {
  TempFolder dir;
  ReportSpec spec;
  spec.setRow(row::kEnd, "20");
  spec.selected[4] = true;
  test::FakePrompts prompts;
  ASSERT_TRUE(saveFormatFromPanel(dir.path(), "Qualifying", spec, prompts));
  EXPECT_EQ(listReportFormats(dir.path()), (std::vector<std::string>{"Qualifying"}));
  const auto lines = common::readLines(dir.path() / "ReportFormats" / "Qualifying");
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->size(), 111u);
  EXPECT_EQ((*lines)[5], "20");
  EXPECT_EQ((*lines)[15], "1");
  const auto opened = openReportFormat(dir.path(), "Qualifying");
  ASSERT_TRUE(opened.spec);
  EXPECT_EQ(opened.spec->rows, spec.rows);
  EXPECT_EQ(opened.spec->selected, spec.selected);

  // An existing name: No leaves the file untouched.
  ReportSpec other;
  // FakePrompts answers questions from its queue: No here, Yes below. Only one question is asked
  // for the existing name, and after No the file still holds the first spec's rows.
  prompts.answers.push_back(common::Answer::No);
  EXPECT_FALSE(saveFormatFromPanel(dir.path(), "Qualifying", other, prompts));
  ASSERT_EQ(prompts.questions().size(), 1u);
  EXPECT_EQ(prompts.questions()[0].title, "Name Already Exists");
  EXPECT_TRUE(prompts.wasShown("Try entering a different name."));
  EXPECT_EQ(openReportFormat(dir.path(), "Qualifying").spec->rows, spec.rows);
  prompts.answers.push_back(common::Answer::Yes);
  EXPECT_TRUE(saveFormatFromPanel(dir.path(), "Qualifying", other, prompts));
  EXPECT_EQ(openReportFormat(dir.path(), "Qualifying").spec->rows, other.rows);

  // Names never leave the folder.
  EXPECT_FALSE(saveFormatFromPanel(dir.path(), "../escape", spec, prompts));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "escape"));
  EXPECT_FALSE(saveFormatFromPanel(dir.path(), "  ", spec, prompts));
  EXPECT_TRUE(prompts.wasShown("You must enter some type of name"));

  // Opening an unknown name gives a message and no spec; after deleting the only format the list
  // is empty.
  EXPECT_EQ(openReportFormat(dir.path(), "Nothing").message, "File appears to be missing.");
  EXPECT_TRUE(deleteReportFormat(dir.path(), "Qualifying"));
  EXPECT_TRUE(listReportFormats(dir.path()).empty());
}

// Each damaged copy changes one thing in a good default file: half its bytes, a flag byte set to
// 7, a word in place of the first choice, a letter inside a number, a PNG header put in front, or
// one line too many. Every one is refused, while the good bytes parse.
TEST(ReportFormats, ShortDamagedOrForeignFilesAreRefused) {
  const std::string good = formatFileBytes(ReportSpec{});
  std::string shortFile = good.substr(0, good.size() / 2);
  std::string badFlag = good;
  // Only the first byte of the last "0\r\n" is replaced, so the line ends stay intact.
  badFlag.replace(badFlag.rfind("0\r\n"), 1, "7");
  std::string badChoice = "Standard" + good.substr(1);
  std::string badNumber = good;
  badNumber.replace(good.find("10\r\n"), 2, "1x");
  const std::string cases[] = {
      shortFile,         badFlag, badChoice, badNumber, std::string("\x89PNG\r\n\x1a\n", 8) + good,
      good + "extra\r\n"};
  for (const auto& bytes : cases) EXPECT_FALSE(parseFormatFile(bytes)) << bytes.substr(0, 40);
  EXPECT_TRUE(parseFormatFile(good));

  TempFolder dir;
  std::filesystem::create_directories(dir.path() / "ReportFormats");
  ASSERT_TRUE(common::writeFileAtomic(dir.path() / "ReportFormats" / "Broken", shortFile));
  // The file on disk holds the short copy, so opening it gives no spec and the damaged-format
  // message.
  const auto opened = openReportFormat(dir.path(), "Broken");
  EXPECT_FALSE(opened.spec);
  EXPECT_EQ(opened.message, kFormatDamaged);
}

// Acceleration is positive except over [300, 500) ft and [800, 810) ft, so the sign changes near
// 300, 500, 800 and 810. Only three ends are found near those points, and the last end is the
// final distance, 999.
TEST(SegmentFinder, EndsWhereAccelerationChangesSignAndMergesShortSegments) {
  // 1000 samples over 1000 ft: braking from 300 to 500 ft, a 10 ft blip at 800 ft.
  std::vector<double> d, g;
  for (int k = 0; k < 1000; ++k) {
    d.push_back(k);
    g.push_back(k >= 300 && k < 500 ? -0.5 : (k >= 800 && k < 810 ? -0.5 : 0.3));
  }
  const auto ends = reduction::findSegmentEnds(d, g);
  // The blip's 20 ft segment joins the one after it.
  ASSERT_EQ(ends.size(), 4u);
  EXPECT_NEAR(ends[0], 300, 11);
  EXPECT_NEAR(ends[1], 500, 11);
  EXPECT_NEAR(ends[2], 800, 11);
  EXPECT_EQ(ends[3], 999);
  // The segment text starts with two spaces and parses back to the same ends. Empty text gives no
  // ends, and so do ends that fall, 200 then 100.
  const std::string text = reduction::segmentText(ends);
  EXPECT_EQ(text.substr(0, 2), "  ");
  EXPECT_EQ(reduction::parseSegmentText(text), ends);
  EXPECT_TRUE(reduction::parseSegmentText("").empty());
  EXPECT_TRUE(reduction::parseSegmentText("  200  ~  100").empty());
}

}  // namespace
}  // namespace vnx::reports
