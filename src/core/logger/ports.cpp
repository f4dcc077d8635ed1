/*
 * Numbers the serial devices as Com ports 1..20. listComPorts sorts the reported devices with
 * orderOf and renames each to its by-id link when one resolves to the same node. It then places
 * the ports pinned by ports.txt at their own numbers and hands the remaining numbers, lowest
 * first, to the unpinned devices in sorted order. The other functions turn the result into a
 * port-indexed device table and display names, or list devices from the by-id folder alone.
 */
#include "core/logger/ports.h"

#include <algorithm>
#include <fstream>
#include <system_error>
#include <tuple>

namespace vnx::logger {

namespace {

// Trailing CR, spaces and tabs go, so ports.txt with CRLF line ends reads the same; leading spaces
// and tabs go too.
std::string trimmed(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
    line.pop_back();
  std::size_t b = 0;
  while (b < line.size() && (line[b] == ' ' || line[b] == '\t')) ++b;
  return line.substr(b);
}

// What a path finally names, to compare devices reached through links.
std::string resolved(const std::string& path) {
  // When canonical fails, for example on a missing path, the path itself comes back, so
  // comparisons fall back to the text as given.
  std::error_code ec;
  const auto c = std::filesystem::canonical(path, ec);
  return ec ? path : c.string();
}

// Sort key: group, then the device's name with its trailing number as a number.
std::tuple<int, std::string, long long, std::string> orderOf(const std::string& device) {
  const std::string name = std::filesystem::path(device).filename().string();
  std::size_t digits = name.size();
  while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
  const std::string stem = name.substr(0, digits);
  long long number = -1;
  // Trailing digits become a number only when there are fewer than 10 of them, which keeps stoll
  // in range; none gives -1. "ttyUSB10" gives stem "ttyUSB", number 10, so it sorts after
  // "ttyUSB2".
  if (digits < name.size() && name.size() - digits < 10) number = std::stoll(name.substr(digits));
  // Unknown stems take group 2, between ttyACM and ttyS; the full device path breaks any remaining
  // tie.
  const int group = stem == "ttyUSB" ? 0 : stem == "ttyACM" ? 1 : stem == "ttyS" ? 3 : 2;
  return {group, stem, number, device};
}

// Lines 1..20 of ports.txt: an absolute path pins that port, anything else leaves it free.
std::vector<std::string> portsFile(const std::filesystem::path& programFolder) {
  // One slot per port; an empty slot leaves that number free, and a missing file leaves every slot
  // empty.
  std::vector<std::string> pinned(kMaxPortNumber);
  std::ifstream in(programFolder / "ports.txt", std::ios::binary);
  std::string line;
  for (int n = 0; n < kMaxPortNumber && std::getline(in, line); ++n) {
    line = trimmed(line);
    // Only absolute device paths: a line can't make the link open something relative.
    if (!line.empty() && line.front() == '/') pinned[static_cast<std::size_t>(n)] = line;
  }
  return pinned;
}

}  // namespace

std::vector<ComPort> listComPorts(std::vector<SerialDevice> found,
                                  const std::filesystem::path& programFolder,
                                  const std::filesystem::path& byIdFolder) {
  std::sort(found.begin(), found.end(), [](const SerialDevice& a, const SerialDevice& b) {
    return orderOf(a.device) < orderOf(b.device);
  });
  // Stable names: the by-id link of each device.
  std::vector<std::pair<std::string, std::string>> byId;  // resolved node, link
  std::error_code ec;
  for (std::filesystem::directory_iterator it(byIdFolder, ec), end; !ec && it != end;
       it.increment(ec))
    byId.emplace_back(resolved(it->path().string()), it->path().string());
  // Sorted by resolved node, then link, so when several links reach one node the first link in
  // name order is the one taken below.
  std::sort(byId.begin(), byId.end());

  std::vector<ComPort> found2;
  for (const SerialDevice& d : found) {
    if (d.device.empty()) continue;
    ComPort p;
    p.node = d.device;
    p.device = d.device;
    const std::string node = resolved(d.device);
    for (const auto& [target, link] : byId)
      if (target == node) {
        p.device = link;
        break;
      }
    p.description = d.description;
    p.manufacturer = d.manufacturer;
    p.serial = d.serial;
    found2.push_back(std::move(p));
  }

  const std::vector<std::string> pinned = portsFile(programFolder);
  std::vector<ComPort> ports;
  std::vector<bool> taken(found2.size(), false);
  // Pinned ports are placed first so the found devices can only fill the numbers left over.
  for (int n = 1; n <= kMaxPortNumber; ++n) {
    const std::string& name = pinned[static_cast<std::size_t>(n - 1)];
    if (name.empty()) continue;
    ComPort p;
    p.com = n;
    p.device = p.node = name;
    p.fromPortsFile = true;
    // A pinned device the system also reports keeps its details, and only this number.
    const std::string node = resolved(name);
    for (std::size_t i = 0; i < found2.size(); ++i)
      if (!taken[i] && (resolved(found2[i].node) == node || found2[i].device == name)) {
        taken[i] = true;
        p.node = found2[i].node;
        p.description = found2[i].description;
        p.manufacturer = found2[i].manufacturer;
        p.serial = found2[i].serial;
        break;
      }
    ports.push_back(std::move(p));
  }
  // With ports 1 and 3 pinned, two free devices get 2 and 4. Devices left once 20 is reached are
  // dropped.
  int next = 1;
  for (std::size_t i = 0; i < found2.size(); ++i) {
    if (taken[i]) continue;
    while (next <= kMaxPortNumber && !pinned[static_cast<std::size_t>(next - 1)].empty()) ++next;
    if (next > kMaxPortNumber) break;
    found2[i].com = next++;
    ports.push_back(std::move(found2[i]));
  }
  // Pinned ports and free devices were appended in separate passes, so this puts the list in port
  // order.
  std::sort(ports.begin(), ports.end(),
            [](const ComPort& a, const ComPort& b) { return a.com < b.com; });
  return ports;
}

std::vector<std::string> portDevices(const std::vector<ComPort>& ports) {
  // Ports numbered outside 1..20 are left out of the table.
  std::vector<std::string> devices(kMaxPortNumber);
  for (const ComPort& p : ports)
    if (p.com >= 1 && p.com <= kMaxPortNumber)
      devices[static_cast<std::size_t>(p.com - 1)] = p.device;
  return devices;
}

std::string comPortName(int com, std::string_view device) {
  return "Com Port " + std::to_string(com) + " (" +
         (device.empty() ? std::string("no serial device") : std::string(device)) + ")";
}

std::string comPortNames(const std::vector<std::string>& devices, int first, int last) {
  std::string text;
  for (int n = first; n <= last; ++n) {
    if (!text.empty()) text += ", ";
    const auto i = static_cast<std::size_t>(n - 1);
    // A port past the table's end is named as having no serial device.
    text += comPortName(n, i < devices.size() ? devices[i] : std::string());
  }
  return text;
}

int portNumberOf(long long comPortItem) {
  // Item 0 gives port 1; item -1 or 20 falls outside 1..20 and also gives port 1.
  const long long port = comPortItem + 1;
  return port >= 1 && port <= kMaxPortNumber ? static_cast<int>(port) : 1;
}

std::vector<SerialDevice> serialDevicesById(const std::filesystem::path& byIdFolder) {
  std::vector<SerialDevice> devices;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(byIdFolder, ec), end; !ec && it != end;
       it.increment(ec)) {
    // Several links to the same node yield one device, named by the resolved node, with no
    // details.
    const std::string node = resolved(it->path().string());
    if (std::none_of(devices.begin(), devices.end(),
                     [&](const SerialDevice& d) { return d.device == node; }))
      devices.push_back({node, {}, {}, {}});
  }
  return devices;
}

}  // namespace vnx::logger
