/*
 * Opens a serial device through QSerialPort as raw 8N1 with no flow control, and serves writes and
 * reads with short, bounded waits.
 */
#include "platform/serial_port.h"

#include <QFileInfo>

namespace vnx::platform {

bool SerialPort::open(const std::string& device, int baud) {
  // Opening again closes any earlier port first.
  close();
  // A link (such as a udev alias) names the device it points to.
  const QFileInfo info(QString::fromStdString(device));
  port_.setPortName(info.isSymLink() ? info.symLinkTarget() : info.absoluteFilePath());
  if (!port_.open(QIODevice::ReadWrite)) return false;
  const bool ok = port_.setBaudRate(baud) && port_.setDataBits(QSerialPort::Data8) &&
                  port_.setParity(QSerialPort::NoParity) &&
                  port_.setStopBits(QSerialPort::OneStop) &&
                  port_.setFlowControl(QSerialPort::NoFlowControl);
  // A setting that fails closes the port again, so open never leaves a half-configured port open.
  if (!ok) {
    port_.close();
    return false;
  }
  // Drops whatever the driver buffered before the port was set up.
  port_.clear();
  return true;
}

void SerialPort::close() {
  if (port_.isOpen()) port_.close();
}

bool SerialPort::write(std::string_view bytes) {
  if (!port_.isOpen()) return false;
  // A short write counts as failure; otherwise this waits up to 2 seconds for the bytes to leave,
  // without checking that they did.
  if (port_.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
      static_cast<qint64>(bytes.size()))
    return false;
  port_.waitForBytesWritten(2000);
  return true;
}

std::size_t SerialPort::bytesWaiting() {
  if (!port_.isOpen()) return 0;
  // A zero-millisecond wait lets Qt take in bytes that arrived since the last check, so polling
  // works without an event loop.
  if (port_.bytesAvailable() == 0) port_.waitForReadyRead(0);
  return static_cast<std::size_t>(port_.bytesAvailable());
}

std::string SerialPort::read(std::size_t max) {
  const QByteArray bytes = port_.read(static_cast<qint64>(max));
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void SerialPort::waitForBytes(int ms) {
  if (port_.isOpen() && port_.bytesAvailable() == 0) port_.waitForReadyRead(ms);
}

void SerialPort::setLines(bool rts, bool dtr) {
  if (!port_.isOpen()) return;
  port_.setRequestToSend(rts);
  port_.setDataTerminalReady(dtr);
}

// Only resource and device-not-found errors count as the device being gone; any other error leaves
// it not lost.
bool SerialPort::lost() const {
  return port_.error() == QSerialPort::ResourceError ||
         port_.error() == QSerialPort::DeviceNotFoundError;
}

}  // namespace vnx::platform
