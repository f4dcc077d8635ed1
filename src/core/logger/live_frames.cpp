/*
 * Decodes live-reading input that needs no port: first-generation reply fields and setup replies,
 * Varnix II frames laid out by channel status bits, and Umbrax II frames found in a byte stream.
 * UmbraxFrameFinder collects streamed bytes, and scan consumes complete frames, keeping only the
 * newest until take hands it out once. FilterRing smooths one row's readings, liveRpm and
 * liveFrequency turn tick periods into rates, and DemoReadings makes up readings without a logger.
 */
#include "core/logger/live_frames.h"

#include <bit>
#include <cmath>

#include "core/logger/logger_link.h"

namespace vnx::logger {

namespace {

std::uint8_t byteAt(std::string_view s, std::size_t i) {
  return static_cast<std::uint8_t>(s[i]);
}

bool inPeriodRange(double raw) {
  return raw >= 2 && raw <= 65533;
}

}  // namespace

std::vector<std::string> splitLiveFields(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t i = 0;
  // Runs of blanks collapse into one break, and an empty or all-blank line gives no fields.
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !blank(line[i])) ++i;
    if (i > start) fields.emplace_back(line.substr(start, i - start));
  }
  return fields;
}

std::optional<SetupChannelReply> decodeSetupReply(std::string_view reply) {
  if (reply.size() != 3 || reply[2] != '\n') return std::nullopt;
  const int code = byteAt(reply, 0);
  if (code < 0x40 || code > 0x47) return std::nullopt;
  // Each pair of codes is one channel and the low bit is the signal: 40h is channel 1 without
  // signal, 43h channel 2 with signal.
  return SetupChannelReply{(code - 0x40) / 2 + 1, code % 2 == 1};
}

int VarnixIILayout::switchCount() const {
  return std::popcount<unsigned>(switchBits & 0x0Fu);
}

int VarnixIILayout::wordCount() const {
  return std::popcount<unsigned>(rpmBits & 0x1Fu) +
         std::popcount<std::uint32_t>(analogBits & 0xFFFFFu);
}

std::size_t VarnixIILayout::frameLength() const {
  // The frame is one lead byte, one byte per switch, two per word and one checksum. So 2 switches,
  // 1 RPM and 3 analog rows give 1 + 2 + 8 + 1 = 12 bytes.
  return 1 + static_cast<std::size_t>(switchCount()) + 2 * static_cast<std::size_t>(wordCount()) +
         1;
}

std::vector<int> VarnixIILayout::wordRows() const {
  std::vector<int> rows;
  for (int k = 0; k < 5; ++k)
    if (rpmBits & (1u << k)) rows.push_back(1 + k);
  for (int k = 0; k < 20; ++k)
    if (analogBits & (1u << k)) rows.push_back(6 + k);
  return rows;
}

std::vector<int> VarnixIILayout::switchRows() const {
  std::vector<int> rows;
  for (int k = 0; k < 4; ++k)
    if (switchBits & (1u << k)) rows.push_back(26 + k);
  return rows;
}

VarnixIIFrame decodeVarnixIIFrame(std::string_view text, const VarnixIILayout& layout) {
  VarnixIIFrame frame;
  const std::size_t start = text.find(static_cast<char>(kAck));
  const std::size_t length = layout.frameLength();
  // With no ACK, or too few bytes after it, the frame stays Incomplete and holds no values.
  if (start == std::string_view::npos || text.size() - start < length) return frame;
  const std::string_view f = text.substr(start, length);
  unsigned sum = 0;
  // The bytes after the lead, checksum included, must sum to 0 modulo 256. Any other sum is kept
  // in frame.sum and reported as BadSum.
  for (std::size_t i = 1; i < f.size(); ++i) sum += byteAt(f, i);
  frame.sum = static_cast<int>(sum & 0xFF);
  if (frame.sum != 0) {
    frame.check = FrameCheck::BadSum;
    return frame;
  }
  frame.check = FrameCheck::Ok;
  const auto switches = layout.switchRows();
  const auto words = layout.wordRows();
  std::size_t pos = 1;
  std::vector<std::pair<int, int>> oneByte;
  // Switch bytes come first in the frame but are appended after the word values, so values lists
  // the 2-byte rows first.
  for (int row : switches) oneByte.emplace_back(row, byteAt(f, pos++));
  for (int row : words) {
    // Words are low byte first: 34h then 12h gives 1234h.
    frame.values.emplace_back(row, byteAt(f, pos) | (byteAt(f, pos + 1) << 8));
    pos += 2;
  }
  frame.values.insert(frame.values.end(), oneByte.begin(), oneByte.end());
  return frame;
}

UmbraxFrameFinder::UmbraxFrameFinder(int channelsOn) {
  reset(channelsOn);
}

