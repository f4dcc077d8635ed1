// Power and torque from the vehicle's acceleration: the speed window, the
// start and stop rules, missing samples, the ends of the run and the force model.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/reduction/vehicle_power.h"

namespace vnx::reduction {
namespace {

std::vector<double> ramp(int n, double first, double step) {
  std::vector<double> v;
  for (int k = 0; k < n; ++k) v.push_back(first + step * k);
  return v;
}

void expectSeries(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k)
    EXPECT_NEAR(got[k], want[k], 1e-9) << "sample " << k;
}

TEST(VehiclePower, WindowFollowsTheSampleRate) {
  EXPECT_EQ(powerWindow(0.01, false), 10);
  EXPECT_EQ(powerWindow(0.25, false), 8);
  EXPECT_EQ(powerWindow(0.4, false), 5);
  EXPECT_EQ(powerWindow(1, false), 3);
  EXPECT_EQ(powerWindow(0.01, true), 3);  // a forward accelerometer is fitted
  EXPECT_EQ(powerWindow(0, false), 0);
  EXPECT_EQ(powerWindow(-1, true), 0);
  EXPECT_TRUE(isForwardAccelerometerName("Accel., Forward"));
  EXPECT_TRUE(isForwardAccelerometerName("My F/B (long) Accel"));
  EXPECT_FALSE(isForwardAccelerometerName("Accel., Lateral"));
}

TEST(VehiclePower, RateOfChangeIsTheSlopeAcrossTheWindow) {
  // Three spread differences give the exact slope of a parabola: x = 10 + k²
  // changes by 2k per sample.
  std::vector<double> x;
  for (int k = 0; k < 40; ++k) x.push_back(10 + k * k);
  const auto r = speedRateOfChange(x, 10, 0.01);
  for (int k = 10; k < 30; ++k) EXPECT_NEAR(r[k], 2 * k / 0.01, 1e-6) << k;
  // The ends take the first and last computed value, and nothing past the array is read.
  for (int k = 0; k < 10; ++k) EXPECT_NEAR(r[k], r[10], 1e-9);
  for (int k = 30; k < 40; ++k) EXPECT_NEAR(r[k], r[29], 1e-9);

  std::vector<double> w3;
  for (int k = 0; k < 12; ++k) w3.push_back(10 + k * k);
  expectSeries(speedRateOfChange(w3, 3, 0.1),
               {60, 60, 60, 60, 80, 100, 120, 140, 160, 160, 160, 160});
}

TEST(VehiclePower, StartAndStopRules) {
  struct Case {
    const char* what;
    std::vector<double> speed;
    std::vector<double> rate;
  };
  const double s = 1 / 0.6;  // per unit of slope: 3 (2W - 4) h with W 3, h 0.1
  const Case cases[] = {
      // Moving off: the first W positions after the start give 0.
      {"start",
       {0, 0, 0, 0, 0, 0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50},
       {0, 0, 0, 0, 0, 0, 20 * s, 25 * s, 30 * s, 30 * s, 30 * s, 30 * s, 30 * s, 30 * s, 30 * s,
        30 * s}},
      // Stopping: the slope fades over the window, then nothing.
      {"stop",
       {40, 40, 40, 40, 40, 40, 40, 40, 0, 0, 0, 0, 0, 0, 0, 0},
       {0, 0, 0, 0, 0, -40 * 2 / 6.0 * s, -40 * 1 / 6.0 * s, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      // Stopping at the very end: the glance past the window falls off the
      // array and reads the last sample instead.
      {"stop at the end",
       {50, 50, 50, 50, 50, 50, 50, 50, 40, 30, 20, 0},
       {0, 0, 0, 0, 0, -10 * s, -20 * s, -30 * s, -50 * 2 / 6.0 * s, -50 * 2 / 6.0 * s,
        -50 * 2 / 6.0 * s, -50 * 2 / 6.0 * s}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectSeries(speedRateOfChange(c.speed, 3, 0.1), c.rate);
  }
}

TEST(VehiclePower, MissingSpeedBlanksItsWindowWhereverItLies) {
  struct Case {
    const char* what;
    int missingAt;
  };
  const Case cases[] = {{"middle", 10},
                        {"first sample", 0},
                        {"near the start", 1},
                        {"near the end", 18},
                        {"last sample", 19}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<double> x = ramp(20, 10, 2);
    x[c.missingAt] = -99;
    const auto r = speedRateOfChange(x, 3, 0.1);
    for (int k = 0; k < 20; ++k) {
      const double want = k == c.missingAt ? -99 : std::abs(k - c.missingAt) <= 3 ? 0 : 20;
      EXPECT_NEAR(r[k], want, 1e-9) << "sample " << k;
    }
  }
  // Too short for one window, or no usable sample time: all missing.
  expectSeries(speedRateOfChange(ramp(6, 1, 1), 3, 0.1), std::vector<double>(6, -99));
  expectSeries(speedRateOfChange(ramp(10, 1, 1), 3, 0), std::vector<double>(10, -99));
  EXPECT_TRUE(speedRateOfChange({}, 3, 0.1).empty());
}

TEST(VehiclePower, AccelerationIsLimited) {
  const std::vector<double> up = ramp(12, 10, 2);  // 20 units/s
  const std::vector<double> down = ramp(12, 100, -2);
  PowerRun run{up, {}, 0.1, 1.5, true};
  EXPECT_NEAR(vehicleAcceleration(run)[5], 20 * 1.5 / 32.17, 1e-12);
  run.feetPerSecond = 7 * 32.17 / 20;  // 7 g of noise
  EXPECT_EQ(vehicleAcceleration(run)[5], 5);
  run.speed = down;
  run.feetPerSecond = 4 * 32.17 / 20;
  EXPECT_EQ(vehicleAcceleration(run)[5], -3);
}

TEST(VehiclePower, ForceModelsOnAHandWorkedRun) {
  // Speed 10 + 2k units, 1.5 ft/s per unit: at sample 5 V = 30 ft/s and
  // a = 20 * 1.5 / 32.17 g; the engine at 4000 RPM gives an overall ratio of 200.
  const std::vector<double> speed = ramp(12, 10, 2);
  std::vector<double> rpm(12, 4000);
  rpm[2] = 0;
  rpm[7] = -99;
  const PowerRun run{speed, rpm, 0.1, 1.5, true};
  const VehicleConstants car{1000, 20, 0.01, 0.01};

  const auto simplePower = VehiclePower(run, car, *powerQuantity(19), 1);
  const auto fullPower = VehiclePower(run, car, *powerQuantity(7), 1);
  const auto fullTorque = VehiclePower(run, car, *powerQuantity(6), 1);
  EXPECT_NEAR(simplePower[5], 54.0550888, 1e-6);
  EXPECT_NEAR(fullPower[5], 76.9631307, 1e-6);
  EXPECT_NEAR(fullTorque[5], 101.0525906, 1e-6);

  EXPECT_EQ(fullTorque[2], 0);  // engine RPM 0
  EXPECT_EQ(fullTorque[7], -99);
  EXPECT_EQ(fullPower[7], -99);  // the rotating term needs the RPM
  EXPECT_NE(simplePower[7], -99);

  // Corrected to standard air: observed power over g; a multiplier scales the value.
  const auto corrected = VehiclePower(run, car, *powerQuantity(21), 0.8, 2);
  EXPECT_NEAR(corrected[5], 2 * simplePower[5] / 0.8, 1e-9);
  EXPECT_EQ(VehiclePower(run, car, *powerQuantity(17), 0), std::vector<double>(12, -99));

  // Standing still (speed 0, ratio 20) gives no power and no torque.
  const std::vector<double> still(12, 0);
  const PowerRun parked{still, rpm, 0.1, 1.5, true};
  for (double v : VehiclePower(parked, car, *powerQuantity(6), 1)) EXPECT_TRUE(v == 0 || v == -99);

  // Engine RPM shorter than the speed: the samples beyond it have no torque.
  const std::vector<double> shortRpm(8, 4000);
  const auto cut = VehiclePower({speed, shortRpm, 0.1, 1.5, true}, car, *powerQuantity(18), 1);
  EXPECT_NE(cut[7], -99);
  EXPECT_EQ(cut[8], -99);
}

TEST(VehiclePower, MissingSpeedMakesMissingPower) {
  std::vector<double> speed = ramp(20, 10, 2);
  speed[10] = -99;
  const std::vector<double> rpm(20, 5000);
  const auto power =
      VehiclePower({speed, rpm, 0.1, 1.5, true}, {1000, 20, 0.01, 0.01}, *powerQuantity(7), 1);
  EXPECT_EQ(power[10], -99);
  // A blanked neighbour has no acceleration left: only drag and rolling.
  const double v = 28 * 1.5;  // sample 9: speed 28
  EXPECT_NEAR(power[9], 0.0019137 * v * (0.01 * v * v + 20 * (1 + 0.01 * v)), 1e-9);
  for (double p : power) EXPECT_TRUE(std::isfinite(p));
}

TEST(VehiclePower, ConstantsFromTheSpecs) {
  VehicleSpecs specs{2000, 0.35, 22, 26, true, 4, 3.5, 8};
  VehicleConstants c = vehicleConstants(specs, 0.0762758);
  EXPECT_DOUBLE_EQ(c.mass, 2080);
  EXPECT_DOUBLE_EQ(c.rolling, 40);
  EXPECT_NEAR(c.aero, 0.00911993, 1e-8);
  EXPECT_NEAR(c.rotating, 1.04933158, 1e-8);  // displacement-based inertia, converter
  specs.bore = 0;
  specs.converter = false;
  EXPECT_NEAR(vehicleConstants(specs, 0.0762758).rotating, 1.10769231, 1e-8);
  specs.tireDiameter = 0;
  EXPECT_EQ(vehicleConstants(specs, 0.0762758).rotating, 0);

  EXPECT_FALSE(powerQuantity(8).has_value());
  const int codes[] = {6, 7, 16, 17, 18, 19, 20, 21};
  for (int code : codes) {
    const PowerQuantity q = *powerQuantity(code);
    EXPECT_EQ(q.torque, code % 2 == 0) << code;
    EXPECT_EQ(q.corrected, code == 16 || code == 17 || code == 20 || code == 21) << code;
    EXPECT_EQ(q.fullModel, code < 18) << code;
  }
}

}  // namespace
}  // namespace vnx::reduction
