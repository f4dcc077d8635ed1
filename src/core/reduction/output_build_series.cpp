// BuildSeries: the values of one data type over one run, against its x axis.

#include <algorithm>
#include <cmath>
#include <string>

#include "core/channels/sensor_conversion.h"
#include "core/common/number_text.h"
#include "core/reduction/output_builder.h"
#include "core/reduction/output_gear.h"
#include "core/reduction/output_histogram.h"
#include "core/reduction/output_quantities.h"
#include "core/reduction/smooth_launch.h"
#include "core/reduction/vehicle_power.h"
#include "core/reduction/vehicle_power_rpm.h"
#include "core/reduction/weather.h"

namespace vnx::reduction {

namespace {

// Paragraph break used inside prompt texts.
constexpr std::string_view kParagraph = "\r\n\r\n";
constexpr std::string_view kTitle = "Output";
// Marks samples without a value; drag power passes them through unchanged.
constexpr double kMissingValue = -99;

// The code's text is trimmed of blanks before it goes into messages.
std::string codeText(int code) {
  return std::string(common::trimBlanks(common::numberText(code)));
}

// One request over one run of a prepared test, with what several quantities share.
class RunView {
 public:
  // The span is fixed at construction from request.run, and every run-level accessor slices the
  // test's whole-recording columns by it.
  RunView(OutputTest& test, const OutputRequest& request, common::Prompts& prompts)
      : t_(test), req_(request), prompts_(prompts), span_(test.runSpan(request.run)) {}

  std::size_t count() const { return static_cast<std::size_t>(span_.count); }
  double h() const { return t_.secondsPerSample(); }
  OutputTest& test() { return t_; }
  const OutputRequest& request() const { return req_; }
  common::Prompts& prompts() { return prompts_; }

  // runSpan clamps the span to the sample count, and columns are sized to that count, so the
  // subspan stays inside.
  std::span<const double> values(int row) {
    return t_.converted(row).subspan(static_cast<std::size_t>(span_.first), count());
  }
  std::span<const std::int16_t> stored(int row) {
    return t_.stored(row).subspan(static_cast<std::size_t>(span_.first), count());
  }
  // Engine RPM is row 1.
  std::span<const double> engine() { return values(1); }

  int drivenRow() const { return t_.role(ChannelRole::DrivenWheel); }
  int undrivenRow() const { return t_.role(ChannelRole::UndrivenWheel); }
  // True only when a driven-wheel row exists and its channel is a drive-shaft sensor.
  bool driveShaft() const {
    return drivenRow() > 0 &&
           isDriveShaftSensor(t_.specs().channels[static_cast<std::size_t>(drivenRow())]);
  }

  // The driven wheel as converted, its launch smoothed for a single run.
  std::span<const double> driven() {
    // Computed once per view and cached in driven_. For all data (run <= 0) the converted values
    // are used without smoothing.
    if (!driven_.empty() || count() == 0) return driven_;
    const int row = drivenRow();
    const auto raw = stored(row);
    if (req_.run <= 0) {
      const auto v = values(row);
      driven_.assign(v.begin(), v.end());
      return driven_;
    }
    // SmoothLaunch works on a copy, so the test's cached stored column stays as loaded. The copy
    // is converted afterwards.
    std::vector<std::int16_t> copy(raw.begin(), raw.end());
    LaunchRequest launch;
    launch.key = {t_.path(), req_.run, row, static_cast<std::int64_t>(copy.size())};
    launch.typeOfRun = static_cast<int>(
        common::leadingNumber(t_.specs().specs[static_cast<std::size_t>(store::specPos(3, 7))]));
    launch.singleRun = true;
    launch.undrivenRow = undrivenRow();
    launch.secondsPerSample = h();
    // Smoothing needs an undriven row; without one the copy is converted exactly as stored.
    if (undrivenRow() > 0) SmoothLaunch(launch, copy, stored(undrivenRow()));
    driven_ = channels::ConvertSeries(t_.conversionOf(row), std::span<const std::int16_t>(copy));
    return driven_;
  }

