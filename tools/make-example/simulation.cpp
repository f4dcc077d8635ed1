/*
 * Turns a circuit, a car and the settings into a stream of samples of the car's physical state.
 * Envelope first works out, for each foot of the lap, the fastest speed that still allows braking
 * for the corners ahead. Simulator holds the car's whole state: each step runs the driver
 * (throttle and brake toward a target speed), then gears, then engine, then the motion
 * integration, line crossings, the phase changes and the slowly changing temperatures and
 * pressures. simulate runs a whole number of steps between samples, reads each sample with
 * sample(), and hands it to the sink until the time, the parking or the lap cap ends the run.
 */
#include "make-example/simulation.h"

#include <algorithm>
#include <cmath>

#include "make-example/prng.h"

namespace vnx::make_example {

namespace {

// Density at 29.92 inHg and 519.67 °R; the constructor scales it by the pressure and temperature
// ratios.
constexpr double kStandardAir = 0.00238;  // slug/ft³
constexpr double kSlipTime = 0.12;        // clutch engagement after a shift, s
constexpr double kOutLapPace = 0.90;
constexpr double kInLapPace = 0.55;
constexpr double kPitDecel = 0.30 * kGravity;
// At mid-corner (u = 0.5) the factor 4u(1-u) is 1, so the target is 6% under the limit speed there
// and equal to it at the corner's ends.
constexpr double kApexDip = 0.06;  // apex speed below the corner's limit speed

double clampTo(double v, double lo, double hi) {
  return std::min(std::max(v, lo), hi);
}
// One step of a first-order lag with time constant tau.
double follow(double value, double target, double dt, double tau) {
  // Capping dt/tau at 1 keeps a large step from overshooting the target; with dt = 0.005 and tau =
  // 0.1 each step closes 5% of the gap.
  return value + (target - value) * std::min(1.0, dt / tau);
}
double wheelRpm(double speed, double radiusInches) {
  // Speed over the tire circumference in feet gives revolutions per second; for example a 12-inch
  // radius is 6.283 ft round, so 88 ft/s gives 14.0 rev/s, or 840 rpm.
  return speed / (2 * kPi * radiusInches / 12.0) * 60.0;
}
// A triangle wave of amplitude 1 from a phase counted in cycles.
double triangle(double cycles) {
  // f = 0 gives +1, f = 0.5 gives -1 and f near 1 climbs back to +1.
  const double f = cycles - std::floor(cycles);
  return 4 * std::abs(f - 0.5) - 1;
}

// The fastest the car may go at each foot of the lap: the corner limit, and
// before each corner the speed from which the brakes still make it.
class Envelope {
 public:
  Envelope(const Circuit& circuit, const Car& car) {
    // One entry per foot, rounded up, each taken at the middle of its foot.
    const auto n = static_cast<std::size_t>(std::ceil(circuit.length));
    speed_.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const double at = static_cast<double>(i) + 0.5;
      const double k = std::abs(circuit.curvature(at));
      // Drivers carry the limit speed in and out and are slowest at the apex.
      const double u = circuit.cornerFraction(at);
      const double apex = u < 0 ? 1.0 : 1.0 - kApexDip * 4 * u * (1 - u);
      // From v²·k = grip·g; parts with zero curvature get 1e4 so that only the braking pass limits
      // them.
      speed_[i] = k > 0 ? apex * std::sqrt(car.lateralGrip * kGravity / k) : 1e4;
    }
    const double twoB = 2 * car.brakeDecel * kGravity;
    // Going backward, each foot keeps at most the speed from which braking over one foot reaches
    // the next foot's speed. The first pass reads speed_[0] before the corners near the start of
    // the lap have lowered it, so a second pass carries those limits across the wrap.
    for (int pass = 0; pass < 2; ++pass)  // twice round: the lap wraps
      for (std::size_t i = n; i-- > 0;)
        speed_[i] =
            std::min(speed_[i], std::sqrt(speed_[(i + 1) % n] * speed_[(i + 1) % n] + twoB));
  }
  // Linear interpolation between neighbouring feet, wrapping past the last foot back to the first;
  // s is expected to be non-negative.
  double at(double s) const {
    const std::size_t n = speed_.size();
    const double f = s - std::floor(s);
    const auto i = static_cast<std::size_t>(s) % n;
    return speed_[i] + (speed_[(i + 1) % n] - speed_[i]) * f;
  }

