#pragma once
// The simulated world: circuits made of straights and corners, and the cars
// that lap them.

#include <string>
#include <utility>
#include <vector>

namespace vnx::make_example {

inline constexpr double kGravity = 32.17;  // ft/s² per g, as data reduction uses it
inline constexpr double kPi = 3.14159265358979323846;

// A straight (radius 0) or a corner of `radius` feet turning `angle` degrees,
// positive to the left.
struct Segment {
  double length = 0;  // feet along the racing line
  double radius = 0;
  double angle = 0;
};

struct Circuit {
  std::string name;  // the track length text after the number of feet
  std::vector<Segment> segments;
  double length = 0;  // feet; the start/finish line is at 0
  bool oval = false;
  double pitExit = 0;  // lap distance where the car joins the track
  double pitIn = 0;    // distance after the line where the car stops after its last lap

  // Signed curvature (1/ft, positive to the left) at lap distance s.
  double curvature(double s) const;
  // How far through its corner lap distance s lies (0 entry .. 1 exit); -1 on a straight.
  double cornerFraction(double s) const;
};

// A closed road course of about 1.85 miles with fast and slow corners both ways.
Circuit roadCourse();
// A half-mile oval with two equal ends.
Circuit ovalTrack();

struct Pose {
  double x = 0, y = 0;  // feet
  double heading = 0;   // radians
};
// Where one lap of the segments ends when it starts at the origin heading east.
Pose lapEnd(const Circuit& circuit);

struct Car {
  std::string description;
  double weight = 0;  // lb with driver
  std::vector<double> gears;
  double finalDrive = 0;
  double frontTireRadius = 0;  // inches, rolling
  double rearTireRadius = 0;   // driven
  double dragCoefficient = 0;
  double frontalArea = 0;   // sq ft
  double efficiency = 0;    // driveline
  double lateralGrip = 0;   // g the tires hold in a corner
  double brakeDecel = 0;    // g of a hard stop
  double tractionGrip = 0;  // driving force the rear tires hold, in g of the car's weight
  double shiftRpm = 0;
  double downshiftRpm = 0;  // the lower gear is taken once it lands below this
  double launchRpm = 0;
  double idleRpm = 0;
  double revLimit = 0;
  std::vector<std::pair<double, double>> power;  // full-throttle curve: rpm, hp
  int cylinders = 8;
  double bore = 0, stroke = 0;  // inches
  double trackWidth = 0;        // feet
  double wheelbase = 0;         // feet
  double steeringRatio = 0;

  double horsepower(double rpm) const;  // full throttle
  double torque(double rpm) const;      // lb-ft at full throttle
};

Car roadCar();
Car ovalCar();

}  // namespace vnx::make_example
