#pragma once
// The logger's serial line as the link sees it, and the clock its waits use.
// The platform implements the port on a serial device; tests use a
// pseudo-terminal or an in-memory pipe.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace vnx::logger {

class BytePort {
 public:
  virtual ~BytePort() = default;
  // Opens the device raw at 8 data bits, no parity, one stop bit, and for this
  // process only. False (with errorText) when it cannot be opened.
  virtual bool open(const std::string& device, int baud) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  virtual bool write(std::string_view bytes) = 0;
  virtual std::size_t bytesWaiting() = 0;
  // Up to max bytes of what is waiting; never blocks.
  virtual std::string read(std::size_t max) = 0;
  // Returns once a byte is waiting or after ms milliseconds.
  virtual void waitForBytes(int ms) = 0;
  virtual void setLines(bool rts, bool dtr) = 0;
  // The device went away (cable pulled, adapter unplugged).
  virtual bool lost() const = 0;
  virtual std::string errorText() const = 0;
};

// Seconds on a clock that never goes backwards, so no wait can span a
// midnight or a clock change.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual double seconds() = 0;
};

class SteadyClock final : public Clock {
 public:
  double seconds() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

}  // namespace vnx::logger
