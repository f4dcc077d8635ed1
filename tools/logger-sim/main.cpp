// varnix-logger-sim: a data logger on a pseudo-terminal. It answers as the
// second-generation box, a first-generation 3- or 4-channel box or the
// Umbrax II would, at the speed of a real serial line, and can misbehave on
// request. Downloads are served here; the live side is in live_*.cpp.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "box_recording.h"
#include "config_menu.h"
#include "live.h"
#include "sim_line.h"
#include "weather_sim.h"

namespace {

using sim::Clock;
using sim::Faults;
using sim::gStop;
using sim::Line;

// Only raises the stop flag. The serve loop reads with a 200 ms timeout and checks the flag on
// every pass; after an unplug, main waits on the same flag before it exits.
void onSignal(int) {
  sim::gStop = 1;
}

// Printed for --help, after an unknown option, and when the final check of the required options
// fails.
const char* kHelp =
    "usage: varnix-logger-sim --family varnix2|varnix3ch|varnix4ch|umbrax2 --baud 9600|38400\n"
    "         --load TEST.CFG [--segments N] --link PATH [--stats FILE] [--fault SPEC]...\n"
    "         [--thermo8 COUNT:ROW[,ROW]...] [--config-bytes 316|324|984] [--config-out FILE]\n"
    "Serves the recording of TEST.CFG on a pseudo-terminal; PATH becomes a symbolic link to\n"
    "its slave side. Prints \"ready PATH\" once serving; stops on SIGTERM or SIGINT.\n"
    "Nothing is answered until the program has put the line in raw mode.\n"
    "Faults (packets are counted from 1 over the whole session, resends not counted):\n"
    "  checksum:K[:N]   packet K goes out with a bad checksum N times (default 1)\n"
    "  silence          never answer\n"
    "  garbage[:K]      20 stray bytes before packet K (default 1)\n"
    "  stall:K          packet K stops half way for 2.5 s, then goes on\n"
    "  syn-burst[:K[:N]] N SYN bytes before packet K (defaults 1, 100)\n"
    "  model:CODE       identify with this model code\n"
    "  unplug:K         the line goes away at packet K\n"
    "  short-channel    the first channel holds only 40 bytes\n"
    "  byte-count[:N]   the first channel's byte count says N (default 808464432)\n"
    "  menu             the box starts in its text menu\n"
    "  busy             the first identification is answered with SYN bytes\n"
    "  setup-mode       a first-generation box starts in setup mode\n"
    "  no-kind          a first-generation box's preambles name no channel kind\n"
    "  config-corrupt   the uploaded configuration has a bad section checksum\n"
    "  config-reject[:N] the first N configuration downloads get no ACK (default 1)\n"
    "  config-short     the configuration upload stops short of its announced length\n"
    "--config-bytes N   the size of the Varnix II configuration block (default 324)\n"
    "--config-out FILE  on exit, the configuration block the box was sent (if any)\n"
    "Live readings: a Varnix II live frame (EFh) counts as a packet: checksum:K:N sends\n"
    "frame K bad N times (the repeated requests get the same frame), garbage:K puts the\n"
    "stray bytes before it, unplug:K unplugs at it.\n"
    "Umbrax II (frames of the RCRA stream counted from 1 over the whole session):\n"
    "  silence          never answer\n"
    "  garbage[:K]      20 stray bytes before frame K (default 1)\n"
    "  unplug:K         the line goes away at frame K\n"
    "  drop:K[:N]       frame K loses N bytes after its counter (default 1)\n"
    "  unknown[:N]      the first N commands are answered \"Unknown\" (default 1)\n"
    "--thermo8 COUNT:ROWS  the analog rows ROWS (6..25) are thermocouples of a box with\n"
    "                   COUNT (1, 2 or 4) of them: their preamble has N4 = 8 and they hold\n"
    "                   one value per 8 / COUNT samples.\n"
    "--temp F --humidity PCT --baro INHG [--drift]  what the Umbrax II's built-in weather\n"
    "                   station reads (\"RA\"). --family weather-analog|weather-loop --help\n"
    "                   for the separate stations.\n";

// Session state of one box. The Line is shared with the config menu and the live handlers.
// packetNumber is passed by reference to Varnix2Live, so download packets and live frames share
// one count for the fault numbers.
struct Box {
  Line& line;
  sim::BoxRecording rec;
  std::string family;
  Faults faults;
  // From --segments, 1..15. Channels are sent only when chosenSegment (set by E4h) equals this
  // value, and maskOf reports presence only when chosenSegment is 0 or this value.
  int segments = 1;
  int chosenSegment = 0;
  // Counted from 1 over the session. packet() raises it once per call, not once per retry, so
  // resends keep their number.
  int packetNumber = 0;
  // Reported by 97h and set by 95h. 96h clears it on the second generation and toggles it on the
  // first. The first-generation live handler also receives it.
  bool recording = false;
  bool inMenu = false;
  // One-shot guard shared by the menu and busy faults: only the first identification gets the menu
  // or the SYN answer. If both faults are set, menu wins and busy never fires.
  bool busyDone = false;
  // Set by the first transfer of the session, whatever its channel, so short-channel and
  // byte-count affect only that one channel.
  bool firstChannelDone = false;
  int thermoCount = 0;            // --thermo8: thermocouples the box shares its slots among
  std::array<bool, 31> thermo{};  // channels served as thermocouples
  sim::ConfigMenu* config = nullptr;

