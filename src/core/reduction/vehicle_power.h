#pragma once
// Power and torque from the measured acceleration of the vehicle: a road-load
// model (air drag, rolling resistance, the mass and the rotating parts), the
// power observed or corrected to standard air. Arrays hold one value per
// sample; -99 is missing, in and out.

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace vnx::reduction {

// What the model needs from the vehicle specs and the general engine notes.
struct VehicleSpecs {
  double weight = 0;           // lb (vehicle field 0)
  double dragCoefficient = 0;  // vehicle field 6
  double frontalArea = 0;      // sq ft (vehicle field 7)
  double tireDiameter = 0;     // in, the driven wheels (field 3 rear, field 2 front-wheel drive)
  bool converter = false;      // vehicle field 9 is item 1
  double bore = 0;             // in (engine notes field 1)
  double stroke = 0;           // in (engine notes field 3)
  double cylinders = 0;        // engine notes field 2
};

struct VehicleConstants {
  double mass = 0;      // M = 1.04 W
  double rolling = 0;   // Kr = 0.02 W
  double aero = 0;      // Ka = rho 0.5 Cd A / 32.2
  double rotating = 0;  // Kj = I / (D/12)², 0 without a tire size
};

// airDensity in lb/ft³ (the weather routine's rho).
VehicleConstants vehicleConstants(const VehicleSpecs& specs, double airDensity);

// The quantity codes of power and torque: 6/7 observed, 16/17 corrected (full
// model); 18/19 observed, 20/21 corrected (simple model); even codes torque.
struct PowerQuantity {
  bool torque = false;
  bool corrected = false;
  bool fullModel = true;
};
std::optional<PowerQuantity> powerQuantity(int code);

// A forward accelerometer in the channel table narrows the speed window.
bool isForwardAccelerometerName(std::string_view dataName);

struct PowerRun {
  std::span<const double> speed;      // the speed channel the output builder chose
  std::span<const double> engineRpm;  // channel row 1, sample for sample (may be shorter)
  double secondsPerSample = 0;        // h
  double feetPerSecond = 0;           // ft/s per unit of the speed channel
  bool forwardAccelerometer = false;
};

// W = 2/h rounded, within 3…10; 3 with a forward accelerometer; 0 when h is not above 0.
int powerWindow(double secondsPerSample, bool forwardAccelerometer);

// Rate of change of the speed channel in channel units per second, from a
// spread of three differences across ±window samples, with the start and stop
// rules (nothing while a start settles, a fading slope while stopping). A
// missing speed sample is -99 in the output and zeroes every output within
// window samples of it, wherever it lies. Samples without a full window take
// the nearest computed value. All -99 when the run is shorter than 2 window + 1
// samples or h or the window is unusable.
std::vector<double> speedRateOfChange(std::span<const double> speed, int window,
                                      double secondsPerSample);

// Acceleration in g, limited to -3…5.
std::vector<double> vehicleAcceleration(const PowerRun& run);

// Power (HP) or torque (ft·lb) per sample, times multiplier. -99 where the
// speed or acceleration is missing, where the engine RPM is missing and the
// quantity needs it (torque; power of the full model), and everywhere for a
// corrected quantity when g is not above 0. Engine RPM 0 gives torque 0; speed
// 0 an overall ratio of 20.
std::vector<double> VehiclePower(const PowerRun& run, const VehicleConstants& vehicle,
                                 PowerQuantity quantity, double g, double multiplier = 1);

}  // namespace vnx::reduction
