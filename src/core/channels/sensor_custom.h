#pragma once
// The user's own calibrations inside a Sensor and Calibration text: the
// two-point custom spec, the custom table and the correction suffix. The
// custom-sensor screens build their texts here and read them back.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/channels/sensor_conversion.h"

namespace vnx::channels {

// "Cstm 0.5-4.5(5)=0-100 psi (corr: -1.5)": raw readings r1..r2 (counts, or
// volts on the full scale voltBase) give the values e1..e2.
struct CustomSpec {
  // The words before the numbers: "Cstm", "LF Shock", "LF Shock Velocity",
  // "Steering", "Throttle", "Brake", "DynoTq".
  std::string prefix = "Cstm";
  double r1 = 0, r2 = 0;
  std::optional<double> voltBase;
  double e1 = 0, e2 = 0;
  std::string unit;
  std::optional<double> correction;
  bool operator==(const CustomSpec&) const = default;
};

// "Cstm Table (5v) 0/0 2.5/50 5/100 ": up to 10 points x/y; x is volts for
// the 5 and 10 volt scales and counts otherwise.
struct CustomTable {
  int scale = 4096;  // 5, 10 (volts), 1000, 4096 (counts); 0 = no scale written
  std::vector<TablePoint> points;
  bool operator==(const CustomTable&) const = default;
};

std::string BuildCustomText(const CustomSpec& spec);
std::string BuildCustomText(const CustomTable& table);

// nullopt when the text is not of that form (by its beginning); numbers that
// are missing read 0.
std::optional<CustomSpec> ParseCustomText(std::string_view text);
std::optional<CustomTable> ParseCustomTable(std::string_view text);

// Where the numbers of a two-point custom text start (after its prefix);
// nullopt when the text is not a two-point custom text. Expects a text
// normalised as ParseSensor does.
std::optional<std::size_t> customNumbersStart(std::string_view text);

// The points of a custom table in counts, ascending (volts become counts at
// 4096 per 5 or 10 volts).
std::vector<TablePoint> tableCounts(const CustomTable& table);

// The correction suffix " (corr: x)".
std::optional<double> correctionValue(std::string_view text);
// The text between "(corr:" and ")" without blanks; nullopt when there is none.
std::optional<std::string> correctionText(std::string_view text);
// The text without its correction suffix, with " (corr: " + valueText + ")"
// appended when valueText is not empty.
std::string replaceCorrection(std::string_view text, std::string_view valueText);

}  // namespace vnx::channels