  // Only varnix2. umbrax2 leaves serve() before this is consulted.
  bool second() const { return family == "varnix2"; }

  // Sends one packet until acknowledged. False when the transfer must end.
  bool packet(const std::string& data) {
    // The number is fixed before any retry. On the unplug packet nothing is sent and the transfer
    // ends.
    const int number = ++packetNumber;
    if (faults.unplugPacket == number) {
      line.gone = true;
      return false;
    }
    // Stray bytes and SYN bursts go out once, ahead of the first try only.
    if (faults.garbagePacket == number) {
      std::string g;
      for (int i = 0; i < 20; ++i) g += static_cast<char>(0x41 + (i * 7) % 26);
      line.put(g);
    }
    if (faults.synPacket == number)
      line.put(std::string(static_cast<std::size_t>(faults.synCount), '\x16'));
    // Layout: STX, the length as two bytes low first, the data, then a byte that makes the data
    // plus checksum sum to 0 mod 256. For example, data 01h 02h sums to 03h, so the checksum is
    // FDh.
    std::string frame;
    frame += '\x02';
    frame += static_cast<char>(data.size() & 0xFF);
    frame += static_cast<char>(data.size() >> 8);
    frame += data;
    unsigned char sum = 0;
    for (char c : data) sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(c));
    frame += static_cast<char>(static_cast<unsigned char>(0x100 - sum));
    // The number of tries still to go out corrupted. Once it reaches 0, the next NAK gets the
    // clean frame. The stall applies to the first try only.
    int bad = faults.checksumPacket == number ? faults.checksumTimes : 0;
    bool stall = faults.stallPacket == number;
    // After 30 tries all answered by NAK, the transfer is abandoned.
    for (int tries = 0; tries < 30; ++tries) {
      std::string out = frame;
      if (bad > 0) {
        out.back() = static_cast<char>(out.back() ^ 0x5A);
        --bad;
      }
      if (stall) {
        stall = false;
        // The first size/2 bytes (rounded down), a 2.5 s pause, then the rest.
        line.put(out.substr(0, out.size() / 2));
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        line.put(out.substr(out.size() / 2));
      } else {
        line.put(out);
      }
      // ACK succeeds and NAK resends. A 90h is answered with 16h 90h and ends the transfer, as
      // does a negative result from a 5 s wait. Any other byte is ignored, and each one restarts
      // the 5 s wait.
      for (;;) {
        const int r = line.get(5000);
        if (r == 0x06) return true;
        if (r == 0x15) break;
        if (r == 0x16) continue;  // the program answering our SYNs
        if (r == 0x90) {
          line.put("\x16\x90");
          return false;
        }
        if (r < 0) return false;  // nobody is listening any more
      }
    }
    return false;
  }

