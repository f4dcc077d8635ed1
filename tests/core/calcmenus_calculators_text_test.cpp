/*
 * Checks the text helpers behind the calculator menus by calling them directly on literal inputs,
 * with no files, menus or prompts involved. The helpers cover a "(corr: x)" suffix on weather
 * channel texts and the rows and file lines built from it, the operator list, engine-number
 * records and their messages, the track map step choice, and the digital output rows.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/calcmenus/calculators_text.h"

namespace vnx::calcmenus {
namespace {

// correctionOf takes whatever follows "corr:" even when the closing parenthesis is missing. A text
// with no suffix, or an empty text, gives an empty value.
TEST(CalculatorsWeatherCalibration, CorrectionOf) {
  struct Case {
    const char *text, *value;
  };
  const Case cases[] = {
      {"Standard (corr: 0.05)", "0.05"},
      {"Standard (corr: -1.2", "-1.2"},  // no closing parenthesis
      {"(corr:3)", "3"},
      {"Standard", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(correctionOf(c.text), c.value);
  }
}

// An existing suffix is replaced, not appended. A value of only spaces counts as empty, and an
// empty text still gets the suffix, with its leading space.
TEST(CalculatorsWeatherCalibration, WithCorrection) {
  struct Case {
    const char *text, *value, *result;
  };
  const Case cases[] = {
      {"Standard", "0.05", "Standard (corr: 0.05)"},
      {"Standard (corr: 0.05)", "-0.1", "Standard (corr: -0.1)"},
      {"Standard (corr: 0.05)", "", "Standard"},  // an empty row removes the suffix
      {"Standard (corr: 0.05)", "  ", "Standard"},
      {"Standard", "", "Standard"},
      {"", "2", " (corr: 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(withCorrection(c.text, c.value), c.result);
  }
}

// The channels run barometer, humidity, temperature, but the rows run barometer, temperature,
// humidity, so "Hum (corr: 1)" lands in the last row. Going back, row 1 "-1" goes to Temp and the
// empty last row strips Hum.
TEST(CalculatorsWeatherCalibration, RowsSwapHumidityAndTemperature) {
  const std::array<std::string, 3> channels = {"Baro (corr: 0.02)", "Hum (corr: 1)",
                                               "Temp (corr: -2)"};
  const auto rows = correctionRowsFromChannels(channels);
  EXPECT_EQ(rows, (std::array<std::string, 3>{"0.02", "-2", "1"}));
  const auto back = channelTextsWithCorrections(channels, {"0.03", "-1", ""});
  EXPECT_EQ(back, (std::array<std::string, 3>{"Baro (corr: 0.03)", "Hum", "Temp (corr: -1)"}));
}

// The two leading numbers are zero-padded to two digits and the correction rows follow the date
// line in order. The question is asked only for a value that is numerically nonzero, so "0.00"
// needs none.
TEST(CalculatorsWeatherCalibration, FileAndQuestion) {
  EXPECT_EQ(calibrationFileLines(3, 7, 2026, {"0.02", "-1", "0"}),
            (std::vector<std::string>{"03/07/2026", "0.02", "-1", "0"}));
  EXPECT_TRUE(humidityCorrectionNeedsQuestion("2"));
  EXPECT_TRUE(humidityCorrectionNeedsQuestion("-0.5"));
  EXPECT_FALSE(humidityCorrectionNeedsQuestion("0"));
  EXPECT_FALSE(humidityCorrectionNeedsQuestion(""));
  EXPECT_FALSE(humidityCorrectionNeedsQuestion("0.00"));
}

TEST(CalculatorsOperator, List) {
  EXPECT_EQ(operatorSourceChoice(false), 0);
  EXPECT_EQ(operatorSourceChoice(true), 1);
  // The new name is put ahead of the existing list, which keeps its order; an empty list gives
  // just the new name.
  EXPECT_EQ(operatorListWithNew("Sam", {"Kim", "Lee"}),
            (std::vector<std::string>{"Sam", "Kim", "Lee"}));
  EXPECT_EQ(operatorListWithNew("Sam", {}), (std::vector<std::string>{"Sam"}));
  EXPECT_EQ(operatorIndex({"Kim", "Lee"}, "Lee"), 1);
  // A name that is not in the list gives -1.
  EXPECT_EQ(operatorIndex({"Kim", "Lee"}, "Pat"), -1);
}

TEST(CalculatorsEngineNumber, Records) {
  // Records are taken four lines at a time: number, test file, time, date. These nine lines make
  // two records, and the lone ninth line is dropped.
  const std::vector<std::string> lines = {"AB0099", "C:\\T1.VDF", "10:00 AM", "06/01/2026",
                                          "",       "C:\\T2.VDF", "11:00 AM", "06/02/2026",
                                          "XY1"};  // an incomplete record is dropped
  const auto records = engineRecords(lines);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].number, "AB0099");
  EXPECT_EQ(records[0].testFile, "C:\\T1.VDF");
  EXPECT_EQ(records[1].date, "06/02/2026");
  EXPECT_EQ(engineNumberItem(records[1].number), "(blank number)");
  EXPECT_EQ(engineNumberItem(records[0].number), "AB0099");
  // The lookup ignores letter case, so "ab0099" finds record 0.
  EXPECT_EQ(engineRecordIndex(records, "ab0099"), 0);
  EXPECT_EQ(engineRecordIndex(records, "AB0100"), -1);
  EXPECT_TRUE(engineNumberIsListed(records, "AB0099"));
  EXPECT_FALSE(engineNumberIsListed(records, "AB0100"));

  std::vector<std::string> many;
  // 480 lines would make 120 full records, yet the count must come back as exactly
  // kMostEngineRecords.
  for (int i = 0; i < 120 * 4; ++i) many.push_back("x");
  EXPECT_EQ(engineRecords(many).size(), kMostEngineRecords);
}

TEST(CalculatorsEngineNumber, Texts) {
  const std::string rec = engineNumberRecommendation();
  // 31 is the length of "For best results, we recommend ".
  EXPECT_EQ(rec.substr(0, 31), "For best results, we recommend ");
  EXPECT_NE(rec.find("An Example would be:\n\n        ENGINE00001"), std::string::npos);
  EXPECT_EQ(reuseEngineNumberTitle("AB0099"), "Reuse Engine #: AB0099 ?");
  const std::string q = reuseEngineNumberQuestion("AB0099");
  EXPECT_NE(q.find("2 different heads.\n\nDo you still want to reuse the Engine #:\n\n      AB0099"),
            std::string::npos);
  EXPECT_EQ(engineNumberSummary("Notes", {"AB0099", "T1.VDF", "10:00 AM", "06/01/2026"}),
            "Notes\n\nSummary of Old Engine Number Picked:\nAB0099\nT1.VDF\n10:00 AM\n06/01/2026");
}

TEST(CalculatorsTrackMap, StepIndex) {
  const std::vector<std::string> items = {"1", "2", "5", "10", "15", "20", "50"};
  struct Case {
    const char* stored;
    int index;
  };
  // The stored text is matched against the items after trimming, so " 15" gives index 4. An
  // unlisted "7" and an empty text both fall back to the "20" item at index 5.
  const Case cases[] = {{"10", 3}, {"1", 0}, {"50", 6}, {"", 5}, {"20", 5}, {"7", 5}, {" 15", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(trackMapStepIndex(items, c.stored), c.index);
  }
  // The fallback follows the item "20" wherever it sits, here index 0.
  EXPECT_EQ(trackMapStepIndex({"20", "40"}, ""), 0);  // unset is 20
}

TEST(CalculatorsDigitalOutputs, RowsNineAndTen) {
  // Only the value 1 enables the rows; 0, negative values and 2 all leave them off.
  EXPECT_TRUE(digitalOutputRows9And10Enabled(1));
  EXPECT_FALSE(digitalOutputRows9And10Enabled(0));
  EXPECT_FALSE(digitalOutputRows9And10Enabled(-1));
  EXPECT_FALSE(digitalOutputRows9And10Enabled(2));
}

}  // namespace
}  // namespace vnx::calcmenus
