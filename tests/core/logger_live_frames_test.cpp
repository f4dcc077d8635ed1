// The port-free pieces of live readings: frame layouts, the Umbrax II frame
// finder, the filtering ring, the period rule and the user's entries.

#include <gtest/gtest.h>

#include "core/logger/live_frames.h"
#include "core/logger/live_readings.h"
#include "core/logger/logger_link.h"

namespace vnx::logger {
namespace {

std::string le16(int v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

// ACK, the switch bytes, the words, then the byte that makes the sum 0.
std::string varnixFrame(const std::string& switches, const std::vector<int>& words, int spoil = 0) {
  std::string body = switches;
  for (int w : words) body += le16(w);
  unsigned sum = 0;
  for (char c : body) sum += static_cast<std::uint8_t>(c);
  body += static_cast<char>((0x100 - (sum & 0xFF) + spoil) & 0xFF);
  return std::string(1, static_cast<char>(kAck)) + body;
}

std::string umbraxFrame(int counter, const std::vector<int>& values) {
  std::string f = "\xFF\xFF" + le16(counter);
  for (int v : values) f += le16(v);
  return f;
}

TEST(LiveFrames, VarnixIIFrameGivesWordsToRowsInOrderThenTheSwitches) {
  VarnixIILayout layout;
  layout.rpmBits = 0b00101;       // rows 1 and 3
  layout.analogBits = 0b1000010;  // rows 7 and 12
  layout.switchBits = 0b0100;     // row 28
  ASSERT_EQ(layout.frameLength(), 1u + 1 + 2 * 4 + 1);
  const std::string f = varnixFrame("\x01", {30000, 1234, 4095, 65533});
  const VarnixIIFrame frame = decodeVarnixIIFrame("\x10\x20" + f + "junk", layout);
  ASSERT_EQ(frame.check, FrameCheck::Ok);
  const std::vector<std::pair<int, int>> expected{
      {1, 30000}, {3, 1234}, {7, 4095}, {12, 65533}, {28, 1}};
  EXPECT_EQ(frame.values, expected);

  const VarnixIIFrame bad = decodeVarnixIIFrame(varnixFrame("\x01", {1, 2, 3, 4}, 5), layout);
  EXPECT_EQ(bad.check, FrameCheck::BadSum);
  EXPECT_EQ(bad.sum, 5);
  EXPECT_EQ(decodeVarnixIIFrame(f.substr(0, f.size() - 1), layout).check, FrameCheck::Incomplete);
}

TEST(LiveFrames, FirstGenerationLineAndSetupReplies) {
  EXPECT_EQ(splitLiveFields("  1234  56 Swtch1 \r\n"),
            (std::vector<std::string>{"1234", "56", "Swtch1"}));
  const auto r = decodeSetupReply(std::string("\x45x\n"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->channel, 3);
  EXPECT_TRUE(r->signal);
  EXPECT_FALSE(decodeSetupReply(std::string("\x48x\n")));   // code above 47h
  EXPECT_FALSE(decodeSetupReply(std::string("\x45xx\n")));  // not 3 characters
  EXPECT_FALSE(decodeSetupReply(std::string("\x45x\r")));   // no LF
}

TEST(LiveFrames, UmbraxFinderTakesOnlyFramesWhoseNextMarkerIsInPlace) {
  UmbraxFrameFinder finder(2);  // frames of 8 bytes
  // Garbage with a stray marker, then frames split at awkward places.
  std::string stream = std::string("abc\xFF\xFFxy", 7) + umbraxFrame(1, {100, 200}) +
                       umbraxFrame(2, {101, 201}) + umbraxFrame(3, {102, 202});
  finder.add(stream.substr(0, 10));
  EXPECT_FALSE(finder.take());
  finder.add(stream.substr(10, 9));
  finder.add(stream.substr(19));
  // Frames 1 and 2 are accepted (frame 3 waits for its successor); the newest counts.
  EXPECT_EQ(finder.take(), (std::vector<int>{101, 201}));
  EXPECT_FALSE(finder.take());
  // A reply text is not frame data.
  finder.add("Unknown command> ");
  finder.add(umbraxFrame(4, {103, 203}).substr(0, 3));
  EXPECT_EQ(finder.take(), (std::vector<int>{102, 202}));
  // A value of FFFFh right after the counter still leaves the grid in place.
  UmbraxFrameFinder f2(1);
  f2.add(umbraxFrame(1, {0xFFFF}) + umbraxFrame(2, {0x1234}) + umbraxFrame(3, {7}));
  EXPECT_EQ(f2.take(), (std::vector<int>{0x1234}));
}

TEST(LiveFrames, UmbraxFinderDoesNotHoardInputThatNeverFormsAFrame) {
  UmbraxFrameFinder finder(14);
  for (int i = 0; i < 1000; ++i) finder.add(std::string(100, '\x55'));
  EXPECT_LT(finder.buffered(), 1000u);
  EXPECT_FALSE(finder.take());
}

TEST(LiveFrames, HeavyFilteringRampsUpAndShowsTheFullValueFromTheTenthReading) {
  FilterRing ring(3);
  std::vector<double> shown;
  for (int i = 0; i < 12; ++i) shown.push_back(ring.push(900));
  for (int i = 0; i < 8; ++i) EXPECT_EQ(shown[static_cast<std::size_t>(i)], 100.0 * (i + 1));
  EXPECT_EQ(shown[8], 800);  // the ninth reading sits in the slot the mean leaves out
  for (int i = 9; i < 12; ++i) EXPECT_EQ(shown[static_cast<std::size_t>(i)], 900);
  FilterRing none(0);
  EXPECT_EQ(none.push(123.4), 123.4);
}

TEST(LiveFrames, PeriodsOutside2To65533GiveNoRpm) {
  struct Case {
    double raw;
    double rpm;
  } cases[] = {{1, 0}, {65534, 0}, {0, 0}, {2, 1'000'000.0 * 60 / 2 / 2}, {30000, 1000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_DOUBLE_EQ(liveRpm(1'000'000, 2, c.raw), c.rpm);
  }
  EXPECT_DOUBLE_EQ(liveRpm(1'000'000, 0, 60000), 1000);  // PPR 0 counts as 1
  EXPECT_EQ(liveFrequency(1000, 65534), 0);
  EXPECT_EQ(liveFrequency(1000, 500), 2);
}

TEST(LiveFrames, DemoRpmClimbs40AReadingAtTenPerSecondAndRestartsAbove7000) {
  DemoReadings demo;
  EXPECT_EQ(demo.nextRpm(10), 2000);
  EXPECT_EQ(demo.nextRpm(10), 2040);
  double last = 2040;
  int restarts = 0;
  for (int i = 0; i < 200; ++i) {
    const double rpm = demo.nextRpm(10);
    if (rpm < last) {
      ++restarts;
      EXPECT_EQ(last, 7000);
      EXPECT_EQ(rpm, 2000);
    } else {
      EXPECT_EQ(rpm, last + 40);
    }
    last = rpm;
  }
  EXPECT_EQ(restarts, 1);
  EXPECT_EQ(DemoReadings::otherRaw(2000, 1), 1050);
  EXPECT_EQ(DemoReadings::otherRaw(2000, 3), 1120);
  EXPECT_EQ(DemoReadings::otherRaw(2000, 5), 1020);
}

TEST(LiveEntries, UpdateRateAndTraceSpan) {
  for (const char* bad : {"0", "11", "", "x", "2.5"}) EXPECT_FALSE(parseUpdateRate(bad)) << bad;
  EXPECT_EQ(parseUpdateRate(" 7 "), 7);
  EXPECT_EQ(updateRateCaption(4), "Update Rate (currently 4 per sec)");
  EXPECT_EQ(parseTraceSpan("100"), 105);
  EXPECT_EQ(parseTraceSpan("15"), 15);
  EXPECT_EQ(parseTraceSpan("1500"), 1500);
  for (const char* bad : {"14", "1501", "", "-20", "abc"}) EXPECT_FALSE(parseTraceSpan(bad)) << bad;
  EXPECT_EQ(portSearchText(3, 2), "Checking Com Port #3 , Attempt #2");
  EXPECT_EQ(liveValueText(12.345, false), "12.35");
  EXPECT_EQ(liveValueText(12.345, true), "12");
  EXPECT_EQ(liveValueText(-150.6, false), "-151");
}

}  // namespace
}  // namespace vnx::logger