  // Counts and timer deltas go out little-endian; be16 below writes samples big-endian.
  static std::string u32(std::uint32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                       static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
  }
  static std::string be16(std::uint16_t v) {
    return std::string{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
  }

  // Sends the preamble, a 4-byte count, then the data in packets of up to 512 bytes; any failed
  // packet stops the rest. For example, 1100 bytes go as 512, 512 and 76. Empty data sends only
  // the preamble and a count of 0.
  void transfer(const std::string& preamble, std::string data) {
    if (!firstChannelDone && faults.shortChannel)
      data.resize(std::min<std::size_t>(data.size(), 40));
    // Taken after the truncation, so short-channel alone announces 40. byte-count replaces it, but
    // the data packets still follow data.size().
    std::uint32_t count = static_cast<std::uint32_t>(data.size());
    if (!firstChannelDone && faults.byteCount) count = *faults.byteCount;
    firstChannelDone = true;
    if (!packet(preamble)) return;
    if (!packet(u32(count))) return;
    for (std::size_t at = 0; at < data.size(); at += 512)
      if (!packet(data.substr(at, 512))) return;
  }

  // Second generation: N1 and N3 divide the clock down to the period clock.
  void channel2(int index, bool engine) {
    // An absent channel, or any segment but the last, gets an empty transfer with a NONE preamble.
    const sim::BoxChannel& c = rec.channels[static_cast<std::size_t>(index)];
    if (!c.present || chosenSegment != segments) return transfer("0,0,0,0,0,NONE", "");
    // n1 is 8 when freq divides by 8, otherwise 1, and n1·n3 is always 64. Example: clock 16000000
    // and freq 160000 give n1 8, n2 20000, n3 8 and a tick of 250000.
    const std::int64_t n1 = c.freq % 8 == 0 ? 8 : 1;
    const std::int64_t n3 = 64 / n1;
    const std::int64_t n2 = c.freq / n1;
    const double tick = static_cast<double>(c.clock) / n1 / n3;
    // Indices 0..4 are RPM (0 is the engine when reached through A0h), 5..24 analog, 25..28
    // switches, 29..30 timers.
    std::string type = index < 5    ? (engine ? "ENGINE CYL 1" : "RPM FREQ")
                       : index < 25 ? "ANALOG_A/D"
                       : index < 29 ? "SWITCH"
                                    : "Timer";
    // parseThermo only marks indices 5..24, so only analog channels can divert here.
    if (thermoCount > 0 && thermo[static_cast<std::size_t>(index)]) return thermocouple(c, index);
    const std::string pre = std::to_string(c.clock) + "," + std::to_string(n1) + "," +
                            std::to_string(n2) + "," + std::to_string(n3) + ",1," + type;
    std::string data;
    // Each event time in seconds becomes a tick count, sent as a 32-bit delta from the previous
    // one, starting from 0. With a tick of 250000, times 0.5 and 1.0 give 125000 and 125000.
    if (index >= 29) {
      std::int64_t last = 0;
      for (double t : c.times) {
        const auto now = static_cast<std::int64_t>(std::llround(t * tick));
        data += u32(static_cast<std::uint32_t>(now - last));
        last = now;
      }
      return transfer(pre, data);
    }
    // A leading zero byte, then one byte per sample: 40h, with the channel's bit added when the
    // sample is nonzero. For index 26, a nonzero sample gives 42h and zero gives 40h.
    if (index >= 25) {
      const int bit = 1 << (index - 25);
      data += '\0';
      for (std::int16_t v : c.samples) data += static_cast<char>(v != 0 ? bit | 0x40 : 0x40 & ~bit);
      return transfer(pre, data);
    }
    // The RPM constant is tick·60/ppr rounded, or the tick itself when ppr is 0. Each sample v
    // becomes k/v rounded, at least 1, with anything above 65533 sent as FFFFh and v ≤ 0 as 0.
    // With tick 250000 and ppr 2, k is 7500000, and v 3000 gives 2500.
    const double k = c.ppr != 0 ? std::nearbyint(tick / c.ppr * 60) : std::nearbyint(tick);
    // Analog samples follow raw, reinterpreted as unsigned, so negative values wrap.
    data += be16(0);  // the sample a channel starts with
    for (std::int16_t v : c.samples) {
      if (index >= 5) {
        data += be16(static_cast<std::uint16_t>(v));
        continue;
      }
      if (v <= 0) {
        data += be16(0);
        continue;
      }
      const double period = std::nearbyint(k / v);
      data += be16(period > 65533 ? 0xFFFF : static_cast<std::uint16_t>(std::max(1.0, period)));
    }
    transfer(pre, data);
  }

  // A thermocouple sampled once per 8 / count samples: N4 = 8, and N1·N2·N4
  // still gives the period of the samples the program makes by repeating.
  void thermocouple(const sim::BoxChannel& c, int index) {
    // Here n1 is 8 only when freq divides by 64, and n2 is freq/(8·n1) rounded, at least 1. For
    // freq 160000: n1 8, n2 2500, n3 8, and n1·n2·8 gives back 160000.
    std::int64_t n1 = c.freq % 64 == 0 ? 8 : 1;
    const std::int64_t n3 = 64 / n1;
    const std::int64_t n2 = std::max<std::int64_t>(1, std::llround(c.freq / (8.0 * n1)));
    // The 1-based position of this channel among the thermocouple rows. With rows 6 and 9 (indices
    // 5 and 8), index 8 gets #2.
    int ordinal = 0;
    for (int k = 5; k <= index; ++k) ordinal += thermo[static_cast<std::size_t>(k)] ? 1 : 0;
    const std::string pre = std::to_string(c.clock) + "," + std::to_string(n1) + "," +
                            std::to_string(n2) + "," + std::to_string(n3) +
                            ",8,ANALOG_A/D EGT CYL #" + std::to_string(ordinal);
    // Count 1 keeps every 8th sample, 2 every 4th, 4 every 2nd, starting from sample 0, after a
    // leading zero.
    const std::size_t step = static_cast<std::size_t>(8 / thermoCount);
    std::string data = be16(0);
    for (std::size_t i = 0; i < c.samples.size(); i += step)
      data += be16(static_cast<std::uint16_t>(c.samples[i]));
    transfer(pre, data);
  }

  // First-generation blocks 0..3, called only for present channels. The preamble is "clock
  // rate,kind", with BLANK as the kind under the no-kind fault.
  void channel1(int block) {
    const sim::BoxChannel& c = rec.channels[static_cast<std::size_t>(block)];
    // When the recording has lap marks, block 2 sends them in place of wheel RPM.
    const bool lap = block == 2 && rec.lapMarks;
    const char* kind = block == 0   ? "ENGINE CYL"
                       : block == 1 ? "AXLE_RPM"
                       : lap        ? "LAP32"
                       : block == 2 ? "WHEEL_RPM"
                                    : "ANALOG_FREQ";
    const std::string pre = std::to_string(c.clock) + " " + std::to_string(rec.rate) + "," +
                            (faults.noKind ? "BLANK" : kind);
    std::string data;
    // A nonzero sample at index i marks an event at (i + |v|/10000)/rate seconds, converted to
    // clock counts. An odd delta encodes a negative v and an even one a positive v, bumping the
    // time by one count when the parity is wrong. With rate 10, clock 1000 and v 5000 at i 2, the
    // event lands at 250 counts, which is even and kept.
    if (lap) {
      std::int64_t last = 0;
      for (std::size_t i = 0; i < c.samples.size(); ++i) {
        const int v = c.samples[i];
        if (v == 0) continue;
        const double t = (static_cast<double>(i) + std::abs(v) / 10000.0) / rec.rate;
        std::int64_t at = std::llround(t * c.clock);
        if (((at - last) & 1) != (v < 0 ? 1 : 0)) at += 1;
        data += u32(static_cast<std::uint32_t>(at - last));
        last = at;
      }
      return transfer(pre, data);
    }
    const bool engine = block == 0;
    // The engine uses clock·60/ppr whenever ppr is nonzero; other blocks use it only when ppr ≥ 1,
    // and otherwise use the clock itself. Clock 1000000 with ppr 2 gives 30000000.
    double k = c.clock;
    if (engine ? c.ppr != 0 : c.ppr >= 1) k = std::nearbyint(c.clock / c.ppr * 60);
    // rate+1 samples of FFFFh, for example 11 at rate 10.
    for (int i = 0; i <= rec.rate; ++i) data += be16(0xFFFF);  // a second of warm-up samples
    for (std::int16_t v : c.samples) {
      // -99 goes out as 0, v ≤ 0 as FFFFh (the opposite of channel2), and the rest as clamped
      // periods as in channel2.
      if (v == -99)
        data += be16(0);
      else if (v <= 0)
        data += be16(0xFFFF);
      else {
        const double period = std::nearbyint(k / v);
        data += be16(period > 65533 ? 0xFFFF : static_cast<std::uint16_t>(std::max(1.0, period)));
      }
    }
    transfer(pre, data);
  }

  // Seven bytes, with 1..3 left zero. Byte 0 is the model fault's code or the family default, and
  // bytes 4 and 5 are fixed per generation. On the first generation, byte 6 has bit k set for each
  // present channel k; channels 0, 1 and 3 give 0Bh.
  std::string identity() {
    std::string id(7, '\0');
    if (second()) {
      id[0] = static_cast<char>(faults.model >= 0 ? faults.model : 33);
      id[4] = 2;
      id[5] = 38;
    } else {
      id[0] =
          static_cast<char>(faults.model >= 0 ? faults.model : (family == "varnix4ch" ? 65 : 64));
      id[4] = 1;
      id[5] = 10;
      int mask = 0;
      for (int k = 0; k < 4; ++k)
        if (rec.channels[static_cast<std::size_t>(k)].present) mask |= 1 << k;
      id[6] = static_cast<char>(mask);
    }
    return id;
  }

  // Before a segment is chosen (live readings) the box reports its configuration.
  std::uint32_t maskOf(int from, int count) {
    // With a segment other than the last chosen, every mask is 0. Otherwise bit k stands for
    // channel from+k.
    std::uint32_t m = 0;
    if (chosenSegment != 0 && chosenSegment != segments) return 0;
    for (int k = 0; k < count; ++k)
      if (rec.channels[static_cast<std::size_t>(from + k)].present) m |= 1u << k;
    return m;
  }

  // Each byte goes in turn to the config menu, the live handlers, the text menu and then the
  // command switch. A byte claimed earlier never reaches the switch: on the second generation,
  // TachDebug swallows most printable bytes.
  void serve() {
    if (family == "umbrax2") return sim::serveUmbrax(line, rec, faults);
    sim::Varnix2Live live2(line, rec, faults, packetNumber);
    sim::TachDebug tach(line, rec);
    sim::FirstGenLive live1(line, rec, family == "varnix4ch" ? 4 : 3, faults.setupMode);
    // Live DEh answers go through packet(), so they are framed, retried and counted like download
    // packets.
    const sim::SendPacket send = [this](const std::string& data) { return packet(data); };
    // The 200 ms read keeps the stop flag polled. Under silence, bytes are still read and dropped.
    while (!gStop && !line.gone) {
      const int b = line.get(200);
      if (b < 0 || faults.silence) continue;
      // The callback passed to the menu marks every channel absent, after which masks and channel
      // transfers report nothing.
      if (!inMenu && second() && config &&
          config->handle(b, segments, [this] {
            for (auto& c : rec.channels) c.present = false;
          }))
        continue;
      if (!inMenu && second() && (live2.handle(b, send) || tach.handle(b))) continue;
      if (!inMenu && !second() && live1.handle(b, recording)) continue;
      // Q leaves the menu and CR is ignored; any other byte prints the menu again.
      if (inMenu) {
        if (b == 'Q') {
          inMenu = false;
          line.put("\r\nLeaving menu, Q\r\n>");
        } else if (b != '\r') {
          line.put("\r\nVarnix Main #1 menu\r\n>");
        }
        continue;
      }
      switch (b) {
        // Identification needs E1h within 60 ms, then one more byte is read and dropped. On a
        // second-generation box, any other follow-up, or none, gets four bytes whose last holds
        // the segment count in both nibbles: 3 segments give 33h.
        case 0xE0: {
          const int next = line.get(60);
          if (next == 0xE1) {
            line.get(60);
            if (faults.menu && !busyDone) {
              busyDone = true;
              inMenu = true;
              line.put("\r\nVarnix Main #1 menu\r\n>");
            } else if (faults.busy && !busyDone) {
              busyDone = true;
              line.put(std::string(8, '\x16'));
            } else {
              line.put(identity());
            }
          } else if (second()) {
            line.put(std::string{0, 0, 20, static_cast<char>((segments << 4) | segments)});
          }
          break;
        }
        case 0xE4: {
          // A timeout stores a negative value, which matches neither 0 nor segments, so masks read
          // 0 and channels come empty.
          const int s = line.get(500);
          chosenSegment = s;
          break;
        }
        // E2h covers RPM 0..4, E3h analog 5..12, E6h analog 13..24 (two bytes low first and a
        // zero), E5h switches 25..28 and E7h timers 29..30.
        case 0xE2:
          line.put(std::string(1, static_cast<char>(maskOf(0, 5))));
          break;
        case 0xE3:
          line.put(std::string(1, static_cast<char>(maskOf(5, 8))));
          break;
        case 0xE6: {
          const std::uint32_t m = maskOf(13, 12);
          line.put(std::string{static_cast<char>(m & 0xFF), static_cast<char>(m >> 8), 0});
          break;
        }
        case 0xE5:
          line.put(std::string(1, static_cast<char>(maskOf(25, 4))));
          break;
        case 0xE7:
          line.put(std::string(1, static_cast<char>(maskOf(29, 2))));
          break;
        case 0x90:
          line.put("\x16\x90");
          break;
        case 0x97:
          line.put(std::string{static_cast<char>(recording ? 1 : 0), '>'});
          break;
        case 0x95:
          recording = true;
          line.put("\r\n>");
          break;
        case 0x96:
          // Stops recording on the second generation and toggles it on the first.
          recording = second() ? false : !recording;
          line.put("\r\n>");
          break;
        // Outside the menu, CR and Q get a question mark.
        case '\r':
        case 'Q':
          line.put("?\r\n");
          break;
        default:
          if (second()) {
            // A0h..A4h are RPM (A0h the engine), B0h..C3h analog 5..24, C8h..CBh switches and
            // D0h..D1h timers. On the first generation only A0h..A3h of present blocks answer; any
            // other byte gets no reply.
            if (b >= 0xA0 && b < 0xA5)
              channel2(b - 0xA0, b == 0xA0);
            else if (b >= 0xB0 && b < 0xC4)
              channel2(5 + b - 0xB0, false);
            else if (b >= 0xC8 && b < 0xCC)
              channel2(25 + b - 0xC8, false);
            else if (b >= 0xD0 && b < 0xD2)
              channel2(29 + b - 0xD0, false);
          } else if (b >= 0xA0 && b < 0xA4 &&
                     rec.channels[static_cast<std::size_t>(b - 0xA0)].present) {
            channel1(b - 0xA0);
          }
          break;
      }
    }
  }
};

// COUNT:ROW[,ROW]...: channel rows 6..25 are the analog channels 5..24.
bool parseThermo(const std::string& text, int& count, std::array<bool, 31>& rows) {
  // COUNT must be 1, 2 or 4, and each row 6..25 marks index row-1. "2:6,9" marks indices 5 and 8.
  // Because the loop runs while at ≤ size, a trailing comma or "2:" reads an empty row, which atoi
  // makes 0, and the whole text is rejected.
  const auto colon = text.find(':');
  if (colon == std::string::npos) return false;
  count = std::atoi(text.substr(0, colon).c_str());
  if (count != 1 && count != 2 && count != 4) return false;
  std::size_t at = colon + 1;
  bool any = false;
  while (at <= text.size()) {
    auto end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const int row = std::atoi(text.substr(at, end - at).c_str());
    if (row < 6 || row > 25) return false;
    rows[static_cast<std::size_t>(row - 1)] = true;
    any = true;
    at = end + 1;
  }
  return any;
}

}  // namespace

