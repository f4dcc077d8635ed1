/*
 * Works out the unit text and the torque/power conversion factor for an output series.
 * quantityUnit gives fixed unit words for computed quantity codes. seriesUnit sends channel rows
 * and fuel flow to the logger's sensor conversion, torque and power codes to the unit-preference
 * words, and every other code to quantityUnit. torquePowerFactor is the numeric partner of those
 * preference words: it scales the builder's ft-lb or HP values into the same units that seriesUnit
 * names. histogramUnit only covers histogram graphs.
 */
#include "core/reduction/output_units.h"

#include <string>

namespace vnx::reduction {

namespace {

constexpr double kNewtonMetresPerFootPound = 1.3558179483;
// 12 inches times 16 ounces per ft-lb.
constexpr double kOunceInchesPerFootPound = 192;
constexpr double kKilowattsPerHorsepower = 0.745699872;

}  // namespace

bool isTorqueCode(int code) {
  // These must match the torque cases of quantityUnit, or a series would be scaled without its
  // unit changing.
  return code == quantity::kTorque || code == 16 || code == 18 || code == 20;
}

bool isPowerCode(int code) {
  return code == quantity::kPower || code == quantity::kDragPower || code == 17 || code == 19 ||
         code == 21;
}

double torquePowerFactor(int code, long long unitsPreference) {
  if (isTorqueCode(code)) {
    // Preferences 1 and 2 both give Nm for torque. Only preference 1 also turns power into kW: a
    // power code with preference 2 falls through to 1 and stays in HP.
    if (unitsPreference == 1 || unitsPreference == 2) return kNewtonMetresPerFootPound;
    if (unitsPreference == 3) return kOunceInchesPerFootPound;
  }
  if (isPowerCode(code) && unitsPreference == 1) return kKilowattsPerHorsepower;
  return 1;
}

std::string_view quantityUnit(int code, bool metric) {
  switch (code) {
    case quantity::kEngineRpm:
    case quantity::kDriveshaftRpm:
      return "RPM";
    case quantity::kUndrivenSpeed:
    case quantity::kDrivenSpeed:
      return metric ? "KPH" : "MPH";
    case quantity::kAcceleration:
      return "g";
    case quantity::kTorque:
    case 16:
    case 18:
    case 20:
      return "ft-lb";
    case quantity::kPower:
    case quantity::kDragPower:
    case 17:
    case 19:
    case 21:
      return "HP";
    case quantity::kWheelSpin:
    case quantity::kClutchSlip:
    case quantity::kWheelSlide:
      return "%";
    case quantity::kRunTime:
    case quantity::kRecordingTime:
      return "s";
    default:
      // Channel rows (codes of 0 or less) and any code not listed have no fixed unit here.
      return {};
  }
}

namespace {

// The unit words of the preference ("Tq" stands for ft-lb there).
std::string torquePowerUnit(int code, long long unitsPreference) {
  // Only reached from seriesUnit for torque or power codes, so any code that is not torque is
  // taken as power.
  if (isTorqueCode(code)) {
    if (unitsPreference == 1 || unitsPreference == 2) return "Nm";
    if (unitsPreference == 3) return "OzIn";
    return "ft-lb";
  }
  return unitsPreference == 1 ? "kW" : "HP";
}

}  // namespace

std::string seriesUnit(const OutputTest& test, int code, bool metric) {
  int row = 0;
  // A code of 0 or less names a channel row counted from 1: code 0 is row 1, code -2 is row 3.
  if (code <= 0)
    row = 1 - code;
  else if (code == quantity::kFuelFlow)
    row = test.role(ChannelRole::FuelFlow);
  else if (isTorqueCode(code) || isPowerCode(code))
    return torquePowerUnit(code, test.specs().prefs[15]);
  else
    return std::string(quantityUnit(code, metric));
  // A fuel-flow role with no row, or a code beyond the table, has no unit.
  if (row < 1 || row > channels::kChannelRows) return {};
  const channels::SensorConversion c = test.conversionOf(row);
  // Switch channels carry on/off states, so they are shown without a unit.
  if (c.source == channels::SensorSource::Switch ||
      c.source == channels::SensorSource::RecordingSwitch)
    return {};
  // A shock's travel is drawn as its velocity.
  if (code <= 0 && test.channelLabel(row).find("Shock Vel") != std::string::npos)
    return c.unit.empty() ? std::string() : c.unit + "/s";
  return c.unit;
}

std::string_view histogramUnit(GraphKind kind) {
  switch (kind) {
    case GraphKind::TimeAtRpm:
    case GraphKind::TimeAtRpmAccelerating:
      return "s";
    case GraphKind::Data:
      return {};
    default:
      // Every histogram kind other than the two time-at-RPM kinds and Data is a percentage.
      return "%";
  }
}

}  // namespace vnx::reduction
