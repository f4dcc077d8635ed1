// The spike passes on small arrays: what they repair and, as much, what they leave.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/reduction/noise_passes.h"

namespace vnx::reduction {
namespace {

using Samples = std::vector<std::int16_t>;

// Returns s with n copies of v appended, so nested calls build runs of levels from left to right.
Samples repeat(Samples s, std::int16_t v, int n) {
  s.insert(s.end(), static_cast<std::size_t>(n), v);
  return s;
}

// Holds one input for cleanChannel with its column kind and samples per second. An empty expected
// means the samples must come back unchanged, and repairs is the number of repair ranges reported.
struct PassCase {
  std::string name;
  Samples in;
  bool engine = true;
  NoiseColumn column = NoiseColumn::EngineRpm;
  int rate = 100;
  Samples expected;  // empty: unchanged
  int repairs = 0;
};

// A case whose samples the passes must leave as they are.
PassCase left(std::string name, Samples in, bool engine = true,
              NoiseColumn column = NoiseColumn::EngineRpm, int rate = 100) {
  return {std::move(name), std::move(in), engine, column, rate, {}, 0};
}

std::vector<PassCase> cases() {
  std::vector<PassCase> c;
  // The spike at index 2 becomes the mean of 5010 and 5020, which is 5015.
  c.push_back({"single engine spike becomes the line between its neighbours",
               {5000, 5010, 9000, 5020, 5030},
               true,
               NoiseColumn::EngineRpm,
               100,
               {5000, 5010, 5015, 5020, 5030},
               1});
  c.push_back(
      left("a genuine step is left", {5000, 5010, 9000, 9010, 9020, 9030, 9040, 9050, 9060}));
  c.push_back(
      left("previous sample at the minimum level is never judged", {250, 300, 900, 300, 300}));
  c.push_back(left("spike at the end of the data is left", {5000, 5010, 5000, 5010, 9000}));
  c.push_back(left("spike at the very start is left", {9000, 5000, 5010, 5000, 5010}));
  c.push_back(left("flat data", Samples(20, 3000)));
  c.push_back(left("all zero", Samples(20, 0)));
  c.push_back(left("spike followed only by missing samples is left",
                   {5000, 5010, 9000, -99, -99, -99, -99, -99, -99}));
  // The line runs from 5010 at index 1 to 5020 at index 5. Index 2 gets 5010 + 10 / 4 = 5012.5,
  // rounded to 5013, and the −99 markers are kept.
  c.push_back({"missing samples inside a repair stay missing",
               {5000, 5010, 9000, -99, -99, 5020, 5020},
               true,
               NoiseColumn::EngineRpm,
               100,
               {5000, 5010, 5013, -99, -99, 5020, 5020},
               1});
  c.push_back(
      left("a spike right after a missing sample is not judged", {-99, 5010, 9000, 5020, 5030}));
  {
    // Half a second at 0 from 6000, back at 5900: the line from 6000 to 5900.
    Samples in = repeat(repeat({6000, 6000, 6000}, 0, 50), 5900, 5);
    Samples out = {6000, 6000, 6000};
    // Each zero gets 6000 − 100 × i / 51, rounded by adding 0.5 before truncation, so i = 1 gives
    // 5998.
    for (int i = 1; i <= 50; ++i)
      out.push_back(static_cast<std::int16_t>(6000 - 100.0 * i / 51 + 0.5));
    out = repeat(out, 5900, 5);
    c.push_back({"engine drop-out to 0 comes back near its level", in, true, NoiseColumn::EngineRpm,
                 100, out, 1});
  }
  // A return at 2000, far below 6000, does not count as the end of a drop-out.
  c.push_back(left("engine drop-out that ends far from its level is left",
                   repeat(repeat({6000, 6000, 6000}, 0, 50), 2000, 5)));
  c.push_back(left("engine drop-out that ends in missing data is left",
                   repeat(repeat({6000, 6000, 6000}, 0, 10), -99, 5)));
  c.push_back(left("engine stopping for good is left", repeat({800, 800, 800}, 0, 300)));
  c.push_back({"single wheel drop-out of 0",
               {1500, 1500, 0, 1500, 1500},
               false,
               NoiseColumn::OtherRpm,
               100,
               {1500, 1500, 1500, 1500, 1500},
               1});
  c.push_back(left("alternating low-speed pulses are left", {60, 0, 60, 0, 60, 0, 60, 0}, false,
                   NoiseColumn::OtherRpm));
  c.push_back(
      left("switch going to 0 is left", {1, 1, 0, 1, 1, 0, 0, 1}, false, NoiseColumn::Analog));
  {
    // Eight samples up at 3000 and back: too long for the first pass, an implausible rise for the
    // second.
    Samples in = repeat(repeat(repeat({}, 1000, 5), 3000, 8), 1000, 5);
    // Five samples at 1000, eight at 3000 and five at 1000 make 18 samples, all at 1000 after one
    // repair.
    c.push_back({"wheel plateau that falls back", in, false, NoiseColumn::OtherRpm, 100,
                 Samples(18, 1000), 1});
  }
  c.push_back(left("wheel rise that keeps climbing is left",
                   repeat(repeat(repeat({}, 1000, 5), 1500, 8), 2600, 5), false,
                   NoiseColumn::OtherRpm));
  // With a rate of 0 only the first pass runs, so the eight-sample plateau stays.
  c.push_back(left("no sample rate: only the first pass",
                   repeat(repeat(repeat({}, 1000, 5), 3000, 8), 1000, 5), false,
                   NoiseColumn::OtherRpm, 0));
  c.push_back(left("rise ending in missing data is left",
                   repeat(repeat(repeat({}, 1000, 5), 3000, 8), -99, 5), false,
                   NoiseColumn::OtherRpm));
  return c;
}

TEST(NoisePasses, RepairOnlyWhatThePassesDescribe) {
  for (const auto& tc : cases()) {
    SCOPED_TRACE(tc.name);
    Samples s = tc.in;
    // Every case runs without a progress object and must not report an abort.
    const NoisePassResult r = cleanChannel(s, tc.engine, tc.column, tc.rate);
    EXPECT_EQ(s, tc.expected.empty() ? tc.in : tc.expected);
    EXPECT_EQ(static_cast<int>(r.repairs.size()), tc.repairs);
    EXPECT_FALSE(r.aborted);
  }
}

TEST(NoisePasses, RepairsNameTheirSamples) {
  // The spikes at indices 4 and 8 each give a one-sample repair range.
  Samples s = {5000, 5010, 5000, 5010, 9000, 5020, 5010, 5000, 12000, 5010, 5000};
  const NoisePassResult r = cleanChannel(s, true, NoiseColumn::EngineRpm, 100);
  ASSERT_EQ(r.repairs.size(), 2u);
  EXPECT_EQ(r.repairs[0].first, 4);
  EXPECT_EQ(r.repairs[0].last, 4);
  EXPECT_EQ(r.repairs[1].first, 8);
}

TEST(NoisePasses, AnalogSensorOnAnRpmRowUsesTheAnalogLimits) {
  // A 3 % jump is plain for an RPM column and a spike for an analog one.
  Samples rpm = {1000, 1000, 1030, 1000, 1000};
  Samples analog = rpm;
  EXPECT_TRUE(cleanChannel(rpm, true, NoiseColumn::EngineRpm, 100).repairs.empty());
  EXPECT_EQ(cleanChannel(analog, true, NoiseColumn::Analog, 100).repairs.size(), 1u);
  // The analog limits pull the 1030 back to the neighbours' level.
  EXPECT_EQ(analog[2], 1000);
}

// Asks to abort at every check and ignores progress steps.
class AbortAt : public common::Progress {
 public:
  void step(long long, long long, std::string_view) override {}
  bool abortRequested() override { return true; }
};

TEST(NoisePasses, AbortStopsTheScan) {
  // 200000 flat samples hold one spike, and abortRequested answers true, so the result must be
  // marked aborted.
  Samples s(200000, 3000);
  s[100000] = 9000;
  AbortAt abort;
  const NoisePassResult r = cleanChannel(s, true, NoiseColumn::EngineRpm, 100, &abort);
  EXPECT_TRUE(r.aborted);
}

}  // namespace
}  // namespace vnx::reduction
