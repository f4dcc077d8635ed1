// The spec-file reader on any bytes: opened as the current test (every conversion
// question answered Yes) and as a search-list entry, and as an engine file. It
// must not crash, and whatever it accepts must settle after one write: written,
// read back and written again gives the same bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "../core/fake_prompts.h"
#include "core/common/text_file.h"
#include "core/store/spec_file.h"

namespace {

namespace fs = std::filesystem;
using namespace vnx;

// One folder per process, removed at exit.
struct FuzzFolder {
  fs::path root = fs::temp_directory_path() / ("vnx-cfg-fuzz-" + std::to_string(::getpid()));
  fs::path input = root / "prog" / "vnxdata" / "Fuzz" / "input.CFG";
  FuzzFolder() { fs::create_directories(input.parent_path()); }
  ~FuzzFolder() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

shell::AppState freshState(const FuzzFolder& f) {
  shell::AppState state;
  state.programFolder = f.root / "prog";
  return state;
}

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const FuzzFolder folder;
  {
    std::ofstream out(folder.input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const std::string path = folder.input.string();

  test::FakePrompts prompts;
  prompts.defaultAnswer = common::Answer::Yes;
  shell::AppState state = freshState(folder);
  const auto opened = store::OpenSpecFile(state, store::OpenMode::Named, path, prompts);
  if (!opened.failed) {
    check(!store::SaveSpecFile(state, store::SaveMode::WorkingCopy, "", prompts).failed);
    const auto once = common::readFileBytes(state.workingCopyPath());
    shell::AppState again = freshState(folder);
    check(!store::OpenSpecFile(again, store::OpenMode::WorkingCopy, "", prompts).failed);
    check(!store::SaveSpecFile(again, store::SaveMode::WorkingCopy, "", prompts).failed);
    check(once && once == common::readFileBytes(again.workingCopyPath()));
  }

  shell::AppState search = freshState(folder);
  store::OpenSpecFile(search, store::OpenMode::SearchList, path, prompts);
  shell::AppState engine = freshState(folder);
  store::OpenSpecFile(engine, store::OpenMode::Named, path, prompts, store::SpecFileKind::Engine);
  return 0;
}
