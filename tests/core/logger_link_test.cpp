// The link's packet receiver, identification and replies, over a scripted box
// on an in-memory line with a fake clock, the decoding of what the box sends,
// and how a finished download replaces an earlier test.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <tuple>

#include "core/logger/download_decode.h"
#include "core/logger/logger_box.h"
#include "core/logger/logger_link.h"
#include "core/logger/new_test.h"
#include "core/logger/port_check.h"
#include "core/store/install_journal.h"
#include "fake_prompts.h"
#include "store_spec_file_support.h"

namespace vnx::logger {
namespace {

class FakeClock final : public Clock {
 public:
  double t = 1000;
  double seconds() override { return t; }
};

// The box answers each ACK or NAK (and each command byte) with the next scripted reply.
class ScriptedLine final : public BytePort {
 public:
  explicit ScriptedLine(FakeClock& clock) : clock_(clock) {}
  std::deque<std::string> replies;
  std::string incoming;  // what the program can read now
  std::string sent;      // everything the program wrote
  bool answerEveryWrite = false;

  bool open(const std::string&, int) override { return open_ = true; }
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }
  bool write(std::string_view bytes) override {
    sent += bytes;
    for (char c : bytes) {
      const auto b = static_cast<std::uint8_t>(c);
      if ((answerEveryWrite || b == kAck || b == kNak) && !replies.empty()) {
        incoming += replies.front();
        replies.pop_front();
      }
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
  int count(std::uint8_t b) const {
    int n = 0;
    for (char c : sent) n += static_cast<std::uint8_t>(c) == b;
    return n;
  }

 private:
  FakeClock& clock_;
  bool open_ = false;
};

std::string frame(const std::string& data, int corrupt = 0) {
  std::string f{'\x02', static_cast<char>(data.size() & 0xFF), static_cast<char>(data.size() >> 8)};
  f += data;
  std::uint8_t sum = 0;
  for (char c : data) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
  f += static_cast<char>(static_cast<std::uint8_t>(0x100 - sum + corrupt));
  return f;
}

struct LinkFixture : ::testing::Test {
  FakeClock clock;
  ScriptedLine line{clock};
  test::FakePrompts prompts;
  common::NoProgress progress;
  LoggerLink link{line, prompts, progress, clock};
};

using Packets = LinkFixture;

TEST_F(Packets, ABadPacketIsNakedAndTheResendTakenOnce) {
  line.incoming = "\x41\x42" + frame("hello", 1);  // stray bytes, then a bad checksum
  line.replies = {frame("hello"), frame("next")};
  const PacketResult p = link.receivePacket();
  ASSERT_EQ(p.status, LinkStatus::Ok);
  EXPECT_EQ(p.data, "hello");
  const std::string nakThenAck{static_cast<char>(kNak), static_cast<char>(kAck)};
  EXPECT_EQ(line.sent, nakThenAck);
  EXPECT_EQ(link.receivePacket().data, "next");
}

TEST_F(Packets, ALengthOfTwoRightAfterStxIsALength) {
  line.incoming = frame("\x02\x07");  // STX, 02h 00h: two data bytes that are themselves STX-like
  const PacketResult p = link.receivePacket(4);
  ASSERT_EQ(p.status, LinkStatus::Ok);
  EXPECT_EQ(p.data, std::string("\x02\x07"));
}

TEST_F(Packets, ImpossibleLengthsAreRefusedWithoutReadingData) {
  for (const std::string& bad : {std::string("\x02\x00\x05", 3), std::string("\x02\x02\x02", 3),
                                 std::string("\x02\x00\x00", 3)}) {
    SCOPED_TRACE(static_cast<int>(static_cast<std::uint8_t>(bad[2])));
    line.sent.clear();
    line.incoming = bad;  // a high byte of 5, a length of 514, a length of 0
    line.replies = {frame("ok")};
    const PacketResult p = link.receivePacket();
    ASSERT_EQ(p.status, LinkStatus::Ok);
    EXPECT_EQ(p.data, "ok");
    EXPECT_EQ(line.count(kNak), 1);
  }
}

TEST_F(Packets, SynIsAnsweredOnTheFirstAndEveryTwentiethThenThePacketCounts) {
  line.incoming = std::string(45, '\x16') + frame("data");
  const PacketResult p = link.receivePacket();
  ASSERT_EQ(p.status, LinkStatus::Ok);
  EXPECT_EQ(line.count(kSyn), 3);  // SYN 1, 21 and 41
}

// A packet that keeps failing is a failure: no filler is ever acknowledged in its place.
TEST_F(Packets, APacketThatKeepsFailingEndsInAFailureNotInFiller) {
  line.incoming = frame("abcd", 7);
  for (int i = 0; i < 40; ++i) line.replies.push_back(frame("abcd", 7));
  const PacketResult p = link.receivePacket(4);
  EXPECT_EQ(p.status, LinkStatus::Failed);
  EXPECT_TRUE(p.data.empty());
  EXPECT_EQ(line.count(kAck), 0);
  EXPECT_NE(p.error.find("bad packets"), std::string::npos);
}

TEST_F(Packets, ASilentBoxEndsWithinBoundedTime) {
  const double start = clock.t;
  const PacketResult p = link.receivePacket();
  EXPECT_EQ(p.status, LinkStatus::Failed);
  EXPECT_LT(clock.t - start, 30);
}

TEST_F(Packets, AbortIsAskedAndEndsTheWait) {
  struct OneAbort : common::Progress {
    void step(long long, long long, std::string_view) override {}
    bool abortRequested() override { return std::exchange(pressed, false); }
    bool pressed = true;
  } abort;
  prompts.answers = {common::Answer::Yes};
  LoggerLink aborting(line, prompts, abort, clock);
  const PacketResult p = aborting.receivePacket();
  EXPECT_EQ(p.status, LinkStatus::Aborted);
  ASSERT_EQ(prompts.asked.size(), 1u);
  EXPECT_EQ(prompts.asked[0].text, "Stop downloading data ?");
  EXPECT_EQ(line.count(kAbortByte), 1);
}

using Identify = LinkFixture;

TEST_F(Identify, BusyAndMenuRepliesStartOverThenTheIdentityIsTaken) {
  line.answerEveryWrite = true;
  const std::string identity{33, 0, 0, 0, 2, 5, 0};
  // E0 E1 E2 -> SYNs; 90h; E0 E1 E2 -> identity.
  line.replies = {"", "", std::string(8, '\x16'), "\x16\x90", "", "", identity};
  IdentifyOptions o;
  o.devices = {"/dev/null"};
  o.fixedPort = true;
  const IdentifyResult r = IdentifyLogger(link, o);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.identity.model(), 33);
  EXPECT_EQ(r.identity.versionText(), "2.05");
  EXPECT_EQ(r.identity.statusLine(), "Getting data from Varnix V2.05 Model 33 ");
}

TEST_F(Identify, AnUnknownModelCodeIsAnError) {
  line.answerEveryWrite = true;
  line.replies = {"", "", std::string{99, 0, 0, 0, 2, 5, 0}};
  IdentifyOptions o;
  o.devices = {"/dev/null"};
  const IdentifyResult r = IdentifyLogger(link, o);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.error.find("unknown model code 99"), std::string::npos);
}

// A download that finds no box names every port it tried, the chosen one
// first, and a Com number without a device is not opened.
TEST_F(Identify, NoAnswerNamesEveryPortTriedTheChosenOneFirst) {
  IdentifyOptions o;
  o.devices = {"/dev/ttyUSB1", "", "/dev/ttyUSB0"};
  o.names = {"Com Port 2 (/dev/ttyUSB1)", "Com Port 1 (no serial device)",
             "Com Port 3 (/dev/ttyUSB0)"};
  std::vector<std::string> shown;
  o.status = [&](const std::string& t) { shown.push_back(t); };
  const IdentifyResult r = IdentifyLogger(link, o);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error,
            "no answer on Com Port 2 (/dev/ttyUSB1); Com Port 1 (no serial device); no answer on "
            "Com Port 3 (/dev/ttyUSB0)");
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown.front(), "Trying Com Port 2 (/dev/ttyUSB1), Attempt # 1");
  EXPECT_EQ(shown.back(), "Trying Com Port 3 (/dev/ttyUSB0), Attempt # 3");
}

