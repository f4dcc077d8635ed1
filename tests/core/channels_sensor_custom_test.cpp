/*
 * Checks the text forms of custom sensor calibrations. A two-point spec and a count/value table
 * are each built into text and parsed back to an equal value, and loose older spellings are read.
 * The "(corr: …)" suffix is read, replaced and removed. The last test feeds sensor texts through
 * ParseSensor and then describeConversion, pinning the rule sentence and unit shown for each kind
 * of sensor.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/channels/sensor_conversion.h"
#include "core/channels/sensor_custom.h"

namespace vnx::channels {
namespace {

TEST(SensorCustomText, BuildsAndReadsBack) {
  // Fields run name, input low and high, optional volt scale, output low and high, unit and
  // optional correction, in the order "LF Shock 0.5-4.5(5)=0-6 in" shows them. The round trip must
  // give back every field, including an empty unit and absent options.
  const CustomSpec specs[] = {
      {"Cstm", 0, 4096, std::nullopt, 0, 100, "psi", std::nullopt},
      {"LF Shock", 0.5, 4.5, 5.0, 0, 6, "in", std::nullopt},
      {"Steering", -2, 2, 5.0, -90, 90, "deg", -1.5},
      {"Brake", -100, 3000, std::nullopt, -12.25, 1000, "psi", 0.125},
      {"DynoTq", 0, 1000, std::nullopt, 0, 500, "ft-lbs", std::nullopt},
      {"Cstm", 0, 4096, std::nullopt, 0, 1, "", std::nullopt},
  };
  for (const CustomSpec& spec : specs) {
    const std::string text = BuildCustomText(spec);
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseCustomText(text), spec);
  }
  EXPECT_EQ(BuildCustomText(specs[1]), "LF Shock 0.5-4.5(5)=0-6 in");
  // A negative output low is written after a blank that follows "=", and a correction goes at the
  // end as "(corr: x)".
  EXPECT_EQ(BuildCustomText(specs[2]), "Steering -2-2(5)= -90-90 deg (corr: -1.5)");
}

TEST(SensorCustomText, ReadsLooseForms) {
  struct Case {
    const char* text;
    CustomSpec want;
  };
  const Case cases[] = {
      // Blanks after separators, as older texts were written.
      {"Cstm  0- 4096= 0- 100 psi", {"Cstm", 0, 4096, std::nullopt, 0, 100, "psi", std::nullopt}},
      // A minus right after "=" is the value's own.
      {"Cstm 0-4096=-10-10 Gs", {"Cstm", 0, 4096, std::nullopt, -10, 10, "Gs", std::nullopt}},
      {"RR Shock 100-4000=0--6 in",
       {"RR Shock", 100, 4000, std::nullopt, 0, -6, "in", std::nullopt}},
      {"Cstm 0-4096=0-100 psi abs (corr: +2)",
       {"Cstm", 0, 4096, std::nullopt, 0, 100, "psi abs", 2.0}},
      // Whatever is missing reads 0.
      {"Cstm 12", {"Cstm", 12, 0, std::nullopt, 0, 0, "", std::nullopt}},
      {"Throttle", {"Throttle", 0, 0, std::nullopt, 0, 0, "", std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseCustomText(c.text), c.want);
  }
  // A text starting with "Std" or naming a table is not a two-point spec and gives nullopt, while
  // a bare name such as "Throttle" still parses.
  EXPECT_EQ(ParseCustomText("Std 0-5 Volts"), std::nullopt);
  EXPECT_EQ(ParseCustomText("Cstm Table (5v) 0/0 "), std::nullopt);
}

TEST(SensorCustomTable, BuildsAndReadsBack) {
  // The scales 5, 10, 1000 and 4096 must survive the round trip, as must the scale 0, which writes
  // no parenthesis (tables[4]), and an empty point list.
  const CustomTable tables[] = {
      {5, {{0, 10}, {2.5, 60}, {5, 110}}},
      {10, {{1, -5.5}}},
      {1000, {{100, 1}, {900, 9}}},
      {4096, {}},
      {0, {{7, 8}}},
  };
  for (const CustomTable& table : tables) {
    const std::string text = BuildCustomText(table);
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseCustomTable(text), table);
  }
  // Each point is written as count/value followed by a blank, so the text ends with a space.
  EXPECT_EQ(BuildCustomText(tables[0]), "Cstm Table (5v) 0/10 2.5/60 5/110 ");
  EXPECT_EQ(BuildCustomText(tables[4]), "Cstm Table 7/8 ");
  // Blanks around the slash and stray words are tolerated.
  const auto loose = ParseCustomTable("cstm table (10V)  1 / 2  junk 3/4 5/ ");
  ASSERT_TRUE(loose);
  EXPECT_EQ(loose->scale, 10);
  // The word "junk" is skipped and the trailing "5/" lacks a value, so only two points are read;
  // "(10V)" and "cstm table" show the header is matched without regard to case.
  EXPECT_EQ(loose->points, (std::vector<TablePoint>{{1, 2}, {3, 4}}));
}

TEST(SensorCorrectionText, ReplaceAndRead) {
  EXPECT_EQ(correctionText("Std Thermocouple, Exh #1 (corr:  12.5 )"), "12.5");
  EXPECT_EQ(correctionText("Std Thermocouple, Exh #1"), std::nullopt);
  EXPECT_EQ(correctionValue("Box Temp (corr: -1.25)"), -1.25);
  EXPECT_EQ(replaceCorrection("Box Temp (corr: -1.25)", "3"), "Box Temp (corr: 3)");
  // An empty replacement drops the suffix together with its leading blank, and a padded
  // replacement is trimmed before it is written.
  EXPECT_EQ(replaceCorrection("Box Temp (corr: -1.25)", ""), "Box Temp");
  EXPECT_EQ(replaceCorrection("Box Temp", " 0.5 "), "Box Temp (corr: 0.5)");
  // A correction in the middle of the text is taken out and the new one is appended at the end.
  EXPECT_EQ(replaceCorrection("Std Thermocouple [B] (corr: 1) x", "2"),
            "Std Thermocouple [B] x (corr: 2)");
}

TEST(SensorDescribe, RuleTextsAndUnits) {
  struct Case {
    const char* text;
    int kind;
    const char* rule;
    const char* unit;
  };
  // The numbers in the rules follow the parse: 0.030517578125 is 100 / 3276.8, the MSI600 analog
  // slope, and 8 / 4096 = 0.001953125 is the velocity spec's slope. "Cstm 5-5" has equal input
  // bounds, so no slope exists and the rule says it reads -99.
  const Case cases[] = {
      {"100 PSI MSI600 Sensor", 2, "MSI600 pressure sensor: -12.5 + 0.030517578125*c", "psi"},
      {"8 Cylinder,  4 Stroke", 0, "RPM: c", "RPM"},
      {"Std RTD 30 PSI", 2, "RTD sensor: -0.5 + 0.000578125*c + 0.00000715181231498718*c^2", "psi"},
      {"F/B (long) Accel (inverted)", 2, "box accelerometer: 5 - 0.00244140625*c", "Gs"},
      {"Std 150-230 Deg", 1,
       "150-230 deg sensor: 265 - 0.14*c between counts 119 and 801, 237 up to count 119, 0 from "
       "count 801",
       "DegF"},
      {"Std Thermocouple [E]", 2, "thermocouple: 32 + 0.43956043956044*c [amplifier E]", "DegF"},
      {"Cstm Table (4096) 0/1 100/2 ", 2,
       "custom table: count -> value 0 -> 1, 100 -> 2, linear between points", ""},
      {"Cstm 5-5=0-1 in", 2, "custom two-point spec: no usable calibration (reads -99)", "in"},
      {"RF Shock Velocity 0-4096=0-8 in", 2,
       "custom two-point spec: 0.001953125*c, velocity derived", "in"},
      {"Not Being Used", 2, "no conversion (reads 0)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ConversionDescription d = describeConversion(ParseSensor(c.text, c.kind));
    EXPECT_EQ(d.rule, c.rule);
    EXPECT_EQ(d.unit, c.unit);
  }
  // Only the prefix of the airflow rule is pinned, since the rest depends on the meter diameter.
  EXPECT_EQ(describeConversion(ParseSensor("Std QRL-CFM 1.0", 1)).rule.find("airflow meter: "), 0u);
  // seriesLabel joins the channel name and the sensor's unit with one blank.
  EXPECT_EQ(seriesLabel("Oil Pres", ParseSensor("100 PSI MSI600 Sensor", 2)), "Oil Pres psi");
}

}  // namespace
}  // namespace vnx::channels
