#pragma once
// The Com ports 1..20 of the logger specs on Linux: the serial devices the
// system reports, in a stable order, numbered by their position; line n of
// "ports.txt" in the program folder names port n instead. The platform lists
// the devices (QSerialPortInfo); everything else is decided here.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vnx::logger {

inline constexpr int kMaxPortNumber = 20;
inline constexpr std::string_view kSerialByIdFolder = "/dev/serial/by-id";

// A serial device as the system reports it.
struct SerialDevice {
  std::string device;  // "/dev/ttyUSB0"
  std::string description;
  std::string manufacturer;
  std::string serial;
};

// One Com port as the screens and `varnix ports` show it.
struct ComPort {
  int com = 0;         // 1..20
  std::string device;  // what is opened: the /dev/serial/by-id name where there is one
  std::string node;    // the device node ("/dev/ttyUSB0"); the device itself when not found
  std::string description;
  std::string manufacturer;
  std::string serial;
  bool fromPortsFile = false;  // named by ports.txt
};

// USB adapters first (ttyUSB, then ttyACM), then other devices, the on-board
// ttyS last, each group in number order (ttyUSB2 before ttyUSB10). A device
// with a link in byIdFolder is named by that link, which stays the same
// whichever socket the adapter is in. Lines of ports.txt that hold an
// absolute path pin that port; the devices found fill the other numbers.
std::vector<ComPort> listComPorts(std::vector<SerialDevice> found,
                                  const std::filesystem::path& programFolder,
                                  const std::filesystem::path& byIdFolder = kSerialByIdFolder);

// The devices of ports 1..20 (index = port - 1), empty for a port without one.
std::vector<std::string> portDevices(const std::vector<ComPort>& ports);

// "Com Port 2 (/dev/ttyUSB1)"; "Com Port 2 (no serial device)" when there is none.
std::string comPortName(int com, std::string_view device);
// The names of ports first..last of devices (index = port - 1), comma separated.
std::string comPortNames(const std::vector<std::string>& devices, int first, int last);

// A logger-specs Com Port item (port minus one) as a port number 1..20; anything else is 1.
int portNumberOf(long long comPortItem);

// Without a platform list: the devices named in byIdFolder (every USB serial
// adapter has a link there), without descriptions.
std::vector<SerialDevice> serialDevicesById(
    const std::filesystem::path& byIdFolder = kSerialByIdFolder);

}  // namespace vnx::logger