int main(int argc, char** argv) {
  // The separate weather stations are their own simulator.
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--family" && sim::isWeatherFamily(argv[i + 1]))
      return sim::weatherMain(argc, argv);
  std::string family, load, link, stats;
  int baud = 9600, segments = 1;
  Faults faults;
  int thermoCount = 0;
  std::array<bool, 31> thermo{};
  int configBytes = 324;
  std::string configOut;
  sim::ConfigFaults configFaults;
  // Options apply in order, and later ones override earlier ones. value() consumes the next
  // argument or exits with 2.
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "varnix-logger-sim: " << a << " needs a value\n";
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--help" || a == "-h") {
      std::cout << kHelp;
      return 0;
    } else if (a == "--family")
      family = value();
    else if (a == "--baud")
      baud = std::atoi(value().c_str());
    else if (a == "--load")
      load = value();
    else if (a == "--segments")
      segments = std::atoi(value().c_str());
    else if (a == "--link")
      link = value();
    else if (a == "--stats")
      stats = value();
    else if (a == "--thermo8") {
      if (!parseThermo(value(), thermoCount, thermo)) {
        std::cerr << "varnix-logger-sim: --thermo8 needs COUNT:ROW[,ROW]... (1, 2 or 4; 6..25)\n";
        return 2;
      }
    } else if (a == "--config-bytes") {
      configBytes = std::atoi(value().c_str());
      if (configBytes != 316 && configBytes != 324 && configBytes != 984) {
        std::cerr << "varnix-logger-sim: --config-bytes must be 316, 324 or 984\n";
        return 2;
      }
    } else if (a == "--config-out") {
      configOut = value();
    } else if (a == "--drift") {
      sim::umbraxWeather().drift = true;  // the Umbrax II's built-in station
    } else if (a == "--temp" || a == "--humidity" || a == "--baro") {
      sim::setWeatherValue(sim::umbraxWeather(), a, value());
    } else if (a == "--fault") {
      const std::string spec = value();
      // "config-reject:" is 14 characters, so the number follows it; bare config-reject means 1.
      if (spec == "config-corrupt")
        configFaults.corrupt = true;
      else if (spec == "config-short")
        configFaults.shortUpload = true;
      else if (spec.rfind("config-reject", 0) == 0)
        configFaults.reject = spec.size() > 14 ? std::atoi(spec.c_str() + 14) : 1;
      else if (!parseFault(spec, faults)) {
        std::cerr << "varnix-logger-sim: unknown fault " << spec << "\n";
        return 2;
      }
    } else {
      std::cerr << "varnix-logger-sim: unknown option " << a << "\n" << kHelp;
      return 2;
    }
  }
  // family, baud, load and link are required, and segments must fit a nibble, 1..15, as the E0h
  // reply packs it.
  if ((family != "varnix2" && family != "varnix3ch" && family != "varnix4ch" &&
       family != "umbrax2") ||
      (baud != 9600 && baud != 38400) || load.empty() || link.empty() || segments < 1 ||
      segments > 15) {
    std::cerr << kHelp;
    return 2;
  }
  sim::BoxRecording rec;
  if (const std::string e = sim::loadRecording(load, rec); !e.empty()) {
    std::cerr << "varnix-logger-sim: " << e << "\n";
    return 1;
  }
  // umbrax2 needs a second-generation recording, as varnix2 does.
  if (rec.secondGeneration != (family == "varnix2" || family == "umbrax2")) {
    std::cerr << "varnix-logger-sim: the recording is not one a " << family << " box makes\n";
    return 1;
  }
  Line line;
  line.baud = baud;
  line.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (line.master < 0 || grantpt(line.master) != 0 || unlockpt(line.master) != 0) {
    std::perror("varnix-logger-sim: pseudo-terminal");
    return 1;
  }
  const char* slaveName = ptsname(line.master);
  // Held open so the line stays up between the program's opens; never read.
  line.slave = open(slaveName, O_RDWR | O_NOCTTY);
  // Any old link is removed first so symlink can succeed; a failed unlink is ignored.
  unlink(link.c_str());
  if (symlink(slaveName, link.c_str()) != 0) {
    std::perror("varnix-logger-sim: link");
    return 1;
  }
  signal(SIGTERM, onSignal);
  signal(SIGINT, onSignal);
  // With SIGPIPE ignored, a write to a closed peer fails with an error instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);
  // Printed once the link exists; endl flushes so a waiting reader sees it at once.
  std::cout << "ready " << link << std::endl;
  // Aggregate initialisation fills line, rec, family, faults and segments; the other fields keep
  // their defaults.
  Box box{line, std::move(rec), family, faults, segments};
  box.inMenu = false;
  box.thermoCount = thermoCount;
  box.thermo = thermo;
  // Built after the Box, since it must see box.rec, which now holds the moved recording.
  sim::ConfigMenu config(line, box.rec, configBytes, configFaults);
  box.config = &config;
  box.serve();
  // After an unplug, the link and both ends of the pseudo-terminal go, and the process idles until
  // a signal.
  if (line.gone) {
    // Unplugged: the device disappears.
    unlink(link.c_str());
    close(line.slave);
    close(line.master);
    while (!gStop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } else {
    unlink(link.c_str());
  }
  // The configuration image is written only if the box received one.
  if (!configOut.empty() && config.received()) {
    std::ofstream out(configOut, std::ios::binary);
    out.write(reinterpret_cast<const char*>(config.image().data()),
              static_cast<std::streamsize>(config.image().size()));
  }
  // Bytes sent to and received from the host, with the baud rate.
  if (!stats.empty()) {
    std::ofstream out(stats);
    out << "to_host " << line.sent << "\nfrom_host " << line.received << "\nbaud " << baud << "\n";
  }
  return 0;
}
