/*
 * Tests the calculation-menu model through a probe hook object and fake prompts. Opening a menu
 * runs the hooks' setUp while programmaticChange is set, then recalculates once. Leaving a number
 * row normalises the text, checks it against the row's range and recalculates. Choice rows change
 * only through an explicit user choice. OK needs a result, asks when that result is outside the
 * normal range, and only then calls apply. CalcMenuSlot builds hooks from a table and replaces its
 * menu on each open.
 */
#include "test_paths.h"
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/calcmenus/calc_menu.h"
#include "core/common/number_text.h"
#include "fake_prompts.h"

namespace vnx::calcmenus {
namespace {

using common::Answer;

// Records the hook calls; result 0 is row 1 doubled, or a fixed value when set.
struct ProbeHooks : CalcMenuHooks {
  // Each counter accumulates over every menu opened in a test, so the tests compare differences
  // rather than absolute counts.
  int setUps = 0, recalcs = 0, choiceHooks = 0, applies = 0;
  // Captures the flag as seen inside setUp; the opening test expects true here and false once
  // openCalcMenu returns.
  bool programmaticDuringSetUp = false;
  bool refuse = false;
  // When set, recalculate writes this value instead of doubling row 1, which lets the OK tests
  // force NaN or a far out-of-range result.
  std::optional<double> fixedResult;
  void setUp(CalcMenu& menu) override {
    ++setUps;
    programmaticDuringSetUp = menu.programmaticChange;
    // The opening test expects row 2 to end at index 1 with choiceHooks still 0, so a change made
    // by the program fires no choiceChanged either.
    changeChoice(menu, 2, 1, *this);  // filled by the program: no recalculation
  }
  void recalculate(CalcMenu& menu) override {
    ++recalcs;
    const CalcMenuRow* r = menu.row(1);
    // Without a fixed value, row 1 text " 25" gives 2 * 25 = 50, above resultMax 40. Empty text
    // gives an empty result, which makes OK refuse.
    if (fixedResult) menu.setResultNumber(0, *fixedResult);
    else if (r && !r->text.empty()) menu.setResultNumber(0, 2 * common::leadingNumber(r->text));
    else menu.setResult(0, "");
  }
  void choiceChanged(CalcMenu&, int) override { ++choiceHooks; }
  // Returning false makes pressOk report StaysOpen instead of Applied.
  bool apply(CalcMenu&, common::Prompts&) override {
    ++applies;
    return !refuse;
  }
};

// Gives three rows: a number row with range 0 to 1000.001 and two choice rows. G1 holds rows 1 and
// 2 and G2 holds row 3, matching the groups the opening test expects.
ClcDefinition definition() {
  ClcDefinition d;
  d.caption = "Calc";
  d.resultName = "Tire Diameter";
  d.resultMin = 10;
  d.resultMax = 40;
  d.resultNames = {"Diameter", "Other"};
  d.groups = {{"G1", 2}, {"G2", 1}};
  d.group1Rows = 2;
  // The warning quotes this row's maximum as " 1000 ", so the fraction is dropped for display.
  // 1000 still passes and 1000.5 is rejected.
  d.rows = {{"Width", false, 1000.001, 0, {}},
            {"Units", true, 0, 0, {"in", "cm"}},
            {"Round", true, 0, 0, {"Yes", "No"}}};
  return d;
}

struct Fixture : ::testing::Test {
  ProbeHooks hooks;
  test::FakePrompts prompts;
  // Each call builds a fresh definition, but the same hooks object is shared by every menu the
  // test opens.
  CalcMenu open(CalcMenuType type = CalcMenuType::TireDiameter2) {
    return openCalcMenu(type, definition(), hooks);
  }
  // Focuses the row before overwriting its text so that leaving it behaves as after real typing.
  LeaveOutcome enter(CalcMenu& menu, int row, const std::string& text) {
    focusRow(menu, row);
    menu.row(row)->text = text;
    return leaveNumberRow(menu, row, hooks, prompts);
  }
};

using CalcMenuModel = Fixture;

TEST_F(CalcMenuModel, OpensWithSetUpUnderProgrammaticChangeThenOneRecalculation) {
  const CalcMenu menu = open();
  EXPECT_EQ(hooks.setUps, 1);
  EXPECT_TRUE(hooks.programmaticDuringSetUp);
  EXPECT_FALSE(menu.programmaticChange);
  EXPECT_EQ(hooks.recalcs, 1);
  EXPECT_EQ(hooks.choiceHooks, 0);
  EXPECT_EQ(menu.row(2)->choiceIndex, 1);
  EXPECT_EQ(menu.okCaption, "Use Calc Value");
  EXPECT_EQ(menu.row(1)->group, 1);
  EXPECT_EQ(menu.row(3)->group, 2);
  EXPECT_FALSE(menu.row(2)->yesNo);
  EXPECT_TRUE(menu.row(3)->yesNo);
  // Rows are numbered from 1, so with three rows, row 4 gives nullptr.
  EXPECT_EQ(menu.row(4), nullptr);
  EXPECT_EQ(open(CalcMenuType::Graph).okCaption, "Make Graph");
}

TEST_F(CalcMenuModel, NumberEntriesAreNormalisedChecked) {
  struct Case {
    std::string typed;
    LeaveOutcome outcome;
    std::string after;
  };
  // Text is reduced to its leading number with a leading space ("12abc" gives " 12", "abc" gives "
  // 0"). An out-of-range entry restores the previous " 7". Empty text is ignored without
  // recalculating.
  const Case cases[] = {
      {"12abc", LeaveOutcome::Accepted, " 12"},
      {"abc", LeaveOutcome::Accepted, " 0"},
      {"1000", LeaveOutcome::Accepted, " 1000"},   // at max
      {"0", LeaveOutcome::Accepted, " 0"},         // at min
      {"1000.5", LeaveOutcome::Rejected, " 7"},  // previous text back
      {"-1", LeaveOutcome::Rejected, " 7"},
      {"", LeaveOutcome::Ignored, ""},
  };
  for (const auto& c : cases) {
    CalcMenu menu = open();
    menu.row(1)->text = " 7";
    const int before = hooks.recalcs;
    EXPECT_EQ(enter(menu, 1, c.typed), c.outcome) << c.typed;
    EXPECT_EQ(menu.row(1)->text, c.after) << c.typed;
    EXPECT_EQ(hooks.recalcs - before, c.outcome == LeaveOutcome::Accepted ? 1 : 0) << c.typed;
  }
}

TEST_F(CalcMenuModel, OutOfRangeWarningShowsMaxWithoutItsFraction) {
  CalcMenu menu = open();
  EXPECT_EQ(enter(menu, 1, "2000"), LeaveOutcome::Rejected);
  ASSERT_EQ(prompts.asked.size(), 1u);
  EXPECT_EQ(prompts.asked[0].title, "Warning");
  EXPECT_EQ(prompts.asked[0].text,
            "Width you entered =  2000.  Value must be between  0 and  1000 .");
  // After a rejection, focus stays on the row that failed.
  EXPECT_EQ(menu.currentRow, 1);
}

TEST_F(CalcMenuModel, TypeRulesOnLeavingARow) {
  // Reserved data names: message, entry kept, no recalculation.
  CalcMenu analog = open(CalcMenuType::Analog);
  const int before = hooks.recalcs;
  EXPECT_EQ(enter(analog, 1, "exh #3 temp"), LeaveOutcome::Accepted);  // row 1 is a number
  // Clearing the flag turns row 2 into a text row for this test.
  analog.row(2)->choice = false;  // the data-name row
  EXPECT_EQ(enter(analog, 2, "Exh #3"), LeaveOutcome::Ignored);
  EXPECT_TRUE(prompts.wasShown("You can not use the phrases 'Exh #', 'Head Temp', or 'Eng Intake "
                               "Air' for names as these are reserved by the program for special "
                               "analysis.  Please change your Data Name."));
  EXPECT_EQ(analog.row(2)->text, "Exh #3");
  // A plain name is text: kept as typed, menu recalculated.
  EXPECT_EQ(enter(analog, 2, "Oil Press"), LeaveOutcome::Accepted);
  EXPECT_EQ(analog.row(2)->text, "Oil Press");
  // One recalculation comes from row 1 and one from "Oil Press"; the reserved name added none.
  EXPECT_EQ(hooks.recalcs - before, 2);

  // Weather calibration row 1 picks its range from the value entered.
  CalcMenu weather = open(CalcMenuType::WeatherCalib);
  EXPECT_EQ(enter(weather, 1, "15"), LeaveOutcome::Accepted);
  EXPECT_EQ(enter(weather, 1, "11"), LeaveOutcome::Rejected);
  EXPECT_EQ(enter(weather, 1, "0.5"), LeaveOutcome::Accepted);
  // The row's limits are not fixed by the definition: after 0.5 is accepted, the minimum reads -4.
  EXPECT_EQ(weather.row(1)->min, -4);
}

TEST_F(CalcMenuModel, UserChoiceRunsTheChoiceHookArrowsNeverChangeIt) {
  CalcMenu menu = open();
  changeChoice(menu, 2, 0, hooks);
  EXPECT_EQ(hooks.choiceHooks, 1);
  EXPECT_EQ(menu.row(2)->choiceIndex, 0);
  // After an arrow key, a list change does not reach choiceIndex or the hook.
  arrowKeyInChoiceRow(menu, 2);
  choiceListChanged(menu, 2, 1, hooks);  // the list followed the arrow
  EXPECT_EQ(menu.row(2)->choiceIndex, 0);
  EXPECT_EQ(hooks.choiceHooks, 1);
  arrowKeyInChoiceRow(menu, 2);
  menu.row(2)->choiceIndex = 1;
  // Losing focus after an arrow puts back the stored index 0 and undoes the direct write of 1.
  choiceRowLostFocus(menu, 2);
  EXPECT_EQ(menu.row(2)->choiceIndex, 0);
  changeChoice(menu, 2, 5, hooks);  // no such item
  EXPECT_EQ(menu.row(2)->choiceIndex, 0);
}

TEST_F(CalcMenuModel, NonFiniteResultShowsEmpty) {
  CalcMenu menu = open();
  menu.setResultNumber(1, std::numeric_limits<double>::quiet_NaN());
  // NaN and infinity both show as empty text, while 2.5 shows with the same leading space as row
  // entries.
  EXPECT_EQ(menu.resultText(1), "");
  menu.setResultNumber(1, std::numeric_limits<double>::infinity());
  EXPECT_EQ(menu.resultText(1), "");
  menu.setResultNumber(1, 2.5);
  EXPECT_EQ(menu.resultText(1), " 2.5");
  // Only two result names are defined, so index 6 is out of range.
  menu.setResultNumber(6, 1);  // beyond the defined results: ignored
  EXPECT_EQ(menu.resultText(6), "");
}

TEST_F(CalcMenuModel, OkWithoutAResultIsRefusedWithTheMenusName) {
  CalcMenu menu = open();
  // Row 1 was never filled, so result 0 is empty and apply is not reached. The prompt's title is a
  // single space.
  EXPECT_EQ(pressOk(menu, hooks, prompts), OkOutcome::StaysOpen);
  ASSERT_EQ(prompts.asked.size(), 1u);
  EXPECT_EQ(prompts.asked[0].title, " ");
  EXPECT_EQ(prompts.asked[0].text,
            "No Tire Diameter has been calculated.  No Tire Diameter can be used.");
  CalcMenu picker = open(CalcMenuType::Operator);
  EXPECT_EQ(pressOk(picker, hooks, prompts), OkOutcome::StaysOpen);
  // A picker menu words its refusal as "picked" rather than "calculated".
  EXPECT_EQ(prompts.asked[1].text, "No Tire Diameter has been picked.  No Tire Diameter can be used.");
  EXPECT_EQ(hooks.applies, 0);
}

TEST_F(CalcMenuModel, OkOutsideTheNormalRangeAsksAndYesDiscards) {
  CalcMenu menu = open();
  enter(menu, 1, "25");  // result 50, above 40
  prompts.clearRecords();
  // Answers are used in order, one per OK: No and Cancel keep the menu open, and Yes closes it
  // without calling apply.
  prompts.answers = {Answer::No, Answer::Cancel, Answer::Yes};
  EXPECT_EQ(pressOk(menu, hooks, prompts), OkOutcome::StaysOpen);
  EXPECT_EQ(pressOk(menu, hooks, prompts), OkOutcome::StaysOpen);
  EXPECT_EQ(pressOk(menu, hooks, prompts), OkOutcome::ClosedUnapplied);
  EXPECT_EQ(hooks.applies, 0);
  EXPECT_EQ(prompts.asked[0].buttons, common::Buttons::YesNoCancel);
  EXPECT_EQ(prompts.asked[0].text,
            "Calculated Tire Diameter is outside normal limit of  10 to  40.  Check your inputs "
            "as this combination seems quite unusual.\r\n\r\nDo you still want to close this "
            "menu?  (If you answer Yes, you will have to re-enter these numbers again.)");
  // In range: applied; a refusing apply keeps the menu open.
  enter(menu, 1, "20");
  // 20 doubled is 40, exactly resultMax, so no question is asked and apply runs.
  EXPECT_EQ(pressOk(menu, hooks, prompts), OkOutcome::Applied);
  hooks.refuse = true;
  EXPECT_EQ(pressOk(menu, hooks, prompts), OkOutcome::StaysOpen);
}

TEST_F(CalcMenuModel, OkRulesPerType) {
  // The graph menu is accepted with result 0 empty when its range holds 0...
  hooks.fixedResult = std::nan("");
  CalcMenu graph = open(CalcMenuType::Graph);
  graph.resultMin = 0;
  EXPECT_EQ(pressOk(graph, hooks, prompts), OkOutcome::Applied);
  // ...and asks when it does not.
  graph.resultMin = 1;
  EXPECT_EQ(pressOk(graph, hooks, prompts), OkOutcome::StaysOpen);
  // Only the range question counts here; no refusal was shown.
  EXPECT_EQ(prompts.questions().size(), 1u);
  // Channel calibrations skip the range question.
  hooks.fixedResult = 99;
  // 99 is far above the normal maximum of 40, yet this type is applied without asking.
  CalcMenu aux = open(CalcMenuType::AuxRpm);
  EXPECT_EQ(pressOk(aux, hooks, prompts), OkOutcome::Applied);
}

TEST(CalcMenuSlot, OpeningAnotherMenuDiscardsTheFirstAndUnknownTypesGetNoOpHooks) {
  CalcMenuHookTable table;
  int made = 0;
  // The counter shows that each open makes its own hooks object.
  table.add(CalcMenuType::FrontalArea, [&] {
    ++made;
    return std::make_unique<ProbeHooks>();
  });
  CalcMenuSlot slot(table);
  CalcMenu& first = slot.open(CalcMenuType::FrontalArea, definition());
  first.row(1)->text = "unaccepted";
  CalcMenu& second = slot.open(CalcMenuType::FrontalArea,
                               std::filesystem::path(VNX_TEST_DATA_DIR) / "clc");
  EXPECT_EQ(made, 2);
  EXPECT_TRUE(second.rows.empty());  // no frntarea.CLC there: opens with no rows
  // Graph has no factory in the table, yet the slot still opens it with working hooks.
  slot.open(CalcMenuType::Graph, definition());
  ASSERT_NE(slot.menu(), nullptr);
  EXPECT_EQ(slot.menu()->row(1)->text, "");
  // A menu closes on deactivation unless keepOpen is set.
  EXPECT_TRUE(closesOnDeactivate(*slot.menu()));
  slot.menu()->keepOpen = true;
  EXPECT_FALSE(closesOnDeactivate(*slot.menu()));
  slot.close();
  EXPECT_EQ(slot.menu(), nullptr);
}

}  // namespace
}  // namespace vnx::calcmenus
