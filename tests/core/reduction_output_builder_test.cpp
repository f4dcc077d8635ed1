// PREPMAKEOUT and BuildSeries on small recordings written here.

#include <gtest/gtest.h>

#include <cmath>

#include "core/reduction/lap_file.h"
#include "core/reduction/output_builder.h"
#include "core/reduction/output_quantities.h"
#include "fake_prompts.h"
#include "reduction_support.h"

namespace vnx::reduction {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// At 50 samples a second, 400 samples last 8 s and split into four laps of 100.
constexpr int kRate = 50;
constexpr int kSamples = 400;

std::vector<std::int16_t> constant(int n, int v) {
  return std::vector<std::int16_t>(static_cast<std::size_t>(n), static_cast<std::int16_t>(v));
}

// Fills the channel names and vehicle specs that PREPMAKEOUT reads from the app state. write()
// then puts the DAT, CFG and LAP for "Run" into a temporary folder.
class OutputBuilder : public ::testing::Test {
 protected:
  OutputBuilder() {
    auto& c = state_.channels;
    // Keys are channel numbers: "LF Wheel" at 3 later resolves to rawCode(3), and "Combined Gs" is
    // requested as rawCode(8).
    c[1] = {0, 1, "EngRPM", "8 Cylinder,  4 Stroke"};
    c[2] = {1, 1, "Driveshaft", "Driveshaft RPM, 2 Magnets"};
    c[3] = {1, 1, "LF Wheel", "Front Wheel RPM, 4 Magnets"};
    c[4] = {1, 1, "Slip Ang", "Front Wheel RPM, 4 Magnets"};
    c[6] = {2, 1, "Lat", "L/R (lat) Accel"};
    c[7] = {2, 1, "Long", "F/B (long) Accel"};
    c[8] = {2, 1, "Combined Gs", "Box Power Volts"};
    state_.specs[0] = "2";
    // Writes one field of spec group 4. Fields 1, 2 and 3 are the final drive and the front and
    // rear radius used by the speed tests.
    const auto vehicle = [&](int field, const char* v) {
      state_.specs[static_cast<std::size_t>(store::specPos(4, field))] = v;
    };
    vehicle(0, "3000");
    vehicle(1, "3.50");
    vehicle(2, "13");
    vehicle(3, "13");
    vehicle(4, "0");
    vehicle(9, "0");
    vehicle(11, "3.00");
    vehicle(12, "2.00");
    state_.specs[static_cast<std::size_t>(store::specPos(3, 7))] = "2";  // road course: no launch
  }

  // Engine 3000 then 2000 RPM on a drive shaft at 1000: first gear, then second.
  fs::path write(int samples = kSamples, int rate = kRate, bool engineOnly = false) {
    SecondGenRecording rec;
    std::vector<std::int16_t> engine = constant(samples, 3000);
    // Against the drive shaft at 1000, the engine gives ratios of 3 and then 2, matching the 3.00
    // and 2.00 in fields 11 and 12. The gear series therefore reads 1 and then 2.
    for (int i = samples / 2; i < samples; ++i) engine[static_cast<std::size_t>(i)] = 2000;
    rec.rpm[0] = slotAtRate(rate, engine, 2);
    rec.rpm[1] = slotAtRate(rate, constant(samples, 1000), 2);
    rec.rpm[2] = slotAtRate(rate, constant(samples, 286), 4);  // 1000 / 3.5
    rec.rpm[3] = slotAtRate(rate, constant(samples, 286), 4);
    // The box accelerometers read -5 + 10/4096 g per count: about 0.3 g and 0.4 g.
    rec.analog[0] = slotAtRate(rate, constant(samples, 2171));
    rec.analog[1] = slotAtRate(rate, constant(samples, 2212));
    rec.analog[2] = slotAtRate(rate, constant(samples, 0));
    // Leaves only the engine channel, so a three-sample recording counts as empty.
    if (engineOnly) {
      rec.rpm[1] = rec.rpm[2] = rec.rpm[3] = {};
      rec.analog[0] = rec.analog[1] = rec.analog[2] = {};
    }
    const fs::path cfg = dir_ / "Run.CFG";
    EXPECT_TRUE(writeDatFile(dir_ / "Run.DAT", rec));
    // The CFG content is never parsed here. What matters is that the file exists, since removing
    // it triggers the creation question.
    testing::writeBytes(cfg, "spec file\r\n");
    RunTable laps;
    // Four equal laps: with 400 samples at 50, lap 0 covers 0–99 and lap 3 covers 300–399, each
    // ending at 100 / 50 = 2 s.
    for (int lap = 0; lap < 4; ++lap) {
      const int first = lap * samples / 4;
      laps.runs.push_back({0, samples / 4.0 / rate, {{first, first + samples / 4 - 1}}});
    }
    EXPECT_TRUE(WriteLapFile(dir_ / "Run.LAP", laps).file);
    return cfg;
  }

