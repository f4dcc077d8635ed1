/*
 * Reads and writes the fields of a Varnix II configuration block, held as bytes in four sections
 * of sectionSize() bytes. fields() decodes the first section into ImageFields, replacing pulses
 * per revolution and RPM types out of range and noting each change. setFields() writes the fields
 * back, clamping each value to a byte. sealForSending() must follow, since it marks sections 1-3
 * and rewrites every section's checksum. Standard blocks are kept as text, one decimal byte per
 * line, in the program folder's TEXT folder.
 */
#include "core/logger/config_image.h"

#include <algorithm>

#include "core/common/number_text.h"
#include "core/common/text_file.h"

namespace vnx::logger {

namespace {
// Positions in a section, counted from 0 (the layout's byte n is position n - 1).
constexpr std::size_t kTimerMask = 1, kSwitchMask = 2, kSwitchDivisor = 3, kRpmMask = 4,
                      kAnalogMask = 5, kTimers = 13, kRpm = 25, kAnalog = 40;

// Reads two bytes high first, so 0x03 then 0xE8 reads as 1000.
int be16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] << 8 | b[at + 1];
}
void putBe16(std::vector<std::uint8_t>& b, std::size_t at, int v) {
  b[at] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v & 0xFF);
}
// Values are clamped, not wrapped: 300 is written as 255 and -1 as 0.
std::uint8_t byteOf(int v) {
  return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}
}  // namespace

bool isThermocoupleType(int type) {
  return type >= 15 && type <= 24;
}

std::string samplesPerSecondText(int divisor) {
  // A divisor of zero or below gives "0" and is never divided by. Otherwise the rate is 200
  // divided by the divisor, so 8 gives 25.
  if (divisor <= 0) return "0";
  return common::formatPicture(200.0 / divisor, "####.#");
}

int LoggerImage::analogChannels() const {
  if (!layoutFits()) return 0;
  // The 40 bytes before the analog pairs and the closing checksum byte take 41 bytes of the
  // section. Each channel takes two bytes, up to 20 channels. Example: an 81-byte section holds
  // (81-41)/2 = 20 channels, and a 61-byte section holds 10.
  return static_cast<int>(std::min<std::size_t>(20, (sectionSize() - 41) / 2));
}

// A sealed section sums to 0 modulo 256.
std::uint8_t LoggerImage::sectionSum(int s) const {
  const std::size_t n = sectionSize();
  unsigned sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += bytes_[static_cast<std::size_t>(s) * n + i];
  return static_cast<std::uint8_t>(sum & 0xFF);
}

std::uint8_t LoggerImage::totalSum() const {
  unsigned sum = 0;
  for (std::uint8_t b : bytes_) sum += b;
  return static_cast<std::uint8_t>(sum & 0xFF);
}

ImageFields LoggerImage::fields(std::vector<std::string>* notes) const {
  ImageFields f;
  if (!layoutFits()) return f;
  const auto& b = bytes_;
  f.timerMask = b[kTimerMask];
  f.switchMask = b[kSwitchMask];
  f.switchDivisor = b[kSwitchDivisor];
  f.rpmMask = b[kRpmMask];
  // The analog mask is four bytes, high first, at positions 5-8. Bit k stands for analog channel
  // k+1.
  f.analogMask = static_cast<std::uint32_t>(b[kAnalogMask]) << 24 |
                 static_cast<std::uint32_t>(b[kAnalogMask + 1]) << 16 |
                 static_cast<std::uint32_t>(b[kAnalogMask + 2]) << 8 | b[kAnalogMask + 3];
  for (std::size_t t = 0; t < 2; ++t) {
    const std::size_t at = kTimers + 6 * t;
    f.timers[t] = {b[at], b[at + 1], be16(b, at + 2), be16(b, at + 4)};
  }
  for (std::size_t k = 0; k < 5; ++k) {
    const std::size_t at = kRpm + 3 * k;
    RpmField& r = f.rpm[k];
    r.divisor = b[at];
    r.ppr = b[at + 1];
    r.type = b[at + 2];
    const std::string channel = std::to_string(k + 1);
    // A PPR outside 1..8 is read as 1, and the change is noted.
    if (r.ppr < 1 || r.ppr > 8) {
      r.ppr = 1;
      if (notes) notes->push_back("Freq " + channel + " PPR changed to 1");
    }
    // On channel 1, bit 64 is the filter flag and is kept apart from the type. Example: 65 is type
    // 1 filtered. On channel 1, 81 is out of range and becomes 65, while on other channels any
    // type above 16 becomes 1.
    const int filter = k == 0 ? (r.type & 64) : 0;
    if (r.type - filter < 0 || r.type - filter > 16) {
      r.type = 1 + filter;
      if (notes) notes->push_back("Freq " + channel + " Channel Type changed to 1");
    }
  }
  for (int a = 0; a < analogChannels(); ++a) {
    const std::size_t at = kAnalog + 2 * static_cast<std::size_t>(a);
    f.analog.push_back({b[at], b[at + 1]});
  }
  return f;
}

