#pragma once
// The port check: which ports open, and whether a port talks through a
// paper-clip loop-back at the cable's end.

#include <optional>
#include <string>
#include <string_view>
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

// Check RPMs: the box's debug menu prints its four tach readings, TAB
// separated, a line at a time. The caller asks the user to cycle the box's
// power first, then starts it, polls until the user cancels, and stops it.
inline constexpr const char* kRpmCheckHeading = "Tach 2   3    4    5";
inline constexpr const char* kRpmCheckTimedOut = "Timed Out, will try running again.";
// The 28 characters that end at the last CR preceded by a TAB, once more than
// 50 characters have arrived; empty while there is no such line.
std::string rpmCheckLine(const std::string& received);
// CR "DEBUG", one second's pause, CR "T R".
void startRpmCheck(BytePort& port, Clock& clock);
// What arrives after the start, a piece at a time (the screen reads whatever
// is waiting on a timer, so it never blocks): the line to show when one is
// complete, kRpmCheckTimedOut after 3 s without one, else nothing new.
class RpmCheckReader {
 public:
  explicit RpmCheckReader(double now) : since_(now) {}
  std::optional<std::string> take(std::string_view bytes, double now);

 private:
  std::string received_;
  double since_;
};
// CR "Q" leaves the debug menu.
void stopRpmCheck(BytePort& port);

}  // namespace vnx::logger
