// Clicks on the channel grid: Used, data names, the program's own rows, the
// sensor menus; copying a calibration; checking a typed spec field.

#include <gtest/gtest.h>

#include "core/channels/channel_table_rules.h"
#include "fake_prompts.h"

namespace vnx::channels {
namespace {

using common::Answer;
using test::FakePrompts;

LoggerSpecs specsOf(int type) {
  LoggerSpecs specs;
  specs.fields[0] = std::to_string(type);
  setDefaultLayout(specs.channels, type);
  return specs;
}

// A 23-character title is cut to its first 16 characters, "Left Front Shock", and the user is
// asked to accept that. Answering No brings the input box back, so the same text is typed a second
// time and then accepted with Yes. That makes two input requests and two questions.
TEST(DataName, LongNameIsOfferedShortenedAndConfirmed) {
  LoggerSpecs specs = specsOf(kVarnixII);
  FakePrompts prompts;
  prompts.inputs = {std::string("Left Front Shock Travel"), std::string("Left Front Shock Travel")};
  prompts.answers = {Answer::No, Answer::Yes};
  EXPECT_TRUE(editDataName(specs, 10, prompts));
  EXPECT_EQ(specs.channels[10].name, "Left Front Shock");
  ASSERT_EQ(prompts.inputRequests.size(), 2u);
  EXPECT_EQ(prompts.inputRequests[0].title, "Edit Test Title");
  EXPECT_EQ(prompts.inputRequests[0].prompt, "Edit this Data Title (16 characters max).");
  // The first box opens on the row's current name, which for row 10 of the default layout is "Chnl
  // #10".
  EXPECT_EQ(prompts.inputRequests[0].defaultText, "Chnl #10");
  const auto q = prompts.questions();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].title, "16 Characters Max");
  EXPECT_EQ(
      q[0].text,
      "The Data Title had to be shortened to:\r\n\r\n   Left Front Shock\r\n\r\nIs this name OK?");
}

// Each reserved phrase is typed in a different mix of upper and lower case, so the check ignores
// case. The refusal is shown and the box reopens, and the second entry, "Oil Temp", is the one
// stored.
TEST(DataName, ReservedPhrasesAreRefusedInAnyCaseAndAskedAgain) {
  for (const char* reserved : {"exh #3", "Cyl HEAD temp", "eng intake air 2"}) {
    LoggerSpecs specs = specsOf(kVarnixII);
    FakePrompts prompts;
    prompts.inputs = {std::string(reserved), std::string("Oil Temp")};
    EXPECT_TRUE(editDataName(specs, 7, prompts)) << reserved;
    EXPECT_EQ(specs.channels[7].name, "Oil Temp");
    EXPECT_TRUE(
        prompts.wasShown("You can not use the phrases 'Exh #', 'Head Temp', or 'Eng Intake "
                         "Air' for names as these are reserved by the program for special "
                         "analysis.  Please change your Data Name."));
    // The reopened box offers the refused text as its default rather than the row's old name.
    EXPECT_EQ(prompts.inputRequests[1].defaultText, reserved);
  }
}

// Only one input is queued, so the second call finds its box cancelled. Neither an empty answer
// nor a cancel touches the default name, and both calls return false.
TEST(DataName, EmptyOrCancelledAnswerKeepsTheName) {
  LoggerSpecs specs = specsOf(kVarnix4Channel);
  FakePrompts prompts;
  prompts.inputs = {std::string("")};
  EXPECT_FALSE(editDataName(specs, 2, prompts));
  EXPECT_FALSE(editDataName(specs, 2, prompts));  // cancelled
  EXPECT_EQ(specs.channels[2].name, "Chnl #2");
}

// Each line-break character becomes a space, so "\r\n" turns into two spaces and the name stays on
// one line of the spec file.
TEST(DataName, LineBreaksCannotSplitTheSpecFile) {
  LoggerSpecs specs = specsOf(kVarnix4Channel);
  FakePrompts prompts;
  prompts.inputs = {std::string("Oil\r\nPress")};
  EXPECT_TRUE(editDataName(specs, 2, prompts));
  EXPECT_EQ(specs.channels[2].name, "Oil  Press");
}

// Row 8 holds a thermocouple sensor that carries a program-set name. The edit is refused before
// any input box opens, and the explanation is shown instead.
TEST(DataName, ThermocoupleNamesAreTheProgramsAboveRowFive) {
  LoggerSpecs specs = specsOf(kVarnixII);
  specs.channels[8] = {2, 1, "Exh #3", "Std Thermocouple, Exh #3"};
  FakePrompts prompts;
  prompts.inputs = {std::string("Hot")};
  EXPECT_FALSE(editDataName(specs, 8, prompts));
  EXPECT_TRUE(prompts.inputRequests.empty());
  EXPECT_EQ(prompts.asked.at(0).text,
            "This Data Name is set by the program for this thermocouple channel and can not be "
            "changed.  This name is used by the program to idintify this channel for special types "
            "of graphs and analysis.\r\n\r\nIf you want to change the name, set the 'Sensor and "
            "Calibration' to 'Std Thermocouple, Misc'.");
  // The sensor text is matched without regard to case. "Misc" is the thermocouple choice that
  // leaves the name free, and row 5 returns false where row 6 returns true.
  EXPECT_TRUE(hasProgramThermocoupleName(6, "std thermocouple, head temp 1"));
  EXPECT_FALSE(hasProgramThermocoupleName(6, "Std Thermocouple, Misc"));
  EXPECT_FALSE(hasProgramThermocoupleName(5, "Std Thermocouple, Exh #1"));
}

