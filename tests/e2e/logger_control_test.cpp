// `varnix logger` against the simulated logger: status, and start and stop
// sent only when the box is in the other state.

#include "test_paths.h"
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>

#include "core/reduction/dat_file.h"
#include "logger_sim_support.h"
#include "make-example/example_test.h"

namespace fs = std::filesystem;
using vnx::test::runBounded;
using vnx::test::SimulatedLogger;

namespace {

// Runs once per family name; SetUp builds an example test of that family for the simulator to
// load.
class LoggerControl : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vnx-logger-ctl-" + std::to_string(getpid()) + "-" + GetParam());
    fs::remove_all(dir_);
    vnx::make_example::ExampleOptions o;
    vnx::make_example::familyFromName(GetParam(), o.family);
    o.rate = 10;
    o.minutes = 0.2;
    const auto r = vnx::make_example::writeExampleTest(dir_ / "src" / "T.CFG", o);
    ASSERT_TRUE(r.ok) << r.error;
    cfg_ = r.cfg;
  }
  void TearDown() override { fs::remove_all(dir_); }
  vnx::test::BoundedRun logger(const SimulatedLogger& sim, const std::string& what) {
    // Each call is a separate CLI run with --json; the tests check the output by substring only.
    return runBounded(VNX_CLI_BIN, {"logger", what, "--port", sim.device(), "--json"}, 30);
  }
  fs::path dir_, cfg_;
};

// Each start or stop is sent only when the box is in the other state, so the order matters: idle
// stop, start, repeated start, then stop.
TEST_P(LoggerControl, StartAndStopFollowTheBoxState) {
  SimulatedLogger sim(GetParam(), 9600, cfg_, dir_);
  ASSERT_TRUE(sim.ready());
  const auto status = logger(sim, "status");
  ASSERT_EQ(status.exitCode, 0) << status.err;
  EXPECT_NE(status.out.find("\"recording\": false"), std::string::npos) << status.out;
  EXPECT_NE(status.out.find("\"memory\": \"OK\""), std::string::npos) << status.out;

  // Stopping an idle box sends nothing (a first-generation box would toggle).
  const auto stopIdle = logger(sim, "stop");
  ASSERT_EQ(stopIdle.exitCode, 0) << stopIdle.err;
  EXPECT_NE(stopIdle.out.find("\"sent\": false"), std::string::npos) << stopIdle.out;

  const auto start = logger(sim, "start");
  ASSERT_EQ(start.exitCode, 0) << start.err;
  EXPECT_NE(start.out.find("\"sent\": true"), std::string::npos) << start.out;
  EXPECT_NE(start.out.find("\"recording\": true"), std::string::npos) << start.out;

  const auto again = logger(sim, "start");
  EXPECT_NE(again.out.find("\"sent\": false"), std::string::npos) << again.out;
  EXPECT_NE(again.out.find("\"recording\": true"), std::string::npos) << again.out;

  const auto stop = logger(sim, "stop");
  EXPECT_NE(stop.out.find("\"sent\": true"), std::string::npos) << stop.out;
  EXPECT_NE(stop.out.find("\"recording\": false"), std::string::npos) << stop.out;
}

// Each TEST_P runs once for the second-generation family and once for the first.
INSTANTIATE_TEST_SUITE_P(Families, LoggerControl, ::testing::Values("varnix2", "varnix3ch"));

TEST(LoggerControlErase, EraseAsksAndAVarnixIIRefuses) {
  // No fixture here, so the folder is made and removed by hand.
  const fs::path dir = fs::temp_directory_path() / ("vnx-logger-erase-" + std::to_string(getpid()));
  fs::remove_all(dir);
  vnx::make_example::ExampleOptions o;
  o.rate = 10;
  o.minutes = 0.2;
  const auto r = vnx::make_example::writeExampleTest(dir / "src" / "T.CFG", o);
  ASSERT_TRUE(r.ok);
  SimulatedLogger sim("varnix2", 9600, r.cfg, dir);
  ASSERT_TRUE(sim.ready());
  const auto erase = runBounded(VNX_CLI_BIN, {"logger", "erase", "--port", sim.device()}, 30);
  EXPECT_EQ(erase.exitCode, 1);
  EXPECT_NE(erase.out.find("not erased from here"), std::string::npos) << erase.out;
  fs::remove_all(dir);
}

// The simulator's live side, talked to raw over the pseudo-terminal.

