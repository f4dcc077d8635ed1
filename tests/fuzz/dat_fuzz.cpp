// Any bytes as a .DAT: the header is read, every row is loaded with and
// without a step, the header display is built, and a copy is cut and
// rescaled. Nothing may crash or read outside the file, and a header that
// reads as usable must serialise back to the same bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/reduction/channel_data.h"
#include "core/reduction/dat_edit.h"
#include "core/reduction/dat_header_display.h"

namespace {

namespace fs = std::filesystem;
using namespace vnx::reduction;

struct FuzzFolder {
  fs::path root = fs::temp_directory_path() / ("vnx-dat-fuzz-" + std::to_string(::getpid()));
  fs::path input = root / "input.DAT";
  fs::path copy = root / "copy.DAT";
  FuzzFolder() { fs::create_directories(root); }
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
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(folder.input, std::ios::binary | std::ios::trunc) << bytes;

  const DatInfo dat = ReadDatHeader(folder.input);
  const DatInfo inMemory = readDatHeaderBytes(bytes, folder.input);
  check(dat.damaged == inMemory.damaged && dat.family == inMemory.family);
  check(!dat.damaged || !dat.message.empty());
  if (dat.family == DatFamily::Second) check(serializeHeader2(dat.header2) == bytes.substr(0, kHeader2Size));
  if (dat.family == DatFamily::First) check(serializeHeader1(dat.header1) == bytes.substr(0, kHeader1Size));
  headerDisplay(dat);

  for (int row = 1; row <= 32; ++row) {
    const std::int64_t n = sampleCount(dat, row);
    const auto all = LoadChannel(dat, row);
    check(all.timer || static_cast<std::int64_t>(all.samples.size()) == n);
    const auto stepped = LoadChannel(dat, row, 1, 50, 3);
    check(stepped.samples.size() <= 50);
    LoadChannel(dat, row, n / 2, -1, 7);
  }
  if (!dat.hasData()) return 0;

  fs::copy_file(folder.input, folder.copy, fs::copy_options::overwrite_existing);
  const CutResult cut = CutDatFile(folder.copy, std::nullopt, 1, 6, true);
  if (cut.ok) check(ReadDatHeader(folder.copy).hasData());
  vnx::channels::ChannelPPRs pprs;
  pprs.engine = 3;
  pprs.rows = {0, 0, 1, 0, 7, 2};
  const CheckDatResult checked = CheckANDModifyDAT(folder.copy, pprs);
  if (!checked.failed && checked.dat.hasData()) check(ReadDatHeader(folder.copy).hasData());
  return 0;
}
