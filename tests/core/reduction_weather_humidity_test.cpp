// Dew point and relative humidity, both ways, including cold and dry air
// where the program's fit on its own runs away.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "core/reduction/weather_humidity.h"

namespace vnx::reduction {
namespace {

// The ends of the span where the dew-point fit is used as it stands.
constexpr double kFitLow = 0.05;
constexpr double kFitHigh = 2.0;

TEST(DewPoint, ProgramValuesAndLimits) {
  EXPECT_EQ(DewPoint(60, 50), 42.1);
  EXPECT_EQ(DewPoint(95, 60), 79.5);
  EXPECT_EQ(DewPoint(60, 0), std::nullopt);   // the caller keeps its own value
  EXPECT_EQ(DewPoint(60, -5), std::nullopt);  // a humidity below 0 is no reading either
  EXPECT_EQ(DewPoint(60, 150), DewPoint(60, 100));
  EXPECT_EQ(DewPoint(200, 100), kHighestDewPoint);
  EXPECT_EQ(DewPoint(-3000, 50), kLowestDewPoint);
}

TEST(DewPoint, ColdDryAirGivesAFiniteFrostPoint) {
  // On the fit alone -40 F at 1 % gives a dew point near -5e12 F.
  const auto td = DewPoint(-40, 1);
  ASSERT_TRUE(td.has_value());
  EXPECT_NEAR(*td, -122.6, 0.05);
  EXPECT_NEAR(DewPoint(-40, 100).value(), -40, 1);  // saturated air: at the air temperature
  for (double temp = -40; temp <= 20; temp += 10) {
    double before = kLowestDewPoint - 1;
    for (double rh : {0.001, 0.01, 0.1, 1.0, 2.0, 5.0, 10.0, 25.0, 50.0, 100.0}) {
      const double d = DewPoint(temp, rh).value();
      EXPECT_GE(d, before) << temp << " F, " << rh << " %";  // more water, higher dew point
      EXPECT_GE(d, kLowestDewPoint);
      EXPECT_LE(d, temp + 7) << temp << " F, " << rh << " %";
      before = d;
    }
  }
}

TEST(DewPoint, VapourCurveIsContinuousAndRising) {
  const double eps = 1e-9;
  EXPECT_NEAR(dewPointOfVapour(kFitLow - eps), dewPointOfVapour(kFitLow), 1e-5);
  EXPECT_NEAR(dewPointOfVapour(kFitHigh + eps), dewPointOfVapour(kFitHigh), 1e-5);
  EXPECT_NEAR(dewPointOfVapour(kFitLow), 7.980872, 1e-6);
  EXPECT_NEAR(dewPointOfVapour(kFitHigh), 102.202727, 1e-6);
  double before = -1e9;
  for (double pv = 1e-8; pv < 40; pv *= 1.01) {
    const double td = dewPointOfVapour(pv);
    ASSERT_TRUE(std::isfinite(td)) << pv;
    EXPECT_GT(td, before) << pv;
    before = td;
  }
  EXPECT_EQ(dewPointOfVapour(0), kLowestDewPoint);
  EXPECT_EQ(dewPointOfVapour(-1), kLowestDewPoint);
}

TEST(HumidityFromDewPoint, RoundTripOverAGrid) {
  for (double temp = -40; temp <= 110; temp += 10) {
    for (double rh : {1.0, 5.0, 10.0, 20.0, 35.0, 50.0, 65.0, 80.0, 95.0, 100.0}) {
      const double td = DewPoint(temp, rh).value();
      if (temp == 0 && td == 0) continue;  // reads as empty fields: 0 by rule
      const double back = HumidityFromDewPoint(temp, td);
      const double saturated = saturationPressure(temp);
      const double pv = saturated * rh / 100;
      // Within the fit's span the program searches in steps of 0.025 inHg; the
      // dew point's rounding to 0.1 F moves a little more. Outside, closed form.
      const double tolerance =
          pv >= kFitLow && pv <= kFitHigh ? 100 * 0.02 / saturated + 0.5 : 0.02 * rh + 0.1;
      EXPECT_NEAR(back, rh, tolerance) << temp << " F, " << rh << " %, dew point " << td;
    }
  }
}

TEST(HumidityFromDewPoint, ProgramSearchAndLimits) {
  // 42.1 F lies nearest the step at 0.25 inHg.
  EXPECT_NEAR(HumidityFromDewPoint(60, 42.1), 100 * 0.25 / saturationPressure(60), 1e-9);
  EXPECT_EQ(HumidityFromDewPoint(0, 0), 0);
  EXPECT_EQ(HumidityFromDewPoint(60, 80), 100);  // dew point above the air
  EXPECT_EQ(HumidityFromDewPoint(60, 1000), 100);
  const double dry = HumidityFromDewPoint(-40, -200);
  EXPECT_GE(dry, 0);
  EXPECT_LT(dry, 0.5);  // the dew point's floor
  // Below the fit's span the answer follows the dew point, not the first step.
  EXPECT_LT(HumidityFromDewPoint(-20, -60), HumidityFromDewPoint(-20, -40));
  EXPECT_LT(HumidityFromDewPoint(-20, -40), 100);
}

}  // namespace
}  // namespace vnx::reduction