  double drivenFactor() const {
    // A drive-shaft sensor brings the final drive into the MPH-per-RPM factor; a wheel sensor uses
    // 1.
    return mphPerRpm(t_.vehicle().drivenRadius(), driveShaft() ? t_.vehicle().finalDrive : 1);
  }
  double undrivenFactor() const {
    const int row = undrivenRow();
    const bool shaft =
        row > 0 && isDriveShaftSensor(t_.specs().channels[static_cast<std::size_t>(row)]);
    return mphPerRpm(t_.vehicle().undrivenRadius(), shaft ? t_.vehicle().finalDrive : 1);
  }

  // Vehicle speed from the driven wheel, MPH (-99 throughout without the specs it needs).
  std::span<const double> drivenMph() {
    // Cached like driven_, so later calls reuse the first result.
    if (drivenMph_.empty() && count() > 0) {
      warnSpecs();
      drivenMph_ = scaledSeries(driven(), drivenFactor());
    }
    return drivenMph_;
  }
  // Not cached: each call converts the undriven row again.
  std::vector<double> undrivenMph() {
    warnSpecs();
    return scaledSeries(values(undrivenRow()), undrivenFactor());
  }

  // The once-only flag lives on the OutputTest, so several RunViews of the same prepared test warn
  // once between them.
  void warnSpecs() {
    const VehicleSetup& v = t_.vehicle();
    if (t_.specsWarned || !v.specsMissing) return;
    t_.specsWarned = true;
    prompts_.message(
        kTitle, "Some critical Vehicle Specs may not have been set yet for the file:" +
                    std::string(kParagraph) + "      " + t_.path().string() +
                    std::string(kParagraph) + "The calculations being performed are NOT accurate." +
                    std::string(kParagraph) +
                    "To double check for problems:  When this process is done, click on Vehicle at "
                    "the top of "
                    "the Main Screen and check that all specs Vehicle Specs are correct.  Then "
                    "click on Back to "
                    "return to the Main Screen.  If you found problems or made changes in the "
                    "Vehicle Specs, click "
                    "on Edit at the top of the Main Screen. Then select Redetermine Beg/End of "
                    "Runs to have the "
                    "program repeat this process of finding the start and end of these Laps.");
  }

  bool needWheels(bool both) {
    // With both set, the undriven row is required too, yet the message still speaks only of Drive
    // RPM.
    if (drivenRow() > 0 && (!both || undrivenRow() > 0)) return true;
    prompts_.message(
        kTitle, "No Drive RPM recorded.  Plot Type #" + codeText(req_.quantity) + " not possible.");
    return false;
  }

  PowerRun powerRun() {
    PowerRun run;
    run.speed = driven();
    run.engineRpm = engine();
    run.secondsPerSample = h();
    // Turns the MPH-per-RPM factor into feet per second per RPM.
    run.feetPerSecond = drivenFactor() * kFeetPerSecondPerMph;
    run.forwardAccelerometer = t_.role(ChannelRole::ForwardAccel) > 0;
    return run;
  }

  WeatherResult weather() const {
    // The weather correction reads five spec entries starting at spec position (3, 0).
    const auto& s = t_.specs().specs;
    const auto start = static_cast<std::size_t>(store::specPos(3, 0));
    return WeatherCorrection(0, std::span<const std::string>(s.data() + start, 5));
  }

