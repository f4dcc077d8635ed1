// The Track/Race Conditions screen as a model: the weather entry types and
// their conversions, the density altitudes, lap time and average speed, and
// what Back does with the test.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "core/common/number_text.h"
#include "core/common/text_file.h"
#include "core/reduction/weather.h"
#include "core/specs/conditions_screen.h"
#include "core/store/spec_file.h"
#include "fake_prompts.h"
#include "store_spec_file_support.h"

namespace vnx::specs {
namespace {

namespace fs = std::filesystem;
using common::Answer;

// The seed files live in a data folder two levels above VNX_TEST_DATA_DIR; SetUp copies from it
// the few files the screen reads.
const fs::path kSeed = fs::path(VNX_TEST_DATA_DIR).parent_path().parent_path() / "data";

TEST(ConditionsFormulas, BarometerConversionsBothWays) {
  // At 1000 feet a corrected 29.92 reads 28.85 observed; at 0 feet the two readings are the same.
  EXPECT_EQ(common::formatPicture(observedBarometer(29.92, 1000), "####.00"), "28.85");
  EXPECT_NEAR(observedBarometer(29.92, 1000), (29.92 - 0.4386) / 1.0219, 1e-3);
  EXPECT_DOUBLE_EQ(observedBarometer(29.92, 0), 29.92);
  EXPECT_NEAR(altimeterReading(29.92), 0, 1e-9);
  // altimeterReading turns a barometer reading into feet: 29.92 gives 0 and 28.85 gives 1000,
  // matching the conversion above.
  EXPECT_EQ(common::formatPicture(altimeterReading(28.85), "######0"), "1000");

  // searchCorrectedBarometer inverts observedBarometer by search and returns an optional, so 28.85
  // observed at 1000 feet gives back 29.92.
  const auto back = searchCorrectedBarometer(28.85, 1000);
  ASSERT_TRUE(back);
  EXPECT_EQ(common::formatPicture(*back, "####.00"), "29.92");
  EXPECT_NEAR(*searchCorrectedBarometer(29.92, 0), 29.92, 1e-9);
  // Beyond either end of 15..40 inHg there is no answer, never an edge value.
  EXPECT_FALSE(searchCorrectedBarometer(29.92, 10000));
  EXPECT_FALSE(searchCorrectedBarometer(14, 0));
  // At 10000 feet a lower reading still has a corrected value inside the range.
  EXPECT_TRUE(searchCorrectedBarometer(20.6, 10000));
}

TEST(ConditionsFormulas, LapTimeAndAverageSpeedFromTheTrackLength) {
  // Only the leading number is read, and text without one gives 0.
  EXPECT_EQ(trackLengthFeet("1320 ft"), 1320);
  EXPECT_EQ(trackLengthFeet("  2640 Hollow Creek 2"), 2640);
  EXPECT_EQ(trackLengthFeet("Oval"), 0);
  // 1320 ft at 100 mph, about 146.7 ft/s, takes 9.00 s, and 1320 ft in 9 s is 100.00 mph; a zero
  // or negative divisor gives "0".
  EXPECT_EQ(lapTimeText(1320, 100), "9.00");
  EXPECT_EQ(averageMphText(1320, 9), "100.00");
  EXPECT_EQ(lapTimeText(1320, 0), "0");
  EXPECT_EQ(averageMphText(1320, -1), "0");
}

class ConditionsScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = store::testing::uniqueTempFolder("vnx-conditions-");
    state_.programFolder = root_ / "prog";
    // Only these help and list files are copied, and the screen reads them from the program
    // folder.
    for (const char* file :
         {"TEXT/help3rr.txt", "COMBO/CMB3-0", "COMBO/CMB3-7", "COMBO/CMB3-13.RR"}) {
      fs::create_directories((state_.programFolder / file).parent_path());
      fs::copy_file(kSeed / file, state_.programFolder / file);
    }
    // Set 3 holds the conditions in the field order the screen rows use: entry type 0 (corrected
    // barometer with humidity), barometer, temperature, humidity, elevation 1000, type of run 2
    // and wind 0.
    spec(3, 0) = "0";
    spec(3, 1) = "29.92";
    spec(3, 2) = "60";
    spec(3, 3) = "0";
    spec(3, 4) = "1000";
    spec(3, 7) = "2";
    spec(3, 13) = "0";
  }
  void TearDown() override { fs::remove_all(root_); }

