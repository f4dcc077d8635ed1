#pragma once
// One row of the logger's channel table, as stored in a .CFG file.

#include <array>
#include <string>

namespace vnx::channels {

// Channel kinds: 0 engine RPM, 1 frequency/RPM, 2 analog, 3 switch, 4 timer, -1 not available.
struct ChannelSpec {
  int kind = -1;
  int used = 0;
  std::string name;    // data name, up to 16 characters
  std::string sensor;  // sensor and calibration text
  bool operator==(const ChannelSpec&) const = default;
};

inline constexpr int kChannelRows = 149;
// Rows 1 to 149; index 0 is not used so that a ChannelRow indexes directly.
using ChannelTable = std::array<ChannelSpec, kChannelRows + 1>;

}  // namespace vnx::channels
