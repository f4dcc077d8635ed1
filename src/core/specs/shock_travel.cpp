/*
 * Scans the converted values of the four shock sensors over one run's span of samples and keeps
 * each corner's lowest and highest reading, in the order right front, left front, right rear, left
 * rear, which is the order of the ShockTravel slots.
 */
#include "core/specs/shock_travel.h"

#include <algorithm>

namespace vnx::specs {

ShockTravel shockTravelOf(reduction::OutputTest& test, int run) {
  using reduction::ChannelRole;
  constexpr std::array<ChannelRole, 4> kRoles = {ChannelRole::RfShock, ChannelRole::LfShock,
                                                 ChannelRole::RrShock, ChannelRole::LrShock};
  ShockTravel travel;
  const auto span = test.runSpan(run);
  for (std::size_t c = 0; c < kRoles.size(); ++c) {
    const int row = test.role(kRoles[c]);
    // A role row of zero or less means the test has no sensor for that corner, so its slot stays
    // nullopt.
    if (row <= 0) continue;
    const auto values = test.converted(row);
    // A negative span start or count is clamped to zero, and the end is clipped to the number of
    // values.
    const auto first = static_cast<std::size_t>(std::max<std::int64_t>(span.first, 0));
    const auto end = std::min(
        values.size(), first + static_cast<std::size_t>(std::max<std::int64_t>(span.count, 0)));
    std::optional<ShockRange> range;
    for (std::size_t i = first; i < end; ++i) {
      const double v = values[i];
      // Samples marked kNoValue are skipped; if a run holds only those, the corner stays nullopt.
      if (v == reduction::kNoValue) continue;
      if (!range) range = ShockRange{v, v};
      range->lowest = std::min(range->lowest, v);
      range->highest = std::max(range->highest, v);
    }
    travel[c] = range;
  }
  return travel;
}

}  // namespace vnx::specs
