// The Varnix II configuration block: its sections and fields, the block the
// program builds from the channel table, the comparison report, and the
// refusals of the transfer over a scripted box.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <numeric>

#include "core/logger/config_compare.h"
#include "core/logger/config_transfer.h"
#include "fake_prompts.h"

namespace vnx::logger {
namespace {

namespace fs = std::filesystem;

// A sealed block of `total` bytes with every byte set from a pattern, then
// the fields of a plain box: RPM 1 on, pulses 1, rate divisor 2 everywhere.
LoggerImage boxImage(std::size_t total) {
  std::vector<std::uint8_t> bytes(total);
  for (std::size_t i = 0; i < total; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  LoggerImage image(bytes);
  ImageFields f = image.fields();
  f.timerMask = f.switchMask = 0;
  f.rpmMask = 1;
  f.analogMask = 0;
  f.switchDivisor = 2;
  f.timers = {TimerField{2, 1, 1000, 1400}, TimerField{1, 3, 1000, 100}};
  for (auto& r : f.rpm) r = {2, 1, 1};
  f.rpm[0].type = 65;
  for (auto& a : f.analog) a = {2, 1};
  image.setFields(f);
  image.sealForSending();
  return image;
}

// Specs that match boxImage: engine RPM on, 100 samples/sec, 1 segment, filtering on.
ProgramConfig plainProgram() {
  ProgramConfig p;
  p.channels[1] = {0, 1, "Engine RPM", "8 Cyl, 4 Stroke"};
  for (int row = 2; row <= 31; ++row) p.channels[static_cast<std::size_t>(row)].kind = 2;
  p.channels[30].sensor = "2 Lap Beacon";
  p.channels[31].sensor = "1 Timer";
  p.segments = 1;
  p.rateDivisor = 2;
  return p;
}

TEST(LoggerImage, SectionsLayoutAndChecksums) {
  for (const std::size_t total : {316u, 324u, 984u}) {
    const LoggerImage image = boxImage(total);
    EXPECT_EQ(image.sectionSize() * 4, total);
    EXPECT_EQ(image.analogChannels(), total == 316 ? 19 : 20) << total;
    for (int s = 0; s < 4; ++s) EXPECT_EQ(image.sectionSum(s), 0) << total << " section " << s;
    EXPECT_TRUE(image.sound());
  }
  EXPECT_EQ(samplesPerSecondText(8), "25");
  EXPECT_EQ(samplesPerSecondText(3), "66.7");
  EXPECT_EQ(samplesPerSecondText(1), "200");
}

TEST(LoggerImage, BuildingEditsOnlyTheFirstSection) {
  const LoggerImage box = boxImage(324);
  ProgramConfig p = plainProgram();
  p.channels[2].used = 1;  // RPM 2
  p.channels[8].used = 1;  // analog 3
  p.channels[8].sensor = "Std Thermocouple [A]";
  p.channels[27].used = 1;  // switch 2
  p.rateDivisor = 1;
  const LoggerImage built = buildImage(box, p);
  ASSERT_EQ(built.size(), 324u);
  for (int s = 0; s < 4; ++s) EXPECT_EQ(built.sectionSum(s), 0) << s;
  for (std::size_t s = 1; s < 4; ++s)
    for (std::size_t i = 0; i < 81; ++i) {
      const std::size_t at = s * 81 + i;
      if (i == 0) {
        EXPECT_EQ(built.bytes()[at], 0x80);
      } else if (i != 80) {
        EXPECT_EQ(built.bytes()[at], box.bytes()[at]) << "section " << s + 1 << " byte " << i + 1;
      }
    }
  // Bytes the program does not edit in section 1 stay as the box had them.
  for (std::size_t i : {0u, 9u, 10u, 11u, 12u}) EXPECT_EQ(built.bytes()[i], box.bytes()[i]) << i;
  const ImageFields f = built.fields();
  EXPECT_EQ(f.rpmMask, 0b11);
  EXPECT_EQ(f.analogMask, 1u << 2);
  EXPECT_EQ(built.bytes()[5], 0);  // the analog mask's top byte
  EXPECT_EQ(built.bytes()[8], 0x04);
  EXPECT_EQ(f.switchMask, 0b10);
  EXPECT_EQ(f.switchDivisor, 1);
  EXPECT_EQ(f.rpm[0].divisor, 2);  // channel 1's rate is the box's own
  EXPECT_EQ(f.rpm[1].divisor, 1);
  EXPECT_EQ(f.rpm[0].type, 65);
  // An internal thermocouple is held to 25 samples/sec.
  EXPECT_EQ(f.analog[2].divisor, 8);
  EXPECT_EQ(f.analog[2].type, 19);
  EXPECT_EQ(f.analog[3].divisor, 1);
  EXPECT_EQ(f.timers[0].edge, 1);
  EXPECT_EQ(f.timers[0].second, 1400);
  EXPECT_EQ(f.timers[1].edge, 3);
  EXPECT_EQ(f.timers[1].second, 100);
  // What was built compares as matching the same specs.
  EXPECT_TRUE(compareImage(built, 1, p).matches) << compareImage(built, 1, p).lines[1];
}

TEST(LoggerImage, PulsesPerRevolution) {
  ProgramConfig p = plainProgram();
  p.enginePPR = 4;
  EXPECT_EQ(programPPR(p, 1), 1);  // not sent without the preference
  p.sendEnginePPR = true;
  EXPECT_EQ(programPPR(p, 1), 4);
  p.channels[3].sensor = "Dyno RPM, 4 Magnets (7000)";
  EXPECT_EQ(programPPR(p, 3), 4);
  p.channels[3].sensor = "Dyno RPM, 8 Magnets (7000)";
  EXPECT_EQ(programPPR(p, 3), 1);
}

TEST(LoggerConfigCompare, MatchingBoxAndCorrectedBytes) {
  const ProgramConfig p = plainProgram();
  EXPECT_EQ(compareImage(boxImage(324), 1, p).lines,
            std::vector<std::string>{"Varnix II box matches this configuration."});

  // Pulses 12 on channel 1 and type 40 on channel 3: corrected to 1 and noted.
  LoggerImage odd = boxImage(324);
  std::vector<std::uint8_t> bytes = odd.bytes();
  bytes[26] = 12;
  bytes[33] = 40;
  odd = LoggerImage(bytes);
  odd.sealForSending();
  const Comparison c = compareImage(odd, 1, p);
  EXPECT_TRUE(c.matches);
  EXPECT_EQ(c.notes, (std::vector<std::string>{"Freq 1 PPR changed to 1",
                                               "Freq 3 Channel Type changed to 1"}));
  ASSERT_EQ(c.lines.size(), 4u);
  EXPECT_EQ(c.lines[1],
            "Note:  However, additional details about this configuration appears corrupt.  You "
            "may need to click on Varnix II Options and then 'Force a ReConfiguration'.");
  // Sending writes the corrected values back.
  EXPECT_EQ(buildImage(odd, p).fields().rpm[0].ppr, 1);
}

TEST(LoggerConfigCompare, DifferenceLines) {
  ProgramConfig p = plainProgram();
  LoggerImage box = boxImage(324);
  ImageFields f = box.fields();
  f.rpmMask = 0b101;      // RPM 3 on in the box only
  f.analogMask = 0b11;    // analog 1 and 2 on
  f.analog[0] = {8, 1};   // 25 samples/sec
  f.analog[1] = {2, 19};  // a thermocouple in the box
  f.rpm[0].type = 1;      // filtering off
  f.rpm[2].ppr = 3;
  f.timerMask = 0b01;
  f.timers[0] = {1, 3, 1000, 100};  // not a lap timer
  box.setFields(f);
  box.sealForSending();
  p.channels[6].used = 1;
  p.channels[7].used = 1;
  p.channels[7].sensor = "Std 0-5 Volts";
  p.channels[26].used = 1;  // switch 1 on in the specs only
  p.channels[30].used = 1;
  const Comparison c = compareImage(box, 4, p);
  EXPECT_FALSE(c.matches);
  EXPECT_EQ(c.lines.front(), "Varnix II box has these differences with this configuration.");
  EXPECT_EQ(c.differences, (std::vector<std::string>{
                               "Varnix II Number of Segments is set to 4",
                               "Varnix II: Engine RPM filtering OFF",
                               "Varnix II RPM Channel 3 is enabled.",
                               "Varnix II Analog Channel 1 'samples/sec' is 25",
                               "Varnix II Analog Channel 2 is a Std Internal Thermocouple channel.",
                               "Varnix II Switch Channel 1 is disabled.",
                               "Varnix II Timer Channel 1 not configured as 2 Lap Beacon",
                           }));
}

TEST(LoggerConfigCompare, AtMostSixteenLines) {
  LoggerImage box = boxImage(324);
  ImageFields f = box.fields();
  f.analogMask = 0xFFFFF;  // 20 analog channels the specs do not record
  box.setFields(f);
  box.sealForSending();
  const Comparison c = compareImage(box, 1, plainProgram());
  ASSERT_EQ(c.differences.size(), 17u);
  EXPECT_EQ(c.differences[15], "Varnix II Analog Channel 16 is enabled.");
  EXPECT_EQ(c.differences[16], "And possibly more...");
}

TEST(LoggerConfigTransfer, ForcedReconfigurationNeedsAStandardBlockOfThatSize) {
  const fs::path dir = fs::temp_directory_path() / ("vnx-config-std-" + std::to_string(getpid()));
  fs::create_directories(dir / "TEXT");
  const LoggerImage standard = boxImage(324);
  std::ofstream(dir / "TEXT" / "VNXIIConfig.324", std::ios::binary) << standardImageText(standard);
  std::vector<std::string> lines;
  EXPECT_EQ(forcedImage(LoggerImage(std::vector<std::uint8_t>(324, 9)), true, dir, lines).bytes(),
            standard.bytes());
  EXPECT_TRUE(lines.empty());
  const LoggerImage odd(std::vector<std::uint8_t>(300, 0));
  EXPECT_EQ(forcedImage(odd, true, dir, lines).bytes(), odd.bytes());
  EXPECT_EQ(lines, std::vector<std::string>{
                       "No standard config file available for Number of Bytes = 300"});
  fs::remove_all(dir);
}

class FakeClock final : public Clock {
 public:
  double t = 1000;
  double seconds() override { return t; }
};

// Each write the program makes draws the next scripted answer.
class ScriptedBox final : public BytePort {
 public:
  explicit ScriptedBox(FakeClock& clock) : clock_(clock) {}
  std::deque<std::string> replies;
  std::string incoming, sent;
  bool open(const std::string&, int) override { return true; }
  void close() override {}
  bool isOpen() const override { return true; }
  bool write(std::string_view bytes) override {
    sent += bytes;
    if (!replies.empty()) {
      incoming += replies.front();
      replies.pop_front();
    }
    return true;
  }
  std::size_t bytesWaiting() override { return incoming.size(); }
  std::string read(std::size_t max) override {
    std::string out = incoming.substr(0, max);
    incoming.erase(0, out.size());
    return out;
  }
  void waitForBytes(int ms) override { clock_.t += ms / 1000.0; }
  void setLines(bool, bool) override {}
  bool lost() const override { return false; }
  std::string errorText() const override { return {}; }

 private:
  FakeClock& clock_;
};

struct TransferCase {
  const char* name;
  std::string announcement;
  std::string block;  // what follows the ACK
  const char* error;
};

TEST(LoggerConfigTransfer, BadAnnouncementsAndShortBlocksAreRefusedBeforeSending) {
  const std::string menu(50, 'm');
  const LoggerImage good = boxImage(324);
  const std::string goodBytes(good.bytes().begin(), good.bytes().end());
  const TransferCase cases[] = {
      {"too large", "\r\nCONFIG BYTES 99999\r\n", "", "announced a configuration of 99999 bytes"},
      {"short", "\r\nCONFIG BYTES 00324\r\n", goodBytes.substr(0, 300),
       "sent 300 of the 324 configuration bytes"},
      {"no length", "\r\nCONFIG BYTES none here\r\n", "", "did not say how long"},
  };
  for (const auto& tc : cases) {
    for (const ConfigMode mode : {ConfigMode::Check, ConfigMode::Send}) {
      FakeClock clock;
      ScriptedBox box(clock);
      test::FakePrompts prompts;
      prompts.defaultAnswer = common::Answer::Yes;
      common::NoProgress progress;
      LoggerLink link(box, prompts, progress, clock);
      box.replies = {menu, tc.announcement, tc.block};
      ProgramConfig p = plainProgram();
      p.segments = 4;  // would ask to change the segments, were a block built
      const ConfigResult r = ConfigurationTransfer(link, mode, 1, p, {}, prompts);
      EXPECT_FALSE(r.ok) << tc.name;
      EXPECT_NE(r.error.find(tc.error), std::string::npos) << tc.name << ": " << r.error;
      EXPECT_EQ(box.sent.find("D\r"), std::string::npos) << tc.name;
      EXPECT_EQ(box.sent.find("\rC\r"), std::string::npos) << tc.name;
      EXPECT_TRUE(prompts.asked.empty()) << tc.name;
      // The box's text menu is left at the end.
      EXPECT_NE(box.sent.find("\rQ"), std::string::npos) << tc.name;
    }
  }
}

}  // namespace
}  // namespace vnx::logger