 private:
  OutputTest& t_;
  const OutputRequest& req_;
  common::Prompts& prompts_;
  OutputTest::Span span_;
  std::vector<double> driven_;
  std::vector<double> drivenMph_;
};

struct Values {
  std::vector<double> y;
  std::string label;
  bool scaled = false;  // the multiplier is already in y
};

std::vector<double> allMissing(std::size_t n) {
  return std::vector<double>(n, kMissingValue);
}

// Returns nullopt only when there is no driven row. An implausible ratio brings a warning, but the
// values are still returned.
std::optional<Values> gearQuantity(RunView& v, int code) {
  if (!v.needWheels(false)) return std::nullopt;
  const OutputTest& t = v.test();
  // The ratio is measured doubled when preference 26 is 1 and spec 7 starts with 1.
  const bool doubled = t.specs().prefs[26] == 1 && common::leadingNumber(t.specs().specs[7]) == 1;
  const std::vector<double> ratio = measuredRatio(v.engine(), v.driven(), doubled);
  const GearBox box = gearBoxOf(t.vehicle(), v.driveShaft());
  // Engine and wheel that never agree with any gear: wrong rows or wrong magnets.
  bool anyRatio = false, plausible = false;
  // A ratio counts as plausible within half to double of any expected gear ratio. For example, an
  // expected 2.5 accepts 1.3 to 4.9.
  for (double r : ratio) {
    // Written as !(r > 0) so that NaN is skipped as well as zero and negatives.
    if (!(r > 0)) continue;
    anyRatio = true;
    for (double e : box.expected)
      if (r > 0.5 * e && r < 2 * e) plausible = true;
    if (plausible) break;
  }
  if (anyRatio && !plausible)
    v.prompts().message(kTitle, "Incorrect RPMs recorded for Plot Type #" + codeText(code) + ".");
  if (code == quantity::kTransRatio)
    return Values{transmissionRatio(ratio, shaftFactorOf(t.vehicle(), v.driveShaft())),
                  "Trans Ratio"};
  const std::vector<int> gears = detectGears(ratio, v.engine(), box, v.h());
  if (code == quantity::kClutchSlip) return Values{clutchSlip(ratio, gears, box), "Clutch Slip %"};
  return Values{gearNumbers(ratio, gears), "Gear"};
}

std::optional<Values> powerQuantityValues(RunView& v, int code, PowerQuantity q) {
  if (!v.needWheels(false)) return std::nullopt;
  // Without a driven factor the power cannot be derived, so every sample is -99.
  if (v.drivenFactor() == 0) return Values{allMissing(v.count()), std::string(quantityName(code))};
  v.warnSpecs();
  const WeatherResult w = v.weather();
  const VehicleConstants constants = vehicleConstants(v.test().vehicle().power, w.airDensity);
  // scaled is true because VehiclePower already applied the multiplier; BuildSeries must not apply
  // it again.
  return Values{VehiclePower(v.powerRun(), constants, q, w.g, v.request().multiplier),
                std::string(quantityName(code)), true};
}

// Power spent on air and rolling resistance at the measured speed, HP.
std::vector<double> dragPower(RunView& v) {
  const WeatherResult w = v.weather();
  const VehicleConstants c = vehicleConstants(v.test().vehicle().power, w.airDensity);
  // Starts from a copy of the driven MPH series; each value is replaced by its drag power.
  std::vector<double> out(v.drivenMph().begin(), v.drivenMph().end());
  for (double& mph : out) {
    if (mph == kMissingValue) continue;
    const double fps = mph * kFeetPerSecondPerMph;
    // The speed in ft/s feeds an aerodynamic term (fps squared) and a rolling term that grows by 1
    // % per ft/s.
    mph = 0.0019137 * fps * (c.aero * fps * fps + c.rolling * (1 + 0.01 * fps));
  }
  return out;
}

std::optional<Values> rawQuantity(RunView& v, int row) {
  OutputTest& t = v.test();
  // A code that maps outside the channel rows still gives a series of -99, labelled "Channel n".
  if (row < 1 || row > channels::kChannelRows)
    return Values{allMissing(v.count()), "Channel " + codeText(row)};
  std::string label = t.channelLabel(row);
  const auto values = v.values(row);
  // The channel's label text picks a derived series; a label with none of these words gives the
  // channel as converted.
  if (label.find("Shock Vel") != std::string::npos)
    return Values{shockVelocity(values, v.h()), label + " Vel"};
  // A role with no channel gives all -99, so combined G and Ackermann can still be drawn with -99
  // where that input is missing.
  const auto role = [&](ChannelRole r) -> std::vector<double> {
    const int at = t.role(r);
    if (at <= 0) return allMissing(v.count());
    const auto s = v.values(at);
    return {s.begin(), s.end()};
  };
  if (label.find("Combined Gs") != std::string::npos)
    return Values{combinedG(role(ChannelRole::LateralAccel), role(ChannelRole::LongitudinalAccel)),
                  label};
  const bool slip = label.find("Slip Ang") != std::string::npos;
  // Only slip angle needs steering; Ackermann steer alone does not.
  if (slip && t.role(ChannelRole::Steering) <= 0) {
    v.prompts().message(kTitle, "No 'Steering' channel found for Slip Angle graph.");
    return std::nullopt;
  }
  if (slip || label.find("Ack Steer") != std::string::npos) {
    std::vector<double> ack = ackermannSteer(role(ChannelRole::LateralAccel), v.drivenMph(),
                                             ackermannWheelbaseFeet(t.specs().prefs[19]));
    if (!slip) return Values{std::move(ack), label};
    // Slip angle is steering minus the Ackermann steer, point by point.
    return Values{pointDifference(role(ChannelRole::Steering), ack), label};
  }
  return Values{{values.begin(), values.end()}, label};
}

std::optional<Values> quantityValues(RunView& v) {
  const int code = v.request().quantity;
  const bool metric = v.request().metric;
  const std::string name(quantityName(code, metric));
  const double speedUnit = metric ? kKphPerMph : 1;
  // Codes of 0 and below are raw channels: row = 1 - code. For example, 0 gives row 1 (engine RPM)
  // and -2 gives row 3.
  if (code <= 0) return rawQuantity(v, 1 - code);
  // Power quantities are checked before the switch, so their codes never reach it.
  if (const auto power = powerQuantity(code)) return powerQuantityValues(v, code, *power);
  switch (code) {
    case quantity::kEngineRpm: {
      const auto e = v.engine();
      return Values{{e.begin(), e.end()}, name};
    }
    case quantity::kUndrivenSpeed:
      if (!v.needWheels(true)) return std::nullopt;
      return Values{scaledSeries(v.undrivenMph(), speedUnit), name};
    case quantity::kDrivenSpeed:
      if (!v.needWheels(false)) return std::nullopt;
      return Values{scaledSeries(v.drivenMph(), speedUnit), name};
    case quantity::kDriveshaftRpm: {
      if (!v.needWheels(false)) return std::nullopt;
      const OutputTest& t = v.test();
      // With a driven factor, the driven series is scaled by the final drive unless it is already
      // a shaft reading. Otherwise the undriven row times the final drive is used.
      if (v.drivenFactor() > 0)
        return Values{scaledSeries(v.driven(), v.driveShaft() ? 1 : t.vehicle().finalDrive), name};
      const int row = v.undrivenRow();
      if (row <= 0) return Values{allMissing(v.count()), name};
      return Values{scaledSeries(v.values(row), t.vehicle().finalDrive), name};
    }
    case quantity::kAcceleration: {
      if (!v.needWheels(false)) return std::nullopt;
      if (v.drivenFactor() == 0) return Values{allMissing(v.count()), name};
      v.warnSpecs();
      return Values{vehicleAcceleration(v.powerRun()), name};
    }
    case quantity::kTransRatio:
    case quantity::kClutchSlip:
    case quantity::kGear:
      return gearQuantity(v, code);
    case quantity::kWheelSpin:
    case quantity::kWheelSlide: {
      if (!v.needWheels(true)) return std::nullopt;
      const std::vector<double> undriven = v.undrivenMph();
      return Values{code == quantity::kWheelSpin ? wheelSpinPercent(v.drivenMph(), undriven)
                                                 : wheelSlidePercent(v.drivenMph(), undriven),
                    name};
    }
    case quantity::kDragPower:
      if (!v.needWheels(false)) return std::nullopt;
      return Values{dragPower(v), name};
    case quantity::kRunTime:
      return Values{elapsedSeconds(v.count(), v.h()), name};
    case quantity::kRecordingTime: {
      // Recording time is offset by the run's first sample. For example, sample 500 at 0.01 s per
      // sample starts at 5 s.
      const double start = static_cast<double>(v.test().runSpan(v.request().run).first) * v.h();
      return Values{elapsedSeconds(v.count(), v.h(), start), name};
    }
    case quantity::kFuelFlow: {
      const int row = v.test().role(ChannelRole::FuelFlow);
      if (row <= 0) return Values{allMissing(v.count()), name};
      const auto f = v.values(row);
      // Labelled by the fuel-flow channel's own label rather than the quantity name.
      return Values{{f.begin(), f.end()}, v.test().channelLabel(row)};
    }
    default:
      // Unknown codes give nullopt without any message.
      return std::nullopt;
  }
}

// The shock-velocity histogram bins the requested quantity; the other kinds bin engine RPM. Engine
// RPM is passed to makeHistogram in every case.
std::optional<OutputSeries> histogramSeries(RunView& v, OutputSeries series) {
  const OutputRequest& req = v.request();
  std::vector<double> values;
  if (req.kind == GraphKind::ShockVelocityHistogram) {
    auto q = quantityValues(v);
    if (!q) return std::nullopt;
    values = std::move(q->y);
    series.label = "Percent time";
  } else {
    const auto e = v.engine();
    values.assign(e.begin(), e.end());
    const bool seconds =
        req.kind == GraphKind::TimeAtRpm || req.kind == GraphKind::TimeAtRpmAccelerating;
    series.label = seconds ? "Time at Engine RPMs" : "Percent time";
  }
  const bool accelOnly = req.kind == GraphKind::TimeAtRpmAccelerating ||
                         req.kind == GraphKind::PercentAtRpmAccelerating;
  // The accelerating-only kinds add this suffix to both the seconds label and the percent label.
  if (accelOnly) series.label += "  (Accels only)";
  const bool seconds =
      req.kind == GraphKind::TimeAtRpm || req.kind == GraphKind::TimeAtRpmAccelerating;
  // The request multiplier is recorded in series but is not applied to histogram values.
  Histogram hist = makeHistogram(values, v.engine(), req.bins, accelOnly, seconds, v.h());
  series.x = std::move(hist.lowerEdge);
  series.y = std::move(hist.value);
  series.binnedPercent = hist.binnedPercent;
  fillStatistics(series);
  return series;
}

}  // namespace

std::optional<OutputSeries> BuildSeries(OutputTest& test, const OutputRequest& request,
                                        common::Prompts& prompts) {
  RunView v(test, request, prompts);
  OutputSeries series;
  series.quantity = request.quantity;
  series.multiplier = request.multiplier;
  // Every kind other than Data becomes a histogram.
  if (request.kind != GraphKind::Data) return histogramSeries(v, std::move(series));

  auto q = quantityValues(v);
  if (!q) return std::nullopt;
  // Applied once, unless the quantity already includes the multiplier (power quantities).
  if (!q->scaled) scaleInPlace(q->y, request.multiplier);
  series.label = q->label + std::string(axisSuffix(request.x, request.metric));

  switch (request.x) {
    case XAxis::Time:
      series.x = elapsedSeconds(v.count(), v.h());
      break;
    case XAxis::Distance:
      // Distance and speed axes need the driven row; without it x is all -99.
      series.x = v.drivenRow() > 0 ? runningDistance(v.drivenMph(), v.h()) : allMissing(v.count());
      break;
    case XAxis::Speed:
      series.x = v.drivenRow() > 0 ? scaledSeries(v.drivenMph(), request.metric ? kKphPerMph : 1)
                                   : allMissing(v.count());
      break;
    case XAxis::EngineRpm: {
      // x and y both come from againstEngineRpm, so the series takes its points rather than one
      // per sample.
      RpmPoints points = againstEngineRpm(q->y, v.engine(), rpmIncrement(request.seriesInRequest));
      series.x = std::move(points.rpm);
      q->y = std::move(points.value);
      break;
    }
  }
  series.y = std::move(q->y);
  fillStatistics(series);
  return series;
}

}  // namespace vnx::reduction
