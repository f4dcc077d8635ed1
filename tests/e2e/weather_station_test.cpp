// `varnix weather-station` and `varnix download --weather-port` against the
// simulated stations over real pseudo-terminals.

#include <gtest/gtest.h>
#include "test_paths.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "logger_sim_support.h"
#include "make-example/example_test.h"

namespace {

namespace fs = std::filesystem;
using vnx::test::BoundedRun;
using vnx::test::runBounded;
using vnx::test::SimulatedLogger;

// This limit is passed to runBounded for every CLI run in this file.
constexpr double kRunLimit = 90;

// A number of a one-line JSON object.
double jsonNumber(const std::string& line, const std::string& key) {
  // An absent key gives -9999, far from any expected value, so EXPECT_NEAR fails loudly. strtod
  // stops at the following ',' or '}'.
  const std::string tag = "\"" + key + "\": ";
  const auto at = line.find(tag);
  if (at == std::string::npos) return -9999;
  return std::strtod(line.c_str() + at + tag.size(), nullptr);
}

// A trailing newline adds no empty element, a final unterminated fragment is kept, and empty text
// gives no lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto end = text.find('\n', at);
    out.push_back(text.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return out;
}

class WeatherStationCli : public ::testing::Test {
 protected:
  // The folder is unique per process and test, and '/' is replaced so the name stays one path
  // component. remove_all clears leftovers from an earlier run with the same pid. pf is the
  // program folder, wx belongs to the station simulator, and out receives downloads.
  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = fs::temp_directory_path() / ("vnx-weather-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "pf");
    fs::create_directories(dir_ / "wx");
    fs::create_directories(dir_ / "out");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes a short example recording of 0.1 minutes at rate 10 with seed 5 under src. A failed
  // write is only EXPECTed, and the path is returned anyway.
  fs::path recording(const std::string& family) {
    vnx::make_example::ExampleOptions o;
    vnx::make_example::familyFromName(family, o.family);
    o.seed = 5;
    o.rate = 10;
    o.minutes = 0.1;
    o.laps = -1;
    const auto r = vnx::make_example::writeExampleTest(dir_ / "src" / (family + ".CFG"), o);
    EXPECT_TRUE(r.ok) << r.error;
    return r.cfg;
  }

  // Every CLI run uses pf as its program folder and is bounded by kRunLimit.
  BoundedRun varnix(std::vector<std::string> args) {
    args.push_back("--program-folder");
    args.push_back((dir_ / "pf").string());
    return runBounded(VNX_CLI_BIN, args, kRunLimit);
  }
  // Asks for the given number of readings, one JSON line each.
  BoundedRun station(const SimulatedLogger& sim, const std::string& kind, int readings = 1) {
    return varnix({"weather-station", "--port", sim.device(), "--kind", kind, "--readings",
                   std::to_string(readings), "--json"});
  }

  fs::path dir_;
};

// These are the values the simulated station reports unless a test passes its own.
const std::vector<std::string> kWeather{"--temp", "68.5", "--humidity", "55", "--baro", "29.42"};

// Each station kind has its own baud rate and tolerances; the analog kind allows 0.2 on
// temperature. Only the builtin kind is simulated from a recording.
TEST_F(WeatherStationCli, EachKindReadsTheStationsValues) {
  const struct {
    std::string family, kind;
    int baud;
    double tempTol, humTol, baroTol;
  } kinds[] = {{"weather-loop", "loop", 2400, 0.06, 0.5, 0.001},
               {"weather-analog", "analog", 2400, 0.2, 0.5, 0.01},
               {"umbrax2", "builtin", 9600, 0.06, 0.06, 0.005}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.kind);
    const fs::path cfg = k.kind == "builtin" ? recording("umbrax2") : fs::path();
    SimulatedLogger sim(k.family, k.baud, cfg, dir_ / "wx", {}, 1, kWeather);
    ASSERT_TRUE(sim.ready());
    // Two readings must produce exactly two JSON lines, and each is checked below.
    const BoundedRun run = station(sim, k.kind, 2);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto out = lines(run.out);
    ASSERT_EQ(out.size(), 2u) << run.out;
    for (const std::string& line : out) {
      EXPECT_NEAR(jsonNumber(line, "air_temp"), 68.5, k.tempTol) << line;
      EXPECT_NEAR(jsonNumber(line, "humidity"), 55, k.humTol) << line;
      EXPECT_NEAR(jsonNumber(line, "baro"), 29.42, k.baroTol) << line;
      // Derived by the weather routine; with the master specs' elevation the
      // corrected barometer is the true one.
      EXPECT_NEAR(jsonNumber(line, "dew_point"), 52, 0.5) << line;
      // The corrected barometer must equal the raw reading to within 1e-9.
      EXPECT_NEAR(jsonNumber(line, "corrected_baro"), jsonNumber(line, "baro"), 1e-9);
      EXPECT_NEAR(jsonNumber(line, "correction_factor"), 1.05, 0.02) << line;
      EXPECT_GT(jsonNumber(line, "dry_density_altitude"), jsonNumber(line, "density_altitude"));
      // Every derived and raw key must be present on each line, not just parseable.
      for (const char* key : {"air_temp", "humidity", "baro", "dew_point", "corrected_baro",
                              "correction_factor", "density_altitude", "dry_density_altitude"})
        EXPECT_NE(line.find(std::string("\"") + key + "\": "), std::string::npos) << key;
    }
  }
}

// A calibration file in the program folder shifts the builtin station's readings.
TEST_F(WeatherStationCli, BuiltInStationTakesTheCalibrationShift) {
  {
    std::ofstream cal(dir_ / "pf" / "WethrCal.QRL");
    cal << "05/01/2026\r\n.5\r\n-2\r\n3\r\n";  // barometer, temperature, humidity
  }
  SimulatedLogger sim("umbrax2", 9600, recording("umbrax2"), dir_ / "wx", {}, 1, kWeather);
  ASSERT_TRUE(sim.ready());
  const BoundedRun run = station(sim, "builtin");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The shifts are applied to the station values: 68.5 - 2 = 66.5, 55 + 3 = 58 and 29.42 + .5 =
  // 29.92.
  EXPECT_NEAR(jsonNumber(run.out, "air_temp"), 66.5, 0.06) << run.out;
  EXPECT_NEAR(jsonNumber(run.out, "humidity"), 58, 0.06) << run.out;
  EXPECT_NEAR(jsonNumber(run.out, "baro"), 29.92, 0.005) << run.out;
}

// In this table, crc:3, long and the range faults with a number still end with exit 0 and a
// printed reading. crc:30 and the plain range faults end with exit 1. In every case stderr must
// carry the listed text.
TEST_F(WeatherStationCli, BadPacketsAndImplausibleReadingsAreNeverPrinted) {
  const struct {
    std::string family, kind, fault;
    int exitCode;
    std::string err;
  } cases[] = {
      {"weather-loop", "loop", "crc:3", 0, "error reading comm port"},
      {"weather-loop", "loop", "crc:30", 1, "error reading comm port"},
      {"weather-loop", "loop", "long", 0, ">19"},
      {"weather-loop", "loop", "range:4", 0, " bad"},
      {"weather-loop", "loop", "range", 1, "varnix: "},
      {"weather-analog", "analog", "range:5", 0, "bad"},
      {"weather-analog", "analog", "range", 1, "Unusual weather readings obtained:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind + " " + c.fault);
    SimulatedLogger sim(c.family, 2400, {}, dir_ / "wx", {c.fault}, 1, kWeather);
    ASSERT_TRUE(sim.ready());
    const BoundedRun run = station(sim, c.kind);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    // A failed run must print nothing on stdout, so no bad reading ever reaches the output.
    if (c.exitCode != 0) {
      EXPECT_EQ(run.out, "");
      continue;
    }
    // When the run succeeds, the printed reading must still match the configured station values.
    EXPECT_NEAR(jsonNumber(run.out, "air_temp"), 68.5, 0.2) << run.out;
    EXPECT_NEAR(jsonNumber(run.out, "baro"), 29.42, 0.01) << run.out;
  }
}

// The station never answers. The run must end on its own, not through the bound, within 30
// seconds, with exit 1, no output and a message naming the device.
TEST_F(WeatherStationCli, SilentStationEndsBoundedWithOneMessage) {
  SimulatedLogger sim("weather-loop", 2400, {}, dir_ / "wx", {"silence"}, 1, kWeather);
  ASSERT_TRUE(sim.ready());
  const auto start = std::chrono::steady_clock::now();
  const BoundedRun run = station(sim, "loop", 3);
  EXPECT_FALSE(run.timedOut);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("varnix: Weather device not found on " + sim.device()), std::string::npos)
      << run.err;
}

class WeatherDownload : public WeatherStationCli {
 protected:
  // The new test's conditions rows 0..6 as the conditions screen shows them.
  std::string conditions(const fs::path& cfg) {
    // Finds each "row": N entry, takes the next "value": "..." string after it, and builds text
    // such as "0=6;1=29.51;". Rows that are not found are skipped.
    const BoundedRun run = varnix({"specs", cfg.string(), "--screen", "conditions", "--json"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string rows;
    for (int row = 0; row <= 6; ++row) {
      const auto at = run.out.find("\"row\": " + std::to_string(row) + ",");
      const auto value = run.out.find("\"value\": \"", at);
      if (at == std::string::npos || value == std::string::npos) continue;
      // Adding 10 skips the ten characters of "value": " and lands on the first character of the
      // value.
      const auto from = value + 10;
      rows +=
          std::to_string(row) + "=" + run.out.substr(from, run.out.find('"', from) - from) + ";";
    }
    return rows;
  }
  // Downloads from the logger at 38400 baud and reads the loop station on the weather port. --yes
  // answers every question.
  BoundedRun download(const SimulatedLogger& logger, const SimulatedLogger& weather,
                      const fs::path& specs, const fs::path& out) {
    return varnix({"download", "--port", logger.device(), "--baud", "38400", "--out", out.string(),
                   "--specs", specs.string(), "--weather-port", weather.device(), "--weather-kind",
                   "loop", "--yes"});
  }
};

TEST_F(WeatherDownload, StoresAgreeingReadingsInTheNewTestsConditions) {
  const fs::path src = recording("varnix3ch");
  SimulatedLogger logger("varnix3ch", 38400, src, dir_);
  // The inconsistent fault makes readings alternate.
  SimulatedLogger weather("weather-loop", 2400, {}, dir_ / "wx", {"inconsistent"}, 1,
                          {"--temp", "75.4", "--humidity", "40", "--baro", "29.51"});
  ASSERT_TRUE(logger.ready() && weather.ready());
  const fs::path out = dir_ / "out" / "WX.CFG";
  const BoundedRun run = download(logger, weather, src, out);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Every other reading jumps: the three never agree, and the question says so.
  EXPECT_NE(run.err.find("Not getting a consistent reading from the Weather Station."),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("Weather Station readings stored:"), std::string::npos) << run.err;
  const std::string rows = conditions(out);
  EXPECT_NE(rows.find("0=6;"), std::string::npos) << rows;  // recorded by the weather station
  // Because readings alternate, either barometer value may be the one stored.
  EXPECT_TRUE(rows.find("1=29.51;") != std::string::npos ||
              rows.find("1=29.61;") != std::string::npos)
      << rows;
  // Parses the integer after ";N=", or gives -1 if it is absent. The leading ';' means row 0
  // cannot be found this way, and atoi drops any fraction.
  const auto field = [&](int row) {
    const std::string tag = ";" + std::to_string(row) + "=";
    const auto at = rows.find(tag);
    return at == std::string::npos ? -1 : std::atoi(rows.c_str() + at + tag.size());
  };
  // Row 5 must exceed 1000, and row 6 must exceed row 5.
  EXPECT_GT(field(5), 1000) << rows;
  EXPECT_GT(field(6), field(5)) << rows;
}

// A download without a weather port provides the baseline conditions. A silent station must change
// none of them and report "not found" only once.
TEST_F(WeatherDownload, SilentStationLeavesTheConditionsAndSaysSoOnce) {
  const fs::path src = recording("varnix3ch");
  SimulatedLogger logger("varnix3ch", 38400, src, dir_);
  SimulatedLogger weather("weather-loop", 2400, {}, dir_ / "wx", {"silence"}, 1, kWeather);
  ASSERT_TRUE(logger.ready() && weather.ready());
  const fs::path plain = dir_ / "out" / "PLAIN.CFG";
  {
    const BoundedRun run = varnix({"download", "--port", logger.device(), "--baud", "38400",
                                   "--out", plain.string(), "--specs", src.string(), "--yes"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
  }
  const fs::path out = dir_ / "out" / "WX.CFG";
  const BoundedRun run = download(logger, weather, src, out);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::size_t count = 0;
  // Each search starts one past the previous hit, so every occurrence is counted.
  for (std::size_t at = run.err.find("Weather device not found"); at != std::string::npos;
       at = run.err.find("Weather device not found", at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << run.err;
  EXPECT_EQ(conditions(out), conditions(plain));
}

}  // namespace
