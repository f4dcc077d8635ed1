#pragma once
// The port check: which ports open, and whether a port talks through a
// paper-clip loop-back at the cable's end.

#include <string>
#include <vector>

#include "core/logger/byte_port.h"

namespace vnx::logger {

// "1, 2, These appear to be possible Com Ports on this computer." and the modem note.
std::string foundPortsText(const std::vector<int>& ports);

struct PortTestReport {
  bool talking = false;
  std::string text;  // what the screen shows
};
// Writes CR "AT" (a modem answers OK), then the alphabet, which a loop-back echoes.
PortTestReport testComPort(BytePort& port, Clock& clock);

}  // namespace vnx::logger
