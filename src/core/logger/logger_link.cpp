/*
 * Wraps a BytePort with a private input buffer. fill moves whatever the port holds into that
 * buffer, and every read takes from the buffer before waiting on the port. Each wait runs to a
 * Clock deadline through waitSome, which sleeps at most kPollMs and checks for the user's Abort.
 * Once the user confirms, aborted_ stays set until the next open, and waits report the abort.
 * receivePacket runs the STX, two-byte length, data, checksum and ACK/NAK exchange, and counters_
 * keeps the totals.
 */
#include "core/logger/logger_link.h"

#include <algorithm>

namespace vnx::logger {

namespace {
// How often a wait looks for Abort while nothing arrives.
constexpr int kPollMs = 20;
// No byte of a started packet may be longer apart than this.
constexpr double kByteGap = 2.0;
// The box restarts its packet wait with every byte; it must still send STX within this.
constexpr double kStxWait = 3.0;
// Total seconds the search for one STX may run while other bytes keep restarting the idle wait.
constexpr double kBusyLimit = 30.0;
// Time-outs in a row without any STX before the box counts as gone.
constexpr int kMaxSilentTries = 3;
}  // namespace

// Clearing aborted_ and buffer_ here keeps an abort or leftover input from an earlier session out
// of this one.
bool LoggerLink::open(const std::string& device, int baud, bool handshakeLines) {
  port_.close();
  buffer_.clear();
  aborted_ = false;
  if (!port_.open(device, baud)) return false;
  if (handshakeLines) port_.setLines(true, true);
  return true;
}

void LoggerLink::close() {
  port_.close();
  buffer_.clear();
}

void LoggerLink::fill() {
  const std::size_t waiting = port_.bytesWaiting();
  if (waiting > 0) buffer_ += port_.read(waiting);
}

// fill first, so bytes already held by the port are discarded too.
void LoggerLink::flushInput() {
  fill();
  buffer_.clear();
}

// Each arrival resets lastByte. With quiet 0.1, it returns once 0.1 s pass without a byte, at
// limit, or when the port is lost. Each wait lasts the quiet time still left, at least 1 ms.
void LoggerLink::drainQuiet(double quiet, double limit) {
  const double end = clock_.seconds() + limit;
  double lastByte = clock_.seconds();
  for (;;) {
    fill();
    if (!buffer_.empty()) {
      buffer_.clear();
      lastByte = clock_.seconds();
    }
    const double t = clock_.seconds();
    if (t - lastByte >= quiet || t >= end || port_.lost()) return;
    port_.waitForBytes(std::max(1, static_cast<int>((quiet - (t - lastByte)) * 1000)));
  }
}

bool LoggerLink::write(std::string_view bytes) {
  return port_.write(bytes);
}

// A refused Abort is forgotten and the exchange goes on; a confirmed one is sticky and sends the
// box to idle.
bool LoggerLink::checkAbort() {
  if (aborted_) return true;
  if (!progress_.abortRequested()) return false;
  if (prompts_.ask(kStopDownloadTitle, kStopDownloadText, common::Buttons::YesNo,
                   common::Icon::Question) != common::Answer::Yes)
    return false;
  aborted_ = true;
  abortTransfer();
  return true;
}

bool LoggerLink::waitSome(double end) {
  const double t = clock_.seconds();
  if (t >= end || port_.lost()) return false;
  if (checkAbort()) return false;
  // Adding 1 rounds up, and the clamp to 1..kPollMs means Abort is checked at least every 20 ms.
  port_.waitForBytes(std::clamp(static_cast<int>((end - t) * 1000) + 1, 1, kPollMs));
  return true;
}

LoggerLink::ByteWait LoggerLink::readByte(double end, std::uint8_t& byte) {
  for (;;) {
    if (buffer_.empty()) fill();
    if (!buffer_.empty()) {
      byte = static_cast<std::uint8_t>(buffer_.front());
      buffer_.erase(0, 1);
      return ByteWait::Byte;
    }
    if (port_.lost()) return ByteWait::Lost;
    if (!waitSome(end)) {
      // An abort outranks time-out and loss, so callers report "aborted".
      if (aborted_) return ByteWait::Aborted;
      return port_.lost() ? ByteWait::Lost : ByteWait::TimedOut;
    }
  }
}

std::optional<std::string> LoggerLink::collect(std::size_t n, double timeout) {
  return collectUntil([n](const std::string& text) { return text.size() >= n; }, timeout);
}

std::optional<std::string> LoggerLink::sendAndWait(std::uint8_t command, std::size_t n,
                                                   double timeout) {
  flushInput();
  // A failed write returns an empty text rather than nullopt; callers see it as a short reply.
  if (!writeByte(command)) return std::string();
  auto reply = collect(n, timeout);
  // Anything beyond the reply belongs to no request: keep it out of the next one.
  if (reply && reply->size() > n) reply->resize(n);
  return reply;
}

// Ends on SYN followed directly by 90h, even across reads, since syn persists. It also ends after
// 10 empty 10 ms waits in a row, after 2 s, or on loss. All input read is discarded.
void LoggerLink::abortTransfer() {
  writeByte(kAbortByte);
  bool syn = false;
  int emptyReads = 0;
  const double end = clock_.seconds() + 2.0;
  while (emptyReads < 10 && clock_.seconds() < end && !port_.lost()) {
    fill();
    if (buffer_.empty()) {
      ++emptyReads;
      port_.waitForBytes(10);
      continue;
    }
    emptyReads = 0;
    for (char c : buffer_) {
      const auto b = static_cast<std::uint8_t>(c);
      if (syn && b == kAbortByte) {
        buffer_.clear();
        return;
      }
      syn = b == kSyn;
    }
    buffer_.clear();
  }
}

// Sent twice with a flush around each; the replies only set how long each step waits.
void LoggerLink::quitTextMenu() {
  flushInput();
  write("\rQ");
  collect(20, 2.0);
  flushInput();
  write("\rQ");
  collect(3, 2.0);
  flushInput();
}

void LoggerLink::pause(double seconds) {
  const double end = clock_.seconds() + seconds;
  // Stops early when the port is lost.
  while (clock_.seconds() < end && !port_.lost()) {
    fill();  // keep the input flowing; the caller drains it
    port_.waitForBytes(std::max(1, static_cast<int>((end - clock_.seconds()) * 1000)));
  }
}

void LoggerLink::reject() {
  // Draining first keeps the rest of a bad packet from being taken for the next STX.
  drainQuiet();
  ++counters_.naks;
  writeByte(kNak);
}

PacketResult LoggerLink::receivePacket(std::size_t /*expectedRemaining*/) {
  PacketResult result;
  int silentTries = 0;
  auto fail = [&](std::string why) {
    result.status = aborted_ ? LinkStatus::Aborted : LinkStatus::Failed;
    result.error = aborted_ ? "aborted" : std::move(why);
    result.data.clear();
    return result;
  };
  for (;;) {
    // Gives up on the 11th bad try in this call.
    if (result.failures > kMaxPacketFailures)
      return fail("the box sent " + std::to_string(result.failures) +
                  " bad packets in a row (checksum or length errors)");
    // 1. Wait for STX; every other byte restarts the wait. SYN means the box is busy.
    const double started = clock_.seconds();
    double idleEnd = started + kStxWait;
    int synSeen = 0;
    bool haveStx = false;
    while (!haveStx) {
      std::uint8_t b = 0;
      const ByteWait w = readByte(idleEnd, b);
      if (w == ByteWait::Aborted) return fail("aborted");
      if (w == ByteWait::Lost) return fail("the connection to the box was lost");
      if (w == ByteWait::TimedOut) break;
      if (b == kStx) {
        haveStx = true;
        break;
      }
      // Any byte other than STX restarts the 3 s idle wait, while the 30 s check below still
      // bounds the total.
      idleEnd = clock_.seconds() + kStxWait;
      if (clock_.seconds() - started > kBusyLimit)
        return fail("the box stayed busy for more than 30 seconds");
      if (b == kSyn) {
        // Only every 20th SYN in a row is answered, the first included: counts 0, 20, 40 and so
        // on.
        if (synSeen % 20 == 0) {
          writeByte(kSyn);
          ++counters_.synAnswers;
        }
        ++synSeen;
      } else {
        synSeen = 0;
      }
    }
    // Each silent timeout also counts as a failure and gets a NAK; three in a row end the call.
    if (!haveStx) {
      if (++silentTries >= kMaxSilentTries) return fail("the box stopped answering");
      ++result.failures;
      reject();
      continue;
    }
    silentTries = 0;
    // 2. Length, low byte first. The byte after STX is always the length, even when it is 02h.
    std::uint8_t l0 = 0;
    std::uint8_t l1 = 0;
    ByteWait w = readByte(clock_.seconds() + kByteGap, l0);
    if (w == ByteWait::Byte) w = readByte(clock_.seconds() + kByteGap, l1);
    if (w == ByteWait::Aborted) return fail("aborted");
    if (w == ByteWait::Lost) return fail("the connection to the box was lost");
    const std::size_t length = static_cast<std::size_t>(l0) + 256u * l1;
    // For example l0=0x01 and l1=0x02 give length 513, the largest accepted.
    if (w == ByteWait::TimedOut || l1 > 4 || length == 0 || length > kMaxPacketData) {
      ++result.failures;
      reject();
      continue;
    }
    // 3. Data and checksum.
    std::string data;
    data.reserve(length + 1);
    // Copies straight from the buffer in blocks and only waits byte by byte when it is empty.
    while (data.size() < length + 1) {
      if (buffer_.empty()) fill();
      if (!buffer_.empty()) {
        const std::size_t take = std::min(buffer_.size(), length + 1 - data.size());
        data.append(buffer_, 0, take);
        buffer_.erase(0, take);
        continue;
      }
      std::uint8_t b = 0;
      w = readByte(clock_.seconds() + kByteGap, b);
      if (w != ByteWait::Byte) break;
      data.push_back(static_cast<char>(b));
    }
    if (w == ByteWait::Aborted) return fail("aborted");
    if (w == ByteWait::Lost) return fail("the connection to the box was lost");
    std::uint8_t sum = 0;
    // Data and checksum must add to 0 modulo 256: for data 0x10 and 0x20 the checksum byte is
    // 0xD0.
    for (char c : data) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
    // Data cut short by a time-out fails here and is NAKed like a bad sum.
    if (data.size() == length + 1 && sum == 0) {
      writeByte(kAck);
      ++counters_.packets;
      data.pop_back();
      result.status = LinkStatus::Ok;
      result.data = std::move(data);
      return result;
    }
    ++result.failures;
    reject();
  }
}

}  // namespace vnx::logger
