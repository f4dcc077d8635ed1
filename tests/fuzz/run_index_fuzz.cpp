// The run-index reader on any bytes: it must not crash, a rewrite must keep
// every line, and the grid and the range delete must work on whatever it read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/store/run_index.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vnx::store;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const RunIndex index = parseRunIndex(bytes);
  const std::string once = runIndexBytes(index);
  check(runIndexBytes(parseRunIndex(once)) == once);

  const auto grid = FillRunGrid(index, "/prog", "/prog/vnxdata/a.cfg", "Customer");
  check(grid.rows.size() == index.records.size());
  check(!grid.currentRow || *grid.currentRow < grid.rows.size());

  const long long next = nextSequence(index);
  check(next >= 1 && next <= kRunSequenceMax);
  const long long first = size > 0 ? data[0] % 8 : 1;
  const long long last = size > 1 ? data[1] % 8 : 3;
  const RunIndex after = deleteRunRange(index, first, last);
  check(after.records.size() <= index.records.size());
  check(after.trailing == index.trailing);
  return 0;
}