// Clicking Used on row 6 flips it on (shown as "Yes") and back off (shown as an empty cell)
// without any message.
TEST(GridClick, UsedTogglesButEngineRpmStaysUsed) {
  LoggerSpecs specs = specsOf(kVarnixII);
  FakePrompts prompts;
  EXPECT_TRUE(clickCell(specs, 6, GridColumn::Used, prompts).changed);
  EXPECT_EQ(specs.channels[6].used, 1);
  EXPECT_EQ(gridCellText(specs, 6, GridColumn::Used), "Yes");
  EXPECT_TRUE(clickCell(specs, 6, GridColumn::Used, prompts).changed);
  EXPECT_EQ(gridCellText(specs, 6, GridColumn::Used), "");
  EXPECT_TRUE(prompts.asked.empty());

  // Row 1 refuses the click: changed is false, used stays 1, and exactly one message explains why.
  EXPECT_FALSE(clickCell(specs, 1, GridColumn::Used, prompts).changed);
  EXPECT_EQ(specs.channels[1].used, 1);
  ASSERT_EQ(prompts.asked.size(), 1u);
  EXPECT_EQ(prompts.asked[0].text, "The first channel of Engine RPM is always Used.");
}

// Row 32 lies past the rows a Varnix II has, so the click only shows "not yet available".
TEST(GridClick, RowsTheLoggerLacksAndUmbraxWeatherRows) {
  LoggerSpecs specs = specsOf(kVarnixII);
  FakePrompts prompts;
  clickCell(specs, 32, GridColumn::Used, prompts);
  EXPECT_EQ(prompts.asked.at(0).text, "This channel not yet available.");

  LoggerSpecs umbrax = specsOf(kUmbraxII);
  // On an Umbrax II, row 13 is a weather station row. Clicks on its name and sensor cells change
  // nothing and open no sensor menu (0). Its Used cell still toggles.
  for (GridColumn column : {GridColumn::DataName, GridColumn::Sensor}) {
    // Clearing the records between columns makes wasShown check only this click's message.
    prompts.clearRecords();
    const CellClick click = clickCell(umbrax, 13, column, prompts);
    EXPECT_FALSE(click.changed);
    EXPECT_EQ(click.sensorMenu, 0);
    EXPECT_TRUE(
        prompts.wasShown("You can not change the calibration for the Weather Station "
                         "sensors for the Umbrax II.  You can shift the calibrations "
                         "slightly by clicking on Weather Station Cal at the top of this "
                         "screen."));
  }
  EXPECT_TRUE(clickCell(umbrax, 13, GridColumn::Used, prompts).changed);
}

// sensorMenu is the number of the calculation menu that a Sensor click opens, with 0 meaning none.
// It depends on both type and row: row 1 gives 6 on a Varnix II but 39 on a Varnix EZ, and row 25
// of a Varnix II gives 0.
TEST(GridClick, SensorColumnNamesTheCalculationMenu) {
  struct Case {
    int type, row, menu;
  } cases[] = {{kVarnixII, 1, 6},  {kVarnixEZ, 1, 39},  {kVarnixII, 3, 7},
               {kVarnixII, 6, 20}, {kVarnixII, 26, 21}, {kVarnixII, 30, 22},
               {kVarnixII, 25, 0}, {kUmbraxII, 12, 0},  {kVarnix3Channel, 2, 7}};
  for (const auto& c : cases) {
    LoggerSpecs specs = specsOf(c.type);
    FakePrompts prompts;
    // The type and row are streamed into the failure text so a failing case names itself.
    EXPECT_EQ(clickCell(specs, c.row, GridColumn::Sensor, prompts).sensorMenu, c.menu)
        << c.type << "/" << c.row;
  }
}

