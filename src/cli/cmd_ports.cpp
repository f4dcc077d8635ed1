// varnix ports: the Com ports of this computer, numbered as the screens number them.

#include <algorithm>
#include <iostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "core/common/encoding.h"
#include "core/logger/ports.h"
#ifdef VNX_SERIAL_DEVICES
#include "platform/serial_devices.h"
#endif

namespace vnx::cli {

namespace {

// The device source is chosen at build time: the platform list when VNX_SERIAL_DEVICES is defined,
// and otherwise the by-id serial devices.
std::vector<logger::SerialDevice> devicesOfThisComputer() {
#ifdef VNX_SERIAL_DEVICES
  return platform::serialDevices();
#else
  // A build without Qt: the USB adapters, which all have a by-id link.
  return logger::serialDevicesById();
#endif
}

}  // namespace

int runPorts(const std::vector<std::string>& words) {
  const Args args(words, {"program-folder"});
  if (!args.error().empty()) return fail(args.error());
  if (!args.positional().empty())
    return fail("ports takes no positional arguments (varnix ports --help)");
  const auto state = openProgramFolder(args, false);
  if (!state) return 1;
  // Com numbers come from listComPorts, which is given the program folder; the message below names
  // that folder's ports.txt as the place where line n is Com n.
  const auto ports = logger::listComPorts(devicesOfThisComputer(), state->programFolder);
  if (args.flag("json")) {
    Json json;
    json.beginObject().beginArray("ports");
    for (const logger::ComPort& p : ports)
      json.beginObject()
          .field("com", p.com)
          .field("device", p.device)
          .field("description", p.description)
          .field("manufacturer", p.manufacturer)
          .field("serial", p.serial)
          .endObject();
    json.endArray().endObject();
    std::cout << json.text() << '\n';
    return 0;
  }
  // An empty list prints advice in text mode only; JSON mode has already printed an empty ports
  // array.
  if (ports.empty()) {
    std::cout << "No serial devices found.  Plug in the logger's cable, or name the devices in "
              << (state->programFolder / "ports.txt").string() << " (line n is Com n).\n";
    return 0;
  }
  const std::vector<std::string> titles{"COM", "DEVICE", "DESCRIPTION", "MANUFACTURER", "SERIAL"};
  std::vector<std::vector<std::string>> rows;
  for (const logger::ComPort& p : ports)
    rows.push_back({std::to_string(p.com), p.device, common::cp1252ToUtf8(p.description),
                    common::cp1252ToUtf8(p.manufacturer), common::cp1252ToUtf8(p.serial)});
  // Each column's width starts at its title's length and grows to its longest cell. Widths are
  // byte counts after UTF-8 conversion. Example: title "COM" (3) with cell "12" (2) keeps width 3.
  std::vector<std::size_t> widths;
  for (const auto& t : titles) widths.push_back(t.size());
  for (const auto& r : rows)
    for (std::size_t c = 0; c < r.size(); ++c) widths[c] = std::max(widths[c], r[c].size());
  auto print = [&](const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      line += cells[c];
      // Each cell except the last is padded to its column width plus two spaces: "12" in a width-3
      // column gets 3 spaces.
      if (c + 1 < cells.size()) line += std::string(widths[c] - cells[c].size() + 2, ' ');
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    std::cout << line << '\n';
  };
  print(titles);
  for (const auto& r : rows) print(r);
  return 0;
}

}  // namespace vnx::cli
