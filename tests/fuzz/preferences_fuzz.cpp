// The PreferenceFiles readers on any bytes. The input is split at its first
// NUL byte into "pref" and "pref2" (no NUL: both files get the whole input).
// Nothing may crash, and both files must settle after one write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/shell/preference_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vnx::shell;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = bytes.find('\0');
  const std::string_view pref = bytes.substr(0, split);
  const std::string_view pref2 = split == std::string_view::npos ? bytes : bytes.substr(split + 1);

  const PreferenceFiles first = readPreferenceFiles(pref, pref2);
  const std::string prefOnce = first.prefBytes();
  const std::string pref2Once = first.pref2Bytes();
  const PreferenceFiles second = readPreferenceFiles(prefOnce, pref2Once);
  if (second.prefBytes() != prefOnce || second.pref2Bytes() != pref2Once) std::abort();
  if (second != first) std::abort();
  return 0;
}
