/*
 * Loads a test's recording for the simulated box from the .DAT next to its configuration file. It
 * reads the whole file, lets the reduction code parse the header, then copies each present
 * channel's samples into BoxRecording. Second-generation files give RPM, analog and timer slots,
 * each with its own start byte. First-generation files give up to four blocks laid end to end.
 * Samples are appended to out, so out should start empty; both error returns leave it untouched.
 */
#include "box_recording.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/reduction/dat_file.h"

namespace sim {

namespace {

// Reads a little-endian signed 16-bit value at a 1-based byte position; before position 1 or past
// the end it gives 0. For example, bytes 34h 12h give 1234h = 4660.
std::int16_t sampleAt(const std::string& bytes, std::int64_t position) {
  const auto at = static_cast<std::size_t>(position - 1);
  if (position < 1 || at + 2 > bytes.size()) return 0;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(
      static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// Builds a 32-bit pattern from four bytes, low byte first, and copies its bits into a float. For
// example, 00 00 80 3F gives 1.0; out of range gives 0.
float floatAt(const std::string& bytes, std::int64_t position) {
  const auto at = static_cast<std::size_t>(position - 1);
  if (position < 1 || at + 4 > bytes.size()) return 0;
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i)
    u = (u << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  float f = 0;
  static_assert(sizeof f == sizeof u);
  __builtin_memcpy(&f, &u, sizeof f);
  return f;
}

}  // namespace

std::string loadRecording(const std::string& cfgPath, BoxRecording& out) {
  std::filesystem::path dat = cfgPath;
  dat.replace_extension(".DAT");
  // Falls back to the lower-case extension on case-sensitive file systems.
  if (!std::filesystem::exists(dat)) dat.replace_extension(".dat");
  std::ifstream in(dat, std::ios::binary);
  if (!in) return "can't read " + dat.string();
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto info = vnx::reduction::readDatHeaderBytes(bytes, dat);
  if (!info.hasData()) return dat.string() + " holds no recording";
  if (info.family == vnx::reduction::DatFamily::Second) {
    out.secondGeneration = true;
    const auto& h = info.header2;
    auto load = [&](BoxChannel& c, const vnx::reduction::DatSlot& s) {
      // A slot with no start byte or no points leaves the channel absent.
      if (s.strt <= 0 || s.pts <= 0) return;
      c.present = true;
      c.clock = s.clock;
      c.freq = s.freq;
      c.ppr = s.ppr;
      // Samples lie 2 bytes apart: strt 101 with 3 points reads positions 101, 103 and 105.
      for (std::int32_t n = 0; n < s.pts; ++n)
        c.samples.push_back(sampleAt(bytes, s.strt + 2LL * n));
    };
    for (int k = 0; k < 5; ++k)
      load(out.channels[static_cast<std::size_t>(k)], h.rpm[static_cast<std::size_t>(k)]);
    for (int k = 0; k < 24; ++k)
      load(out.channels[static_cast<std::size_t>(5 + k)], h.analog[static_cast<std::size_t>(k)]);
    // Timers fill channels 29 and 30 with float event times, 4 bytes apart.
    for (int t = 0; t < 2; ++t) {
      const auto strt = h.timerStrt[static_cast<std::size_t>(t)];
      const auto count = h.timerCount[static_cast<std::size_t>(t)];
      if (strt <= 0 || count <= 0) continue;
      BoxChannel& c = out.channels[static_cast<std::size_t>(29 + t)];
      c.present = true;
      // Timer channels borrow the first RPM slot's timing, with 16000000 ticks per second when
      // that slot has none.
      c.clock = h.rpm[0].clock > 0 ? h.rpm[0].clock : 16000000;
      c.freq = h.rpm[0].freq;
      for (std::int32_t n = 0; n < count; ++n) c.times.push_back(floatAt(bytes, strt + 4LL * n));
    }
    return {};
  }
  const auto& h = info.header1;
  out.rate = h.freqHz1;
  out.lapMarks = h.freqHz3 == vnx::reduction::kLapMarkBlock;
  // At most four blocks are read, even if the header counts more.
  for (int k = 0; k < h.channels && k < 4; ++k) {
    BoxChannel& c = out.channels[static_cast<std::size_t>(k)];
    c.present = true;
    // Blocks 3 and 4 both use clock3.
    c.clock = k == 0 ? h.clock1 : k == 1 ? h.clock2 : h.clock3;
    if (c.clock <= 0) c.clock = 2000000;
    c.ppr = k == 0 ? h.enginePPR : h.ppr[static_cast<std::size_t>(k - 1)];
    // Blocks follow one another, engPts samples each: block k = 2 with start 513 and 1000 points
    // begins at 513 + 4000 = 4513.
    const std::int64_t start = h.dataStartByteCh1 + 2LL * k * h.engPts;
    for (std::int32_t n = 0; n < h.engPts; ++n)
      c.samples.push_back(sampleAt(bytes, start + 2LL * n));
  }
  return {};
}

}  // namespace sim
