#pragma once
// Sensor conversion: a channel's Sensor and Calibration text becomes a
// conversion rule once (ParseSensor), and the rule turns whole columns of
// stored samples into engineering units (ConvertSeries).
//
// Stored samples: RPM values for frequency rows, A/D counts for analog rows
// (4096 counts = 5 V on analog rows, 1000 counts = 5 V on frequency-group
// rows), 0/1 for switches. -99 is "missing" and stays -99 under every rule;
// a result that cannot be computed (a zero span in a custom spec, a table
// without points, an overflow) is -99 as well, never inf or NaN.
//
// Texts are matched in any case and with blanks at the ends and runs of
// blanks inside ignored, so a hand-edited "std  0-5 VOLTS" reads like the
// menu's "Std 0-5 Volts". A text that matches no rule reads 0 (rule None),
// as the program always did; the series still gets its label.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vnx::channels {

enum class SensorRule {
  None,         // no rule matched: every sample reads 0
  Polynomial,   // a0 + a1*c + a2*c^2 + a3*c^3
  Clamp150230,  // 0 from count 801, a0 + 200*a1 up to count 119, else a0 + a1*c
  Airflow,      // orifice airflow from the square root of the count above 40
  Table,        // piecewise-linear table of (count, value) points
  Velocity,     // a shock travel line; the output builder derives its velocity
  Invalid,      // the calibration cannot give a value: every sample reads -99
};

// Which entry of the sensor rules gave the conversion (for descriptions and
// for callers that treat some sensors specially).
enum class SensorSource {
  None,
  Weather,          // Umbrax II internal weather station rows 12..14
  Custom,           // two-point custom spec ("Cstm ", shock, steering, ...)
  RecordingSwitch,  // "RECORDING SWITCH" / "WOT SWITCH"
  BoxPower,         // "Box Power Volts"
  DigitalInput,
  Msi600,  // "... PSI MSI600 Sensor"
  FuelFlow,
  OtherRpm,  // "Other ... RPM ... (x k)"
  Rpm,       // any RPM text, and the engine RPM row
  Thermocouple,
  Rtd,
  StdAccel,  // first-generation "Std Accel."
  BoxAccel,  // the Varnix II's own accelerometers
  Deg150230,
  Airflow,
  Map,
  Psi,
  AfGauge,  // "VN2-AFG "
  Volts,
  Frequency,
  Switch,
  CustomTable,  // "Cstm Table ..."
  AfSensor,     // "VN2-AFx " fixed air/fuel table
};

struct TablePoint {
  double count = 0;
  double value = 0;
  bool operator==(const TablePoint&) const = default;
};

inline constexpr int kMaxTablePoints = 10;

struct SensorConversion {
  SensorRule rule = SensorRule::None;
  SensorSource source = SensorSource::None;
  // Coefficients per stored count, the correction already added to a0.
  double a0 = 0, a1 = 0, a2 = 0, a3 = 0;
  std::string unit;  // appended to the data name for the series label
  // Table: points ascending in count.
  std::array<TablePoint, kMaxTablePoints> table{};
  int tableSize = 0;
  double airflowDiameter = 0;  // Airflow: orifice diameter (0.8 .. 1.5)
  // The correction read from the text (0 when there is none or corrections
  // are off); for Table and Airflow it is added to the value.
  double correction = 0;
  int amplifier = 0;           // thermocouple amplifier letter: 1 = A ... 5 = E; 0 none
  std::optional<int> magnets;  // magnet count written in an RPM or dyno text

  std::span<const TablePoint> points() const {
    return {table.data(), static_cast<std::size_t>(tableSize)};
  }
  bool operator==(const SensorConversion&) const = default;
};

// Weather-station calibration shifts (the weather calibration file): k0
// barometer, k1 temperature, k2 humidity.
struct WeatherCalibration {
  double k0 = 0, k1 = 0, k2 = 0;
};

// Everything besides the text that decides a conversion.
struct SensorContext {
  int kind =
      2;  // the row's ChannelSpec kind: 0 engine RPM, 1 frequency, 2 analog, 3 switch, 4 timer
  int row = 0;  // ChannelRow; only the Umbrax II weather rows depend on it
  int loggerType =
      2;  // logger specs position 0: 0/1 first generation, 2 Varnix II, 3 Umbrax II, 4 Varnix EZ
  bool textCorrections = false;    // preference 20: corrections written in the texts count
  double fuelSpecificGravity = 0;  // of the test conditions; 0.7 is used when not above 0
  WeatherCalibration weather;

  // Analog rows count 4096 to 5 V; engine and frequency-group rows 1000.
  bool analogScale() const { return kind >= 2; }
};

SensorConversion ParseSensor(std::string_view text, const SensorContext& context);
// A Varnix II row of the given kind, text corrections off.
SensorConversion ParseSensor(std::string_view text, int kind);

// Converts every sample; out must be as long as samples (extra entries of
// the longer one are left alone). The multiplier of the output series scales
// the coefficients and table values. samples and out may be the same array
// for the double form.
void ConvertSeries(const SensorConversion& conversion, std::span<const std::int16_t> samples,
                   std::span<double> out, double multiplier = 1.0);
void ConvertSeries(const SensorConversion& conversion, std::span<const double> samples,
                   std::span<double> out, double multiplier = 1.0);
std::vector<double> ConvertSeries(const SensorConversion& conversion,
                                  std::span<const std::int16_t> samples, double multiplier = 1.0);
std::vector<double> ConvertSeries(const SensorConversion& conversion,
                                  std::span<const double> samples, double multiplier = 1.0);
// One sample (live readings, corrections read from the logger).
double convertSample(const SensorConversion& conversion, double sample, double multiplier = 1.0);

struct ConversionDescription {
  std::string rule;  // e.g. "MSI600 pressure sensor: -12.5 + 0.030517578125*c"
  std::string unit;
};
ConversionDescription describeConversion(const SensorConversion& conversion);

// The label of a converted series: the data name, a blank and the unit.
std::string seriesLabel(std::string_view dataName, const SensorConversion& conversion);

}  // namespace vnx::channels
