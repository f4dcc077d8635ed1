#pragma once
// What the output builder reads from a test's specs: which channel plays which
// role (found by the sensor texts) and the vehicle's drive line.

#include <vector>

#include "core/channels/channel_spec.h"
#include "core/reduction/output_gear.h"
#include "core/reduction/vehicle_power.h"
#include "core/store/spec_table.h"

namespace vnx::reduction {

enum class ChannelRole {
  EngineRpm,
  DrivenWheel,
  UndrivenWheel,
  ForwardAccel,
  LateralAccel,
  LongitudinalAccel,
  RfShock,
  LfShock,
  RrShock,
  LrShock,
  Steering,
  Brake,
  Throttle,
  FuelFlow,
};

// The ChannelRow of a role; 0 when the table has none. Wheel speeds are looked
// for among the RPM and frequency rows only.
int FindRole(const channels::ChannelTable& table, ChannelRole role, bool frontWheelDrive);

// A driven speed sensor on the drive shaft (its text begins "Driv").
bool isDriveShaftSensor(const channels::ChannelSpec& spec);

// SpecSet 4 (and the engine notes) as the builder uses them.
struct VehicleSetup {
  double weight = 0;
  double finalDrive = 0;           // field 1
  double frontRadius = 0;          // field 2, inches
  double rearRadius = 0;           // field 3
  int driveLayout = -1;            // field 4: item 1 front-wheel drive, item 4 with a primary ratio
  bool converter = false;          // field 9 item 1
  double primaryRatio = 1;         // field 18 with layout item 4; 1 when not above 0
  std::vector<double> gearRatios;  // fields 11.. up to the first that is not above 0
  VehicleSpecs power;
  // A tire radius or the final drive was not set: the builder warns once and
  // works with the stand-ins below in their place.
  bool specsMissing = false;
  static constexpr double kStandInRatio = 4;
  static constexpr double kStandInRadius = 12;

  bool frontWheelDrive() const { return driveLayout == 1; }
  double drivenRadius() const { return frontWheelDrive() ? frontRadius : rearRadius; }
  double undrivenRadius() const { return frontWheelDrive() ? rearRadius : frontRadius; }
};
VehicleSetup vehicleSetupOf(const store::SpecTable& specs);

// The expected overall ratios of the gears for a driven sensor: the shaft
// factor is the final drive for a wheel and 1 for a drive shaft. A direct
// drive (no gear ratios) is one gear of 1.
GearBox gearBoxOf(const VehicleSetup& vehicle, bool driveShaft);
double shaftFactorOf(const VehicleSetup& vehicle, bool driveShaft);

}  // namespace vnx::reduction
