// Trimming a test: the .DAT is cut and the .LAP follows the kept stretch.

#include <gtest/gtest.h>

#include "core/reduction/channel_data.h"
#include "core/reduction/noise_trim.h"
#include "reduction_support.h"

namespace vnx::reduction {
namespace {

using testing::bytesOf;
using testing::TempFolder;

// Two runs, each ending at 0.6 and holding one sample pair: 20–80 and 120–180. Only the second
// lies inside the stretch trimmed below.
RunTable twoRuns() {
  RunTable t;
  t.runs.push_back({0, 0.6, {{20, 80}}});
  t.runs.push_back({0, 0.6, {{120, 180}}});
  return t;
}

// Trimming 1.0–1.9 s keeps 90 samples starting at sample 100. Run 1 (20–80) falls outside and is
// dropped. Run 2 (120–180) stays and shifts down by 100 to 20–80, keeping its end of 0.6.
TEST(NoiseTrim, CutsTheDataAndMovesTheRunsInside) {
  TempFolder folder;
  const auto dat = folder / "RACE.DAT";
  ASSERT_TRUE(writeDatFile(dat, testing::varnixTwo(200)).ok);
  ASSERT_TRUE(WriteLapFile(folder / "RACE.LAP", twoRuns()).file.ok);
  // Engine samples are read before the trim so the first kept sample can be compared with sample
  // 100 of the uncut data.
  const auto engine = LoadChannel(ReadDatHeader(dat), 1).samples;

  // The trim is addressed by the CFG name, while the DAT and LAP beside it are what change. With
  // no new name, the trim rewrites them in place.
  const TrimResult r = TrimTest({folder / "RACE.CFG", 1.0, 1.9, std::nullopt});
  ASSERT_TRUE(r.ok) << r.message;
  const auto cut = LoadChannel(ReadDatHeader(dat), 1).samples;
  ASSERT_EQ(cut.size(), 90u);
  EXPECT_EQ(cut.front(), engine[100]);
  const LapFileResult laps = ReadLapFile(folder / "RACE.CFG");
  ASSERT_EQ(laps.count(), 1);
  EXPECT_EQ(laps.table.runs[0].pairs[0], (SamplePair{20, 80}));
  EXPECT_DOUBLE_EQ(laps.table.runs[0].end, 0.6);
}

// With a new name, both originals stay byte for byte. The run finder is given the new DAT, and its
// table, not shifted runs, becomes the new LAP.
TEST(NoiseTrim, NewNameKeepsTheOriginalAndUsesTheRunFinder) {
  TempFolder folder;
  const auto dat = folder / "RACE.DAT";
  ASSERT_TRUE(writeDatFile(dat, testing::varnixTwo(200)).ok);
  ASSERT_TRUE(WriteLapFile(folder / "RACE.LAP", twoRuns()).file.ok);
  const std::string before = bytesOf(dat);
  const std::string lapBefore = bytesOf(folder / "RACE.LAP");
  std::filesystem::path seen;
  // Records the path it is handed and returns one run, 0–50 ending at 0.5, so the test can tell
  // its output apart from shifted runs.
  const RunFinder finder = [&](const std::filesystem::path& p) -> std::optional<RunTable> {
    seen = p;
    RunTable t;
    t.runs.push_back({0, 0.5, {{0, 50}}});
    return t;
  };
  const TrimResult r = TrimTest({folder / "RACE.CFG", 0.5, 1.5, folder / "SHORT.CFG"}, finder);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(seen, folder / "SHORT.DAT");
  EXPECT_EQ(bytesOf(dat), before);
  EXPECT_EQ(bytesOf(folder / "RACE.LAP"), lapBefore);
  EXPECT_EQ(ReadLapFile(folder / "SHORT.CFG").table.runs.at(0).pairs.at(0), (SamplePair{0, 50}));
}

// A stretch whose start equals its end must fail with a message and leave both files untouched.
TEST(NoiseTrim, AnEmptyStretchChangesNothing) {
  TempFolder folder;
  const auto dat = folder / "RACE.DAT";
  ASSERT_TRUE(writeDatFile(dat, testing::varnixTwo(200)).ok);
  ASSERT_TRUE(WriteLapFile(folder / "RACE.LAP", twoRuns()).file.ok);
  const std::string before = bytesOf(dat);
  const std::string lapBefore = bytesOf(folder / "RACE.LAP");
  const TrimResult r = TrimTest({folder / "RACE.CFG", 1.5, 1.5, std::nullopt});
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.message.empty());
  EXPECT_EQ(bytesOf(dat), before);
  EXPECT_EQ(bytesOf(folder / "RACE.LAP"), lapBefore);
}

// The expected pairs fit clipping each pair to samples 20–70 of its 100-sample block and packing
// the blocks 50 apart. For example, 110–140 is local 10–40, clipped to 20–40, less 20 gives 0–20,
// and plus 50 gives 50–70.
TEST(NoiseTrim, FirstGenerationPairsFollowTheirBlocks) {
  RunTable runs;
  runs.runs.push_back({0, 1, {{10, 40}, {110, 140}, {210, 240}}});  // 100 samples a block
  const RunTable moved = shiftRuns(runs, 20, 70, 100, 50, 10);
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(moved.runs[0].pairs, (std::vector<SamplePair>{{0, 20}, {50, 70}, {100, 120}}));
  EXPECT_DOUBLE_EQ(moved.runs[0].end, 2.0);
}

}  // namespace
}  // namespace vnx::reduction
