#pragma once
// What the simulated box holds: the recording of a test, as the box would have
// sampled it, loaded from the test's .DAT.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct BoxChannel {
  bool present = false;
  std::vector<std::int16_t> samples;  // stored values (RPM, counts, 0/1, lap marks)
  std::vector<double> times;          // timer channels: event times in seconds
  std::int32_t clock = 0;             // ticks per second
  std::int32_t freq = 0;              // ticks per sample
  double ppr = 0;
};

struct BoxRecording {
  bool secondGeneration = false;
  // Second generation: 0..4 RPM, 5..24 analog, 25..28 switches, 29..30 timers.
  // First generation: blocks 1..4 at 0..3.
  std::array<BoxChannel, 31> channels{};
  int rate = 0;           // first generation: samples per second
  bool lapMarks = false;  // first generation: block 3 holds lap marks
};

// Empty error on success.
std::string loadRecording(const std::string& cfgPath, BoxRecording& out);

}  // namespace sim
