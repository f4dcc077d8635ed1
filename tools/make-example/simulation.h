#pragma once
// A car lapping a circuit, driven by a simple driver: full throttle until the
// braking point, brakes down to the corner speed, holds the corner at the
// tires' limit, shifts at the shift point. Produces the physical state at
// every sample time; the logger channels are read from it.

#include <cstdint>
#include <functional>
#include <vector>

#include "make-example/circuit.h"

namespace vnx::make_example {

struct Weather {
  double barometer = 29.92;  // inches of mercury at the track
  double airTemp = 75;       // °F
  double humidity = 45;      // %
  double elevation = 0;      // feet
};

// What the car is doing at one sample time, in physical units.
struct CarSample {
  double time = 0;      // seconds since the start of recording
  double distance = 0;  // feet driven
  double speed = 0;     // ft/s
  int gear = 1;
  bool shifting = false;  // a shift or the clutch slip after it (engine and wheels disagree)
  double engineRpm = 0;
  double driveshaftRpm = 0;
  double wheelRpm[4] = {};  // LF, RF, LR, RR
  double latG = 0;          // positive to the left
  double longG = 0;         // positive when speeding up
  double vertG = 1;
  double throttle = 0;    // percent
  double brakeFront = 0;  // line pressure, psi
  double brakeRear = 0;
  double steering = 0;   // steering-wheel degrees, positive left
  double shock[4] = {};  // travel, inches, LF RF LR RR
  double waterTemp = 0;  // °F
  double oilTemp = 0;
  double intakeAir = 0;
  double oilPressure = 0;  // psi
  double fuelPressure = 0;
  double exhaust[2] = {};  // °F
  double airFuel = 0;
  double volts = 0;  // box supply
  bool brakeLight = false;
  bool wideOpen = false;
  bool fan = false;
  bool radio = false;  // the driver's radio button
  // The station inside an Umbrax II box.
  double baro = 0, humidity = 0, boxTemp = 0;
};

struct SimSettings {
  int rate = 100;      // samples per second
  int laps = 6;        // timed laps; 0 = keep lapping until the time is up
  double seconds = 0;  // recording length; 0 = until the car is parked again
  Weather weather;
};

struct SimOutcome {
  std::vector<double> crossings;  // times the car crossed the start/finish line
  std::int64_t samples = 0;
  double duration = 0;  // samples / rate
  double maxEngineRpm = 0;
  double minDrivingRpm = 0;  // lowest engine RPM while on track
  double maxSpeed = 0;       // ft/s
  double minLapSpeed = 0;    // slowest point of the timed laps, ft/s
};

// Calls sink for samples 0, 1, 2, ... (sample n at time n / rate).
SimOutcome simulate(const Circuit& circuit, const Car& car, const SimSettings& settings,
                    std::uint64_t seed, const std::function<void(const CarSample&)>& sink);

inline double mph(double feetPerSecond) {
  return feetPerSecond * 3600.0 / 5280.0;
}

}  // namespace vnx::make_example
