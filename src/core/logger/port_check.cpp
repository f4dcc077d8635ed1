/*
 * Probes one serial port and drives the box's RPM debug readout. testComPort drains stale bytes,
 * sends CR "AT" to spot a modem, then sends the alphabet for a paper-clip loop-back to echo,
 * gathering each reply with collect under a 3 s limit. The RPM check is started by startRpmCheck,
 * its output is fed piece by piece to RpmCheckReader::take, and stopRpmCheck ends it.
 */
#include "core/logger/port_check.h"

namespace vnx::logger {

namespace {

// Stops once n bytes have come, the deadline passes or the port is lost. Each read takes
// everything waiting, so the result can exceed n. With nothing waiting it waits up to 20 on the
// port instead of spinning.
std::string collect(BytePort& port, Clock& clock, std::size_t n, double seconds) {
  std::string text;
  const double end = clock.seconds() + seconds;
  while (text.size() < n && clock.seconds() < end && !port.lost()) {
    const std::size_t waiting = port.bytesWaiting();
    if (waiting > 0) {
      text += port.read(waiting);
      continue;
    }
    port.waitForBytes(20);
  }
  return text;
}

}  // namespace

std::string foundPortsText(const std::vector<int>& ports) {
  std::string list;
  bool three = false;
  for (int p : ports) {
    list += std::to_string(p) + ", ";
    // Com 3 in the list adds the modem note to the text.
    three = three || p == 3;
  }
  std::string text = list + "These appear to be possible Com Ports on this computer.";
  if (three)
    text +=
        "  Note that Com 3 is many times a modem port and may not be a good choice for "
        "connecting your data logger.";
  return text;
}

PortTestReport testComPort(BytePort& port, Clock& clock) {
  PortTestReport report;
  // Bytes left from earlier traffic are drained so they are not taken for the modem's answer.
  const std::size_t stale = port.bytesWaiting();
  if (stale > 0) port.read(stale);
  port.write("\rAT");
  const std::string modem = collect(port, clock, 2, 3.0);
  if (modem.find("OK") != std::string::npos) {
    report.text = "This port appears to be a Modem port and can not be used with this hardware.";
    return report;
  }
  const std::string sent = "abcdefghijklmnopqrstuvwxyz";
  // What the modem test echoed belongs to it, not to the loop-back test.
  const std::size_t left = port.bytesWaiting();
  if (left > 0) port.read(left);
  port.write(sent);
  const std::string got = collect(port, clock, sent.size(), 3.0);
  if (got.empty()) {
    report.text = "Com port NOT responding.  Check paper clip, cable, etc. and repeat.";
  } else if (got.find("abcdefghijklmnopqrstuvwxy") != std::string::npos) {
    report.talking = true;
    report.text =
        std::string("Com port is talking correctly") +
        (got.front() == '\r' ? " (but has a Carriage Return character at the start)." : ".") +
        "  To double check, remove the paper clip and repeat test to check to see that the "
        "Com Port no longer 'talks correctly'.";
  } else {
    report.text = "Com port NOT talking correctly or dropping characters.";
  }
  report.text += "\r\n\r\nSent: \"" + sent + "\"\r\nReceived: \"" + got + "\"";
  return report;
}

std::string rpmCheckLine(const std::string& received) {
  // Searches CRs from the last one backwards and skips any not preceded by a TAB; cr > 0 keeps cr
  // - 1 valid. A qualifying CR at 60 returns characters 32..59.
  if (received.size() <= 50) return {};
  for (std::size_t cr = received.rfind('\r'); cr != std::string::npos && cr > 0;
       cr = received.rfind('\r', cr - 1)) {
    if (received[cr - 1] != '\t') continue;
    const std::size_t from = cr >= 28 ? cr - 28 : 0;
    return received.substr(from, cr - from);
  }
  return {};
}

void startRpmCheck(BytePort& port, Clock& clock) {
  const std::size_t stale = port.bytesWaiting();
  if (stale > 0) port.read(stale);
  port.write("\rDEBUG");
  // The wait is only a pause before "T R". It ends early if the port is lost, and bytes arriving
  // meanwhile stay unread.
  const double until = clock.seconds() + 1.0;
  while (clock.seconds() < until && !port.lost()) port.waitForBytes(50);
  port.write("\rT R");
}

std::optional<std::string> RpmCheckReader::take(std::string_view bytes, double now) {
  received_ += bytes;
  if (std::string line = rpmCheckLine(received_); !line.empty()) {
    received_.clear();
    since_ = now;
    return line;
  }
  // Without a complete line the buffer is cut to its last 100 characters once it passes 4096.
  if (received_.size() > 4096) received_.erase(0, received_.size() - 100);  // stays bounded
  // The 3 s count from the last line shown or the last timeout. A timeout clears the buffer and
  // restarts the count, so the message repeats every 3 s while nothing arrives.
  if (now - since_ < 3.0) return std::nullopt;
  received_.clear();
  since_ = now;
  return std::string(kRpmCheckTimedOut);
}

void stopRpmCheck(BytePort& port) { port.write("\rQ"); }

}  // namespace vnx::logger
