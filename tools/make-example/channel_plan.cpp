/*
 * Builds, per logger family, the ordered list of channel rows a generated example records, each
 * with its sensor text, the car quantity it samples and how that value is stored. Calibrations
 * come from two-point ranges, from volt polynomials rescaled to counts or from count tables; each
 * precomputes its value for every count 0..4095 when built, so countFor can invert it by binary
 * search. channelPlan picks the family's row builder, quantityValue reads a row's quantity from a
 * CarSample, and PlannedChannel::stored turns that value into the 16-bit sample.
 */
#include "make-example/channel_plan.h"

#include <algorithm>
#include <cmath>

namespace vnx::make_example {

namespace {

// Highest A/D count; tabulate and countFor work over 0..kMaxCount.
constexpr int kMaxCount = 4095;
constexpr double kVoltPerCount = 5.0 / 4096.0;  // analog rows: 4096 counts = 5 V

// Two-point texts: 0.5 V .. 4.5 V in counts.
constexpr double kLow = 410, kHigh = 3686;
// Straight line through (r1, e1) and (r2, e2). For the throttle, 410..3686 onto 0..100 gives a
// slope of 100/3276 ≈ 0.0305 and an offset of about -12.5, so count 2048 reads 50 %.
Calibration twoPoint(double r1, double r2, double e1, double e2) {
  const double a1 = (e2 - e1) / (r2 - r1);
  return Calibration::polynomial(e2 - a1 * r2, a1);
}

// Sensor polynomials written in volts, turned into counts.
Calibration inVolts(double b0, double b1, double b2 = 0, double b3 = 0) {
  // With V = v c, a term b_k V^k becomes b_k v^k c^k, so each coefficient is scaled by v to the
  // power of its degree; count 2048 stands for 2.5 V.
  const double v = kVoltPerCount;
  return Calibration::polynomial(b0, b1 * v, b2 * v * v, b3 * v * v * v);
}

Calibration rtdFluid() {
  return inVolts(306.2, -103.27, 20.97, -2.4531);
}
Calibration rtdAir() {
  return inVolts(274, -107.1, 26.23, -3.17);
}
Calibration rtd80Psi() {
  return inVolts(-1.44, 5.507, 11.2044);
}
Calibration msi600(double range) {
  // 3276.8 counts span the 4 V from 0.5 V to 4.5 V at 819.2 counts per volt; the offset puts count
  // 409.6 at zero, so with range 100 count 3686.4 reads 100.
  const double a1 = range / 3276.8;  // 0.5 .. 4.5 V
  return Calibration::polynomial(-409.6 * a1, a1);
}
Calibration thermocouple() {
  // Linear from 36 at count 0 to 36 + 2053 = 2089 at count 4095.
  return Calibration::polynomial(36, 2053.0 / 4095.0);
}
Calibration boxAccel() {
  // Count 2048 reads 0; counts 0 and 4096 read -5 and +5.
  return Calibration::polynomial(-5, 10.0 / 4096.0);
}
Calibration boxVolts() {
  // Count 0 reads 1.4 and count 2048 reads 11.4.
  return Calibration::polynomial(1.4, 20.0 / 4096.0);
}
Calibration airFuelTable() {
  const double k = 819.2;  // counts per volt
  // Breakpoints given in volts and scaled to counts; value interpolates between them, so count
  // 1454.08 (1.775 V, midway from 1.6 V to 1.95 V) reads 13.675, count 0 reads 8.5 and counts of
  // 4096 or more read 25.
  return Calibration::table({{0, 8.5},
                             {1.6 * k, 13},
                             {1.95 * k, 14.35},
                             {2.09 * k, 15},
                             {2.3 * k, 17},
                             {2.5 * k, 20.5},
                             {5 * k, 25}});
}

// RPM rows store the value itself, and their noise is a fraction of the reading, 0.15 %. The
// caller picks kind: 0 for the engine row, 1 for the other RPM rows here.
PlannedChannel rpmRow(int row, int kind, std::string name, std::string sensor, Quantity q) {
  PlannedChannel c;
  c.row = row;
  c.kind = kind;
  c.used = true;
  c.name = std::move(name);
  c.sensor = std::move(sensor);
  c.quantity = q;
  c.storage = Storage::Rpm;
  c.noise = 0.0015;
  return c;
}

// Analog rows are kind 2; noise is in the quantity's own units, e.g. 0.3 for a fluid temperature.
PlannedChannel analogRow(int row, std::string name, std::string sensor, Quantity q, Calibration cal,
                         double noise) {
  PlannedChannel c;
  c.row = row;
  c.kind = 2;
  c.used = true;
  c.name = std::move(name);
  c.sensor = std::move(sensor);
  c.quantity = q;
  c.storage = Storage::Analog;
  c.calibration = std::move(cal);
  c.noise = noise;
  return c;
}

// Switch rows are kind 3 with no calibration and no noise.
PlannedChannel switchRow(int row, std::string name, std::string sensor, Quantity q) {
  PlannedChannel c;
  c.row = row;
  c.kind = 3;
  c.used = true;
  c.name = std::move(name);
  c.sensor = std::move(sensor);
  c.quantity = q;
  c.storage = Storage::Switch;
  return c;
}

// Left with used false, Rpm storage and no quantity; row 30 is named "Chnl #30".
PlannedChannel unusedRow(int row, int kind) {
  PlannedChannel c;
  c.row = row;
  c.kind = kind;
  c.name = "Chnl #" + std::to_string(row);
  c.sensor = "Not Being Used";
  return c;
}

constexpr const char* kEngine = "8 Cylinder,  4 Stroke";
constexpr const char* kDriveshaft = "Driveshaft RPM, 2 Magnets";
constexpr const char* kFrontWheel = "Front Wheel RPM, 4 Magnets";
constexpr const char* kRearWheel = "Rear Wheel RPM, 4 Magnets";

// Varnix II: rows 1..29 are all used, row 30 is the lap timer only with a beacon, and row 31 is
// always unused, 31 rows in all.
void varnix2(ChannelPlan& p) {
  auto& c = p.channels;
  c.push_back(rpmRow(1, 0, "EngRPM", kEngine, Quantity::EngineRpm));
  c.push_back(rpmRow(2, 1, "Driveshaft", kDriveshaft, Quantity::DriveshaftRpm));
  c.push_back(rpmRow(3, 1, "LF Wheel", kFrontWheel, Quantity::LfWheelRpm));
  c.push_back(rpmRow(4, 1, "RF Wheel", kFrontWheel, Quantity::RfWheelRpm));
  c.push_back(rpmRow(5, 1, "LR Wheel", kRearWheel, Quantity::LrWheelRpm));
  c.push_back(analogRow(6, "Throttle", "Throttle 410-3686=0-100 %", Quantity::Throttle,
                        twoPoint(kLow, kHigh, 0, 100), 0.2));
  c.push_back(
      analogRow(7, "Water Temp", "Std RTD Fluid Temp", Quantity::WaterTemp, rtdFluid(), 0.3));
  c.push_back(analogRow(8, "Oil Temp", "Std RTD Fluid Temp", Quantity::OilTemp, rtdFluid(), 0.3));
  c.push_back(
      analogRow(9, "Oil Press", "100 PSI MSI600 Sensor", Quantity::OilPressure, msi600(100), 0.4));
  c.push_back(
      analogRow(10, "Fuel Press", "Std RTD 80 PSI", Quantity::FuelPressure, rtd80Psi(), 0.3));
  c.push_back(
      analogRow(11, "Exh #1", "Std Thermocouple, Exh #1", Quantity::Exhaust1, thermocouple(), 4));
  c.push_back(
      analogRow(12, "Exh #2", "Std Thermocouple, Exh #2", Quantity::Exhaust2, thermocouple(), 4));
  c.push_back(analogRow(13, "Brake Front", "Brake 410-3686=0-2000 psi", Quantity::BrakeFront,
                        twoPoint(kLow, kHigh, 0, 2000), 4));
  c.push_back(analogRow(14, "Brake Rear", "Brake 410-3686=0-2000 psi", Quantity::BrakeRear,
                        twoPoint(kLow, kHigh, 0, 2000), 4));
  c.push_back(analogRow(15, "Steering", "Steering 2048-3686=0-180 deg", Quantity::Steering,
                        twoPoint(2048, kHigh, 0, 180), 0.4));
  c.push_back(analogRow(16, "LF Shock", "LF Shock 410-3686=0-4 in", Quantity::ShockLf,
                        twoPoint(kLow, kHigh, 0, 4), 0.006));
  c.push_back(analogRow(17, "RF Shock", "RF Shock 410-3686=0-4 in", Quantity::ShockRf,
                        twoPoint(kLow, kHigh, 0, 4), 0.006));
  c.push_back(analogRow(18, "LR Shock", "LR Shock 410-3686=0-4 in", Quantity::ShockLr,
                        twoPoint(kLow, kHigh, 0, 4), 0.006));
  c.push_back(analogRow(19, "RR Shock", "RR Shock 410-3686=0-4 in", Quantity::ShockRr,
                        twoPoint(kLow, kHigh, 0, 4), 0.006));
  c.push_back(analogRow(20, "A/F Ratio", "VN2-AFx A/F Sensor-Gas", Quantity::AirFuel,
                        airFuelTable(), 0.05));
  c.push_back(analogRow(21, "Intake Air", "Std RTD Air Temp", Quantity::IntakeAir, rtdAir(), 0.3));
  c.push_back(analogRow(22, "Lat Accel", "L/R (lat) Accel", Quantity::LatG, boxAccel(), 0.015));
  c.push_back(analogRow(23, "Long Accel", "F/B (long) Accel", Quantity::LongG, boxAccel(), 0.015));
  c.push_back(analogRow(24, "Vert Accel", "U/D (vert) Accel", Quantity::VertG, boxAccel(), 0.02));
  c.push_back(
      analogRow(25, "Power Volts", "Box Power Volts", Quantity::BoxVolts, boxVolts(), 0.01));
  c.push_back(switchRow(26, "Brake Light", "Switch, Brake", Quantity::BrakeLight));
  c.push_back(switchRow(27, "WOT", "Switch, Throttle", Quantity::WideOpen));
  c.push_back(switchRow(28, "Fan", "Switch, General", Quantity::Fan));
  c.push_back(switchRow(29, "Radio", "Switch, General", Quantity::Radio));
  if (p.beacon) {
    // A timer text beginning with "2" is the lap timer the lap finder looks for.
    PlannedChannel t;
    t.row = 30;
    t.kind = 4;
    t.used = true;
    t.name = "Lap Timer";
    t.sensor = "2 Lap Timer";
    t.quantity = Quantity::LapTimer;
    // Timer storage makes stored return 0; the beacon times are not written as samples.
    t.storage = Storage::Timer;
    c.push_back(t);
  } else {
    c.push_back(unusedRow(30, 4));
  }
  c.push_back(unusedRow(31, 4));
}

// Umbrax II: 14 used rows, of which 12..14 are the built-in weather station.
void umbrax2(ChannelPlan& p) {
  auto& c = p.channels;
  c.push_back(rpmRow(1, 0, "EngRPM", kEngine, Quantity::EngineRpm));
  c.push_back(rpmRow(2, 1, "Driveshaft", kDriveshaft, Quantity::DriveshaftRpm));
  c.push_back(analogRow(3, "Throttle", "Throttle 410-3686=0-100 %", Quantity::Throttle,
                        twoPoint(kLow, kHigh, 0, 100), 0.2));
  c.push_back(
      analogRow(4, "Water Temp", "Std RTD Fluid Temp", Quantity::WaterTemp, rtdFluid(), 0.3));
  c.push_back(analogRow(5, "Oil Temp", "Std RTD Fluid Temp", Quantity::OilTemp, rtdFluid(), 0.3));
  c.push_back(
      analogRow(6, "Oil Press", "100 PSI MSI600 Sensor", Quantity::OilPressure, msi600(100), 0.4));
  c.push_back(
      analogRow(7, "Fuel Press", "Std RTD 80 PSI", Quantity::FuelPressure, rtd80Psi(), 0.3));
  c.push_back(analogRow(8, "Lat Accel", "L/R (lat) Accel", Quantity::LatG, boxAccel(), 0.015));
  c.push_back(analogRow(9, "Long Accel", "F/B (long) Accel", Quantity::LongG, boxAccel(), 0.015));
  c.push_back(analogRow(10, "A/F Ratio", "VN2-AFx A/F Sensor-Gas", Quantity::AirFuel,
                        airFuelTable(), 0.05));
  c.push_back(
      analogRow(11, "Power Volts", "Box Power Volts", Quantity::BoxVolts, boxVolts(), 0.01));
  // The box's own weather station, with the fixed conversions of those rows.
  c.push_back(analogRow(12, "Baro Pres", "Internal Barometer", Quantity::Baro,
                        Calibration::polynomial(3.115421187226478, 0.0080105410825457), 0.003));
  // These constants are the same ones umbraxWeatherCounts in the simulator inverts, so its counts
  // read back as the simulated weather.
  c.push_back(analogRow(13, "Humidity", "Internal Humidity", Quantity::Humidity,
                        Calibration::polynomial(-39.01935483870968, 0.05709740423387096), 0.15));
  c.push_back(analogRow(14, "Box Temp", "Internal Box Temp", Quantity::BoxTemp,
                        Calibration::polynomial(22, 0.1125), 0.1));
}

// First generation: three RPM rows for Varnix3ch; Varnix4ch gets a fourth, and its row 3 carries
// lap marks instead of the RF wheel when a beacon is recorded.
void firstGeneration(ChannelPlan& p, bool fourChannels) {
  auto& c = p.channels;
  c.push_back(rpmRow(1, 0, "EngRPM", kEngine, Quantity::EngineRpm));
  c.push_back(rpmRow(2, 1, "Driveshaft", kDriveshaft, Quantity::DriveshaftRpm));
  if (!fourChannels) {
    c.push_back(rpmRow(3, 1, "LF Wheel", kFrontWheel, Quantity::LfWheelRpm));
    return;
  }
  if (p.beacon) {
    PlannedChannel marks = rpmRow(3, 1, "Lap Marks", "Lap Timer", Quantity::LapMarks);
    marks.storage = Storage::Marks;
    // Lap marks get no noise added.
    marks.noise = 0;
    c.push_back(marks);
  } else {
    c.push_back(rpmRow(3, 1, "RF Wheel", kFrontWheel, Quantity::RfWheelRpm));
  }
  c.push_back(rpmRow(4, 1, "LF Wheel", kFrontWheel, Quantity::LfWheelRpm));
}

}  // namespace

// Reaches the empty name only for a value outside the five enumerators.
std::string_view familyName(Family family) {
  switch (family) {
    case Family::Varnix2:
      return "varnix2";
    case Family::Varnix3ch:
      return "varnix3ch";
    case Family::Varnix4ch:
      return "varnix4ch";
    case Family::Umbrax2:
      return "umbrax2";
    case Family::Ez:
      return "ez";
  }
  return "";
}

// Linear search over the five names; family is left untouched when nothing matches, so "Varnix2"
// with a capital fails.
bool familyFromName(std::string_view name, Family& family) {
  for (Family f :
       {Family::Varnix2, Family::Varnix3ch, Family::Varnix4ch, Family::Umbrax2, Family::Ez})
    if (familyName(f) == name) {
      family = f;
      return true;
    }
  return false;
}

// Value for the logger specs' position 0; a value outside the enumerators gives 2, the same as
// Varnix2.
int loggerTypeOf(Family family) {
  switch (family) {
    case Family::Varnix3ch:
      return 0;
    case Family::Varnix4ch:
      return 1;
    case Family::Varnix2:
      return 2;
    case Family::Umbrax2:
      return 3;
    case Family::Ez:
      return 4;
  }
  return 2;
}

// True for every family but the two first-generation ones: Varnix2, Umbrax2 and Ez.
bool secondGeneration(Family family) {
  return family != Family::Varnix3ch && family != Family::Varnix4ch;
}

// Switches read 1 or 0; None, LapTimer and LapMarks read 0 through the default.
double quantityValue(Quantity q, const CarSample& s) {
  switch (q) {
    case Quantity::EngineRpm:
      return s.engineRpm;
    case Quantity::DriveshaftRpm:
      return s.driveshaftRpm;
    case Quantity::LfWheelRpm:
      return s.wheelRpm[0];
    case Quantity::RfWheelRpm:
      return s.wheelRpm[1];
    case Quantity::LrWheelRpm:
      return s.wheelRpm[2];
    case Quantity::Throttle:
      return s.throttle;
    case Quantity::WaterTemp:
      return s.waterTemp;
    case Quantity::OilTemp:
      return s.oilTemp;
    case Quantity::IntakeAir:
      return s.intakeAir;
    case Quantity::OilPressure:
      return s.oilPressure;
    case Quantity::FuelPressure:
      return s.fuelPressure;
    case Quantity::Exhaust1:
      return s.exhaust[0];
    case Quantity::Exhaust2:
      return s.exhaust[1];
    case Quantity::BrakeFront:
      return s.brakeFront;
    case Quantity::BrakeRear:
      return s.brakeRear;
    case Quantity::Steering:
      return s.steering;
    case Quantity::ShockLf:
      return s.shock[0];
    case Quantity::ShockRf:
      return s.shock[1];
    case Quantity::ShockLr:
      return s.shock[2];
    case Quantity::ShockRr:
      return s.shock[3];
    case Quantity::AirFuel:
      return s.airFuel;
    case Quantity::LatG:
      return s.latG;
    case Quantity::LongG:
      return s.longG;
    case Quantity::VertG:
      return s.vertG;
    case Quantity::BoxVolts:
      return s.volts;
    case Quantity::Baro:
      return s.baro;
    case Quantity::Humidity:
      return s.humidity;
    case Quantity::BoxTemp:
      return s.boxTemp;
    case Quantity::BrakeLight:
      return s.brakeLight ? 1 : 0;
    case Quantity::WideOpen:
      return s.wideOpen ? 1 : 0;
    case Quantity::Fan:
      return s.fan ? 1 : 0;
    case Quantity::Radio:
      return s.radio ? 1 : 0;
    default:
      return 0;
  }
}

// Unused higher coefficients default to 0; tabulate runs before returning, so every calibration
// built here has its 4096-entry table.
Calibration Calibration::polynomial(double a0, double a1, double a2, double a3) {
  Calibration c;
  c.a_[0] = a0;
  c.a_[1] = a1;
  c.a_[2] = a2;
  c.a_[3] = a3;
  c.tabulate();
  return c;
}

// Points must be in rising count order for value to interpolate; the table is filled from them at
// once.
Calibration Calibration::table(std::vector<std::pair<double, double>> points) {
  Calibration c;
  c.points_ = std::move(points);
  c.tabulate();
  return c;
}

double Calibration::value(double count) const {
  // Horner form of a0 + a1 c + a2 c² + a3 c³; an empty point list means the calibration is a
  // polynomial.
  if (points_.empty()) return a_[0] + count * (a_[1] + count * (a_[2] + count * a_[3]));
  // Below the first point the first value holds, at or past the last point the last value holds,
  // and in between the segment whose end lies beyond count is interpolated linearly.
  if (count <= points_.front().first) return points_.front().second;
  for (std::size_t i = 1; i < points_.size(); ++i) {
    const auto& [x0, y0] = points_[i - 1];
    const auto& [x1, y1] = points_[i];
    if (count < x1) return y0 + (y1 - y0) * (count - x0) / (x1 - x0);
  }
  return points_.back().second;
}

void Calibration::tabulate() {
  // 4096 values, one per integer count, evaluated once so countFor never has to solve the curve.
  byCount_.resize(kMaxCount + 1);
  for (int c = 0; c <= kMaxCount; ++c) byCount_[static_cast<std::size_t>(c)] = value(c);
}

std::int16_t Calibration::countFor(double v) const {
  // A default-constructed calibration has no table and always yields count 0.
  if (byCount_.empty()) return 0;
  // Direction comes from the two ends only; lower_bound needs the table monotonic, and the
  // greater-than comparator serves falling curves.
  const bool rising = byCount_.back() >= byCount_.front();
  // First count whose value has reached v, then the nearer of it and the one before.
  const auto it = rising ? std::lower_bound(byCount_.begin(), byCount_.end(), v)
                         : std::lower_bound(byCount_.begin(), byCount_.end(), v,
                                            [](double a, double b) { return a > b; });
  // When no count reaches v, it is the end and c is 4096, clamped to 4095; when even count 0
  // reaches it, c is 0.
  auto c = static_cast<int>(it - byCount_.begin());
  if (c > kMaxCount) return kMaxCount;
  // Ties go to the lower count. For the throttle, 50 % lands on count 2048.
  if (c > 0 && std::abs(byCount_[static_cast<std::size_t>(c - 1)] - v) <=
                   std::abs(byCount_[static_cast<std::size_t>(c)] - v))
    --c;
  return static_cast<std::int16_t>(c);
}

// Rpm values are rounded and clamped to 0..32767, so -3 stores 0 and 40000 stores 32767; a switch
// value above 0.5 stores 1; Timer and Marks rows store 0.
std::int16_t PlannedChannel::stored(double value) const {
  switch (storage) {
    case Storage::Analog:
      return calibration.countFor(value);
    case Storage::Switch:
      return value > 0.5 ? 1 : 0;
    case Storage::Rpm:
      return static_cast<std::int16_t>(std::clamp(std::llround(value), 0LL, 32767LL));
    default:
      return 0;
  }
}

// First row with that number, or nullptr; the pointer is into channels and stays valid only while
// that vector is not changed.
const PlannedChannel* ChannelPlan::find(int row) const {
  for (const auto& c : channels)
    if (c.row == row) return &c;
  return nullptr;
}

ChannelPlan channelPlan(Family family, bool beacon) {
  ChannelPlan p;
  p.family = family;
  // A beacon request is kept only for Varnix2 and Varnix4ch, the families with a row for it; Ez
  // records a single engine RPM row.
  p.beacon = beacon && (family == Family::Varnix2 || family == Family::Varnix4ch);
  switch (family) {
    case Family::Varnix2:
      varnix2(p);
      break;
    case Family::Umbrax2:
      umbrax2(p);
      break;
    case Family::Varnix3ch:
      firstGeneration(p, false);
      break;
    case Family::Varnix4ch:
      firstGeneration(p, true);
      break;
    case Family::Ez:
      p.channels.push_back(rpmRow(1, 0, "EngRPM", "Dyno, 1 Magnets (7000)", Quantity::EngineRpm));
      break;
  }
  return p;
}

}  // namespace vnx::make_example
