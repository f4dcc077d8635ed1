// The separate weather stations on a pseudo-terminal at 2400 baud.
//
// Analog module: "!0RA7" (no CR) is answered with four 16-bit counts, high
// byte first, 4096 counts to 5 V: 0 humidity, 1 temperature, 2 unused,
// 3 barometer.
// LOOP station: "LOOP" FFh FFh CR is answered with ACK, a header byte and a
// 17-byte packet (temperature, second temperature, wind, barometer,
// humidity, rain, two spare bytes) closed by its CRC-CCITT, high byte first.

#include "weather_sim.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "sim_line.h"

namespace sim {

namespace {

const char* kWeatherHelp =
    "usage: varnix-logger-sim --family weather-analog|weather-loop --baud 2400 --link PATH\n"
    "         [--temp F] [--humidity PCT] [--baro INHG] [--drift] [--stats FILE] [--fault "
    "SPEC]...\n"
    "A separate weather station on a pseudo-terminal. Faults:\n"
    "  silence          never answer\n"
    "  crc[:N]          the first N LOOP packets carry a wrong CRC (default 1)\n"
    "  range[:N]        the first N readings are outside the plausible ranges (default all)\n"
    "  inconsistent     every other reading is 3 °F, 3 % and 0.1 inHg off\n"
    "  long             the LOOP reply carries two extra bytes (21 in all)\n";

struct WeatherFaults {
  bool silence = false;
  // Number of LOOP replies sent with a wrong CRC; weatherMain copies it into badLeft and counts it
  // down.
  int badCrc = 0;
  int outOfRange = 0;  // -1: every reading
  bool inconsistent = false;
  bool longReply = false;
};

bool parseWeatherFault(const std::string& spec, WeatherFaults& f) {
  const auto colon = spec.find(':');
  const std::string name = spec.substr(0, colon);
  // A colon must carry a positive number: "crc:0" and "crc:x" are refused, while a bare "crc"
  // gives n = 0 and so takes its default.
  const int n = colon == std::string::npos ? 0 : std::atoi(spec.c_str() + colon + 1);
  if (colon != std::string::npos && n < 1) return false;
  if (name == "silence")
    f.silence = true;
  else if (name == "crc")
    f.badCrc = n > 0 ? n : 1;
  else if (name == "range")
    f.outOfRange = n > 0 ? n : -1;
  else if (name == "inconsistent")
    f.inconsistent = true;
  else if (name == "long")
    f.longReply = true;
  else
    return false;
  return true;
}

// The values of reading n (counted from 0).
WeatherValues valuesAt(const WeatherValues& base, int n, const WeatherFaults& f) {
  WeatherValues v = base;
  // With drift, reading 20 is 1 °F warmer, 1 % more humid and 0.02 inHg higher than the base
  // values.
  if (base.drift) {
    v.temp += 0.05 * n;
    v.humidity += 0.05 * n;
    v.baro += 0.001 * n;
  }
  // Only odd readings shift, so each pair of neighbouring readings disagrees by these offsets.
  if (f.inconsistent && n % 2 == 1) {
    v.temp += 3;
    v.humidity += 3;
    v.baro += 0.1;
  }
  // outOfRange 0 affects no reading, since n starts at 0; humidity is left as it is.
  if (f.outOfRange < 0 || n < f.outOfRange) {
    v.temp = 400;
    v.baro = 5;
  }
  return v;
}

std::uint16_t clampCount(double c, double top) {
  // Rounds to the nearest count and clamps to 0..top, so a negative value gives 0.
  return static_cast<std::uint16_t>(std::clamp(std::lround(c), 0L, static_cast<long>(top)));
}

// The module's counts for the values, inverting its documented conversions.
std::string analogReply(const WeatherValues& v) {
  // 4096 counts per 5 V, capped at 4095: 2.5 V is count 2048.
  const auto count = [](double volts) { return clampCount(volts * 4096 / 5, 4095); };
  // Barometer: inHg = 2.036 psi + 0.25, psi = 15 (V - 0.25) / 4.5.
  const double psi = (v.baro - 0.25) / 2.036;
  // For 29.92 inHg, psi is 14.57, the voltage 4.62 and the count 3786; below 10 inHg, as under the
  // range fault, the count is 0.
  const std::uint16_t baro = v.baro < 10 ? 0 : count(psi * 4.5 / 15 + 0.25);
  // Temperature: T = 70 + 1.23 (T1 - 70), T1 = T0 - 6, T0 = 32 + 9/5 (5000 c / 4096 / 20).
  const double t0 = (v.temp - 70) / 1.23 + 70 + 6;
  // 70 °F gives t0 = 76 and count 400; this count is capped at 65535, not 4095.
  const std::uint16_t temp = clampCount((t0 - 32) * 5 / 9 * 20 * 4096 / 5000, 65535);
  // Humidity: undo the two-piece adjustment (below 20 % slope 1.15, above 80 % slope 0.5),
  // then RH = (V / 5 - 0.16) / 0.0062 / (1.093 - 0.0012 T).
  double rh = v.humidity;
  // Values from 20 to 80 pass unchanged; 10 % becomes about 11.3 and 90 % becomes 100.
  if (rh < 20)
    rh = 20 - (20 - rh) / 1.15;
  else if (rh > 80)
    rh = 80 + (rh - 80) / 0.5;
  // At 70 °F, 45 % becomes 45.4, which the next line turns into 2.21 V and count 1808.
  const double raw = rh * (1.093 - 0.0012 * v.temp);
  const std::uint16_t hum = count((raw * 0.0062 + 0.16) * 5);
  std::string out;
  // Channel order humidity, temperature, unused, barometer: eight bytes, high byte first.
  for (std::uint16_t c : {hum, temp, static_cast<std::uint16_t>(0), baro}) {
    out += static_cast<char>(c >> 8);
    out += static_cast<char>(c & 0xFF);
  }
  return out;
}

// CRC-CCITT (polynomial 1021h, start 0) bit by bit.
std::uint16_t crcOf(const std::string& bytes) {
  std::uint16_t crc = 0;
  for (char ch : bytes) {
    crc = static_cast<std::uint16_t>(crc ^ (static_cast<unsigned char>(ch) << 8));
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

void put16(std::string& out, long v) {
  // Goes through int16_t so negative values keep their two's-complement bits: -1 gives FFh FFh.
  // Low byte first, unlike the CRC.
  const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
  out += static_cast<char>(u & 0xFF);
  out += static_cast<char>(u >> 8);
}

std::string loopReply(const WeatherValues& v, bool badCrc, bool longReply) {
  std::string packet;
  put16(packet, std::lround(v.temp * 10));      // temperature, tenths of °F
  put16(packet, std::lround(v.temp * 10 - 5));  // second temperature
  packet += static_cast<char>(7);               // wind speed
  put16(packet, 225);                           // wind direction
  put16(packet, std::lround(v.baro * 1000));    // barometer, thousandths
  // Both humidity bytes are clamped to 0..255; the second reads 2 higher than the first.
  packet += static_cast<char>(std::clamp(std::lround(v.humidity), 0L, 255L));
  packet += static_cast<char>(std::clamp(std::lround(v.humidity) + 2, 0L, 255L));
  put16(packet, 12);               // rain, hundredths
  packet += std::string(2, '\0');  // spare
  // The CRC covers the 15 data bytes only, not the ACK and header added below.
  std::uint16_t crc = crcOf(packet);
  // Flipping 0101h changes both CRC bytes.
  if (badCrc) crc ^= 0x0101;
  packet += static_cast<char>(crc >> 8);
  packet += static_cast<char>(crc & 0xFF);
  std::string out = "\x06\x01" + packet;
  // Two extra bytes after the CRC make 21 bytes instead of 19.
  if (longReply) out += "\x0A\x0D";
  return out;
}

// Only sets the flag; the loops in weatherMain and Line see it at their next check.
void onStop(int) {
  gStop = 1;
}

}  // namespace

WeatherValues& umbraxWeather() {
  static WeatherValues values;
  return values;
}

bool setWeatherValue(WeatherValues& w, const std::string& option, const std::string& value) {
  double* into = option == "--temp"       ? &w.temp
                 : option == "--humidity" ? &w.humidity
                 : option == "--baro"     ? &w.baro
                                          : nullptr;
  if (!into) return false;
  char* end = nullptr;
  *into = std::strtod(value.c_str(), &end);
  // The whole text must be a number: "70F" or an empty value ends the program with status 2.
  if (end == value.c_str() || *end != '\0') {
    std::cerr << "varnix-logger-sim: " << option << " needs a number\n";
    std::exit(2);
  }
  return true;
}

bool isWeatherFamily(const std::string& family) {
  return family == "weather-analog" || family == "weather-loop";
}

// Uses no faults, so only drift changes the values; each count inverts the polynomial of the
// matching row in the channel plan, and each goes out low byte first.
std::string umbraxWeatherCounts(const WeatherValues& base, int reading) {
  const WeatherValues v = valuesAt(base, reading, WeatherFaults{});
  // The fixed calibrations of channel rows 12..14 without any correction.
  const std::uint16_t counts[] = {
      clampCount((v.baro - 3.115421187226478) / 0.0080105410825457, 65535),
      clampCount((v.humidity + 39.01935483870968) / 0.05709740423387096, 65535),
      clampCount((v.temp - 22) / 0.1125, 65535)};
  std::string out;
  for (std::uint16_t c : counts) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}

int weatherMain(int argc, char** argv) {
  std::string family, link, stats;
  int baud = 2400;
  WeatherValues values;
  WeatherFaults faults;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Consumes the next argument, advancing i past it, or exits with status 2 when none is left.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "varnix-logger-sim: " << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::cout << kWeatherHelp;
      return 0;
    } else if (a == "--family")
      family = value();
    else if (a == "--baud")
      baud = std::atoi(value().c_str());
    else if (a == "--link")
      link = value();
    else if (a == "--stats")
      stats = value();
    else if (a == "--load" || a == "--segments")
      value();  // a station has no recording: accepted so every family starts alike
    else if (a == "--drift")
      values.drift = true;
    else if (a == "--fault") {
      const std::string spec = value();
      if (!parseWeatherFault(spec, faults)) {
        std::cerr << "varnix-logger-sim: unknown fault " << spec << "\n";
        return 2;
      }
    } else if (!setWeatherValue(values, a, a.rfind("--", 0) == 0 ? value() : a)) {
      std::cerr << "varnix-logger-sim: unknown option " << a << "\n" << kWeatherHelp;
      return 2;
    }
  }
  // Only 2400 baud is accepted, and both a family and a link are required.
  if (!isWeatherFamily(family) || baud != 2400 || link.empty()) {
    std::cerr << kWeatherHelp;
    return 2;
  }
  Line line;
  line.baud = baud;
  line.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (line.master < 0 || grantpt(line.master) != 0 || unlockpt(line.master) != 0) {
    std::perror("varnix-logger-sim: pseudo-terminal");
    return 1;
  }
  const char* slaveName = ptsname(line.master);
  // The slave stays open here so raw() can read its terminal settings through tcgetattr.
  line.slave = open(slaveName, O_RDWR | O_NOCTTY);
  // Any old link is removed first, since symlink fails on an existing path.
  unlink(link.c_str());
  if (symlink(slaveName, link.c_str()) != 0) {
    std::perror("varnix-logger-sim: link");
    return 1;
  }
  signal(SIGTERM, onStop);
  signal(SIGINT, onStop);
  // With SIGPIPE ignored, a failed write returns an error that put retries instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);
  std::cout << "ready " << link << std::endl;

