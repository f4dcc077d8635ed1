/*
 * Turns the logger specs, channel table and preferences into a ProgramConfig. From it, the code
 * either writes a copy of a box's configuration block or checks a box's block and reports each
 * difference. Channel-table rows are grouped as RPM 1-5, analog from 6, switch 26-29 and timer
 * 30-31. buildImage and compareImage take each channel's expected rate divisor, pulses per
 * revolution, analog type and timer setting from the same helpers. So what is sent and what is
 * expected come from one place.
 */
#include "core/logger/config_compare.h"

#include <algorithm>
#include <cmath>

#include "core/channels/channel_pprs.h"
#include "core/common/number_text.h"

namespace vnx::logger {

namespace {

// These are the first channel-table rows of the analog, switch and timer groups. The RPM channels
// use rows 1-5.
constexpr int kFirstAnalogRow = 6, kFirstSwitchRow = 26, kFirstTimerRow = 30;

bool used(const ProgramConfig& p, int row) {
  return p.channels[static_cast<std::size_t>(row)].used != 0;
}
const std::string& sensorOf(const ProgramConfig& p, int row) {
  return p.channels[static_cast<std::size_t>(row)].sensor;
}
bool contains(std::string_view text, std::string_view what) {
  return common::toUpperAscii(text).find(what) != std::string::npos;
}
// A lap timer is one whose trimmed sensor text begins with '2'.
bool lapTimer(const ProgramConfig& p, int row) {
  const std::string_view s = common::trimBlanks(sensorOf(p, row));
  return !s.empty() && s.front() == '2';
}
// Lap timers get mode 2, edge 1 and values 1000/1400. Other timers get mode 1, edge 3 and values
// 1000/100. compareImage judges a box timer only by its edge and second value.
TimerField programTimer(const ProgramConfig& p, int row) {
  return lapTimer(p, row) ? TimerField{2, 1, 1000, 1400} : TimerField{1, 3, 1000, 100};
}
// "Dyno, 4 Magnets ..." on an RPM channel: the magnets when fewer than 7, else 0.
int dynoMagnets(std::string_view sensor) {
  if (!contains(sensor, "DYNO") || !contains(sensor, "RPM")) return 0;
  // "Magnet" is matched case-sensitively, while DYNO and RPM are matched in the upper-cased text.
  const auto at = sensor.find("Magnet");
  if (at == std::string_view::npos || at < 3) return 0;
  // The count is read from the two characters that start three before "Magnet", such as " 4" in
  // "Dyno, 4 Magnets". A value below 1, or of 7 and up, gives 0, so programPPR falls back to its
  // other rules.
  const double n = common::leadingNumber(sensor.substr(at - 3, 2));
  return n >= 1 && n < 7 ? static_cast<int>(n) : 0;
}
std::string channelLabel(std::string_view group, int number) {
  return "Varnix II " + std::string(group) + " Channel" + common::numberText(number);
}

}  // namespace

int segmentsOfChoice(std::string_view position6) {
  switch (static_cast<int>(common::leadingNumber(position6))) {
    case 0:
      return 8;
    case 1:
      return 4;
    case 2:
      return 2;
    default:
      return 1;
  }
}

int rateDivisorOfChoice(std::string_view position5) {
  switch (static_cast<int>(common::leadingNumber(position5))) {
    case 0:
      return 1;
    case 1:
      return 2;
    case 2:
      return 4;
    case 3:
      return 8;
    default:
      return 20;
  }
}

ProgramConfig programConfigOf(const channels::LoggerSpecs& specs,
                              const shell::PreferenceFiles& prefs) {
  ProgramConfig p;
  p.channels = specs.channels;
  p.segments = segmentsOfChoice(specs.fields[6]);
  p.rateDivisor = rateDivisorOfChoice(specs.fields[5]);
  // The engine's pulses per revolution and filter setting come from the channel table, with the
  // kPrefIpuHalves preference passed as a flag. The PPR reaches the box only when
  // kPrefSendEnginePPR is 1.
  const auto pprs = channels::GetChannelPPRs(specs.channels, prefs.prefs[kPrefIpuHalves] == 1);
  p.engineFilter = !pprs.engineFilterOff;
  p.enginePPR = pprs.engine;
  p.sendEnginePPR = prefs.prefs[kPrefSendEnginePPR] == 1;
  return p;
}

bool internalThermocouple(std::string_view sensor) {
  if (!contains(sensor, "STD THERMOCOUPLE")) return false;
  return contains(sensor, "[A]") || sensor.find('[') == std::string_view::npos;
}

AnalogField programAnalog(const ProgramConfig& program, int row) {
  const bool tc = internalThermocouple(sensorOf(program, row));
  AnalogField a;
  // Internal thermocouples are never sampled faster than divisor 8, which is 25 per second. Rate
  // divisors 1, 2 and 4 become 8, while 8 and 20 stay.
  a.divisor = tc && program.rateDivisor < 8 ? 8 : program.rateDivisor;
  // Type 19 lies in the range 15-24 that isThermocoupleType accepts, which compareImage checks.
  a.type = tc ? 19 : 1;
  return a;
}

int programPPR(const ProgramConfig& program, int k) {
  // Dyno magnets take precedence over the engine setting, even on channel 1.
  if (const int magnets = dynoMagnets(sensorOf(program, k))) return magnets;
  // Example: an engine PPR of 2.5 rounds to 3, and one of 12 is clamped to 8.
  if (k == 1 && program.sendEnginePPR)
    return std::clamp(static_cast<int>(std::lround(program.enginePPR)), 1, 8);
  return 1;
}

LoggerImage buildImage(const LoggerImage& box, const ProgramConfig& program) {
  LoggerImage image = box;
  ImageFields f = box.fields();
  // Masks are rebuilt from nothing, so any channel the program does not use is switched off in the
  // block. All other bytes keep the box's values until set below.
  f.timerMask = f.switchMask = f.rpmMask = 0;
  f.analogMask = 0;
  for (int k = 0; k < 2; ++k)
    if (used(program, kFirstTimerRow + k)) f.timerMask |= 1 << k;
  for (int k = 0; k < 4; ++k)
    if (used(program, kFirstSwitchRow + k)) f.switchMask |= 1 << k;
  for (int k = 0; k < 5; ++k)
    if (used(program, 1 + k)) f.rpmMask |= 1 << k;
  // Bits are set only for as many analog channels as the block's layout has.
  for (int k = 0; k < box.analogChannels(); ++k)
    if (used(program, kFirstAnalogRow + k)) f.analogMask |= 1u << k;
  f.switchDivisor = program.rateDivisor;
  for (int t = 0; t < 2; ++t)
    f.timers[static_cast<std::size_t>(t)] = programTimer(program, kFirstTimerRow + t);
  for (int k = 1; k <= 5; ++k) {
    RpmField& r = f.rpm[static_cast<std::size_t>(k - 1)];
    r.ppr = programPPR(program, k);
    // Type 65 is type 1 plus bit 64, the filter flag that fields() keeps apart on channel 1.
    if (k == 1)
      r.type = program.engineFilter ? 65 : 1;
    else
      r.divisor = program.rateDivisor;  // channel 1's rate is the box's own
  }
  for (std::size_t a = 0; a < f.analog.size(); ++a)
    f.analog[a] = programAnalog(program, kFirstAnalogRow + static_cast<int>(a));
  // Sealing must come after setFields, because it recomputes each section's checksum over the
  // edited bytes.
  image.setFields(f);
  image.sealForSending();
  return image;
}

Comparison compareImage(const LoggerImage& box, int boxSegments, const ProgramConfig& program) {
  Comparison c;
  // Decoding replaces out-of-range PPR and type values and records each change in notes. The
  // replaced values are the ones compared below.
  const ImageFields f = box.fields(&c.notes);
  std::vector<std::string> all;
  if (boxSegments != program.segments)
    all.push_back("Varnix II Number of Segments is set to" + common::numberText(boxSegments));
  if (f.engineFilter() != program.engineFilter)
    all.push_back(std::string("Varnix II: Engine RPM filtering ") +
                  (f.engineFilter() ? "ON" : "OFF"));
  struct Group {
    const char* name;
    int firstRow;
    int count;
    std::uint32_t mask;
  };
  const Group groups[] = {{"RPM", 1, 5, static_cast<std::uint32_t>(f.rpmMask)},
                          {"Analog", kFirstAnalogRow, box.analogChannels(), f.analogMask},
                          {"Switch", kFirstSwitchRow, 4, static_cast<std::uint32_t>(f.switchMask)},
                          {"Timer", kFirstTimerRow, 2, static_cast<std::uint32_t>(f.timerMask)}};
  for (const Group& g : groups) {
    bool switchRateCompared = false;
    for (int k = 0; k < g.count; ++k) {
      const int row = g.firstRow + k;
      const bool boxOn = (g.mask >> k) & 1u;
      const bool programOn = used(program, row);
      const std::string label = channelLabel(g.name, k + 1);
      // "Enabled" and "disabled" describe the box, so a box-on, program-off channel reports "is
      // enabled."
      if (boxOn && !programOn) all.push_back(label + " is enabled.");
      if (!boxOn && programOn) all.push_back(label + " is disabled.");
      // Settings are compared only for channels that both the box and the program record.
      if (!boxOn || !programOn) continue;
      const std::string_view group = g.name;
      if (group == "Analog") {
        const AnalogField& a = f.analog[static_cast<std::size_t>(k)];
        const AnalogField want = programAnalog(program, row);
        const bool tc = internalThermocouple(sensorOf(program, row));
        if (isThermocoupleType(a.type) && !tc)
          all.push_back(label + " is a Std Internal Thermocouple channel.");
        else if (!isThermocoupleType(a.type) && tc)
          all.push_back(label + " is a Std Analog channel.");
        if (a.divisor != want.divisor)
          all.push_back(label + " 'samples/sec' is " + samplesPerSecondText(a.divisor));
      } else if (group == "RPM") {
        const RpmField& r = f.rpm[static_cast<std::size_t>(k)];
        // RPM channel 1's divisor is skipped, because buildImage leaves that rate to the box.
        if (k > 0 && r.divisor != program.rateDivisor)
          all.push_back(label + " 'samples/sec' is " + samplesPerSecondText(r.divisor));
        const int want = programPPR(program, k + 1);
        if (r.ppr != want)
          all.push_back("Varnix II, Channel" + common::numberText(k + 1) + " Pulse/Rev = " +
                        common::numberText(r.ppr) + "  ,  Program = " + common::numberText(want));
      } else if (group == "Switch" && !switchRateCompared) {
        switchRateCompared = true;
        if (f.switchDivisor != program.rateDivisor)
          all.push_back("Varnix II Switch Channels 'samples/sec' are " +
                        samplesPerSecondText(f.switchDivisor));
      } else if (group == "Timer") {
        const TimerField& t = f.timers[static_cast<std::size_t>(k)];
        // Lap timers need edge 1 and a second value above 999. Other timers need edge 3 and at
        // most 900.
        const bool ok =
            lapTimer(program, row) ? t.edge == 1 && t.second > 999 : t.edge == 3 && t.second < 901;
        if (!ok)
          all.push_back("Varnix II Timer Channel" + common::numberText(k + 1) +
                        " not configured as " + sensorOf(program, row));
      }
    }
  }
  // A match is judged on every difference, before the list is cut to 16 lines.
  c.matches = all.empty();
  for (std::size_t i = 0; i < all.size() && i < kMaxDifferenceLines; ++i)
    c.differences.push_back(all[i]);
  if (all.size() > kMaxDifferenceLines) c.differences.push_back("And possibly more...");
  const std::string advice =
      "additional details about this configuration appears corrupt.  You may need to click on "
      "Varnix II Options and then 'Force a ReConfiguration'.";
  if (!c.matches) {
    c.lines.push_back("Varnix II box has these differences with this configuration.");
    c.lines.insert(c.lines.end(), c.differences.begin(), c.differences.end());
  } else {
    c.lines.push_back("Varnix II box matches this configuration.");
  }
  // Notes are reported even when everything matches, with the lead-in worded by the outcome.
  if (!c.notes.empty()) {
    c.lines.push_back(c.matches ? "Note:  However, " + advice : "Also, " + advice);
    c.lines.insert(c.lines.end(), c.notes.begin(), c.notes.end());
  }
  return c;
}

}  // namespace vnx::logger
