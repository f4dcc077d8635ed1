// The calculator menus as the user meets them: the shipped definition files,
// the hooks bound to a fake opener, typing rows, OK and what gets written.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/calcmenus/calc_hooks.h"
#include "core/common/text_file.h"
#include "fake_prompts.h"

namespace vnx::calcmenus {
namespace {

using common::Answer;
namespace fs = std::filesystem;

// The shipped data folder sits two levels above the test data folder; it holds the CALC definition
// files copied into each temporary program folder.
const fs::path kSeed = fs::path(VNX_TEST_DATA_DIR).parent_path().parent_path() / "data";

// A program folder in a temporary folder with the shipped CALC files.
struct TempProgramFolder {
  fs::path root;
  // The folder name joins the random seed with the test name so that different tests do not share
  // a folder. remove_all runs first to clear anything left by an aborted run before the copy.
  TempProgramFolder() {
    root = fs::temp_directory_path() /
           ("vnx-calc-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
    fs::copy(kSeed / "CALC", root / "CALC", fs::copy_options::recursive);
  }
  // Removes the whole tree, including any files the test wrote into it.
  ~TempProgramFolder() { fs::remove_all(root); }
  // The file is written in binary so that "\r\n" line ends reach the disk exactly as given.
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(root / name, std::ios::binary) << bytes;
  }
  // A missing or unreadable file gives an empty vector rather than failing the test.
  std::vector<std::string> lines(const std::string& name) const {
    return common::readLines(root / name).value_or(std::vector<std::string>{});
  }
};

// Stands in for the screen that opens a calculator. values plays the opener's fields, keyed by
// target and field index, and written gathers every write in order. Members are built in
// declaration order, so table exists before slot takes a reference to it.
struct Opener {
  TempProgramFolder folder;
  std::map<std::pair<CalcTarget, int>, std::string> values;
  std::vector<CalcWrite> written;
  test::FakePrompts prompts;
  std::shared_ptr<CalcMenuContext> context = std::make_shared<CalcMenuContext>();
  CalcMenuHookTable table;
  CalcMenuSlot slot{table};

