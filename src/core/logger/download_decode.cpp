/*
 * Decodes what the box sends for one channel into stored values. parsePreamble2 and parsePreamble1
 * read the text preamble of each generation into a channel kind and clock numbers, and
 * rpmConstant2 or rpmConstant1 turns those and the pulses per revolution into K. A SampleDecoder
 * built with that K then takes packets through feed, keeping any partial sample between calls.
 * thermocoupleRepeat and repeatSamples stretch a thermocouple channel that shares one input so
 * that it matches its group's length.
 */
#include "core/logger/download_decode.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vnx::logger {

namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool contains(std::string_view text, std::string_view what) {
  return text.find(what) != std::string_view::npos;
}

// Only a whole signed decimal passes: leading spaces and tabs and trailing whitespace or NULs are
// trimmed, so " 12\0" gives 12. Empty text, "12x" or a value beyond 64 bits give nullopt.
std::optional<std::int64_t> number(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && (text[b] == ' ' || text[b] == '\t')) ++b;
  std::size_t e = text.size();
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\r' ||
                   text[e - 1] == '\n' || text[e - 1] == '\0'))
    --e;
  std::int64_t v = 0;
  const auto r = std::from_chars(text.data() + b, text.data() + e, v);
  if (r.ec != std::errc() || r.ptr != text.data() + e) return std::nullopt;
  return v;
}

}  // namespace

std::int64_t roundHalfEven(double v) {
  return static_cast<std::int64_t>(std::nearbyint(v));
}

