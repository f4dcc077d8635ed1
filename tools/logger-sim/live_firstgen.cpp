// Live readings of the first-generation box: a space asks for one line of raw
// values; in setup mode it reports the channel being checked instead.

#include <cmath>

#include "live.h"

namespace sim {

namespace {

// The period a block's counter measures for a stored RPM value, as the box
// records it: stopped reads as the counter's overflow.
std::uint16_t periodOf(const BoxChannel& c, bool engine, std::int16_t v) {
  if (v <= 0) return 0xFFFF;
  double k = c.clock;
  if (engine ? c.ppr != 0 : c.ppr >= 1) k = std::nearbyint(c.clock / c.ppr * 60);
  const double period = std::nearbyint(k / v);
  return period > 65533 ? 0xFFFF : static_cast<std::uint16_t>(std::max(1.0, period));
}

}  // namespace

// Fields for channels 1..n, blank-separated, ended by CR LF. A block of lap
// marks is the beacon switch: 1 in a sample holding a mark, else 0, tagged
// "Swtch" so the program shows it as a switch.
std::string FirstGenLive::valuesLine() {
  if (started_) ++index_;
  started_ = true;
  std::string out;
  for (int k = 0; k < channels_; ++k) {
    const BoxChannel& c = rec_.channels[static_cast<std::size_t>(k)];
    if (k > 0) out += ' ';
    if (!c.present) {
      out += '0';
    } else if (k == 2 && rec_.lapMarks) {
      out += sampleAtIndex(c, index_) != 0 ? "1Swtch" : "0Swtch";
    } else {
      out += std::to_string(periodOf(c, k == 0, sampleAtIndex(c, index_)));
    }
  }
  return out + "\r\n";
}

bool FirstGenLive::handle(int b, bool& recording) {
  switch (b) {
    case 0x20:
      if (!setup_) {
        line_.put(valuesLine());
        return true;
      }
      {
        // The channel code 40h + 2 (channel - 1) + signal, then CR LF; the
        // next space checks the next channel.
        const BoxChannel& c = rec_.channels[static_cast<std::size_t>(setupChannel_ - 1)];
        const bool signal = c.present && sampleAtIndex(c, index_) > 0;
        const std::string reply{
            static_cast<char>(0x40 + 2 * (setupChannel_ - 1) + (signal ? 1 : 0)), '\r', '\n'};
        setupChannel_ = setupChannel_ % 4 + 1;
        line_.put(reply);
      }
      return true;
    case 0x99:
      // Checking signals stops recording; nothing is answered.
      setup_ = true;
      setupChannel_ = 1;
      recording = false;
      return true;
    case 0x96:
      if (!setup_) return false;  // the ordinary recording toggle
      setup_ = false;
      recording = true;
      line_.put("\r\n>");
      return true;
    case '\r':
      return setup_;  // setup mode answers only the space
    default:
      return false;
  }
}

}  // namespace sim