  Opener() {
    context->programFolder = folder.root;
    // The fixed clock is 14:05, which the menus show as "2:05 PM"; its date is the one written by
    // the time and calibration menus.
    context->now = {2026, 3, 7, 14, 5};
    context->prompts = &prompts;
    // An unset field reads as an empty string, so a menu opens as if nothing was stored.
    context->read = [this](CalcTarget t, int f) {
      const auto it = values.find({t, f});
      return it == values.end() ? std::string() : it->second;
    };
    // Writes are appended, so every OK that applies adds to the same list.
    context->write = [this](const std::vector<CalcWrite>& w) {
      written.insert(written.end(), w.begin(), w.end());
    };
    // The hooks are registered only after the context's callbacks and folder are set.
    addCalculatorHooks(table, context);
  }
  CalcMenu& open(CalcMenuType type) { return slot.open(type, folder.root); }
  // Returns whether the row took the value; an out-of-range value gives false.
  bool type(int row, const std::string& value) {
    return typeIntoRow(*slot.menu(), row, value, *slot.hooks(), prompts);
  }
  void typeAll(const std::vector<std::pair<int, std::string>>& rows) {
    for (const auto& [r, v] : rows) ASSERT_TRUE(type(r, v)) << "row " << r << " = " << v;
  }
  // Any question asked during OK is answered from prompts.answers.
  OkOutcome ok() { return pressOk(*slot.menu(), *slot.hooks(), prompts); }
  std::string result(int i) { return slot.menu()->resultText(i); }
};

struct CalcCase {
  CalcMenuType type;
  std::vector<std::pair<int, std::string>> rows;
  std::vector<std::string> results;  // results 0.. as shown
};

TEST(CalcHooks, CalculatorsShowTheirResultsFromTypedRows) {
  using T = CalcMenuType;
  const std::vector<CalcCase> cases = {
      {T::CornerWeights,
       {{1, "700"}, {2, "650"}, {3, "600"}, {4, "550"}},
       {"46.00", "52.00", "50.00", "", "2500"}},
      {T::TireDiameter2, {{1, "0"}, {2, "225"}, {4, "50"}, {5, "17"}}, {"12.5", "7.7"}},
      {T::TireDiameter3, {{1, "2"}, {6, "26"}}, {"12.6", ""}},
      {T::TireDiameter3, {{1, "3"}, {7, "81.68"}}, {"12.6", ""}},
      {T::TireDiameter2, {{1, "0"}, {2, "225"}, {4, "50"}}, {"", ""}},  // no rim: no result
      {T::FrontalArea, {{1, "60"}, {2, "72"}}, {"30.00"}},
      {T::FinalDrive, {{1, "0"}, {2, "11"}, {3, "41"}}, {"3.73"}},
      {T::FinalDrive, {{1, "2"}, {2, "11"}, {3, "41"}, {4, "20"}, {5, "20"}}, {"3.73"}},
      {T::FinalDrive, {{1, "3"}, {4, "15"}, {5, "45"}}, {"3.00"}},
      {T::FinalDrive, {{1, "1"}, {2, "4.11"}, {4, "20"}}, {""}},  // bottom spur missing
      {T::PrimaryGear, {{1, "60"}, {2, "24"}}, {"2.50"}},
      {T::EngineDisplacement, {{1, "7"}, {2, "4"}, {3, "3.48"}}, {"349.8"}},
      {T::DewPoint, {{1, "0"}, {2, "70"}, {3, "50"}}, {"51"}},
      {T::DewPoint, {{1, "0"}, {2, "50"}, {3, "10"}}, {"0"}},
      {T::DewPoint, {{1, "0"}, {2, "70"}}, {""}},
      {T::RelativeHumidity, {{1, "1"}, {4, "68"}, {5, "60.8"}}, {"66.0"}},  // 20 °C, 4 °C down
      {T::RelativeHumidity, {{1, "1"}, {4, "104"}, {5, "68"}}, {"13.0"}},   // 40 °C, 20 °C down
  };
  // Each case builds a fresh Opener, so no typed row or write carries over to the next.
  for (const CalcCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Opener o;
    o.open(c.type);
    o.typeAll(c.rows);
    for (std::size_t i = 0; i < c.results.size(); ++i)
      EXPECT_EQ(o.result(static_cast<int>(i)), c.results[i]) << "result " << i;
  }
}

// A CalcWrite is a target, a field index and a text, and the lists are compared in order. Both
// tire menus give 12.6 but write it to different VehicleSpec fields, 2 and 3.
TEST(CalcHooks, ResultsGoToTheOpenersFields) {
  using T = CalcMenuType;
  struct Target {
    CalcMenuType type;
    std::vector<std::pair<int, std::string>> rows;
    std::vector<CalcWrite> writes;
  };
  const std::vector<Target> cases = {
      {T::TireDiameter2, {{1, "2"}, {6, "26"}}, {{CalcTarget::VehicleSpec, 2, "12.6"}}},
      {T::TireDiameter3, {{1, "2"}, {6, "26"}}, {{CalcTarget::VehicleSpec, 3, "12.6"}}},
      {T::FrontalArea, {{1, "60"}, {2, "72"}}, {{CalcTarget::VehicleSpec, 7, "30.00"}}},
      {T::FinalDrive, {{1, "0"}, {2, "11"}, {3, "41"}}, {{CalcTarget::VehicleSpec, 1, "3.73"}}},
      {T::PrimaryGear, {{1, "60"}, {2, "24"}}, {{CalcTarget::VehicleSpec, 18, "2.50"}}},
      {T::DewPoint, {{1, "0"}, {2, "70"}, {3, "50"}}, {{CalcTarget::TestCondition, 3, "51"}}},
      {T::EngineDisplacement,
       {{1, "7"}, {2, "4"}, {3, "3.48"}},
       {{CalcTarget::EngineNote, 1, "4"},
        {CalcTarget::EngineNote, 2, "8"},
        {CalcTarget::EngineNote, 3, "3.48"},
        {CalcTarget::Displacement, 0, "349.8"}}},
  };
  for (const Target& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Opener o;
    o.open(c.type);
    o.typeAll(c.rows);
    EXPECT_EQ(o.ok(), OkOutcome::Applied);
    EXPECT_EQ(o.written, c.writes);
  }
}

// The normal ranges of the definition files must not question real vehicles.
TEST(CalcHooks, RealVehiclesAtTheEdgesAreAcceptedWithoutAQuestion) {
  using T = CalcMenuType;
  // 102 × 162 / 144 = 114.75, and for the kart 40 × 24 / 144 = 6.67.
  const std::vector<CalcCase> cases = {
      {T::FrontalArea, {{1, "102"}, {2, "162"}}, {"114.75"}},                  // race truck
      {T::FrontalArea, {{1, "40"}, {2, "24"}}, {"6.67"}},                      // kart
      {T::EngineDisplacement, {{1, "11"}, {2, "6"}, {3, "6.6"}}, {"2239.3"}},  // puller V12
      {T::EngineDisplacement, {{1, "0"}, {2, "1.54"}, {3, "1.65"}}, {"3.1"}},  // 50 cc
      {T::TireDiameter2, {{1, "2"}, {6, "10.4"}}, {"5.0"}},                    // kart front
      {T::TireDiameter2, {{1, "2"}, {6, "44"}}, {"21.3"}},                     // puller
      {T::FinalDrive, {{1, "3"}, {4, "10"}, {5, "90"}}, {"9.00"}},             // kart chain
      {T::PrimaryGear, {{1, "72"}, {2, "24"}}, {"3.00"}},
      {T::DewPoint, {{1, "0"}, {2, "95"}, {3, "60"}}, {"80"}},
      {T::RelativeHumidity, {{1, "0"}, {2, "90"}, {3, "75"}}, {"61.4"}},
  };
  for (const CalcCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    Opener o;
    o.open(c.type);
    o.typeAll(c.rows);
    EXPECT_EQ(o.result(0), c.results[0]);
    EXPECT_EQ(o.ok(), OkOutcome::Applied);
    // No prompt of any kind may appear, whether while typing or on OK.
    EXPECT_TRUE(o.prompts.asked.empty());
  }
}

// With only row 1 typed there is no result, so OK asks nothing, writes nothing and shows the
// no-result message named after the menu's result.
TEST(CalcHooks, IncompleteInputsAreRefusedWithTheNoResultMessage) {
  Opener o;
  o.open(CalcMenuType::FrontalArea);
  o.type(1, "60");
  EXPECT_EQ(o.ok(), OkOutcome::StaysOpen);
  ASSERT_EQ(o.prompts.asked.size(), 1u);
  EXPECT_EQ(o.prompts.asked[0].text,
            "No Frontal Area has been calculated.  No Frontal Area can be used.");
  EXPECT_TRUE(o.written.empty());
}

TEST(CalcHooks, FinalDriveAsksAboutAnUnusualGearCombination) {
  for (const Answer answer : {Answer::No, Answer::Yes}) {
    Opener o;
    o.open(CalcMenuType::FinalDrive);
    // The two tooth counts are swapped, so the ratio is 11 / 41 ≈ 0.27, below 1, which is what
    // brings up the question.
    o.typeAll({{1, "0"}, {2, "41"}, {3, "11"}});
    o.prompts.answers = {answer};
    // No keeps the menu open with nothing written; Yes applies the low ratio.
    const OkOutcome outcome = o.ok();
    ASSERT_FALSE(o.prompts.asked.empty());
    EXPECT_EQ(o.prompts.asked[0].title, "Unusual Gear Combination");
    EXPECT_NE(
        o.prompts.asked[0].text.find("# Teeth, Pinion Gear will be less than # Teeth, Ring Gear"),
        std::string::npos);
    if (answer == Answer::No) {
      EXPECT_EQ(outcome, OkOutcome::StaysOpen);
      EXPECT_TRUE(o.written.empty());
    } else {
      EXPECT_EQ(outcome, OkOutcome::Applied);
      EXPECT_EQ(o.written.at(0).value, ".27");  // "##.00" has no place before the point
    }
  }
}

TEST(CalcHooks, FinalDriveRowsFollowTheDrive) {
  Opener o;
  CalcMenu& m = o.open(CalcMenuType::FinalDrive);
  // The other rows' captions, enabled state and accepted ranges all follow the row 1 drive choice,
  // as the steps below show.
  EXPECT_FALSE(m.row(2)->enabled);  // nothing chosen: rows 2..5 greyed
  o.type(1, "2");
  EXPECT_TRUE(o.type(2, "11"));  // a pinion count, not a ratio
  EXPECT_EQ(m.row(4)->caption, "# Teeth, Top Spur Gear");
  o.type(1, "1");
  EXPECT_EQ(m.row(2)->caption, "Ring and Pinion Ratio");
  EXPECT_FALSE(m.row(3)->enabled);
  EXPECT_FALSE(o.type(2, "11"));  // a ratio of 11 is beyond 10
  o.type(1, "4");
  EXPECT_EQ(m.row(3)->caption, "");
}

TEST(CalcHooks, CornerWeightsOfferTheirTotalAsTheVehicleWeight) {
  for (const Answer answer : {Answer::Yes, Answer::No}) {
    Opener o;
    // The stored vehicle weight is 2400, while the corner fields 0 to 3 hold 700, 650, 600 and
    // 550. Their total of 2500 differs from it, so OK asks whether to use the total.
    o.values[{CalcTarget::SuspensionSpec, 28}] = "2400";
    for (int i = 0; i < 4; ++i)
      o.values[{CalcTarget::CornerWeight, i}] = std::to_string(700 - 50 * i);
    CalcMenu& m = o.open(CalcMenuType::CornerWeights);
    EXPECT_EQ(m.row(1)->text, "700");
    EXPECT_EQ(o.result(0), "46.00");
    o.prompts.answers = {answer};
    EXPECT_EQ(o.ok(), OkOutcome::Applied);
    EXPECT_EQ(o.prompts.asked.at(0).title, "Use This Total Vehicle Weight Also?");
    // Three writes happen whatever the answer; only Yes adds a fourth, the total written to
    // SuspensionSpec field 28.
    const std::size_t expected = answer == Answer::Yes ? 4u : 3u;
    ASSERT_EQ(o.written.size(), expected);
    if (answer == Answer::Yes) {
      EXPECT_EQ(o.written[3], (CalcWrite{CalcTarget::SuspensionSpec, 28, "2500"}));
    }
  }
}

TEST(CalcHooks, TestTimeStartsAtNowAndSplitsOnOk) {
  Opener o;
  o.values[{CalcTarget::TestTime, 0}] = "9:00 am";
  o.values[{CalcTarget::TestDate, 0}] = "01/02/2026";
  o.open(CalcMenuType::TestTime);
  // Result 1 shows the stored time and date, two spaces apart. Result 0 starts from the fixed
  // clock.
  EXPECT_EQ(o.result(1), "9:00 am  01/02/2026");
  EXPECT_EQ(o.result(0), "2:05 PM  03/07/2026");
  // Typing 30 on row 2 changes only the minutes, and OK writes the time and the date as two
  // separate fields.
  o.type(2, "30");
  EXPECT_EQ(o.ok(), OkOutcome::Applied);
  EXPECT_EQ(o.written, (std::vector<CalcWrite>{{CalcTarget::TestTime, 0, "2:30 PM"},
                                               {CalcTarget::TestDate, 0, "03/07/2026"}}));
}

TEST(CalcHooks, NewOperatorGoesFirstInTheList) {
  Opener o;
  // The stored operator Bob is second in the list, so row 2 opens on choice 1 with row 3 greyed.
  // Choosing 0 (new) on row 2 lets row 3 take a name.
  o.folder.write("operator.qrl", "Ann\r\nBob\r\n");
  o.values[{CalcTarget::NewTestOperator, 0}] = "Bob";
  CalcMenu& m = o.open(CalcMenuType::Operator);
  EXPECT_EQ(rowChoice(m, 2), 1);
  EXPECT_EQ(o.result(0), "Bob");
  EXPECT_FALSE(m.row(3)->enabled);
  o.type(2, "0");
  o.type(3, "  Cy ");
  EXPECT_EQ(o.ok(), OkOutcome::Applied);
  // The typed name is trimmed of spaces, then written to the field and put at the head of the list
  // file.
  EXPECT_EQ(o.written, (std::vector<CalcWrite>{{CalcTarget::NewTestOperator, 0, "Cy"}}));
  EXPECT_EQ(o.folder.lines("operator.qrl"), (std::vector<std::string>{"Cy", "Ann", "Bob"}));
}

TEST(CalcHooks, OperatorWithoutAListStartsNewAndDryRunsWriteNothing) {
  Opener o;
  // With writeFiles off, OK still applies but no list file is created.
  o.context->writeFiles = false;
  CalcMenu& m = o.open(CalcMenuType::Operator);
  EXPECT_EQ(rowChoice(m, 2), 0);
  o.type(3, "Dee");
  EXPECT_EQ(o.ok(), OkOutcome::Applied);
  EXPECT_FALSE(fs::exists(o.folder.root / "operator.qrl"));
}

TEST(CalcHooks, AnOperatorListTooLargeToReadIsNotReplaced) {
  Opener o;
  std::string big;
  while (big.size() <= 1024 * 1024) big += "Ann\r\n";
  o.folder.write("OPERATOR.QRL", big);
  CalcMenu& m = o.open(CalcMenuType::Operator);
  EXPECT_EQ(rowChoice(m, 2), 0);
  o.type(3, "Cy");
  EXPECT_EQ(o.ok(), OkOutcome::Applied);
  EXPECT_EQ(o.written, (std::vector<CalcWrite>{{CalcTarget::NewTestOperator, 0, "Cy"}}));
  // The unreadable list keeps its size, and no lower-case copy is made beside it. The menu falls
  // back to a new name and reports that the list could not be read.
  EXPECT_EQ(fs::file_size(o.folder.root / "OPERATOR.QRL"), big.size());
  EXPECT_FALSE(fs::exists(o.folder.root / "operator.qrl"));
  ASSERT_FALSE(o.prompts.asked.empty());
  EXPECT_NE(o.prompts.asked.back().text.find("could not be read"), std::string::npos);
}

TEST(CalcHooks, EngineNumberCountsUpAndAsksBeforeReusingOne) {
  Opener o;
  // The list holds two four-line records, for AB0099 and AB99.
  o.folder.write(
      "headnum.qrl",
      "AB0099\r\nC:\\T\\A.CFG\r\n1:00 pm\r\n01/01/2026\r\nAB99\r\nB.CFG\r\n2:00\r\nd\r\n");
  // The stored number matches the first record even though its case differs. The menu proposes one
  // past it, AB0100, and its notes show the summary of that record.
  o.values[{CalcTarget::EngineNote, 41}] = "ab0099";
  CalcMenu& m = o.open(CalcMenuType::HeadNumber);
  EXPECT_EQ(rowChoice(m, 1), 0);
  EXPECT_EQ(o.result(0), "AB0100");
  EXPECT_NE(m.notes->text.find("Summary of Old Engine Number Picked:"), std::string::npos);
  // Row 1 choice 1 changes the proposal to AB100, one past AB99, and swaps the notes for the
  // recommendation text.
  o.type(1, "1");
  EXPECT_EQ(o.result(0), "AB100");
  EXPECT_NE(m.notes->text.find("For best results"), std::string::npos);
  o.type(2, "0");  // the same number: already used
  // Picking an old number that is already used brings up the reuse question, and No keeps the menu
  // open.
  o.prompts.answers = {Answer::No};
  EXPECT_EQ(o.ok(), OkOutcome::StaysOpen);
  EXPECT_EQ(o.prompts.asked.back().title, "Reuse Engine #: AB99 ?");
  o.type(3, "0");
  // Back on a new number, the typed number is trimmed before it is written.
  o.type(4, " XY00001 ");
  EXPECT_EQ(o.ok(), OkOutcome::Applied);
  EXPECT_EQ(o.written, (std::vector<CalcWrite>{{CalcTarget::EngineNote, 41, "XY00001"}}));
}

TEST(CalcHooks, EngineNumberWithAnEmptyListReturnsToANewNumber) {
  Opener o;
  o.folder.write("headnum.qrl", "");
  CalcMenu& m = o.open(CalcMenuType::NewTestHeadNumber);
  // Asking for an old number when the list is empty puts row 3 back on choice 0 and explains why.
  o.type(3, "1");
  EXPECT_EQ(rowChoice(m, 3), 0);
  EXPECT_NE(o.prompts.asked.at(0).text.find("There are no old Engine Numbers"), std::string::npos);
  o.type(4, "N1");
  EXPECT_EQ(o.ok(), OkOutcome::Applied);
  EXPECT_EQ(o.written.at(0).target, CalcTarget::NewTestEngineNumber);
}

// A picker's result is a name or number, not a quantity: however many digits
// it has, it is taken without the out-of-range question.
TEST(CalcHooks, PickedNamesOfManyDigitsNeedNoQuestion) {
  // Forty digits is far beyond any numeric range a row could check.
  const std::string digits(40, '7');
  for (const CalcMenuType type : {CalcMenuType::NewTestHeadNumber, CalcMenuType::Operator}) {
    SCOPED_TRACE(static_cast<int>(type));
    Opener o;
    o.open(type);
    o.type(type == CalcMenuType::Operator ? 3 : 4, digits);
    EXPECT_EQ(o.ok(), OkOutcome::Applied);
    // Only questions are counted here; a plain message would not fail the check.
    EXPECT_TRUE(o.prompts.questions().empty());
    ASSERT_EQ(o.written.size(), 1u);
    EXPECT_EQ(o.written[0].value, digits);
  }
}

TEST(CalcHooks, MasterWeatherCalibrationReadsAndWritesItsFile) {
  Opener o;
  // The file holds the date line, then the three rows in order, so row 2 opens on "2".
  o.folder.write("WethrCal.QRL", "01/01/2025\r\n-0.5\r\n2\r\n0\r\n");
  CalcMenu& m = o.open(CalcMenuType::WeatherCalib);
  EXPECT_EQ(o.result(0), "01/01/2025");
  EXPECT_EQ(m.row(2)->text, "2");
  EXPECT_FALSE(o.type(1, "5"));  // between the two barometer ranges
  EXPECT_TRUE(o.type(1, "14"));
  // A nonzero humidity value on row 3 raises the question. No keeps the menu open; Yes saves the
  // clock's date and the rows.
  o.type(3, "1");
  o.prompts.answers = {Answer::No};
  EXPECT_EQ(o.ok(), OkOutcome::StaysOpen);  // the humidity factor question
  o.prompts.answers = {Answer::Yes};
  EXPECT_EQ(o.ok(), OkOutcome::Applied);
  EXPECT_EQ(o.folder.lines("WethrCal.QRL"),
            (std::vector<std::string>{"03/07/2026", "14", "2", "1"}));
  EXPECT_EQ(o.prompts.asked.back().text, "Weather Station Calibration Factors saved.");
}

TEST(CalcHooks, TestOnlyWeatherCalibrationEditsTheChannelSuffixes) {
  Opener o;
  // In test-only mode the rows edit the "(corr: x)" suffixes of channel fields 12 to 14 instead of
  // the file. The rows run barometer, temperature, humidity, so row 3 opens on the humidity value
  // "3".
  o.context->weatherTestOnly = true;
  o.values[{CalcTarget::WeatherChannel, 12}] = "Baro (corr: -0.2)";
  o.values[{CalcTarget::WeatherChannel, 13}] = "Humid (corr: 3)";
  o.values[{CalcTarget::WeatherChannel, 14}] = "Temp";
  CalcMenu& m = o.open(CalcMenuType::WeatherCalib);
  EXPECT_EQ(m.row(1)->text, "-0.2");
  EXPECT_EQ(m.row(3)->text, "3");
  // Clearing the row text directly gives it an empty value without any range check.
  m.row(3)->text.clear();  // an emptied humidity row drops that suffix
  o.type(2, "1.5");
  EXPECT_EQ(o.ok(), OkOutcome::Applied);
  // The barometer text is written back unchanged, the humidity suffix is dropped and the
  // temperature suffix is added.
  EXPECT_EQ(o.written,
            (std::vector<CalcWrite>{{CalcTarget::WeatherChannel, 12, "Baro (corr: -0.2)"},
                                    {CalcTarget::WeatherChannel, 13, "Humid"},
                                    {CalcTarget::WeatherChannel, 14, "Temp (corr: 1.5)"}}));
  EXPECT_FALSE(fs::exists(o.folder.root / "WethrCal.QRL"));
}

TEST(CalcHooks, SettingsMenusStoreTheirRows) {
  Opener o;
  // Field 2 keeps its stored "1.5", and field 4 is unset, so the step shows the default "20".
  o.values[{CalcTarget::TrackMapSetting, 2}] = "1.5";
  CalcMenu& m = o.open(CalcMenuType::TrackMap);
  EXPECT_EQ(rowChoiceText(m, 4), "20");  // unset step
  o.type(1, "1");
  EXPECT_EQ(o.ok(), OkOutcome::Applied);
  // All four settings are written, fields 1 to 4 in order, including the untouched ones.
  EXPECT_EQ(o.written, (std::vector<CalcWrite>{{CalcTarget::TrackMapSetting, 1, "1"},
                                               {CalcTarget::TrackMapSetting, 2, "1.5"},
                                               {CalcTarget::TrackMapSetting, 3, "0"},
                                               {CalcTarget::TrackMapSetting, 4, "20"}}));
  EXPECT_EQ(o.prompts.asked.back().text, "Engine sound not available in this version.");

  Opener d;
  // Field 8 set to "1" enables rows 9 and 10 when the menu opens; typing 0 on row 8 greys them
  // again.
  d.values[{CalcTarget::DigitalOutput, 8}] = "1";
  d.values[{CalcTarget::DigitalOutput, 1}] = "Oil Press";
  CalcMenu& dm = d.open(CalcMenuType::DigitalOut);
  EXPECT_TRUE(dm.row(9)->enabled);
  d.type(8, "0");
  EXPECT_FALSE(dm.row(10)->enabled);
  EXPECT_EQ(d.ok(), OkOutcome::Applied);
  // Ten writes follow, the first being field 1's text and the eighth the row 8 value.
  ASSERT_EQ(d.written.size(), 10u);
  EXPECT_EQ(d.written[0].value, "Oil Press");
  EXPECT_EQ(d.written[7].value, "0");
}

TEST(CalcHooks, PsychrometerTableIsReadAndMissingGivesNoHumidity) {
  // The table is read from the shipped data folder, and a line of three numbers is not taken as a
  // table.
  const auto table = readPsychroTable(kSeed);
  ASSERT_TRUE(table);
  EXPECT_EQ((*table)[0][0], 100);
  EXPECT_FALSE(parsePsychroTable("1, 2, 3\r\n"));
  Opener o;
  // Without the table file, the inputs that give 66.0 in the calculator test give no humidity at
  // all.
  fs::remove(o.folder.root / "CALC" / "RHDATA.CLC");
  o.open(CalcMenuType::RelativeHumidity);
  o.typeAll({{1, "1"}, {4, "68"}, {5, "60.8"}});
  EXPECT_EQ(o.result(0), "");
}

}  // namespace
}  // namespace vnx::calcmenus