  // Returns a reference into state_.specs at specPos(set, field), so tests can both seed spec
  // values and check them.
  std::string& spec(int set, int field) {
    return state_.specs[static_cast<std::size_t>(store::specPos(set, field))];
  }
  const std::string& text(int field) const { return screen_->row(field)->text; }

  // A test saved in a folder of its own, as the main screen would have it.
  fs::path saveTest() {
    const fs::path cfg = root_ / "tests" / "Heat.CFG";
    fs::create_directories(cfg.parent_path());
    state_.CurrentTestPath = cfg.string();
    state_.testLoaded = true;
    EXPECT_FALSE(store::SaveSpecFile(state_, store::SaveMode::OwnFile, "", prompts_).failed);
    return cfg;
  }

  void open(bool fromNewTest = false) {
    screen_ = openConditionsScreen(state_, prompts_, fromNewTest);
  }
  void pick(int field, int item) {
    screen_->enterRow(field);
    screen_->chooseItem(field, item);
  }
  // Returns leaveRow's result, which is false when the value is refused and the focus stays on the
  // row.
  bool type(int field, const std::string& value) {
    screen_->enterRow(field);
    return screen_->leaveRow(field, value);
  }

  fs::path root_;
  shell::AppState state_;
  test::FakePrompts prompts_;
  std::unique_ptr<SpecScreen> screen_;
};

TEST_F(ConditionsScreenTest, CorrectedToObservedAndBackDescribesTheSameWeather) {
  open();
  // Switching to observed barometer converts 29.92 at the stored 1000 feet to 28.85 without asking
  // anything; the elevation row then shows 0.
  pick(0, 2);
  EXPECT_EQ(text(1), "28.85");
  EXPECT_EQ(text(4), "0");
  EXPECT_TRUE(prompts_.inputRequests.empty());

  // Going back to a corrected type asks for the elevation, answered here with 1000, and restores
  // 29.92.
  prompts_.inputs = {"1000"};
  pick(0, 0);
  ASSERT_EQ(prompts_.inputRequests.size(), 1u);
  EXPECT_EQ(prompts_.inputRequests[0].title, "Track Elevation");
  EXPECT_EQ(prompts_.inputRequests[0].prompt,
            "What is this track's actual elevation in feet above sea level?");
  EXPECT_EQ(prompts_.inputRequests[0].defaultText, "0");
  EXPECT_EQ(text(1), "29.92");
  EXPECT_EQ(text(4), "1000");

  // Through the altimeter and back: the same air again.
  pick(0, 4);
  const std::string altimeter = text(4);
  EXPECT_EQ(altimeter, common::formatPicture(altimeterReading(28.85), "######0"));
  EXPECT_FALSE(screen_->row(1)->enabled);
  pick(0, 2);
  EXPECT_EQ(text(1), "28.85");
}

TEST_F(ConditionsScreenTest, ElevationAnswersOutsideTheBoundsAreAskedAgain) {
  spec(3, 0) = "2";
  spec(3, 1) = "28.85";
  spec(3, 4) = "0";
  struct Case {
    std::vector<std::optional<std::string>> answers;
    int asked;
    const char* elevation;  // nullptr: the change was given up
  };
  // The bounds are -1000 to 10000 feet inclusive; an unreadable answer counts as 0, and Cancel
  // (nullopt) keeps type 2 and the barometer.
  const Case cases[] = {
      {{"10001", "-1000"}, 2, "-1000"},
      {{"10000"}, 1, "10000"},
      {{"-1001", "abc"}, 2, "0"},
      {{"99999", std::nullopt}, 2, nullptr},
  };
  for (const auto& c : cases) {
    // The records and the screen are reset for each case, so the counts below belong to that case
    // alone.
    prompts_.clearRecords();
    prompts_.inputs.assign(c.answers.begin(), c.answers.end());
    open();
    pick(0, 0);
    EXPECT_EQ(static_cast<int>(prompts_.inputRequests.size()), c.asked);
    // The try-again message appears only when an earlier answer was refused.
    EXPECT_EQ(prompts_.wasShown("Elevation must be between -1000 and 10000 feet.  Try again."),
              c.asked > 1);
    if (c.elevation) {
      EXPECT_EQ(screen_->row(0)->item, 0);
      EXPECT_EQ(text(4), c.elevation);
    } else {
      EXPECT_EQ(screen_->row(0)->item, 2);
      EXPECT_EQ(text(1), "28.85");
    }
  }
}

