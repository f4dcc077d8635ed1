// Loading channel arrays from .DAT files of both families.

#include <gtest/gtest.h>

#include "core/reduction/channel_data.h"
#include "reduction_support.h"

namespace vnx::reduction {
namespace {

using testing::ramp;
using testing::TempFolder;

std::vector<std::int16_t> expectedEvery(const std::vector<std::int16_t>& all, std::size_t first, std::size_t count,
                                        std::size_t step) {
  std::vector<std::int16_t> out;
  for (std::size_t i = first; i < all.size() && out.size() < count; i += step) out.push_back(all[i]);
  return out;
}

TEST(LoadChannel, SecondGenerationRangesAndSteps) {
  TempFolder dir;
  const auto rec = testing::varnixTwo(200);
  ASSERT_TRUE(writeDatFile(dir / "T.DAT", rec));
  const DatInfo dat = ReadDatHeader(dir / "T.DAT");
  ASSERT_TRUE(dat.hasData());
  struct Case {
    int row;
    std::int64_t first, count;
    int step;
  };
  const Case cases[] = {{1, 0, -1, 1}, {1, 0, -1, 3},  {2, 5, 10, 1},   {6, 7, 1000, 4},
                        {26, 0, 50, 10}, {1, 199, -1, 7}, {6, 150, 20, 25}, {2, 0, 0, 1}};
  for (const auto& c : cases) {
    const auto& src = c.row <= 5 ? rec.rpm[static_cast<std::size_t>(c.row - 1)].samples
                                 : rec.analog[static_cast<std::size_t>(c.row - 6)].samples;
    const auto col = LoadChannel(dat, c.row, c.first, c.count, c.step);
    const auto want = expectedEvery(src, static_cast<std::size_t>(c.first),
                                    c.count < 0 ? src.size() : static_cast<std::size_t>(c.count),
                                    static_cast<std::size_t>(c.step));
    EXPECT_EQ(col.samples, want) << "row " << c.row << " first " << c.first << " step " << c.step;
    EXPECT_EQ(col.SampleRate, 100);
  }
  EXPECT_TRUE(LoadChannel(dat, 1, 200).samples.empty());
  EXPECT_TRUE(LoadChannel(dat, 3).samples.empty());   // slot 3 not recorded
  EXPECT_TRUE(LoadChannel(dat, 32).samples.empty());  // no such row
  const auto timer = LoadChannel(dat, 30);
  EXPECT_TRUE(timer.timer);
  EXPECT_EQ(timer.events, rec.timers[0]);
  EXPECT_TRUE(LoadChannel(dat, 31).events.empty());
}

// Every row of a group uses the first slot's count (its own only when that is 0).
TEST(LoadChannel, GroupCountAndModels) {
  TempFolder dir;
  SecondGenRecording rec;
  rec.firmware = "21.3";  // Umbrax II: rows 1..2 RPM, 3..14 analog
  rec.rpm[0] = slotAtRate(50, ramp(10, 100, 1));
  rec.rpm[1] = slotAtRate(50, ramp(10, 200, 1));
  rec.analog[11] = slotAtRate(50, ramp(10, 300, 1));
  ASSERT_TRUE(writeDatFile(dir / "U.DAT", rec));
  const DatInfo dat = ReadDatHeader(dir / "U.DAT");
  ASSERT_EQ(dat.LoggerModel, 1);
  EXPECT_EQ(LoadChannel(dat, 2).samples, ramp(10, 200, 1));
  EXPECT_EQ(LoadChannel(dat, 14).samples, ramp(10, 300, 1));  // analog slot 12, own count
  EXPECT_TRUE(LoadChannel(dat, 15).samples.empty());
  EXPECT_EQ(SampleRate(dat, 14), 50);

  rec.firmware = "22.0";  // Varnix EZ: only row 1
  ASSERT_TRUE(writeDatFile(dir / "E.DAT", rec));
  const DatInfo ez = ReadDatHeader(dir / "E.DAT");
  EXPECT_EQ(LoadChannel(ez, 1).samples.size(), 10u);
  EXPECT_TRUE(LoadChannel(ez, 2).samples.empty());
}

TEST(LoadChannel, FirstGenerationSkipsEachBlocksFirstStoredValue) {
  TempFolder dir;
  ASSERT_TRUE(writeDatFile(dir / "O.DAT", testing::varnixOne(50)));
  const DatInfo dat = ReadDatHeader(dir / "O.DAT");
  ASSERT_TRUE(dat.hasData());
  EXPECT_EQ(sampleCount(dat, 2), 50);
  // Block 2 holds 2000..2049; sample n is stored value n + 1, and the last
  // sample of a block is the next block's first stored value.
  EXPECT_EQ(LoadChannel(dat, 2, 0, 3).samples, (std::vector<std::int16_t>{2001, 2002, 2003}));
  EXPECT_EQ(LoadChannel(dat, 2, 40, -1, 4).samples, (std::vector<std::int16_t>{2041, 2045, 2049}));
  EXPECT_EQ(LoadChannel(dat, 2, 49).samples, (std::vector<std::int16_t>{3000}));
  // The last block's last sample lies past the end of the file: missing.
  EXPECT_EQ(LoadChannel(dat, 4, 48).samples, (std::vector<std::int16_t>{4049, kMissing}));
  EXPECT_EQ(SampleRate(dat, 1), 10);
  EXPECT_TRUE(LoadChannel(dat, 5).samples.empty());
}

// Lap marks read with a step carry every mark of the stored samples each
// output sample covers; u = 10000 / FreqHz1 = 1000 (0.1 ms units) at 10 per second.
TEST(LoadChannel, LapMarkDecimation) {
  struct Case {
    const char* what;
    std::vector<std::int16_t> marks;  // the lap block as loaded with step 1
    int step;
    std::vector<std::int16_t> want;
  };
  const std::vector<Case> cases = {
      {"no marks", {0, 0, 0, 0, 0, 0}, 3, {0, 0}},
      {"mark in the first covered sample", {250, 0, 0, 0, 0, 0}, 3, {250, 0}},
      {"mark moved by its place in the group", {0, 0, 250, 0, 0, 0}, 3, {2250, 0}},
      {"negative mark keeps its sign", {0, 0, 0, 0, -40, 0}, 3, {0, -1040}},
      {"a later mark replaces an earlier one", {100, 0, 300, 0, 0, 0}, 3, {2300, 0}},
      {"separator wins over a mark", {100, -99, 0, 0, 0, 0}, 3, {-99, 0}},
      {"separator alone", {0, 0, 0, -99, 0, 0}, 2, {0, -99, 0}},
      {"partial last group", {0, 0, 0, 0, 700}, 4, {0, 700}},
      {"step 1 leaves marks alone", {0, 250, -99}, 1, {0, 250, -99}},
      {"moved beyond 16 bits is limited", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9999}, 40, {32767}},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    auto rec = testing::varnixOne(static_cast<int>(c.marks.size()) + 1, true);
    // Block 3's sample n is stored value n + 1.
    rec.blocks[2][0] = 0;
    for (std::size_t i = 0; i < c.marks.size(); ++i) rec.blocks[2][i + 1] = c.marks[i];
    rec.blocks[3][0] = 0;
    ASSERT_TRUE(writeDatFile(dir / "L.DAT", rec));
    const DatInfo dat = ReadDatHeader(dir / "L.DAT");
    const auto col = LoadChannel(dat, 3, 0, static_cast<std::int64_t>(c.want.size()), c.step);
    EXPECT_EQ(col.samples, c.want) << c.what;
    // Other blocks are sampled plainly.
    EXPECT_EQ(LoadChannel(dat, 2, 0, 1, c.step).samples.front(), 2001) << c.what;
  }
}

}  // namespace
}  // namespace vnx::reduction
