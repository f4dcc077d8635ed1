/*
 * Simulates the second-generation box's configuration and memory-test menus over a Line. The
 * constructor builds a configuration block from the recording: one section of bytes / 4, repeated
 * four times, each with its own id byte and a closing checksum byte. handle picks the menu from
 * the opening byte. The menu then reads command lines until "Q", a quiet minute or 90h. An upload
 * sends the block, with any faults, after the program's ACK. A download replaces the block only
 * when its length and all four section sums check out and no rejection is pending.
 */
#include "config_menu.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace sim {

namespace {

void sleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Section layout, counted from 0: 1 timers on, 2 switches on, 3 switch rate,
// 4 RPM on, 5..8 analog on (big-endian), 13..24 the two timers, 25..39 the
// five RPM channels (rate, pulses, type), 40.. analog (rate, type), last the
// checksum.
void sealSection(std::vector<std::uint8_t>& image, std::size_t first, std::size_t size) {
  unsigned sum = 0;
  for (std::size_t i = first; i + 1 < first + size; ++i) sum += image[i];
  // The last byte makes the section sum to 0 mod 256. A sum of 2F3h has remainder 243, so the byte
  // is 13; the outer % 256 writes 0 rather than 256 when the remainder is already 0.
  image[first + size - 1] = static_cast<std::uint8_t>((256 - sum % 256) % 256);
}

std::uint8_t rateOf(const BoxChannel& c) {
  // The rate byte is 200 divided by samples per second, kept within 1..200, and 2 when the timing
  // is unknown. Clock 16000000 with freq 160000 gives 100 per second, so the byte is 2; 20 per
  // second gives 10.
  if (c.freq <= 0 || c.clock <= 0) return 2;
  const double perSecond = static_cast<double>(c.clock) / c.freq;
  return static_cast<std::uint8_t>(std::clamp(std::lround(200.0 / perSecond), 1L, 200L));
}

std::vector<std::uint8_t> startingImage(const BoxRecording& rec, int bytes) {
  // A section is 79, 81 or 246 bytes for 316, 324 or 984 bytes in total.
  const std::size_t size = static_cast<std::size_t>(bytes) / 4;
  std::vector<std::uint8_t> s(size, 0);
  s[0] = 0x01;
  std::uint32_t analogOn = 0;
  for (int k = 0; k < 2; ++k)
    if (rec.channels[static_cast<std::size_t>(29 + k)].present) s[1] |= 1 << k;
  for (int k = 0; k < 4; ++k)
    if (rec.channels[static_cast<std::size_t>(25 + k)].present) s[2] |= 1 << k;
  s[3] = rec.channels[25].present ? rateOf(rec.channels[25]) : 2;
  for (int k = 0; k < 5; ++k)
    if (rec.channels[static_cast<std::size_t>(k)].present) s[4] |= 1 << k;
  for (int k = 0; k < 20; ++k)
    if (rec.channels[static_cast<std::size_t>(5 + k)].present) analogOn |= 1u << k;
  // Only bits 0..19 can be set, so s[5] is always 0.
  s[5] = static_cast<std::uint8_t>(analogOn >> 24);
  s[6] = static_cast<std::uint8_t>(analogOn >> 16);
  s[7] = static_cast<std::uint8_t>(analogOn >> 8);
  s[8] = static_cast<std::uint8_t>(analogOn);
  for (int t = 0; t < 2; ++t) {
    // The two timers take bytes 13..18 and 19..24, with 16-bit values high byte first: 1000 is 03h
    // E8h.
    const std::size_t at = 13 + 6 * static_cast<std::size_t>(t);
    // A lap beacon: rising edge, 1000 ticks, 1.4 s hold-off.
    s[at] = 2;
    s[at + 1] = 1;
    s[at + 2] = 1000 >> 8;
    s[at + 3] = 1000 & 0xFF;
    s[at + 4] = 1400 >> 8;
    s[at + 5] = 1400 & 0xFF;
  }
  for (int k = 0; k < 5; ++k) {
    const BoxChannel& c = rec.channels[static_cast<std::size_t>(k)];
    const std::size_t at = 25 + 3 * static_cast<std::size_t>(k);
    s[at] = c.present ? rateOf(c) : 2;
    // An absent channel has ppr 0, which the clamp turns into 1.
    s[at + 1] = static_cast<std::uint8_t>(std::clamp(std::lround(c.ppr), 1L, 8L));
    s[at + 2] = k == 0 ? 65 : 1;
  }
  // Analog pairs fit between byte 40 and the checksum: a 79-byte section holds (79 - 41) / 2 = 19
  // pairs, an 81-byte one 20, and 246 bytes is capped at 20.
  const std::size_t analog = std::min<std::size_t>(20, (size - 41) / 2);
  for (std::size_t a = 0; a < analog; ++a) {
    const BoxChannel& c = rec.channels[5 + a];
    s[40 + 2 * a] = c.present ? rateOf(c) : 2;
    s[41 + 2 * a] = 1;
  }
  std::vector<std::uint8_t> image;
  for (int n = 0; n < 4; ++n) {
    std::vector<std::uint8_t> section = s;
    // Section ids run 01h, 11h, 21h, 31h.
    section[0] = static_cast<std::uint8_t>(0x01 + 0x10 * n);
    image.insert(image.end(), section.begin(), section.end());
  }
  // Sealing comes after the ids are set, so each checksum covers its own section's id.
  for (int n = 0; n < 4; ++n) sealSection(image, static_cast<std::size_t>(n) * size, size);
  return image;
}

constexpr const char* kConfigMenuText =
    "\r\nVarnix II Main menu\r\n U  upload configuration\r\n D  download configuration\r\n"
    " C  change segments\r\n Q  quit\r\n>";
constexpr const char* kMemoryMenuText =
    "\r\nMemory test menu\r\n M n  test mode\r\n S  start\r\n Q  quit\r\n>";

}  // namespace