  const bool loop = family == "weather-loop";
  std::string heard;
  int reading = 0;
  int badLeft = faults.badCrc;
  while (!gStop) {
    // The 200 ms timeout brings the loop back to check gStop when nothing arrives.
    const int b = line.get(200);
    // Under silence, bytes are still read and counted as received but never answered.
    if (b < 0 || faults.silence) continue;
    heard += static_cast<char>(b);
    // Only the last 32 bytes are kept; commands are matched as a suffix, so earlier noise does not
    // block them.
    if (heard.size() > 32) heard.erase(0, heard.size() - 32);
    // Computed before reading is incremented, so the first reply uses reading 0.
    const WeatherValues v = valuesAt(values, reading, faults);
    if (!loop && heard.size() >= 5 && heard.compare(heard.size() - 5, 5, "!0RA7") == 0) {
      heard.clear();
      ++reading;
      line.put(analogReply(v));
    } else if (loop && heard.size() >= 7 &&
               heard.compare(heard.size() - 7, 7, std::string("LOOP\xFF\xFF\r")) == 0) {
      heard.clear();
      ++reading;
      // While badLeft is above 0 the reply carries a wrong CRC; it then drops by one per LOOP
      // reply.
      line.put(loopReply(v, badLeft > 0, faults.longReply));
      if (badLeft > 0) --badLeft;
    }
  }
  unlink(link.c_str());
  if (!stats.empty()) {
    std::ofstream out(stats);
    out << "to_host " << line.sent << "\nfrom_host " << line.received << "\nbaud " << baud << "\n";
  }
  return 0;
}

}  // namespace sim
