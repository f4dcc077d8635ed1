#pragma once
// The weather station: the conversions and checks of its three kinds (the
// Umbrax II's built-in station, the analog module and the LOOP station), the
// calibration shifts, and the values derived from a reading by the weather
// routine. The exchanges over the port are in weather_reader.h.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/channels/sensor_conversion.h"

namespace vnx::logger {

// Logger specs position 1: 0 none, 3 the Umbrax II's built-in station, any
// other choice a separate station.
inline constexpr int kWeatherChoiceBuiltIn = 3;

enum class WeatherKind { BuiltIn, Analog, Loop, Separate /* analog first, then LOOP */ };

inline constexpr int kBuiltInBaud = 9600;
inline constexpr int kSeparateBaud = 2400;

inline constexpr std::string_view kCalibrationFileName = "WethrCal.QRL";
inline constexpr std::string_view kCrcFileName = "crc.dat";
inline constexpr std::string_view kNotCalibratedText =
    "Orvane Umbrax Weather Station not yet calibrated.";
inline constexpr std::string_view kSharedPortBefore =
    "Since the Varnix and Weather Station are using the same Com Port, switch to the Weather "
    "Station now.";
inline constexpr std::string_view kSharedPortAfter =
    "Since the Varnix and Weather Station are using the same Com Port, switch back to the "
    "Varnix now.";
inline constexpr std::string_view kSharedPortClose =
    "Since the Varnix and Weather Station are using the same Com Port, switch  back to the "
    "Varnix now, if necessary.";
inline constexpr std::string_view kNotFoundText = "Weather device not found on Coms 1 - 4";
inline constexpr std::string_view kLoopCrcError = "error reading comm port";

struct WeatherReading {
  double airTemp = 0;   // °F
  double humidity = 0;  // relative, %
  double baro = 0;      // true barometer, inHg
};

// What the screen and the command line show beside a reading.
struct WeatherDerived {
  double dewPoint = 0;
  double correctedBaro = 0;  // corrected to sea level for the test elevation
  double correctionFactor = 1;
  std::string corrFactorText;
  double densityAltitude = 0;
  double dryDensityAltitude = 0;
};
WeatherDerived deriveWeather(const WeatherReading& reading, double elevation);

// "WethrCal.QRL": a title line, then the barometer, temperature and humidity
// shifts. nullopt when the file cannot be read (all shifts are then 0).
std::optional<channels::WeatherCalibration> readWeatherCalibration(
    const std::filesystem::path& programFolder);

// --- Built-in station ---------------------------------------------------

// The three counts of an "RA" reply (low byte first: barometer, humidity,
// box temperature) through the fixed calibrations of channel rows 12..14
// with the calibration shifts.
WeatherReading builtInReading(std::string_view sixBytes, const channels::WeatherCalibration& shift);

// --- Analog module ------------------------------------------------------

inline constexpr int kAnalogSamples = 4;            // replies averaged into one reading
inline constexpr int kAnalogImplausibleLimit = 30;  // then the station is suspect

// Four mean counts (4096 to 5 V): 0 humidity, 1 temperature, 3 barometer.
// The barometer shift is added to the barometer.
WeatherReading analogReading(const std::array<double, 4>& meanCounts,
                             const channels::WeatherCalibration& shift);
// Barometer 10..50, temperature -40..160, humidity 0..120.
bool analogPlausible(const WeatherReading& r);
// The four counts of an eight-byte reply (high byte first).
std::array<double, 4> analogCounts(std::string_view eightBytes);
// "Unusual weather readings obtained:" with the values and the advice.
std::string unusualReadingsText(const WeatherReading& r);

// --- LOOP station -------------------------------------------------------

using CrcTable = std::array<std::uint16_t, 256>;
inline constexpr std::size_t kLoopReplyBytes = 19;

// CRC-CCITT table, as crc.dat holds it.
CrcTable crcTable();
// crc.dat of the folder: 256 numbers, one a line. nullopt when it is missing
// or not such a table.
std::optional<CrcTable> readCrcTable(const std::filesystem::path& folder);
// crc = table[(crc >> 8) ^ byte] ^ (crc << 8), from 0.
std::uint16_t loopCrc(const CrcTable& table, std::string_view bytes);

struct LoopPacket {
  double temp = 0;   // °F
  double temp2 = 0;  // °F
  int windSpeed = 0;
  int windDirection = 0;
  double baro = 0;  // inHg
  int humidity = 0;
  int humidity2 = 0;
  double rain = 0;
};
enum class LoopCheck { Good, Short, BadCrc, Implausible };
struct LoopResult {
  LoopCheck check = LoopCheck::Short;
  LoopPacket packet;
};
// Bytes 3..19 of the reply are the packet; its CRC must come out 0, the
// temperature lie within -100..300 and the barometer within 10..50.
LoopResult parseLoopReply(std::string_view reply, const CrcTable& table);

// --- Consistency over successive readings --------------------------------

// Each pair of successive readings differs by less than 1 °F, 1 % and 0.03 inHg.
bool readingsAgree(const WeatherReading& a, const WeatherReading& b);

}  // namespace vnx::logger
