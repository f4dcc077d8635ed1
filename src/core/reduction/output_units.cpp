#include "core/reduction/output_units.h"

namespace vnx::reduction {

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
      return {};
  }
}

std::string seriesUnit(const OutputTest& test, int code, bool metric) {
  int row = 0;
  if (code <= 0)
    row = 1 - code;
  else if (code == quantity::kFuelFlow)
    row = test.role(ChannelRole::FuelFlow);
  else
    return std::string(quantityUnit(code, metric));
  if (row < 1 || row > channels::kChannelRows) return {};
  const channels::SensorConversion c = test.conversionOf(row);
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
      return "%";
  }
}

}  // namespace vnx::reduction
