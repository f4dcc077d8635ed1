#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "core/calcmenus/calculators_air.h"
#include "core/common/number_text.h"
#include "core/reduction/weather_humidity.h"

namespace vnx::calcmenus {
namespace {

using common::formatPicture;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A hand-made table, not the shipped data: cell (j, i) holds 10 j + i, so the
// bilinear reading at row position y and column position x is 10 y + x exactly.
PsychroTable rampTable() {
  PsychroTable t{};
  for (std::size_t j = 0; j < t.size(); ++j)
    for (std::size_t i = 0; i < t[j].size(); ++i) t[j][i] = 10.0 * static_cast<double>(j) + static_cast<double>(i);
  return t;
}

std::string shown(const std::optional<double>& v, std::string_view picture) {
  return v ? formatPicture(*v, picture) : std::string("(empty)");
}

TEST(CalculatorsPsychrometer, RampTable) {
  struct Case {
    double dry, wet;
    std::optional<double> rh;
  };
  const Case cases[] = {
      {50, 41, 25},      // 10 °C, depression 5 °C: x = 4.5, 20 + 4.5 rounds up
      {50, 50, 20},      // no depression
      {68, 62.6, 43},    // 20 °C, depression 3 °C below the switch to 2-degree columns
      {59, 51.8, 34},    // 15 °C, depression 4 °C: x = 4
      {104, 104, 80},    // 40 °C: the table's last row, read without stepping past it
      {104, 68, 92},     // 40 °C and a 20 °C depression: the last cell's far corner
      {140, 140, 80},    // hotter than the table: read at its edge
      {104, 20, 92},     // deeper depression than the table: read at its edge
      {20, 14.6, 3},     // below freezing counts as 0 °C
      {50, 60, 20},      // wet above dry counts as no depression
      {32, 32, std::nullopt},  // a reading of 0 is no result
      {kNaN, 50, std::nullopt},
      {50, kInf, std::nullopt},
  };
  const PsychroTable table = rampTable();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dry << " / " << c.wet);
    const auto rh = psychrometerHumidity(c.dry, c.wet, table);
    ASSERT_EQ(rh.has_value(), c.rh.has_value());
    if (rh) {
      EXPECT_DOUBLE_EQ(*rh, *c.rh);
    }
  }
}

TEST(CalculatorsPsychrometer, MissingTableGivesNoResult) {
  const PsychroTable empty{};
  EXPECT_FALSE(psychrometerHumidity(80, 65, empty));
  EXPECT_FALSE(dewPointResult(1, {0, 0, 80, 65}, empty));
  EXPECT_FALSE(relativeHumidityResult(1, {0, 0, 80, 65}, empty));
}

TEST(CalculatorsDewPoint, Table) {
  struct Case {
    double air, rh;
    std::optional<double> dew;
  };
  const Case cases[] = {
      {70, 50, 51},
      {50, 10, 0},  // the fit goes negative; raised to 0
      {60, 100, 60},
      {70, 0, std::nullopt},
      {70, 0.001, 0},  // the fit runs off to minus infinity
      {kNaN, 50, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.air << " / " << c.rh);
    EXPECT_EQ(dewPointFromHumidity(c.air, c.rh), c.dew);
  }
  EXPECT_EQ(formatPicture(51, kDewPointPicture), "51");
}

TEST(CalculatorsDewPoint, NeverAboveTheAir) {
  for (double air : {40.0, 70.0, 90.0, 110.0}) {
    SCOPED_TRACE(air);
    const auto d = dewPointFromHumidity(air, 100);
    ASSERT_TRUE(d);
    EXPECT_LE(*d, air);
    EXPECT_GE(*d, air - 2);
  }
}

TEST(CalculatorsDewPoint, ByMethod) {
  const PsychroTable table = rampTable();
  EXPECT_EQ(dewPointResult(0, {70, 50, 0, 0}, table), dewPointFromHumidity(70, 50));
  // 104 °F dry with no depression reads 80 % from the ramp table.
  EXPECT_EQ(dewPointResult(1, {0, 0, 104, 104}, table), dewPointFromHumidity(104, 80));
  EXPECT_FALSE(dewPointResult(-1, {70, 50, 104, 104}, table));
  EXPECT_FALSE(dewPointResult(0, {70, 0, 104, 104}, table));
}

TEST(CalculatorsRelativeHumidity, ByMethod) {
  const PsychroTable table = rampTable();
  const auto fromDew = relativeHumidityResult(0, {70, 51, 0, 0}, table);
  ASSERT_TRUE(fromDew);
  EXPECT_DOUBLE_EQ(*fromDew, reduction::HumidityFromDewPoint(70, 51) + 0.049);
  EXPECT_GT(*fromDew, 45);
  EXPECT_LT(*fromDew, 55);
  EXPECT_EQ(shown(relativeHumidityResult(1, {0, 0, 50, 41}, table), kHumidityPicture), "25.0");
  EXPECT_EQ(shown(relativeHumidityResult(1, {0, 0, 104, 68}, table), kHumidityPicture), "92.0");
  EXPECT_FALSE(relativeHumidityResult(0, {0, 0, 0, 0}, table));
  EXPECT_FALSE(relativeHumidityResult(1, {0, 0, 32, 32}, table));
  EXPECT_FALSE(relativeHumidityResult(-1, {70, 51, 50, 41}, table));
}

TEST(CalculatorsJets, NumberOfADiameter) {
  EXPECT_EQ(jetNumber(0), 0);
  const double d = 0.072;
  EXPECT_DOUBLE_EQ(jetNumber(d), 75.1 + 4232 * d * d - 14990 * d * d * d - 1.6363 / d);
  EXPECT_GT(largestJetNumber(), 110);
  EXPECT_LT(largestJetNumber(), 125);
}

TEST(CalculatorsJets, DiameterRoundTrips) {
  // Small numbers send the quick search off below 0; they still find their diameter.
  for (double n : {1.0, 5.0, 20.0, 50.0, 60.0, 72.0, 85.0, 100.0, 110.0}) {
    SCOPED_TRACE(n);
    const auto d = jetDiameter(n);
    ASSERT_TRUE(d);
    EXPECT_GT(*d, 0);
    EXPECT_LT(std::abs(n / jetNumber(*d) - 1), 0.001);
  }
}

TEST(CalculatorsJets, BeyondTheFormulaIsEmpty) {
  EXPECT_EQ(jetDiameter(0), 0.0);
  EXPECT_TRUE(jetDiameter(largestJetNumber()));
  EXPECT_FALSE(jetDiameter(largestJetNumber() + 0.5));
  EXPECT_FALSE(jetDiameter(500));
  EXPECT_FALSE(jetDiameter(-5));
  EXPECT_FALSE(jetDiameter(kNaN));
  EXPECT_FALSE(jetDiameter(kInf));
}

}  // namespace
}  // namespace vnx::calcmenus
