/*
 * Computes the minimum, maximum and mean over the non-missing points of a series, names axes and
 * computed quantities, and parses a run choice into all runs or a list of run numbers. Names come
 * from a single fixed table that is searched linearly in both directions, so each code stays
 * paired with its name there.
 */
#include "core/reduction/output_series.h"

#include <cmath>

#include "core/common/number_text.h"

namespace vnx::reduction {

SeriesStats seriesStatistics(std::span<const double> values) {
  SeriesStats s;
  double sum = 0;
  std::size_t count = 0;
  for (double v : values) {
    if (v == kNoValue || !std::isfinite(v)) continue;
    // The first counted value seeds both bounds in place of the -99 defaults, so a series of
    // values all below -99 still gets its true extremes.
    if (count == 0 || v < s.minimum) s.minimum = v;
    if (count == 0 || v > s.maximum) s.maximum = v;
    sum += v;
    ++count;
  }
  if (count > 0) s.average = sum / static_cast<double>(count);
  return s;
}

void fillStatistics(OutputSeries& series) {
  const SeriesStats s = seriesStatistics(series.y);
  series.minimum = s.minimum;
  series.maximum = s.maximum;
  series.average = s.average;
}

std::string_view axisSuffix(XAxis x, bool metric) {
  switch (x) {
    case XAxis::EngineRpm:
      return " vs RPM";
    case XAxis::Distance:
      return " vs Distance";
    case XAxis::Speed:
      return metric ? " vs KPH" : " vs MPH";
    case XAxis::Time:
      break;
  }
  // Time is also the answer for a value outside the enum.
  return " vs Time";
}

namespace {

struct NamedQuantity {
  int code;
  std::string_view name;
  std::string_view metricName;
};

// Our own data-type list of the computed quantities.
constexpr NamedQuantity kNames[] = {
    {quantity::kEngineRpm, "Engine RPM", "Engine RPM"},
    {quantity::kUndrivenSpeed, "Undriven MPH", "Undriven KPH"},
    {quantity::kDrivenSpeed, "Driven MPH", "Driven KPH"},
    {quantity::kDriveshaftRpm, "Driveshaft RPM", "Driveshaft RPM"},
    {quantity::kAcceleration, "Accel Gs", "Accel Gs"},
    {6, "Torque", "Torque"},
    {7, "HP", "HP"},
    {quantity::kTransRatio, "Trans Ratio", "Trans Ratio"},
    {quantity::kWheelSpin, "Wheel Spin %", "Wheel Spin %"},
    {quantity::kClutchSlip, "Clutch Slip %", "Clutch Slip %"},
    {quantity::kWheelSlide, "Wheel Slide %", "Wheel Slide %"},
    {quantity::kDragPower, "Drag HP", "Drag HP"},
    {quantity::kRunTime, "Run Time", "Run Time"},
    {quantity::kGear, "Gear", "Gear"},
    {quantity::kRecordingTime, "Time", "Time"},
    {16, "Corr Torque", "Corr Torque"},
    {17, "Corr HP", "Corr HP"},
    {18, "Torque (simple)", "Torque (simple)"},
    {19, "HP (simple)", "HP (simple)"},
    {20, "Corr Torque (simple)", "Corr Torque (simple)"},
    {21, "Corr HP (simple)", "Corr HP (simple)"},
    {quantity::kFuelFlow, "Fuel Flow", "Fuel Flow"},
};

}  // namespace

std::string_view quantityName(int code, bool metric) {
  for (const auto& q : kNames)
    if (q.code == code) return metric ? q.metricName : q.name;
  return {};
}

int quantityCodeOfName(std::string_view name) {
  const std::string_view wanted = common::trimBlanks(name);
  // The trimmed text matches either the plain or the metric name in any case, so "undriven kph"
  // gives 2.
  for (const auto& q : kNames)
    if (common::equalsIgnoreCase(q.name, wanted) || common::equalsIgnoreCase(q.metricName, wanted))
      return q.code;
  return 0;
}

RunSelection parseRunSelection(std::string_view text) {
  RunSelection sel;
  const std::string_view t = common::trimBlanks(text);
  // Empty text, or any text starting with "All" in any case, selects every run.
  if (t.empty() || common::startsWithIgnoreCase(t, "All")) return sel;
  std::size_t from = 0;
  while (from <= t.size()) {
    const std::size_t comma = t.find(',', from);
    const std::string_view piece = common::trimBlanks(
        t.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
    const double v = common::leadingNumber(piece);
    // A piece is kept only if it is not empty and its leading number lies from 1 to under a
    // million; it is then rounded. So "2, 5,, 3.6" gives 2, 5 and 4.
    if (!piece.empty() && v >= 1 && v < 1e6) sel.runs.push_back(static_cast<int>(std::lround(v)));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  // When no number is accepted, the selection falls back to all runs.
  sel.all = sel.runs.empty();
  return sel;
}

}  // namespace vnx::reduction
