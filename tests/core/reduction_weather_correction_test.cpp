// The weather routine: entry types, sources, the standard day, hot and high
// air, and inputs far outside any weather.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/reduction/weather.h"

namespace vnx::reduction {
namespace {

struct WeatherCase {
  const char* what;
  WeatherInputs in;
  double g;
  const char* corrFactor;
  double rho;
  double p;
  double da;
  double dda;
  double dewPoint;
};

// Reference values worked by hand from the formulas (to 4-5 places).
TEST(WeatherCorrection, EntryTypesTable) {
  constexpr double kStdRho = 0.0762758;
  const WeatherCase cases[] = {
      {"standard day", {1, 29.92, 60, 0, 0}, 1, "1.000", kStdRho, 29.92, 100.5, 126.4, 0},
      {"RH 50 at 60 F",
       {0, 29.92, 60, 50, 0},
       0.990948,
       "1.009",
       0.0760540,
       29.92,
       199.9,
       389.9,
       42.1},
      {"hot, humid, mile high",
       {0, 29.92, 95, 60, 5280},
       0.727819,
       "1.374",
       0.0582108,
       24.74358,
       9039.5,
       9879.0,
       79.5},
      {"observed baro: elevation ignored",
       {3, 24.5, 100, 70, 5000},
       0.725054,
       "1.379",
       0.0573624,
       24.5,
       9509.0,
       10119.1,
       70},
      {"altimeter: baro ignored",
       {5, 28.0, 85, 55, 6000},
       0.734466,
       "1.362",
       0.0582961,
       24.11968,
       8992.6,
       9355.3,
       55},
      {"altimeter 0, humidity 0", {4, 25.0, 60, 0, 0}, 1, "1.000", kStdRho, 29.92, 100.5, 126.4, 0},
      {"observed, RH 0", {2, 29.92, 60, 0, 3000}, 1, "1.000", kStdRho, 29.92, 100.5, 126.4, 0},
      {"weather station: elevation ignored",
       {6, 29.92, 60, 0, 3000},
       1,
       "1.000",
       kStdRho,
       29.92,
       100.5,
       126.4,
       0},
      // Empty fields: no pressure at all; the density falls back to standard air.
      {"all empty", {0, 0, 0, 0, 0}, 0.1, "10.000", kStdRho, 0, 145351, 145351, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const WeatherResult r = WeatherCorrection(c.in);
    EXPECT_NEAR(r.g, c.g, 2e-6);
    EXPECT_EQ(r.corrFactorText, c.corrFactor);
    EXPECT_NEAR(r.airDensity, c.rho, 2e-7);
    EXPECT_NEAR(r.stationPressure, c.p, 1e-5);
    EXPECT_NEAR(r.densityAltitude, c.da, 0.1);
    EXPECT_NEAR(r.dryDensityAltitude, c.dda, 0.1);
    EXPECT_DOUBLE_EQ(r.dewPoint, c.dewPoint);
  }
}

TEST(WeatherCorrection, ObservedBarometerIsTheStationPressureOfTheCorrectedOne) {
  // The same air entered two ways gives the same answer.
  const double observed = stationPressure(30.1, 2500);
  const WeatherResult corrected = WeatherCorrection({1, 30.1, 75, 50, 2500});
  const WeatherResult atTrack = WeatherCorrection({3, observed, 75, 50, 0});
  EXPECT_DOUBLE_EQ(corrected.g, atTrack.g);
  EXPECT_DOUBLE_EQ(corrected.densityAltitude, atTrack.densityAltitude);
  // And the altimeter types read the elevation field as pressure altitude.
  EXPECT_DOUBLE_EQ(WeatherCorrection({5, 0, 75, 50, 2500}).g,
                   WeatherCorrection({1, 29.92, 75, 50, 2500}).g);
}

TEST(WeatherCorrection, WorseAirGivesASmallerFactor) {
  double before = 4;
  for (double temp = -20; temp <= 120; temp += 10) {
    const double g = WeatherCorrection({1, 29.92, temp, 20, 0}).g;
    EXPECT_LT(g, before) << temp;
    before = g;
  }
  before = 4;
  for (double elevation = -1000; elevation <= 10000; elevation += 1000) {
    const double g = WeatherCorrection({1, 29.92, 70, 40, elevation}).g;
    EXPECT_LT(g, before) << elevation;
    before = g;
  }
  before = 4;
  for (double rh = 5; rh <= 100; rh += 5) {
    const double g = WeatherCorrection({0, 29.92, 90, rh, 0}).g;
    EXPECT_LT(g, before) << rh;
    before = g;
  }
}

TEST(WeatherCorrection, ColdDryAirIsNotInflated) {
  // -40 F at 1 %: the dew point is very low, but the air is simply dry and
  // dense; the factor must not collapse to its floor of 0.1.
  const WeatherResult r = WeatherCorrection({0, 29.92, -40, 1, 0});
  EXPECT_NEAR(r.g, 1.133314, 1e-5);
  EXPECT_EQ(r.corrFactorText, ".882");
  EXPECT_GE(r.dewPoint, kLowestDewPoint);
  EXPECT_LT(r.dewPoint, -40);
  EXPECT_NEAR(r.vapourPressure, 0.018633, 1e-6);
  // Drier never reads as wetter: the factor cannot fall below the one for a
  // 0 F dew point at the same temperature, for any cold, dry reading.
  const double dewPoint0 = WeatherCorrection({1, 29.92, -40, 0, 0}).g;
  for (double temp = -40; temp <= 0; temp += 5) {
    for (double rh : {0.01, 0.1, 1.0, 5.0, 20.0}) {
      const WeatherResult w = WeatherCorrection({0, 29.92, temp, rh, 0});
      EXPECT_GT(w.g, 1.0) << temp << " F, " << rh << " %";
      EXPECT_LT(w.g, 1.2) << temp << " F, " << rh << " %";
      if (temp == -40) {
        EXPECT_GE(w.g, dewPoint0 - 1e-12);
      }
    }
  }
  // A typed dew point far below the fit reads as the fit's driest air.
  EXPECT_DOUBLE_EQ(vapourPressure(-100), vapourPressure(-16.133539));
  EXPECT_LT(vapourPressure(-16.133539), vapourPressure(-10));
}

TEST(WeatherCorrection, InputsOutsideAnyWeatherStayFinite) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const WeatherInputs inputs[] = {
      {1, 29.92, -460, 0, 0},  {1, 29.92, -1000, 0, 0}, {1, 1e300, 60, 0, 0},
      {1, 29.92, 60, 0, -5e4}, {1, 29.92, 60, 0, 1e9},  {1, -30, 60, 0, 0},
      {1, 29.92, 60, 900, 0},  {0, 29.92, 60, 1e6, 0},  {1, kNaN, kInf, -kInf, kNaN},
      {5, 0, 60, 0, 80000},    {0, 0.01, 60, 100, 0},   {-1, 29.92, 60, 0, 0},
  };
  for (const auto& in : inputs) {
    const WeatherResult r = WeatherCorrection(in);
    const double values[] = {r.g,
                             r.airDensity,
                             r.stationPressure,
                             r.vapourPressure,
                             r.densityAltitude,
                             r.dryDensityAltitude,
                             r.dewPoint};
    for (double v : values) EXPECT_TRUE(std::isfinite(v)) << in.entryType << " " << in.baro;
    EXPECT_GE(r.g, 0.1);
    EXPECT_LE(r.g, 3);
    EXPECT_GE(r.stationPressure, 0);
    EXPECT_FALSE(r.corrFactorText.empty());
  }
  // Elevation so far below sea level that the pressure formula divides by 0 or less.
  EXPECT_EQ(stationPressure(29.92, -45668.5), 0);
}

TEST(WeatherCorrection, SourcesTakeTheirOwnValues) {
  const std::vector<std::string> fields = {"1", "29.92", "60", "42.1", ""};
  const double g = WeatherCorrection(99, fields).g;
  EXPECT_DOUBLE_EQ(WeatherCorrection(weather_source::kConditionsScreen, fields).g, g);
  EXPECT_DOUBLE_EQ(WeatherCorrection(weather_source::kCompareTest, fields).g, g);
  // The station shows a dew point, live readings a relative humidity; both at the track.
  EXPECT_DOUBLE_EQ(WeatherCorrection(weather_source::kWeatherStation, fields, {29.92, 60, 42.1}).g,
                   g);
  EXPECT_DOUBLE_EQ(WeatherCorrection(weather_source::kLiveReadings, fields, {29.92, 60, 50}).g, g);
  EXPECT_EQ(weatherSourceAir(weather_source::kLiveReadings, {}, {29.5, 60, 0}).dewPoint, 0);
  EXPECT_EQ(weatherSourceAir(weather_source::kWeatherStation, fields, {29.5, 70, 40}).elevation, 0);
}

TEST(WeatherCorrection, FieldsReadAsTheSpecTableHoldsThem) {
  const std::vector<std::string> fields = {" 2 ", "29.5abc", "x", "55", "1200"};
  const WeatherInputs in = weatherInputsFromFields(fields);
  EXPECT_EQ(in.entryType, 2);
  EXPECT_EQ(in.baro, 29.5);
  EXPECT_EQ(in.airTemp, 0);  // not a number counts as 0
  EXPECT_EQ(in.humidity, 55);
  EXPECT_EQ(in.elevation, 1200);
  const WeatherInputs few = weatherInputsFromFields(std::vector<std::string>{"-1", "30"});
  EXPECT_EQ(few.entryType, -1);
  EXPECT_EQ(few.baro, 30);
  EXPECT_EQ(few.elevation, 0);
  EXPECT_EQ(weatherInputsFromFields({}).entryType, 0);
}

TEST(WeatherCorrection, CorrectedTimesKeepMissingValues) {
  const std::vector<double> elapsed = {1.5, 4.0, -99, 9.0, 12.0};
  const auto corrected = correctedElapsedTimes(elapsed, 0.9);
  EXPECT_EQ(corrected, (std::vector<double>{1.5 * 0.9, 4.0 * 0.9, -99, 9.0 * 0.9, 12.0 * 0.9}));
  const auto segments = correctedSegmentTimes(elapsed, 0.9);
  ASSERT_EQ(segments.size(), 5u);
  EXPECT_DOUBLE_EQ(segments[0], 1.35);
  EXPECT_DOUBLE_EQ(segments[1], 4.0 * 0.9 - 1.35);
  EXPECT_EQ(segments[2], -99);
  EXPECT_EQ(segments[3], -99);
  EXPECT_DOUBLE_EQ(segments[4], 12.0 * 0.9 - 9.0 * 0.9);
}

}  // namespace
}  // namespace vnx::reduction