TEST_F(ConditionsScreenTest, AnElevationTheSearchCannotHoldLeavesEverythingAsItWas) {
  spec(3, 0) = "2";
  spec(3, 4) = "0";
  open();
  prompts_.inputs = {"10000"};
  // A corrected value for 29.92 observed at 10000 feet would lie outside 15 to 40, so the switch
  // is given up with a message.
  pick(0, 1);
  EXPECT_TRUE(prompts_.wasShown("lies outside 15 to 40"));
  EXPECT_EQ(screen_->row(0)->item, 2);
  EXPECT_EQ(text(1), "29.92");
  EXPECT_EQ(text(4), "0");
  EXPECT_EQ(text(3), "0");
  // The caption still says observed, which confirms the entry type did not change.
  EXPECT_EQ(screen_->row(1)->caption, "Obs. Barometer, \"Hg");
}

TEST_F(ConditionsScreenTest, CaptionsEnabledRowsAndCalculatorFollowTheEntryType) {
  struct Case {
    int type;
    const char* barometer;
    bool barometerOn;
    const char* humidity;
    bool humidityOn;
    const char* elevation;
    bool elevationOn;
    int calculator;
  };
  const Case cases[] = {
      {0, "Corr. Barometer, \"Hg", true, "Relative Humidity, %", true, "Elevation, feet", true, 51},
      {1, "Corr. Barometer, \"Hg", true, "Dew Point, deg F", true, "Elevation, feet", true, 50},
      {2, "Obs. Barometer, \"Hg", true, "Relative Humidity, %", true, "Elevation, feet", false, 51},
      {3, "Obs. Barometer, \"Hg", true, "Dew Point, deg F", true, "Elevation, feet", false, 50},
      {4, "Barometer, \"Hg", false, "Relative Humidity, %", true, "Altimeter, feet", true, 51},
      {5, "Barometer, \"Hg", false, "Dew Point, deg F", true, "Altimeter, feet", true, 50},
      {6, "Obs. Barometer, \"Hg", false, "Dew Point, deg F", false, "Elevation, feet", false, 50},
  };
  // Each entry type sets the barometer, humidity and elevation captions, which of those rows can
  // be edited, which calculator row 3 offers and, for type 6 only, a seventh list item.
  for (const auto& c : cases) {
    spec(3, 0) = std::to_string(c.type);
    open();
    EXPECT_EQ(screen_->row(1)->caption, c.barometer) << c.type;
    EXPECT_EQ(screen_->row(1)->enabled, c.barometerOn) << c.type;
    EXPECT_EQ(screen_->row(3)->caption, c.humidity) << c.type;
    EXPECT_EQ(screen_->row(3)->enabled, c.humidityOn) << c.type;
    EXPECT_EQ(screen_->row(3)->calculator, c.calculator) << c.type;
    // Only type 6 disables the calculator.
    EXPECT_EQ(screen_->row(3)->calculatorEnabled, c.type < 6) << c.type;
    EXPECT_EQ(screen_->row(4)->caption, c.elevation) << c.type;
    EXPECT_EQ(screen_->row(4)->enabled, c.elevationOn) << c.type;
    EXPECT_EQ(screen_->row(0)->items.size(), c.type > 5 ? 7u : 6u) << c.type;
  }
  // The help box follows the caption.
  spec(3, 0) = "3";
  open();
  screen_->enterRow(1);
  EXPECT_NE(screen_->helpText().find("Observed barometer reading"), std::string::npos);
  screen_->enterRow(3);
  EXPECT_NE(screen_->helpText().find("Dew Point in degrees F"), std::string::npos);
}

