#pragma once
// The logger's BytePort on a serial device through QSerialPort: raw 8N1, no
// flow control, opened for this process only.

#include <QSerialPort>
#include <string>

#include "core/logger/byte_port.h"

namespace vnx::platform {

class SerialPort final : public logger::BytePort {
 public:
  bool open(const std::string& device, int baud) override;
  void close() override;
  bool isOpen() const override { return port_.isOpen(); }
  bool write(std::string_view bytes) override;
  std::size_t bytesWaiting() override;
  std::string read(std::size_t max) override;
  void waitForBytes(int ms) override;
  void setLines(bool rts, bool dtr) override;
  bool lost() const override;
  std::string errorText() const override { return port_.errorString().toStdString(); }

 private:
  QSerialPort port_;
};

}  // namespace vnx::platform