TEST_F(Identify, SegmentRecordIsCheckedBeforeUse) {
  line.answerEveryWrite = true;
  line.replies = {std::string{0, 0, 21, 0x24}};
  SegmentRecord s = QuerySegments(link);
  ASSERT_TRUE(s.ok);
  EXPECT_EQ(s.analogChannels, 19);
  EXPECT_EQ(s.note, "NumMaxAnalogChannels% = 21, but was set to 19.");
  EXPECT_EQ(s.segments, 4);
  EXPECT_EQ(s.lastRecorded, 2);
  line.replies = {std::string{0, 0, 20, 0x30}};  // no segments at all
  EXPECT_FALSE(QuerySegments(link).ok);
}

TEST_F(Identify, StartOnARecordingFirstGenerationBoxSendsNothing) {
  line.answerEveryWrite = true;
  line.replies = {"", std::string("\x01>", 2)};  // 97h, CR: recording, memory OK
  LoggerIdentity first;
  first.bytes = {64, 0, 0, 0, 1, 10, 7};
  const ControlResult r = RecordingControl(link, first, RecordingAction::Start, prompts);
  EXPECT_TRUE(r.ok);
  EXPECT_FALSE(r.sent);
  EXPECT_EQ(line.sent.find('\x96'), std::string::npos);
}