TEST_F(ConditionsScreenTest, HumidityTypesConvertAndDensityAltitudesFollowTheWeather) {
  spec(3, 2) = "80";
  spec(3, 3) = "50";
  spec(3, 5) = "12345";  // stale values left by an older program
  spec(3, 6) = "-777";
  open();
  // Computes the expected density altitudes by passing rows 0 to 4 to WeatherCorrection and
  // formatting the results to whole feet.
  const auto expected = [&] {
    std::array<std::string, 5> fields;
    fields[0] = std::to_string(screen_->row(0)->item);
    for (int f = 1; f <= 4; ++f) fields[static_cast<std::size_t>(f)] = text(f);
    const auto r =
        reduction::WeatherCorrection(reduction::weather_source::kConditionsScreen, fields);
    return std::pair{common::formatPicture(r.densityAltitude, "######0"),
                     common::formatPicture(r.dryDensityAltitude, "######0")};
  };
  EXPECT_EQ(std::pair(text(5), text(6)), expected());
  // Opening recomputes rows 5 and 6 instead of showing the stale 12345.
  EXPECT_NE(text(5), "12345");
  const std::string before = text(5);

  // Row 2 is the air temperature, and a change there must update the density altitudes.
  type(2, "95");
  EXPECT_EQ(std::pair(text(5), text(6)), expected());
  EXPECT_NE(text(5), before);

  pick(0, 1);  // relative humidity to dew point and back
  const double dew = common::leadingNumber(text(3));
  // 50 % humidity at 95 deg F gives a dew point between 60 and 95.
  EXPECT_GT(dew, 60);
  EXPECT_LT(dew, 95);
  EXPECT_EQ(std::pair(text(5), text(6)), expected());
  pick(0, 0);
  // Converting back lands within 1.5 of 50, which allows for rounding in the shown values.
  EXPECT_NEAR(common::leadingNumber(text(3)), 50, 1.5);

  // The shown values are not typed over.
  EXPECT_EQ(screen_->nextRow(4, 1), 7);
  EXPECT_EQ(screen_->nextRow(7, -1), 4);
}

TEST_F(ConditionsScreenTest, RaceSummaryRowsAndTheWindRow) {
  spec(5, 3) = "1320 ft";  // the log book leads
  spec(3, 8) = "999 ft old";
  open();
  // The track length row shows the spec(5,3) value, not the older spec(3,8).
  EXPECT_EQ(text(8), "1320 ft");
  EXPECT_FALSE(screen_->row(12)->enabled);
  // Row 12 stays disabled until a wind type is chosen, so moving on from row 11 skips it.
  EXPECT_EQ(screen_->nextRow(11, 1), 13);

  // Average speed and lap time drive each other through the track length: over 1320 ft, 100 mph
  // gives 9.00 s and 18 s gives 50.00 mph.
  type(11, "100");
  EXPECT_EQ(text(9), "9.00");
  type(9, "9.00");
  EXPECT_EQ(text(11), "100.00");
  type(9, "18");
  EXPECT_EQ(text(11), "50.00");
  // Doubling the length to 2640 ft while keeping 18 s recomputes the speed as 100.00 mph.
  screen_->leaveRow(8, "2640 ft Hollow Creek");
  EXPECT_EQ(text(11), "100.00");

  // Choosing wind item 1 enables row 12 and puts it back in the row order.
  pick(13, 1);
  EXPECT_TRUE(screen_->row(12)->enabled);
  EXPECT_EQ(screen_->nextRow(11, 1), 12);
  EXPECT_EQ(screen_->row(13)->text, "Headwind on Main Straight");
  // The dyno rows are never shown.
  for (int f = 14; f <= 20; ++f) EXPECT_FALSE(screen_->row(f)->visible);

  // A refused value: the warning, the old value back, the focus kept.
  screen_->enterRow(2);
  // 300 lies outside -40 to 140, so leaveRow returns false.
  EXPECT_FALSE(screen_->leaveRow(2, "300"));
  EXPECT_TRUE(prompts_.wasShown(
      "Air Temperature, deg F you entered = 300.  Value must be between -40 and 140 ."));
  EXPECT_EQ(text(2), "60");
  EXPECT_EQ(screen_->focusRow(), 2);

  // Closing writes the race summary back to set 5, the wind choice to set 3, and the track length
  // into TrackLen.qrl with CR LF.
  screen_->close();
  EXPECT_EQ(spec(5, 3), "2640 ft Hollow Creek");
  EXPECT_EQ(spec(5, 4), "18");
  EXPECT_EQ(spec(5, 6), "100.00");
  EXPECT_EQ(spec(3, 13), "1");
  EXPECT_EQ(common::readFileBytes(state_.programFolder / "TrackLen.qrl"),
            "2640 ft Hollow Creek\r\n");
}

