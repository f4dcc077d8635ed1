#pragma once
// What each logger family records: its channel rows with names, sensor texts
// and the physical quantity behind each, and the conversion of a physical
// value back into the stored sample the logger would have written.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "make-example/simulation.h"

namespace vnx::make_example {

enum class Family { Varnix2, Varnix3ch, Varnix4ch, Umbrax2, Ez };

// "varnix2", "varnix3ch", "varnix4ch", "umbrax2", "ez".
std::string_view familyName(Family family);
bool familyFromName(std::string_view name, Family& family);
int loggerTypeOf(Family family);  // logger specs position 0
bool secondGeneration(Family family);

enum class Quantity {
  None,
  EngineRpm,
  DriveshaftRpm,
  LfWheelRpm,
  RfWheelRpm,
  LrWheelRpm,
  Throttle,
  WaterTemp,
  OilTemp,
  IntakeAir,
  OilPressure,
  FuelPressure,
  Exhaust1,
  Exhaust2,
  BrakeFront,
  BrakeRear,
  Steering,
  ShockLf,
  ShockRf,
  ShockLr,
  ShockRr,
  AirFuel,
  LatG,
  LongG,
  VertG,
  BoxVolts,
  Baro,
  Humidity,
  BoxTemp,
  BrakeLight,
  WideOpen,
  Fan,
  Radio,
  LapTimer,  // Varnix II timer row: beacon passes
  LapMarks,  // first-generation block 3: lap marks
};

double quantityValue(Quantity quantity, const CarSample& sample);

// A sensor's conversion from stored counts to its value, as the sensor text
// describes it: a cubic in the count, or a table of (count, value) points.
class Calibration {
 public:
  Calibration() = default;
  static Calibration polynomial(double a0, double a1, double a2 = 0, double a3 = 0);
  static Calibration table(std::vector<std::pair<double, double>> points);

  double value(double count) const;
  // The count 0..4095 whose value lies nearest (the sensors are monotonic).
  std::int16_t countFor(double value) const;

 private:
  void tabulate();
  double a_[4] = {};
  std::vector<std::pair<double, double>> points_;
  std::vector<double> byCount_;  // value of every count 0..4095
};

enum class Storage {
  Rpm,     // the RPM value itself
  Analog,  // an A/D count through the calibration
  Switch,  // 0 or 1
  Timer,   // beacon times, not samples
  Marks,   // lap marks
};

struct PlannedChannel {
  int row = 0;
  int kind = -1;  // ChannelSpec kind
  bool used = false;
  std::string name;
  std::string sensor;
  Quantity quantity = Quantity::None;
  Storage storage = Storage::Rpm;
  Calibration calibration;
  double noise = 0;  // deviation of the reading: units (analog) or a fraction (RPM)

  // The stored sample for a physical value (noise already added).
  std::int16_t stored(double value) const;
};

struct ChannelPlan {
  Family family = Family::Varnix2;
  bool beacon = false;                   // a lap beacon is recorded (timer row or lap marks)
  std::vector<PlannedChannel> channels;  // rows 1..n of the logger, in order
  const PlannedChannel* find(int row) const;
};

// beacon: the car passes a lap beacon (not on the oval, which is run without one).
ChannelPlan channelPlan(Family family, bool beacon);

}  // namespace vnx::make_example