void LoggerImage::setFields(const ImageFields& f) {
  if (!layoutFits()) return;
  auto& b = bytes_;
  b[kTimerMask] = byteOf(f.timerMask);
  b[kSwitchMask] = byteOf(f.switchMask);
  b[kSwitchDivisor] = byteOf(f.switchDivisor);
  b[kRpmMask] = byteOf(f.rpmMask);
  b[kAnalogMask] = static_cast<std::uint8_t>(f.analogMask >> 24);
  b[kAnalogMask + 1] = static_cast<std::uint8_t>(f.analogMask >> 16);
  b[kAnalogMask + 2] = static_cast<std::uint8_t>(f.analogMask >> 8);
  b[kAnalogMask + 3] = static_cast<std::uint8_t>(f.analogMask);
  for (std::size_t t = 0; t < 2; ++t) {
    const std::size_t at = kTimers + 6 * t;
    b[at] = byteOf(f.timers[t].mode);
    b[at + 1] = byteOf(f.timers[t].edge);
    putBe16(b, at + 2, f.timers[t].first);
    putBe16(b, at + 4, f.timers[t].second);
  }
  for (std::size_t k = 0; k < 5; ++k) {
    const std::size_t at = kRpm + 3 * k;
    b[at] = byteOf(f.rpm[k].divisor);
    b[at + 1] = byteOf(f.rpm[k].ppr);
    b[at + 2] = byteOf(f.rpm[k].type);
  }
  // Only as many analog pairs as both the fields and the layout have are written. Layout channels
  // beyond that keep their bytes.
  const std::size_t n = std::min(f.analog.size(), static_cast<std::size_t>(analogChannels()));
  for (std::size_t a = 0; a < n; ++a) {
    b[kAnalog + 2 * a] = byteOf(f.analog[a].divisor);
    b[kAnalog + 2 * a + 1] = byteOf(f.analog[a].type);
  }
}

void LoggerImage::sealForSending() {
  const std::size_t n = sectionSize();
  if (n == 0) return;
  for (std::size_t s = 0; s < 4; ++s) {
    // Every section after the first starts with 0x80.
    if (s > 0) bytes_[s * n] = 0x80;
    unsigned sum = 0;
    for (std::size_t i = 0; i + 1 < n; ++i) sum += bytes_[s * n + i];
    // The last byte makes the section sum 0 modulo 256. Example: bytes summing to 300 (44 modulo
    // 256) get 212, and a sum already at 0 gets 0.
    bytes_[s * n + n - 1] = static_cast<std::uint8_t>((256 - sum % 256) % 256);
  }
}

std::optional<LoggerImage> readStandardImage(const std::filesystem::path& file, std::size_t size) {
  const auto text = common::readFileBytes(file);
  if (!text) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::size_t at = 0;
  while (at < text->size()) {
    std::size_t end = text->find('\n', at);
    if (end == std::string::npos) end = text->size();
    const std::string_view line = common::trimBlanks(std::string_view(*text).substr(at, end - at));
    at = end + 1;
    std::string_view value = line;
    // A trailing CR is dropped, so CR LF files read like LF files. Blank lines are skipped.
    if (!value.empty() && value.back() == '\r') value.remove_suffix(1);
    if (value.empty()) continue;
    const auto v = common::parseWholeNumber(value);
    // An unreadable value or one outside 0..255 rejects the whole file, as does a byte count other
    // than size.
    if (!v || *v < 0 || *v > 255) return std::nullopt;
    bytes.push_back(static_cast<std::uint8_t>(*v));
  }
  if (bytes.size() != size) return std::nullopt;
  return LoggerImage(std::move(bytes));
}

std::filesystem::path standardImagePath(const std::filesystem::path& programFolder,
                                        std::size_t size) {
  // Example: size 300 gives TEXT/VNXIIConfig.300 under the program folder.
  return programFolder / "TEXT" / ("VNXIIConfig." + std::to_string(size));
}

std::string standardImageText(const LoggerImage& image) {
  std::string out;
  // Writes one decimal per line with CR LF, which is the form readStandardImage reads back.
  for (std::uint8_t b : image.bytes()) out += std::to_string(b) + "\r\n";
  return out;
}

}  // namespace vnx::logger
