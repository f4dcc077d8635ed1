#pragma once
// The serial devices of this computer as Qt reports them, and the Com ports
// they make. Kept apart from the other adapters (Core and SerialPort only) so
// the command-line tool lists the same ports as the screens.

#include <filesystem>
#include <vector>

#include "core/logger/ports.h"

namespace vnx::platform {

std::vector<logger::SerialDevice> serialDevices();
// Com ports 1..20 of this computer, with ports.txt of the program folder.
std::vector<logger::ComPort> comPorts(const std::filesystem::path& programFolder);

}  // namespace vnx::platform
