#pragma once
// What the program wants a Varnix II to record, built from the channel table,
// the logger specs and the preferences; the block made from it; and the
// comparison of a box's block with it.

#include <string>
#include <string_view>
#include <vector>

#include "core/channels/channel_spec.h"
#include "core/channels/master_specs.h"
#include "core/logger/config_image.h"
#include "core/shell/preference_files.h"

namespace vnx::logger {

inline constexpr int kPrefSendEnginePPR = 27;  // "Config Varnix II for Engine PPR"
inline constexpr int kPrefIpuHalves = 33;

struct ProgramConfig {
  channels::ChannelTable channels{};
  int segments = 1;
  int rateDivisor = 20;
  bool engineFilter = true;
  double enginePPR = 1;
  bool sendEnginePPR = false;
};

// Segment choice 0 -> 8, 1 -> 4, 2 -> 2, else 1; rate choice 0 -> 1, 1 -> 2, 2 -> 4, 3 -> 8,
// else 20.
int segmentsOfChoice(std::string_view position6);
int rateDivisorOfChoice(std::string_view position5);
ProgramConfig programConfigOf(const channels::LoggerSpecs& specs,
                              const shell::PreferenceFiles& prefs);

// A "STD THERMOCOUPLE" read by the box's own amplifier: "[A]" or no "[" in the text.
bool internalThermocouple(std::string_view sensor);
// The rate divisor and type the program gives analog row `row` (6..25).
AnalogField programAnalog(const ProgramConfig& program, int row);
// The pulses per revolution the program gives RPM channel k (1..5).
int programPPR(const ProgramConfig& program, int k);

// The box's block with the first section edited to the program's settings,
// sealed for sending. The block must fit the layout.
LoggerImage buildImage(const LoggerImage& box, const ProgramConfig& program);

struct Comparison {
  bool matches = true;
  std::vector<std::string> differences;  // as shown: at most 16, then "And possibly more..."
  std::vector<std::string> notes;        // corrected pulses and types
  std::vector<std::string> lines;        // the whole report
};
inline constexpr std::size_t kMaxDifferenceLines = 16;

// boxSegments: the box's number of recording segments.
Comparison compareImage(const LoggerImage& box, int boxSegments, const ProgramConfig& program);

}  // namespace vnx::logger