// The test's end of the line, in raw mode (the simulator answers nothing before).
class RawLine {
 public:
  // O_NOCTTY keeps the pseudo-terminal from becoming the process's controlling terminal. cfmakeraw
  // turns off echo, line editing and CR/LF translation, so bytes such as 0xFF, 0x00 and '\r' pass
  // unchanged. If open fails, ok() is false.
  explicit RawLine(const std::string& device) : fd_(::open(device.c_str(), O_RDWR | O_NOCTTY)) {
    termios t{};
    if (fd_ < 0 || tcgetattr(fd_, &t) != 0) return;
    cfmakeraw(&t);
    tcsetattr(fd_, TCSANOW, &t);
  }
  ~RawLine() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawLine(const RawLine&) = delete;
  RawLine& operator=(const RawLine&) = delete;
  bool ok() const { return fd_ >= 0; }
  void send(const std::string& bytes) {
    // ASSERT inside a helper returns only from send, so the test goes on after recording the
    // failure.
    ASSERT_EQ(::write(fd_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Collects input until `done` says so or ms pass.
  std::string read(int ms, const std::function<bool(const std::string&)>& done = {}) {
    // Starts from bytes a previous readBytes kept back, so nothing already received is lost
    // between calls.
    std::string got;
    got.swap(pending_);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // done is checked before each poll, so bytes kept back may satisfy it with no read at all;
    // without done the call always waits the full ms. Each poll waits at most 20 ms, so the
    // deadline is overshot by little.
    while (std::chrono::steady_clock::now() < end && !(done && done(got))) {
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 20) > 0 && (p.revents & POLLIN)) {
        char buf[256];
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) got.append(buf, static_cast<std::size_t>(n));
      }
    }
    return got;
  }
  // Exactly n bytes (fewer on time-out); what came after them is kept.
  std::string readBytes(std::size_t n, int ms = 3000) {
    // For example, with n = 3 and 10 bytes arrived, it returns the first 3 and keeps 7 in pending_
    // for the next read.
    std::string got = read(ms, [n](const std::string& s) { return s.size() >= n; });
    if (got.size() > n) pending_ = got.substr(n);
    got.resize(std::min(got.size(), n));
    return got;
  }

 private:
  int fd_;
  std::string pending_;
};

unsigned byteAt(const std::string& s, std::size_t i) {
  // Goes through unsigned char so bytes of 80h and above give 128 to 255, not negative values;
  // at() throws when i is out of range.
  return static_cast<unsigned char>(s.at(i));
}