TEST(LoggerStatus, StatusBytesDecode) {
  struct Case {
    std::string reply;
    bool known, recording;
    std::string memory;
  };
  for (const Case& c : std::vector<Case>{{std::string("\x11>", 2), true, true, "Low"},
                                         {std::string("\x00>", 2), true, false, "OK"},
                                         {std::string("\x7F\x20>", 3), true, false, "Full"},
                                         {std::string("\x41>", 2), true, true, "Bad"},
                                         {">", false, false, ""}}) {
    const BoxStatus s = decodeStatus(c.reply);
    EXPECT_EQ(s.known, c.known);
    EXPECT_EQ(s.recording, c.recording);
    EXPECT_EQ(s.memory, c.memory);
  }
  BoxStatus s = decodeStatus(std::string("\x11>", 2));
  EXPECT_EQ(s.recordingText(), "Recording: Yes");
  EXPECT_EQ(s.memoryText(), "Memory Low");
}

TEST(LoggerDecode, SamplesAsTheBoxSendsThem) {
  // Timer: 100, 100, 100 ticks at N0/N1/N3 = 1000 ticks a second.
  const auto pre = parsePreamble2("1000,1,5,1,1,Timer 1", false);
  ASSERT_TRUE(pre);
  EXPECT_EQ(pre->kind, ChannelKind::Timer);
  SampleDecoder timer(ChannelKind::Timer, 0, false, 0, 0, pre->tickRate());
  timer.feed(std::string("\x64\x00\x00\x00\x64\x00", 6));  // a value split between packets
  timer.feed(std::string("\x00\x00\x64\x00\x00\x00", 6));
  ASSERT_EQ(timer.times().size(), 3u);
  EXPECT_DOUBLE_EQ(timer.times()[0], 0.1);
  EXPECT_DOUBLE_EQ(timer.times()[2], 0.3);

  // RPM: the first sample is not part of the recording; FFFFh is a drop-out.
  SampleDecoder rpm(ChannelKind::Rpm, 600000, false, 0, 1, 1);
  rpm.feed(std::string("\x12\x34\xFF\xFF\x00\x64\x00\x00\xEA\x60", 10));
  EXPECT_EQ(rpm.samples(), (std::vector<std::int16_t>{0, 6000, 0, 10}));
  EXPECT_EQ(rpm.dropOuts(), 1);

  EXPECT_EQ(decodeRpm(0, 600000, true), -99);  // first generation: no pulse is missing
  EXPECT_EQ(decodeRpm(1, 600000, false), 32767);
  EXPECT_EQ(decodeAnalog(static_cast<std::int16_t>(0xFFFE)), 0);
  EXPECT_EQ(decodeAnalog(static_cast<std::int16_t>(0x0FFF)), 4095);

  // Divisors of zero would divide K by zero: such a preamble is refused.
  EXPECT_FALSE(parsePreamble2("16000000,0,1,1,1,RPM", false));
  EXPECT_FALSE(parsePreamble2("16000000,8,1", false));
  const auto engine = parsePreamble2("16000000,8,40000,8,1,ENGINE CYL 1", true);
  ASSERT_TRUE(engine);
  EXPECT_EQ(engine->kind, ChannelKind::EngineRpm);
  EXPECT_EQ(engine->freq(), 320000);
  EXPECT_EQ(rpmConstant2(*engine, 2), 7500000);

  const auto first = parsePreamble1("2000000 50,ENGINE CYL");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->clock, 2000000);
  EXPECT_EQ(first->rate, 50);
  EXPECT_EQ(first->kindNumber, 1);
  EXPECT_EQ(parsePreamble1("2000000 50,LAP32")->kind, ChannelKind::LapTimer);
  EXPECT_FALSE(parsePreamble1("garbage"));
}

