// The weather station's conversions, checks and derived values.

#include "core/logger/weather_station.h"

#include <cmath>

#include "core/channels/logger_types.h"
#include "core/common/number_text.h"
#include "core/common/prompts.h"
#include "core/common/text_file.h"
#include "core/reduction/weather.h"

namespace vnx::logger {

namespace fs = std::filesystem;

namespace {

// Casting through unsigned char keeps bytes above 0x7F at 128..255 rather than negative when they
// are combined into counts.
unsigned byteAt(std::string_view bytes, std::size_t i) {
  return static_cast<unsigned char>(bytes[i]);
}

}  // namespace

WeatherDerived deriveWeather(const WeatherReading& reading, double elevation) {
  WeatherDerived d;
  // When no dew point comes back, 0 is used here and is also what the weather correction below
  // receives.
  d.dewPoint = reduction::DewPoint(reading.airTemp, reading.humidity).value_or(0);
  // The station reads the barometer where it stands (the routine takes the
  // elevation as 0); the corrected barometer is the sea-level one that gives
  // it at the test elevation.
  const reduction::WeatherResult w = reduction::WeatherCorrection(
      reduction::weather_source::kWeatherStation, {},
      reduction::ScreenWeather{reading.baro, reading.airTemp, d.dewPoint});
  // k grows linearly with elevation and is 0 at elevation 0, where the corrected barometer equals
  // the reading.
  const double k = 0.0354 * elevation - 0.004296 * elevation;
  // With elevation 1000, k is 31.104, so a barometer of 29.00 becomes 29.00 × 1.021897 + 0.4386,
  // about 30.07.
  d.correctedBaro = reading.baro * (1 + 0.000704 * k) + 0.0141 * k;
  // The factor is the reciprocal of the routine's g; a g of 0 or below gives 0 instead of a
  // division by zero.
  d.correctionFactor = w.g > 0 ? 1 / w.g : 0;
  d.corrFactorText = w.corrFactorText;
  d.densityAltitude = w.densityAltitude;
  d.dryDensityAltitude = w.dryDensityAltitude;
  return d;
}

std::optional<channels::WeatherCalibration> readWeatherCalibration(const fs::path& programFolder) {
  const auto lines = common::readLines(programFolder / std::string(kCalibrationFileName));
  // A title line plus three shift lines are needed; a shorter or unreadable file gives nullopt,
  // and lines past the fourth are ignored.
  if (!lines || lines->size() < 4) return std::nullopt;
  channels::WeatherCalibration c;
  c.k0 = common::leadingNumber((*lines)[1]);
  c.k1 = common::leadingNumber((*lines)[2]);
  c.k2 = common::leadingNumber((*lines)[3]);
  return c;
}

WeatherReading builtInReading(std::string_view sixBytes,
                              const channels::WeatherCalibration& shift) {
  WeatherReading r;
  // A reply shorter than six bytes gives the all-zero reading, with nothing converted.
  if (sixBytes.size() < 6) return r;
  double* into[] = {&r.baro, &r.humidity, &r.airTemp};
  for (int k = 0; k < 3; ++k) {
    const auto i = static_cast<std::size_t>(2 * k);
    // Low byte first: 0x34 then 0x12 give the count 0x1234, which is 4660.
    const double raw = byteAt(sixBytes, i) | byteAt(sixBytes, i + 1) << 8;
    channels::SensorContext ctx;
    // Pair k uses row 12 + k, so barometer, humidity and temperature take rows 12, 13 and 14.
    ctx.row = 12 + k;
    ctx.loggerType = channels::kUmbraxII;
    ctx.weather = shift;
    *into[k] = channels::convertSample(channels::ParseSensor("", ctx), raw);
  }
  return r;
}

WeatherReading analogReading(const std::array<double, 4>& counts,
                             const channels::WeatherCalibration& shift) {
  const auto volts = [](double c) { return 5 * c / 4096; };
  WeatherReading r;
  // Counts become volts at 4096 per 5 V; a count of 2048 gives 2.5 V and then 15 × 2.25 / 4.5 =
  // 7.5.
  const double psi = 15 * (volts(counts[3]) - 0.25) / 4.5;
  r.baro = 2.036 * psi + 0.25 + shift.k0;
  // A count of 1024 gives 62.5 here, then 144.5 and 138.5 °F, then 70 + 1.23 × 68.5, about 154.3
  // °F.
  double t = 32 + 9.0 / 5 * (5000 * counts[1] / 4096 / 20);
  t -= 6;
  r.airTemp = 70 + 1.23 * (t - 70);
  double rh = (volts(counts[0]) / 5 - 0.16) / 0.0062;
  // The humidity depends on the temperature just computed, so that must be set first; at 70 °F the
  // divisor is 1.009.
  rh /= 1.093 - 0.0012 * r.airTemp;
  // The sensor reads steep below 20 % and flat above 80 %.
  if (rh < 20)
    rh = 20 - 1.15 * (20 - rh);
  else if (rh > 80)
    rh = 80 + 0.5 * (rh - 80);
  // A raw 90 % becomes 85 % and a raw 10 % becomes 8.5 %; values within 20..80 pass unchanged.
  r.humidity = rh;
  return r;
}

bool analogPlausible(const WeatherReading& r) {
  return r.baro >= 10 && r.baro <= 50 && r.airTemp >= -40 && r.airTemp <= 160 && r.humidity >= 0 &&
         r.humidity <= 120;
}

std::array<double, 4> analogCounts(std::string_view eightBytes) {
  std::array<double, 4> c{};
  // Only whole pairs are read, high byte first: a five-byte reply fills counts 0 and 1 and leaves
  // 2 and 3 at 0.
  for (std::size_t k = 0; k < 4 && 2 * k + 1 < eightBytes.size(); ++k)
    c[k] = byteAt(eightBytes, 2 * k) << 8 | byteAt(eightBytes, 2 * k + 1);
  return c;
}

std::string unusualReadingsText(const WeatherReading& r) {
  const std::string br(common::kLineBreak);
  return "Unusual weather readings obtained:" + br +
         "  Baro = " + common::formatPicture(r.baro, "0.00") + br +
         "  Temp = " + common::formatPicture(r.airTemp, "0.0") + br +
         "  Hum. = " + common::formatPicture(r.humidity, "0") + std::string(common::kParagraph) +
         "Communications may not be reliable for weather station, or the weather station "
         "and/or sensors may be damaged.";
}

CrcTable crcTable() {
  CrcTable t{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i << 8;
    // The byte i starts in the high byte and goes through eight shifts with 0x1021, so entry 1
    // comes out 0x1021.
    for (int bit = 0; bit < 8; ++bit) crc = crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1;
    t[i] = static_cast<std::uint16_t>(crc & 0xFFFF);
  }
  return t;
}

std::optional<CrcTable> readCrcTable(const fs::path& folder) {
  const auto lines = common::readLines(folder / std::string(kCrcFileName));
  if (!lines) return std::nullopt;
  CrcTable t{};
  std::size_t n = 0;
  for (const std::string& line : *lines) {
    if (common::trimBlanks(line).empty()) continue;
    const auto v = common::parseWholeNumber(line);
    // Blank lines are skipped; an unparsable or out-of-range number, or a 257th one, rejects the
    // whole file.
    if (!v || *v < 0 || *v > 0xFFFF || n >= t.size()) return std::nullopt;
    t[n++] = static_cast<std::uint16_t>(*v);
  }
  if (n != t.size()) return std::nullopt;
  return t;
}

std::uint16_t loopCrc(const CrcTable& table, std::string_view bytes) {
  std::uint16_t crc = 0;
  // Table-driven from 0, high byte first; the cast keeps 16 bits after the left shift, so data
  // followed by its own CRC (high byte first) gives 0.
  for (char c : bytes)
    crc = static_cast<std::uint16_t>(table[((crc >> 8) ^ static_cast<unsigned char>(c)) & 0xFF] ^
                                     (crc << 8));
  return crc;
}

LoopResult parseLoopReply(std::string_view reply, const CrcTable& table) {
  LoopResult r;
  // A reply under 19 bytes keeps the default Short check and an all-zero packet.
  if (reply.size() < kLoopReplyBytes) return r;
  // These are the 17 bytes after the first two: 15 bytes of readings, then their two-byte CRC.
  const std::string_view p = reply.substr(2, 17);
  if (loopCrc(table, p) != 0) {
    r.check = LoopCheck::BadCrc;
    return r;
  }
  // Two bytes, low first, read as signed: 0xBC 0x02 is 700 (70.0 °F as temp) and 0xFF 0xFF is -1.
  const auto s16 = [&](std::size_t i) {
    return static_cast<double>(static_cast<std::int16_t>(
        static_cast<std::uint16_t>(byteAt(p, i) | byteAt(p, i + 1) << 8)));
  };
  LoopPacket& k = r.packet;
  k.temp = s16(0) / 10;
  k.temp2 = s16(2) / 10;
  k.windSpeed = static_cast<int>(byteAt(p, 4));
  k.windDirection = static_cast<int>(s16(5));
  k.baro = s16(7) / 1000;
  k.humidity = static_cast<int>(byteAt(p, 9));
  k.humidity2 = static_cast<int>(byteAt(p, 10));
  k.rain = s16(11) / 100;
  // The ranges are inclusive, and the packet stays filled even when marked Implausible.
  const bool plausible = k.temp >= -100 && k.temp <= 300 && k.baro >= 10 && k.baro <= 50;
  r.check = plausible ? LoopCheck::Good : LoopCheck::Implausible;
  return r;
}

bool readingsAgree(const WeatherReading& a, const WeatherReading& b) {
  // The comparisons are strict, so a difference of exactly 1 °F, 1 % or 0.03 inHg counts as
  // disagreement.
  return std::abs(a.airTemp - b.airTemp) < 1 && std::abs(a.humidity - b.humidity) < 1 &&
         std::abs(a.baro - b.baro) < 0.03;
}

}  // namespace vnx::logger