ConfigMenu::ConfigMenu(Line& line, const BoxRecording& rec, int bytes, ConfigFaults faults)
    : line_(line), faults_(faults), image_(startingImage(rec, bytes)) {}

// Writes the chosen menu, then blocks in it until it exits.
bool ConfigMenu::handle(int b, int& segments, const std::function<void()>& erase) {
  if (b == 0x98) {
    line_.put(kConfigMenuText);
    configMenu(segments, erase);
    return true;
  }
  if (b == 0x9B) {
    line_.put(kMemoryMenuText);
    memoryMenu();
    return true;
  }
  return false;
}

// "Q" leaves at once (the program sends no CR after it); a quiet minute ends the menu too.
std::string ConfigMenu::readLine(int ms) {
  std::string text;
  for (;;) {
    const int c = line_.get(ms);
    // On a timeout, the partial text is returned, or "\x01" if nothing was typed; the menus treat
    // "\x01" as the program going quiet.
    if (c < 0) return text.empty() ? "\x01" : text;
    if (c == 'Q' && text.empty()) return "Q";
    if (c == '\r') {
      if (text.empty()) continue;
      return text;
    }
    // ACK and 90h come back alone at once, and any text typed before them is dropped.
    if (c == 0x06 || c == 0x90) return std::string(1, static_cast<char>(c));
    text += static_cast<char>(c);
  }
}

