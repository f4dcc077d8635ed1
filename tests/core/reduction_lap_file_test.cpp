// The .LAP file: its exact text, reading it back and damaged contents.

#include <gtest/gtest.h>

#include "core/reduction/lap_file.h"
#include "reduction_support.h"

namespace vnx::reduction {
namespace {

using testing::bytesOf;
using testing::TempFolder;
using testing::writeBytes;

TEST(LapFile, WritesFreePrintTextAndReadsItBackExactly) {
  TempFolder dir;
  ASSERT_TRUE(writeDatFile(dir / "T.DAT", testing::varnixTwo(20)));
  RunTable table;
  table.runs.push_back({0, 12.5, {{101, 1350}}});
  table.runs.push_back({1.25, 3, {{-4, 0}}});
  const RunTable before = table;
  const auto written = WriteLapFile(dir / "T.LAP", table);
  ASSERT_TRUE(written.file.ok);
  EXPECT_EQ(bytesOf(dir / "T.LAP"), " 2 \r\n 0 , 12.5 , 101 , 1350  \r\n 1.25 , 3 ,-4 , 0  \r\n");
  EXPECT_EQ(written.shortest, 1.75);
  EXPECT_EQ(written.longest, 12.5);
  EXPECT_EQ(table.runs, before.runs);  // the runs given are not changed

  const auto read = ReadLapFile(dir / "T.CFG");
  ASSERT_TRUE(read.found);
  EXPECT_FALSE(read.damaged);
  EXPECT_EQ(read.table.runs, before.runs);
  EXPECT_EQ(read.rates[0], 100);
}

TEST(LapFile, FirstGenerationPairsPerBlockAndShift) {
  TempFolder dir;
  ASSERT_TRUE(writeDatFile(dir / "O.DAT", testing::varnixOne(100)));
  RunTable table;
  table.runs.push_back({0, 4, {{10, 50}, {110, 150}, {210, 250}, {310, 350}}});
  ASSERT_TRUE(WriteLapFile(dir / "O.LAP", table, -10).file.ok);
  EXPECT_EQ(bytesOf(dir / "O.LAP"), " 1 \r\n 0 , 4 , 0 , 40  100 , 140  200 , 240  300 , 340  \r\n");
  const auto read = ReadLapFile(dir / "O.DAT");
  ASSERT_EQ(read.count(), 1);
  EXPECT_EQ(read.table.runs[0].pairs.size(), 4u);
  EXPECT_EQ(read.table.runs[0].pairs[3], (SamplePair{300, 340}));
  EXPECT_EQ(read.rates[0], 10);
}

TEST(LapFile, MissingAndDamagedFiles) {
  TempFolder dir;
  const auto missing = ReadLapFile(dir / "NONE.CFG");
  EXPECT_FALSE(missing.found);
  EXPECT_EQ(missing.message, "Lap File not found for:\r\n\r\n    " + (dir / "NONE.LAP").string());

  struct Case {
    const char* what;
    std::string text;
    int runs;
    bool damaged;
  };
  const std::vector<Case> cases = {
      {"count beyond the runs present", " 32000 \r\n 0 , 1 , 2 , 3 \r\n", 1, true},
      {"run cut short", " 2 \r\n 0 , 1 , 2 , 3 \r\n 0 , 1 , 2 \r\n", 1, true},
      {"negative count", "-5 \r\n 0 , 1 , 2 , 3 \r\n", 0, false},
      {"huge count", "1e300\r\n", 0, true},
      {"empty file", "", 0, false},
      {"letters read as 0", "x\r\n", 0, false},
      {"blank separated", "1\n0 2.5 7 9\n", 1, false},
      {"sample numbers beyond 32 bits are limited", "1\r\n0,1,1e12,-1e12\r\n", 1, false},
  };
  for (const auto& c : cases) {
    writeBytes(dir / "D.LAP", c.text);
    const auto read = ReadLapFile(dir / "D.CFG");
    EXPECT_TRUE(read.found) << c.what;
    EXPECT_EQ(read.count(), c.runs) << c.what;
    EXPECT_EQ(read.damaged, c.damaged) << c.what;
  }
  const auto limited = parseLapText("1\r\n0,1,1e12,-1e12\r\n", 1);
  EXPECT_EQ(limited.table.runs[0].pairs[0], (SamplePair{2147483647, -2147483647 - 1}));
}

}  // namespace
}  // namespace vnx::reduction
