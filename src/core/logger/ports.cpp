#include "core/logger/ports.h"

#include <fstream>

namespace vnx::logger {

std::vector<std::string> portDevices(const std::filesystem::path& programFolder) {
  std::vector<std::string> devices;
  for (int i = 0; i < 8; ++i) devices.push_back("/dev/ttyUSB" + std::to_string(i));
  for (int i = 0; i < 4; ++i) devices.push_back("/dev/ttyACM" + std::to_string(i));
  for (int i = 0; i < 8; ++i) devices.push_back("/dev/ttyS" + std::to_string(i));
  std::ifstream in(programFolder / "ports.txt", std::ios::binary);
  std::string line;
  for (int n = 0; n < kMaxPortNumber && std::getline(in, line); ++n) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.pop_back();
    std::size_t b = 0;
    while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
    line.erase(0, b);
    // Only absolute device paths: a line can't make the link open something relative.
    if (!line.empty() && line.front() == '/') devices[static_cast<std::size_t>(n)] = line;
  }
  return devices;
}

int portNumberOf(long long comPortItem) {
  const long long port = comPortItem + 1;
  return port >= 1 && port <= kMaxPortNumber ? static_cast<int>(port) : 1;
}

}  // namespace vnx::logger
