// Any bytes as a .LAP: read with one to four pairs per run. Whatever is read
// must settle after one write: written, read back and written again gives the
// same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/reduction/lap_file.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (int pairs = 1; pairs <= 4; ++pairs) {
    const auto read = vnx::reduction::parseLapText(bytes, pairs);
    check(read.table.count() <= 32767);
    for (const auto& run : read.table.runs) check(static_cast<int>(run.pairs.size()) == pairs);
    const std::string once = vnx::reduction::lapText(read.table, -3);
    const auto again = vnx::reduction::parseLapText(once, pairs);
    check(!again.damaged && again.table.count() == read.table.count());
    check(vnx::reduction::lapText(again.table) == once);
  }
  return 0;
}
