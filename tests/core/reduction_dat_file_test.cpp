// The .DAT headers: exact layouts, the family rule and damaged files.

#include <gtest/gtest.h>

#include <limits>

#include "core/reduction/binary_file.h"
#include "core/reduction/channel_data.h"
#include "core/reduction/dat_file.h"
#include "reduction_support.h"

namespace vnx::reduction {
namespace {

using testing::bytesOf;
using testing::TempFolder;
using testing::writeBytes;

// Each expected offset follows from arrays of ten 4-byte values for the RPM slots. Starts are at
// 48, freqs at 88, clocks at 128, sample counts at 168 and ppr at 208, so rpm[9].pts sits at 168 +
// 9 × 4 = 204. The analog ppr array starts at 1050 with 50 entries, so analog[49] lands at 1246.
// The switch table fills the bytes up to 1451, and timer starts and counts are ten 4-byte values
// from 1454 and 1494.
TEST(DatHeaderLayout, SecondGenerationFieldsSitAtTheirOffsets) {
  DatHeader2 h;
  h.product = "Var-nix v2.38";
  h.notice = "\x1A" "n";
  h.numRpmChannels = 5;
  h.rpm[0] = {1635, 160000, 16000000, 1000, 2.5f};
  h.rpm[9].pts = 7;
  h.numAnalogChannels = 21;
  h.analog[49].ppr = 1.0f;
  h.numSwitchChannels = 4;
  h.switchTable[199] = 0xAB;
  h.numTimerChannels = 2;
  h.timerStrt[9] = 0x01020304;
  h.timerCount[0] = -1;
  const std::string b = serializeHeader2(h);
  ASSERT_EQ(b.size(), kHeader2Size);
  // The product text is padded with spaces to 15 bytes, and the notice begins right after it, at
  // byte 15.
  EXPECT_EQ(b.substr(0, 15), "Var-nix v2.38  ");
  EXPECT_EQ(b[15], '\x1A');
  EXPECT_EQ(getI16(b, 46), 5);
  EXPECT_EQ(getI32(b, 48), 1635);
  EXPECT_EQ(getI32(b, 88), 160000);
  EXPECT_EQ(getI32(b, 128), 16000000);
  EXPECT_EQ(getI32(b, 168), 1000);
  EXPECT_EQ(getI32(b, 168 + 36), 7);
  EXPECT_EQ(getF32(b, 208), 2.5f);
  EXPECT_EQ(getI16(b, 248), 21);
  EXPECT_EQ(getF32(b, 1050 + 196), 1.0f);
  EXPECT_EQ(getI16(b, 1250), 4);
  EXPECT_EQ(static_cast<unsigned char>(b[1451]), 0xAB);
  EXPECT_EQ(getI16(b, 1452), 2);
  EXPECT_EQ(getI32(b, 1454 + 36), 0x01020304);
  EXPECT_EQ(getI32(b, 1494), -1);
  // The 100 bytes from 1534 to the end of the 1634-byte header are written as spaces.
  EXPECT_EQ(b.substr(1534), std::string(100, ' '));
}

// First-generation fields are packed without gaps. The 16-bit laps, channels and three frequencies
// start at 43, the 32-bit clocks at 53, the data start at 65 and the point counts at 69 to 77. The
// float engine ppr is at 81, and the three 16-bit ppr values end at 89.
TEST(DatHeaderLayout, FirstGenerationFieldsSitAtTheirOffsets) {
  DatHeader1 h;
  h.product = "Var-nix v1.1";
  h.laps = 3;
  h.channels = 4;
  h.freqHz1 = 10;
  h.freqHz2 = 20;
  h.freqHz3 = -99;
  h.clock1 = 11;
  h.clock2 = 12;
  h.clock3 = 13;
  h.engPts = 500;
  h.axlePts = 501;
  h.wheelPts = 502;
  h.enginePPR = 0.5f;
  h.ppr = {1, 2, -3};
  const std::string b = serializeHeader1(h);
  ASSERT_EQ(b.size(), kHeader1Size);
  EXPECT_EQ(getI16(b, 43), 3);
  EXPECT_EQ(getI16(b, 45), 4);
  EXPECT_EQ(getI16(b, 47), 10);
  EXPECT_EQ(getI16(b, 49), 20);
  EXPECT_EQ(getI16(b, 51), -99);
  EXPECT_EQ(getI32(b, 53), 11);
  EXPECT_EQ(getI32(b, 61), 13);
  // The data start is never set on h, yet it reads 103. The header ends with the 11 spaces from
  // 91, so it is 102 bytes long and the first sample byte is at 1-based position 103.
  EXPECT_EQ(getI32(b, 65), 103);
  EXPECT_EQ(getI32(b, 69), 500);
  EXPECT_EQ(getI32(b, 77), 502);
  EXPECT_EQ(getF32(b, 81), 0.5f);
  EXPECT_EQ(getI16(b, 89), -3);
  EXPECT_EQ(b.substr(91), std::string(11, ' '));
}

// write -> read -> write gives the same bytes, for the whole file.
TEST(DatFileRoundTrip, BothFamiliesRewriteByteForByte) {
  TempFolder dir;
  const auto a = dir / "A.DAT";
  const auto b = dir / "B.DAT";
  ASSERT_TRUE(writeDatFile(a, testing::varnixTwo()));
  const DatInfo two = ReadDatHeader(a);
  ASSERT_TRUE(two.hasData()) << two.message;
  EXPECT_EQ(two.family, DatFamily::Second);
  const std::string fileA = bytesOf(a);
  EXPECT_EQ(serializeHeader2(two.header2), fileA.substr(0, kHeader2Size));
  // Four slots of 200 16-bit samples (two RPM, two analog) and one timer of four 4-byte values
  // follow the header.
  EXPECT_EQ(fileA.size(), kHeader2Size + 4 * 200 * 2 + 4 * 4);

  // Rebuild the recording from what the reader gives and write it again.
  SecondGenRecording again;
  again.firmware = "2.38";
  again.notice = "test notice";
  // Rows 1 to 5 are RPM slots and rows from 6 on are analog slots, so row 26 is analog[20]. Each
  // loaded column is put back with its slot's freq, clock and ppr.
  for (int row : {1, 2, 6, 26}) {
    const auto col = LoadChannel(two, row);
    const DatSlot& slot = row <= 5 ? two.header2.rpm[static_cast<std::size_t>(row - 1)]
                                   : two.header2.analog[static_cast<std::size_t>(row - 6)];
    SlotRecording s{col.samples, slot.freq, slot.clock, slot.ppr};
    if (row <= 5) again.rpm[static_cast<std::size_t>(row - 1)] = s;
    else again.analog[static_cast<std::size_t>(row - 6)] = s;
  }
  // Row 30 holds timer 1, whose events become the first timer of the rebuilt recording.
  again.timers[0] = LoadChannel(two, 30).events;
  ASSERT_TRUE(writeDatFile(b, again));
  // The rebuilt recording copies no counts or positions from the read header, so matching bytes
  // show the writer derives all of them from the samples.
  EXPECT_EQ(bytesOf(b), fileA);

  const auto c = dir / "C.DAT";
  ASSERT_TRUE(writeDatFile(c, testing::varnixOne()));
  const DatInfo one = ReadDatHeader(c);
  ASSERT_TRUE(one.hasData()) << one.message;
  EXPECT_EQ(one.family, DatFamily::First);
  const std::string fileC = bytesOf(c);
  // First-generation data is four blocks of 50 samples each.
  EXPECT_EQ(fileC.size(), kHeader1Size + 4 * 50 * 2);
  EXPECT_EQ(serializeHeader1(one.header1), fileC.substr(0, kHeader1Size));
  // Reserved and notice bytes are kept exactly as read, whatever they hold.
  std::string odd = fileC;
  // Byte 95 lies in the trailing padding, and byte 40 lies before the laps field at 43.
  odd[95] = '\x7F';
  odd[40] = '\0';
  writeBytes(c, odd);
  EXPECT_EQ(serializeHeader1(ReadDatHeader(c).header1), odd.substr(0, kHeader1Size));
}

// The product text must start with the exact name. A major version of 2 or more is the second
// family, and 21 and 22 give logger models 1 and 2. A bare name or version 1 is the first family.
TEST(DatFamilyRule, ProductTextDecidesFamilyAndModel) {
  struct Case {
    const char* product;
    DatFamily family;
    int model;
  };
  const Case cases[] = {
      {"Var-nix v21.1", DatFamily::Second, 1}, {"Var-nix v22.1", DatFamily::Second, 2},
      {"Var-nix v2.38", DatFamily::Second, 0}, {"Var-nix v2.00", DatFamily::Second, 0},
      {"Var-nix v3.10", DatFamily::Second, 0}, {"Var-nix v10.2", DatFamily::Second, 0},
      {"Var-nix v1.1", DatFamily::First, 0},   {"Var-nix v1.9", DatFamily::First, 0},
      {"Var-nix", DatFamily::First, 0},        {"Varnix v2.38", DatFamily::None, 0},
      {"", DatFamily::None, 0},
  };
  for (const auto& c : cases) {
    const ProductKind kind = classifyProduct(c.product);
    EXPECT_EQ(kind.family, c.family) << c.product;
    EXPECT_EQ(kind.LoggerModel, c.model) << c.product;
    // SecondGeneration mirrors the family as 1 or 0.
    EXPECT_EQ(kind.SecondGeneration, c.family == DatFamily::Second ? 1 : 0) << c.product;
  }
}

// Every firmware from 2.00 up reads back as second generation. Firmware 1.1 is refused and leaves
// no file behind.
TEST(DatFamilyRule, WrittenFirmwareReadsBackAsSecondGeneration) {
  TempFolder dir;
  for (const char* firmware : {"2.00", "2.38", "3.5", "21.4", "22.0"}) {
    auto rec = testing::varnixTwo(20);
    rec.firmware = firmware;
    ASSERT_TRUE(writeDatFile(dir / "T.DAT", rec)) << firmware;
    const DatInfo info = ReadDatHeader(dir / "T.DAT");
    EXPECT_EQ(info.SecondGeneration, 1) << firmware;
  }
  auto rec = testing::varnixTwo(20);
  rec.firmware = "1.1";
  const auto refused = writeDatFile(dir / "U.DAT", rec);
  EXPECT_FALSE(refused);
  EXPECT_FALSE(std::filesystem::exists(dir / "U.DAT"));
}

// Every count and position is checked against the file: damaged files give
// the damaged-file message and no data, never a crash or a huge read.
TEST(DatDamage, InconsistentHeadersAreDamagedAndTheProblemIsNamed) {
  TempFolder dir;
  const auto path = dir / "T.DAT";
  // RPM slots 1 and 2 at 1635 and 1835, analog slots 1 and 21 at 2035 and
  // 2235, timer 1's four values at 2435: 100 samples, one second.
  ASSERT_TRUE(writeDatFile(path, testing::varnixTwo(100)));
  const std::string good = bytesOf(path);
  // Copies the good file with the four bytes at 0-based offset at replaced by putI32's encoding of
  // v.
  auto patched = [&](std::size_t at, std::int32_t v) {
    std::string b = good;
    std::string le;
    putI32(le, v);
    b.replace(at, 4, le);
    return b;
  };
  auto timerValue = [&](std::size_t k, float v) {
    std::string b = good;
    std::string le;
    putF32(le, v);
    // The timer's 1-based position 2435 is 0-based offset 2434, and its values are 4 bytes apart,
    // so k selects value k + 1.
    b.replace(2434 + 4 * k, 4, le);
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* problem;
  };
  // The patched offsets are as follows. 168 is RPM slot 1's sample count, 52 is RPM slot 2's start
  // and 250 is analog slot 1's start. 1494 is timer 1's count, 88 is RPM slot 1's freq, 48 is RPM
  // slot 1's start and 1454 is timer 1's start.
  const std::vector<Case> cases = {
      {"truncated data", good.substr(0, good.size() - 3),
       "timer 1's 4 values from position 2435 run past the end"},
      {"header only half there", good.substr(0, 800),
       "the file ends inside its header (800 of 1634 bytes)"},
      {"shorter than either header", good.substr(0, 50), "ends inside its header"},
      {"empty file", "", "product name = "},
      {"huge sample count", patched(168, 0x7FFFFFFF),
       "RPM slot 1's 2147483647 samples from position 1635 run past"},
      {"negative sample count", patched(168, -5), "RPM slot 1 has a negative sample count (-5)"},
      {"negative position", patched(48 + 4, -1),
       "RPM slot 2 starts at position -1, which is no position"},
      {"position beyond the file", patched(250, 0x7FFFFFF0),
       "analog slot 1's 100 samples from position"},
      {"huge timer count", patched(1494, 100000000), "timer 1's 100000000 values"},
      {"zero clock ticks per sample", patched(88, 0),
       "RPM slot 1 has no sample rate (Clock 16000000, Freq 0)"},
      {"not our product", std::string("Other thing    ") + good.substr(15),
       "product name = Other thing"},
      {"samples read from the header", patched(48, 100),
       "RPM slot 1 starts at position 100, inside the header"},
      {"a slot read from another's samples", patched(250, 1835),
       "analog slot 1's samples and RPM slot 2's samples share"},
      {"timer values read from samples", patched(1454, 1635),
       "timer 1's values and RPM slot 1's samples share"},
      {"a pass long after the recording", timerValue(3, 2.4e27f),
       "lies beyond the end of the 1 s recording"},
      {"a pass that is no time", timerValue(1, std::numeric_limits<float>::quiet_NaN()),
       "timer 1 value 2 is no time"},
      {"a negative pass", timerValue(0, -3), "timer 1 value 1 is no time (-3)"},
      {"passes out of order", timerValue(2, 0.5f), "timer 1 value 3 (0.5 s) comes before"},
  };
  // Each damaged file must give no data, no family and the named problem. Reading the same bytes
  // from memory must name the same problem.
  for (const auto& c : cases) {
    writeBytes(path, c.bytes);
    const DatInfo info = ReadDatHeader(path);
    EXPECT_TRUE(info.damaged) << c.what;
    EXPECT_FALSE(info.hasData()) << c.what;
    EXPECT_EQ(info.family, DatFamily::None) << c.what;
    EXPECT_NE(info.problem.find(c.problem), std::string::npos) << c.what << ": " << info.problem;
    EXPECT_EQ(info.message, damagedFileMessage(path, info.problem)) << c.what;
    EXPECT_TRUE(LoadChannel(info, 1).samples.empty()) << c.what;
    const DatInfo inMemory = readDatHeaderBytes(c.bytes, path);
    EXPECT_EQ(inMemory.problem, info.problem) << c.what;
  }
  // The message quotes the product text as read, with CR LF pairs around the path.
  writeBytes(path, std::string("Junk v2.38     ") + good.substr(15));
  EXPECT_EQ(ReadDatHeader(path).message, "The file:\r\n\r\n" + path.string() +
                                             "\r\n\r\nHas been damaged and is not usable (product name = Junk v2.38).");
  // A pass up to two seconds after the last sample is still a time of the recording.
  writeBytes(path, timerValue(3, 2.9f));
  // With 100 samples in one second, 2.9 s falls inside the two seconds allowed past the end, while
  // the 2.4e27 above does not.
  EXPECT_TRUE(ReadDatHeader(path).hasData());

  // Four blocks of 30 samples give a data area of 4 × 30 × 2 = 240 bytes for the count checks
  // below.
  ASSERT_TRUE(writeDatFile(path, testing::varnixOne(30)));
  const std::string one = bytesOf(path);
  struct Field {
    std::size_t at;
    std::int32_t value;
    // wide selects a 32-bit patch for position and point fields and a 16-bit patch for channels
    // and frequency.
    bool wide;
    const char* problem;
  };
  // An EngPts of 29 expects 4 × 29 × 2 = 232 bytes where 240 are present, leaving 8 bytes over. An
  // EngPts of 31 needs 248 bytes and runs past the end.
  for (const auto& f : std::vector<Field>{
           {45, 0, false, "Channels is 0"},
           {45, 5, false, "Channels is 5"},
           {47, 0, false, "FreqHz1 is 0"},
           {65, 50, true, "DataStartByteCh1 is 50, inside the header"},
           {69, 29, true, "the file holds 8 bytes more than its 4 blocks of 29 samples"},
           {69, 31, true, "the 4 blocks of 31 samples run past the end"},
           {73, 31, true, "AxlePts is 31"},
           {77, -1, true, "WheelPts is -1"}}) {
    std::string b = one;
    std::string le;
    if (f.wide)
      putI32(le, f.value);
    else
      putI16(le, static_cast<std::int16_t>(f.value));
    b.replace(f.at, le.size(), le);
    writeBytes(path, b);
    const DatInfo info = ReadDatHeader(path);
    EXPECT_TRUE(info.damaged) << f.problem;
    EXPECT_NE(info.problem.find(f.problem), std::string::npos) << info.problem;
  }
  // A file two bytes short of the blocks its header counts is also damaged.
  writeBytes(path, one.substr(0, one.size() - 2));
  EXPECT_TRUE(ReadDatHeader(path).damaged);
}

TEST(DatDamage, MissingFileHasNoDataAndKeepsNothingFromBefore) {
  TempFolder dir;
  ASSERT_TRUE(writeDatFile(dir / "A.DAT", testing::varnixTwo(20)));
  DatInfo info = ReadDatHeader(dir / "A.DAT");
  ASSERT_TRUE(info.hasData());
  // Reading into an existing DatInfo must reset every field, so the first file's sample count does
  // not linger.
  info = ReadDatHeader(dir / "missing.DAT");
  EXPECT_FALSE(info.opened);
  EXPECT_FALSE(info.damaged);
  EXPECT_EQ(info.family, DatFamily::None);
  EXPECT_EQ(info.header2.rpm[0].pts, 0);
  EXPECT_FALSE(ReadDatHeader(dir.path()).hasData());  // a folder is no file
}

}  // namespace
}  // namespace vnx::reduction
