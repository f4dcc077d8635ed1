#pragma once
// BytePort on a POSIX serial device (or pseudo-terminal) through termios, for
// the command-line tool, which stays free of Qt.

#include <string>

#include "core/logger/byte_port.h"

namespace vnx::logger {

class TermiosPort final : public BytePort {
 public:
  ~TermiosPort() override { close(); }
  bool open(const std::string& device, int baud) override;
  void close() override;
  bool isOpen() const override { return fd_ >= 0; }
  bool write(std::string_view bytes) override;
  std::size_t bytesWaiting() override;
  std::string read(std::size_t max) override;
  void waitForBytes(int ms) override;
  void setLines(bool rts, bool dtr) override;
  bool lost() const override { return lost_; }
  std::string errorText() const override { return error_; }

 private:
  int fd_ = -1;
  bool lost_ = false;
  std::string error_;
};

}  // namespace vnx::logger
