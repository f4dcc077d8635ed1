/*
 * Derives pulses-per-revolution figures from the channel table's sensor texts. Row 1 gives the
 * engine figure and whether the engine filter is off, and rows 2 to 5 each give a frequency
 * figure. The AppState overload takes the table from the state and reads preference 33 as the
 * ignition-pickup halving flag.
 */
#include "core/channels/channel_pprs.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/common/number_text.h"

namespace vnx::channels {

namespace {

constexpr int kPrefDivideByTwoIpu = 33;

int wholeOf(double value) {
  // Texts are the user's: a huge number must not overflow the conversion.
  return static_cast<int>(std::clamp(value, -1.0e6, 1.0e6));
}

// A Dyno text takes the two characters ending one before "Magnet": "Dyno, 1 Magnets" gives " 1",
// and the pickup flag is ignored. Any other text's leading count is halved for "4 STROKE" and
// again with the flag, so "8 Cyl 4 Stroke" with the flag gives 2.
double enginePPR(const std::string& text, bool divideByTwoIpu) {
  if (text.find("Dyno") != std::string::npos) {
    // "Dyno, 1 Magnets (7000)": the magnet count stands just before "Magnet".
    const std::size_t magnet = text.find("Magnet");
    if (magnet == std::string::npos) return 1;
    const std::size_t start = magnet >= 3 ? magnet - 3 : 0;
    return common::leadingNumber(
        std::string_view(text).substr(start, std::min<std::size_t>(2, magnet - start)));
  }
  const std::string upper = common::toUpperAscii(text);
  double ppr = common::leadingNumber(text);  // the cylinder count
  if (upper.find("4 STROKE") != std::string::npos) ppr /= 2;
  if (divideByTwoIpu) ppr /= 2;
  return ppr;
}

int frequencyPPR(const std::string& text) {
  const std::string upper = common::toUpperAscii(text);
  const std::size_t rpm = upper.find("RPM");
  if (rpm == std::string::npos) return 0;
  // "Front Wheel RPM, 4 Magnets": one separator, then the count.
  const std::size_t from = rpm + 4;
  if (from >= text.size()) return 0;
  return wholeOf(common::leadingNumber(std::string_view(text).substr(from)));
}

}  // namespace

ChannelPPRs GetChannelPPRs(const ChannelTable& table, bool divideByTwoIpu) {
  ChannelPPRs p;
  p.engine = enginePPR(table[1].sensor, divideByTwoIpu);
  for (int row = 2; row <= 5; ++row) p.rows[row] = frequencyPPR(table[row].sensor);
  p.engineFilterOff =
      common::toUpperAscii(table[1].sensor).find("FILTERING OFF") != std::string::npos;
  return p;
}

ChannelPPRs GetChannelPPRs(const shell::AppState& state) {
  return GetChannelPPRs(state.channels, state.prefs.prefs[kPrefDivideByTwoIpu] != 0);
}

}  // namespace vnx::channels