void ConfigMenu::configMenu(int& segments, const std::function<void()>& erase) {
  // Starts at the current count, so an "X" without an "S" erases and keeps the same count.
  int pending = segments;
  for (;;) {
    const std::string cmd = readLine(60000);
    if (cmd == "\x01" || cmd == "Q") {
      line_.put("\r\nLeaving menu, bye\r\n");
      return;
    }
    if (cmd == "\x90") {
      line_.put("\x16\x90");
      return;
    }
    if (cmd == "U") {
      upload();
    } else if (cmd == "D") {
      download();
    } else if (cmd == "C") {
      line_.put("\r\nSegments: S n, then X\r\n>");
    } else if (cmd.rfind("S ", 0) == 0) {
      // Text that is not a number gives 0, which "X" then rejects.
      pending = std::atoi(cmd.c_str() + 2);
      line_.put("\r\n>");
    } else if (cmd == "X") {
      if (pending >= 1 && pending <= 15) {
        sleepMs(300);  // erasing takes the box a while
        segments = pending;
        erase();
        line_.put("\r\nSegments set, memory erased\r\n" + std::string(kConfigMenuText));
      } else {
        line_.put("\r\nBad segment count\r\n" + std::string(kConfigMenuText));
      }
    } else if (cmd != "\x06") {
      line_.put("\r\n?\r\n>");
    }
  }
}

void ConfigMenu::upload() {
  const std::size_t n = image_.size();
  char count[16];
  // The count has five digits, zero-padded: 316 is sent as "00316".
  std::snprintf(count, sizeof count, "%05zu", n);
  line_.put(std::string("\r\nCONFIG BYTES ") + count + "\r\n");
  // The block follows the program's ACK.
  for (;;) {
    // Waits up to 3 s per byte for the ACK and skips other bytes; on a timeout nothing is sent.
    const int c = line_.get(3000);
    if (c < 0) return;
    if (c == 0x06) break;
  }
  std::vector<std::uint8_t> out = image_;
  // Flips byte 5 of the second section (byte 84 for 316 bytes), so that section's sum no longer
  // comes to 0.
  if (faults_.corrupt) out[n / 4 + 5] = static_cast<std::uint8_t>(out[n / 4 + 5] ^ 0x21);
  if (faults_.shortUpload) out.resize(n - 20);
  line_.put(std::string(out.begin(), out.end()));
}

void ConfigMenu::download() {
  line_.put("\r\nEdge Config V2.38, send block\r\n");
  std::vector<std::uint8_t> in;
  // Collects bytes until the block's length is reached or 3 s pass with no byte.
  while (in.size() < image_.size()) {
    const int c = line_.get(3000);
    if (c < 0) break;
    in.push_back(static_cast<std::uint8_t>(c));
  }
  bool good = in.size() == image_.size();
  const std::size_t size = image_.size() / 4;
  for (std::size_t s = 0; good && s < 4; ++s) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < size; ++i) sum += in[s * size + i];
    good = sum % 256 == 0;
  }
  // Rejections count down only on good blocks; each is answered without NAK, and the block is not
  // kept.
  if (good && faults_.reject > 0) {
    --faults_.reject;
    line_.put("\r\nWrite failed\r\n>");
    return;
  }
  if (!good) {
    line_.put("\x15\r\nBad block\r\n>");
    return;
  }
  // The accepted block is what later uploads send.
  image_ = in;
  received_ = true;
  line_.put("\x06\r\n>");
}

void ConfigMenu::memoryMenu() {
  int mode = 0;
  for (;;) {
    const std::string cmd = readLine(60000);
    if (cmd == "\x01" || cmd == "Q") {
      line_.put("\r\nLeaving memory test, bye\r\n");
      return;
    }
    if (cmd == "\x90") {
      line_.put("\x16\x90");
      return;
    }
    if (cmd.rfind("M ", 0) == 0) {
      mode = std::atoi(cmd.c_str() + 2);
      line_.put("\r\nMode " + std::to_string(mode) + "\r\n>");
    } else if (cmd == "S") {
      // Four banks, 250 ms each; every bank reports OK.
      for (int bank = 0; bank < 4; ++bank) {
        sleepMs(250);
        line_.put("\r\nBank " + std::to_string(bank) + " pattern " + std::to_string(mode) + " OK");
      }
      line_.put("\r\nMemory test complete, 0 errors\r\n>");
    } else {
      line_.put("\r\n?\r\n>");
    }
  }
}

}  // namespace sim
