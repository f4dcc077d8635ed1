// varnix make-example: complete, repeatable and physically consistent example tests,
// read back through the program's own readers.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "core/channels/sensor_conversion.h"
#include "core/common/number_text.h"
#include "core/reduction/channel_data.h"
#include "core/reduction/dat_file.h"
#include "core/reduction/lap_file.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"
#include "fake_prompts.h"
#include "make-example/example_test.h"
#include "run_program.h"
#include "store_spec_file_support.h"

namespace vnx {
namespace {

namespace fs = std::filesystem;
namespace mx = make_example;
using reduction::DatFamily;
using store::testing::readBytes;

// Each test gets a fresh temporary root with an empty program folder inside it, and TearDown
// removes the whole root. state_ is the program state that the readers fill.
class MakeExampleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = store::testing::uniqueTempFolder("vnx-example-");
    state_.programFolder = root_ / "prog";
    fs::create_directories(state_.programFolder);
  }
  void TearDown() override { fs::remove_all(root_); }

  // Runs the make-example subcommand and always appends this test's own program folder, so no run
  // touches another one.
  test::ProgramRun varnix(std::vector<std::string> args) {
    args.insert(args.begin(), "make-example");
    args.push_back("--program-folder");
    args.push_back(state_.programFolder.string());
    return test::runProgram(VNX_CLI_BIN, args);
  }
  // Reads a test's .CFG into state_.
  void openSpecs(const fs::path& cfg) {
    test::FakePrompts prompts;
    // An ASSERT inside a void helper only returns from the helper. The calling test goes on, so
    // later checks may see a state_ that was not filled.
    ASSERT_FALSE(store::OpenSpecFile(state_, store::OpenMode::Named, cfg.string(), prompts).failed)
        << cfg;
  }
  // Specs are kept flat, and specPos maps a (set, field) pair to its index.
  const std::string& spec(int set, int field) const {
    return state_.specs[static_cast<std::size_t>(store::specPos(set, field))];
  }
  static std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    // The error_code form gives an empty list instead of throwing when the folder is missing.
    // Sorting makes the comparisons independent of directory order.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
  shell::AppState state_;
};

struct FamilyCase {
  const char* family;
  const char* track;
  mx::Family id;
  int loggerType;
  DatFamily datFamily;
  int loggerModel;
};

// varnix2 appears twice to cover both tracks; every other family is run only on the road course.
const FamilyCase kFamilies[] = {
    {"varnix2", "road", mx::Family::Varnix2, 2, DatFamily::Second, 0},
    {"varnix2", "oval", mx::Family::Varnix2, 2, DatFamily::Second, 0},
    {"varnix3ch", "road", mx::Family::Varnix3ch, 0, DatFamily::First, 0},
    {"varnix4ch", "road", mx::Family::Varnix4ch, 1, DatFamily::First, 0},
    {"umbrax2", "road", mx::Family::Umbrax2, 3, DatFamily::Second, 1},
    {"ez", "road", mx::Family::Ez, 4, DatFamily::Second, 2},
};