// One group slot's stored samples, as the .DAT holds them.
std::vector<std::int16_t> storedSamples(const fs::path& dat, bool rpm, int slot) {
  std::ifstream in(dat, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The header names, for each slot, a 1-based start offset (strt) and a count of 2-byte
  // little-endian samples (pts).
  const auto info = vnx::reduction::readDatHeaderBytes(bytes, dat);
  const auto& s = rpm ? info.header2.rpm.at(static_cast<std::size_t>(slot))
                      : info.header2.analog.at(static_cast<std::size_t>(slot));
  std::vector<std::int16_t> out;
  for (std::int32_t n = 0; n < s.pts; ++n) {
    // For example, strt = 101 and n = 2 give bytes 104 and 105 of the file, counted from 0.
    const auto at = static_cast<std::size_t>(s.strt - 1 + 2 * n);
    out.push_back(static_cast<std::int16_t>(byteAt(bytes, at) | byteAt(bytes, at + 1) << 8));
  }
  return out;
}

class SimLive : public ::testing::Test {
 protected:
  // Called from each test body instead of SetUp because each test needs its own family; the folder
  // is named by family.
  void make(vnx::make_example::Family family) {
    dir_ = fs::temp_directory_path() / ("vnx-sim-live-" + std::to_string(getpid()) + "-" +
                                        std::string(vnx::make_example::familyName(family)));
    fs::remove_all(dir_);
    vnx::make_example::ExampleOptions o;
    o.family = family;
    o.rate = 10;
    o.minutes = 0.2;
    const auto r = vnx::make_example::writeExampleTest(dir_ / "src" / "T.CFG", o);
    ASSERT_TRUE(r.ok) << r.error;
    cfg_ = r.cfg;
    dat_ = r.dat;
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_, cfg_, dat_;
};

// Echoes, "Unknown", the channel choice and the first frames of the stream:
// each frame is the marker, a counter from 0 and the chosen rows' values that
// the program-side conversion turns back into the stored samples.
TEST_F(SimLive, UmbraxIICommandsAndStream) {
  make(vnx::make_example::Family::Umbrax2);
  // The fault names here give the "Unknown" answer to the first command and the byte lost from the
  // fourth frame, both checked below.
  SimulatedLogger sim("umbrax2", 38400, cfg_, dir_, {"unknown:1", "drop:4:1"});
  ASSERT_TRUE(sim.ready());
  RawLine line(sim.device());
  ASSERT_TRUE(line.ok());
  // Sends the command with a CR and reads until the "> " prompt or two seconds pass.
  auto reply = [&](const std::string& command) {
    line.send(command + "\r");
    return line.read(2000, [](const std::string& s) { return s.find("> ") != std::string::npos; });
  };
  EXPECT_NE(reply("SS\x05").find("Unknown"), std::string::npos);  // the first command, by the fault
  for (const std::string& command :
       {std::string("SS\x05", 3) + '\0', std::string("CDYN"), std::string("CP14"),
        std::string("RP"), std::string("CAYNNNNNNNNNNY"), std::string("SS2") + '\0'}) {
    const std::string r = reply(command);
    // Expected echo: three characters fewer for commands starting with 'S', one fewer for the
    // others. For example, "CP14" must start the reply as "CP1", and the 4-byte "SS\x05\0" as "S".
    const std::string expect = command.substr(0, command.size() - (command[0] == 'S' ? 3 : 1));
    EXPECT_EQ(r.rfind(expect, 0), 0u) << command << " -> " << r;
    EXPECT_EQ(r.find("Unknown"), std::string::npos) << command;
  }
  EXPECT_NE(reply("ZZ").find("Unknown"), std::string::npos);

  line.send("RCRA\r");
  // The 200 bytes hold the echo and at least the six frames checked below; first is where the
  // first FF FF marker starts.
  const std::string s = line.readBytes(200);
  const auto first = s.find("\xFF\xFF");
  ASSERT_NE(first, std::string::npos) << s;
  EXPECT_EQ(s.substr(0, first).rfind("RCR", 0), 0u);
  const auto engine = storedSamples(dat_, true, 0);
  const auto boxTemp = storedSamples(dat_, false, 11);
  const auto info = vnx::reduction::ReadDatHeader(dat_);
  // A ppr below 0.5 counts as 1, so k never divides by zero. For example, ppr = 2 gives k =
  // llround(13333333.2) = 13333333, and a period of 10000 then gives 1333.
  const double ppr = info.header2.rpm[0].ppr < 0.5 ? 1 : info.header2.rpm[0].ppr;
  const auto k = std::llround(444444.44 / ppr * 60);
  // Rows 1, 3 and 14 on: frames of 10 bytes; the fourth lost a byte.
  for (std::size_t f = 0; f < 6; ++f) {
    // Frames 0 to 3 start 10 bytes apart; frame 3 is one byte short, so later frames start one
    // byte earlier. For example, frame 4 starts at first + 39, not first + 40.
    const std::size_t at = first + 10 * f - (f > 3 ? 1 : 0);
    SCOPED_TRACE(f);
    ASSERT_LT(at + 10, s.size());
    EXPECT_EQ(byteAt(s, at), 0xFFu);
    EXPECT_EQ(byteAt(s, at + 1), 0xFFu);
    // Bytes 2 and 3, low byte first, are the frame counter, equal to the frame index.
    EXPECT_EQ(byteAt(s, at + 2) | byteAt(s, at + 3) << 8, f);
    // The short frame's counter is still checked, but its values are not, since they are shifted
    // by the lost byte.
    if (f == 3) continue;
    const unsigned period = byteAt(s, at + 4) | byteAt(s, at + 5) << 8;
    // A stored engine value of 0 gives no period to check. The integer division k / period must
    // equal the stored sample exactly.
    if (engine.at(f) > 0) {
      ASSERT_GT(period, 0u);
      EXPECT_EQ(k / period, engine.at(f));
    }
    // Bytes 8 and 9 carry row 14, compared with slot 11's stored sample as unsigned 16 bits
    // because the stored samples are signed; bytes 6 and 7 are not checked.
    EXPECT_EQ(byteAt(s, at + 8) | byteAt(s, at + 9) << 8,
              static_cast<std::uint16_t>(boxTemp.at(f)));
  }
  // Offset first + 39 would be frame 3's last byte; finding FFh there shows frame 4's marker
  // starts one byte early.
  EXPECT_EQ(byteAt(s, first + 10 * 3 + 9), 0xFFu) << "the fourth frame is one byte short";
}

// The live clock packet, the channel choice and EFh frames: ACK, values low
// byte first, a checksum zeroing the sum after the ACK. Packet 1 is the clock
// text, so the fault spoils the first frame once and its resend is the same.
TEST_F(SimLive, VarnixIIFramesFollowTheChoiceAndChecksum) {
  make(vnx::make_example::Family::Varnix2);
  SimulatedLogger sim("varnix2", 38400, cfg_, dir_, {"checksum:2:1"});
  ASSERT_TRUE(sim.ready());
  RawLine line(sim.device());
  ASSERT_TRUE(line.ok());
  line.send("\xE2");
  EXPECT_EQ(byteAt(line.readBytes(1), 0), 0x1Fu) << "the RPM status before any segment";

  line.send("\xDE");
  // The packet head is 3 bytes with the data length low byte first in bytes 1 and 2; the data and
  // one more byte follow, then the test sends 06h.
  std::string packet = line.readBytes(3);
  ASSERT_EQ(packet.size(), 3u);
  const std::size_t length = byteAt(packet, 1) | byteAt(packet, 2) << 8;
  packet += line.readBytes(length + 1);
  line.send("\x06");
  std::vector<double> n;
  std::stringstream text(packet.substr(3, length));
  for (std::string field; std::getline(text, field, ',');) n.push_back(std::stod(field));
  ASSERT_GE(n.size(), 4u) << packet;
  // The first, second and fourth comma fields give tick, used below to turn periods into RPM; the
  // third field is not used.
  const double tick = n[0] / n[1] / n[3];

  // One 9-byte write, built with explicit lengths because it holds zero bytes.
  line.send(std::string("\xEC\x01\xED\x01\xEE", 5) + std::string("\x02\x00\x00\x00", 4));
  // Each frame is 7 bytes after an EFh request. The sum of bytes 1 to 6 must be 0 mod 256; byte 0,
  // the ACK, is left out.
  auto frame = [&] {
    line.send("\xEF");
    const std::string f = line.readBytes(7);
    unsigned sum = 0;
    for (std::size_t i = 1; i < f.size(); ++i) sum += byteAt(f, i);
    return std::pair{f, sum % 256 == 0};
  };
  // The order matters: the fault spoils the first frame once, so the second is its resend and the
  // third is the next sample.
  const auto [bad, badSum] = frame();
  const auto [good, goodSum] = frame();
  const auto [next, nextSum] = frame();
  ASSERT_EQ(good.size(), 7u);
  EXPECT_EQ(byteAt(good, 0), 0x06u);
  EXPECT_FALSE(badSum);
  EXPECT_TRUE(goodSum);
  EXPECT_TRUE(nextSum);
  // Only the checksum byte may differ between the spoiled frame and its resend.
  EXPECT_EQ(bad.substr(0, 6), good.substr(0, 6)) << "the resend carries the same sample";

  // Switch 1's byte, engine period, analog channel 2's count.
  const auto engine = storedSamples(dat_, true, 0);
  const auto analog2 = storedSamples(dat_, false, 1);
  const auto info = vnx::reduction::ReadDatHeader(dat_);
  // The good frame holds sample 0 and the next frame holds sample 1.
  for (const auto& [f, i] : {std::pair{good, 0}, std::pair{next, 1}}) {
    EXPECT_LE(byteAt(f, 1), 1u);
    const unsigned period = byteAt(f, 2) | byteAt(f, 3) << 8;
    if (engine.at(static_cast<std::size_t>(i)) > 0) {
      // RPM is tick * 60 / ppr / period, allowed to differ by 1 plus 0.1 % of the first engine
      // sample.
      EXPECT_NEAR(tick * 60 / info.header2.rpm[0].ppr / period,
                  engine.at(static_cast<std::size_t>(i)), 1 + engine[0] * 0.001);
    }
    EXPECT_EQ(byteAt(f, 4) | byteAt(f, 5) << 8,
              static_cast<std::uint16_t>(analog2.at(static_cast<std::size_t>(i))));
  }
}

// Check RPMs: after CR "DEBUG" and CR "T R" the box repeats lines of four
// TAB-ended tach fields ended by CR, until CR "Q".
TEST_F(SimLive, VarnixIITachLinesUntilQ) {
  make(vnx::make_example::Family::Varnix2);
  SimulatedLogger sim("varnix2", 9600, cfg_, dir_);
  ASSERT_TRUE(sim.ready());
  RawLine line(sim.device());
  ASSERT_TRUE(line.ok());
  // The reply to DEBUG is read and dropped so it cannot be taken for a tach line.
  line.send("\rDEBUG");
  line.read(300);
  line.send("\rT R");
  const std::string got = line.read(3000, [](const std::string& s) { return s.size() > 80; });
  // The last "\t\r" ends the last complete line; a 28-character window ending at its CR is parsed,
  // and only the number of integers in it is checked.
  const auto end = got.rfind("\t\r");
  ASSERT_NE(end, std::string::npos) << got;
  ASSERT_GE(end + 1, 27u);
  std::istringstream shown(got.substr(end + 1 - 27, 28));
  int value = 0, fields = 0;
  while (shown >> value) ++fields;
  EXPECT_EQ(fields, 4) << got.substr(end + 1 - 27, 28);
  line.send("\rQ");
  line.read(300);
  // After Q and its reply are drained, 400 ms of silence shows the lines have stopped.
  EXPECT_EQ(line.read(400), "") << "the lines stop";
}

// First generation: a space gives a line of raw values; setup mode answers
// the space with channel codes 1..4 in turn; 96h leaves it recording.
TEST_F(SimLive, FirstGenerationValuesAndSetupMode) {
  make(vnx::make_example::Family::Varnix3ch);
  SimulatedLogger sim("varnix3ch", 9600, cfg_, dir_);
  ASSERT_TRUE(sim.ready());
  RawLine line(sim.device());
  ASSERT_TRUE(line.ok());
  auto untilLf = [](const std::string& s) { return s.find('\n') != std::string::npos; };
  line.send(" ");
  const std::string values = line.read(2000, untilLf);
  ASSERT_GE(values.size(), 2u);
  EXPECT_EQ(values.substr(values.size() - 2), "\r\n");
  std::istringstream fields(values);
  int raw = 0, count = 0;
  while (fields >> raw) ++count;
  // One raw value per channel of the three-channel family.
  EXPECT_EQ(count, 3) << values;

  line.send("\x99\r");
  std::string codes;
  for (int i = 0; i < 5; ++i) {
    line.send(" \r");
    const std::string r = line.read(2000, untilLf);
    ASSERT_EQ(r.size(), 3u) << r;
    EXPECT_EQ(r.back(), '\n');
    // The first reply byte maps to a code: 40h gives '1', 42h '2', 46h '4'. Five spaces cycle
    // through the four codes and back to 1.
    codes += static_cast<char>('1' + (byteAt(r, 0) - 0x40) / 2);
  }
  EXPECT_EQ(codes, "12341");
  line.send("\x96\r");
  line.read(300);
  line.send("\x97\r");
  // The one-byte answer to 97h is 1 only when the box records after 96h.
  EXPECT_EQ(byteAt(line.readBytes(1), 0), 1u) << "recording after setup mode";

  // A box found in setup mode answers the first reading with a channel code.
  sim.stop();
  SimulatedLogger inSetup("varnix3ch", 9600, cfg_, dir_, {"setup-mode"});
  ASSERT_TRUE(inSetup.ready());
  RawLine again(inSetup.device());
  again.send(" ");
  const std::string first = again.read(2000, untilLf);
  ASSERT_EQ(first.size(), 3u) << first;
  // Masking off the low bit accepts 40h or 41h, both of which give code 1 in the mapping above.
  EXPECT_EQ(byteAt(first, 0) & 0xFEu, 0x40u);
}

// The simulator started with extra options the support class does not pass.
class SimWithOptions {
 public:
  // Spawns the simulator with --link and the given options, with stdout sent to /dev/null. It then
  // waits up to 250 × 20 ms = 5 s for the link to appear. argv points into words, which stays
  // alive until posix_spawn returns.
  SimWithOptions(const std::vector<std::string>& options, const fs::path& link) : link_(link) {
    std::vector<std::string> words{VNX_SIM_BIN, "--link", link.string()};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // A failed spawn leaves pid_ at -1, which skips both the wait below and the destructor's kill.
    if (posix_spawn(&pid_, VNX_SIM_BIN, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    for (int i = 0; i < 250 && pid_ > 0 && !fs::is_symlink(link_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ~SimWithOptions() {
    if (pid_ <= 0) return;
    // SIGTERM, then a wait of at most 5 s so a hung simulator cannot stall the test run.
    kill(pid_, SIGTERM);
    int status = 0;
    vnx::test::waitBounded(pid_, 5, status);
  }
  SimWithOptions(const SimWithOptions&) = delete;
  SimWithOptions& operator=(const SimWithOptions&) = delete;
  // Only checks that the link exists, not that the process is still running.
  bool ready() const { return fs::is_symlink(link_); }

 private:
  fs::path link_;
  pid_t pid_ = -1;
};

// One checksummed packet from the box, acknowledged; its data.
std::string receivePacket(RawLine& line) {
  std::string head = line.readBytes(3);
  // A short read or a first byte other than 02h returns empty without an acknowledgement.
  if (head.size() < 3 || head[0] != '\x02') return {};
  const std::size_t length = byteAt(head, 1) | byteAt(head, 2) << 8;
  // The length counts data bytes only; one more byte follows, read but not returned.
  const std::string rest = line.readBytes(length + 1);
  line.send("\x06");
  return rest.substr(0, length);
}

// --thermo8: a thermocouple's preamble has N4 = 8 with N1·N2·N4 the recorded
// period, and its data holds one value in 8 / count; other analog channels
// are as before.
TEST_F(SimLive, Thermo8PreambleAndData) {
  make(vnx::make_example::Family::Varnix2);
  const fs::path link = dir_ / "ttyT8";
  SimWithOptions sim(
      {"--family", "varnix2", "--baud", "38400", "--load", cfg_.string(), "--thermo8", "2:11,12"},
      link);
  ASSERT_TRUE(sim.ready());
  RawLine line(link.string());
  ASSERT_TRUE(line.ok());
  const auto info = vnx::reduction::ReadDatHeader(dat_);
  auto fetch = [&](char command, std::string& preamble) {
    // Sends E4h 01h and discards the reply for 100 ms before the command byte, so that reply is
    // not read as a packet.
    line.send(std::string("\xE4\x01", 2));
    line.read(100);
    line.send(std::string(1, command));
    preamble = receivePacket(line);
    const std::string count = receivePacket(line);
    // A count packet that is not 4 bytes ends the fetch with no data.
    if (count.size() != 4) return std::string();
    const std::size_t bytes =
        byteAt(count, 0) | byteAt(count, 1) << 8 | byteAt(count, 2) << 16 | byteAt(count, 3) << 24;
    std::string data;
    // Packets are gathered until the counted size is reached; an empty packet, from a bad head,
    // ends it early.
    while (data.size() < bytes) {
      const std::string part = receivePacket(line);
      if (part.empty()) break;
      data += part;
    }
    return data;
  };
  std::string preamble;
  const std::string tc = fetch('\xB6', preamble);  // row 12, the second thermocouple
  std::vector<std::string> f;
  std::stringstream text(preamble);
  for (std::string field; std::getline(text, field, ',');) f.push_back(field);
  ASSERT_EQ(f.size(), 6u) << preamble;
  EXPECT_EQ(f[4], "8");
  EXPECT_EQ(f[5], "ANALOG_A/D EGT CYL #2");
  const auto& slot = info.header2.analog[6];
  // N1 · N2 · N4 must equal the slot's recorded frequency, with N4 = 8.
  EXPECT_EQ(std::stoll(f[1]) * std::stoll(f[2]) * 8, slot.freq);
  const auto stored = storedSamples(dat_, false, 6);
  // One value in 4 (8 over the two thermocouples given to --thermo8) plus one leading value, 2
  // bytes each. For example, 10 stored samples give 1 + 3 values, so 8 bytes.
  ASSERT_EQ(tc.size(), 2 * (1 + (stored.size() + 3) / 4));
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_EQ(byteAt(tc, 2 + 2 * i) << 8 | byteAt(tc, 3 + 2 * i),
              static_cast<std::uint16_t>(stored.at(4 * i)));

  const std::string plain = fetch('\xB4', preamble);  // row 10, not a thermocouple
  // ",1,ANALOG_A/D" is 13 characters, so the preamble must end with it: N4 is 1 for this row.
  EXPECT_EQ(preamble.rfind(",1,ANALOG_A/D"), preamble.size() - 13) << preamble;
  // Without thinning, every stored sample is sent, plus the leading value.
  EXPECT_EQ(plain.size(), 2 * (1 + storedSamples(dat_, false, 4).size()));

  const auto bad = runBounded(VNX_SIM_BIN,
                              {"--family", "varnix2", "--baud", "9600", "--load", cfg_.string(),
                               "--link", (dir_ / "t2").string(), "--thermo8", "3:11"},
                              5);
  // A thermocouple count that is not allowed ends the simulator at once with exit code 2, within
  // the 5 s limit.
  EXPECT_EQ(bad.exitCode, 2) << "3 thermocouples is not a box's count";
}

}  // namespace
