#pragma once
// The serial link to the logger: primitive exchanges, the abort sequence and
// the receiver of checksummed packets. Every wait has a bound in real time and
// honours the user's Abort.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/progress.h"
#include "core/common/prompts.h"
#include "core/logger/byte_port.h"

namespace vnx::logger {

inline constexpr std::uint8_t kStx = 0x02;
inline constexpr std::uint8_t kAck = 0x06;
inline constexpr std::uint8_t kNak = 0x15;
inline constexpr std::uint8_t kSyn = 0x16;
inline constexpr std::uint8_t kAbortByte = 0x90;
// Largest packet the box sends: 513 data bytes.
inline constexpr std::size_t kMaxPacketData = 513;
// A packet that keeps failing is given up after this many tries.
inline constexpr int kMaxPacketFailures = 10;

inline constexpr std::string_view kStopDownloadText = "Stop downloading data ?";
inline constexpr std::string_view kStopDownloadTitle = "Abort Downloading ?";

enum class LinkStatus { Ok, Failed, Aborted };

struct PacketResult {
  LinkStatus status = LinkStatus::Failed;
  std::string data;   // the data bytes, checksum removed
  std::string error;  // why, when failed
  int failures = 0;   // bad tries before the good one
};

struct LinkCounters {
  long long packets = 0;
  long long naks = 0;
  long long synAnswers = 0;
};

class LoggerLink {
 public:
  // progress.abortRequested() is read as "the user pressed Abort since the
  // last call"; the link then asks whether to stop.
  LoggerLink(BytePort& port, common::Prompts& prompts, common::Progress& progress, Clock& clock)
      : port_(port), prompts_(prompts), progress_(progress), clock_(clock) {}

  bool open(const std::string& device, int baud, bool handshakeLines);
  void close();
  BytePort& port() { return port_; }

  // Discards what is waiting now.
  void flushInput();
  // Reads until the line has been quiet for `quiet` seconds (at most `limit`).
  void drainQuiet(double quiet = 0.1, double limit = 2.0);
  bool write(std::string_view bytes);
  bool writeByte(std::uint8_t byte) { return write(std::string(1, static_cast<char>(byte))); }

  // Flushes, writes one command byte and collects the reply of n bytes; a
  // shorter text on time-out, nullopt when the user aborted.
  std::optional<std::string> sendAndWait(std::uint8_t command, std::size_t n, double timeout = 2.0);
  // Collects input until n bytes have arrived or the time is up.
  std::optional<std::string> collect(std::size_t n, double timeout);
  // Collects input until `stop` says the text is complete or the time is up.
  template <class Stop>
  std::optional<std::string> collectUntil(Stop stop, double timeout) {
    std::string text;
    const double end = clock_.seconds() + timeout;
    for (;;) {
      fill();
      text += buffer_;
      buffer_.clear();
      if (stop(text)) return text;
      if (!waitSome(end)) return aborted_ ? std::nullopt : std::optional<std::string>(text);
    }
  }
  // Sends the box back to its idle state: 90h, then reads until SYN 90h or
  // until the line stays empty.
  void abortTransfer();
  // Leaves a first-generation box's text menu.
  void quitTextMenu();
  void pause(double seconds);

  // One checksummed packet. expectedRemaining is what the caller still
  // expects of the current transfer (informational).
  PacketResult receivePacket(std::size_t expectedRemaining = 0);

  bool aborted() const { return aborted_; }
  bool lost() const { return port_.lost(); }
  const LinkCounters& counters() const { return counters_; }
  double now() { return clock_.seconds(); }
  // Asks about a pending Abort; true when the user confirmed it.
  bool checkAbort();

 private:
  enum class ByteWait { Byte, TimedOut, Aborted, Lost };
  void fill();
  // Waits for input until `end`; false when the time is up, aborted or lost.
  bool waitSome(double end);
  ByteWait readByte(double end, std::uint8_t& byte);
  void reject();  // drain, then NAK

  BytePort& port_;
  common::Prompts& prompts_;
  common::Progress& progress_;
  Clock& clock_;
  std::string buffer_;
  bool aborted_ = false;
  LinkCounters counters_;
};

}  // namespace vnx::logger