 private:
  std::vector<double> speed_;
};

// The run moves through these in order: parked until departure, driving, an in-lap once the set
// laps are done, then stopped.
enum class Phase { Parked, Driving, InLap, Stopped };
enum class Shift { None, Up, Down };

class Simulator {
 public:
  Simulator(const Circuit& circuit, const Car& car, const SimSettings& settings, std::uint64_t seed)
      : circuit_(circuit), car_(car), settings_(settings), envelope_(circuit, car), rng_(seed, 1) {
    const Weather& w = settings.weather;
    // Density from the station pressure and the air temperature.
    airDensity_ = kStandardAir * (w.barometer / 29.92) * (519.67 / (w.airTemp + 459.67));
    mass_ = car.weight / kGravity;
    departAt_ = 4.0 + rng_.uniform(0, 2);
    rpm_ = car.idleRpm;
    water_ = 148 + rng_.uniform(0, 6);
    oil_ = 135 + rng_.uniform(0, 8);
    intake_ = w.airTemp + 12;
    exhaust_ = 650;
    airFuel_ = 13.5;
    fuel_ = 43.5;
    oilPressure_ = 30;
    boxTemp_ = w.airTemp + 6;
    nextRadio_ = rng_.uniform(40, 110);
    pace_ = kOutLapPace;
    shiftPoint_ = car.shiftRpm;
  }

  void step(double dt);
  CarSample sample() const;
  // The engine goes off 3 s after the stop, so 1.5 s of engine-off samples follow before the run
  // ends.
  bool finished() const { return engineOff_ && t_ > stopAt_ + 4.5; }
  // True from the first line crossing until the in-lap begins.
  bool onTimedLap() const { return phase_ == Phase::Driving && !crossings_.empty(); }
  const std::vector<double>& crossings() const { return crossings_; }

 private:
  // The car starts at pitExit, and d_ counts the feet driven since then.
  double lapPosition() const { return std::fmod(circuit_.pitExit + d_, circuit_.length); }
  // Engine RPM with the clutch fully engaged in the given 1-based gear, including the rear tire
  // slip.
  double lockedRpm(int gear) const {
    return wheelRpm(v_, car_.rearTireRadius) * (1 + slip_) *
           car_.gears[static_cast<std::size_t>(gear - 1)] * car_.finalDrive;
  }
  // At lap distance s, or `ahead` feet further on.
  double targetSpeed(double s, double ahead = 0) const;
  void crossLine(double at);
  void updateGears(double throttleWanted);
  bool updateEngine(double dt);  // true when the clutch transmits
  void updateSlowStates(double dt);

  const Circuit& circuit_;
  const Car& car_;
  const SimSettings& settings_;
  Envelope envelope_;
  Rng rng_;
  double airDensity_ = 0, mass_ = 0;

  double t_ = 0, d_ = 0, v_ = 0, accel_ = 0, kappa_ = 0;
  Phase phase_ = Phase::Parked;
  double departAt_ = 0, stopAt_ = 0, stopDistance_ = 0;
  bool engineOff_ = false;
  std::vector<double> crossings_;
  double pace_ = 1, shiftPoint_ = 0;

  int gear_ = 1, nextGear_ = 1;
  Shift shift_ = Shift::None;
  // Starting at -10 keeps the 0.45 s gap between shifts from holding back the first downshift.
  double shiftLeft_ = 0, slipLeft_ = 0, lastShift_ = -10;
  bool clutchFree_ = true;
  double rpm_ = 0, slip_ = 0;
  double throttle_ = 0, brake_ = 0;  // 0..1, decel ft/s²
  bool braking_ = false;

