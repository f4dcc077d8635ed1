#pragma once
// PLACEHOLDER — replaced by the PreferenceFiles implementation.
#include <array>
namespace vnx::shell {
struct PreferenceFiles {
  std::array<long long, 40> prefs{};
  int historyLength() const { return static_cast<int>(prefs[2]) * 25 + 25; }
};
}  // namespace vnx::shell
