// The search's one-pass reader on any bytes: it must not crash, and what it
// reads must be what the general reader reads (specs and comment blocks); with
// a filter's needs, the positions it fills must agree too.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../core/fake_prompts.h"
#include "core/store/library_tests.h"
#include "core/store/spec_table.h"

namespace {

namespace fs = std::filesystem;
using namespace vnx;

// A per-process scratch folder named by the pid. It is built once, because the caller holds it in
// a static, and is removed at process exit. The error_code form of remove_all means a failed
// removal does not throw during shutdown. The input sits under prog/vnxdata/Fuzz, inside the
// program folder that both readers are given.
struct FuzzFolder {
  fs::path root = fs::temp_directory_path() / ("vnx-search-fuzz-" + std::to_string(::getpid()));
  fs::path input = root / "prog" / "vnxdata" / "Fuzz" / "input.CFG";
  FuzzFolder() { fs::create_directories(input.parent_path()); }
  ~FuzzFolder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzFolder folder;
  {
    // The inner scope closes the stream, so every fuzz byte is on disk before either reader opens
    // the file.
    std::ofstream out(folder.input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  shell::AppState fast;
  fast.programFolder = folder.root / "prog";
  // The copy is taken before any read, so both readers start from the same empty state and any
  // difference in compare comes from the readers alone.
  shell::AppState general = fast;
  const auto quick = store::readForSearch(fast, folder.input);
  test::FakePrompts prompts;
  const auto full =
      store::OpenSpecFile(general, store::OpenMode::SearchFull, folder.input.string(), prompts);
  // Both readers must reject the same inputs. Specs and the four comment blocks are compared only
  // when the input was accepted.
  check(quick.failed == full.failed);
  if (!full.failed) {
    check(fast.compare.specs == general.compare.specs);
    check(fast.compare.comments.TestComments == general.compare.comments.TestComments);
    check(fast.compare.comments.EngineComments == general.compare.comments.EngineComments);
    check(fast.compare.comments.VehicleComments == general.compare.comments.VehicleComments);
    check(fast.compare.comments.UserRecordComments == general.compare.comments.UserRecordComments);
  }
  // One filter condition on the test-date group (Number, greater than "01/01/00"). searchNeeds
  // also asks for specPos(3, 9), so the partial read fills only what this filter and that position
  // require.
  store::FilterState filter;
  filter.conditions[0] = {
      store::kGroupTestDate, 1, store::FilterKind::Number, store::kGreaterThan, "01/01/00", 0, 0};
  const auto needs = store::searchNeeds(filter, {store::specPos(3, 9)});
  shell::AppState partial = fast;
  const auto some = store::readForSearch(partial, folder.input, &needs);
  check(some.failed == full.failed);
  // Only the two positions are compared: specPos(3, 25) and the explicitly requested specPos(3,
  // 9). A partial read may leave every other position unset.
  if (!full.failed)
    for (int p : {store::specPos(3, 25), store::specPos(3, 9)})
      check(partial.compare.specs[static_cast<std::size_t>(p)] ==
            general.compare.specs[static_cast<std::size_t>(p)]);
  return 0;
}