  std::optional<OutputTest> prepare(const fs::path& cfg) {
    return PREPMAKEOUT(cfg, state_, prompts_);
  }

  TempFolder dir_;
  shell::AppState state_;
  test::FakePrompts prompts_;
};

// Each missing or empty input makes prepare return nothing and shows its own message.
TEST_F(OutputBuilder, MissingAndEmptyFiles) {
  EXPECT_FALSE(prepare(dir_ / "None.CFG"));
  EXPECT_TRUE(prompts_.wasShown("Not Found.  Results not available."));

  const fs::path cfg = write(3, kRate, true);
  EXPECT_FALSE(prepare(cfg));
  EXPECT_TRUE(prompts_.wasShown("Appears to be empty.  Results not available."));

  // Overwrites the same Run files, so cfg still points at a full recording and only the LAP is
  // gone. Answering No to creating it makes prepare fail.
  write();
  fs::remove(dir_ / "Run.LAP");
  prompts_.answers.push_back(common::Answer::No);
  EXPECT_FALSE(prepare(cfg));
  EXPECT_TRUE(prompts_.questions().back().text ==
              "Run's LAP File not found.  Should one be created for it");

  // Clears earlier records so the single-question check below counts only the CFG prompt.
  prompts_.clearRecords();
  write();
  fs::remove(dir_ / "Run.CFG");
  prompts_.answers.push_back(common::Answer::No);
  EXPECT_FALSE(prepare(cfg));
  ASSERT_EQ(prompts_.questions().size(), 1u);
  EXPECT_EQ(prompts_.questions()[0].text,
            "Run's CFG File not found.  Should one be created for it");
  EXPECT_EQ(prompts_.questions()[0].title, "Can't Find All Required Files");
}

TEST_F(OutputBuilder, SpeedDistanceGearAndLaps) {
  auto test = prepare(write());
  ASSERT_TRUE(test);
  ASSERT_EQ(test->runs().count(), 4);
  // The drive shaft at 1000 RPM through final drive 3.5 on a 13 in radius gives the speed expected
  // on every sample.
  const double mph = 1000 * mphPerRpm(13, 3.5);

  OutputRequest req;
  req.quantity = quantity::kDrivenSpeed;
  req.run = 2;
  req.x = XAxis::Distance;
  auto s = BuildSeries(*test, req, prompts_);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->label, "Driven MPH vs Distance");
  ASSERT_EQ(s->y.size(), 100u);
  EXPECT_NEAR(s->average, mph, 1e-9);
  // At constant speed, the distance after 99 steps of 1/50 s is 99 × mph × ft/s per mph / 50.
  EXPECT_NEAR(s->x.back(), 99 * mph * kFeetPerSecondPerMph / kRate, 1e-6);

  // Undriven speed through the front wheel matches; the run choice caps the lap.
  const auto runs = RunChoice(parseRunSelection("9"), test->runs().count(), prompts_);
  EXPECT_EQ(runs, (std::vector<int>{4}));
  EXPECT_TRUE(prompts_.wasShown(" Lap # reduced to 4."));
  req = {};
  req.quantity = quantity::kUndrivenSpeed;
  req.run = runs[0];
  req.multiplier = 10;
  s = BuildSeries(*test, req, prompts_);
  ASSERT_TRUE(s);
  // The front wheel turns at wheel speed, so the factor uses final drive 1. The multiplier of 10
  // scales the average.
  EXPECT_NEAR(s->average, 10 * 286 * mphPerRpm(13, 1), 1e-9);
  EXPECT_EQ(s->label, "Undriven MPH vs Time");
  EXPECT_NEAR(s->x[1], 1.0 / kRate, 1e-12);

  // Gear over all data: first, then second.
  req = {};
  req.quantity = quantity::kGear;
  s = BuildSeries(*test, req, prompts_);
  ASSERT_TRUE(s);
  ASSERT_EQ(s->y.size(), static_cast<std::size_t>(kSamples));
  EXPECT_EQ(s->y[50], 1);
  EXPECT_EQ(s->y[300], 2);
  EXPECT_EQ(s->minimum, 1);
  EXPECT_EQ(s->maximum, 2);

  // Engine RPM histogram of all data: half at 3000, half at 2000.
  req = {};
  req.kind = GraphKind::PercentAtRpm;
  // Increment 500 from 1000 to 4000 gives lower edges 1000–3500. A sample counts in the bin whose
  // upper edge it reaches: 2000 falls in (1500, 2000] and 3000 in (2500, 3000], giving 50% at 1500
  // and at 2500.
  req.bins = {500, 1000, 4000};
  s = BuildSeries(*test, req, prompts_);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->x, (std::vector<double>{1000, 1500, 2000, 2500, 3000, 3500}));
  EXPECT_EQ(s->y, (std::vector<double>{0, 50, 0, 50, 0, 0}));
  EXPECT_EQ(s->binnedPercent, 100);
}

