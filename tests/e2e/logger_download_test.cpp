// `varnix download` against the simulated logger on a pseudo-terminal: the
// downloaded samples equal the recording the box holds, and every fault ends
// in a recovered download or a clear error, leaving any earlier test intact.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "core/reduction/dat_file.h"
#include "logger_sim_support.h"
#include "make-example/example_test.h"

namespace fs = std::filesystem;
using vnx::test::BoundedRun;
using vnx::test::readAll;
using vnx::test::sampleAt;
using vnx::test::slotSamples;
using vnx::test::runBounded;
using vnx::test::SimulatedLogger;

namespace {

constexpr double kRunLimit = 60;  // seconds any one download may take before it counts as a hang

float floatAt(const std::string& bytes, std::int64_t position) {
  const auto at = static_cast<std::size_t>(position - 1);
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i)
    u = (u << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// What an RPM sample becomes on the way: the box measures the pulse period in
// ticks of clock / 64 and the program turns it back into RPM with
// K = ticks per second / PPR x 60, rounding half to even.
std::int16_t throughTheLine(std::int16_t rpm, double tickRate, double ppr) {
  if (rpm <= 0) return 0;
  const double k = std::nearbyint(ppr != 0 ? tickRate / ppr * 60 : tickRate);
  const double period = std::nearbyint(k / rpm);
  if (period > 65533) return 0;
  return static_cast<std::int16_t>(std::min(32767.0, std::nearbyint(k / std::max(1.0, period))));
}

void expectSameRecording(const fs::path& source, const fs::path& downloaded) {
  const std::string a = readAll(source);
  const std::string b = readAll(downloaded);
  const auto ha = vnx::reduction::readDatHeaderBytes(a, source);
  const auto hb = vnx::reduction::readDatHeaderBytes(b, downloaded);
  ASSERT_TRUE(hb.hasData()) << downloaded;
  ASSERT_EQ(ha.family, hb.family);
  if (ha.family == vnx::reduction::DatFamily::First) {
    EXPECT_EQ(ha.header1.engPts, hb.header1.engPts);
    EXPECT_EQ(ha.header1.channels, hb.header1.channels);
    EXPECT_EQ(ha.header1.freqHz1, hb.header1.freqHz1);
    EXPECT_EQ(ha.header1.freqHz3, hb.header1.freqHz3);
    EXPECT_EQ(ha.header1.laps, hb.header1.laps);
    const auto& h = ha.header1;
    ASSERT_EQ(a.size(), b.size());
    for (int k = 0; k < h.channels; ++k) {
      const bool marks = k == 2 && h.freqHz3 == vnx::reduction::kLapMarkBlock;
      const double ppr = k == 0 ? h.enginePPR : h.ppr[static_cast<std::size_t>(k - 1)];
      const double clock = k == 0 ? h.clock1 : k == 1 ? h.clock2 : h.clock3;
      // The first generation computes K = clock / PPR x 60 (the clock alone without a PPR).
      const double pprUsed = (k == 0 ? ppr != 0 : ppr >= 1) ? ppr : 0;
      for (std::int32_t n = 0; n < h.engPts; ++n) {
        const auto at = h.dataStartByteCh1 + 2LL * (static_cast<std::int64_t>(k) * h.engPts + n);
        const std::int16_t va = sampleAt(a, at);
        const std::int16_t vb = sampleAt(b, at);
        if (marks || va == -99)
          ASSERT_EQ(va, vb) << "block " << k + 1 << " sample " << n;  // lap marks and gaps exactly
        else
          ASSERT_NEAR(throughTheLine(va, clock, pprUsed), vb, 1)
              << "block " << k + 1 << " sample " << n;
      }
    }
    return;
  }
  for (int k = 0; k < 5; ++k) {
    const auto& sa = ha.header2.rpm[static_cast<std::size_t>(k)];
    const auto& sb = hb.header2.rpm[static_cast<std::size_t>(k)];
    const auto va = slotSamples(a, sa);
    const auto vb = slotSamples(b, sb);
    ASSERT_EQ(va.size(), vb.size()) << "RPM slot " << k + 1;
    EXPECT_EQ(sa.clock, sb.clock);
    EXPECT_EQ(sa.freq, sb.freq);
    const double tickRate = sa.clock / 64.0;
    // The header keeps the PPR as a float; the program divides by the exact
    // value of its specs, which may move a rounding by one.
    for (std::size_t n = 0; n < va.size(); ++n)
      ASSERT_NEAR(throughTheLine(va[n], tickRate, sa.ppr), vb[n], 1)
          << "RPM slot " << k + 1 << " sample " << n;
  }
  for (int k = 0; k < 24; ++k) {
    const auto va = slotSamples(a, ha.header2.analog[static_cast<std::size_t>(k)]);
    const auto vb = slotSamples(b, hb.header2.analog[static_cast<std::size_t>(k)]);
    EXPECT_EQ(va, vb) << "analog slot " << k + 1;
  }
  for (int t = 0; t < 2; ++t) {
    const auto ca = ha.header2.timerCount[static_cast<std::size_t>(t)];
    ASSERT_EQ(ca, hb.header2.timerCount[static_cast<std::size_t>(t)]) << "timer " << t + 1;
    for (std::int32_t n = 0; n < ca; ++n)
      EXPECT_NEAR(floatAt(a, ha.header2.timerStrt[static_cast<std::size_t>(t)] + 4LL * n),
                  floatAt(b, hb.header2.timerStrt[static_cast<std::size_t>(t)] + 4LL * n), 1e-4);
  }
}

class LoggerDownload : public ::testing::Test {
 protected:
  // A short recording of the family, beside the test's other files.
  fs::path recording(const std::string& family, bool withLap) {
    const std::string key = family + (withLap ? "-lap" : "");
    vnx::make_example::ExampleOptions o;
    vnx::make_example::familyFromName(family, o.family);
    o.seed = 7;
    if (withLap) {
      o.rate = 5;
      o.laps = 1;
    } else {
      o.rate = 10;
      o.minutes = 0.25;
      o.laps = -1;
    }
    const auto r = vnx::make_example::writeExampleTest(dir_ / "src" / (key + ".CFG"), o);
    EXPECT_TRUE(r.ok) << r.error;
    return r.cfg;
  }

  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = fs::temp_directory_path() / ("vnx-logger-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
    fs::create_directories(dir_ / "pf");
  }
  void TearDown() override { fs::remove_all(dir_); }

  BoundedRun download(const SimulatedLogger& sim, const fs::path& specs, const fs::path& out,
                      std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"download",
                                  "--port",
                                  sim.device(),
                                  "--baud",
                                  "38400",
                                  "--out",
                                  out.string(),
                                  "--specs",
                                  specs.string(),
                                  "--program-folder",
                                  (dir_ / "pf").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return runBounded(VNX_CLI_BIN, args, kRunLimit);
  }

  std::vector<std::string> leftovers() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "out"))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

// Every family: the samples arrive as recorded, and the new test is complete.
TEST_F(LoggerDownload, DownloadsEachFamilyWithItsLaps) {
  for (const std::string family : {"varnix2", "varnix3ch", "varnix4ch"}) {
    SCOPED_TRACE(family);
    const fs::path src = recording(family, true);
    SimulatedLogger sim(family, 38400, src, dir_);
    ASSERT_TRUE(sim.ready());
    const fs::path out = dir_ / "out" / ("New " + family + ".cfg");
    const BoundedRun run = download(sim, src, out);
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The name is kept as given, not upper-cased.
    EXPECT_TRUE(fs::exists(out));
    fs::path dat = out;
    dat.replace_extension(".DAT");
    fs::path lap = out;
    lap.replace_extension(".LAP");
    EXPECT_TRUE(fs::exists(lap));
    expectSameRecording(fs::path(src).replace_extension(".DAT"), dat);
    if (family != "varnix3ch") {
      EXPECT_NE(run.out.find(" lap"), std::string::npos) << run.out;
    }
    sim.stop();
    const auto [to, from] = sim.stats();
    EXPECT_GT(to, 1000);
    EXPECT_GT(from, 10);
  }
  // Nothing but the three files of each test.
  for (const std::string& name : leftovers()) EXPECT_EQ(name.find('~'), std::string::npos) << name;
}

TEST_F(LoggerDownload, OtherSegmentsOfAVarnixIIHoldNothing) {
  const fs::path src = recording("varnix2", false);
  SimulatedLogger sim("varnix2", 38400, src, dir_, {}, 3);
  ASSERT_TRUE(sim.ready());
  const BoundedRun empty = download(sim, src, dir_ / "out" / "Empty.CFG", {"--segment", "1"});
  ASSERT_FALSE(empty.timedOut);
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_NE(empty.err.find("no valid data recorded for this Segment"), std::string::npos)
      << empty.err;
  const BoundedRun none = download(sim, src, dir_ / "out" / "None.CFG", {"--segment", "4"});
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_NE(none.err.find("no segment 4"), std::string::npos) << none.err;
  const BoundedRun last = download(sim, src, dir_ / "out" / "Last.CFG");
  ASSERT_EQ(last.exitCode, 0) << last.err;
  expectSameRecording(fs::path(src).replace_extension(".DAT"), dir_ / "out" / "Last.DAT");
  EXPECT_EQ(leftovers(), (std::vector<std::string>{"Last.CFG", "Last.DAT", "Last.LAP"}));
}

// The fault matrix. Recovered faults must give exactly the recording; the
// others a clear message, and an earlier test of the same name stays as it was.
struct FaultCase {
  std::string fault;
  bool recovers;
  std::string message;  // part of the error when it does not
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << c.fault;
}

const std::vector<FaultCase> kFaults = {
    {"checksum:3:2", true, ""},
    {"checksum:4:30", false, "bad packets"},
    {"garbage:3", true, ""},
    {"stall:4", true, ""},
    {"syn-burst:3:100", true, ""},
    {"busy", true, ""},
    {"menu", true, ""},
    {"silence", false, "Varnix Not Responding"},
    {"model:99", false, "unknown model code 99"},
    {"unplug:5", false, "lost"},
    {"short-channel", false, "Not enough data"},
    {"byte-count", false, "more than its memory holds"},
};

class LoggerFaults : public LoggerDownload,
                     public ::testing::WithParamInterface<std::tuple<std::string, FaultCase>> {};

TEST_P(LoggerFaults, RecoversOrFailsClearly) {
  const auto& [family, c] = GetParam();
  const fs::path src = recording(family, false);
  // An earlier test of the same name, which only a complete download may replace.
  const fs::path out = dir_ / "out" / "Session.CFG";
  for (const char* ext : {".CFG", ".DAT", ".LAP"})
    std::ofstream(fs::path(out).replace_extension(ext), std::ios::binary) << "earlier test " << ext;
  SimulatedLogger sim(family, 38400, src, dir_, {c.fault});
  ASSERT_TRUE(sim.ready());
  const BoundedRun run = download(sim, src, out, {"--replace"});
  ASSERT_FALSE(run.timedOut) << c.fault << " hung";
  ASSERT_LT(run.exitCode, 2) << c.fault << " crashed:\n" << run.err;
  if (c.recovers) {
    ASSERT_EQ(run.exitCode, 0) << run.err;
    expectSameRecording(fs::path(src).replace_extension(".DAT"),
                        fs::path(out).replace_extension(".DAT"));
    EXPECT_EQ(leftovers(), (std::vector<std::string>{"Session.CFG", "Session.DAT", "Session.LAP"}));
    return;
  }
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  for (const char* ext : {".CFG", ".DAT", ".LAP"})
    EXPECT_EQ(readAll(fs::path(out).replace_extension(ext)), std::string("earlier test ") + ext);
  EXPECT_EQ(leftovers(), (std::vector<std::string>{"Session.CFG", "Session.DAT", "Session.LAP"}));
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<std::string, FaultCase>>& info) {
  std::string name = std::get<0>(info.param) + "_" + std::get<1>(info.param).fault;
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Matrix, LoggerFaults,
                         ::testing::Combine(::testing::Values("varnix2", "varnix4ch"),
                                            ::testing::ValuesIn(kFaults)),
                         caseName);

// The Umbrax II has no download over the line: the tool says so instead of waiting.
TEST_F(LoggerDownload, UmbraxIIIsNotDownloadedOverTheLine) {
  const fs::path src = recording("umbrax2", false);
  SimulatedLogger sim("umbrax2", 38400, src, dir_);
  ASSERT_TRUE(sim.ready());
  const BoundedRun run = download(sim, src, dir_ / "out" / "U.CFG");
  ASSERT_FALSE(run.timedOut);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("Varnix Not Responding"), std::string::npos) << run.err;
  EXPECT_TRUE(leftovers().empty());
}

