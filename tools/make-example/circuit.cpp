/*
 * Models the two simulated tracks as ordered lists of straights and constant-radius corners, and
 * the two cars as gearing plus a full-throttle power table. Each track builder fills its segment
 * list and then calls finish, so Circuit::length equals the sum of the segments before the pit
 * distances are set from it. curvature and cornerFraction wrap any lap distance into one lap and
 * walk the segments in order. lapEnd follows the same segments as a position and heading, which
 * returns to the origin when the lap closes. Car::torque is derived from Car::horsepower, which
 * interpolates the power table.
 */
#include "make-example/circuit.h"

#include <algorithm>
#include <cmath>

namespace vnx::make_example {

namespace {

// Radius 0 is what curvature, cornerFraction and lapEnd all read as a straight.
Segment straight(double length) {
  return {length, 0, 0};
}
// A corner of `angle` degrees (positive left) on `radius` feet.
Segment corner(double angle, double radius) {
  // Arc length is the angle in radians times the radius, so turn 1 (90° on 110 ft) is 1.5708 × 110
  // ≈ 172.8 ft; the sign lives only in angle, so right turns still get a positive length.
  return {std::abs(angle) * kPi / 180.0 * radius, radius, angle};
}

// Must run after the segments are set, since curvature, cornerFraction and the pit distances all
// depend on the total.
void finish(Circuit& c) {
  c.length = 0;
  for (const Segment& s : c.segments) c.length += s.length;
}

}  // namespace

double Circuit::curvature(double s) const {
  // fmod keeps the sign of s, so a negative distance is moved up by one lap: s = −100 on a 1000 ft
  // lap gives at = 900.
  double at = std::fmod(s, length);
  if (at < 0) at += length;
  for (const Segment& seg : segments) {
    // The size is 1/radius and the sign comes from the angle: corner(-40, 600) gives −1/600 ≈
    // −0.00167 per foot.
    if (at < seg.length) return seg.radius > 0 ? (seg.angle > 0 ? 1.0 : -1.0) / seg.radius : 0.0;
    at -= seg.length;
  }
  return 0.0;
}

double Circuit::cornerFraction(double s) const {
  double at = std::fmod(s, length);
  if (at < 0) at += length;
  for (const Segment& seg : segments) {
    // 50 ft into the 172.8 ft turn 1 gives 50 / 172.8 ≈ 0.29.
    if (at < seg.length) return seg.radius > 0 ? at / seg.length : -1.0;
    at -= seg.length;
  }
  return -1.0;
}

Circuit roadCourse() {
  Circuit c;
  c.name = "Hollow Creek road course";
  // The two straights after turns 1 and 8 were solved so that the lap closes.
  c.segments = {
      straight(1836.08),                    // main straight after the line
      corner(90, 110),                      // turn 1
      straight(260.03),  corner(-40, 600),  // the fast kink
      straight(350),     corner(130, 160),  // turn 3, long left
      straight(600),     corner(-70, 250),  // esses
      corner(60, 180),
      straight(2400),                                         // back straight
      corner(120, 90),                                        // hairpin
      straight(1300),    corner(-50, 300), corner(120, 260),  // onto the main straight
      straight(600),
  };
  finish(c);
  c.pitExit = c.length - 900;  // pit lane joins on the main straight before the line
  c.pitIn = 1500;
  return c;
}

Circuit ovalTrack() {
  Circuit c;
  c.name = "Lakeside oval";
  c.oval = true;
  // Two equal ends: both straights give the same RPM peak, one pair per lap.
  const double straightLength = 700, radius = 200;
  // The line sits mid-straight, so the lap is half a straight, an end, the full back straight, an
  // end and the other half: 2 × 700 + 2π × 200 ≈ 2656.6 ft.
  c.segments = {straight(straightLength / 2), corner(180, radius), straight(straightLength),
                corner(180, radius), straight(straightLength / 2)};
  finish(c);
  // Pit exit is 310 ft before the line (−350 + 40) and pit in is 500 ft after it, 150 ft into the
  // first end.
  c.pitExit = c.length - straightLength / 2 + 40;
  c.pitIn = straightLength / 2 + 150;
  return c;
}

Pose lapEnd(const Circuit& circuit) {
  Pose p;
  for (const Segment& s : circuit.segments) {
    if (s.radius <= 0) {
      p.x += s.length * std::cos(p.heading);
      p.y += s.length * std::sin(p.heading);
      continue;
    }
    const double side = s.angle > 0 ? 1.0 : -1.0;
    // The corner's centre lies one radius to the side of the turn, perpendicular to the heading.
    const double cx = p.x - side * s.radius * std::sin(p.heading);
    const double cy = p.y + side * s.radius * std::cos(p.heading);
    p.heading += s.angle * kPi / 180.0;
    // From the origin heading east, a left 90° on 110 ft has its centre at (0, 110) and ends at
    // (110, 110) heading north.
    p.x = cx + side * s.radius * std::sin(p.heading);
    p.y = cy - side * s.radius * std::cos(p.heading);
  }
  return p;
}

double Car::horsepower(double rpm) const {
  if (power.empty()) return 0;
  // Below the first point, power falls in a straight line to 0 at 0 rpm: the road car at 500 rpm
  // gives 55 × 500 / 1000 = 27.5 hp.
  if (rpm <= power.front().first) return power.front().second * rpm / power.front().first;
  for (std::size_t i = 1; i < power.size(); ++i) {
    if (rpm <= power[i].first) {
      const auto& [r0, h0] = power[i - 1];
      const auto& [r1, h1] = power[i];
      // Linear between neighbouring points: the road car at 6300 rpm gives 358 + 7 × 300 / 600 =
      // 361.5 hp.
      return h0 + (h1 - h0) * (rpm - r0) / (r1 - r0);
    }
  }
  // Above the last point, power holds at the last value.
  return power.back().second;
}

double Car::torque(double rpm) const {
  // hp × 5252 / rpm is lb-ft. The floor keeps the divisor from reaching 0, and because power is
  // proportional to rpm below the first point, torque there equals torque at 1000: 55 × 5252 /
  // 1000 ≈ 288.9 lb-ft.
  const double r = std::max(rpm, 1000.0);
  return horsepower(r) * 5252.0 / r;
}

Car roadCar() {
  Car car;
  car.description = "Club sedan, small-block V8, 5-speed";
  car.weight = 2650;
  car.gears = {2.95, 1.94, 1.34, 1.00, 0.80};
  car.finalDrive = 3.90;
  car.frontTireRadius = 12.2;
  car.rearTireRadius = 12.6;
  car.dragCoefficient = 0.42;
  car.frontalArea = 21;
  car.efficiency = 0.88;
  car.lateralGrip = 1.25;
  car.brakeDecel = 1.10;
  car.tractionGrip = 0.62;
  car.shiftRpm = 6800;
  car.downshiftRpm = 6100;
  car.launchRpm = 3200;
  car.idleRpm = 950;
  car.revLimit = 7300;
  // horsepower searches this table in order, so it must stay sorted by rising rpm.
  car.power = {{1000, 55},  {2000, 125}, {3000, 200}, {4000, 268}, {5000, 322},
               {6000, 358}, {6600, 365}, {7200, 345}, {7600, 310}};
  car.cylinders = 8;
  car.bore = 4.0;
  car.stroke = 3.48;
  car.trackWidth = 5.1;
  car.wheelbase = 8.6;
  car.steeringRatio = 14;
  return car;
}

Car ovalCar() {
  Car car;
  car.description = "Late model, V8, 4-speed, run in top gear";
  // Short-shifted out of the pits: the lap peaks in top gear stay the highest RPM.
  car.weight = 2950;
  car.gears = {2.43, 1.61, 1.23, 1.00};
  car.finalDrive = 5.14;
  car.frontTireRadius = 13.4;
  car.rearTireRadius = 13.7;
  car.dragCoefficient = 0.40;
  car.frontalArea = 20;
  car.efficiency = 0.90;
  car.lateralGrip = 1.45;  // banked corners
  car.brakeDecel = 1.0;
  car.tractionGrip = 0.60;
  car.shiftRpm = 5200;
  car.downshiftRpm = 3400;
  car.launchRpm = 3000;
  car.idleRpm = 900;
  car.revLimit = 7500;
  car.power = {{1000, 60},  {2000, 135}, {3000, 220}, {4000, 300}, {5000, 365},
               {6000, 405}, {6700, 415}, {7300, 395}, {7800, 350}};
  car.cylinders = 8;
  car.bore = 4.03;
  car.stroke = 3.48;
  car.trackWidth = 5.3;
  car.wheelbase = 8.9;
  car.steeringRatio = 15;
  return car;
}

}  // namespace vnx::make_example
