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
  ASSERT_TRUE(writeDatFile(dir / "T.DAT", testing::varnixTwo(1500)));
  RunTable table;
  table.runs.push_back({0, 12.5, {{101, 1350}}});
  table.runs.push_back({1.25, 3, {{-4, 0}}});
  // The writer writes what it is given (the reader checks it against the recording).
  ASSERT_TRUE(WriteLapFile(dir / "T.LAP", table).file.ok);
  // The run count comes first, then one line per run: start time, end time and its sample pair,
  // joined by commas. Each line ends with two spaces and CR LF, and a minus sign takes the place
  // of the leading blank.
  EXPECT_EQ(bytesOf(dir / "T.LAP"), " 2 \r\n 0 , 12.5 , 101 , 1350  \r\n 1.25 , 3 ,-4 , 0  \r\n");
  table.runs[1].pairs[0] = {140, 300};
  const RunTable before = table;
  const auto written = WriteLapFile(dir / "T.LAP", table);
  ASSERT_TRUE(written.file.ok);
  EXPECT_EQ(bytesOf(dir / "T.LAP"),
            " 2 \r\n 0 , 12.5 , 101 , 1350  \r\n 1.25 , 3 , 140 , 300  \r\n");
  // A run lasts its end minus its start: 3 − 1.25 = 1.75 for the second run and 12.5 − 0 for the
  // first.
  EXPECT_EQ(written.shortest, 1.75);
  EXPECT_EQ(written.longest, 12.5);
  EXPECT_EQ(table.runs, before.runs);  // the runs given are not changed

  // Given a .CFG path, the reader finds the .LAP of the same name and checks it against the
  // recording.
  const auto read = ReadLapFile(dir / "T.CFG");
  ASSERT_TRUE(read.found);
  EXPECT_FALSE(read.damaged);
  EXPECT_EQ(read.table.runs, before.runs);
  EXPECT_EQ(read.rates[0], 100);
}

// In the first family a run carries one sample pair per block, all on one line. The shift is added
// to every sample number: 10 − 10 = 0 and 350 − 10 = 340.
TEST(LapFile, FirstGenerationPairsPerBlockAndShift) {
  TempFolder dir;
  ASSERT_TRUE(writeDatFile(dir / "O.DAT", testing::varnixOne(100)));
  RunTable table;
  table.runs.push_back({0, 4, {{10, 50}, {110, 150}, {210, 250}, {310, 350}}});
  ASSERT_TRUE(WriteLapFile(dir / "O.LAP", table, -10).file.ok);
  EXPECT_EQ(bytesOf(dir / "O.LAP"), " 1 \r\n 0 , 4 , 0 , 40  100 , 140  200 , 240  300 , 340  \r\n");
  // The .DAT path also leads the reader to the .LAP of the same name.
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
  // The message names the .LAP path derived from the .CFG name.
  EXPECT_EQ(missing.message, "Lap File not found for:\r\n\r\n    " + (dir / "NONE.LAP").string());

  struct Case {
    const char* what;
    std::string text;
    int runs;
    bool damaged;
  };
  // Damage covers a count the lines do not hold, a short or long run, a negative or out-of-range
  // count, and unparsable text. It also covers fractional or oversized sample numbers and
  // overflowing times. Blank separators, bare newlines and a zero count are accepted.
  const std::vector<Case> cases = {
      {"count beyond the runs present", " 32000 \r\n 0 , 1 , 2 , 3 \r\n", 0, true},
      {"run cut short", " 2 \r\n 0 , 1 , 2 , 3 \r\n 0 , 1 , 2 \r\n", 0, true},
      {"more numbers than its laps", " 1 \r\n 0 , 1 , 2 , 3 , 4 \r\n", 0, true},
      {"negative count", "-5 \r\n 0 , 1 , 2 , 3 \r\n", 0, true},
      {"huge count", "1e300\r\n", 0, true},
      {"empty file", "", 0, true},
      {"letters", "x\r\n", 0, true},
      {"random bytes", std::string("\x93\x01\xff 7,\x02q", 8), 0, true},
      {"a sample number with a fraction", "1\r\n0,1,2.5,3\r\n", 0, true},
      {"sample numbers beyond 32 bits", "1\r\n0,1,1e12,-1e12\r\n", 0, true},
      {"a time beyond a double", "1\r\n0,1e999,2,3\r\n", 0, true},
      {"blank separated", "1\n0 2.5 7 9\n", 1, false},
      {"an old writer's numbers", " 1 \r\n .5 , 1D1 , 2 , 3 \r\n", 1, false},
      {"no laps", " 0 \r\n", 0, false},
  };
  for (const auto& c : cases) {
    writeBytes(dir / "D.LAP", c.text);
    const auto read = ReadLapFile(dir / "D.CFG");
    EXPECT_TRUE(read.found) << c.what;
    EXPECT_EQ(read.count(), c.runs) << c.what;
    EXPECT_EQ(read.damaged, c.damaged) << c.what;
    if (c.damaged) {
      EXPECT_NE(read.message.find("Has been damaged and is not usable ("), std::string::npos)
          << read.message;
    }
  }
  // parseLapText works on text alone and gives the problem that the file reader puts in its
  // message.
  EXPECT_EQ(parseLapText(" 2 \r\n 0 , 1 , 2 , 3 \r\n 0 , 1 , 2 \r\n", 1).problem,
            "it ends inside lap 2 of the 2 it counts");
  EXPECT_EQ(parseLapText(" 1 \r\n 0 , 1 , 2.5 , 3 \r\n", 1).problem,
            "lap 1 has a sample number that is no whole number");
}