// Internal thermocouples share one input: a value stands for 8 / count samples
// of the recording, the factor that makes the channel as long as its group.
TEST(LoggerDecode, SlowThermocoupleFillsTheSamplesItStandsFor) {
  const auto tc = parsePreamble2("16000000,8,40000,8,8,ANALOG_A/D EGT CYL #1", false);
  const auto plain = parsePreamble2("16000000,8,40000,8,8,ANALOG_A/D OIL", false);
  ASSERT_TRUE(tc && plain);
  // samples, group samples -> factor (each channel lost its first sample)
  for (auto [n, group, factor] : {std::tuple{100u, 799u, 8},
                                  {200u, 799u, 4},
                                  {400u, 799u, 2},
                                  {100u, 800u, 8},
                                  {100u, 500u, 1},
                                  {800u, 799u, 1},
                                  {0u, 799u, 1}})
    EXPECT_EQ(thermocoupleRepeat(*tc, n, group), factor) << n << " " << group;
  EXPECT_EQ(thermocoupleRepeat(*plain, 100, 799), 1);  // only thermocouples are slowed down

  std::vector<std::int16_t> v{10, 20, 30};
  repeatSamples(v, 4, 13);  // the group is 13 samples long: the last value is held
  EXPECT_EQ(v, (std::vector<std::int16_t>{10, 10, 10, 10, 20, 20, 20, 20, 30, 30, 30, 30, 30}));
  repeatSamples(v, 1, 6);  // and a longer channel is cut to the group
  EXPECT_EQ(v, (std::vector<std::int16_t>{10, 10, 10, 10, 20, 20}));
}

// Check RPMs shows the box's newest tach line: the 28 characters before the
// last CR that follows a TAB, once more than 50 characters have come.
TEST(LoggerRpmCheck, ShowsTheNewestTachLineOrTimesOut) {
  const std::string line = "  6012\t  3050\t     0\t  1200\t\r";
  EXPECT_EQ(rpmCheckLine(line), "");  // 31 characters: not enough yet
  const std::string two = "T R\r\n" + line + "\n  6100\t  3100\t     0\t  1210\t\r\n";
  EXPECT_EQ(rpmCheckLine(two), "  6100\t  3100\t     0\t  1210\t");
  EXPECT_EQ(rpmCheckLine(std::string(60, 'x') + "\r"), "");  // no TAB before the CR

  RpmCheckReader reader(100.0);
  EXPECT_EQ(reader.take("T R\r\n  6012\t  30", 100.5), std::nullopt);
  EXPECT_EQ(reader.take(two.substr(7), 101.0), "  6100\t  3100\t     0\t  1210\t");
  EXPECT_EQ(reader.take("  61", 103.5), std::nullopt);
  EXPECT_EQ(reader.take("", 104.0), kRpmCheckTimedOut);  // 3 s since the last line
  EXPECT_EQ(reader.take("", 105.0), std::nullopt);       // and it keeps trying
}

namespace fs = std::filesystem;

class InstallNewTest : public store::testing::SpecFileTest {
 protected:
  fs::path folder() const { return prog("vnxdata/Club"); }
  fs::path cfg() const { return folder() / "Session.CFG"; }
  fs::path scratch() const { return folder() / ".~dl-Session"; }
  void downloaded() {
    store::testing::writeBytes(folder() / ".~dl-Session.DAT", "new dat");
    store::testing::writeBytes(folder() / ".~dl-Session.LAP", "new lap");
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder()))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
};

