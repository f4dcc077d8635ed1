#pragma once
// The arithmetic of the derived quantities, each a whole-array pass over the
// samples of one run. -99 in gives -99 out; a division that cannot be made
// (zero radius, ratio or sample rate) gives -99, never inf or NaN.

#include <span>
#include <vector>

namespace vnx::reduction {

inline constexpr double kFeetPerSecondPerMph = 5280.0 / 3600.0;
inline constexpr double kKphPerMph = 1.609;

// MPH per unit of a wheel or drive-shaft RPM channel: feet per wheel turn
// 2·3.1416·radius/12, the channel divided by shaftRatio (the final drive for
// a drive shaft, 1 for a wheel). 0 when the radius or the ratio is not above 0.
double mphPerRpm(double tireRadiusInches, double shaftRatio);

// values × factor; -99 stays; everything -99 when the factor is 0 or not finite.
std::vector<double> scaledSeries(std::span<const double> values, double factor);
void scaleInPlace(std::span<double> values, double factor);

// Feet driven since the first sample: the running sum of speed × h. A missing
// speed is a missing point and adds nothing. All -99 when h is not above 0.
std::vector<double> runningDistance(std::span<const double> mph, double secondsPerSample);

// Seconds from the first sample, plus offset; all -99 when h is not above 0.
std::vector<double> elapsedSeconds(std::size_t count, double secondsPerSample, double offset = 0);

// 100·driven/undriven speed, less 100 (spin, at most 100) or taken from 100
// (slide, at least -30); 0 where the undriven wheel reads 0.
std::vector<double> wheelSpinPercent(std::span<const double> drivenMph,
                                     std::span<const double> undrivenMph);
std::vector<double> wheelSlidePercent(std::span<const double> drivenMph,
                                      std::span<const double> undrivenMph);

// Central difference of a shock travel in units per second; the first and last
// points copy their neighbours; a missing neighbour gives -99.
std::vector<double> shockVelocity(std::span<const double> travel, double secondsPerSample);

// √(G1² + G2²).
std::vector<double> combinedG(std::span<const double> lateral,
                              std::span<const double> longitudinal);

// The steering angle (degrees) the measured lateral g needs at the measured
// speed on this wheelbase; where g or speed is 0 the previous value stays (0 at the start).
std::vector<double> ackermannSteer(std::span<const double> lateralG, std::span<const double> mph,
                                   double wheelbaseFeet);
// (40 + 5 × preference 19) inches, in feet.
double ackermannWheelbaseFeet(long long wheelbasePreference);

// steering − Ackermann angle.
std::vector<double> pointDifference(std::span<const double> a, std::span<const double> b);

// Points as many as the series may hold -> the RPM step of series against engine RPM.
double rpmIncrement(int seriesInRequest);

}  // namespace vnx::reduction
