// Live sessions against scripted boxes of each family on an in-memory line
// with a fake clock: start sequences, readings and their conversion,
// requests, time-outs and the program-side recording.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>

#include "core/channels/logger_types.h"
#include "core/logger/live_readings.h"
#include "core/logger/logger_link.h"
#include "fake_prompts.h"

namespace vnx::logger {
namespace {

// Time moves only when ScriptedBox::waitForBytes adds each wait to t, so a test can measure how
// long the session waited, as the silent-box test does with its six-second bound.
class FakeClock final : public Clock {
 public:
  double t = 5000;
  double seconds() override { return t; }
};

// A box that answers each write through `respond`; `stream` feeds a box that
// sends by itself, once per wait.
class ScriptedBox final : public BytePort {
 public:
  // The box keeps a reference to the clock, so the clock must outlive it; LiveFixture declares
  // clock before box for this reason.
  explicit ScriptedBox(FakeClock& clock) : clock_(clock) {}
  // Each write's reply is appended to incoming inside write(), so it is readable at once with no
  // wait; setting respond to nullptr turns the box silent, which is how the tests simulate a lost
  // line.
  std::function<std::string(const std::string&)> respond;
  // Called once per waitForBytes, after the clock has moved on, so a streaming box yields exactly
  // one chunk per wait the session makes.
  std::function<std::string()> stream;
  std::string incoming;
  std::string sent;
  // Unlike sent, each write is kept as its own entry, so writesOf can count whole commands.
  std::vector<std::string> writes;
  std::vector<std::string> opened;

  std::vector<std::string> broken;  // devices that will not open

  // Every attempt is recorded in opened, failed ones included; open_ becomes false for a broken
  // device, so isOpen() reflects the last attempt.
  bool open(const std::string& device, int) override {
    opened.push_back(device);
    return open_ = std::find(broken.begin(), broken.end(), device) == broken.end();
  }
  void close() override { open_ = false; }
  bool isOpen() const override { return open_; }
  bool write(std::string_view bytes) override {
    sent += bytes;
    writes.emplace_back(bytes);
    if (respond) incoming += respond(std::string(bytes));
    return true;
  }
  std::size_t bytesWaiting() override { return incoming.size(); }
  // Hands out at most max bytes from the front and drops them from incoming; with fewer pending it
  // returns what there is, possibly an empty string.
  std::string read(std::size_t max) override {
    std::string out = incoming.substr(0, max);
    incoming.erase(0, out.size());
    return out;
  }
  // A 100 ms wait advances the clock by 0.1 s.
  void waitForBytes(int ms) override {
    clock_.t += ms / 1000.0;
    if (stream) incoming += stream();
  }
  void setLines(bool, bool) override {}
  bool lost() const override { return false; }
  std::string errorText() const override { return {}; }
  // Only a write equal byte for byte to w counts, so a command sent in pieces or with extra bytes
  // appended is not counted.
  int writesOf(const std::string& w) const {
    return static_cast<int>(std::count(writes.begin(), writes.end(), w));
  }