// The earlier test is replaced file by file; one whose extension was spelt in
// lower case leaves no stale twin, and no scratch or backup name remains.
TEST_F(InstallNewTest, ReplacesAnEarlierTestCompletely) {
  store::testing::writeBytes(folder() / "Session.DAT", "old dat");
  store::testing::writeBytes(folder() / "Session.lap", "old lap");
  store::testing::writeBytes(cfg(), "old cfg");
  downloaded();
  EXPECT_EQ(installNewTest(state, scratch(), cfg(), prompts), "");
  EXPECT_EQ(names(), (std::vector<std::string>{"Session.CFG", "Session.DAT", "Session.LAP"}));
  EXPECT_EQ(store::testing::readBytes(folder() / "Session.DAT"), "new dat");
  EXPECT_EQ(store::testing::readBytes(folder() / "Session.LAP"), "new lap");
  EXPECT_NE(store::testing::readBytes(cfg()), "old cfg");
  EXPECT_EQ(state.CurrentTestPath, cfg().string());
}

// When the .CFG can't be saved (here a symbolic link, which a save refuses to
// replace), the earlier test comes back whole, or no partial new test remains.
TEST_F(InstallNewTest, AFailedSaveLeavesTheEarlierTestOrNothing) {
  for (const bool earlier : {true, false}) {
    SCOPED_TRACE(earlier ? "earlier test" : "new name");
    fs::remove_all(folder());
    fs::create_directories(folder());
    if (earlier) {
      store::testing::writeBytes(folder() / "Session.DAT", "old dat");
      store::testing::writeBytes(folder() / "Session.LAP", "old lap");
      store::testing::writeBytes(outside("Elsewhere.CFG"), "old cfg");
    }
    fs::create_symlink(outside("Elsewhere.CFG"), cfg());  // dangling without an earlier test
    downloaded();
    state.CurrentTestPath = "before";
    EXPECT_NE(installNewTest(state, scratch(), cfg(), prompts), "");
    EXPECT_EQ(state.CurrentTestPath, "before");
    // The scratch files are the caller's to remove; only they may remain besides the old test.
    fs::remove(folder() / ".~dl-Session.DAT");
    fs::remove(folder() / ".~dl-Session.LAP");
    if (earlier) {
      EXPECT_EQ(names(), (std::vector<std::string>{"Session.CFG", "Session.DAT", "Session.LAP"}));
      EXPECT_EQ(store::testing::readBytes(folder() / "Session.DAT"), "old dat");
      EXPECT_EQ(store::testing::readBytes(folder() / "Session.LAP"), "old lap");
      EXPECT_EQ(store::testing::readBytes(cfg()), "old cfg");
    } else {
      EXPECT_EQ(names(), (std::vector<std::string>{"Session.CFG"}));  // only the link
    }
  }
}

// A save into the shipped examples goes to My-Tests: the new .DAT and .LAP
// would be paired there with the example's earlier .CFG. Nothing is done.
TEST_F(InstallNewTest, TheExamplesFolderIsRefusedBeforeAnythingMoves) {
  const fs::path examples = prog("vnxdata/EXAMPLES");
  fs::create_directories(examples);
  store::testing::writeBytes(examples / "Session.DAT", "old dat");
  store::testing::writeBytes(examples / "Session.LAP", "old lap");
  store::testing::writeBytes(examples / "Session.CFG", "old cfg");
  store::testing::writeBytes(examples / ".~dl-Session.DAT", "new dat");
  store::testing::writeBytes(examples / ".~dl-Session.LAP", "new lap");
  const fs::path target = examples / "Session.CFG";
  EXPECT_NE(checkNewTestTarget(target, true), "");
  EXPECT_NE(installNewTest(state, examples / ".~dl-Session", target, prompts), "");
  EXPECT_EQ(store::testing::readBytes(examples / "Session.DAT"), "old dat");
  EXPECT_EQ(store::testing::readBytes(examples / "Session.LAP"), "old lap");
  EXPECT_EQ(store::testing::readBytes(examples / "Session.CFG"), "old cfg");
  EXPECT_FALSE(fs::exists(prog("vnxdata/My-Tests/Session.CFG")));
}

// Two installs never run in one folder at once: the second one stops untouched.
TEST_F(InstallNewTest, AnInstallRunningInTheFolderIsNotJoined) {
  store::testing::writeBytes(folder() / "Session.DAT", "old dat");
  downloaded();
  const store::InstallLock running(folder());
  ASSERT_TRUE(running.held());
  EXPECT_NE(installNewTest(state, scratch(), cfg(), prompts), "");
  const std::vector<std::string> untouched{".~dl-Session.DAT", ".~dl-Session.LAP", "Session.DAT"};
  EXPECT_EQ(names(), untouched);
}

}  // namespace
}  // namespace vnx::logger
