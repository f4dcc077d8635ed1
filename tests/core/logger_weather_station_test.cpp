// The weather station: conversions, the LOOP packet and its CRC, the
// calibration shift, the port search, the consistency rule and storing a
// reading in the test conditions.

#include <gtest/gtest.h>
#include "test_paths.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <fstream>

#include "core/common/number_text.h"
#include "core/logger/weather_download.h"
#include "core/logger/weather_reader.h"
#include "core/reduction/weather.h"
#include "fake_prompts.h"

namespace vnx::logger {
namespace {

namespace fs = std::filesystem;
using common::Answer;

// CRC-CCITT bit by bit, independent of the table.
std::uint16_t bitwiseCrc(std::string_view bytes) {
  // The CRC starts at 0. Each byte is XORed into the high 8 of 16 bits, then shifted 8 times, with
  // polynomial 0x1021 applied whenever bit 15 is set.
  unsigned crc = 0;
  for (char c : bytes) {
    crc ^= static_cast<unsigned char>(c) << 8;
    for (int i = 0; i < 8; ++i) crc = crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1;
  }
  // Bits pushed above bit 15 build up in the unsigned but never feed back, since only bit 15 is
  // tested; the mask drops them at the end.
  return static_cast<std::uint16_t>(crc & 0xFFFF);
}

void put16(std::string& s, int v) {
  // Written low byte first, with negatives in 16-bit two's complement: -123 becomes 0xFF85,
  // written as 85 FF.
  const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(v));
  s += static_cast<char>(u & 0xFF);
  s += static_cast<char>(u >> 8);
}

// A LOOP reply: two header bytes, the packet and its CRC (high byte first).
std::string loopReply(int tenthsF, int thousandthsInHg, int humidity) {
  // The payload holds temp, then temp2 5 tenths lower, then wind speed 7 and direction 270. Next
  // come the barometer, humidity and humidity + 1, then rain 25 and two zero bytes: 15 bytes in
  // all.
  std::string p;
  put16(p, tenthsF);
  put16(p, tenthsF - 5);
  p += '\x07';
  put16(p, 270);
  put16(p, thousandthsInHg);
  p += static_cast<char>(humidity);
  p += static_cast<char>(humidity + 1);
  put16(p, 25);
  p += std::string(2, '\0');
  // The CRC covers the 15 payload bytes and is appended high byte first, giving a 17-byte packet
  // and a 19-byte reply once the two header bytes are added.
  const std::uint16_t crc = bitwiseCrc(p);
  p += static_cast<char>(crc >> 8);
  p += static_cast<char>(crc & 0xFF);
  return "\x06\x01" + p;
}

TEST(WeatherCrc, ShippedTableIsTheCcittTableAndChecksPackets) {
  // The shipped data folder sits two levels above the test data directory.
  const fs::path data = fs::path(VNX_TEST_DATA_DIR) / ".." / ".." / "data";
  const auto shipped = readCrcTable(data);
  ASSERT_TRUE(shipped.has_value());
  EXPECT_EQ(*shipped, crcTable());
  // The check value of CRC-CCITT (XModem) for "123456789".
  EXPECT_EQ(loopCrc(*shipped, "123456789"), 0x31C3);

  const fs::path dir = fs::temp_directory_path() / ("vnx-crc-" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    std::ofstream out(dir / "crc.dat");
    // Only 255 values are written, one fewer than a full table, so reading it must fail.
    for (int i = 0; i < 255; ++i) out << i << "\r\n";  // one entry short
  }
  EXPECT_FALSE(readCrcTable(dir).has_value());
  fs::remove_all(dir);
  // A folder that no longer exists also yields no table.
  EXPECT_FALSE(readCrcTable(dir).has_value());
}

TEST(WeatherLoop, PacketFieldsAndEveryBadReplyRefused) {
  const CrcTable t = crcTable();
  const LoopResult good = parseLoopReply(loopReply(-123, 29875, 56), t);
  ASSERT_EQ(good.check, LoopCheck::Good);
  EXPECT_DOUBLE_EQ(good.packet.temp, -12.3);  // signed
  EXPECT_DOUBLE_EQ(good.packet.temp2, -12.8);
  EXPECT_DOUBLE_EQ(good.packet.baro, 29.875);
  EXPECT_EQ(good.packet.humidity, 56);
  EXPECT_EQ(good.packet.humidity2, 57);
  EXPECT_EQ(good.packet.windSpeed, 7);
  EXPECT_EQ(good.packet.windDirection, 270);
  EXPECT_DOUBLE_EQ(good.packet.rain, 0.25);
  // Extra bytes after the 19th are not part of the packet.
  EXPECT_EQ(parseLoopReply(loopReply(700, 29920, 40) + "\r\n", t).check, LoopCheck::Good);

  // Flips one bit every 13 bits across all 17 packet bytes, CRC included; index 2 skips the
  // header. Every flip must be caught as BadCrc.
  for (std::size_t bit = 0; bit < 17 * 8; bit += 13) {
    std::string r = loopReply(700, 29920, 40);
    r[2 + bit / 8] = static_cast<char>(r[2 + bit / 8] ^ (1 << (bit % 8)));
    EXPECT_EQ(parseLoopReply(r, t).check, LoopCheck::BadCrc) << "bit " << bit;
  }
  // 18 bytes is one short of a whole reply.
  EXPECT_EQ(parseLoopReply(loopReply(700, 29920, 40).substr(0, 18), t).check, LoopCheck::Short);
  const struct {
    int tenths, thousandths;
    LoopCheck check;
  } ranges[] = {{3000, 29920, LoopCheck::Good},      {3001, 29920, LoopCheck::Implausible},
                {-1000, 29920, LoopCheck::Good},     {-1001, 29920, LoopCheck::Implausible},
                {700, 9999, LoopCheck::Implausible}, {700, 10000, LoopCheck::Good},
                {700, 50001, LoopCheck::Implausible}};
  for (const auto& c : ranges)
    EXPECT_EQ(parseLoopReply(loopReply(c.tenths, c.thousandths, 40), t).check, c.check)
        << c.tenths << " " << c.thousandths;
}

TEST(WeatherAnalog, ConversionsAndPlausibleRanges) {
  // 1.75 V barometer: 5 psi, 10.43 inHg; 25 (°C-like) on the temperature
  // channel: 77 - 6 = 71, stretched to 71.23; 2.35 V humidity: 50 % / (1.093 - 0.0012 T).
  const std::array<double, 4> counts{2.35 * 4096 / 5, 25 * 20 * 4096 / 5000.0, 0, 1.75 * 4096 / 5};
  // A default calibration shifts nothing.
  channels::WeatherCalibration shift;
  WeatherReading r = analogReading(counts, shift);
  EXPECT_NEAR(r.baro, 10.43, 1e-9);
  EXPECT_NEAR(r.airTemp, 71.23, 1e-9);
  EXPECT_NEAR(r.humidity, 50 / (1.093 - 0.0012 * 71.23), 1e-9);
  shift.k0 = 0.5;
  shift.k1 = 9;  // the module takes only the barometer shift
  r = analogReading(counts, shift);
  EXPECT_NEAR(r.baro, 10.93, 1e-9);
  EXPECT_NEAR(r.airTemp, 71.23, 1e-9);

  // Below 20 % the humidity is stretched by 1.15, above 80 % squeezed by 0.5.
  const auto humidityAt = [&](double rh1) {
    // Turns a raw percentage back into the channel voltage (0.0062 per % plus 0.16, times 5), so
    // humidityAt(10) expects 20 - 11.5 = 8.5 and humidityAt(100) expects 80 + 20 * 0.5 = 90.
    const double v = (rh1 * (1.093 - 0.0012 * 71.23) * 0.0062 + 0.16) * 5;
    return analogReading({v * 4096 / 5, counts[1], 0, counts[3]}, {}).humidity;
  };
  EXPECT_NEAR(humidityAt(10), 20 - 1.15 * 10, 1e-9);
  EXPECT_NEAR(humidityAt(50), 50, 1e-9);
  EXPECT_NEAR(humidityAt(100), 90, 1e-9);

  // Pairs are read high byte first: 01 02 gives 258, 00 10 gives 16 and 0F FF gives 4095.
  EXPECT_EQ(analogCounts(std::string("\x01\x02\x00\x10\x00\x00\x0F\xFF", 8)),
            (std::array<double, 4>{258, 16, 0, 4095}));

  const struct {
    WeatherReading r;
    bool plausible;
  } cases[] = {{{70, 45, 29.9}, true},   {{-40, 0, 10}, true},     {{160, 120, 50}, true},
               {{-41, 45, 29.9}, false}, {{161, 45, 29.9}, false}, {{70, -1, 29.9}, false},
               {{70, 121, 29.9}, false}, {{70, 45, 9.9}, false},   {{70, 45, 50.1}, false}};
  for (const auto& c : cases)
    EXPECT_EQ(analogPlausible(c.r), c.plausible)
        << c.r.airTemp << " " << c.r.humidity << " " << c.r.baro;
  // The unusual-readings text shows the barometer with two decimals.
  EXPECT_NE(unusualReadingsText({70, 45, 5}).find("  Baro = 5.00"), std::string::npos);
}

TEST(WeatherBuiltIn, CountsThroughTheRowCalibrationsWithTheShift) {
  std::string six;
  // The three counts are written low byte first.
  put16(six, 3000);  // barometer
  put16(six, 1500);  // humidity
  put16(six, 400);   // box temperature
  WeatherReading r = builtInReading(six, {});
  // Each count passes through a fixed linear calibration, intercept plus slope times count.
  EXPECT_NEAR(r.baro, 3.115421187226478 + 0.0080105410825457 * 3000, 1e-9);
  EXPECT_NEAR(r.humidity, -39.01935483870968 + 0.05709740423387096 * 1500, 1e-9);
  EXPECT_NEAR(r.airTemp, 22 + 0.1125 * 400, 1e-9);

  // k0 barometer, k1 temperature, k2 humidity; a barometer shift between -4
  // and -2 selects the other barometer calibration.
  r = builtInReading(six, {0.25, -1.5, 2});
  EXPECT_NEAR(r.baro, 3.115421187226478 + 0.0080105410825457 * 3000 + 0.25, 1e-9);
  EXPECT_NEAR(r.humidity, -39.01935483870968 + 0.05709740423387096 * 1500 + 2, 1e-9);
  EXPECT_NEAR(r.airTemp, 22 + 0.1125 * 400 - 1.5, 1e-9);
  // -3 lies between -4 and -2, so the other barometer line is used, and the -3 shift is still
  // added to it.
  r = builtInReading(six, {-3, 0, 0});
  EXPECT_NEAR(r.baro, 7.231657404071605 + 0.0068014028059350294 * 3000 - 3, 1e-9);
}

TEST(WeatherCalibrationFile, TitleThenThreeShifts) {
  const fs::path dir = fs::temp_directory_path() / ("vnx-wcal-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // With no file in the folder there is no calibration.
  EXPECT_FALSE(readWeatherCalibration(dir).has_value());
  {
    std::ofstream out(dir / "WethrCal.QRL");
    // The first line is a title; the next three are k0, k1 and k2, and ".12" reads as 0.12.
    out << "06/01/2026\r\n.12\r\n-1.5\r\n3\r\n";
  }
  const auto c = readWeatherCalibration(dir);
  ASSERT_TRUE(c.has_value());
  EXPECT_DOUBLE_EQ(c->k0, 0.12);
  EXPECT_DOUBLE_EQ(c->k1, -1.5);
  EXPECT_DOUBLE_EQ(c->k2, 3);
  {
    std::ofstream out(dir / "WethrCal.QRL");
    // Only one shift line follows the title, so the file is refused.
    out << "06/01/2026\r\n.12\r\n";
  }
  EXPECT_FALSE(readWeatherCalibration(dir).has_value());
  fs::remove_all(dir);
}

TEST(WeatherConsistency, ThreeSuccessiveReadingsMustAgree) {
  // Hands the readings to readConsistent in turn; once they run out, each read reports endWith
  // with the error "gone".
  const auto run = [](std::vector<WeatherReading> seq, WeatherStatus endWith = WeatherStatus::Ok) {
    std::size_t i = 0;
    return readConsistent([&] {
      WeatherRead r;
      if (i >= seq.size()) {
        r.status = endWith;
        r.error = "gone";
        return r;
      }
      r.status = WeatherStatus::Ok;
      r.reading = seq[i++];
      return r;
    });
  };
  const WeatherReading a{70, 45, 29.90};
  // An outlier first: the window moves on until three agree.
  ConsistentRead c = run({{75, 45, 29.9}, a, {70.9, 45.9, 29.929}, {71.5, 46.5, 29.95}});
  EXPECT_EQ(c.status, WeatherStatus::Ok);
  EXPECT_TRUE(c.consistent);
  EXPECT_EQ(c.readings, 4);
  EXPECT_DOUBLE_EQ(c.reading.airTemp, 71.5);

  // Each threshold on its own breaks agreement.
  for (const WeatherReading off : {WeatherReading{71, 45, 29.9}, WeatherReading{70, 46, 29.9},
                                   WeatherReading{70, 45, 29.93}}) {
    std::vector<WeatherReading> seq;
    // Alternating a and off puts exactly one threshold (1 °F, 1 % or 0.03 inHg) between every two
    // neighbours, so agreement never comes and the count stops at 2 + kConsistencyTries.
    for (int i = 0; i < 20; ++i) seq.push_back(i % 2 ? off : a);
    c = run(seq);
    EXPECT_EQ(c.status, WeatherStatus::Ok);
    EXPECT_FALSE(c.consistent);
    EXPECT_EQ(c.readings, 2 + kConsistencyTries);
  }
  // A failing read ends the attempt with that read's status and error.
  c = run({a, a}, WeatherStatus::NotFound);
  EXPECT_EQ(c.status, WeatherStatus::NotFound);
  EXPECT_EQ(c.error, "gone");
}

TEST(WeatherConditions, StoredAsRecordedByTheStationWithDensityAltitudes) {
  store::SpecTable specs{};
  const auto at = [&](int f) -> std::string& {
    return specs[static_cast<std::size_t>(store::specPos(3, f))];
  };
  // Field 0 holds the conditions mode and field 4 the track elevation.
  at(0) = "2";
  at(4) = "1500";
  const WeatherReading r{75.4, 40, 29.51};
  storeWeatherReading(specs, r);
  EXPECT_EQ(at(0), "6");
  EXPECT_EQ(at(1), "29.51");
  EXPECT_EQ(at(2), "75.4");
  const double dew = *reduction::DewPoint(75.4, 40);
  EXPECT_EQ(at(3), common::formatPicture(dew, "0.0"));
  // The expected density altitudes are recomputed from the same inputs under mode 6 and formatted
  // the same way.
  const auto w = reduction::WeatherCorrection(reduction::WeatherInputs{6, 29.51, 75.4, dew, 0});
  EXPECT_EQ(at(5), common::formatPicture(w.densityAltitude, "######0"));
  EXPECT_EQ(at(6), common::formatPicture(w.dryDensityAltitude, "######0"));
  EXPECT_EQ(at(4), "1500");  // the track's elevation stays

  // Mode 6 becomes 3, while any other mode, such as 1, is left as it is.
  keepPreviousWeather(specs);
  EXPECT_EQ(at(0), "3");  // observed barometer and dew point: what the fields hold
  at(0) = "1";
  keepPreviousWeather(specs);
  EXPECT_EQ(at(0), "1");

  const std::string q = useReadingsText(r, false);
  // rfind at position 0 checks that the question starts with the not-consistent text.
  EXPECT_EQ(q.rfind(std::string(kNotConsistentText) + "Weather Station reads:", 0), 0u);
  EXPECT_NE(q.find("   Temperature = 75\r\n   Dew Point = " + common::formatPicture(dew, "####.0") +
                   "\r\n   Barometer = 29.51"),
            std::string::npos);
}

// Separate stations on Com ports: only `answering` replies, to LOOP requests.
class StationPorts final : public BytePort {
 public:
  std::string answering;
  // Each LOOP request takes the front reply; the last one stays so it can repeat.
  std::deque<std::string> replies;  // the LOOP replies in turn; the last one repeats
  std::vector<std::string> opened;
  bool open(const std::string& device, int baud) override {
    opened.push_back(device);
    device_ = device;
    baud_ = baud;
    // "missing" stands for a port that will not open; the others always open.
    return device != "missing";
  }
  void close() override { device_.clear(); }
  bool isOpen() const override { return !device_.empty(); }
  bool write(std::string_view bytes) override {
    // Only the answering device at 2400 baud replies, and only to a request containing "LOOP".
    if (device_ == answering && baud_ == 2400 && bytes.find("LOOP") != std::string_view::npos) {
      incoming_ += replies.front();
      if (replies.size() > 1) replies.pop_front();
    }
    return true;
  }
  std::size_t bytesWaiting() override { return incoming_.size(); }
  std::string read(std::size_t max) override {
    std::string out = incoming_.substr(0, max);
    incoming_.erase(0, out.size());
    return out;
  }
  void waitForBytes(int) override {}
  void setLines(bool, bool) override {}
  bool lost() const override { return false; }
  std::string errorText() const override { return {}; }

 private:
  std::string device_, incoming_;
  int baud_ = 0;
};

class SteppingClock final : public Clock {
 public:
  double t = 0;
  // Each call advances 5 ms, so a 0.05 s reply timeout runs out after about ten polls without any
  // real waiting.
  double seconds() override { return t += 0.005; }
};

class AbortAfter final : public common::Progress {
 public:
  int calls = 0, after = 1 << 30;
  void step(long long, long long, std::string_view) override {}
  // Reports abort once the calls exceed `after`; the default of 2^30 keeps that from happening
  // within a test.
  bool abortRequested() override { return ++calls > after; }
};

WeatherStationSetup searchSetup() {
  WeatherStationSetup s;
  // Com ports are 1-based here: port 2 is "missing", and two rounds are allowed over the four
  // devices.
  s.kind = WeatherKind::Separate;
  s.devices = {"com1", "missing", "com3", "com4"};
  s.port = 2;
  s.searchRounds = 2;
  s.replyTimeout = 0.05;
  return s;
}

TEST(WeatherSearch, FindsTheStationOnAnotherPortAndSaysSo) {
  StationPorts ports;
  ports.answering = "com4";
  ports.replies = {loopReply(712, 29910, 44)};
  SteppingClock clock;
  test::FakePrompts prompts;
  AbortAfter progress;
  WeatherStation station(ports, clock, prompts, progress, searchSetup());
  const WeatherRead r = station.read();
  ASSERT_EQ(r.status, WeatherStatus::Ok) << r.error;
  EXPECT_DOUBLE_EQ(r.reading.airTemp, 71.2);
  EXPECT_DOUBLE_EQ(r.reading.humidity, 44);
  EXPECT_DOUBLE_EQ(r.reading.baro, 29.91);
  EXPECT_EQ(station.kind(), WeatherKind::Loop);
  // Port 4 is com4, the one that answered, not the configured port 2.
  EXPECT_EQ(station.port(), 4);
  EXPECT_TRUE(station.portMoved());
  // The specs' port first, then on round the others.
  EXPECT_EQ(ports.opened.front(), "missing");
  EXPECT_TRUE(prompts.wasShown(portMovedText(4, 2)));
}

TEST(WeatherSearch, NoStationSaysSoOnceAndLeavesTheConditions) {
  StationPorts ports;  // nobody answers
  SteppingClock clock;
  test::FakePrompts prompts;
  AbortAfter progress;
  WeatherStation station(ports, clock, prompts, progress, searchSetup());
  store::SpecTable specs{};
  specs[static_cast<std::size_t>(store::specPos(3, 1))] = "29.00";
  const store::SpecTable before = specs;
  const WeatherStepResult step = runWeatherStep(station, specs, false, prompts);
  EXPECT_FALSE(step.stored);
  EXPECT_EQ(specs, before);
  int notFound = 0;
  for (const auto& a : prompts.asked) notFound += a.text.find(kNotFoundText) != std::string::npos;
  EXPECT_EQ(notFound, 1);
  // Each of the two rounds opens all four ports, the failing "missing" one included.
  EXPECT_EQ(ports.opened.size(), 2u * 4);  // two rounds over Com ports 1..4
  // A later reading does not search again.
  EXPECT_EQ(station.read().status, WeatherStatus::NotFound);
  EXPECT_EQ(ports.opened.size(), 2u * 4);
}

TEST(WeatherSearch, BadCrcAndImplausiblePacketsAreSkippedAndAbortStopsAtOnce) {
  StationPorts ports;
  ports.answering = "com1";
  std::string bad = loopReply(700, 29920, 40);
  // Flipping a bit inside the packet makes that reply fail its CRC.
  bad[5] = static_cast<char>(bad[5] ^ 0x10);
  // 4000 tenths is above the 300 °F limit; only the last reply, 65.5 °F at 30.01 inHg, is
  // returned, and the CRC failure and a "1 bad" count show up as status lines.
  ports.replies = {loopReply(700, 29920, 40), bad, loopReply(4000, 29920, 40),
                   loopReply(655, 30010, 61)};
  SteppingClock clock;
  test::FakePrompts prompts;
  AbortAfter progress;
  WeatherStationSetup setup = searchSetup();
  setup.port = 1;
  std::vector<std::string> statusLines;
  WeatherStation station(ports, clock, prompts, progress, setup);
  station.status = [&](int, const std::string& t) { statusLines.push_back(t); };
  const WeatherRead r = station.read();
  ASSERT_EQ(r.status, WeatherStatus::Ok);
  EXPECT_DOUBLE_EQ(r.reading.airTemp, 65.5);
  EXPECT_DOUBLE_EQ(r.reading.baro, 30.01);
  EXPECT_NE(std::find(statusLines.begin(), statusLines.end(), std::string(kLoopCrcError)),
            statusLines.end());
  EXPECT_NE(std::find(statusLines.begin(), statusLines.end(), "1 bad"), statusLines.end());

  progress.after = progress.calls;  // Abort pressed now
  const double t0 = clock.t;
  EXPECT_EQ(station.read().status, WeatherStatus::Aborted);
  // Once abort is requested the read returns within fewer than 20 clock steps of 5 ms.
  EXPECT_LT(clock.t - t0, 0.1);
}

}  // namespace
}  // namespace vnx::logger