  double load_ = 0, water_ = 0, oil_ = 0, intake_ = 0, exhaust_ = 0;
  double airFuel_ = 0, oilPressure_ = 0, fuel_ = 0, boxTemp_ = 0;
  bool fan_ = false;
  double ripple_ = 0, flutter_ = 0, steering_ = 0, steerNoise_ = 0;
  double bump_[5] = {};
  double nextRadio_ = 0, radioUntil_ = -1;
};

// In the in-lap the target also follows v = sqrt(2·a·d) toward stopDistance_, so the car arrives
// at the stop at the pit deceleration.
double Simulator::targetSpeed(double s, double ahead) const {
  s = std::fmod(s + ahead, circuit_.length);
  double target = pace_ * envelope_.at(s);
  if (phase_ == Phase::InLap) {
    target = std::min(target, kInLapPace * envelope_.at(s));
    target = std::min(target, std::sqrt(2 * kPitDecel * std::max(0.0, stopDistance_ - d_ - ahead)));
  }
  return target;
}

void Simulator::crossLine(double at) {
  crossings_.push_back(at);
  // The first crossing ends the out-lap and starts lap 1; with laps = 6, the crossing that starts
  // lap 7 begins the in-lap instead, and the stop lies pitIn feet past that line.
  const int lap = static_cast<int>(crossings_.size());  // the lap now starting
  // The first flying lap is a little off the pace; later ones vary by about a percent.
  pace_ = lap == 1 ? rng_.uniform(0.950, 0.962) : rng_.uniform(0.962, 0.985);
  shiftPoint_ = car_.shiftRpm + 60 * rng_.noise();
  if (settings_.laps > 0 && lap == settings_.laps + 1) {
    phase_ = Phase::InLap;
    stopDistance_ = d_ + circuit_.pitIn;
  }
}

void Simulator::updateGears(double throttleWanted) {
  // No new shift starts while a shift or the clutch slip after one is under way, or while the
  // clutch is out.
  if (shift_ != Shift::None || slipLeft_ > 0 || clutchFree_) return;
  const int top = static_cast<int>(car_.gears.size());
  if (gear_ < top && lockedRpm(gear_) >= shiftPoint_ && throttleWanted > 0.9) {
    shift_ = Shift::Up;
    nextGear_ = gear_ + 1;
    shiftLeft_ = rng_.uniform(0.18, 0.24);
  } else if (gear_ > 1 && throttleWanted < 0.2 && t_ - lastShift_ > 0.45 &&
             lockedRpm(gear_ - 1) < car_.downshiftRpm * (phase_ == Phase::InLap ? 0.6 : 1.0)) {
    shift_ = Shift::Down;
    nextGear_ = gear_ - 1;
    shiftLeft_ = rng_.uniform(0.20, 0.26);
  }
}

// Cases are checked in order: engine off, parked or stopped, mid-shift, clutch slip after a shift,
// launch, rolling to a stop, and otherwise locked to the wheels. The result tells step whether
// drive torque reaches the wheels.
bool Simulator::updateEngine(double dt) {
  if (engineOff_) {
    rpm_ = 0;
    return false;
  }
  const double idle = car_.idleRpm;
  if (phase_ == Phase::Parked || phase_ == Phase::Stopped) {
    rpm_ = follow(rpm_, idle, dt, 0.3);
    return false;
  }
  if (shift_ != Shift::None) {
    // Clutch down: the engine falls (upshift) or is blipped (downshift) toward the next gear.
    const double next = lockedRpm(nextGear_);
    // On an upshift the RPM falls at up to 5500 rpm/s but not below the next gear's locked RPM; on
    // a downshift it rises at up to 9000 rpm/s but not above 3% over it.
    rpm_ = shift_ == Shift::Up ? std::max(rpm_ - 5500 * dt, next)
                               : std::min(rpm_ + 9000 * dt, next * 1.03);
    shiftLeft_ -= dt;
    if (shiftLeft_ <= 0) {
      gear_ = nextGear_;
      shift_ = Shift::None;
      slipLeft_ = kSlipTime;
      lastShift_ = t_;
    }
    return false;
  }
  const double locked = lockedRpm(gear_);
  if (slipLeft_ > 0) {
    slipLeft_ -= dt;
    rpm_ = slipLeft_ > 0 ? follow(rpm_, locked, dt, 0.03) : locked;
    return true;
  }
  if (gear_ == 1 && locked < car_.launchRpm && (throttle_ > 0.05 || !clutchFree_)) {
    // Pulling away: the clutch slips until the wheels catch up with the engine.
    clutchFree_ = false;
    const double wanted = idle + (car_.launchRpm - idle) * throttle_;
    rpm_ = std::max(follow(rpm_, wanted, dt, 0.1), locked);
    return true;
  }
  if (locked < idle * 1.1) {
    // Rolling to a stop with the clutch in.
    clutchFree_ = true;
    rpm_ = follow(rpm_, idle, dt, 0.2);
    if (v_ < 5) gear_ = 1;
    return false;
  }
  clutchFree_ = false;
  rpm_ = locked;
  return true;
}

// updateGears must run before updateEngine, because a shift started here already changes this
// step's throttle and RPM.
void Simulator::step(double dt) {
  t_ += dt;
  const double s = lapPosition();
  kappa_ = circuit_.curvature(s);
  const double lat = v_ * v_ * kappa_;

  if (phase_ == Phase::Parked && t_ >= departAt_) {
    phase_ = Phase::Driving;
    clutchFree_ = false;
  }
  const bool moving = phase_ == Phase::Driving || phase_ == Phase::InLap;

  // The driver: brake down to the target speed, hold it at the limit, else full throttle.
  const double rr = car_.rearTireRadius / 12.0;
  // Largest drive force in the current gear at the present RPM, read from the torque curve and
  // never below idle.
  const double full = car_.torque(std::max(rpm_, car_.idleRpm)) *
                      car_.gears[static_cast<std::size_t>(gear_ - 1)] * car_.finalDrive *
                      car_.efficiency / rr;
  const double drag = 0.5 * airDensity_ * car_.dragCoefficient * car_.frontalArea * v_ * v_;
  const double roll = v_ > 0.1 ? 0.015 * car_.weight : 0.0;
  double throttleWanted = 0, brakeWanted = 0;
  if (moving) {
    const double target = targetSpeed(s);
    // The deceleration the target speed asks for over the next stretch.
    const double look = std::max(v_, 10.0) * 0.3;
    const double ahead = targetSpeed(s, look);
    // The deceleration from v² = u² - 2·a·d between here and the look-ahead point; it is zero when
    // the target rises.
    const double slope = std::max(0.0, (target * target - ahead * ahead) / (2 * look));
    // Braking lasts until the speed is down to the target or the target stops falling.
    if (v_ > target + 0.3)
      braking_ = true;
    else if (v_ < target - 3 || ahead >= target)
      braking_ = false;
    if (braking_) {
      // The brakes make up what drag and rolling resistance leave.
      brakeWanted =
          clampTo(slope - (drag + roll) / mass_ + 4 * (v_ - target), 0, car_.brakeDecel * kGravity);
    } else if (v_ > target - 2.0) {
      throttleWanted =
          clampTo((drag + roll + mass_ * 2 * (target - v_)) / std::max(full, 1.0), 0, 1);
    } else {
      throttleWanted = 1;
    }
  }
  updateGears(throttleWanted);
  if (shift_ == Shift::Up) throttleWanted = 0.1;  // a lift for the shift
  // The throttle opens at most 3 per second and closes at most 8 per second; the brake moves at
  // most 400 ft/s² per second.
  throttle_ += clampTo(throttleWanted - throttle_, -8 * dt, 3 * dt);
  brake_ += clampTo(brakeWanted - brake_, -400 * dt, 400 * dt);

  const bool engaged = updateEngine(dt);
  double drive = engaged ? throttle_ * full : 0.0;
  if (engaged && rpm_ > car_.revLimit) drive = 0;  // the limiter cuts
  const double grip = car_.lateralGrip * kGravity;
  const double traction =
      car_.tractionGrip * car_.weight * std::sqrt(std::max(0.05, 1 - (lat / grip) * (lat / grip)));
  drive = std::min(drive, traction);
  slip_ = 0.012 * drive / (car_.tractionGrip * car_.weight);
  const double engineBrake = engaged && throttle_ < 0.05
                                 ? (15 + 0.004 * rpm_) *
                                       car_.gears[static_cast<std::size_t>(gear_ - 1)] *
                                       car_.finalDrive / rr
                                 : 0.0;
  // brake_ is already a deceleration in ft/s², so it is subtracted without being divided by the
  // mass.
  double a = (drive - engineBrake - drag - roll) / mass_ - brake_;
  if (!moving) a = 0;
  const double before = circuit_.pitExit + d_;
  const double vNew = std::max(0.0, v_ + a * dt);
  // Taken from the change actually made, so the zero-speed clamp also shows in longG.
  accel_ = (vNew - v_) / dt;
  v_ = vNew;
  d_ += v_ * dt;
  const double after = circuit_.pitExit + d_;
  const double L = circuit_.length;
  // A new whole multiple of the length means the line was passed; the time is interpolated, so
  // going from 990 to 1002 ft on a 1000 ft lap puts the crossing 10/12 of the way through the
  // step.
  if (std::floor(after / L) > std::floor(before / L) && after > before) {
    const double line = std::floor(after / L) * L;
    crossLine(t_ - dt + dt * (line - before) / (after - before));
  }
  // Within 5 ft of the stop point and nearly still, the car is set to an exact stop.
  if (phase_ == Phase::InLap && v_ < 0.3 && d_ >= stopDistance_ - 5) {
    phase_ = Phase::Stopped;
    v_ = 0;
    accel_ = 0;
    stopAt_ = t_;
    gear_ = 1;
    clutchFree_ = true;
  }
  if (phase_ == Phase::Stopped && !engineOff_ && t_ > stopAt_ + 3) engineOff_ = true;
  updateSlowStates(dt);
}

void Simulator::updateSlowStates(double dt) {
  const bool running = !engineOff_;
  const double ambient = settings_.weather.airTemp;
  load_ = follow(load_, throttle_ * rpm_ / car_.shiftRpm, dt, 2.0);
  // The fan comes on above 201 °F and stays on until the water drops below 194 °F.
  if (water_ > 201) fan_ = true;
  if (water_ < 194) fan_ = false;
  if (running) {
    water_ = follow(water_, 178 + 40 * load_ + (ambient - 75) * 0.3 - (fan_ ? 14 : 0), dt, 150);
    oil_ = follow(oil_, 178 + 72 * load_, dt, 280);
  }
  intake_ = follow(intake_, ambient + 8 + 20 * std::max(0.0, 1 - v_ / 120), dt, 25);
  const double egt = running
                         ? (rpm_ < 1500 ? 720 : 880 + 640 * throttle_ * std::min(1.0, rpm_ / 7000))
                         : std::max(exhaust_ - 40 * dt, ambient);
  exhaust_ = follow(exhaust_, egt, dt, 1.2);
  double af = 22;
  if (running) {
    if (throttle_ > 0.85)
      af = 12.7;
    else if (throttle_ < 0.05 && rpm_ > 2500)
      af = 17.4;
    else if (rpm_ < 1500)
      af = 13.4;
    else
      af = 13.0 + 1.2 * (1 - throttle_);
  }
  airFuel_ = follow(airFuel_, af, dt, 0.12);
  oilPressure_ =
      follow(oilPressure_, running ? std::max(8.0, 18 + 0.0108 * rpm_ - 0.05 * (oil_ - 180)) : 0.0,
             dt, 0.15);
  fuel_ = follow(fuel_, running ? 43.5 - 2.0 * load_ : 0.0, dt, running ? 0.3 : 20.0);
  // ripple_ counts cycles for triangle(): engine revolutions per second times 2.6 times 6.
  ripple_ += rpm_ / 60.0 * 2.6 * 6 * dt;  // alternator: pulley ratio times pole pairs
  flutter_ += 2.7 * dt;
  steerNoise_ = follow(steerNoise_, 6 * rng_.noise(), dt, 0.4);
  // Wheelbase times curvature in radians, turned to degrees, plus a speed-dependent term in
  // lateral g.
  const double roadWheel = car_.wheelbase * kappa_ * 57.29578 + 1.2 * v_ * v_ * kappa_ / kGravity;
  steering_ =
      follow(steering_, roadWheel * car_.steeringRatio + (v_ > 5 ? steerNoise_ : 0), dt, 0.15);
  for (double& b : bump_)
    b = follow(b, v_ > 1 ? rng_.noise() * std::min(1.0, v_ / 60) : 0.0, dt, 0.04);
  boxTemp_ = follow(boxTemp_, ambient + 14, dt, 600);
  // Radio presses happen only while driving, one every 60 to 150 s, each lasting 1 to 2.5 s.
  if (phase_ == Phase::Driving && t_ >= nextRadio_) {
    radioUntil_ = t_ + rng_.uniform(1.0, 2.5);
    nextRadio_ = t_ + rng_.uniform(60, 150);
  }
}

CarSample Simulator::sample() const {
  CarSample out;
  out.time = t_;
  out.distance = d_;
  out.speed = v_;
  out.gear = gear_;
  // The launch in first gear, before the wheels reach launch RPM, also counts as disagreement
  // between engine and wheels.
  out.shifting = shift_ != Shift::None || slipLeft_ > 0 || clutchFree_ ||
                 (gear_ == 1 && lockedRpm(1) < car_.launchRpm);
  out.engineRpm = rpm_;
  const double rear = wheelRpm(v_, car_.rearTireRadius) * (1 + slip_);
  const double front =
      wheelRpm(v_, car_.frontTireRadius) * (1 - 0.006 * brake_ / (car_.brakeDecel * kGravity));
  // With positive curvature the left wheels are on the inside, so indexes 0 and 2 turn slower.
  const double half = car_.trackWidth / 2 * kappa_;  // inside wheels turn slower
  out.wheelRpm[0] = front * (1 - half);
  out.wheelRpm[1] = front * (1 + half);
  out.wheelRpm[2] = rear * (1 - half);
  out.wheelRpm[3] = rear * (1 + half);
  out.driveshaftRpm = rear * car_.finalDrive;
  out.latG = v_ * v_ * kappa_ / kGravity;
  out.longG = accel_ / kGravity;
  out.vertG = 1 + 0.06 * bump_[4];
  out.throttle = 100 * throttle_;
  out.brakeFront = brake_ / kGravity * 950;
  out.brakeRear = 0.62 * out.brakeFront;
  out.steering = steering_;
  const double dive = -out.longG;
  // Braking (positive dive) compresses the fronts and extends the rears; lateral load moves the
  // left and right sides in opposite directions.
  out.shock[0] = 2.1 + 0.34 * dive - 0.42 * out.latG + 0.05 * bump_[0];
  out.shock[1] = 2.1 + 0.34 * dive + 0.42 * out.latG + 0.05 * bump_[1];
  out.shock[2] = 2.3 - 0.22 * dive - 0.36 * out.latG + 0.05 * bump_[2];
  out.shock[3] = 2.3 - 0.22 * dive + 0.36 * out.latG + 0.05 * bump_[3];
  out.waterTemp = water_;
  out.oilTemp = oil_;
  out.intakeAir = intake_;
  out.oilPressure = oilPressure_;
  out.fuelPressure = fuel_;
  out.exhaust[0] = exhaust_;
  out.exhaust[1] = exhaust_ + (engineOff_ ? 0 : 28);
  out.airFuel = airFuel_;
  const bool running = !engineOff_;
  double volts = 12.55;
  if (running) volts = rpm_ > 1500 ? 13.85 : 13.35;
  if (fan_) volts -= 0.16;
  if (running) volts += 0.05 * triangle(ripple_) + 0.02 * triangle(flutter_);
  out.volts = volts;
  out.brakeLight = out.brakeFront > 40;
  out.wideOpen = throttle_ > 0.95;
  out.fan = fan_;
  out.radio = t_ < radioUntil_;
  // The pressure drifts by ±0.004 over a 900-second cycle.
  out.baro = settings_.weather.barometer + 0.004 * triangle(t_ / 900);
  out.humidity = settings_.weather.humidity - 0.002 * t_ / 60;
  out.boxTemp = boxTemp_;
  return out;
}

}  // namespace

