// The common readers on outside bytes: lines, leading numbers, whole numbers,
// picture formats and stored paths. Besides not crashing, a few properties
// must hold for any input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/text_file.h"

using namespace vnx::common;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LineReader reader(std::string(reinterpret_cast<const char*>(data), size));
  std::vector<std::string> lines;
  LineWriter writer;
  std::string picture = "#####.0";
  while (auto line = reader.next()) {
    check(line->find('\n') == std::string::npos);
    const double value = leadingNumber(*line);
    check(value == value);  // never NaN
    const std::string text = numberText(value);
    check(!text.empty() && (text[0] == ' ' || text[0] == '-'));
    if (line->size() < 64) picture = *line;  // the previous short line is the next picture
    formatPicture(value, picture);
    if (auto whole = parseWholeNumber(*line)) check(readInt(*line) == whole);
    readInt(*line);

    const SplitPathResult split = SplitPath(*line);
    check(split.folder.size() + split.fileName.size() <= line->size());
    nativePath(*line);
    const std::filesystem::path root = "/nonexistent-vnx-fuzz-root";
    const std::filesystem::path under = resolveUnder(root, *line);
    for (const auto& part : under.lexically_relative(root)) check(part != "..");

    writer.line(*line);
    lines.push_back(std::move(*line));
  }
  // What is written reads back as the same lines.
  LineReader again(writer.take());
  for (const std::string& expected : lines) check(again.next() == expected);
  check(!again.next());
  return 0;
}
