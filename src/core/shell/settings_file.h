#pragma once
// PLACEHOLDER — replaced by the SettingsFile implementation.
#include <array>
#include <string>
#include "core/shell/history_entry.h"
namespace vnx::shell {
struct SettingsFile {
  std::array<HistoryEntry, kHistoryRows> history{};
  std::array<long long, 40> InfoPageOff{};
  long long beginnerLevel = 0;
  std::string CurrentTestFolder;
};
}  // namespace vnx::shell