 private:
  FakeClock& clock_;
  bool open_ = false;
};

// Little-endian word: 30000 is 7530h and becomes the bytes 30h, 75h.
std::string le16(int v) {
  return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

// Builds 02h, the data length as a little-endian word, the data, then a byte that brings the
// data's sum to zero modulo 256; when the data already sums to zero, 0x100 cast to uint8_t gives
// 0.
std::string packet(const std::string& data) {
  std::string f{'\x02', static_cast<char>(data.size() & 0xFF), static_cast<char>(data.size() >> 8)};
  f += data;
  std::uint8_t sum = 0;
  for (char c : data) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
  f += static_cast<char>(static_cast<std::uint8_t>(0x100 - sum));
  return f;
}

std::string b(int v) {
  return std::string(1, static_cast<char>(v));
}

// Engine PPR 2 is what the RPM expectations divide by; fixedPort keeps the search on the first
// device unless a test clears it.
LiveSetup setupFor(int type) {
  LiveSetup setup;
  setup.specs.fields[0] = std::to_string(type);
  setup.specs.fields[2] = "0";
  setup.specs.fields[4] = "1";
  channels::setDefaultLayout(setup.specs.channels, type);
  setup.devices = {"/dev/one", "/dev/two"};
  setup.pprs.engine = 2;
  setup.fixedPort = true;
  return setup;
}

// Rows are numbered from 1 here; at() throws for a row past the end, so a short reading fails the
// test instead of reading out of bounds.
const LiveRow& rowOf(const LiveReading& r, int row) {
  return r.rows.at(static_cast<std::size_t>(row - 1));
}

// Members are built in declaration order: clock, then the box that refers to it, then the session
// that uses all four.
struct LiveFixture : ::testing::Test {
  FakeClock clock;
  ScriptedBox box{clock};
  test::FakePrompts prompts;
  common::NoProgress progress;
  LiveSession session{box, clock, prompts, progress};
};

// ---- Varnix II ------------------------------------------------------------

struct LiveVarnixII : LiveFixture {
  // Each frame built while this is positive uses it up and gets a checksum one too high, so 9
  // gives nine bad frames and then good ones.
  int badSums = 0;  // frames sent with a wrong checksum before a good one
  int rpmStatus = 0x01;
  // One entry is consumed per EFh request, in order.
  std::deque<int> counts;  // row 6 of the next frames (2048 when empty)
  int analogChannels = 20;
  std::string analogHigh = std::string(3, '\0');  // the E6h reply: analog rows 14..25
  // Layout: ACK, switch byte 1, the period word for row 1, the count word for row 6, then the byte
  // that makes the body's sum zero modulo 256; a spoiled frame's sum is 1 instead.
  std::string frame(int period, int count) {
    std::string body = b(1) + le16(period) + le16(count);  // switch 26 on; row 1; row 6
    unsigned sum = 0;
    for (char c : body) sum += static_cast<std::uint8_t>(c);
    // The comma expression decrements badSums and yields 1.
    const int spoil = badSums > 0 ? (--badSums, 1) : 0;
    return b(kAck) + body + b((0x100 - (sum & 0xFF) + spoil) & 0xFF);
  }
  void SetUp() override {
    // Replies are picked by the first byte of each write; E0h's third reply byte is
    // analogChannels, which the battery test varies, and any command not listed gets no reply.
    box.respond = [this](const std::string& w) -> std::string {
      switch (static_cast<std::uint8_t>(w[0])) {
        case 0xE0:
          return std::string("\x00\x00", 2) + b(analogChannels) + b(0x11);
        case 0xE2:
          return b(rpmStatus);
        case 0xE3:
          return b(0x01);
        case 0xE6:
          return analogHigh;
        case 0xE5:
          return b(0x01);
        case 0xDE:
          return packet("2000000,2,8,1,1");
        case 0xEF: {
          // 2048 is the count the tests expect to read as 2.5 on a 0-5 V sensor.
          int count = 2048;
          if (!counts.empty()) {
            count = counts.front();
            counts.pop_front();
          }
          return frame(30000, count);
        }
        case 0x97:
          return std::string("\x00>", 2);
        default:
          return {};
      }
    };
  }
  // Row 6 is a 0-5 V analog channel and row 26 a switch, matching the rows frame() carries besides
  // row 1.
  LiveSetup setup() {
    LiveSetup s = setupFor(channels::kVarnixII);
    s.specs.channels[6].used = 1;
    s.specs.channels[6].sensor = "Std 0-5 Volts";
    s.specs.channels[26].used = 1;
    return s;
  }
};

TEST_F(LiveVarnixII, StartTellsTheBoxItsChannelsAndAReadingIsConverted) {
  ASSERT_TRUE(session.start(setup()).ok) << session.status();
  EXPECT_DOUBLE_EQ(session.liveClock(), 1'000'000);
  // Each channel command must go out exactly once; the empty prompt list below shows that statuses
  // agreeing with the table raise no question.
  EXPECT_EQ(box.writesOf(b(0xEC) + b(0x01)), 1);
  EXPECT_EQ(box.writesOf(b(0xED) + b(0x01)), 1);
  EXPECT_EQ(box.writesOf(b(0xEE) + b(0x01) + std::string(3, '\0')), 1);
  EXPECT_TRUE(prompts.asked.empty());

  const LiveReading r = session.cycle();
  ASSERT_TRUE(r.frame);
  EXPECT_EQ(rowOf(r, 1).text, "1000");  // 1,000,000 × 60 / 2 / 30000
  EXPECT_DOUBLE_EQ(rowOf(r, 6).value, 2.5);
  EXPECT_EQ(rowOf(r, 6).text, "2.5");
  EXPECT_EQ(rowOf(r, 26).text, "On");
  // Each value with the unit its sensor conversion gives.
  EXPECT_EQ(rowOf(r, 1).unit, "RPM");
  EXPECT_EQ(rowOf(r, 6).unit, "Volts");
  EXPECT_EQ(rowOf(r, 26).unit, "");
  // A row the table leaves unused is still in the reading, shown as n/a.
  EXPECT_EQ(rowOf(r, 7).text, "n/a");
  EXPECT_FALSE(rowOf(r, 7).used);
  EXPECT_EQ(rowOf(r, 6).warning, 0);

  // Outside a limit shows that limit's level; the higher level wins.
  session.setWarnings({{6, 1, 0, 2.4}, {6, 2, 0, 2.45}, {1, 2, 0, 5000}});
  const LiveReading w = session.cycle();
  EXPECT_EQ(rowOf(w, 6).warning, 2);
  EXPECT_EQ(rowOf(w, 1).warning, 0);
}

TEST_F(LiveVarnixII, BadChecksumsAreRetriedAndTheTenthIsReported) {
  ASSERT_TRUE(session.start(setup()).ok);
  // Nine bad frames are absorbed by retries; ten make the cycle report no frame while the session
  // goes on.
  badSums = 9;
  EXPECT_TRUE(session.cycle().frame);
  badSums = 10;
  const LiveReading r = session.cycle();
  EXPECT_FALSE(r.frame);
  EXPECT_FALSE(r.ended);
  EXPECT_TRUE(prompts.wasShown("10 Check Sum Errors."));
}

TEST_F(LiveVarnixII, ACalibrationAverageStartsAgainWhenTheFirstTwoReadingsJump) {
  ASSERT_TRUE(session.start(setup()).ok);
  // The jump from 100 to 2000 restarts the average; the test then requires every queued count to
  // be used and the result to be 2.500.
  counts = {100, 2000, 2040, 2056, 2048, 2048, 2048, 2048, 2048, 2048, 2048, 2048};
  const LiveAverage volts = session.readChannelAverage(6, 1, "0-5 V");
  ASSERT_TRUE(volts.ok) << volts.error;
  EXPECT_EQ(volts.text, "2.500");
  EXPECT_TRUE(counts.empty());
  const LiveAverage rpm = session.readChannelAverage(1, 5);
  ASSERT_TRUE(rpm.ok);
  EXPECT_EQ(rpm.text, "1000");
  // With no replies no frame arrives, so the average must fail rather than return a value.
  box.respond = nullptr;
  EXPECT_FALSE(session.readChannelAverage(6, 2).ok);
}

// A 19-channel box, or one whose count is out of range (reported, then taken
// as 19), has no battery voltage: it is dropped from the frame.
TEST_F(LiveVarnixII, BatteryVoltageIsDroppedFromTheFrameOfA19ChannelBox) {
  for (const int count : {19, 21}) {
    SCOPED_TRACE(count);
    analogChannels = count;
    // The session is started again on each pass, so writes and prompts are cleared to count only
    // this start.
    box.writes.clear();
    prompts.asked.clear();
    // Although the box reports its battery row, the EEh write checked below still carries three
    // zero bytes.
    analogHigh = std::string("\0\x08\0", 3);  // bit 19: row 25, the box's battery
    ASSERT_TRUE(session.start(setup()).ok);
    EXPECT_TRUE(prompts.wasShown("This version of Firmware does not support Battery Voltage."));
    EXPECT_EQ(prompts.wasShown("NumMaxAnalogChannels% = 21, but was set to 19."), count == 21);
    EXPECT_EQ(box.writesOf(b(0xEE) + b(0x01) + std::string(3, '\0')), 1);
    EXPECT_TRUE(session.cycle().frame);  // the frame is as long as the box sends it
  }
}

TEST_F(LiveVarnixII, AStatusThatDiffersFromTheTableIsListed) {
  // Row 6 is also switched off in the table here, so the listed mismatch names both rows 2 and 6.
  rpmStatus = 0x03;  // row 2 on in the box, off in the table
  LiveSetup s = setup();
  s.specs.channels[6].used = 0;
  ASSERT_TRUE(session.start(s).ok);
  EXPECT_TRUE(prompts.wasShown("Channels 2, 6,  status in the Varnix II box are not matching"));
}

TEST_F(LiveVarnixII, ASilentBoxOnAFixedPortIsGivenUpAfterTheThirdAttempt) {
  ASSERT_TRUE(session.start(setup()).ok);
  box.respond = nullptr;
  std::vector<std::string> statuses;
  LiveReading r;
  // On a fixed port each silent cycle is one attempt; the loop stops as soon as a reading ends the
  // session.
  for (int i = 0; i < 10 && !r.ended; ++i) {
    const double before = clock.t;
    r = session.cycle();
    EXPECT_LE(clock.t - before, 6.0);  // every wait is bounded
    statuses.push_back(r.status);
  }
  ASSERT_TRUE(r.ended);
  EXPECT_TRUE(r.searchGaveUp);
  // rfind with position 0 checks that the status starts with this text.
  EXPECT_EQ(statuses.front().rfind("Checking Com Port #1 , Attempt #1  (", 0), 0u)
      << "names the device: " << statuses.front();
  EXPECT_EQ(statuses.size(), 3u);
  EXPECT_NE(r.error.find("Lost (or never established) Communications."), std::string::npos);
  EXPECT_TRUE(prompts.wasShown("arbitrary readings"));  // the demo offer, answered No
}

TEST_F(LiveVarnixII, DemoReadingsClimbThroughTheConversion) {
  ASSERT_TRUE(session.start(setup()).ok);
  session.setDemo(true);
  EXPECT_EQ(rowOf(session.cycle(), 1).text, "2000");
  EXPECT_EQ(rowOf(session.cycle(), 1).text, "2040");
  session.setUpdateRate(4);
  // The climb is 400 RPM a second: 40 a reading at ten per second, 100 at four, so 2040 becomes
  // 2140.
  EXPECT_EQ(rowOf(session.cycle(), 1).text, "2140");
  // A rate of 11 is refused and the rate set before stays.
  EXPECT_FALSE(session.setUpdateRate(11));
  EXPECT_EQ(session.updateRate(), 4);
}

TEST_F(LiveVarnixII, MovingToAnotherPortAsksOnceToKeepIt) {
  LiveSetup s = setup();
  s.fixedPort = false;
  ASSERT_TRUE(session.start(s).ok);
  auto answering = box.respond;
  box.respond = nullptr;
  // Three silent cycles on a port that is not fixed move the search to the second device.
  for (int i = 0; i < 3; ++i) session.cycle();
  ASSERT_EQ(box.opened.back(), "/dev/two");
  box.respond = answering;
  // The Yes answers the reassign question; the loop collects whichever cycle reports the port to
  // keep.
  prompts.answers.push_back(common::Answer::Yes);
  std::optional<int> reassign;
  for (int i = 0; i < 6; ++i) {
    const LiveReading r = session.cycle();
    if (r.reassignPort) reassign = r.reassignPort;
  }
  EXPECT_EQ(reassign, 2);
  EXPECT_TRUE(prompts.wasShown("it should actually be set to Com Port 2 (/dev/two)"));
  int asked = 0;
  // The question must be asked once only, however many frames follow.
  for (const auto& a : prompts.asked) asked += a.title == "Reassign Com Port # ?";
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(session.status(),
            "Install 'Optical Isolator' for this screen to avoid possible computer damage.");
}

// Frames counted on a port the search has left do not count for the next:
// the question waits for more than three frames on the port it names.
TEST_F(LiveVarnixII, TheReassignQuestionCountsFramesOfThePortItNames) {
  LiveSetup s = setup();
  s.fixedPort = false;
  s.devices = {"/dev/one", "/dev/two", "/dev/three"};
  ASSERT_TRUE(session.start(s).ok);
  const auto answering = box.respond;
  box.respond = nullptr;
  // Silence first moves the search to /dev/two, where two frames arrive, then to /dev/three; the
  // frames seen on /dev/two must not count there.
  for (int i = 0; i < 3; ++i) session.cycle();
  ASSERT_EQ(box.opened.back(), "/dev/two");
  box.respond = answering;
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(session.cycle().frame);
  box.respond = nullptr;
  for (int i = 0; i < 3; ++i) session.cycle();
  ASSERT_EQ(box.opened.back(), "/dev/three");
  box.respond = answering;
  prompts.answers.push_back(common::Answer::Yes);
  for (int frame = 1; frame <= 4; ++frame) {
    const LiveReading r = session.cycle();
    ASSERT_TRUE(r.frame);
    EXPECT_EQ(r.reassignPort, frame == 4 ? std::optional<int>(3) : std::nullopt) << frame;
  }
}

TEST_F(LiveVarnixII, APortThatWillNotOpenSendsTheSearchOnUnlessItIsFixed) {
  LiveSetup s = setup();
  s.fixedPort = false;
  s.devices = {"/dev/p1", "/dev/p2", "/dev/p3", "/dev/p4", "/dev/p5"};
  // The first two devices fail to open, so a search that is not fixed goes on and settles on the
  // third, numbered 3.
  box.broken = {"/dev/p1", "/dev/p2"};
  ASSERT_TRUE(session.start(s).ok);
  EXPECT_EQ(session.portNumber(), 3);
  session.stop();

  // With every device broken, the error names ports 1 to 4 only, though five devices are listed.
  box.broken = s.devices;
  const LiveStart none = session.start(s);
  EXPECT_FALSE(none.ok);
  EXPECT_NE(none.error.find("Available Com Port not found on Ports 1 - 4."), std::string::npos)
      << none.error;
  EXPECT_NE(none.error.find("Com Port 1 (/dev/p1), Com Port 2 (/dev/p2), Com Port 3 (/dev/p3), "
                            "Com Port 4 (/dev/p4)"),
            std::string::npos)
      << none.error;

  // A fixed port is tried alone: only the first device is opened and start fails.
  s.fixedPort = true;
  box.opened.clear();
  EXPECT_FALSE(session.start(s).ok);
  EXPECT_EQ(box.opened, (std::vector<std::string>{"/dev/p1"}));
}

// ---- first generation -------------------------------------------------------

struct LiveFirstGen : LiveFixture {
  int channel = 1;  // the setup channel the box reports
  // Toggled by the 99h-CR and 96h-CR writes, so the tests can see the session enter and leave
  // setup mode.
  bool inSetup = false;
  std::string line = "30000 1000 Swtch3\r\n";
  void SetUp() override {
    box.respond = [this](const std::string& w) -> std::string {
      if (w == std::string("\x99\r")) inSetup = true;
      if (w == std::string("\x96\r")) inSetup = false;
      if (w == std::string("\x97\r")) return std::string("\x01>\r\n", 4);
      // In setup mode a blank reports the channel; with CR it also moves to the next.
      if (w == " \r" || (w == " " && inSetup)) {
        if (!inSetup) return b(0x40) + "x\n";
        // As the setup-reply test shows for 45h, channel 3 with signal, the code is 40h plus twice
        // the zero-based channel plus the signal bit, so channel 1 answers 41h; outside setup it
        // is 40h.
        const std::string reply = b(0x40 + 2 * (channel - 1) + 1) + "x\n";
        if (w == " \r") ++channel;
        return reply;
      }
      // Outside setup a lone blank asks for the next reading line.
      if (w == " ") return line;
      return {};
    };
  }
  LiveSetup setup() {
    LiveSetup s = setupFor(channels::kVarnix4Channel);
    s.specs.channels[3].used = 1;
    return s;
  }
};

TEST_F(LiveFirstGen, FieldsAreRowsAndSwtchMakesChannelThreeASwitch) {
  ASSERT_TRUE(session.start(setup()).ok);
  const LiveReading r = session.cycle();
  ASSERT_TRUE(r.frame);
  // This family's clock differs from Varnix II: the same period 30000 gives 2000 RPM here.
  EXPECT_EQ(rowOf(r, 1).text, "2000");  // 2,000,000 × 60 / 2 / 30000
  EXPECT_EQ(rowOf(r, 3).text, "On");
  // The first reading also read the status for the indicators.
  EXPECT_EQ(r.indicators.recordingText, "Recording: Yes");
  EXPECT_EQ(r.indicators.recordLabel, "Pause");
  // Changing the switch field to Swtch4 turns row 3 Off.
  line = "30000 1000 Swtch4\r\n";
  EXPECT_EQ(rowOf(session.cycle(), 3).text, "Off");
}

TEST_F(LiveFirstGen, NextChannelOnChannelFourLeavesSetupMode) {
  ASSERT_TRUE(session.start(setup()).ok);
  session.cycle();
  prompts.answers.push_back(common::Answer::Yes);
  session.request(LiveRequest::Setup);
  LiveReading r = session.cycle();
  ASSERT_TRUE(r.setup.shown);
  EXPECT_EQ(r.setup.channel, 1);
  EXPECT_EQ(r.setup.lamp, 13);
  // While the panel is up no frame is asked for: a blank would move the box on.
  const int blanks = box.writesOf(" ");
  // While the panel is shown, the number of blank writes must not grow.
  session.cycle();
  EXPECT_EQ(box.writesOf(" "), blanks);
  for (int expected = 2; expected <= 4; ++expected) {
    session.request(LiveRequest::NextChannel);
    r = session.cycle();
    ASSERT_TRUE(r.setup.shown);
    EXPECT_EQ(r.setup.channel, expected);
  }
  const int leaves = box.writesOf(std::string("\x96\r"));
  // Moving past channel 4 closes the panel and sends 96h-CR once; a later ExitSetup without the
  // panel sends nothing.
  session.request(LiveRequest::NextChannel);
  r = session.cycle();
  EXPECT_FALSE(r.setup.shown);
  EXPECT_EQ(box.writesOf(std::string("\x96\r")), leaves + 1);
  // Without the panel, next and exit are not requests at all.
  session.request(LiveRequest::ExitSetup);
  session.cycle();
  EXPECT_EQ(box.writesOf(std::string("\x96\r")), leaves + 1);
}

TEST_F(LiveFirstGen, ABoxFoundInSetupModeIsOfferedToLeaveIt) {
  // The box starts in setup mode; the Yes answer to the prompt makes the session send the exit,
  // after which frames arrive.
  inSetup = true;
  ASSERT_TRUE(session.start(setup()).ok);
  prompts.answers.push_back(common::Answer::Yes);
  const LiveReading r = session.cycle();
  EXPECT_FALSE(r.frame);
  EXPECT_TRUE(prompts.wasShown("Box appears to be in 'Setup Mode'."));
  EXPECT_FALSE(inSetup);
  EXPECT_TRUE(session.cycle().frame);
}

// ---- Umbrax II --------------------------------------------------------------

struct LiveUmbrax : LiveFixture {
  bool streaming = false;
  bool answers = true;
  int counter = 0;
  int row3 = 2048;  // the count of row 3 in the stream
  void SetUp() override {
    // RCRA starts the stream and gets no reply; any other command, while the box answers, is
    // echoed without its last byte between CR-LF pairs and followed by a prompt.
    box.respond = [this](const std::string& w) -> std::string {
      if (w == "RCRA\r") {
        streaming = true;
        return {};
      }
      if (!answers) return {};
      const std::string cmd = w.substr(0, w.size() - 1);
      return "\r\n" + cmd + "\r\n> ";
    };
    // Each wait adds one frame: the FFFFh marker, a rising counter, row 1's period 15000 and row
    // 3's count.
    box.stream = [this]() -> std::string {
      if (!streaming) return {};
      ++counter;
      return "\xFF\xFF" + le16(counter) + le16(15000) + le16(row3);
    };
  }
  LiveSetup setup() {
    LiveSetup s = setupFor(channels::kUmbraxII);
    s.specs.channels[3].used = 1;
    s.specs.channels[3].sensor = "Std 0-5 Volts";
    // Rate choice 3, which the writes below must send as code 25.
    s.specs.fields[5] = "3";
    return s;
  }
};

TEST_F(LiveUmbrax, CommandsAreCheckedThenTheStreamIsRead) {
  ASSERT_TRUE(session.start(setup()).ok);
  // Engine PPR 2, row 2 without one (1); rows 1 and 3 used; rate choice 3 is code 25.
  const std::vector<std::string> expected{
      std::string("SS\x05\0\r", 5), "CDYN\r", "CP21\r", "RP\r", "CAYNNNNNNNNNNN\r",
      std::string("SS\x19\0\r", 5), "RCRA\r"};
  EXPECT_EQ(box.writes, expected);
  const LiveReading r = session.cycle();
  ASSERT_TRUE(r.frame);
  // 444,444.44 × 60 / 2 / 15000
  EXPECT_EQ(rowOf(r, 1).text, "889");
  EXPECT_DOUBLE_EQ(rowOf(r, 3).value, 2.5);
  // Made-up readings are for a Varnix II: the stream goes on being read.
  session.setDemo(true);
  // The request is refused on this family, so demo() stays false.
  EXPECT_FALSE(session.demo());
}

TEST_F(LiveUmbrax, ASilentBoxIsAskedAboutThreeTimesThenGivenUp) {
  answers = false;
  // Two Yes answers are queued for the retry question; the test fixes the total at 15 SS writes
  // before start fails.
  prompts.answers = {common::Answer::Yes, common::Answer::Yes};
  const LiveStart s = session.start(setup());
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(box.writesOf(std::string("SS\x05\0\r", 5)), 15);
  EXPECT_TRUE(prompts.wasShown("Did you want to try to connect again?"));
  EXPECT_TRUE(prompts.wasShown("Umbrax II not responding.  Check your serial cable"));
  EXPECT_NE(s.error.find("Umbrax II not responding"), std::string::npos);
}

TEST_F(LiveUmbrax, StartRecordsTheStreamAndStopEndsLiveReadings) {
  ASSERT_TRUE(session.start(setup()).ok);
  session.cycle();
  session.request(LiveRequest::Start);
  LiveReading r = session.cycle();
  EXPECT_EQ(r.indicators.recordingText, "Recording: Yes");
  EXPECT_EQ(r.indicators.recordLabel, "Stop");
  EXPECT_EQ(r.indicators.button, "F2");
  // Five more cycles leave the recording at least five 8-byte frames, the bound checked below.
  for (int i = 0; i < 5; ++i) session.cycle();
  session.request(LiveRequest::Stop);
  r = session.cycle();
  EXPECT_TRUE(r.ended);
  EXPECT_TRUE(r.error.empty());
  ASSERT_TRUE(session.hasRecording());
  const LiveRecording rec = session.takeRecording();
  // The recorded channel use is the letter string the CA command sent.
  EXPECT_EQ(rec.channelUse, "YNYNNNNNNNNNNN");
  EXPECT_EQ(rec.rate, 25);
  std::string joined;
  for (const auto& c : rec.chunks) joined += c.bytes;
  EXPECT_GE(joined.size(), 5 * 8u);
  EXPECT_EQ(joined.substr(0, 2), "\xFF\xFF");
  // Chunk times must never go backwards.
  for (std::size_t i = 1; i < rec.chunks.size(); ++i)
    EXPECT_GE(rec.chunks[i].seconds, rec.chunks[i - 1].seconds);
}

// A full recording stops and says so, instead of showing "Recording: Yes"
// while dropping the stream; neither the recording switch nor a later start
// may throw it away.
TEST_F(LiveUmbrax, ARecordingKeepsAtMost32000ChunksThenStopsAndSaysSo) {
  LiveSetup s = setup();
  s.specs.channels[3].sensor = "Recording Switch";
  // A count of 3000 keeps the recording switch on for every frame.
  row3 = 3000;  // the switch is on throughout
  ASSERT_TRUE(session.start(s).ok);
  LiveReading r;
  for (int i = 0; i < 8 && !r.indicators.recording; ++i) r = session.cycle();
  ASSERT_TRUE(r.indicators.recording);
  // The loop runs until recording stops by itself, which the chunk limit forces.
  for (int i = 0; i < 40000 && r.indicators.recording; ++i) r = session.cycle();
  EXPECT_EQ(r.indicators.recordingText, "Recording: No");
  EXPECT_EQ(r.indicators.button, "F1");
  EXPECT_EQ(std::count(r.messages.begin(), r.messages.end(), kRecordingFullText), 1);
  // Readings must keep arriving for six seconds after the recording filled.
  const double full = clock.t;
  while (clock.t - full < 6) EXPECT_TRUE(session.cycle().frame);  // readings go on
  EXPECT_FALSE(session.recordingInProgress());
  session.request(LiveRequest::Start);
  r = session.cycle();
  EXPECT_FALSE(r.indicators.recording);
  int told = 0;
  for (const auto& a : prompts.asked) told += a.text == kRecordingFullText;
  // Once when the recording filled and once for the start requested by hand.
  EXPECT_EQ(told, 2);  // when it filled, and for the start asked by hand
  const LiveRecording rec = session.takeRecording();
  EXPECT_EQ(rec.chunks.size(), kMaxRecordedChunks);
  EXPECT_TRUE(rec.full);
}

// The recording switch starts and stops the program's recording, and a
// switch that is off when readings begin does not end them.
TEST_F(LiveUmbrax, TheRecordingSwitchStartsAndStopsRecording) {
  LiveSetup s = setup();
  s.specs.channels[3].sensor = "Recording Switch";
  // The switch reads off for the first eight cycles, and the session must neither end nor record.
  row3 = 0;
  ASSERT_TRUE(session.start(s).ok);
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(session.cycle().ended);
  EXPECT_FALSE(session.recordingInProgress());
  row3 = 3000;
  for (int i = 0; i < 8 && !session.recordingInProgress(); ++i) session.cycle();
  ASSERT_TRUE(session.recordingInProgress());
  const double started = clock.t;
  // Turning the switch off ends readings; the session must have run past 4.9 s from the start of
  // recording and must keep the recording.
  row3 = 0;
  LiveReading r;
  for (int i = 0; i < 400 && !r.ended; ++i) r = session.cycle();
  ASSERT_TRUE(r.ended);
  // A second request of the switch waits 5 s from the first (raised a reading earlier).
  EXPECT_GT(clock.t - started, 4.9);
  EXPECT_TRUE(session.hasRecording());
}

TEST(LiveFamilies, VarnixEzIsNotAvailable) {
  FakeClock clock;
  ScriptedBox box{clock};
  test::FakePrompts prompts;
  common::NoProgress progress;
  LiveSession session(box, clock, prompts, progress);
  // An EZ box is refused before any device is opened.
  const LiveStart s = session.start(setupFor(channels::kVarnixEZ));
  EXPECT_TRUE(s.notAvailable);
  EXPECT_EQ(s.error, kLiveNotAvailableText);
  EXPECT_TRUE(box.opened.empty());
}

}  // namespace
}  // namespace vnx::logger
