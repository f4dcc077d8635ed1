#pragma once
// What the program learns about a connected logger: identification, the
// memory and segment record, the status byte, and recording control.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/logger/logger_link.h"

namespace vnx::logger {

// The 7-byte identification reply.
struct LoggerIdentity {
  std::array<std::uint8_t, 7> bytes{};
  int model() const { return bytes[0]; }
  double version() const { return bytes[4] + bytes[5] / 100.0; }
  // "2.05", "1.1": the version as a decimal number without a leading blank.
  std::string versionText() const;
  bool secondGeneration() const { return version() >= 2.0; }
  bool mhz22() const { return model() == 34 || model() == 42; }
  bool memory4MB() const { return model() == 41 || model() == 42; }
  bool extraChannel() const { return model() == 66 || model() == 67; }
  std::uint8_t channelMask() const { return bytes[6]; }  // first generation
  // "Getting data from Varnix V2.05 Model 33 " and the like.
  std::string statusLine() const;
  // What the box may hold in all: the bound for byte counts it reports.
  long long capacityBytes() const { return memory4MB() ? 16LL << 20 : 8LL << 20; }
};

bool isValidModelCode(int code);

struct IdentifyOptions {
  std::vector<std::string> devices;  // ports to try, in order
  // How messages name them ("Com Port 2 (/dev/ttyUSB1)"), parallel to devices; the device
  // when missing.
  std::vector<std::string> names;
  int baud = 9600;
  bool handshakeLines = false;
  bool fixedPort = false;  // report a silent port instead of trying the next
  int attemptsPerPort = 3;
  std::function<void(const std::string&)> status;  // "Trying Com Port..." lines
};

struct IdentifyResult {
  bool ok = false;
  bool aborted = false;
  LoggerIdentity identity;
  std::size_t portIndex = 0;  // into IdentifyOptions::devices
  std::string error;          // what went wrong on each port tried, the first one first
};

// On success the link is left open on the port that answered.
IdentifyResult IdentifyLogger(LoggerLink& link, const IdentifyOptions& options);

// The memory and segment record of a second-generation box.
struct SegmentRecord {
  bool ok = false;
  int analogChannels = 19;
  int segments = 0;
  int lastRecorded = 0;
  std::string note;  // the report when the analog count had to be replaced
  std::string error;
};
SegmentRecord QuerySegments(LoggerLink& link);

// The status byte: bit 0 recording, bits 4..6 memory.
struct BoxStatus {
  bool known = false;
  bool recording = false;
  std::string memory;  // "OK", "Low", "Full", "Bad"
  std::string recordingText() const { return recording ? "Recording: Yes" : "Recording: No"; }
  std::string memoryText() const { return "Memory " + memory; }
};
// The first byte of the reply that is a known status code.
BoxStatus decodeStatus(const std::string& reply);

enum class RecordingAction { Status, Start, Stop, Erase };

struct ControlResult {
  bool ok = false;    // the exchange completed
  bool sent = false;  // a start, stop or erase command was sent
  BoxStatus before;
  BoxStatus after;
  std::string message;  // what the user is told
};

// Serves one request on an identified box. First generation: start and stop
// toggle only when the box is in the other state; erase asks first.
// Second generation: start and stop are sent only when the box is in the
// other state; erase is not offered.
ControlResult RecordingControl(LoggerLink& link, const LoggerIdentity& identity,
                               RecordingAction action, common::Prompts& prompts);

}  // namespace vnx::logger
