#pragma once
// The pieces of live readings that need no port: the frame layouts of each
// family, the Umbrax II frame finder over streamed input, the filtering ring,
// the period-to-RPM rule and the demo readings.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vnx::logger {

// First generation: the reply line split at blanks into its fields.
std::vector<std::string> splitLiveFields(std::string_view line);

// A first-generation setup-mode reply: exactly 3 characters, the last LF, the
// first 40h..47h.
struct SetupChannelReply {
  int channel = 0;  // 1..4
  bool signal = false;
};
std::optional<SetupChannelReply> decodeSetupReply(std::string_view reply);

// What a Varnix II puts in a live frame, from its channel status.
struct VarnixIILayout {
  std::uint8_t switchBits = 0;   // bits 0..3: rows 26..29
  std::uint8_t rpmBits = 0;      // bits 0..4: rows 1..5
  std::uint32_t analogBits = 0;  // bits 0..19: rows 6..25
  int switchCount() const;
  int wordCount() const;
  // First byte, the 1-byte switch values, 2 bytes per RPM or analog row, checksum.
  std::size_t frameLength() const;
  std::vector<int> wordRows() const;    // rows of the 2-byte values, in order
  std::vector<int> switchRows() const;  // rows of the 1-byte values, in order
};

enum class FrameCheck { Incomplete, Ok, BadSum };
struct VarnixIIFrame {
  FrameCheck check = FrameCheck::Incomplete;
  int sum = 0;                              // 8-bit sum of the bytes after the first
  std::vector<std::pair<int, int>> values;  // (row, raw value)
};
// The frame starts at the first ACK of text; Incomplete until the whole frame is there.
VarnixIIFrame decodeVarnixIIFrame(std::string_view text, const VarnixIILayout& layout);

// Umbrax II streams FFh FFh, a 16-bit counter and one 16-bit value per channel
// on (low byte first). A frame is accepted when the next marker starts exactly
// one frame later and is not followed by FFh; unaccepted bytes wait for more input.
class UmbraxFrameFinder {
 public:
  explicit UmbraxFrameFinder(int channelsOn = 1);
  void reset(int channelsOn);
  std::size_t frameLength() const { return 2 * static_cast<std::size_t>(channels_) + 4; }
  // Adds received bytes; a text containing "Unknown" or "Invalid" is a reply,
  // not frame data, and is ignored.
  void add(std::string_view bytes);
  // The values of the newest accepted frame since the last call (older ones are
  // passed over); nullopt when none was accepted.
  std::optional<std::vector<int>> take();
  std::size_t buffered() const { return buffer_.size(); }

 private:
  void scan();
  int channels_ = 1;
  std::string buffer_;
  std::optional<std::vector<int>> newest_;
};

// The filtering ring of one row: 3L + 1 slots, all 0 at the start; each
// reading goes to the next slot (the first to slot 2, after the last comes
// slot 1); the value used is the mean of slots 1..3L, rounded.
class FilterRing {
 public:
  FilterRing() = default;
  explicit FilterRing(int level) { reset(level); }
  void reset(int level);
  double push(double raw);

 private:
  int level_ = 0;
  std::vector<double> slots_;  // index 0 is slot 1
  std::size_t next_ = 0;       // index of the slot last written
};

// RPM of a period of `raw` ticks: clock × 60 / PPR / raw for raw in 2..65533,
// else 0; a PPR of 0 counts as 1.
double liveRpm(double clock, double ppr, double raw);
// clock / raw for raw in 2..65533, else 0.
double liveFrequency(double clock, double raw);

// Made-up readings: engine RPM from 2000, rising 400 / rate a reading,
// back to 2000 above 7000.
class DemoReadings {
 public:
  // The next engine RPM.
  double nextRpm(int updateRate);
  double rpm() const { return rpm_; }
  // The engine row's period at a clock of 1,000,000 × PPR.
  static double enginePeriod(double rpm) { return 60.0 / rpm * 1'000'000.0; }
  static double clockFor(double enginePpr) { return 1'000'000.0 * enginePpr; }
  // The raw value of the k-th (1-based) other used row.
  static double otherRaw(double rpm, int k);

 private:
  double rpm_ = 0;
};

}  // namespace vnx::logger
