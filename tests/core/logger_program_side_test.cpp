#include "core/logger/program_side.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/reduction/dat_file.h"
#include "fake_prompts.h"

namespace vnx::logger {
namespace {

void put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}

// One frame: marker, counter, then the used channels' values.
std::string frame(unsigned counter, const std::vector<unsigned>& values) {
  std::string f("\xFF\xFF", 2);
  put16(f, counter & 0xFFFF);
  for (auto v : values) put16(f, v);
  return f;
}

// Frames with the given counters; channel value = counter + 100 (one analog channel).
std::string stream(const std::vector<unsigned>& counters) {
  std::string s;
  for (auto c : counters) s += frame(c, {100 + (c & 0xFF)});
  return s;
}

ProgramSideInput analogInput(std::string s) {
  ProgramSideInput in;
  in.chunks = {std::move(s)};
  in.channelUse = "YNYNNNNNNNNNNN";  // engine RPM + analog slot 1
  return in;
}

std::vector<unsigned> counting(unsigned from, unsigned n) {
  std::vector<unsigned> c;
  for (unsigned i = 0; i < n; ++i) c.push_back(from + i);
  return c;
}

std::string twoChannelStream(const std::vector<unsigned>& counters) {
  std::string s;
  for (auto c : counters) s += frame(c, {1000, 100 + (c & 0xFF)});
  return s;
}

TEST(ProgramSide, ValuesRpmAndHeader) {
  // Frames 0, 1 and the last of the F = N - 1 frames are dropped.
  std::string s;
  const std::vector<unsigned> rpm = {0, 0, 1000, 0xFFFE, 0xFFFF, 1, 3000, 2222, 0, 0};
  for (unsigned i = 0; i < rpm.size(); ++i) s += frame(i, {rpm[i], 0x8001 + i});
  ProgramSideInput in;
  in.chunks = {s.substr(0, 7), s.substr(7)};  // chunks are joined
  in.channelUse = "YNYNNNNNNNNNNN";
  in.enginePpr = 2;
  in.rate = 25;
  const auto r = convertProgramSide(in);
  ASSERT_TRUE(r.converted()) << r.error;
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(r.frames, 9);
  const std::int32_t k = 13333333;  // 444444.44 / 2 * 60 rounded
  // Entries are frames 2..7; the first only sets the starting counter.
  EXPECT_EQ(
      r.recording.rpm[0].samples,
      (std::vector<std::int16_t>{0, 0, 0 /* k / 1 > 32000 */, static_cast<std::int16_t>(k / 3000),
                                 static_cast<std::int16_t>(k / 2222)}));
  EXPECT_FLOAT_EQ(r.recording.rpm[0].ppr, 2.0f);
  EXPECT_EQ(r.recording.analog[0].samples.size(), 5u);
  EXPECT_EQ(static_cast<std::uint16_t>(r.recording.analog[0].samples[0]), 0x8004u);  // bits kept
  const auto h = reduction::headerFor(r.recording);
  EXPECT_EQ(h.product.substr(0, 14), "Var-nix v21.1 ");
  EXPECT_EQ(h.numRpmChannels, 2);
  EXPECT_EQ(h.numAnalogChannels, 12);
  EXPECT_EQ(h.numSwitchChannels, 0);
  EXPECT_EQ(h.rpm[0].strt, reduction::kData2Start);
  EXPECT_EQ(h.rpm[4].clock, 16000000);
  EXPECT_EQ(h.rpm[4].freq, 640032);
  EXPECT_EQ(h.analog[19].freq, 640032);
  EXPECT_EQ(h.rpm[1].pts, 0);
  EXPECT_EQ(reduction::classifyProduct(h.product).LoggerModel, 1);
}

TEST(ProgramSide, PprDefaults) {
  ProgramSideInput in;
  in.chunks = {twoChannelStream(counting(0, 8))};
  in.channelUse = "YYNNNNNNNNNNNN";
  in.enginePpr = 0.2;  // below 0.5 counts as 1
  in.row2Ppr = 0;      // counts as 60
  const auto r = convertProgramSide(in);
  ASSERT_TRUE(r.converted());
  EXPECT_EQ(r.recording.rpm[0].samples[0], 26666666 / 1000 > 32000 ? 0 : 26666);
  EXPECT_EQ(r.recording.rpm[1].samples[0], 444444 / 103);  // frame 3's value as RPM at 60 pulses
  EXPECT_FLOAT_EQ(r.recording.rpm[0].ppr, 1.0f);
  EXPECT_FLOAT_EQ(r.recording.rpm[1].ppr, 60.0f);
}

struct HoldCase {
  const char* name;
  std::vector<unsigned> counters;
  std::vector<std::int16_t> samples;  // analog slot 1 (value = 100 + low byte of counter)
};

class ProgramSideHolding : public ::testing::TestWithParam<HoldCase> {};

TEST_P(ProgramSideHolding, CountersBecomeHeldSamples) {
  const auto& c = GetParam();
  const auto r = convertProgramSide(analogInput(twoChannelStream(c.counters)));
  ASSERT_TRUE(r.converted());
  EXPECT_EQ(r.recording.analog[0].samples, c.samples);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramSideHolding,
    ::testing::Values(
        // frames 0,1 and the last two (F = N - 1, frame F - 1 unused) do not count
        HoldCase{"steady", {0, 1, 2, 3, 4, 5, 6, 7}, {103, 104, 105}},
        HoldCase{"gap", {0, 1, 2, 3, 6, 7, 8, 9}, {103, 106, 106, 106, 107}},
        HoldCase{"wrap", {65532, 65533, 65534, 65535, 0, 1, 2, 3}, {100 + 255, 100, 101}},
        HoldCase{"previous too high", {0, 1, 2, 9, 4, 5, 6, 7, 8}, {109, 104, 105, 106}},
        HoldCase{"low glitch", {10, 11, 12, 13, 14, 3, 16, 17, 18}, {113, 114, 103, 116}},
        HoldCase{"repeat", {0, 1, 2, 3, 3, 4, 5, 6}, {103, 104}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (auto& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST(ProgramSide, LongMarkerWhenTheLastValueReadsFFFE) {
  // Each frame ends FEh FFh right before the next marker, so every short marker
  // is followed by FFh and no run of them is longer than one.
  ProgramSideInput in;
  in.channelUse = "YNNNNNNNNNNNNN";
  std::string s;
  for (unsigned i = 0; i < 10; ++i) s += frame(i, {0xFFFE});
  in.chunks = {s};
  const auto r = convertProgramSide(in);
  ASSERT_TRUE(r.converted());
  EXPECT_EQ(r.recording.rpm[0].samples, std::vector<std::int16_t>(5, 0));
}

// An RPM too slow for the box's counter streams as FFFFh, which reads like a
// marker; a recording that stops right after such a value is still laid on
// the frames' own markers, wherever the value sits in the last frame.
TEST(ProgramSide, ValueReadingFFFFLastDoesNotShiftTheGrid) {
  for (const unsigned tail : {6u, 7u, 9u}) {
    SCOPED_TRACE(tail);
    std::string s = twoChannelStream(counting(0, 12));
    std::string last = frame(12, {0xFFFF, 0x1234});
    s += last.substr(0, tail);
    const auto r = convertProgramSide(analogInput(s));
    ASSERT_TRUE(r.converted()) << (r.messages.empty() ? r.error : r.messages[0]);
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(r.recording.analog[0].samples.size(), 8u);  // 12 whole frames
  }
}

TEST(ProgramSide, GarbledMarkerRepaired) {
  auto s = twoChannelStream(counting(0, 12));
  s[5 * 8] = 0x12;  // frame 5's marker
  const auto r = convertProgramSide(analogInput(s));
  ASSERT_TRUE(r.converted());
  EXPECT_TRUE(r.messages.empty());
  EXPECT_EQ(r.recording.analog[0].samples.size(), 7u);
}

TEST(ProgramSide, HeavyCorruptionSalvagesTheFirstPart) {
  auto s = twoChannelStream(counting(0, 40));
  for (int f = 30; f < 33; ++f) s[static_cast<std::size_t>(f) * 8] = 0x00;  // three frames in a row
  const auto r = convertProgramSide(analogInput(s));
  ASSERT_TRUE(r.converted());
  EXPECT_EQ(r.frames, 30);
  ASSERT_EQ(r.messages.size(), 2u);
  EXPECT_EQ(r.messages[0],
            "Data seems to be corrupted.  Only the first 77 % can be used.");       // 100*30/39
  EXPECT_EQ(r.messages[1], "Data was corrupted and only 75 % could be salvaged.");  // 30*8/320
  EXPECT_EQ(r.recording.analog[0].samples.size(), 26u);                             // entries 2..28
}

TEST(ProgramSide, RefusedRecordingWritesNoDatButTheDump) {
  auto tmp = std::filesystem::temp_directory_path() / "vnx_program_side_refuse";
  std::filesystem::create_directories(tmp);
  test::FakePrompts prompts;
  std::string junk(200, '\x11');
  const auto out =
      writeProgramSideTest(analogInput(junk), tmp / "t.DAT", tmp / "TempUX.txt", prompts);
  EXPECT_FALSE(out.written);
  EXPECT_EQ(out.conversion.outcome, ProgramSideOutcome::Unusual);
  EXPECT_TRUE(prompts.wasShown("Unusual data recorded.  Can not analyze."));
  EXPECT_FALSE(std::filesystem::exists(tmp / "t.DAT"));
  std::ifstream dump(tmp / "TempUX.txt", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(dump)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.substr(0, 31), "200\r\n6\r\n1\r\n25\r\nYNYNNNNNNNNNNN\r\n");
  EXPECT_EQ(text.substr(31, 4), "17\r\n");
  std::filesystem::remove_all(tmp);
}

TEST(ProgramSide, CorruptionInTheFirstTenthIsUnusable) {
  // Two bad frames in a row within the first tenth of a long stream, and at
  // frame 0 of a stream too short to cut.
  auto s = twoChannelStream(counting(0, 40));
  s[3 * 8] = 0;
  s[4 * 8] = 0;
  auto shortStream = std::string(16, '\x00') + twoChannelStream(counting(0, 4));
  for (const auto& bytes : {s, shortStream}) {
    const auto r = convertProgramSide(analogInput(bytes));
    EXPECT_EQ(r.outcome, ProgramSideOutcome::Unusable);
    EXPECT_EQ(r.messages,
              std::vector<std::string>{"Data appears to be corrupted and can not be used."});
  }
}

TEST(ProgramSide, BadBeginningIsCutAndRetried) {
  // Garbage whose first frame on the grid is corrupt; the stream after it is clean.
  std::string s(16, '\x00');
  s += twoChannelStream(counting(0, 30));
  const auto r = convertProgramSide(analogInput(s));
  ASSERT_TRUE(r.converted());
  EXPECT_FALSE(r.recording.analog[0].samples.empty());
  ASSERT_FALSE(r.messages.empty());
  EXPECT_NE(r.messages.back().find("could be salvaged"), std::string::npos);
}

TEST(ProgramSide, Flag14ZerosReplacedByMean) {
  // Entries (frames 2..6) read 10, 0, 20, 0, 30: 40 % zeros, mean of the rest 20.
  const std::vector<unsigned> v = {0, 0, 10, 0, 20, 0, 30, 0, 0};
  std::string s;
  for (unsigned i = 0; i < v.size(); ++i) s += frame(i, {5, v[i]});
  ProgramSideInput in;
  in.chunks = {s};
  in.channelUse = "YNNNNNNNNNNNNY";
  const auto r = convertProgramSide(in);
  ASSERT_TRUE(r.converted());
  EXPECT_EQ(r.recording.analog[11].samples, (std::vector<std::int16_t>{20, 20, 20, 30}));
}

TEST(ProgramSide, EzUsesOneChannelAtFifty) {
  ProgramSideInput in;
  in.box = ProgramSideBox::VarnixEZ;
  std::string s;
  for (unsigned i = 0; i < 8; ++i) s += frame(i, {4444});
  in.chunks = {s};
  in.channelUse = "YYYYYYYYYYYYYY";  // ignored
  const auto r = convertProgramSide(in);
  ASSERT_TRUE(r.converted());
  const auto h = reduction::headerFor(r.recording);
  EXPECT_EQ(reduction::classifyProduct(h.product).LoggerModel, 2);
  EXPECT_EQ(h.rpm[0].freq, 320016);
  EXPECT_EQ(r.recording.rpm[0].samples, (std::vector<std::int16_t>{6000, 6000, 6000}));
}

TEST(ProgramSide, WritesTheDatAtomically) {
  auto tmp = std::filesystem::temp_directory_path() / "vnx_program_side_write";
  std::filesystem::create_directories(tmp);
  test::FakePrompts prompts;
  const auto out = writeProgramSideTest(analogInput(twoChannelStream(counting(0, 10))),
                                        tmp / "run1.dat", {}, prompts);
  ASSERT_TRUE(out.written) << out.error;
  EXPECT_TRUE(std::filesystem::exists(tmp / "run1.dat"));  // name kept as given
  const auto info = reduction::ReadDatHeader(tmp / "run1.dat");
  EXPECT_TRUE(info.hasData());
  EXPECT_EQ(info.header2.analog[0].pts, 5);
  std::filesystem::remove_all(tmp);
}

TEST(ProgramSide, BadInputIsReported) {
  auto in = analogInput(stream(counting(0, 8)));
  in.channelUse = "NYNNNNNNNNNNNN";
  EXPECT_EQ(convertProgramSide(in).outcome, ProgramSideOutcome::BadInput);
  in.channelUse = "YN";
  EXPECT_EQ(convertProgramSide(in).outcome, ProgramSideOutcome::BadInput);
}

}  // namespace
}  // namespace vnx::logger