SimOutcome simulate(const Circuit& circuit, const Car& car, const SimSettings& settings,
                    std::uint64_t seed, const std::function<void(const CarSample&)>& sink) {
  Simulator sim(circuit, car, settings, seed);
  // A rate below 1 is treated as 1.
  const int rate = std::max(settings.rate, 1);
  // Steps of at most 5 ms, a whole number per sample.
  const int sub = std::max(1, (200 + rate - 1) / rate);
  const double dt = 1.0 / (static_cast<double>(rate) * sub);
  const auto wanted = static_cast<std::int64_t>(std::llround(settings.seconds * rate));
  // A recording ended by the laps is cut off after a generous time all the same.
  const auto cap =
      static_cast<std::int64_t>(rate) * (settings.laps > 0 ? 600LL * (settings.laps + 2) : 0);

  SimOutcome out;
  bool first = true;
  for (std::int64_t n = 0;; ++n) {
    // A set length ends the run by sample count alone; otherwise the run ends when the car is
    // parked with the engine off, or at the cap.
    if (wanted > 0 ? n >= wanted : (sim.finished() || n >= cap)) break;
    // Sample 0 is the state before any step.
    if (n > 0)
      for (int k = 0; k < sub; ++k) sim.step(dt);
    CarSample s = sim.sample();
    // The time is set from n instead of the summed t_, so sample times carry no accumulated
    // rounding.
    s.time = static_cast<double>(n) / rate;
    out.maxEngineRpm = std::max(out.maxEngineRpm, s.engineRpm);
    out.maxSpeed = std::max(out.maxSpeed, s.speed);
    if (sim.onTimedLap()) {
      // The first sample on a timed lap seeds both minimums; until then they stay 0.
      out.minDrivingRpm = first ? s.engineRpm : std::min(out.minDrivingRpm, s.engineRpm);
      out.minLapSpeed = first ? s.speed : std::min(out.minLapSpeed, s.speed);
      first = false;
    }
    sink(s);
    ++out.samples;
  }
  out.crossings = sim.crossings();
  out.duration = static_cast<double>(out.samples) / rate;
  return out;
}

}  // namespace vnx::make_example
