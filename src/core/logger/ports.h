#pragma once
// Port numbers 1..20 of the logger specs mapped to device paths: line n of
// "ports.txt" in the program folder names port n; missing lines take the
// usual USB, ACM and on-board serial devices.

#include <filesystem>
#include <string>
#include <vector>

namespace vnx::logger {

inline constexpr int kMaxPortNumber = 20;

// The devices of ports 1..20.
std::vector<std::string> portDevices(const std::filesystem::path& programFolder);
// A logger-specs Com Port item (port minus one) as a port number 1..20; anything else is 1.
int portNumberOf(long long comPortItem);

}  // namespace vnx::logger
