/*
 * Turns a colon-separated fault specification such as "checksum:3:2" into the Faults fields the
 * simulator consults, and defines the stop flag that signal handlers raise and the Line loops
 * poll.
 */
#include "sim_line.h"

#include <cstdlib>
#include <vector>

namespace sim {

volatile sig_atomic_t gStop = 0;

namespace {

// Splits at every colon and keeps empty pieces: "a::b" gives three parts and an empty string gives
// one empty part, so p[0] always exists.
std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> out(1);
  for (char c : s) {
    if (c == ':')
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

}  // namespace

bool parseFault(const std::string& spec, Faults& f) {
  const auto p = split(spec);
  // Argument i as a number, or def when the specification has no such part; atoll yields 0 for
  // text that is not a number.
  auto num = [&](std::size_t i, long long def) {
    return i < p.size() ? std::atoll(p[i].c_str()) : def;
  };
  const std::string& n = p[0];
  if (n == "checksum") {
    // For "checksum:3:2", packet 3 is hit twice; a bare "checksum" means packet 1, once.
    f.checksumPacket = static_cast<int>(num(1, 1));
    f.checksumTimes = static_cast<int>(num(2, 1));
  } else if (n == "silence")
    f.silence = true;
  else if (n == "garbage")
    f.garbagePacket = static_cast<int>(num(1, 1));
  else if (n == "stall")
    f.stallPacket = static_cast<int>(num(1, 1));
  else if (n == "syn-burst") {
    f.synPacket = static_cast<int>(num(1, 1));
    f.synCount = static_cast<int>(num(2, 100));
  } else if (n == "model")
    f.model = static_cast<int>(num(1, 99));
  else if (n == "unplug")
    f.unplugPacket = static_cast<int>(num(1, 1));
  else if (n == "short-channel")
    f.shortChannel = true;
  else if (n == "byte-count")
    f.byteCount = static_cast<std::uint32_t>(num(1, 808464432));
  else if (n == "menu")
    f.menu = true;
  else if (n == "busy")
    f.busy = true;
  else if (n == "drop") {
    f.dropFrame = static_cast<int>(num(1, 1));
    f.dropCount = static_cast<int>(num(2, 1));
  } else if (n == "setup-mode")
    f.setupMode = true;
  else if (n == "no-kind")
    f.noKind = true;
  else if (n == "unknown")
    f.unknownCommands = static_cast<int>(num(1, 1));
  else
    return false;
  return true;
}

}  // namespace sim
