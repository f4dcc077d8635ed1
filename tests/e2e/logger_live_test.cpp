// `varnix live` against the simulated logger on a pseudo-terminal: readings
// carry the recording's samples, an Umbrax II recording becomes a new test
// holding a contiguous section of the box's stream, and every fault of the
// stream ends in a recovered run or a clear error, never a hang or a partial test.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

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

constexpr double kRunLimit = 60;  // seconds any one run may take before it counts as a hang

// The stored samples of each channel row of the recording (empty when not recorded).
std::map<int, std::vector<std::int16_t>> rowSamples(const fs::path& dat) {
  const std::string bytes = readAll(dat);
  const auto info = vnx::reduction::readDatHeaderBytes(bytes, dat);
  std::map<int, std::vector<std::int16_t>> rows;
  if (info.family == vnx::reduction::DatFamily::First) {
    const auto& h = info.header1;
    for (int k = 0; k < h.channels; ++k)
      for (std::int32_t n = 0; n < h.engPts; ++n)
        rows[k + 1].push_back(sampleAt(
            bytes, h.dataStartByteCh1 + 2LL * (static_cast<std::int64_t>(k) * h.engPts + n)));
    return rows;
  }
  const bool umbrax = info.header2.product.find("v21.") != std::string::npos;
  for (int k = 0; k < (umbrax ? 2 : 5); ++k)
    rows[1 + k] = slotSamples(bytes, info.header2.rpm[static_cast<std::size_t>(k)]);
  for (int k = 0; k < (umbrax ? 12 : 20); ++k)
    rows[(umbrax ? 3 : 6) + k] =
        slotSamples(bytes, info.header2.analog[static_cast<std::size_t>(k)]);
  return rows;
}

