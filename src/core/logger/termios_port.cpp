/*
 * Opens a POSIX serial device or pseudo-terminal in raw, non-blocking mode and carries out the
 * byte-port operations on its file descriptor. fd_ is -1 whenever the port is closed, and every
 * operation checks it before touching the descriptor. lost_ is set when the line itself fails: a
 * write or read error other than EAGAIN, a failed FIONREAD, or a hang-up that poll reports. Only
 * open clears lost_. error_ keeps the text of the last failure.
 */
#include "core/logger/termios_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vnx::logger {

namespace {
// Rates without a case of their own fall back to 9600; for example, 300 and 9600 both give B9600.
speed_t speedOf(int baud) {
  switch (baud) {
    case 1200:
      return B1200;
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    default:
      return B9600;
  }
}
}  // namespace

bool TermiosPort::open(const std::string& device, int baud) {
  close();
  lost_ = false;
  // O_NONBLOCK together with VMIN and VTIME of 0 makes read return at once with whatever has
  // arrived, so callers wait through waitForBytes instead.
  fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    error_ = std::strerror(errno);
    return false;
  }
  // Only this process talks to the box.
  if (::ioctl(fd_, TIOCEXCL) != 0 && errno != ENOTTY) {
    error_ = std::strerror(errno);
    close();
    return false;
  }
  termios t{};
  if (::tcgetattr(fd_, &t) != 0) {
    error_ = std::string("not a serial device: ") + std::strerror(errno);
    close();
    return false;
  }
  ::cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS);
  t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  ::cfsetispeed(&t, speedOf(baud));
  ::cfsetospeed(&t, speedOf(baud));
  if (::tcsetattr(fd_, TCSANOW, &t) != 0) {
    error_ = std::strerror(errno);
    close();
    return false;
  }
  return true;
}

void TermiosPort::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TermiosPort::write(std::string_view bytes) {
  if (fd_ < 0) return false;
  std::size_t done = 0;
  int stuck = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    // A full output buffer is retried up to 199 times, with a 10 ms poll each time, so roughly 2 s
    // in all. Running out of retries fails the write but does not mark the line lost.
    if (n < 0 && errno == EAGAIN && ++stuck < 200) {
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, 10);
      continue;
    }
    if (n < 0 && errno != EAGAIN) lost_ = true;
    error_ = std::strerror(errno);
    return false;
  }
  return true;
}

std::size_t TermiosPort::bytesWaiting() {
  if (fd_ < 0) return 0;
  int n = 0;
  if (::ioctl(fd_, FIONREAD, &n) != 0) {
    lost_ = true;
    return 0;
  }
  if (n == 0) {
    // A hung-up line reads as nothing waiting; poll tells it apart.
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR))) lost_ = true;
  }
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::string TermiosPort::read(std::size_t max) {
  std::string out(max, '\0');
  if (fd_ < 0 || max == 0) return {};
  // A result of 0 resizes the buffer to an empty string, which is the same as nothing waiting.
  const ssize_t n = ::read(fd_, out.data(), max);
  if (n < 0) {
    if (errno != EAGAIN) lost_ = true;
    return {};
  }
  out.resize(static_cast<std::size_t>(n));
  return out;
}

void TermiosPort::waitForBytes(int ms) {
  if (fd_ < 0) return;
  pollfd p{fd_, POLLIN, 0};
  // The line is marked lost only when a hang-up or error comes with no pending input, so bytes
  // still buffered after a hang-up can be read first.
  if (::poll(&p, 1, ms) > 0 && (p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLIN)) {
    lost_ = true;
  }
}

void TermiosPort::setLines(bool rts, bool dtr) {
  if (fd_ < 0) return;
  int bits = 0;
  if (::ioctl(fd_, TIOCMGET, &bits) != 0) return;  // a pty has no modem lines
  bits = rts ? (bits | TIOCM_RTS) : (bits & ~TIOCM_RTS);
  bits = dtr ? (bits | TIOCM_DTR) : (bits & ~TIOCM_DTR);
  ::ioctl(fd_, TIOCMSET, &bits);
}

}  // namespace vnx::logger