TEST(LapFile, RunsAreCheckedAgainstTheRecording) {
  TempFolder dir;
  ASSERT_TRUE(writeDatFile(dir / "T.DAT", testing::varnixTwo(1000)));  // 1000 samples, 10 s
  struct Case {
    const char* lap;
    const char* problem;  // empty: sound
  };
  // A start of −1.5 s is accepted but −100 s is not, and a last sample of 1000 is within the 1000
  // recorded.
  const std::vector<Case> cases = {
      {" 0 , 5 , 10 , 500 ", ""},
      {" 0 , 10 , 0 , 1000 ", ""},  // the last sample may be counted from 1
      {"-1.5 , 3 , 0 , 300 ", ""},  // a drag race run may start before the recording
      {" 0 ,-5 , 10 , 500 ", "lap 1 lasts -5 s"},
      {" 3 , 1 , 10 , 500 ", "lap 1 lasts -2 s"},
      {" 0 , 5 , 500 , 10 ", "lap 1 begins at sample 500, after its last sample 10"},
      {" 0 , 5 , 10 , 5000 ", "lap 1's samples 10 to 5000 lie outside the 1000 samples recorded"},
      {" 0 , 5 ,-10 , 500 ", "lap 1's samples -10 to 500 lie outside"},
      {" 0 , 2.4E+27 , 10 , 500 ", "lap 1 lasts 2.4E+27 s in a recording of 10 s"},
      {"-100 , 5 , 10 , 500 ", "lap 1 starts at -100 s"},
  };
  for (const auto& c : cases) {
    writeBytes(dir / "T.LAP", std::string(" 1 \r\n") + c.lap + "\r\n");
    const auto read = ReadLapFile(dir / "T.CFG");
    ASSERT_TRUE(read.found) << c.lap;
    EXPECT_EQ(read.damaged, *c.problem != '\0') << c.lap;
    if (*c.problem) {
      EXPECT_NE(read.message.find(std::string("usable (") + c.problem), std::string::npos)
          << read.message;
    } else {
      EXPECT_EQ(read.count(), 1) << c.lap;
    }
  }
  // Laps of a damaged recording are not read at all.
  writeBytes(dir / "T.LAP", " 1 \r\n 0 , 5 , 10 , 500 \r\n");
  std::string dat = bytesOf(dir / "T.DAT");
  // Cutting 100 bytes damages the recording, so the lap reader gives no runs and the .DAT's own
  // damage message.
  dat.resize(dat.size() - 100);
  writeBytes(dir / "T.DAT", dat);
  const auto read = ReadLapFile(dir / "T.CFG");
  EXPECT_TRUE(read.damaged);
  EXPECT_EQ(read.count(), 0);
  EXPECT_EQ(read.message, read.dat.message);
}

}  // namespace
}  // namespace vnx::reduction