// Row → raw value of one JSON reading line.
std::map<int, double> readingOf(const std::string& line) {
  static const std::regex item(
      R"re("row":\s*(\d+),\s*"name":\s*"[^"]*",\s*"data":\s*true,\s*"raw":\s*([-0-9.eE+]+))re");
  std::map<int, double> out;
  for (auto it = std::sregex_iterator(line.begin(), line.end(), item); it != std::sregex_iterator();
       ++it)
    out[std::stoi((*it)[1])] = std::stod((*it)[2]);
  return out;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find('\n', pos);
    lines.push_back(text.substr(pos, end - pos));
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return lines;
}

// An RPM sample crosses the line as a period: a percent is the most it may move.
bool sameReading(bool rpmRow, double raw, std::int16_t stored) {
  if (!rpmRow) return raw == stored;
  return std::fabs(raw - stored) <= std::max(2.0, 0.01 * std::fabs(stored));
}

class LoggerLive : public ::testing::Test {
 protected:
  fs::path recording(const std::string& family) {
    vnx::make_example::ExampleOptions o;
    vnx::make_example::familyFromName(family, o.family);
    o.seed = 11;
    o.rate = 10;
    o.minutes = 0.25;
    o.laps = -1;
    const auto r = vnx::make_example::writeExampleTest(dir_ / "src" / (family + ".CFG"), o);
    EXPECT_TRUE(r.ok) << r.error;
    return r.cfg;
  }

  void SetUp() override {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '_';
    dir_ = fs::temp_directory_path() / ("vnx-live-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
    fs::create_directories(dir_ / "pf");
  }
  void TearDown() override { fs::remove_all(dir_); }

  BoundedRun live(const SimulatedLogger& sim, const fs::path& specs,
                  std::vector<std::string> extra) {
    std::vector<std::string> args{
        "live",         "--port",           sim.device(),          "--baud", "38400", "--specs",
        specs.string(), "--program-folder", (dir_ / "pf").string()};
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

// Readings in order carry the recording's first samples (Umbrax II streams on
// by itself: each reading is some one sample of all its rows).
TEST_F(LoggerLive, EachFamilyReadsTheRecordingsSamples) {
  for (const std::string family : {"varnix2", "varnix4ch", "varnix3ch", "umbrax2"}) {
    SCOPED_TRACE(family);
    const fs::path cfg = recording(family);
    SimulatedLogger sim(family, 38400, cfg, dir_);
    ASSERT_TRUE(sim.ready());
    const BoundedRun run = live(sim, cfg, {"--frames", "4", "--json"});
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    const auto lines = linesOf(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    fs::path dat = cfg;
    dat.replace_extension(".DAT");
    const auto samples = rowSamples(dat);
    const bool umbrax = family == "umbrax2";
    const int rpmRows = family == "varnix2" ? 5 : umbrax ? 2 : 3;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const auto reading = readingOf(lines[k]);
      ASSERT_FALSE(reading.empty()) << lines[k];
      bool found = false;
      const std::size_t from = umbrax ? 0 : k;
      const std::size_t to = umbrax ? samples.at(1).size() : k + 1;
      for (std::size_t n = from; n < to && !found; ++n) {
        found = true;
        for (const auto& [row, raw] : reading) {
          const auto it = samples.find(row);
          if (it == samples.end() || it->second.empty()) continue;  // switches, unrecorded rows
          if (!sameReading(row <= rpmRows, raw, it->second[n])) {
            found = false;
            if (!umbrax)
              ADD_FAILURE() << "reading " << k + 1 << " row " << row << ": " << raw << " vs "
                            << it->second[n];
            break;
          }
        }
      }
      EXPECT_TRUE(found) << "reading " << k + 1 << ": " << lines[k];
    }
    // Without --json: the used rows as ROW=TEXT pairs.
    const BoundedRun text = live(sim, cfg, {"--frames", "1"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_TRUE(std::regex_match(text.out, std::regex(R"(1=-?\d+( \d+=\S+)*\n)"))) << text.out;
  }
}

TEST_F(LoggerLive, UmbraxRecordingBecomesATestOfAContiguousSection) {
  const fs::path cfg = recording("umbrax2");
  SimulatedLogger sim("umbrax2", 38400, cfg, dir_);
  ASSERT_TRUE(sim.ready());
  const fs::path out = dir_ / "out" / "LIVE1.CFG";
  const BoundedRun run = live(sim, cfg, {"--record", "4", "--out", out.string()});
  ASSERT_FALSE(run.timedOut);
  ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
  EXPECT_EQ(leftovers(), (std::vector<std::string>{"LIVE1.CFG", "LIVE1.DAT", "LIVE1.LAP"}));

  fs::path srcDat = cfg;
  srcDat.replace_extension(".DAT");
  const auto box = rowSamples(srcDat);
  const auto got = rowSamples(dir_ / "out" / "LIVE1.DAT");
  // An analog row that changes is the one to match: find where its section starts.
  int row = 0;
  for (int r = 3; r <= 14 && row == 0; ++r)
    if (got.count(r) && got.at(r).size() > 10 && box.count(r) && !box.at(r).empty()) row = r;
  ASSERT_NE(row, 0) << "no analog row was recorded";
  const auto& a = box.at(row);
  const auto& b = got.at(row);
  ASSERT_GE(b.size(), 20u);  // a few seconds of frames
  std::size_t start = a.size();
  for (std::size_t s = 0; s < a.size() && start == a.size(); ++s) {
    bool all = true;
    for (std::size_t i = 0; i < b.size() && all; ++i) all = a[(s + i) % a.size()] == b[i];
    if (all) start = s;
  }
  EXPECT_LT(start, a.size()) << "the recorded row is no section of the box's recording";
  // Every other recorded analog row follows the same section.
  for (int r = 3; r <= 14; ++r) {
    if (r == row || !got.count(r) || got.at(r).empty() || !box.count(r) || box.at(r).empty())
      continue;
    for (std::size_t i = 0; i < got.at(r).size(); ++i)
      ASSERT_EQ(got.at(r)[i], box.at(r)[(start + i) % box.at(r).size()]) << "row " << r;
  }
}

TEST_F(LoggerLive, RecordingRefusesOtherFamiliesAndAnExistingTest) {
  const fs::path cfg = recording("umbrax2");
  fs::copy_file(cfg, dir_ / "out" / "OLD.CFG");
  SimulatedLogger sim("umbrax2", 38400, cfg, dir_);
  ASSERT_TRUE(sim.ready());
  const BoundedRun run =
      live(sim, cfg, {"--record", "2", "--out", (dir_ / "out" / "OLD.CFG").string()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("already exists"), std::string::npos) << run.err;
  EXPECT_EQ(readAll(dir_ / "out" / "OLD.CFG"), readAll(cfg));

  const fs::path v2 = recording("varnix2");
  const BoundedRun other =
      live(sim, v2, {"--record", "2", "--out", (dir_ / "out" / "NEW.CFG").string()});
  EXPECT_EQ(other.exitCode, 1);
  EXPECT_NE(other.err.find("Umbrax II"), std::string::npos) << other.err;
  EXPECT_EQ(leftovers(), (std::vector<std::string>{"OLD.CFG"}));
}

// A Varnix II frame with a bad checksum is asked for again; ten bad ones in a
// row are reported and the readings go on.
TEST_F(LoggerLive, VarnixIIBadChecksumsAreRetriedAndReported) {
  const fs::path cfg = recording("varnix2");
  for (const int bad : {4, 12}) {
    SCOPED_TRACE(bad);
    SimulatedLogger sim("varnix2", 38400, cfg, dir_, {"checksum:3:" + std::to_string(bad)});
    ASSERT_TRUE(sim.ready());
    const BoundedRun run = live(sim, cfg, {"--frames", "5", "--json"});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(linesOf(run.out).size(), 5u);
    EXPECT_EQ(run.err.find("10 Check Sum Errors.") != std::string::npos, bad >= 10) << run.err;
  }
}

struct StreamFault {
  const char* fault;
  bool recovers;  // the run must succeed; otherwise a clear error is also fine
};

class LiveFaults : public LoggerLive, public ::testing::WithParamInterface<StreamFault> {};

// Each fault: the readings go on or the run stops with a message; a recording
// run leaves either the complete new test or nothing at all. A stream that
// stops part-way keeps what was recorded (the box holds no copy) and still
// fails the run.
TEST_P(LiveFaults, RecoversOrFailsClearly) {
  const StreamFault f = GetParam();
  const fs::path cfg = recording("umbrax2");
  for (const bool record : {false, true}) {
    SCOPED_TRACE(record ? "record" : "read");
    SimulatedLogger sim("umbrax2", 38400, cfg, dir_, {f.fault});
    ASSERT_TRUE(sim.ready());
    const fs::path out = dir_ / "out" / "FAULT.CFG";
    const BoundedRun run =
        record ? live(sim, cfg, {"--record", "3", "--out", out.string(), "--replace"})
               : live(sim, cfg, {"--frames", "20"});
    ASSERT_FALSE(run.timedOut) << "hang";
    if (f.recovers) {
      EXPECT_EQ(run.exitCode, 0) << run.err;
    }
    if (run.exitCode != 0) {
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_FALSE(run.err.empty());
    }
    const auto names = leftovers();
    const bool kept = run.err.find("the recording up to then was kept") != std::string::npos;
    if (record && (run.exitCode == 0 || kept)) {
      EXPECT_EQ(names, (std::vector<std::string>{"FAULT.CFG", "FAULT.DAT", "FAULT.LAP"}));
    } else {
      EXPECT_TRUE(names.empty()) << names.front();
    }
    for (const auto& n : names) fs::remove(dir_ / "out" / n);
  }
}

INSTANTIATE_TEST_SUITE_P(Umbrax, LiveFaults,
                         ::testing::Values(StreamFault{"garbage:40", true},
                                           StreamFault{"drop:50:3", true},
                                           StreamFault{"unknown:3", true},
                                           StreamFault{"unplug:30", false},
                                           StreamFault{"silence", false}),
                         [](const auto& info) {
                           std::string n = info.param.fault;
                           for (char& c : n)
                             if (c == ':') c = '_';
                           return n;
                         });

}  // namespace