void UmbraxFrameFinder::reset(int channelsOn) {
  // At least one channel is kept, so a frame is never shorter than 6 bytes.
  channels_ = channelsOn < 1 ? 1 : channelsOn;
  buffer_.clear();
  newest_.reset();
}

void UmbraxFrameFinder::add(std::string_view bytes) {
  // The whole chunk is dropped, including any frame bytes it carries alongside the reply text.
  if (bytes.find("Unknown") != std::string_view::npos ||
      bytes.find("Invalid") != std::string_view::npos)
    return;
  buffer_ += bytes;
  scan();
}

void UmbraxFrameFinder::scan() {
  const std::size_t length = frameLength();
  auto marker = [&](std::size_t p) {
    return p + 1 < buffer_.size() && byteAt(buffer_, p) == 0xFF && byteAt(buffer_, p + 1) == 0xFF;
  };
  std::size_t p = 0;
  // With no marker left, p stops at the last byte, which is kept because it may be the first FFh
  // of a marker.
  for (;;) {
    while (p + 1 < buffer_.size() && !marker(p)) ++p;
    // The frame at p can be judged once the byte after the next marker is here.
    if (p + length + 3 > buffer_.size()) break;
    const std::size_t next = p + length;
    // The byte after the next marker must not be FFh, so a run of three FFh is not taken as a
    // frame boundary. On a mismatch the search resumes one byte later.
    if (marker(next) && byteAt(buffer_, next + 2) != 0xFF) {
      std::vector<int> values;
      for (int i = 0; i < channels_; ++i) {
        // Values skip the two marker bytes and the 16-bit counter.
        const std::size_t at = p + 4 + 2 * static_cast<std::size_t>(i);
        values.push_back(byteAt(buffer_, at) | (byteAt(buffer_, at + 1) << 8));
      }
      // A later accepted frame overwrites an earlier one that has not yet been taken.
      newest_ = std::move(values);
      p = next;
    } else {
      ++p;
    }
  }
  // Bytes before p are consumed; the frame at p stays until its next marker arrives.
  buffer_.erase(0, p);
  // Input that never forms a frame must not pile up.
  const std::size_t keep = 4 * length + 8;
  // With one channel (6-byte frames) keep is 32, and the buffer is cut to its last 32 bytes once
  // it exceeds 64.
  if (buffer_.size() > 2 * keep) buffer_.erase(0, buffer_.size() - keep);
}

std::optional<std::vector<int>> UmbraxFrameFinder::take() {
  // newest_ is reset, so a second call returns nullopt until another frame is accepted.
  auto out = std::move(newest_);
  newest_.reset();
  return out;
}

void FilterRing::reset(int level) {
  // Level is clamped to 0..3. Level 0 has no slots, and push passes readings straight through.
  level_ = level < 0 ? 0 : (level > 3 ? 3 : level);
  slots_.assign(level_ > 0 ? static_cast<std::size_t>(3 * level_ + 1) : 0, 0.0);
  next_ = 0;
}

double FilterRing::push(double raw) {
  if (level_ == 0) return raw;
  // The index advances before writing, so the first reading lands at index 1 and the step after
  // the last index wraps to 0.
  next_ = (next_ + 1) % slots_.size();
  slots_[next_] = raw;
  double sum = 0;
  // The last slot is left out of the sum. At level 1, a first reading of 30 goes to index 1 and
  // gives round(30 / 3) = 10.
  for (std::size_t i = 0; i + 1 < slots_.size(); ++i) sum += slots_[i];
  return std::round(sum / (3.0 * level_));
}

double liveRpm(double clock, double ppr, double raw) {
  if (!inPeriodRange(raw)) return 0;
  if (ppr == 0) ppr = 1;
  // A clock of 1,000,000, PPR 1 and a period of 20,000 ticks give 3000 RPM.
  return clock * 60.0 / ppr / raw;
}

double liveFrequency(double clock, double raw) {
  return inPeriodRange(raw) ? clock / raw : 0;
}

double DemoReadings::nextRpm(int updateRate) {
  if (updateRate < 1) updateRate = 1;
  // The first call starts at 2000. At a rate of 10 each call adds 40, reaching 7000 after 125
  // steps and returning to 2000 on the next.
  if (rpm_ == 0)
    rpm_ = 2000;
  else
    rpm_ += 400.0 / updateRate;
  if (rpm_ > 7000) rpm_ = 2000;
  return rpm_;
}

double DemoReadings::otherRaw(double rpm, int k) {
  // At 4000 RPM the base is 1150. Rows 2, 3, 5 and 6 are offset from it so the made-up rows
  // differ.
  double raw = 950 + rpm * 0.05;
  switch (k) {
    case 2:
      raw += 50;
      break;
    case 3:
      raw += 70;
      break;
    case 5:
      raw -= 30;
      break;
    case 6:
      raw += 40;
      break;
    default:
      break;
  }
  return raw;
}

}  // namespace vnx::logger