// Specs nobody set yet: one warning, then ratio 4 and radius 12 stand in for
// just the values that are missing, so the speeds are still drawn.
TEST_F(OutputBuilder, MissingSpecsWarnOnceAndUseStandIns) {
  struct Case {
    const char* finalDrive;
    const char* front;
    const char* rear;
    double drivenMph;    // drive shaft at 1000 RPM
    double undrivenMph;  // front wheel at 286 RPM
  };
  // Each row leaves a different spec unusable. An empty string, 0 or −1 all count as missing. Rear
  // "0" changes only the driven speed to radius 12, and the front radius moves only the undriven
  // speed.
  const Case cases[] = {
      {"3.50", "13", "0", 1000 * mphPerRpm(12, 3.5), 286 * mphPerRpm(13, 1)},
      {"", "13", "13", 1000 * mphPerRpm(13, 4), 286 * mphPerRpm(13, 1)},
      {"3.50", "", "13", 1000 * mphPerRpm(13, 3.5), 286 * mphPerRpm(12, 1)},
      {"0", "-1", "", 1000 * mphPerRpm(12, 4), 286 * mphPerRpm(12, 1)},
  };
  const auto vehicle = [&](int field, const char* v) {
    state_.specs[static_cast<std::size_t>(store::specPos(4, field))] = v;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.finalDrive) + "/" + c.front + "/" + c.rear);
    vehicle(1, c.finalDrive);
    vehicle(2, c.front);
    vehicle(3, c.rear);
    prompts_.clearRecords();
    auto test = prepare(write());
    ASSERT_TRUE(test);
    const auto build = [&](int code) {
      OutputRequest req;
      req.quantity = code;
      req.run = 1;
      return BuildSeries(*test, req, prompts_);
    };
    auto s = build(quantity::kDrivenSpeed);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->average, c.drivenMph, 1e-9);
    s = build(quantity::kUndrivenSpeed);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->average, c.undrivenMph, 1e-9);
    for (int code : {quantity::kAcceleration, 7, quantity::kWheelSpin}) {
      s = build(code);
      ASSERT_TRUE(s) << code;
      EXPECT_NE(s->average, -99) << code;
    }
    // Five series were built after one prepare, yet the spec warning must appear exactly once.
    int warnings = 0;
    for (const auto& a : prompts_.asked)
      if (a.text.find("Some critical Vehicle Specs") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1);
  }
  // Complete specs: no warning.
  vehicle(1, "3.50");
  vehicle(2, "13");
  vehicle(3, "13");
  prompts_.clearRecords();
  auto test = prepare(write());
  ASSERT_TRUE(test);
  OutputRequest req;
  req.quantity = quantity::kDrivenSpeed;
  ASSERT_TRUE(BuildSeries(*test, req, prompts_));
  EXPECT_FALSE(prompts_.wasShown("Some critical Vehicle Specs"));
}

// A recording without a sample rate is refused by the header reader; the
// arrays guard h = 0 themselves (see the quantity tests).
TEST_F(OutputBuilder, SlipAngleWithoutSteeringAndNames) {
  auto test = prepare(write());
  ASSERT_TRUE(test);
  OutputRequest req;
  req.quantity = quantity::rawCode(4);  // "Slip Ang" without a steering channel
  // Slip angle needs a channel named Steering. Without one, nothing is built and a message names
  // what is missing.
  EXPECT_FALSE(BuildSeries(*test, req, prompts_));
  EXPECT_TRUE(prompts_.wasShown("No 'Steering' channel found for Slip Angle graph."));
  // Name lookup ignores case: "lf wheel" finds "LF Wheel".
  EXPECT_EQ(quantityCodeFor(*test, "lf wheel"), quantity::rawCode(3));

  // A channel named "Combined Gs" is the resultant of the two accelerometers.
  req = {};
  req.quantity = quantity::rawCode(8);
  req.run = 1;
  const auto combined = BuildSeries(*test, req, prompts_);
  ASSERT_TRUE(combined);
  // Counts 2171 and 2212 read about 0.300 g and 0.400 g, so the resultant is about 0.5005 g.
  const double lat = -5 + 2171 * 10.0 / 4096, lon = -5 + 2212 * 10.0 / 4096;
  EXPECT_NEAR(combined->average, std::hypot(lat, lon), 1e-9);
  EXPECT_EQ(combined->label.rfind("Combined Gs", 0), 0u);
  // "Gear" resolves to the derived gear quantity even though no channel has that name.
  EXPECT_EQ(quantityCodeFor(*test, "Gear"), quantity::kGear);
}

}  // namespace
}  // namespace vnx::reduction
