/*
 * Tests sensor conversion. ParseSensor turns a sensor's description text and channel kind into a
 * SensorConversion. convertSample and ConvertSeries then map raw readings through it, with an
 * optional multiplier applied to the result. The tests check worked values for each rule, table
 * interpolation, text corrections, and in-place and caller-supplied buffers. They also check that
 * -99 stays the missing marker and that no input yields infinity or NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/channels/sensor_conversion.h"
#include "core/channels/sensor_lists.h"

namespace vnx::channels {
namespace {

// Kind numbers as ParseSensor takes them; the tests also pass other kinds as plain numbers.
constexpr int kEngine = 0, kFrequency = 1, kAnalog = 2;

// One worked conversion: description text, channel kind, raw reading, and the expected value
// within 1e-9.
struct ValueCase {
  const char* text;
  int kind;
  double raw;
  double value;
};

TEST(SensorConvert, ValuesTable) {
  // Analog counts are taken as volts at raw * 5 / 4096. For example, 409.6 counts is 0.5 V, the
  // MSI600's zero, and 2048 is 2.5 V, the midpoint of "0.5-4.5(5)=0-100" and so 50. For the
  // 150-230 Deg sender, readings of 100 and 119 both give 237, 800 gives 153, and anything above
  // 800 gives 0.
  const ValueCase cases[] = {
      {"Std 0-5 Volts", kAnalog, 4095, 4.998779296875},
      {"Std 0-5 Volts", kFrequency, 1000, 5},
      {"100 PSI MSI600 Sensor", kAnalog, 409.6, 0},
      {"100 PSI MSI600 Sensor", kAnalog, 3686.4, 100},
      {"100 PSI MSI600 Sensor", kFrequency, 900, 100},
      {"F/B (long) Accel", kAnalog, 2048, 0},
      {"F/B (long) Accel", kAnalog, 3072, 2.5},
      {"F/B (long) Accel (inverted)", kAnalog, 3072, -2.5},
      {"Std Accel., Side", kFrequency, 600, 1},
      {"Std 150-230 Deg", kFrequency, 100, 237},
      {"Std 150-230 Deg", kFrequency, 119, 237},
      {"Std 150-230 Deg", kFrequency, 500, 195},
      {"Std 150-230 Deg", kFrequency, 800, 153},
      {"Std 150-230 Deg", kFrequency, 801, 0},
      {"Std 150-230 Deg", kFrequency, 900, 0},
      {"Std Thermocouple, Exh #2", kAnalog, 4095, 36 + 2053},
      {"Std Thermocouple", kFrequency, 100, 32 + 156.5},
      {"Box Power Volts", kAnalog, 2048, 11.4},
      {"Std 0-70 PSI", kFrequency, 100, 3.79 + 0.5094},
      {"Std MAP Sensor", kFrequency, 100, -21.014 + 26.42 - 3.186},
      // RTD polynomials are in volts: 2048 counts is 2.5 V.
      {"Std RTD Air Temp", kAnalog, 2048, 274 - 107.1 * 2.5 + 26.23 * 6.25 - 3.17 * 15.625},
      {"Std RTD 30 PSI", kAnalog, 2048, -0.5 + 0.4736 * 2.5 + 4.7995 * 6.25},
      {"Std RTD 30 PSI", kFrequency, 500, -0.5 + 0.4736 * 2.5 + 4.7995 * 6.25},
      {"VN2-AFG A/F Gauge-Gas", kAnalog, 4096, 20},
      {"Front Wheel RPM, 4 Magnets", kFrequency, 1234, 1234},
      {"8 Cylinder,  4 Stroke", kEngine, 6500, 6500},
      {"Dyno, 1 Magnets (7000)", kEngine, 7000, 7000},
      {"Other RPM, 1 Magnet (x2)", kFrequency, 1500, 3000},
      {"Switch, General", 3, 1, 1},
      {"Cstm 0.5-4.5(5)=0-100 psi", kAnalog, 2048, 50},
      {"LF Shock 1000-3000=0-4 in", kAnalog, 1500, 1},
      {"Not Being Used", kAnalog, 1234, 0},
      {"VN2-AFx A/F Sensor-Gas", kAnalog, 1884.16, 17},
      {"VN2-AFx A/F Sensor-Gas", kAnalog, 6 * 819.2, 25},
      {"VN2-AFx A/F Sensor-Gas", kAnalog, 0, 8.5},
      {"VN2-AFx A/F Sensor-Gas", kAnalog, 1.8 * 819.2, 13 + 1.35 * 0.2 / 0.35},
      {"VN2-AFx A/F Sensor-Gas", kFrequency, 460, 17},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " @ " << c.raw);
    EXPECT_NEAR(convertSample(ParseSensor(c.text, c.kind), c.raw), c.value, 1e-9);
  }
}

TEST(SensorConvert, Airflow) {
  const SensorConversion c = ParseSensor("Std QRL-CFM 1.2", kFrequency);
  const double area = 3.1416 * 0.36;
  const double k = 2.09 * area - 1.01 * area * 0.3;
  // 140 gives ten times k, low readings such as 40 and 3 give 0, and a multiplier of 10 scales the
  // result tenfold.
  EXPECT_DOUBLE_EQ(convertSample(c, 140), k * 10);
  EXPECT_EQ(convertSample(c, 40), 0);
  EXPECT_EQ(convertSample(c, 3), 0);
  EXPECT_DOUBLE_EQ(convertSample(c, 140, 10), k * 100);
}

TEST(SensorConvert, MissingStaysMissingUnderEveryRule) {
  const char* texts[] = {"Std 0-5 Volts",
                         "Std 150-230 Deg",
                         "Std QRL-CFM 1.0",
                         "VN2-AFx A/F Sensor-Gas",
                         "Cstm Table (5v) 0/0 5/100 ",
                         "Std RTD Air Temp",
                         "Not Being Used",
                         "Cstm 7-7=0-1 x",
                         "RF Shock Velocity 0-4096=0-6 in"};
  // -99 is the missing marker, and the middle sample is an ordinary reading.
  const std::vector<std::int16_t> raw = {-99, 500, -99};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const SensorConversion c = ParseSensor(text, kAnalog);
    const std::vector<double> out = ConvertSeries(c, raw, 3.0);
    EXPECT_EQ(out[0], -99);
    EXPECT_EQ(out[2], -99);
    EXPECT_EQ(convertSample(c, -99), -99);
    // NaN input is reported as missing too.
    EXPECT_EQ(convertSample(c, std::numeric_limits<double>::quiet_NaN()), -99);
  }
}

TEST(SensorConvert, NothingComputableGivesMissingNeverInfOrNan) {
  // Zero span, zero volt base, no table points, overflowing coefficients.
  for (const char* text :
       {"Cstm 100-100=0-50 psi", "Cstm 0-5(0)=0-50 psi", "Cstm Table (5v) ", "Steering"}) {
    SCOPED_TRACE(text);
    for (double v :
         ConvertSeries(ParseSensor(text, kAnalog), std::vector<std::int16_t>{0, 100, 4095})) {
      EXPECT_EQ(v, -99);
    }
  }
  // A span of 1e300 times a multiplier of 1e300 would overflow, so the result must be -99 rather
  // than infinity.
  const SensorConversion big = ParseSensor("Cstm 0-1=0-1e300 x", kAnalog);
  ASSERT_EQ(big.rule, SensorRule::Polynomial);
  EXPECT_EQ(convertSample(big, 4095, 1e300), -99);
  EXPECT_EQ(convertSample(ParseSensor("Std 0-5 Volts", kAnalog), 100,
                          std::numeric_limits<double>::infinity()),
            -99);
}

TEST(SensorConvert, MultiplierScalesCoefficientsAndTables) {
  const std::vector<std::int16_t> raw = {0, 2048, 4095};
  const SensorConversion accel = ParseSensor("L/R (lat) Accel", kAnalog);
  const std::vector<double> plain = ConvertSeries(accel, raw);
  const std::vector<double> scaled = ConvertSeries(accel, raw, 10);
  // The multiplier scales the output linearly, sample by sample.
  for (std::size_t i = 0; i < raw.size(); ++i) EXPECT_NEAR(scaled[i], 10 * plain[i], 1e-12);
  // A reading of 50 is below 119, so the plain value is 237, and 2 * 237 = 474.
  EXPECT_DOUBLE_EQ(convertSample(ParseSensor("Std 150-230 Deg", kFrequency), 50, 2), 474);
  // 5000 counts is above the 6 V point that gives 25, so the value is 25 and 0.1 * 25 = 2.5.
  EXPECT_DOUBLE_EQ(convertSample(ParseSensor("VN2-AFx A/F Sensor-Gas", kAnalog), 5000, 0.1), 2.5);
}

TEST(SensorConvert, TableInterpolationWalksBothWays) {
  // 2000 appears twice (30 and 50). An exact 2000 gives 30, 2999 lies in the upper bracket and
  // gives 59.99, and readings outside the table clamp to its end values 10 and 60.
  const SensorConversion t =
      ParseSensor("Cstm Table (4096) 1000/10 2000/30 2000/50 3000/60 ", kAnalog);
  // Up and down through the brackets in one series, so the search from the
  // previous sample's bracket must move either way.
  const std::vector<double> raw = {0, 1500, 2999, 2000, 1000, 1999, 2500, 9999, 1250, 3000};
  const std::vector<double> want = {10, 20, 59.99, 30, 10, 29.98, 55, 60, 15, 60};
  const std::vector<double> got = ConvertSeries(t, raw);
  for (std::size_t i = 0; i < raw.size(); ++i)
    EXPECT_NEAR(got[i], want[i], 1e-9) << "raw " << raw[i];
  // A one-point table is that value everywhere.
  EXPECT_EQ(convertSample(ParseSensor("Cstm Table 50/7 ", kAnalog), 4000), 7);
}

TEST(SensorConvert, CorrectionShiftsTablesAndAirflow) {
  SensorContext ctx;
  ctx.textCorrections = true;
  // The sensor gives 8.5 at 0 counts, and the 0.5 correction shifts that to 9.
  EXPECT_DOUBLE_EQ(convertSample(ParseSensor("VN2-AFx A/F Sensor-Gas (corr: 0.5)", ctx), 0), 9);
  ctx.kind = kFrequency;
  EXPECT_DOUBLE_EQ(convertSample(ParseSensor("Std QRL-CFM 1.5 (corr: 2)", ctx), 0), 2);
  ctx.textCorrections = false;
  // With textCorrections off, the "(corr: 2)" text is ignored and 0 stays 0.
  EXPECT_DOUBLE_EQ(convertSample(ParseSensor("Std QRL-CFM 1.5 (corr: 2)", ctx), 0), 0);
}

TEST(SensorConvert, InPlaceAndIntoCallerBuffers) {
  const SensorConversion volts = ParseSensor("Std 0-5 Volts", kAnalog);
  std::vector<double> data = {0, 2048, -99, 4096};
  // Input and output may be the same vector: 4096 counts becomes 5 and -99 passes through.
  ConvertSeries(volts, data, data);
  EXPECT_EQ(data, (std::vector<double>{0, 2.5, -99, 5}));

  // A shorter output takes what fits; the rest of a longer one is left alone.
  const std::vector<std::int16_t> raw = {1024, 2048, 3072};
  std::vector<double> out(2, 7);
  ConvertSeries(volts, raw, out);
  EXPECT_EQ(out, (std::vector<double>{1.25, 2.5}));
  std::vector<double> longer(4, 7);
  ConvertSeries(volts, raw, longer);
  EXPECT_EQ(longer, (std::vector<double>{1.25, 2.5, 3.75, 7}));
}

TEST(SensorConvert, ExtremeStoredValuesStayFinite) {
  // Covers the int16 extremes and the analog span ends, converted under every listed sensor text
  // and kinds 0 to 4.
  const std::vector<std::int16_t> raw = {std::numeric_limits<std::int16_t>::min(), -1, 0, 4095,
                                         std::numeric_limits<std::int16_t>::max()};
  std::vector<std::string> texts = analogSensorChoices();
  for (const auto& list : {firstGenerationSensorTypes(), boxAccelChoices()})
    texts.insert(texts.end(), list.begin(), list.end());
  for (const std::string& text : texts) {
    for (int kind = 0; kind <= 4; ++kind) {
      for (double v : ConvertSeries(ParseSensor(text, kind), raw))
        EXPECT_TRUE(std::isfinite(v)) << text;
    }
  }
}

}  // namespace
}  // namespace vnx::channels
