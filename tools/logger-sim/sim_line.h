#pragma once
// The simulator's side of the serial line: a pseudo-terminal master that reads
// only once the program has put the line in raw mode and writes at the line's
// speed; and the faults it can be asked to show.

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

namespace sim {

extern volatile sig_atomic_t gStop;

using Clock = std::chrono::steady_clock;

struct Faults {
  int checksumPacket = 0, checksumTimes = 1;
  bool silence = false;
  int garbagePacket = 0;
  int stallPacket = 0;
  int synPacket = 0, synCount = 100;
  int model = -1;
  int unplugPacket = 0;
  bool shortChannel = false;
  std::optional<std::uint32_t> byteCount;
  bool menu = false;
  bool busy = false;
  int dropFrame = 0, dropCount = 1;  // Umbrax II: bytes missing from stream frame K
  int unknownCommands = 0;           // Umbrax II: the first N commands draw "Unknown"
  bool setupMode = false;            // first generation: the box starts in setup mode
  bool noKind = false;               // first generation: no preamble names a channel kind
};

// False for a fault the simulator does not know.
bool parseFault(const std::string& spec, Faults& f);

class Line {
 public:
  int master = -1;
  int slave = -1;
  int baud = 9600;
  long long sent = 0, received = 0;
  bool gone = false;
  Clock::time_point due = Clock::now();

  bool raw() const {
    termios t{};
    if (tcgetattr(slave, &t) != 0) return false;
    return !(t.c_lflag & (ICANON | ECHO | ISIG)) && !(t.c_oflag & OPOST) &&
           !(t.c_iflag & (ICRNL | IXON | ISTRIP));
  }
  // One byte from the program within ms, or -1. Bytes sent before raw mode are dropped.
  int get(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      if (gone || gStop) return -1;
      pollfd p{master, POLLIN, 0};
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      if (poll(&p, 1, static_cast<int>(std::max<long long>(0, std::min<long long>(left, 50)))) >
              0 &&
          (p.revents & POLLIN)) {
        unsigned char c = 0;
        if (::read(master, &c, 1) == 1) {
          if (!raw()) continue;
          ++received;
          return c;
        }
      }
      if (Clock::now() >= end) return -1;
    }
  }
  // Writes at the line's speed: ten bit times per byte.
  void put(const std::string& bytes) {
    if (gone) return;
    const auto byteTime = std::chrono::nanoseconds(10'000'000'000LL / baud);
    const auto now = Clock::now();
    if (due < now) due = now;
    std::size_t i = 0;
    while (i < bytes.size() && !gStop) {
      const auto t = Clock::now();
      std::size_t ready = 0;
      while (i + ready < bytes.size() && due + byteTime * static_cast<long long>(ready) <= t)
        ++ready;
      if (ready == 0) {
        std::this_thread::sleep_until(due);
        continue;
      }
      const ssize_t n = ::write(master, bytes.data() + i, ready);
      if (n <= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        continue;
      }
      i += static_cast<std::size_t>(n);
      sent += n;
      due += byteTime * static_cast<long long>(n);
    }
    std::this_thread::sleep_until(due);
  }
};

}  // namespace sim