namespace vnx::calcmenus {
namespace {

// Channel calibration menus rebuild the text they were opened with, and
// build new texts the sensor conversion reads.
TEST(CalcHooks, ChannelMenusRoundTripAndBuildSensorTexts) {
  struct Case {
    CalcMenuType type;
    std::string text;                               // the channel's text at opening
    std::vector<std::pair<int, std::string>> rows;  // then typed
    std::string result;                             // result 0 after typing
  };
  const std::vector<Case> cases = {
      {CalcMenuType::EngRpm, "6 Cylinder,  2 Stroke", {}, "6 Cylinder,  2 Stroke"},
      {CalcMenuType::EngRpm,
       "8 Cylinder,  4 Stroke",
       {{3, "1"}},
       "8 Cylinder,  4 Stroke,  Filtering Off"},
      {CalcMenuType::EzDynoRpm, "", {{1, "1"}, {4, "3"}, {5, "1"}}, "4 Cylinder,  4 Stroke"},
      {CalcMenuType::EzDynoRpm, "", {{1, "0"}, {2, "2"}, {3, "4"}}, "Dyno, 2 Magnets (30000)"},
      {CalcMenuType::AuxRpm, "Front Wheel RPM, 4 Magnets", {}, "Front Wheel RPM, 4 Magnets"},
      {CalcMenuType::AuxRpm,
       "Front Wheel RPM, 4 Magnets",
       {{1, "3"}, {3, "0.5"}},
       "Other RPM, 4 Magnets (x0.5)"},
      {CalcMenuType::AuxRpm, "", {{1, "1"}, {2, "1"}}, "Rear Wheel RPM, 1 Magnet"},
      {CalcMenuType::AuxRpm, "", {{1, "4"}}, "Not Being Used"},
      {CalcMenuType::Analog, "Std 0-5 Volts (corr: 2)", {}, "Std 0-5 Volts (corr: 2)"},
      {CalcMenuType::Analog, "Std 0-5 Volts (corr: 2)", {{8, "0"}}, "Std 0-5 Volts"},
      {CalcMenuType::Analog,
       "Cstm 0.5-4.5(5)=0-100 psi (corr: -1.5)",
       {},
       "Cstm 0.5-4.5(5)=0-100 psi (corr: -1.5)"},
      {CalcMenuType::Switches, "Switch, Throttle", {}, "Switch, Throttle"},
      {CalcMenuType::Timers, "", {{1, "1"}}, "Trans Brake"},
      // A lap timer's text begins with "2", as the lap finder looks for.
      {CalcMenuType::Timers, "", {{1, "0"}}, "2 Lap Timer"},
      // Two-point sensors are built with the words of the chosen sensor.
      {CalcMenuType::Analog, "RF Shock 410-3686=0-4 in", {{7, "5"}}, "RF Shock 410-3686=0-5 in"},
      {CalcMenuType::Analog,
       "Std 0-5 Volts",
       {{1, "38"}, {3, "4"}, {4, "410"}, {5, "3686"}, {6, "0"}, {7, "100"}},
       "Throttle 410-3686=0-100 %"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Opener o;
    // channelRow picks the field index that the menus both read the sensor text from and write it
    // back to.
    o.context->channelRow = 7;
    o.values[{CalcTarget::ChannelSensor, 7}] = c.text;
    o.values[{CalcTarget::ChannelName, 7}] = "Oil";
    o.open(c.type);
    o.typeAll(c.rows);
    EXPECT_EQ(o.result(0), c.result);
    EXPECT_EQ(o.ok(), OkOutcome::Applied);
    ASSERT_FALSE(o.written.empty());
    // Whatever else OK writes, the first write is the built text, sent to the same sensor field.
    EXPECT_EQ(o.written[0], (CalcWrite{CalcTarget::ChannelSensor, 7, c.result}));
  }
}

TEST(CalcHooks, AnalogCustomSensorFromTypedReadings) {
  Opener o;
  o.context->channelRow = 8;
  CalcMenu& m = o.open(CalcMenuType::Analog);
  const auto& items = m.row(1)->items;
  // The item is found by its text, so the test relies only on its presence in the list, not on its
  // position.
  const auto custom = std::find(items.begin(), items.end(), "Custom (user supplies specs)");
  ASSERT_NE(custom, items.end());
  // Row 4 stays greyed until a sensor that needs typed readings is chosen.
  EXPECT_FALSE(m.row(4)->enabled);
  o.typeAll({{1, std::to_string(custom - items.begin())},
             {2, "Oil Press"},
             {3, "0"},
             {4, "409.6"},
             {5, "3686.4"},
             {6, "0"},
             {7, "100"}});
  EXPECT_EQ(o.result(0), "Cstm 409.6-3686.4=0-100 psi");
  EXPECT_EQ(o.ok(), OkOutcome::Applied);
  // The typed name is written last, as the channel name of field 8.
  EXPECT_EQ(o.written.back(), (CalcWrite{CalcTarget::ChannelName, 8, "Oil Press"}));
  // A reserved name is refused with the program's message and kept as typed.
  o.prompts.clearRecords();
  o.type(2, "Exh #3 temp");
  EXPECT_NE(o.prompts.asked.at(0).text.find("reserved by the program"), std::string::npos);
}

// Every calibration menu of the channel table opens on the channel's text,
// taken apart into its rows, and OK without an edit writes the text back
// unchanged.
TEST(CalcHooks, ChannelMenusOpenOnTheCalibrationTheyEdit) {
  struct Case {
    CalcMenuType type;
    std::string text;
    std::map<int, std::string> rows;  // row: choice text or typed text
    bool firstGeneration = false;
  };
  // A short builder so each case reads as type, text and row expectations, with the
  // first-generation flag off unless it is given.
  const auto T = [](CalcMenuType t, std::string text, std::map<int, std::string> rows,
                    bool first = false) {
    return Case{t, std::move(text), std::move(rows), first};
  };
  using M = CalcMenuType;
  const std::vector<Case> cases = {
      T(M::EngRpm, "8 Cylinder,  4 Stroke", {{1, "8"}, {2, "4 Stroke"}, {3, "Filtering On"}}),
      T(M::EngRpm, "6 Cylinder,  2 Stroke,  Filtering Off",
        {{1, "6"}, {2, "2 Stroke"}, {3, "Filtering Off"}}),
      T(M::EzDynoRpm, "Dyno, 1 Magnets (7000)", {{1, "Dyno Wheel Sensor"}, {2, "1"}, {3, "7000"}}),
      T(M::EzDynoRpm, "Dyno, 12 Magnets (2500)",
        {{1, "Dyno Wheel Sensor"}, {2, "12"}, {3, "2500"}}),
      T(M::EzDynoRpm, "8 Cylinder,  4 Stroke",
        {{1, "Engine Ignition"}, {4, "8"}, {5, "4 Stroke"}, {6, "Filtering On"}}),
      T(M::AuxRpm, "Driveshaft RPM, 2 Magnets", {{1, "Driveshaft"}, {2, "2"}}),
      T(M::AuxRpm, "Other RPM, 1 Magnet (x0.5)", {{1, "Other"}, {2, "1"}, {3, "0.5"}}),
      T(M::AuxRpm, "Not Being Used", {{1, "Not Being Used"}}),
      T(M::AuxRpm, "Lap Timer", {{1, "Lap Timer"}}, true),
      T(M::AuxRpm, "Std 0-70 PSI", {{1, "Std 0-70 PSI"}}, true),
      T(M::Analog, "RF Shock 410-3686=0-4 in",
        {{1, "RF Shock Travel"},
         {3, "in"},
         {4, "410"},
         {5, "3686"},
         {6, "0"},
         {7, "4"},
         {8, ""},
         {9, "Counts"}}),
      T(M::Analog, "Throttle 410-3686=0-100 %",
        {{1, "Throttle"}, {3, "%"}, {4, "410"}, {5, "3686"}, {6, "0"}, {7, "100"}}),
      T(M::Analog, "Brake 410-3686=0-2000 psi", {{1, "Brake"}, {3, "psi"}, {7, "2000"}}),
      T(M::Analog, "Steering 2048-3686=0-180 deg",
        {{1, "Steering"}, {3, "deg"}, {4, "2048"}, {7, "180"}}),
      T(M::Analog, "Steering -2-2(5)= -90-90 deg (corr: -1.5)",
        {{1, "Steering"},
         {4, "-2"},
         {5, "2"},
         {6, "-90"},
         {7, "90"},
         {8, "-1.5"},
         {9, "Volts (5 V scale)"}}),
      T(M::Analog, "Cstm 0.5-4.5(5)=0-100 psi (corr: -1.5)",
        {{1, "Custom (user supplies specs)"},
         {4, "0.5"},
         {5, "4.5"},
         {8, "-1.5"},
         {9, "Volts (5 V scale)"}}),
      T(M::Analog, "Cstm 1-9(10)=0-250 lb ft",
        {{1, "Custom (user supplies specs)"}, {3, "lb ft"}, {9, "Volts (10 V scale)"}}),
      T(M::Analog, "LF Shock Velocity 0-4096=0-8 in",
        {{1, "LF Shock Velocity"}, {5, "4096"}, {7, "8"}}),
      T(M::Analog, "DynoTq 0-1000=0-500 ft-lbs", {{1, "DynoTq"}, {3, "ft-lbs"}}),
      T(M::Analog, "Cstm  0- 4096= 0- 100 psi", {{1, "Custom (user supplies specs)"}, {5, "4096"}}),
      T(M::Analog, "Cstm Table (5v) 0/0 2.5/50 5/100 ", {{1, "Custom (user supplies table)"}}),
      T(M::Analog, "Std RTD Fluid Temp", {{1, "Std RTD Fluid Temp"}, {8, ""}}),
      T(M::Analog, "100 PSI MSI600 Sensor", {{1, "100 PSI MSI600 Sensor"}}),
      T(M::Analog, "Std Thermocouple, Exh #1 (corr: 5)",
        {{1, "Std Thermocouple, Exh #1"}, {8, "5"}}),
      T(M::Analog, "Std Thermocouple, Exh #2 [B]", {{1, "Std Thermocouple, Exh #2 [B]"}}),
      T(M::Analog, "VN2-AFx A/F Sensor-Gas", {{1, "VN2-AFx A/F Sensor-Gas"}}),
      T(M::Analog, "L/R (lat) Accel", {{1, "L/R (lat) Accel"}}),
      T(M::Analog, "Std 0-70 PSI", {{1, "Std 0-70 PSI"}}, true),
      T(M::Switches, "Switch, Brake", {{1, "Switch, Brake"}}),
      T(M::Switches, "2 Lap Beacon", {{1, "2 Lap Beacon"}}),
      T(M::Timers, "2 Lap Timer", {{1, "2 Lap Timer"}}),
      T(M::Timers, "Trans Brake", {{1, "Trans Brake"}}),
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Opener o;
    o.context->channelRow = 16;
    // The cases marked true open with the first-generation sensor list.
    o.context->firstGenerationSensors = c.firstGeneration;
    o.values[{CalcTarget::ChannelSensor, 16}] = c.text;
    const CalcMenu& m = o.open(c.type);
    for (const auto& [r, want] : c.rows) {
      const CalcMenuRow* row = m.row(r);
      ASSERT_NE(row, nullptr) << "row " << r;
      // A choice row is compared by the text of its chosen item, and a text row by its typed text.
      EXPECT_EQ(row->choice ? rowChoiceText(m, r) : row->text, want) << "row " << r;
    }
    // Opening and then OK without any edit must reproduce the text exactly, including its odd
    // spacing.
    EXPECT_EQ(o.result(0), c.text);
    EXPECT_EQ(o.ok(), OkOutcome::Applied);
    ASSERT_FALSE(o.written.empty());
    EXPECT_EQ(o.written[0], (CalcWrite{CalcTarget::ChannelSensor, 16, c.text}));
  }
}

// A sensor whose calibration needs two readings gives no text until they are
// typed: picking "RF Shock Travel" alone would read every sample as 0.
TEST(CalcHooks, TwoPointSensorsWaitForTheirReadings) {
  Opener o;
  o.context->channelRow = 16;
  o.values[{CalcTarget::ChannelSensor, 16}] = "Std 0-5 Volts";
  CalcMenu& m = o.open(CalcMenuType::Analog);
  const auto& items = m.row(1)->items;
  const auto shock = std::find(items.begin(), items.end(), "RF Shock Travel");
  ASSERT_NE(shock, items.end());
  EXPECT_FALSE(m.row(4)->enabled);
  o.typeAll({{1, std::to_string(shock - items.begin())}});
  EXPECT_TRUE(m.row(4)->enabled);
  // With only the sensor chosen there is no text, and OK keeps the menu open without writing
  // anything.
  EXPECT_EQ(o.result(0), "");
  EXPECT_EQ(o.ok(), OkOutcome::StaysOpen);
  EXPECT_TRUE(o.written.empty());
  // Once the readings are typed, the text is built with 410 to 3686 counts for 0 to 4 in.
  o.typeAll({{3, "5"}, {4, "410"}, {5, "3686"}, {6, "0"}, {7, "4"}});
  EXPECT_EQ(o.result(0), "RF Shock 410-3686=0-4 in");
}

}  // namespace
}  // namespace vnx::calcmenus