TEST_F(ConditionsScreenTest, OpeningAndClosingWithoutAnEditChangesNothing) {
  open();  // brings the density altitudes up to date
  screen_->close();
  // The test is saved only after the first close, so the file already holds current density
  // altitudes and a second look has nothing to change.
  const fs::path cfg = saveTest();
  prompts_.clearRecords();
  open();
  const auto before = common::readFileBytes(cfg);
  EXPECT_EQ(state_.TestChanged, 0);
  screen_->close();
  EXPECT_EQ(state_.TestChanged, 0);
  // A look without edits leaves the flag, the file bytes, TrackLen.qrl and the prompts all
  // untouched.
  EXPECT_EQ(common::readFileBytes(cfg), before);
  EXPECT_FALSE(fs::exists(state_.programFolder / "TrackLen.qrl"));
  EXPECT_TRUE(prompts_.asked.empty());

  // Any edit counts.
  open();
  type(10, "3");
  EXPECT_EQ(state_.TestChanged, 1);
}

TEST_F(ConditionsScreenTest, AnExampleLookedAtIsNotCopiedAnywhere) {
  const fs::path examples = state_.programFolder / "vnxdata" / "EXAMPLES";
  fs::create_directories(examples);
  state_.CurrentTestPath = (examples / "Heat.CFG").string();
  state_.testLoaded = true;
  const auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(state_.programFolder))
      names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  // A full recursive listing before and after shows that viewing an example creates no file
  // anywhere in the program folder.
  const auto before = listing();
  open();
  screen_->close();
  EXPECT_EQ(listing(), before);
  EXPECT_EQ(state_.CurrentTestPath, (examples / "Heat.CFG").string());
}

TEST_F(ConditionsScreenTest, TypeOfRunChangeAnsweredNoKeepsTheOldType) {
  saveTest();  // no recording: a division into runs would say so
  open();
  // Item 1 is Circle Track Laps, which replaces Road Race Laps (2), so closing asks whether to
  // keep the change.
  pick(7, 1);
  prompts_.answers = {Answer::No};
  screen_->close();
  ASSERT_EQ(prompts_.questions().size(), 1u);
  EXPECT_EQ(prompts_.questions()[0].title, "Keep This Change ?");
  EXPECT_EQ(prompts_.questions()[0].text,
            "You have changed the 'Type of Data' from:\r\n\r\n    Road Race Laps\r\n\r\nTo:"
            "\r\n\r\n    Circle Track Laps\r\n\r\nIf you keep this change, the program will "
            "redetermine how the data is divided up into Runs, changing how the data is "
            "analyzed.\r\n\r\nAre you sure you want to make this change?");
  // Answering No keeps type 2, shows nothing else and creates no .LAP.
  EXPECT_EQ(spec(3, 7), "2");
  EXPECT_EQ(prompts_.asked.size(), 1u);
  EXPECT_FALSE(fs::exists(root_ / "tests" / "Heat.LAP"));
}

TEST_F(ConditionsScreenTest, TypeOfRunOutsideTheListOrNotUsedBecomesCustom) {
  saveTest();
  spec(3, 7) = "9";
  open();
  pick(7, 1);
  screen_->close();
  EXPECT_TRUE(prompts_.wasShown("The CRITICAL 'Type of Run' spec was not set correctly"));
  // A value outside the list gets the warning, and Custom (4) is stored without the keep question.
  EXPECT_EQ(spec(3, 7), "4");
  EXPECT_TRUE(prompts_.questions().empty());

  // "Type Not Used" is stored as Custom; from the new-test screen nothing is asked or saved.
  prompts_.clearRecords();
  spec(3, 7) = "4";
  // When opened from the new-test screen, choosing item 0 stores 4 and neither asks nor saves.
  open(true);
  pick(7, 0);
  screen_->close();
  EXPECT_EQ(spec(3, 7), "4");
  EXPECT_TRUE(prompts_.asked.empty());
}

}  // namespace
}  // namespace vnx::specs
