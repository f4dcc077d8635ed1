#pragma once
// What graphs and reports ask data reduction for: one OutputSeries per test,
// run and data type, against time, distance, engine RPM or speed, or a
// histogram. -99 marks a missing point everywhere.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vnx::reduction {

inline constexpr double kNoValue = -99;

enum class XAxis { EngineRpm = 0, Time = 1, Distance = 2, Speed = 3 };

// The graph types: 0 data; 1 time at engine RPM; 2 the same during
// accelerations only; 3 and 4 the same in percent; 5 percent time at shock velocities.
enum class GraphKind {
  Data = 0,
  TimeAtRpm = 1,
  TimeAtRpmAccelerating = 2,
  PercentAtRpm = 3,
  PercentAtRpmAccelerating = 4,
  ShockVelocityHistogram = 5,
};

struct HistogramBins {
  double increment = 500;  // RPM, or in/s for shock velocities
  double start = 0;
  double end = 10000;
};

// Quantity codes: 0 or less is the raw logger channel row 1 - code.
namespace quantity {
inline constexpr int kEngineRpm = 1;
inline constexpr int kUndrivenSpeed = 2;
inline constexpr int kDrivenSpeed = 3;
inline constexpr int kDriveshaftRpm = 4;
inline constexpr int kAcceleration = 5;
inline constexpr int kTorque = 6;
inline constexpr int kPower = 7;
inline constexpr int kTransRatio = 8;
inline constexpr int kWheelSpin = 9;
inline constexpr int kClutchSlip = 10;
inline constexpr int kWheelSlide = 11;
inline constexpr int kDragPower = 12;
inline constexpr int kRunTime = 13;
inline constexpr int kGear = 14;
inline constexpr int kRecordingTime = 15;
inline constexpr int kFuelFlow = 24;
constexpr int rawCode(int row) {
  return 1 - row;
}
}  // namespace quantity

// One output request for one run of one test.
struct OutputRequest {
  int quantity = quantity::kEngineRpm;
  int run = 0;  // 0 all data, else the run or lap number (a number above the count means the last)
  XAxis x = XAxis::Time;
  GraphKind kind = GraphKind::Data;
  HistogramBins bins;
  double multiplier = 1;    // the data type's scale factor
  bool metric = false;      // speeds in KPH
  int seriesInRequest = 1;  // how many series the graph asks for: sets the RPM step
  int smoothing = 0;        // the launch smoothing choice
};

struct OutputSeries {
  std::string label;
  int quantity = 0;
  std::vector<double> x, y;
  double multiplier = 1;
  double minimum = kNoValue, maximum = kNoValue, average = kNoValue;
  // Histograms: the share of the run's samples that fell inside the bins, whole percent.
  double binnedPercent = kNoValue;
};

struct SeriesStats {
  double minimum = kNoValue, maximum = kNoValue, average = kNoValue;
};
// Over the points that are not -99; all three -99 when none is.
SeriesStats seriesStatistics(std::span<const double> values);
void fillStatistics(OutputSeries& series);

// " vs Time", " vs RPM", " vs Distance", " vs MPH" or " vs KPH".
std::string_view axisSuffix(XAxis x, bool metric);

// The names of the computed quantities, as the data-type list offers them;
// empty for a code that has none.
std::string_view quantityName(int code, bool metric = false);
// The code of a computed quantity's name (any case); 0 when none matches.
int quantityCodeOfName(std::string_view name);

// The run choice of a graph or report: "All", a number, or laps separated by commas.
struct RunSelection {
  bool all = true;
  std::vector<int> runs;
};
RunSelection parseRunSelection(std::string_view text);

}  // namespace vnx::reduction
