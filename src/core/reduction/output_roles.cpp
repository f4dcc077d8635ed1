/*
 * Finds which channel-table row serves each measurement role by searching sensor texts, 0 meaning
 * no match. It also reads the drive line from spec set 4 and the engine figures from set 2 into a
 * VehicleSetup. From that setup come the shaft factor and the expected gear ratios used for gear
 * detection.
 */
#include "core/reduction/output_roles.h"

#include <cmath>
#include <string>

#include "core/common/number_text.h"

namespace vnx::reduction {

namespace {

bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

bool isSpeedRow(const channels::ChannelSpec& c) {
  return c.used != 0 && (c.kind == 0 || c.kind == 1);
}

// Scans rows from..to inclusive, capped at kChannelRows; the first match wins, so table order
// decides between two candidates.
int firstRow(const channels::ChannelTable& table, int from, int to, auto&& matches) {
  for (int row = from; row <= to && row <= channels::kChannelRows; ++row)
    if (matches(table[static_cast<std::size_t>(row)])) return row;
  return 0;
}

}  // namespace

bool isDriveShaftSensor(const channels::ChannelSpec& spec) {
  return common::trimBlanks(spec.sensor).starts_with("Driv");
}

int FindRole(const channels::ChannelTable& table, ChannelRole role, bool fwd) {
  const int last = channels::kChannelRows;
  // Shock and word searches compare uppercase text, while the wheel, forward-acceleration and L/R
  // or F/B tests are case-sensitive.
  const auto upper = [](const channels::ChannelSpec& c) { return common::toUpperAscii(c.sensor); };
  const auto rearOrDrive = [](const channels::ChannelSpec& c) {
    return contains(c.sensor, "Rear") || contains(c.sensor, "Driv");
  };
  const auto front = [](const channels::ChannelSpec& c) { return contains(c.sensor, "Front"); };
  const auto shock = [&](std::string_view corner) {
    const std::string wanted = std::string(corner) + " SHOCK";
    return firstRow(table, 1, last,
                    [&](const channels::ChannelSpec& c) { return contains(upper(c), wanted); });
  };
  const auto word = [&](std::string_view w) {
    return firstRow(table, 1, last,
                    [&](const channels::ChannelSpec& c) { return contains(upper(c), w); });
  };
  switch (role) {
    case ChannelRole::EngineRpm:
      // Row 1 is taken as engine RPM without looking at it.
      return 1;
    case ChannelRole::DrivenWheel:
      // Wheels are searched from row 2, so row 1 is never a wheel. A "Driv" sensor counts as
      // driven in rear-wheel drive and as undriven in front-wheel drive.
      return firstRow(table, 2, last, [&](const channels::ChannelSpec& c) {
        return isSpeedRow(c) && (fwd ? front(c) : rearOrDrive(c));
      });
    case ChannelRole::UndrivenWheel:
      return firstRow(table, 2, last, [&](const channels::ChannelSpec& c) {
        return isSpeedRow(c) && (fwd ? rearOrDrive(c) : front(c));
      });
    case ChannelRole::ForwardAccel:
      return firstRow(table, 1, last, [](const channels::ChannelSpec& c) {
        return c.used != 0 &&
               (contains(c.sensor, "Accel., Forward") || contains(c.sensor, "F/B (long) Accel"));
      });
    case ChannelRole::LateralAccel:
      return firstRow(table, 1, last, [&](const channels::ChannelSpec& c) {
        // Unlike the forward acceleration, the lateral and longitudinal matches do not check used.
        return contains(c.sensor, "L/R ") && contains(upper(c), "ACCEL");
      });
    case ChannelRole::LongitudinalAccel:
      return firstRow(table, 1, last, [&](const channels::ChannelSpec& c) {
        return contains(c.sensor, "F/B ") && contains(upper(c), "ACCEL");
      });
    case ChannelRole::RfShock:
      return shock("RF");
    case ChannelRole::LfShock:
      return shock("LF");
    case ChannelRole::RrShock:
      return shock("RR");
    case ChannelRole::LrShock:
      return shock("LR");
    case ChannelRole::Steering:
      return word("STEERING");
    case ChannelRole::Brake:
      return word("BRAKE");
    case ChannelRole::Throttle:
      return word("THROTTLE");
    case ChannelRole::FuelFlow:
      // Fuel flow is searched only in rows 2 to 5.
      return firstRow(table, 2, 5, [](const channels::ChannelSpec& c) {
        return c.used != 0 && common::trimBlanks(c.sensor).starts_with("Fuel Flow");
      });
  }
  return 0;
}

VehicleSetup vehicleSetupOf(const store::SpecTable& specs) {
  const auto field = [&](int set, int f) {
    return common::leadingNumber(specs[static_cast<std::size_t>(store::specPos(set, f))]);
  };
  VehicleSetup v;
  v.weight = field(4, 0);
  v.finalDrive = field(4, 1);
  v.frontRadius = field(4, 2);
  v.rearRadius = field(4, 3);
  v.driveLayout = static_cast<int>(field(4, 4));
  // Unset specs would blank every speed; the results stay usable (and flagged)
  // with the stand-ins in place of just the values that are missing.
  const auto set = [](double value) { return value > 0 && std::isfinite(value); };
  v.specsMissing = !set(v.finalDrive) || !set(v.frontRadius) || !set(v.rearRadius);
  if (!set(v.finalDrive)) v.finalDrive = VehicleSetup::kStandInRatio;
  if (!set(v.frontRadius)) v.frontRadius = VehicleSetup::kStandInRadius;
  if (!set(v.rearRadius)) v.rearRadius = VehicleSetup::kStandInRadius;
  v.converter = field(4, 9) == 1;
  // Only layout item 4 with a positive field 18 moves the primary ratio from 1.
  if (v.driveLayout == 4 && field(4, 18) > 0) v.primaryRatio = field(4, 18);
  // At most six gears; the first field not above 0 ends the list, so later ratios are ignored.
  for (int g = 1; g <= 6; ++g) {
    const double r = field(4, 10 + g);
    if (!(r > 0)) break;
    v.gearRatios.push_back(r);
  }
  v.power.weight = v.weight;
  v.power.dragCoefficient = field(4, 6);
  v.power.frontalArea = field(4, 7);
  v.power.tireDiameter = v.drivenRadius();
  v.power.converter = v.converter;
  v.power.bore = field(2, 1);
  v.power.cylinders = field(2, 2);
  v.power.stroke = field(2, 3);
  return v;
}

double shaftFactorOf(const VehicleSetup& v, bool driveShaft) {
  // Example: final drive 4.11 and primary 1 give 4.11 for a wheel sensor and 1 for a drive-shaft
  // sensor.
  return (driveShaft ? 1 : v.finalDrive) * v.primaryRatio;
}

GearBox gearBoxOf(const VehicleSetup& v, bool driveShaft) {
  GearBox box;
  box.converter = v.converter;
  // Example: with a converter, a 2.5 gear on final drive 4 expects 2.5 × 4 × 1.04 = 10.4.
  const double factor = shaftFactorOf(v, driveShaft) * (v.converter ? 1.04 : 1);
  if (v.gearRatios.empty()) box.expected.push_back(factor);
  for (double r : v.gearRatios) box.expected.push_back(r * factor);
  return box;
}

}  // namespace vnx::reduction
