/*
 * Pins how ParseSensor turns a channel's sensor text into a SensorConversion: the source
 * recognized, the rule that applies, the unit, and the polynomial coefficients a0 to a3 in the
 * count c. The call takes either a row kind alone or a SensorContext, which also carries the
 * logger type, row, weather calibration, fuel specific gravity and whether text corrections count.
 * Cases cover the named-sensor list, match order, engine rows, every menu entry, case and spacing,
 * and corrections. They also cover thermocouple amplifiers, the Umbrax weather rows, fuel flow,
 * custom two-point specs, texts that cannot give values, and count/value tables.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/channels/sensor_conversion.h"
#include "core/channels/sensor_lists.h"

namespace vnx::channels {
namespace {

// Row kinds as the int overload of ParseSensor takes them; the layout tests use the same numbers
// for engine, frequency, analog and switch rows.
constexpr int kEngine = 0, kFrequency = 1, kAnalog = 2, kSwitch = 3;

struct ParseCase {
  const char* text;
  int kind;
  SensorSource source;
  SensorRule rule;
  const char* unit;
  // a2 and a3 default to 0, so linear cases list only a0 and a1.
  double a0, a1, a2 = 0, a3 = 0;
};

// EXPECT_DOUBLE_EQ allows a few units in the last place, so expected slopes can be written as
// fractions such as 100 / 3276.8 rather than rounded decimals.
void expectCoefficients(const SensorConversion& c, const ParseCase& want) {
  SCOPED_TRACE(want.text);
  EXPECT_EQ(c.source, want.source);
  EXPECT_EQ(c.rule, want.rule);
  EXPECT_EQ(c.unit, want.unit);
  EXPECT_DOUBLE_EQ(c.a0, want.a0);
  EXPECT_DOUBLE_EQ(c.a1, want.a1);
  EXPECT_DOUBLE_EQ(c.a2, want.a2);
  EXPECT_DOUBLE_EQ(c.a3, want.a3);
}

TEST(SensorParse, NamedSensorsTable) {
  using S = SensorSource;
  using R = SensorRule;
  // Volts per count for 5 V over 4096 counts. RTD coefficients are given per volt and scaled to
  // counts by v, v squared and v cubed, so for the 30 PSI RTD a1 = 0.4736 * 5 / 4096 =
  // 0.000578125.
  const double v = 5.0 / 4096;
  // The same text can give different coefficients by row kind. On an analog row the MSI600 reads
  // 100 / 3276.8 per count, which is 100 psi over 4 V at 819.2 counts per volt, with a0 = -0.5 *
  // 819.2 * slope = -12.5; on a frequency row it reads 0.125. Thermocouples, the A/F gauge and
  // volts change scale the same way. The bare "Fuel Flow" text reads as an Rpm source here.
  const ParseCase cases[] = {
      {"Box Power Volts", kAnalog, S::BoxPower, R::Polynomial, "", 1.4, 0.0048828125},
      {"Digital Input 2", kSwitch, S::DigitalInput, R::Polynomial, "", 0, 1},
      {"WOT switch", kSwitch, S::RecordingSwitch, R::Polynomial, "", 0, 1},
      {"100 PSI MSI600 Sensor", kAnalog, S::Msi600, R::Polynomial, "psi", -12.5, 100 / 3276.8},
      {"100 PSI MSI600 Sensor", kFrequency, S::Msi600, R::Polynomial, "psi", -12.5, 0.125},
      {"Front Wheel RPM, 4 Magnets", kFrequency, S::Rpm, R::Polynomial, "RPM", 0, 1},
      {"Fuel Flow", kFrequency, S::Rpm, R::Polynomial, "RPM", 0, 1},
      {"Other RPM, 1 Magnet (x2.5)", kFrequency, S::OtherRpm, R::Polynomial, "RPMx2.5", 0, 2.5},
      {"Std Thermocouple, Exh #3", kAnalog, S::Thermocouple, R::Polynomial, "DegF", 36,
       2053.0 / 4095},
      {"Head Thermocouple", kFrequency, S::Thermocouple, R::Polynomial, "DegF", 32, 1.565},
      {"Std RTD Air Temp", kAnalog, S::Rtd, R::Polynomial, "DegF", 274, -107.1 * v, 26.23 * v * v,
       -3.17 * v * v * v},
      {"Std RTD Fluid Temp", kAnalog, S::Rtd, R::Polynomial, "DegF", 306.2, -103.27 * v,
       20.97 * v * v, -2.4531 * v * v * v},
      {"Std RTD 30 PSI", kAnalog, S::Rtd, R::Polynomial, "psi", -0.5, 0.4736 * v, 4.7995 * v * v},
      {"Std RTD 80 PSI", kAnalog, S::Rtd, R::Polynomial, "psi", -1.44, 5.507 * v, 11.2044 * v * v},
      {"Std RTD 150 PSI", kAnalog, S::Rtd, R::Polynomial, "psi", -0.568, 11.427 * v,
       20.137 * v * v},
      {"Std RTD 400 PSI", kAnalog, S::Rtd, R::Polynomial, "psi", 2.503, 19.06 * v, 54.755 * v * v},
      {"Std Accel., Forward", kFrequency, S::StdAccel, R::Polynomial, "Gs", -5, 0.01},
      {"F/B (long) Accel", kAnalog, S::BoxAccel, R::Polynomial, "Gs", -5, 0.00244140625},
      {"F/B (long) Accel (inverted)", kAnalog, S::BoxAccel, R::Polynomial, "Gs", 5, -0.00244140625},
      {"Std 150-230 Deg", kFrequency, S::Deg150230, R::Clamp150230, "DegF", 265, -0.14},
      {"Std MAP Sensor", kFrequency, S::Map, R::Polynomial, "PSIA", -21.014, 0.2642, -0.0003186},
      {"Std 0-15 PSI", kFrequency, S::Psi, R::Polynomial, "psi", 21.8, -0.0372, 0.00001663},
      {"Std 0-70 PSI", kFrequency, S::Psi, R::Polynomial, "psi", 0, 0.0379, 0.00005094},
      {"Std 0-150 PSI", kFrequency, S::Psi, R::Polynomial, "psi", 0, 0.08121428571428572,
       0.00010915714285714285},
      {"Std 0-30 PSI", kFrequency, S::Psi, R::Polynomial, "psi", 0, 0, 0},  // unlisted range
      {"VN2-AFG A/F Gauge-Gas", kAnalog, S::AfGauge, R::Polynomial, "", 10, 10.0 / 4096},
      {"VN2-AFG A/F Gauge-Gas", kFrequency, S::AfGauge, R::Polynomial, "", 10, 0.01},
      {"Std 0-5 Volts", kAnalog, S::Volts, R::Polynomial, "Volts", 0, 5.0 / 4096},
      {"Std 0-20 Volts", kFrequency, S::Volts, R::Polynomial, "Volts", 0, 0.02},
      {"Std Frequency (Hz)", kFrequency, S::Frequency, R::Polynomial, "Hz", 0, 1},
      {"Switch, Brake", kSwitch, S::Switch, R::Polynomial, "Swtch", 0, 1},
      {"Trans Brake", kSwitch, S::Switch, R::Polynomial, "Swtch", 0, 1},
      {"Lap Timer", kSwitch, S::Switch, R::Polynomial, "Swtch", 0, 1},
  };
  // Each case is checked field by field, and the trace names the text of any failing case.
  for (const ParseCase& c : cases) expectCoefficients(ParseSensor(c.text, c.kind), c);
}

// Each text matches two entries, and the expected source is the one tested first.
TEST(SensorParse, FirstMatchWins) {
  // An RPM text never reaches the named sensors below it, whatever else it says.
  EXPECT_EQ(ParseSensor("Std 0-5 Volts RPM", kFrequency).source, SensorSource::Rpm);
  // "PSI" with "MSI600" before the plain pressure rule.
  EXPECT_EQ(ParseSensor("Std 0-15 PSI MSI600", kFrequency).source, SensorSource::Msi600);
  // Thermocouples before "Std ... Deg".
  EXPECT_EQ(ParseSensor("Std Thermocouple Deg", kAnalog).source, SensorSource::Thermocouple);
}

// The engine kind ignores the text for the conversion: any text, even an empty one, gives RPM with
// a0 0 and a1 1, and only the magnet count is still read from it.
TEST(SensorParse, EngineRowReadsRpmWhateverItsText) {
  for (const char* text : {"8 Cylinder,  4 Stroke", "Dyno, 1 Magnets (7000)",
                           "4 Cylinder,  2 Stroke,  Filtering Off", ""}) {
    SCOPED_TRACE(text);
    const SensorConversion c = ParseSensor(text, kEngine);
    EXPECT_EQ(c.rule, SensorRule::Polynomial);
    EXPECT_EQ(c.unit, "RPM");
    EXPECT_EQ(c.a0, 0);
    EXPECT_EQ(c.a1, 1);
  }
  EXPECT_EQ(ParseSensor("Dyno, 1 Magnets (7000)", kEngine).magnets, 1);
  // A dyno use of a frequency row stores RPM as well.
  const SensorConversion dyno = ParseSensor("Dyno, 4 Magnets (7000)", kFrequency);
  EXPECT_EQ(dyno.source, SensorSource::Rpm);
  EXPECT_EQ(dyno.magnets, 4);
  // Two-digit magnet counts are read in full.
  EXPECT_EQ(ParseSensor("Rear Wheel RPM, 12 Magnets", kFrequency).magnets, 12);
}

TEST(SensorParse, EveryMenuSensorHasAConversion) {
  // Only the menu placeholders of the custom screens read nothing; the
  // uncalibrated steering/shock/throttle/brake items give no values at all.
  auto check = [](const std::vector<std::string>& list, int kind) {
    // Any menu entry outside the two exceptions that yields None or Invalid is a menu item with no
    // conversion, and fails here.
    for (const std::string& text : list) {
      SCOPED_TRACE(text);
      const SensorConversion c = ParseSensor(text, kind);
      if (text.starts_with("Custom (")) {
        EXPECT_EQ(c.rule, SensorRule::None);
      } else if (c.source == SensorSource::Custom) {
        EXPECT_EQ(c.rule, SensorRule::Invalid);
      } else {
        EXPECT_NE(c.rule, SensorRule::None);
        EXPECT_NE(c.rule, SensorRule::Invalid);
      }
    }
  };
  check(analogSensorChoices(), kAnalog);
  check(boxAccelChoices(), kAnalog);
  check(switchSensorChoices(), kSwitch);
  check(firstGenerationSensorTypes(), kFrequency);
  // The airflow texts carry the meter diameter as their last number, which is stored in
  // airflowDiameter.
  EXPECT_EQ(ParseSensor("Std QRL3-CFM 1.5", kFrequency).rule, SensorRule::Airflow);
  EXPECT_DOUBLE_EQ(ParseSensor("Std QRL3-CFM 1.5", kFrequency).airflowDiameter, 1.5);
  EXPECT_DOUBLE_EQ(ParseSensor("Std QRL-CFM 0.8", kFrequency).airflowDiameter, 0.8);
}

// Empty, placeholder and unknown texts all fall through to rule None with no unit.
TEST(SensorParse, UnknownTextsReadZero) {
  for (const char* text : {"", "Not Being Used", "Gizmo 3000", "Custom (user supplies specs)"}) {
    SCOPED_TRACE(text);
    const SensorConversion c = ParseSensor(text, kAnalog);
    EXPECT_EQ(c.rule, SensorRule::None);
    EXPECT_EQ(c.unit, "");
  }
}

// Whole SensorConversion values are compared, so trimming, case folding and collapsing of tabs and
// repeated blanks must leave every field as the canonical text gives it.
TEST(SensorParse, CaseAndSpacingDoNotMatter) {
  const SensorConversion canonical = ParseSensor("Std 0-5 Volts", kAnalog);
  for (const char* text : {"  std 0-5 VOLTS  ", "Std  0-5\tVolts", "STD 0-5 volts"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseSensor(text, kAnalog), canonical);
  }
  EXPECT_EQ(ParseSensor("  lf shock 0-4096=0-6 in", kAnalog).unit, "in");
  EXPECT_EQ(ParseSensor("l/r (LAT) accel", kAnalog).source, SensorSource::BoxAccel);
  EXPECT_EQ(ParseSensor("front wheel rpm, 4 magnets", kFrequency).magnets, 4);
}

// Each text is parsed with and without the preference, and only with it is the correction added to
// a0 and stored in correction. Example: the thermocouple's a0 of 36 becomes 41 for "(corr: 5)".
TEST(SensorParse, TextCorrectionsCountOnlyWithThePreference) {
  SensorContext on;
  on.textCorrections = true;
  SensorContext off;

  struct Case {
    const char* text;
    double a0Off, correction;
  };
  const Case cases[] = {
      {"Std Thermocouple, Exh #1 (corr: 5)", 36, 5},
      {"Std Thermocouple, Exh #1 (5)", 36, 5},  // the older thermocouple form
      {"Head Thermocouple (-2.5)", 36, -2.5},
      {"F/B (long) Accel (corr: 0.25)", -5, 0.25},
      {"Std 0-5 Volts (corr: -0.1)", 0, -0.1},
      {"Cstm 0-4096=0-100 psi (corr: 2)", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_DOUBLE_EQ(ParseSensor(c.text, off).a0, c.a0Off);
    const SensorConversion corrected = ParseSensor(c.text, on);
    EXPECT_DOUBLE_EQ(corrected.a0, c.a0Off + c.correction);
    EXPECT_DOUBLE_EQ(corrected.correction, c.correction);
  }
  // Numbers in a correction never pick the sensor: this is the 150 psi RTD.
  EXPECT_DOUBLE_EQ(ParseSensor("Std RTD 150 PSI (corr: 30)", on).a0, -0.568 + 30);
  // A final "(x)" is a correction only on thermocouples.
  EXPECT_DOUBLE_EQ(ParseSensor("Std 0-5 Volts (3)", on).a0, 0);
}

// Letters A to E set amplifier 1 to 5 and are matched without regard to case. Any other letter
// gives 0 with the default coefficients that A and C also use. E's slope 1800 / 4095 is the
// 0.43956043956044 in the describe test.
TEST(SensorParse, ThermocoupleAmplifierLetters) {
  struct Case {
    const char* text;
    int amplifier;
    double a0, a1;
  };
  const Case cases[] = {
      {"Std Thermocouple, Exh #1 [A]", 1, 36, 2053.0 / 4095},
      {"Std Thermocouple, Exh #1 [B]", 2, -42, 0.527960927960928},
      {"Std Thermocouple, Exh #1 [C]", 3, 36, 2053.0 / 4095},
      {"Std Thermocouple, Exh #1 [d]", 4, -20, 2048.0 / 4095},
      {"Std Thermocouple, Exh #1 [E]", 5, 32, 1800.0 / 4095},
      {"Std Thermocouple, Exh #1 [Z]", 0, 36, 2053.0 / 4095},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const SensorConversion conv = ParseSensor(c.text, kAnalog);
    EXPECT_EQ(conv.amplifier, c.amplifier);
    EXPECT_DOUBLE_EQ(conv.a0, c.a0);
    EXPECT_DOUBLE_EQ(conv.a1, c.a1);
    EXPECT_EQ(conv.unit, "DegF");
  }
  // The letter is taken out before the older "(x)" correction is looked for.
  SensorContext on;
  on.textCorrections = true;
  // -42 + 5 holds only when both B's coefficients and the "(5)" correction are applied to the same
  // text.
  EXPECT_DOUBLE_EQ(ParseSensor("Std Thermocouple, Exh #1 (5) [B]", on).a0, -42 + 5);
  // On a frequency-group row the letter does not change the scale.
  EXPECT_DOUBLE_EQ(ParseSensor("Std Thermocouple [B]", kFrequency).a1, 1.565);
}

// On an Umbrax logger (type 3), rows 12 to 14 take their calibration from the context's weather
// values rather than a sensor pattern. The expected a0 is a band base plus the first weather value
// on row 12, the third on row 13 and the second on row 14. Moving the first value from -3 to -2
// also changes the slope, so it selects the band as well.
TEST(SensorParse, UmbraxWeatherRows) {
  SensorContext ctx;
  ctx.loggerType = 3;
  ctx.weather = {-3, 1.5, 0.5};
  ctx.row = 12;
  EXPECT_DOUBLE_EQ(ParseSensor("Baro Pres", ctx).a1, 0.0068014028059350294);
  EXPECT_DOUBLE_EQ(ParseSensor("Baro Pres", ctx).a0, 7.231657404071605 - 3);
  ctx.weather.k0 = -2;  // the band is open at both ends
  EXPECT_DOUBLE_EQ(ParseSensor("Baro Pres", ctx).a1, 0.0080105410825457);
  EXPECT_DOUBLE_EQ(ParseSensor("Baro Pres", ctx).a0, 3.115421187226478 - 2);
  ctx.row = 13;
  EXPECT_DOUBLE_EQ(ParseSensor("Humidity", ctx).a1, 0.05709740423387096);
  EXPECT_DOUBLE_EQ(ParseSensor("Humidity", ctx).a0, -39.01935483870968 + 0.5);
  ctx.row = 14;
  EXPECT_DOUBLE_EQ(ParseSensor("Box Temp", ctx).a1, 0.1125);
  EXPECT_DOUBLE_EQ(ParseSensor("Box Temp", ctx).a0, 22 + 1.5);
  // With text corrections on, the text's correction replaces the calibration file's.
  ctx.textCorrections = true;
  EXPECT_DOUBLE_EQ(ParseSensor("Box Temp (corr: -1)", ctx).a0, 22 - 1);
  // Without a text correction, the calibration's 1.5 is dropped too, leaving the base 22.
  EXPECT_DOUBLE_EQ(ParseSensor("Box Temp", ctx).a0, 22);
  // Row 14 of another logger is read by its text.
  ctx.loggerType = 2;
  // With loggerType 2 the row-14 weather rule does not apply, and the text decides the source.
  EXPECT_EQ(ParseSensor("Std 0-5 Volts", ctx).source, SensorSource::Volts);
}

// The Umbrax recording switch reads 0.5 + c * 10 / 4096, unlike the 0 + 1 * c of the "WOT switch"
// case in the named list.
TEST(SensorParse, UmbraxRecordingSwitch) {
  SensorContext ctx;
  ctx.loggerType = 3;
  const SensorConversion c = ParseSensor("Recording Switch", ctx);
  EXPECT_DOUBLE_EQ(c.a0, 0.5);
  EXPECT_DOUBLE_EQ(c.a1, 10.0 / 4096);
}

// Fuel flow scales by the specific gravity times the "(xN)" factor: 0.74 * 0.5 = 0.37. The unit
// shows the gravity with no leading zero. A gravity of 0 falls back to 0.7 (0.7 * 2 = 1.4), and
// more than three decimals round to three.
TEST(SensorParse, FuelFlowUnitCarriesTheSpecificGravity) {
  SensorContext ctx;
  ctx.kind = kFrequency;
  ctx.fuelSpecificGravity = 0.74;
  SensorConversion c = ParseSensor("Fuel Flow (x0.5)", ctx);
  EXPECT_EQ(c.source, SensorSource::FuelFlow);
  EXPECT_EQ(c.unit, "Fuel (sg .74)");
  EXPECT_DOUBLE_EQ(c.a1, 0.74 * 0.5);
  ctx.fuelSpecificGravity = 0;  // not entered: 0.7
  c = ParseSensor("Fuel Flow (x2)", ctx);
  EXPECT_EQ(c.unit, "Fuel (sg .7)");
  EXPECT_DOUBLE_EQ(c.a1, 1.4);
  ctx.fuelSpecificGravity = 12.3456;
  EXPECT_EQ(ParseSensor("Fuel Flow (x1)", ctx).unit, "Fuel (sg 12.346)");
}

TEST(SensorParse, CustomSpecs) {
  struct Case {
    const char* text;
    const char* unit;
    double a0, a1;
  };
  const Case cases[] = {
      {"Cstm 0-4096=0-100 psi", "psi", 0, 100.0 / 4096},
      {"Cstm 0.5-4.5(5)=0-100 psi", "psi", -12.5, 100 / 3276.8},
      {"LF Shock 1000-3000=0-4 in", "in", -2, 0.002},
      {"Steering -2-2(5)=-90-90 deg", "deg", 0, 180 / 3276.8},
      {"Throttle 400-3600=0-100 %", "%", -12.5, 100.0 / 3200},
      {"Brake 0-4096= -50-50 psi", "psi", -50, 100.0 / 4096},
      {"DynoTq 0-1000=0-500 ft-lbs", "ft-lbs", 0, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const SensorConversion conv = ParseSensor(c.text, kAnalog);
    EXPECT_EQ(conv.source, SensorSource::Custom);
    EXPECT_EQ(conv.rule, SensorRule::Polynomial);
    EXPECT_EQ(conv.unit, c.unit);
    EXPECT_NEAR(conv.a0, c.a0, 1e-12);
    EXPECT_NEAR(conv.a1, c.a1, 1e-15);
  }
  // A shock velocity text keeps the same two-point fit but switches to the Velocity rule.
  EXPECT_EQ(ParseSensor("RF Shock Velocity 0-4096=0-6 in", kAnalog).rule, SensorRule::Velocity);
}

// Each of these gives Invalid rather than a conversion: equal input bounds, a zero volt scale, a
// shock or steering name with no numbers, a table with no points, and a slope of 1e308 / 1e-320,
// which overflows a double.
TEST(SensorParse, CalibrationsThatCannotGiveValuesAreInvalid) {
  for (const char* text : {"Cstm 100-100=0-50 psi", "Cstm 0-5(0)=0-50 psi", "LF Shock Travel",
                           "Steering", "Cstm Table (5v) ", "Cstm 0-1e-320=0-1e308 x"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ParseSensor(text, kAnalog).rule, SensorRule::Invalid);
  }
}

TEST(SensorParse, Tables) {
  // The A/F sensor uses a built-in 7-point table whose volts become counts at 819.2 per volt by
  // default, so point 4 at 2.3 V lies at 1884.16 counts.
  const SensorConversion af = ParseSensor("VN2-AFx A/F Sensor-Gas", kAnalog);
  ASSERT_EQ(af.rule, SensorRule::Table);
  ASSERT_EQ(af.tableSize, 7);
  EXPECT_DOUBLE_EQ(af.table[4].count, 2.3 * 819.2);
  EXPECT_DOUBLE_EQ(af.table[6].value, 25);
  // 200 counts per volt when the text says analog or the row is a frequency-group row.
  EXPECT_DOUBLE_EQ(ParseSensor("Analog VN2-AFx A/F Sensor-Gas", kAnalog).table[6].count, 1000);
  EXPECT_DOUBLE_EQ(ParseSensor("VN2-AFx A/F Sensor-Gas", kFrequency).table[6].count, 1000);

  const SensorConversion volts = ParseSensor("Cstm Table (5v) 0/10 2.5/60 5/110 ", kAnalog);
  ASSERT_EQ(volts.tableSize, 3);
  EXPECT_DOUBLE_EQ(volts.table[1].count, 2048);
  EXPECT_DOUBLE_EQ(volts.table[2].count, 4096);
  EXPECT_DOUBLE_EQ(volts.table[2].value, 110);
  // Only volt scales of 5 and 10 convert points: 5 on a 10 V scale is 5 * 4096 / 10 = 2048 counts.
  // A count scale, an unlisted 7 V scale or no scale keeps 500 as it is.
  EXPECT_DOUBLE_EQ(ParseSensor("Cstm Table (10v) 5/1 ", kAnalog).table[0].count, 2048);
  EXPECT_DOUBLE_EQ(ParseSensor("Cstm Table (1000) 500/1 ", kAnalog).table[0].count, 500);
  EXPECT_DOUBLE_EQ(ParseSensor("Cstm Table (7v) 500/1 ", kAnalog).table[0].count, 500);
  EXPECT_DOUBLE_EQ(ParseSensor("Cstm Table 500/1 ", kAnalog).table[0].count, 500);
  // Out of order points are read sorted; more than ten are cut at ten.
  const SensorConversion unsorted = ParseSensor("Cstm Table (4096) 4000/9 100/1 2000/5 ", kAnalog);
  EXPECT_DOUBLE_EQ(unsorted.table[0].count, 100);
  EXPECT_DOUBLE_EQ(unsorted.table[2].value, 9);
  EXPECT_EQ(
      ParseSensor("Cstm Table (4096) 0/0 1/1 2/2 3/3 4/4 5/5 6/6 7/7 8/8 9/9 10/10 11/11", kAnalog)
          .tableSize,
      10);
}

}  // namespace
}  // namespace vnx::channels
