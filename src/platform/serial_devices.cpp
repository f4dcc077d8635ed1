#include "platform/serial_devices.h"

#include <QSerialPortInfo>

#include "core/common/encoding.h"

namespace vnx::platform {

std::vector<logger::SerialDevice> serialDevices() {
  std::vector<logger::SerialDevice> devices;
  // The core keeps text as Windows-1252 bytes; the device path stays as the system spells it.
  auto text = [](const QString& s) { return common::utf8ToCp1252(s.toStdString()); };
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
    devices.push_back({info.systemLocation().toStdString(), text(info.description()),
                       text(info.manufacturer()), text(info.serialNumber())});
  return devices;
}

std::vector<logger::ComPort> comPorts(const std::filesystem::path& programFolder) {
  return logger::listComPorts(serialDevices(), programFolder);
}

}  // namespace vnx::platform