// On a Varnix II, Analog n sits at row n + 5, so A4 is row 9 and a7 is row 12. The letter may be
// either case. The first Yes copies the sensor and the second Yes also copies the name.
TEST(CopyCalibration, CopiesSensorAndOptionallyTheName) {
  LoggerSpecs specs = specsOf(kVarnixII);
  specs.channels[9] = {2, 1, "Oil Press", "100 PSI MSI600 Sensor"};  // Analog 4
  FakePrompts prompts;
  prompts.inputs = {std::string("A4"), std::string("a7")};
  prompts.answers = {Answer::Yes, Answer::Yes};
  EXPECT_TRUE(copyCalibration(specs, prompts));
  EXPECT_EQ(specs.channels[12].sensor, "100 PSI MSI600 Sensor");
  EXPECT_EQ(specs.channels[12].name, "Oil Press");
  EXPECT_EQ(prompts.inputRequests[0].title, "Channel to Copy FROM");
  EXPECT_EQ(prompts.inputRequests[1].prompt,
            "Enter the channel type (F for Frequency, A for Analog) and number for the channel "
            "you want to copy the calibration TO, like A4 for Analog Channel 4.");
  const auto q = prompts.questions();
  ASSERT_EQ(q.size(), 2u);
  EXPECT_EQ(q[0].title, "Copy this Calibration?");
  // The question quotes the choices as typed ("a7" stays lower case) along with both rows' current
  // sensors, here the target's default "Not Being Used".
  EXPECT_EQ(q[0].text,
            "You have chosen to copy calibration A4\r\n\r\n100 PSI MSI600 Sensor\r\n\r\nto replace "
            "calibration a7\r\n\r\nNot Being Used\r\n\r\nAre you sure you want to do this?");
  EXPECT_EQ(q[1].title, "Copy Data Name Also?");

  // No to the name keeps it; No to the copy copies nothing.
  specs.channels[3].sensor = "Front Wheel RPM, 4 Magnets";
  // Assigning a fresh FakePrompts drops the queued answers and the records from the previous part.
  prompts = FakePrompts{};
  prompts.inputs = {std::string("F3"), std::string("F4")};
  prompts.answers = {Answer::Yes, Answer::No};
  EXPECT_TRUE(copyCalibration(specs, prompts));
  // Frequency n is row n, so F3 copies to row 4. The No to the second question leaves that row's
  // default name in place.
  EXPECT_EQ(specs.channels[4].sensor, "Front Wheel RPM, 4 Magnets");
  EXPECT_EQ(specs.channels[4].name, "Chnl #4");
  prompts = FakePrompts{};
  // With no answer queued, the copy question never gets a Yes. The call returns false and row 13
  // (A8) keeps its sensor.
  prompts.inputs = {std::string("A4"), std::string("A8")};
  EXPECT_FALSE(copyCalibration(specs, prompts));
  EXPECT_EQ(specs.channels[13].sensor, "Not Being Used");
}

TEST(CopyCalibration, UnknownChannelsAndCancel) {
  LoggerSpecs specs = specsOf(kVarnix4Channel);
  FakePrompts prompts;
  prompts.inputs = {std::string("A4"), std::string("F2")};
  // When the pair cannot be placed on this 4-channel logger's rows, one message names both choices
  // exactly as typed.
  EXPECT_FALSE(copyCalibration(specs, prompts));
  EXPECT_EQ(prompts.asked.at(0).text, "Rows could not be found for your choices of A4 and F2 .");
  prompts = FakePrompts{};
  // A cancelled second box ends the copy with no message at all.
  prompts.inputs = {std::string("F2")};  // the second box cancelled
  EXPECT_FALSE(copyCalibration(specs, prompts));
  EXPECT_TRUE(prompts.asked.empty());
}

TEST(SpecField, LimitsAndWholeNumbers) {
  // The caption is used in the warning text. The limits 15.001 and 1 appear in the message as
  // "between 1 and 15".
  const SpecFieldDefinition segments{"Memory Segments", "", "15.001", "1"};
  FakePrompts prompts;
  // This field returns whole numbers: "4.6" rounds up to "5", and "12abc" keeps its leading
  // number, 12.
  EXPECT_EQ(checkSpecField(segments, "4.6", prompts), "5");
  EXPECT_EQ(checkSpecField(segments, "12abc", prompts), "12");
  // 16 is above 15.001, so nothing is returned and a single "Warning" box is shown.
  EXPECT_FALSE(checkSpecField(segments, "16", prompts).has_value());
  ASSERT_EQ(prompts.asked.size(), 1u);
  EXPECT_EQ(prompts.asked[0].title, "Warning");
  EXPECT_EQ(prompts.asked[0].text,
            "Memory Segments you entered = 16.  Value must be between 1 and 15 .");
  const SpecFieldDefinition ratio{"Ratio", "", "2.5", "0.5"};
  // With limits 2.5 and 0.5, "1.25" keeps its fraction, while text that is not a number gives no
  // value.
  EXPECT_EQ(checkSpecField(ratio, "1.25", prompts), "1.25");
  EXPECT_FALSE(checkSpecField(ratio, "x", prompts).has_value());
  // Empty limits accept any number. "1e3" is read in exponent form and written back as "1000".
  EXPECT_EQ(checkSpecField({"Free", "", "", ""}, "1e3", prompts), "1000");
}

}  // namespace
}  // namespace vnx::channels