// Internal thermocouples sharing one input arrive one value per 8 / count
// samples; each value is repeated over the samples it stands for, so the
// channel keeps the length and rate of its group.
TEST_F(LoggerDownload, SlowThermocouplesKeepTheirGroupsLengthAndRate) {
  // Long enough that a thermocouple's first packet holds the 80 bytes a channel starts with.
  vnx::make_example::ExampleOptions o;
  vnx::make_example::familyFromName("varnix2", o.family);
  o.seed = 7;
  o.rate = 10;
  o.minutes = 0.6;
  o.laps = -1;
  const auto made = vnx::make_example::writeExampleTest(dir_ / "src" / "Thermo.CFG", o);
  ASSERT_TRUE(made.ok) << made.error;
  const fs::path src = made.cfg;
  const std::string bytes = readAll(fs::path(src).replace_extension(".DAT"));
  const auto h = vnx::reduction::readDatHeaderBytes(bytes, src);
  int slot = 0;
  while (slot < 20 && h.header2.analog[static_cast<std::size_t>(slot)].strt == 0) ++slot;
  ASSERT_LT(slot, 20) << "the example records no analog channel";
  const auto recorded = slotSamples(bytes, h.header2.analog[static_cast<std::size_t>(slot)]);
  for (const int count : {1, 4}) {
    SCOPED_TRACE(count);
    SimulatedLogger sim("varnix2", 38400, src, dir_, {}, 1,
                        {"--thermo8", std::to_string(count) + ":" + std::to_string(6 + slot)});
    ASSERT_TRUE(sim.ready());
    const fs::path out = dir_ / "out" / ("TC" + std::to_string(count) + ".CFG");
    const BoundedRun run = download(sim, src, out);
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string got = readAll(fs::path(out).replace_extension(".DAT"));
    const auto hg = vnx::reduction::readDatHeaderBytes(got, out);
    const auto& tc = hg.header2.analog[static_cast<std::size_t>(slot)];
    EXPECT_EQ(tc.freq, h.header2.analog[static_cast<std::size_t>(slot)].freq);
    const auto values = slotSamples(got, tc);
    ASSERT_EQ(values.size(), recorded.size());
    const std::size_t step = static_cast<std::size_t>(8 / count);
    for (std::size_t i = 0; i < values.size(); ++i)
      ASSERT_EQ(values[i], recorded[i / step * step]) << "sample " << i;
  }
}

TEST_F(LoggerDownload, RefusesToOverwriteAnExistingTestUnlessAsked) {
  const fs::path src = recording("varnix3ch", false);
  const fs::path out = dir_ / "out" / "Kept.CFG";
  std::ofstream(out) << "kept";
  SimulatedLogger sim("varnix3ch", 38400, src, dir_);
  const BoundedRun run = download(sim, src, out);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("already exists"), std::string::npos) << run.err;
  EXPECT_EQ(readAll(out), "kept");
}

}  // namespace