TEST_F(MakeExampleTest, EveryFamilyWritesATestTheReadersTakeBack) {
  // The same rate, laps and seed go to the CLI and to mx::record below, so the in-process
  // recording gives the expected content of the files.
  constexpr int kRate = 40, kLaps = 2, kSeed = 11;
  for (const FamilyCase& c : kFamilies) {
    SCOPED_TRACE(std::string(c.family) + " " + c.track);
    const fs::path folder = root_ / (std::string(c.family) + "-" + c.track);
    const fs::path cfg = folder / "Test Run.CFG";
    const auto run = varnix({"--out", cfg.string(), "--family", c.family, "--track", c.track,
                             "--rate", std::to_string(kRate), "--laps", std::to_string(kLaps),
                             "--seed", std::to_string(kSeed)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The CLI prints the three paths it wrote, one per line, in the order CFG, DAT, LAP.
    EXPECT_EQ(run.out, cfg.string() + "\n" + (folder / "Test Run.DAT").string() + "\n" +
                           (folder / "Test Run.LAP").string() + "\n");
    // Only the three files: no scratch left behind, nothing in the program folder.
    EXPECT_EQ(entries(folder),
              (std::vector<std::string>{"Test Run.CFG", "Test Run.DAT", "Test Run.LAP"}));
    EXPECT_TRUE(entries(state_.programFolder).empty());

    mx::ExampleOptions options;
    options.family = c.id;
    options.track =
        std::string(c.track) == "oval" ? mx::TrackKind::Oval : mx::TrackKind::RoadCourse;
    options.rate = kRate;
    options.laps = kLaps;
    options.seed = kSeed;
    // record runs in process with the same options. Its plan says which channels the files hold,
    // and its outcome says how many samples they hold.
    const mx::Recording expected = mx::record(options);

    openSpecs(cfg);
    EXPECT_EQ(state_.specs[0], std::to_string(c.loggerType));
    EXPECT_EQ(state_.CurrentTestPath, cfg.string());
    for (const mx::PlannedChannel& p : expected.plan.channels) {
      SCOPED_TRACE(p.row);
      // Channel rows are indexed directly by the plan's row number, so every planned row must
      // exist among the loaded channels.
      const channels::ChannelSpec& row = state_.channels[static_cast<std::size_t>(p.row)];
      EXPECT_EQ(row.kind, p.kind);
      EXPECT_EQ(row.used, p.used ? 1 : 0);
      EXPECT_EQ(row.name, p.name);
      EXPECT_EQ(row.sensor, p.sensor);
    }

    const reduction::DatInfo dat = reduction::ReadDatHeader(folder / "Test Run.DAT");
    ASSERT_TRUE(dat.hasData()) << dat.message;
    EXPECT_EQ(dat.family, c.datFamily);
    EXPECT_EQ(dat.LoggerModel, c.loggerModel);
    // A first-generation block carries one leading value the loader skips.
    const std::int64_t samples =
        expected.outcome.samples + (c.datFamily == DatFamily::First ? 1 : 0);
    for (const mx::PlannedChannel& p : expected.plan.channels) {
      SCOPED_TRACE(p.row);
      // Channels stored as timers are left out of the count and rate checks.
      if (p.storage == mx::Storage::Timer) continue;
      // Unused rows must hold no samples at all.
      EXPECT_EQ(reduction::sampleCount(dat, p.row), p.used ? samples : 0);
      if (!p.used) continue;
      EXPECT_EQ(reduction::SampleRate(dat, p.row), kRate);
      EXPECT_EQ(static_cast<std::int64_t>(reduction::LoadChannel(dat, p.row).samples.size()),
                samples);
    }

    const reduction::LapFileResult laps = reduction::ReadLapFile(cfg);
    ASSERT_TRUE(laps.found);
    ASSERT_EQ(laps.count(), kLaps);
    for (const reduction::Run& lap : laps.table.runs) {
      // Each lap's duration must lie strictly between 20 and 100. These are bounds on a plausible
      // lap, not an exact time.
      EXPECT_GT(lap.duration(), 20);
      EXPECT_LT(lap.duration(), 100);
      // Each lap needs exactly as many (first, last) pairs as pairsPerRun gives for this file. Its
      // first pair must span forward and end before the last sample.
      ASSERT_EQ(static_cast<int>(lap.pairs.size()), reduction::pairsPerRun(dat));
      EXPECT_LT(lap.pairs[0].first, lap.pairs[0].last);
      EXPECT_LT(lap.pairs[0].last, samples);
    }
  }
}

TEST_F(MakeExampleTest, SameSeedGivesTheSameBytes) {
  for (const char* family : {"varnix2", "varnix4ch", "umbrax2"}) {
    SCOPED_TRACE(family);
    // Rate 20 and a single lap keep each run small; the track is left at the CLI's default.
    auto make = [&](const fs::path& cfg, const char* seed) {
      const auto run = varnix({"--out", cfg.string(), "--family", family, "--rate", "20", "--laps",
                               "1", "--seed", seed});
      EXPECT_EQ(run.exitCode, 0) << run.err;
    };
    const fs::path a = root_ / family / "a" / "T.CFG";
    make(a, "5");
    std::map<std::string, std::string> first;
    for (const char* ext : {".CFG", ".DAT", ".LAP"})
      first[ext] = readBytes(fs::path(a).replace_extension(ext));
    // The second run writes over the first in place, and identical bytes show that the output
    // depends only on the options.
    make(a, "5");
    for (const char* ext : {".CFG", ".DAT", ".LAP"})
      EXPECT_EQ(readBytes(fs::path(a).replace_extension(ext)), first[ext]) << ext;

    // Elsewhere only the .CFG's own path differs; another seed is another session.
    const fs::path b = root_ / family / "b" / "T.CFG";
    make(b, "5");
    // The .CFG is not compared here because it stores its own path, which differs between folders
    // a and b.
    EXPECT_EQ(readBytes(fs::path(b).replace_extension(".DAT")), first[".DAT"]);
    EXPECT_EQ(readBytes(fs::path(b).replace_extension(".LAP")), first[".LAP"]);
    const fs::path c = root_ / family / "c" / "T.CFG";
    make(c, "6");
    EXPECT_NE(readBytes(fs::path(c).replace_extension(".DAT")), first[".DAT"]);
    // A test in a library folder stores its path from the program folder on,
    // so the shipped examples do not depend on where they were built.
    const fs::path x = root_ / family / "x" / "vnxdata" / "EXAMPLES" / "T.CFG";
    const fs::path y = root_ / family / "y" / "vnxdata" / "EXAMPLES" / "T.CFG";
    make(x, "5");
    make(y, "5");
    // Here even the .CFG bytes must match, because both paths end in the same
    // vnxdata/EXAMPLES/T.CFG.
    EXPECT_EQ(readBytes(x), readBytes(y));
  }
}

// Engine RPM = driveshaft RPM x gear = driven wheel RPM x gear x final drive,
// wherever the clutch holds a gear engaged.
TEST_F(MakeExampleTest, EngineRpmFollowsTheDrivenWheelsThroughTheGears) {
  for (const auto track : {mx::TrackKind::RoadCourse, mx::TrackKind::Oval}) {
    const bool road = track == mx::TrackKind::RoadCourse;
    SCOPED_TRACE(road ? "road" : "oval");
    mx::ExampleOptions options;
    options.track = track;
    options.rate = 50;
    options.laps = 2;
    options.seed = 3;
    const fs::path cfg = root_ / (road ? "road.CFG" : "oval.CFG");
    // The test is written in process rather than through the CLI. record with the same options
    // supplies the true engaged gear for each sample.
    ASSERT_TRUE(mx::writeExampleTest(cfg, options).ok);
    const mx::Recording truth = mx::record(options);
    openSpecs(cfg);
    // Spec set 4 holds the drivetrain: field 1 is the final drive, and fields 11 to 16 are gear
    // ratios, read until the first empty field.
    const double finalDrive = common::leadingNumber(spec(4, 1));
    std::vector<double> gears;
    for (int g = 1; g <= 6 && !spec(4, 10 + g).empty(); ++g)
      gears.push_back(common::leadingNumber(spec(4, 10 + g)));
    // The road car must have five gears and the oval car four.
    ASSERT_EQ(gears.size(), road ? 5u : 4u);

    const reduction::DatInfo dat =
        reduction::ReadDatHeader(fs::path(cfg).replace_extension(".DAT"));
    // Rows 1, 2 and 5 are engine, driveshaft and wheel RPM. Row 22 is converted through its sensor
    // so that straights can be told from corners.
    const auto engine = reduction::LoadChannel(dat, 1).samples;
    const auto shaft = reduction::LoadChannel(dat, 2).samples;
    const auto wheel = reduction::LoadChannel(dat, 5).samples;  // left rear, driven
    const auto latCounts = reduction::LoadChannel(dat, 22).samples;
    const auto lat =
        channels::ConvertSeries(channels::ParseSensor("L/R (lat) Accel", 2), latCounts);
    // Samples and truth are indexed together, so their lengths must match.
    ASSERT_EQ(engine.size(), truth.engagedGear.size());

    int engaged = 0, shaftMatches = 0, straight = 0, wheelMatches = 0;
    std::vector<bool> seen(gears.size() + 1);
    for (std::size_t n = 0; n < engine.size(); ++n) {
      const int g = truth.engagedGear[n];
      // Samples with no gear engaged, or with the shaft below 300, take no part in the ratio
      // checks.
      if (g == 0 || shaft[n] < 300) continue;
      ++engaged;
      seen[static_cast<std::size_t>(g)] = true;
      const double ratio = gears[static_cast<std::size_t>(g - 1)];
      // engine / (shaft x ratio) should be 1, and within 1% counts as a match; the bool adds as 0
      // or 1. Example: ratio 2.0, shaft 3000 and engine 6000 give exactly 1.
      shaftMatches += std::abs(engine[n] / (shaft[n] * ratio) - 1) < 0.01;
      if (std::abs(lat[n]) < 0.05) {  // on a straight both rear wheels turn alike
        ++straight;
        // The wheel check allows 2% and is made only on straights, through the final drive as well
        // as the gear.
        wheelMatches += std::abs(engine[n] / (wheel[n] * ratio * finalDrive) - 1) < 0.02;
      }
    }
    // These minimum counts keep the percentage checks below from passing on too few samples.
    ASSERT_GT(engaged, 2000);
    ASSERT_GT(straight, 500);
    // Only the seeded spikes and drop-outs may disagree.
    EXPECT_GT(shaftMatches, engaged * 0.995);
    EXPECT_GT(wheelMatches, straight * 0.99);
    if (road)
      for (std::size_t g = 1; g < seen.size(); ++g) EXPECT_TRUE(seen[g]) << "gear " << g;
    else
      EXPECT_TRUE(seen.back());  // the oval is run in top gear
  }
}

TEST_F(MakeExampleTest, RpmChannelsCarryAFewSpikesAndDropOuts) {
  mx::ExampleOptions options;
  options.rate = 50;
  options.minutes = 8;
  options.seed = 9;
  const fs::path cfg = root_ / "noisy.CFG";
  ASSERT_TRUE(mx::writeExampleTest(cfg, options).ok);
  const reduction::DatInfo dat = reduction::ReadDatHeader(fs::path(cfg).replace_extension(".DAT"));
  int spikes = 0, dropOuts = 0;
  std::size_t samples = 0;
  for (int row = 1; row <= 5; ++row) {
    const auto v = reduction::LoadChannel(dat, row).samples;
    samples += v.size();
    // n starts at 4 and stops 4 before the end, so the left neighbour and the three-sample
    // look-ahead stay in range.
    for (std::size_t n = 4; n + 4 < v.size(); ++n) {
      // A spike is a sample above 1.4 times both of its neighbours, where the running level before
      // it is over 500.
      if (v[n] > 1.4 * v[n - 1] && v[n] > 1.4 * v[n + 1] && v[n - 1] > 500) ++spikes;
      // A gap of up to three samples inside steady running.
      if (v[n] == 0 && v[n - 1] > 300)
        for (std::size_t k = n + 1; k <= n + 3; ++k)
          if (v[k] > 300) {
            ++dropOuts;
            break;
          }
    }
  }
  EXPECT_GE(spikes, 2);
  EXPECT_GE(dropOuts, 1);
  // The upper bound is one fault per 1000 samples summed over the five rows. Example: 8 minutes at
  // 50 per second give 24000 samples per row and 120000 in all, allowing fewer than 120.
  EXPECT_LT(spikes + dropOuts, static_cast<int>(samples / 1000));  // a few, not a mess
}

TEST_F(MakeExampleTest, LapTableMatchesTheRecordedBeacon) {
  struct Case {
    mx::Family family;
    mx::TrackKind track;
  };
  for (const Case& c : {Case{mx::Family::Varnix2, mx::TrackKind::RoadCourse},
                        Case{mx::Family::Varnix4ch, mx::TrackKind::RoadCourse},
                        Case{mx::Family::Varnix2, mx::TrackKind::Oval}}) {
    mx::ExampleOptions options;
    options.family = c.family;
    options.track = c.track;
    options.rate = 40;
    options.laps = 3;
    options.seed = 21;
    SCOPED_TRACE(std::string(mx::familyName(c.family)) +
                 (c.track == mx::TrackKind::Oval ? " oval" : ""));
    const fs::path cfg = root_ / (std::string(mx::familyName(c.family)) +
                                  (c.track == mx::TrackKind::Oval ? "-oval" : "") + ".CFG");
    ASSERT_TRUE(mx::writeExampleTest(cfg, options).ok);
    const reduction::LapFileResult laps = reduction::ReadLapFile(cfg);
    ASSERT_EQ(laps.count(), 3);
    const reduction::DatInfo& dat = laps.dat;

    // The beacon passes as the file holds them: time and sample of each.
    std::vector<double> times;
    std::vector<std::int64_t> marks;
    if (c.track == mx::TrackKind::Oval) {
      // Row 30 holds the beacon, and the oval writes none there. That is the only check for the
      // oval, and the rest of this case is skipped.
      EXPECT_EQ(reduction::sampleCount(dat, 30), 0);  // no beacon: laps come from the RPM pattern
      continue;
    }
    if (c.family == mx::Family::Varnix2) {
      // For varnix2 the beacon comes as event times; multiplying by the rate of 40 rounds each one
      // to its sample index.
      for (float t : reduction::LoadChannel(dat, 30).events) {
        times.push_back(t);
        marks.push_back(std::llround(t * 40.0));
      }
    } else {
      // Other families keep lap marks in block 3. A nonzero sample marks a pass at its index, and
      // its value over 10000 is added to n/40. Example: value 2500 at sample 80 gives 80/40 + 0.25
      // = 2.25.
      ASSERT_EQ(dat.header1.freqHz3, reduction::kLapMarkBlock);
      const auto block = reduction::LoadChannel(dat, 3).samples;
      for (std::size_t n = 0; n < block.size(); ++n)
        if (block[n] != 0) {
          times.push_back(static_cast<double>(n) / 40 + block[n] / 10000.0);
          marks.push_back(static_cast<std::int64_t>(n));
        }
      EXPECT_EQ(dat.header1.laps, static_cast<int>(times.size()));
    }
    // Three laps need four beacon passes.
    ASSERT_EQ(times.size(), 4u);
    for (int i = 0; i < 3; ++i) {
      const reduction::Run& lap = laps.table.runs[static_cast<std::size_t>(i)];
      EXPECT_NEAR(lap.duration(), times[i + 1] - times[i], 1e-4);
      for (std::size_t k = 0; k < lap.pairs.size(); ++k) {
        // Pair k addresses the k-th channel's stretch of samples, so it is offset by k whole
        // channel lengths, taken from row 1's sample count.
        const auto offset = static_cast<std::int64_t>(k) * reduction::sampleCount(dat, 1);
        EXPECT_EQ(lap.pairs[k].first, marks[i] + offset);
        EXPECT_EQ(lap.pairs[k].last, marks[i + 1] + offset);
      }
    }
  }
}

// The stored counts, converted by the program's own sensor conversion, give
// back the physical values they were made from, within one count.
TEST_F(MakeExampleTest, AnalogCountsConvertBackToTheirValues) {
  for (mx::Family family : {mx::Family::Varnix2, mx::Family::Umbrax2}) {
    const mx::ChannelPlan plan = mx::channelPlan(family, true);
    for (const mx::PlannedChannel& p : plan.channels) {
      if (p.storage != mx::Storage::Analog) continue;
      SCOPED_TRACE(p.name + " (" + p.sensor + ")");
      channels::SensorContext context;
      context.kind = p.kind;
      context.row = p.row;
      context.loggerType = mx::loggerTypeOf(family);
      const channels::SensorConversion conversion = channels::ParseSensor(p.sensor, context);
      // The calibration is evaluated at both ends of the 12-bit count range 0 to 4095. min and max
      // cover calibrations that fall as the count rises.
      const double lo = std::min(p.calibration.value(0), p.calibration.value(4095));
      const double hi = std::max(p.calibration.value(0), p.calibration.value(4095));
      // 201 evenly spaced values from lo to hi are each stored as a count and converted back.
      for (int k = 0; k <= 200; ++k) {
        const double value = lo + (hi - lo) * k / 200.0;
        const std::int16_t count = p.stored(value);
        const double back = channels::convertSample(conversion, count);
        const double at = p.calibration.value(count);
        // The tolerance is the larger calibration step on either side of the stored count, which
        // allows one count of rounding; 1e-9 covers floating-point noise.
        const double step = std::max(std::abs(p.calibration.value(count + 1) - at),
                                     std::abs(at - p.calibration.value(count - 1)));
        EXPECT_NEAR(back, value, step + 1e-9) << "count " << count;
      }
    }
  }
}

// Both circuits are closed loops, so a track map drawn from speed and heading
// comes back to its start.
TEST(MakeExampleCircuit, EveryCircuitCloses) {
  // The heading must end at 2π, one full turn, and the position must end within 0.05 of the
  // origin.
  for (const mx::Circuit& c : {mx::roadCourse(), mx::ovalTrack()}) {
    SCOPED_TRACE(c.name);
    const mx::Pose end = mx::lapEnd(c);
    EXPECT_NEAR(end.x, 0, 0.05);
    EXPECT_NEAR(end.y, 0, 0.05);
    EXPECT_NEAR(end.heading, 2 * mx::kPi, 1e-9);
  }
}

TEST_F(MakeExampleTest, RecordedValuesLookLikeACarOnTrack) {
  mx::ExampleOptions options;
  options.rate = 20;
  options.laps = 3;
  options.seed = 4;
  const fs::path cfg = root_ / "look.CFG";
  ASSERT_TRUE(mx::writeExampleTest(cfg, options).ok);
  openSpecs(cfg);
  const reduction::DatInfo dat = reduction::ReadDatHeader(fs::path(cfg).replace_extension(".DAT"));
  // Each row is converted with the sensor and kind read back from the .CFG, as the program itself
  // would.
  auto converted = [&](int row) {
    const auto& c = state_.channels[static_cast<std::size_t>(row)];
    return channels::ConvertSeries(channels::ParseSensor(c.sensor, c.kind),
                                   reduction::LoadChannel(dat, row).samples);
  };
  const auto volts = converted(25);
  const auto [vMin, vMax] = std::minmax_element(volts.begin(), volts.end());
  EXPECT_GT(*vMin, 12.3);
  EXPECT_LT(*vMax, 14.2);
  const auto water = converted(7);
  EXPECT_GT(water.back(), water.front() + 15);  // warming up over the session
  const auto lat = converted(22);
  const auto [gMin, gMax] = std::minmax_element(lat.begin(), lat.end());
  EXPECT_LT(*gMin, -1.0);  // corners both ways at the tires' limit
  EXPECT_GT(*gMax, 1.0);
  // Peaks must pass 1.0 in both directions, but neither may reach 1.4.
  EXPECT_LT(std::max(-*gMin, *gMax), 1.4);
  // The track conditions' race summary follows the laps.
  const reduction::LapFileResult laps = reduction::ReadLapFile(cfg);
  double fastest = 1e9;
  for (const auto& lap : laps.table.runs) fastest = std::min(fastest, lap.duration());
  // Spec set 3 must hold the fastest lap in field 9 to within 0.006, the track type in field 7 and
  // the track length in field 8.
  EXPECT_NEAR(common::leadingNumber(spec(3, 9)), fastest, 0.006);
  EXPECT_EQ(spec(3, 7), "2");  // road course
  const double trackFeet = common::leadingNumber(spec(3, 8));
  // Field 11 must be the average speed on the fastest lap, converting feet per lap time into miles
  // per hour. Example: 10560 feet in 60 give 3600 x 10560 / 60 / 5280 = 120.
  EXPECT_NEAR(common::leadingNumber(spec(3, 11)), 3600 * trackFeet / fastest / 5280, 0.01);
}

// Each bad option must exit with status 1, name its problem on stderr, and leave the bad folder
// empty.
TEST_F(MakeExampleTest, BadOptionsFailClearlyAndWriteNothing) {
  const std::string out = (root_ / "bad" / "T.CFG").string();
  fs::create_directories(root_ / "bad");
  // plain-file is a regular file, so the last case, which uses it as a folder, can't create
  // anything.
  store::testing::writeBytes(root_ / "plain-file", "x");
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--out", out, "--family", "varnix9"}, "unknown family"},
      {{"--out", out, "--track", "figure8"}, "unknown track"},
      {{"--out", out, "--rate", "0"}, "--rate must be"},
      {{"--out", out, "--rate", "fast"}, "--rate needs a whole number"},
      {{"--out", out, "--laps", "0"}, "--laps must be"},
      {{"--out", out, "--minutes", "-2"}, "--minutes must be"},
      {{"--out", out, "--minutes", "1e9"}, "--minutes must be"},
      {{"--out", out, "--seed", "-1"}, "--seed needs"},
      {{"--out", out, "stray"}, "unexpected argument"},
      {{"--family", "ez"}, "needs --out"},
      {{"--out", (root_ / "bad" / "T.txt").string()}, "NAME.CFG"},
      {{"--out", (root_ / "plain-file" / "T.CFG").string()}, "can not"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const auto run = varnix(c.args);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_TRUE(entries(root_ / "bad").empty());
  }
}

}  // namespace
}  // namespace vnx
