// Cutting a .DAT and rescaling its stored RPM, both through a replaced copy.

#include <gtest/gtest.h>

#include "core/reduction/channel_data.h"
#include "core/reduction/dat_edit.h"
#include "core/reduction/dat_header_display.h"
#include "reduction_support.h"

namespace vnx::reduction {
namespace {

namespace fs = std::filesystem;
using testing::bytesOf;
using testing::ramp;
using testing::TempFolder;

// Copies the half-open range [from, to); the caller must keep from <= to <= v.size().
std::vector<std::int16_t> slice(const std::vector<std::int16_t>& v, std::size_t from, std::size_t to) {
  return {v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(to)};
}

// Counts the entries in dir, so the tests can show that no scratch copy was left next to the .DAT.
std::size_t filesIn(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

class AbortAfter final : public common::Progress {
 public:
  explicit AbortAfter(int steps) : left_(steps) {}
  void step(long long, long long, std::string_view) override {}
  // Post-decrement compares the old count, so with 3 the first three checks see 3, 2, 1 and
  // continue, and the fourth sees 0 and aborts.
  bool abortRequested() override { return left_-- <= 0; }

 private:
  int left_;
};

TEST(CutDatFile, KeepsEveryChannelSwitchesAndShiftedTimers) {
  TempFolder dir;
  const auto rec = testing::varnixTwo(200);
  const auto path = dir / "T.DAT";
  ASSERT_TRUE(writeDatFile(path, rec));
  // At 100 samples per second, 0.5 to 1.5 seconds keeps samples 50 up to but not including 150.
  const CutResult cut = CutDatFile(path, std::nullopt, 0.5, 1.5, false);
  ASSERT_TRUE(cut.ok) << cut.message;
  EXPECT_EQ(cut.first, 50);
  EXPECT_EQ(cut.last, 150);
  const DatInfo dat = ReadDatHeader(path);
  ASSERT_TRUE(dat.hasData()) << dat.message;
  EXPECT_EQ(LoadChannel(dat, 1).samples, slice(rec.rpm[0].samples, 50, 150));
  EXPECT_EQ(LoadChannel(dat, 2).samples, slice(rec.rpm[1].samples, 50, 150));
  EXPECT_EQ(LoadChannel(dat, 6).samples, slice(rec.analog[0].samples, 50, 150));
  EXPECT_EQ(LoadChannel(dat, 26).samples, slice(rec.analog[20].samples, 50, 150));
  // Only timer events inside the cut are kept, and they are measured from its start.
  EXPECT_EQ(LoadChannel(dat, 30).events, (std::vector<float>{0.25f, 0.75f}));
  EXPECT_EQ(dat.header2.rpm[2].strt, 0);  // unrecorded slots stay unrecorded
  EXPECT_EQ(dat.header2.rpm[0].ppr, 2.0f);
  // Four recorded channels of 100 two-byte samples plus two four-byte timer events follow the
  // header.
  EXPECT_EQ(dat.fileSize, kHeader2Size + 4 * 100 * 2 + 2 * 4);
  EXPECT_EQ(filesIn(dir.path()), 1u);  // no scratch file left
}

TEST(CutDatFile, LimitsAndSampleNumbers) {
  TempFolder dir;
  const auto rec = testing::varnixTwo(200);
  const auto path = dir / "T.DAT";
  struct Case {
    double begin, end;
    bool samples;
    std::int64_t first, last;
  };
  // The end is clipped to the 200 recorded samples, and a negative begin to 0; 0.104 seconds maps
  // to sample 10.
  const Case cases[] = {{1.5, 99, false, 150, 200},  // end beyond the recording
                        {-3, 0.104, false, 0, 10},
                        {10.4, 19.6, true, 10, 20},
                        {0, 1e300, true, 0, 200}};
  for (const auto& c : cases) {
    // Each case rewrites the file, because a cut replaces it in place.
    ASSERT_TRUE(writeDatFile(path, rec));
    const CutResult cut = CutDatFile(path, std::nullopt, c.begin, c.end, c.samples);
    ASSERT_TRUE(cut.ok) << cut.message;
    EXPECT_EQ(cut.first, c.first);
    EXPECT_EQ(cut.last, c.last);
    const DatInfo dat = ReadDatHeader(path);
    EXPECT_EQ(LoadChannel(dat, 1).samples,
              slice(rec.rpm[0].samples, static_cast<std::size_t>(c.first), static_cast<std::size_t>(c.last)));
  }
}

TEST(CutDatFile, FirstGenerationBlocks) {
  TempFolder dir;
  const auto path = dir / "O.DAT";
  ASSERT_TRUE(writeDatFile(path, testing::varnixOne(50)));
  // At 10 samples per second, 1 to 2 seconds keeps 10 points per block, as the header counts show.
  const CutResult cut = CutDatFile(path, std::nullopt, 1.0, 2.0, false);  // 10 per second
  ASSERT_TRUE(cut.ok) << cut.message;
  const DatInfo dat = ReadDatHeader(path);
  ASSERT_TRUE(dat.hasData());
  EXPECT_EQ(dat.header1.engPts, 10);
  EXPECT_EQ(dat.header1.wheelPts, 10);
  // Stored values 10..19 of each block are kept; sample n is stored n + 1.
  EXPECT_EQ(LoadChannel(dat, 2, 0, 9).samples, ramp(9, 2011, 1));
  EXPECT_EQ(LoadChannel(dat, 1, 9).samples, (std::vector<std::int16_t>{2010}));
}

TEST(CutDatFile, FailuresLeaveTheOriginalAlone) {
  TempFolder dir;
  const auto path = dir / "T.DAT";
  ASSERT_TRUE(writeDatFile(path, testing::varnixTwo(200)));
  const std::string original = bytesOf(path);

  AbortAfter abort(3);
  // An abort on the fourth progress check fails the cut.
  EXPECT_FALSE(CutDatFile(path, std::nullopt, 0.5, 1.5, false, &abort).ok);
  // A target in a folder that does not exist also fails.
  EXPECT_FALSE(CutDatFile(path, dir / "missing" / "N.DAT", 0.5, 1.5, false).ok);
  // A zero-length range fails with a message instead of writing an empty file.
  const CutResult empty = CutDatFile(path, std::nullopt, 1.5, 1.5, false);
  EXPECT_FALSE(empty.ok);
  EXPECT_FALSE(empty.message.empty());
  // None of these failures touches the source or leaves another file behind.
  EXPECT_EQ(bytesOf(path), original);
  EXPECT_EQ(filesIn(dir.path()), 1u);

  // The error names the file without its folder or extension.
  EXPECT_EQ(CutDatFile(dir / "NONE.DAT", std::nullopt, 0, 1, false).message, "Error reading from file NONE");

  // A new name replaces a file already there and leaves the test's own .DAT.
  testing::writeBytes(dir / "N.DAT", "old");
  ASSERT_TRUE(CutDatFile(path, dir / "N.DAT", 0, 1, false).ok);
  EXPECT_EQ(bytesOf(path), original);
  // The new file holds one second, 100 points, while the source stays as it was.
  EXPECT_EQ(ReadDatHeader(dir / "N.DAT").header2.rpm[0].pts, 100);
}

TEST(CheckANDModifyDAT, RescalesChangedPprsOnly) {
  TempFolder dir;
  const auto path = dir / "T.DAT";
  SecondGenRecording rec;
  rec.rpm[0] = slotAtRate(100, {1000, -99, 20000, -20000, 0, 333}, 2.0f);
  rec.rpm[1] = slotAtRate(100, {100, 200, 300, 400, 500, 600}, 4.0f);
  rec.rpm[2] = slotAtRate(100, {100, 200, 300, 400, 500, 600}, 0.0f);
  rec.analog[0] = slotAtRate(100, ramp(6, 10, 1));
  ASSERT_TRUE(writeDatFile(path, rec));

  channels::ChannelPPRs pprs;
  pprs.engine = 3;
  // Engine 3 against the stored 2 gives a factor of 2/3, while row 3 goes from the 0 it was
  // recorded with (taken as 60) to 30, a factor of 2 that doubles it.
  pprs.rows = {0, 0, 4, 30, 7, 0};  // row 2 same; row 3 recorded with 0 (= 60); row 4 not recorded
  const CheckDatResult result = CheckANDModifyDAT(path, pprs);
  ASSERT_FALSE(result.failed) << result.errorMessage;
  // Only rows whose PPR differs are rescaled and listed, and the message names each one.
  EXPECT_EQ(result.changed, (std::vector<int>{1, 3}));
  EXPECT_EQ(result.message, "Updated these data channels:\r\n\r\n    Engine Channel3 ");
  const DatInfo dat = ReadDatHeader(path);
  // factor 2/3: -99 stays, the rest rounded; limits at +-32000.
  EXPECT_EQ(LoadChannel(dat, 1).samples, (std::vector<std::int16_t>{667, -99, 13333, -13333, 0, 222}));
  EXPECT_EQ(LoadChannel(dat, 2).samples, rec.rpm[1].samples);
  EXPECT_EQ(LoadChannel(dat, 3).samples, (std::vector<std::int16_t>{200, 400, 600, 800, 1000, 1200}));
  EXPECT_EQ(LoadChannel(dat, 6).samples, rec.analog[0].samples);
  EXPECT_EQ(dat.header2.rpm[0].ppr, 3.0f);
  EXPECT_EQ(dat.header2.rpm[2].ppr, 30.0f);
  EXPECT_EQ(dat.header2.rpm[3].strt, 0);

  // Once the header holds the spec's PPRs nothing changes.
  const std::string after = bytesOf(path);
  // A second run with the same PPRs finds nothing to change and leaves the bytes as they were.
  EXPECT_TRUE(CheckANDModifyDAT(path, pprs).changed.empty());
  EXPECT_EQ(bytesOf(path), after);

  pprs.engine = 0.5;  // factor 6: limited
  ASSERT_FALSE(CheckANDModifyDAT(path, pprs).failed);
  // The factor is now 3/0.5 = 6: 667 becomes 4002, 13333 becomes 79998 and is cut to 32000, and
  // -99 is kept.
  EXPECT_EQ(LoadChannel(ReadDatHeader(path), 1).samples, (std::vector<std::int16_t>{4002, -99, 32000, -32000, 0, 1332}));
  pprs.engine = 0;  // no cylinders named: left alone
  // An engine value of 0 leaves row 1 alone.
  EXPECT_TRUE(CheckANDModifyDAT(path, pprs).changed.empty());
}

TEST(CheckANDModifyDAT, FirstGenerationLapMarksAreNeverRescaled) {
  TempFolder dir;
  const auto path = dir / "O.DAT";
  ASSERT_TRUE(writeDatFile(path, testing::varnixOne(20, true)));  // PPRs 2 | 4, 0, 1
  channels::ChannelPPRs pprs;
  pprs.engine = 2;
  pprs.rows = {0, 0, 2, 9, 1, 0};
  const CheckDatResult result = CheckANDModifyDAT(path, pprs);
  ASSERT_FALSE(result.failed);
  // Row 2 goes from 4 to 2, halving the factor so 2001 becomes 4002; row 3 holds lap marks and is
  // skipped even though its PPR differs.
  EXPECT_EQ(result.changed, (std::vector<int>{2}));
  const DatInfo dat = ReadDatHeader(path);
  EXPECT_EQ(LoadChannel(dat, 2, 0, 2).samples, (std::vector<std::int16_t>{4002, 4004}));
  EXPECT_EQ(LoadChannel(dat, 3, 0, 2).samples, (std::vector<std::int16_t>{3001, 3002}));
  EXPECT_EQ(dat.header1.ppr[0], 2);
  // The skipped lap row keeps its stored PPR of 0.
  EXPECT_EQ(dat.header1.ppr[1], 0);
}

TEST(CheckANDModifyDAT, AFailedReplaceIsReportedAndChangesNothing) {
  TempFolder dir;
  ASSERT_TRUE(writeDatFile(dir / "real.DAT", testing::varnixTwo(20)));
  const std::string original = bytesOf(dir / "real.DAT");
  // The .DAT is reached through a symbolic link, and replacing it that way fails.
  fs::create_symlink(dir / "real.DAT", dir / "T.DAT");
  channels::ChannelPPRs pprs;
  pprs.engine = 4;
  pprs.rows = {0, 0, 4, 0, 0, 0};
  const CheckDatResult result = CheckANDModifyDAT(dir / "T.DAT", pprs);
  EXPECT_TRUE(result.failed);
  EXPECT_TRUE(result.changed.empty());
  // errorMessage is the raw error followed by a fixed suffix naming the routine.
  EXPECT_EQ(result.errorMessage, result.error + "Error in CheckANDModifyDAT Sub:  ");
  EXPECT_FALSE(result.error.empty());
  // The linked file keeps its bytes after the failure.
  EXPECT_EQ(bytesOf(dir / "real.DAT"), original);
}

TEST(HeaderDisplay, OneTextPerBox) {
  TempFolder dir;
  ASSERT_TRUE(writeDatFile(dir / "T.DAT", testing::varnixTwo(200)));
  const auto boxes = headerDisplay(ReadDatHeader(dir / "T.DAT"));
  // A second-generation header is split into three boxes, with the analog channels running on into
  // a third.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].title, "RPM Channels");
  EXPECT_EQ(boxes[1].title, "Analog Channels");
  EXPECT_EQ(boxes[2].title, "Analog Channels, cont");
  EXPECT_TRUE(boxes[0].text.starts_with(
      "\r\nVarnix II Header Info:\r\nProduct: Var-nix v2.38  \r\nNotice: test notice\r\nNumRPMChannels: 5\r\n1 Strt: 1635"))
      << boxes[0].text;
  EXPECT_NE(boxes[0].text.find("\r\n2 Strt: 2035   Freq: 160000   # Pts: 200   PPR: 4"), std::string::npos);
  EXPECT_NE(boxes[2].text.find("\r\nNumAnalogChannels: 21\r\n11 Strt: 0"), std::string::npos);
  EXPECT_NE(boxes[2].text.find("\r\n20 Strt: 0"), std::string::npos);

  ASSERT_TRUE(writeDatFile(dir / "O.DAT", testing::varnixOne(5, true)));
  const auto one = headerDisplay(ReadDatHeader(dir / "O.DAT"));
  // A first-generation header fits in a single box.
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].text,
            "\r\nVarnix Header Info:\r\nProduct: Var-nix v1.1   \r\nNotice: old box\r\nLaps: 0\r\nChannels: 4"
            "\r\nFreqHz1: 10\r\nFreqHz2: 0\r\nFreqHz3: -99\r\nClock1: 1000\r\nClock2: 0\r\nClock3: 0"
            "\r\nDataStartByteCh1: 103\r\nEngPts: 5\r\nAxlePts: 5\r\nWheelPts: 5\r\nEnginePPR: 2"
            "\r\nPPR(1): 4\r\nPPR(2): 0\r\nPPR(3): 1");
}

}  // namespace
}  // namespace vnx::reduction