std::optional<Preamble2> parsePreamble2(std::string_view text, bool firstRow) {
  Preamble2 p;
  std::size_t pos = 0;
  // Each of the five numbers must end in a comma. All text after the fifth comma is the type,
  // commas included.
  for (int i = 0; i < 5; ++i) {
    const std::size_t comma = text.find(',', pos);
    if (comma == std::string_view::npos) return std::nullopt;
    const auto v = number(text.substr(pos, comma - pos));
    if (!v || *v < 0 || *v > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    p.n[i] = *v;
    pos = comma + 1;
  }
  p.type = std::string(text.substr(pos));
  while (!p.type.empty() && (p.type.back() == '\0' || p.type.back() == ' ' ||
                             p.type.back() == '\r' || p.type.back() == '\n'))
    p.type.pop_back();
  if (p.n[0] <= 0) return std::nullopt;
  // N2 or N4 being zero only makes freq() zero, so the preamble is still returned and flagged
  // corrupted.
  p.corrupted = p.n[1] == 0 || p.n[2] == 0 || p.n[3] == 0 || p.n[4] == 0;
  if (p.n[1] == 0 || p.n[3] == 0) return std::nullopt;  // K and the timer rate divide by them
  // The product must fit the int32 that freq() returns.
  const std::int64_t freq = p.n[1] * p.n[2] * p.n[4];
  if (freq > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  const std::string t = upper(p.type);
  // Order decides: a first-row CYL type without ANALOG is the engine, ANALOG_A/D beats RPM, and a
  // type matching nothing stays Unknown.
  if (firstRow && contains(t, "CYL") && !contains(t, "ANALOG"))
    p.kind = ChannelKind::EngineRpm;
  else if (contains(t, "ANALOG_A/D")) {
    p.kind = ChannelKind::Analog;
    p.thermocouple = contains(t, "EGT CYL #");
  } else if (contains(t, "RPM"))
    p.kind = ChannelKind::Rpm;
  else if (contains(t, "SWITCH"))
    p.kind = ChannelKind::Switch;
  else if (contains(t, "TIMER"))
    p.kind = ChannelKind::Timer;
  return p;
}

int thermocoupleRepeat(const Preamble2& p, std::size_t samples, std::size_t groupSamples) {
  if (!p.thermocouple || p.n[4] != 8 || samples == 0) return 1;
  // The largest factor is tried first. Example: samples 100 and groupSamples 799 give filled 800,
  // and 808 > 799 and 800 < 807, so the result is 8.
  for (const std::size_t factor : {8u, 4u, 2u}) {
    const std::size_t filled = samples * factor;
    // Each channel loses its first sample, so the lengths differ by less than a factor.
    if (filled + factor > groupSamples && filled < groupSamples + factor)
      return static_cast<int>(factor);
  }
  return 1;
}

// Example: {5,7} with factor 2 and length 5 becomes {5,5,7,7,7}. An empty vector is never resized.
void repeatSamples(std::vector<std::int16_t>& samples, int factor, std::size_t length) {
  if (factor > 1) {
    std::vector<std::int16_t> out;
    out.reserve(samples.size() * static_cast<std::size_t>(factor));
    for (std::int16_t v : samples) out.insert(out.end(), static_cast<std::size_t>(factor), v);
    samples = std::move(out);
  }
  if (length > 0 && !samples.empty()) samples.resize(length, samples.back());
}

// The clock is the digits at the start after spaces. The rate is the digits just before the first
// comma. The keyword is searched only from that comma on. ANALOG_FREQ is tested before ANALOG_A/D,
// and CYL is tested last. With no keyword the result is nullopt.
std::optional<Preamble1> parsePreamble1(std::string_view text) {
  Preamble1 p;
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  std::size_t i = 0;
  while (i < comma && text[i] == ' ') ++i;
  std::size_t e = i;
  while (e < comma && text[e] >= '0' && text[e] <= '9') ++e;
  if (e == i) return std::nullopt;
  std::int64_t clock = 0;
  // On overflow from_chars leaves clock at 0, which the range check below rejects. The same holds
  // for rate.
  std::from_chars(text.data() + i, text.data() + e, clock);
  std::size_t r = comma;
  while (r > e && text[r - 1] == ' ') --r;
  std::size_t rb = r;
  while (rb > e && text[rb - 1] >= '0' && text[rb - 1] <= '9') --rb;
  if (rb == r) return std::nullopt;
  std::int64_t rate = 0;
  std::from_chars(text.data() + rb, text.data() + r, rate);
  if (clock <= 0 || clock > std::numeric_limits<std::int32_t>::max() || rate <= 0 || rate > 1000)
    return std::nullopt;
  p.clock = static_cast<std::int32_t>(clock);
  p.rate = static_cast<int>(rate);
  const std::string t = upper(text.substr(comma));
  if (contains(t, "LAP32")) {
    p.kind = ChannelKind::LapTimer;
  } else if (contains(t, "AXLE_RPM")) {
    p.kind = ChannelKind::Rpm;
    p.kindNumber = 2;
  } else if (contains(t, "WHEEL_RPM")) {
    p.kind = ChannelKind::Rpm;
    p.kindNumber = 3;
  } else if (contains(t, "ANALOG_FREQ")) {
    p.kind = ChannelKind::Rpm;
    p.kindNumber = 4;
    p.frequency = true;
  } else if (contains(t, "ANALOG_A/D")) {
    p.kind = ChannelKind::Analog;
    p.kindNumber = 4;
  } else if (contains(t, "CYL")) {
    p.kind = ChannelKind::EngineRpm;
    p.kindNumber = 1;
  } else {
    return std::nullopt;
  }
  return p;
}

std::int32_t rpmConstant2(const Preamble2& p, double ppr) {
  // Example: N0 1000000, N1 1 and N3 1 with ppr 2 give 1000000 / 2 × 60 = 30000000. A ppr of 0
  // leaves K as the bare tick rate. K is capped at the int32 maximum.
  const double k = ppr != 0 ? p.tickRate() / ppr * 60 : p.tickRate();
  return static_cast<std::int32_t>(
      std::min<double>(roundHalfEven(k), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t rpmConstant1(std::int32_t clock, double ppr, bool engine) {
  double k = clock;
  // Engine channels accept any nonzero ppr. Other channels need ppr ≥ 1, or else they keep the
  // bare clock.
  if (engine ? ppr != 0 : ppr >= 1) k = clock / ppr * 60;
  return static_cast<std::int32_t>(
      std::min<double>(roundHalfEven(k), std::numeric_limits<std::int32_t>::max()));
}

std::int16_t decodeRpm(std::int16_t v, std::int32_t k, bool firstGeneration) {
  // FFFF and FFFE are drop-outs and store 0. A zero period stores -99 only for the first
  // generation.
  if (v == -1 || v == -2) return 0;
  if (v == 0) return firstGeneration ? -99 : 0;
  // The period is read unsigned, so -32768 means 32768. Example: K 15000000 over 1500 gives 10000
  // RPM.
  const double period = v < 0 ? v + 65536.0 : v;
  const auto rpm = roundHalfEven(k / period);
  // A period too short for any engine: the reading is held at the largest sample.
  return static_cast<std::int16_t>(std::min<std::int64_t>(rpm, 32767));
}

std::int16_t decodeAnalog(std::int16_t v) {
  if (v == -1 || v == -2) return 0;
  // Counts are read unsigned and capped. Example: 0x9000 is 36864, which is stored as 32767.
  const int count = v < 0 ? v + 65536 : v;
  return static_cast<std::int16_t>(std::min(count, 32767));
}

SampleDecoder::SampleDecoder(ChannelKind kind, std::int32_t k, bool firstGeneration, int switchBit,
                             std::size_t skip, double tickRate)
    : kind_(kind),
      k_(k),
      first_(firstGeneration),
      switchBit_(switchBit),
      skip_(skip),
      tickRate_(tickRate) {}

void SampleDecoder::feed(std::string_view bytes) {
  carry_.append(bytes);
  // The sample width comes from the kind: 1 byte for a switch, 4 for timers, 2 otherwise.
  const std::size_t width = kind_ == ChannelKind::Switch                                      ? 1
                            : (kind_ == ChannelKind::Timer || kind_ == ChannelKind::LapTimer) ? 4
                                                                                              : 2;
  std::size_t i = 0;
  for (; i + width <= carry_.size(); i += width) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(carry_.data() + i);
    if (width == 4) {
      // Timer ticks are little-endian, while 2-byte samples are big-endian. sum_ accumulates the
      // ticks, so each time is cumulative seconds from the channel start.
      const std::uint32_t ticks =
          b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
      sum_ += ticks;
      times_.push_back(static_cast<double>(sum_) / tickRate_);
      odd_.push_back((ticks & 1) != 0);
      continue;
    }
    // skip_ drops leading samples of 1- and 2-byte channels only. Timer values are never skipped.
    if (skip_ > 0) {
      --skip_;
      continue;
    }
    if (width == 1) {
      samples_.push_back((b[0] & switchBit_) != 0 ? 1 : 0);
      continue;
    }
    const auto v = static_cast<std::int16_t>(static_cast<std::uint16_t>((b[0] << 8) | b[1]));
    if (kind_ == ChannelKind::Analog || kind_ == ChannelKind::Unknown) {
      if (v == -1 || v == -2) ++dropOuts_;
      samples_.push_back(decodeAnalog(v));
    } else {
      if (v == -1 || v == -2) ++dropOuts_;
      samples_.push_back(decodeRpm(v, k_, first_));
    }
  }
  // Only whole samples are consumed. A trailing partial sample stays in carry_ for the next feed.
  carry_.erase(0, i);
}

}  // namespace vnx::logger
