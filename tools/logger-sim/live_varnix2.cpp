// Live readings of the second-generation box: the live clock packet, the
// channel selection the program sends, and one frame per EFh request. Also
// the tachometer lines of its debug mode.

#include <cmath>

#include "live.h"

namespace sim {

std::int16_t sampleAtIndex(const BoxChannel& c, std::size_t index) {
  if (c.samples.empty()) return 0;
  return c.samples[index % c.samples.size()];
}

namespace {

std::uint32_t presentMask(const BoxRecording& rec, int from, int count) {
  std::uint32_t m = 0;
  for (int k = 0; k < count; ++k)
    if (rec.channels[static_cast<std::size_t>(from + k)].present) m |= 1u << k;
  return m;
}

void le16(std::string& out, std::uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

}  // namespace

Varnix2Live::Varnix2Live(Line& line, const BoxRecording& rec, const Faults& faults,
                         int& packetNumber)
    : line_(line), rec_(rec), faults_(faults), packetNumber_(packetNumber) {
  // Until the program chooses, a frame carries what the box records.
  switchOn_ = presentMask(rec, 25, 4);
  rpmOn_ = presentMask(rec, 0, 5);
  analogOn_ = presentMask(rec, 5, 20);
  // The live clock is the RPM channels' period clock.
  std::int64_t clock = 16000000, freq = 160000;
  for (int k = 0; k < 25; ++k) {
    const BoxChannel& c = rec.channels[static_cast<std::size_t>(k)];
    if (c.present && c.clock > 0 && c.freq > 0) {
      clock = c.clock;
      freq = c.freq;
      break;
    }
  }
  const std::int64_t n1 = freq % 8 == 0 ? 8 : 1;
  const std::int64_t n3 = 64 / n1;
  clockText_ = std::to_string(clock) + "," + std::to_string(n1) + "," + std::to_string(freq / n1) +
               "," + std::to_string(n3) + ",1";
  tick_ = static_cast<double>(clock) / static_cast<double>(n1) / static_cast<double>(n3);
}

bool Varnix2Live::handle(int b, const SendPacket& packet) {
  switch (b) {
    case 0xDE:
      packet(clockText_);
      return true;
    case 0xEB:  // prepares the selection; the 00h after it is ignored like any stray byte
      return true;
    case 0xEC:
      if (const int s = line_.get(500); s >= 0) switchOn_ = static_cast<std::uint32_t>(s) & 0x0F;
      return true;
    case 0xED:
      if (const int s = line_.get(500); s >= 0) rpmOn_ = static_cast<std::uint32_t>(s) & 0x1F;
      return true;
    case 0xEE: {
      std::uint32_t m = 0;
      for (int i = 0; i < 4; ++i) {
        const int s = line_.get(500);
        if (s < 0) return true;  // a short selection changes nothing
        m |= static_cast<std::uint32_t>(s) << (8 * i);
      }
      analogOn_ = m & 0xFFFFF;
      return true;
    }
    case 0xEF:
      frame();
      return true;
    default:
      return false;
  }
}

// The switch bytes first, then the 2-byte values of the RPM and analog rows in row order.
std::string Varnix2Live::values() const {
  std::string out;
  for (int k = 0; k < 4; ++k)
    if (switchOn_ & (1u << k))
      out += static_cast<char>(
          sampleAtIndex(rec_.channels[static_cast<std::size_t>(25 + k)], index_) != 0 ? 1 : 0);
  for (int k = 0; k < 5; ++k) {
    if (!(rpmOn_ & (1u << k))) continue;
    const BoxChannel& c = rec_.channels[static_cast<std::size_t>(k)];
    const double rpmConst = c.ppr != 0 ? std::nearbyint(tick_ / c.ppr * 60) : std::nearbyint(tick_);
    const std::int16_t v = sampleAtIndex(c, index_);
    if (v <= 0) {
      le16(out, 0);
      continue;
    }
    const double period = std::nearbyint(rpmConst / v);
    le16(out, period > 65533 ? 0xFFFF : static_cast<std::uint16_t>(std::max(1.0, period)));
  }
  for (int k = 0; k < 20; ++k)
    if (analogOn_ & (1u << k))
      le16(out, static_cast<std::uint16_t>(
                    sampleAtIndex(rec_.channels[static_cast<std::size_t>(5 + k)], index_)));
  return out;
}

// ACK, the values, and a checksum making the sum of everything after the ACK 0.
// Frames are numbered with the packets; a repeated request after a bad frame
// is its resend and keeps its number and sample.
void Varnix2Live::frame() {
  if (!resend_) {
    const int number = ++packetNumber_;
    if (started_) ++index_;
    started_ = true;
    badLeft_ = faults_.checksumPacket == number ? faults_.checksumTimes : 0;
    if (faults_.unplugPacket == number) {
      line_.gone = true;
      return;
    }
    if (faults_.garbagePacket == number) {
      std::string g;
      for (int i = 0; i < 20; ++i) g += static_cast<char>(0x41 + (i * 7) % 26);
      line_.put(g);
    }
  }
  const std::string v = values();
  unsigned char sum = 0;
  for (char c : v) sum = static_cast<unsigned char>(sum + static_cast<unsigned char>(c));
  std::string out = "\x06" + v;
  out += static_cast<char>(static_cast<unsigned char>(0x100 - sum));
  resend_ = badLeft_ > 0;
  if (badLeft_ > 0) {
    out.back() = static_cast<char>(out.back() ^ 0x5A);
    --badLeft_;
  }
  line_.put(out);
}

bool TachDebug::handle(int b) {
  if (b == '\r' || b == '\n') {
    text_.clear();
    return debug_;
  }
  if (b == 'Q' && (!debug_ || text_.empty())) {
    text_.clear();
    if (!debug_) return false;
    debug_ = false;
    return true;
  }
  if (b < 0x20 || b > 0x7E) return false;
  text_ += static_cast<char>(b);
  if (text_.size() > 8) text_.erase(0, text_.size() - 8);
  if (text_ == "DEBUG") {
    debug_ = true;
    text_.clear();
  } else if (debug_ && text_ == "T R") {
    text_.clear();
    stream();
  }
  return true;
}

// Ten lines a second until "Q": the RPM of channels 2..5 in fields of six
// characters, each followed by a TAB, the line ended by CR.
void TachDebug::stream() {
  for (;;) {
    std::string out;
    for (int k = 1; k < 5; ++k) {
      std::string v = std::to_string(
          std::max<int>(0, sampleAtIndex(rec_.channels[static_cast<std::size_t>(k)], index_)));
      out += std::string(v.size() < 6 ? 6 - v.size() : 0, ' ') + v + '\t';
    }
    out += '\r';
    ++index_;
    line_.put(out);
    const auto next = Clock::now() + std::chrono::milliseconds(100);
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now()).count();
      if (left <= 0) break;
      const int c = line_.get(static_cast<int>(left));
      if (c < 0 && (line_.gone || gStop)) return;
      if (c == 'Q') {
        debug_ = false;
        return;
      }
    }
  }
}

}  // namespace sim
