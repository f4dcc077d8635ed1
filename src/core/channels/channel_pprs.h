#pragma once
// Pulses per revolution of the RPM channels, read from their sensor texts. The
// download computes RPM with them and CheckANDModifyDAT rescales stored RPM
// when they change.

#include <array>

#include "core/channels/channel_spec.h"
#include "core/shell/app_state.h"

namespace vnx::channels {

struct ChannelPPRs {
  // Row 1. 0 when the text names no cylinders: callers must not divide by it.
  double engine = 0;
  // Rows 2..5 at their own index (0 and 1 unused); 0 when the text names no RPM use.
  std::array<int, 6> rows{};
  // Row 1's text asks for the download's engine-RPM filter to be off.
  bool engineFilterOff = false;
  bool operator==(const ChannelPPRs&) const = default;
};

// divideByTwoIpu: preference 33, an ignition pickup that halves the pulses.
ChannelPPRs GetChannelPPRs(const ChannelTable& table, bool divideByTwoIpu);
// The current test's table with the user's preference 33.
ChannelPPRs GetChannelPPRs(const shell::AppState& state);

}  // namespace vnx::channels
