// The SettingsFile reader on any bytes: it must not crash, and what it gives
// must settle after one write (written, read and written again: same bytes).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/shell/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vnx::shell;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string once = readSettingsFile(bytes).toBytes();
  const std::string twice = readSettingsFile(once).toBytes();
  if (once != twice) std::abort();
  return 0;
}
