#pragma once
// Decoding what the box sends for one channel: its preamble and its samples.
// Pure functions, so every rule can be tested without a line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vnx::logger {

enum class ChannelKind { Unknown, EngineRpm, Rpm, Analog, Switch, Timer, LapTimer };

// Second generation: "N0,N1,N2,N3,N4,TYPE".
struct Preamble2 {
  std::int64_t n[5] = {};
  std::string type;
  ChannelKind kind = ChannelKind::Unknown;
  bool thermocouple = false;
  bool corrupted = false;  // one of N1..N4 is 0
  std::int32_t clock() const { return static_cast<std::int32_t>(n[0]); }
  std::int32_t freq() const { return static_cast<std::int32_t>(n[1] * n[2] * n[4]); }
  // Ticks per second of the period and timer counts: N0 / N1 / N3.
  double tickRate() const { return static_cast<double>(n[0]) / n[1] / n[3]; }
};
// nullopt when the text does not hold five numbers, or they cannot serve
// (a zero divisor, a clock or rate outside 32 bits).
std::optional<Preamble2> parsePreamble2(std::string_view text, bool firstRow);

// Internal thermocouples share one input: a channel whose preamble has N4 = 8
// holds one value for every 8 / count samples of the recording (count = 1, 2
// or 4 thermocouples). The box does not say how many share it, so the factor
// (8, 4 or 2) is the one that makes the channel as long as the other channels
// of its group; 1 when none does.
int thermocoupleRepeat(const Preamble2& p, std::size_t samples, std::size_t groupSamples);
// Repeats each value `factor` times, then makes the channel `length` samples
// long (the last value held, or the tail cut) so that it lines up with the
// other channels of its group; length 0 keeps whatever the repetition gives.
void repeatSamples(std::vector<std::int16_t>& samples, int factor, std::size_t length);

// First generation: the clock first, the sample rate just before the next comma, a keyword.
struct Preamble1 {
  std::int32_t clock = 0;
  int rate = 0;
  ChannelKind kind = ChannelKind::Unknown;
  int kindNumber = 0;      // 1 engine, 2 axle, 3 wheel, 4 analog; 0 lap timer
  bool frequency = false;  // "ANALOG_FREQ": a pulse input decoded as RPM
};
std::optional<Preamble1> parsePreamble1(std::string_view text);

// VB's CLng: rounds half to even.
std::int64_t roundHalfEven(double v);

// RPM constant K from the clock and the pulses per revolution.
std::int32_t rpmConstant2(const Preamble2& p, double ppr);
std::int32_t rpmConstant1(std::int32_t clock, double ppr, bool engine);

// One stored sample from the two bytes v (big-endian, signed).
std::int16_t decodeRpm(std::int16_t v, std::int32_t k, bool firstGeneration);
std::int16_t decodeAnalog(std::int16_t v);

// Appends the samples of one packet; `carry` keeps a byte split between packets.
class SampleDecoder {
 public:
  SampleDecoder(ChannelKind kind, std::int32_t k, bool firstGeneration, int switchBit,
                std::size_t skip, double tickRate);
  void feed(std::string_view bytes);
  std::vector<std::int16_t>& samples() { return samples_; }
  std::vector<double>& times() { return times_; }  // timer channels: seconds
  std::vector<bool>& odd() { return odd_; }        // first-generation lap values with odd ticks
  std::int64_t dropOuts() const { return dropOuts_; }

 private:
  ChannelKind kind_;
  std::int32_t k_;
  bool first_;
  int switchBit_;
  std::size_t skip_;
  double tickRate_;
  std::string carry_;
  std::vector<std::int16_t> samples_;
  std::vector<double> times_;
  std::vector<bool> odd_;
  std::uint64_t sum_ = 0;
  std::int64_t dropOuts_ = 0;
};

}  // namespace vnx::logger
