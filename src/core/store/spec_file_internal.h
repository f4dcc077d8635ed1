#pragma once
// Pieces shared by the spec-file reader, writer and conversions. Not for use
// outside store/spec_file*.cpp.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/prompts.h"
#include "core/common/text_file.h"
#include "core/shell/app_state.h"
#include "core/store/spec_file.h"

namespace vnx::store::detail {

namespace fs = std::filesystem;

inline constexpr std::string_view kBlockEnd = "-9999";
inline constexpr std::string_view kLegacyMagic = "VNX1100CFG-QRL";
// The maker's own machine kept its master tests here; such paths are moved
// under the program folder when a file is read.
inline constexpr std::string_view kMasterFolder = "D:\\VNXMASTER\\MASTER\\";
inline constexpr std::string_view kNotSpecFile =
    "This is not a Varnix Data Analyzer file, and can not be used by the program";
// A spec file is a few hundred kilobytes at most; anything far larger is not one,
// and reading it whole would only waste memory.
inline constexpr std::uintmax_t kMaxSpecFileBytes = 64u << 20;
using common::kLineBreak;
using common::kParagraph;

inline std::string intText(long long value) {
  char buffer[24];
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, r.ptr);
}

// The stretch of the SpecTable a kind of file carries.
struct SpecRange {
  int first;
  int last;
};
SpecRange specRange(SpecFileKind kind);
std::string_view kindSuffix(SpecFileKind kind);  // "", "-ENGINE", "-VEHICLE"

// Cleared values: "-1" where the position is a list choice, empty elsewhere.
void clearSpecs(SpecTable& specs, int first, int last, shell::Edition edition);

void showMessage(common::Prompts& prompts, std::string_view text);

// ---- line 1 of a test file and the conversions (spec_file_convert.cpp) ----

enum class HeaderKind {
  Current,           // this edition's magic (or a history copy in the history modes)
  OlderThisEdition,  // "VNX-QRL*2.0…CT": read without a question
  OtherEdition,      // asks the conversion question
  Legacy,            // first-generation file
  NotSpec,
};

struct HeaderInfo {
  HeaderKind kind = HeaderKind::NotSpec;
  bool longForm = false;    // positions 0 to 1500 and 149 channel rows
  std::string editionName;  // for OtherEdition
};

HeaderInfo classifyTestHeader(std::string_view line1, shell::Edition edition, bool historyCopy);

// The Yes/No question; true when the user agreed to convert.
bool askEditionConversion(common::Prompts& prompts, std::string_view editionName);

// Lines 2 to 37 of a legacy file (index 0 and 1 unused), or nullopt when it ends earlier.
std::optional<std::vector<std::string>> readLegacyLines(common::LineReader& reader);
std::string legacyComments(const std::vector<std::string>& L);
// Builds the SpecTable and channel rows of a legacy test into already cleared tables.
void buildLegacyTest(const std::vector<std::string>& L, SpecTable& specs,
                     channels::ChannelTable& channels);

// ---- paths (spec_file_paths.cpp) ----

// The file an open mode reads, from the caller's path.
fs::path openPathFor(const shell::AppState& state, OpenMode mode, std::string_view path,
                     SpecFileKind kind);
// A target named by the caller or a dialog, as a path of this machine.
fs::path namedTargetPath(const shell::AppState& state, std::string_view target, SpecFileKind kind);

struct TestPaths {
  std::string test, vehicle, engine;
};
// Trims the three paths, moves the maker's master paths and stored paths that do
// not exist here under the program folder, and gives empty ones their "Untitled"
// defaults.
void settlePaths(const shell::AppState& state, TestPaths& paths);

// A test saved into the shipped examples goes to the sibling "My-Tests" folder.
std::optional<fs::path> examplesRedirect(const fs::path& target);

bool isInsideFolder(const fs::path& path, const fs::path& folder);
bool samePath(const fs::path& a, const fs::path& b);
std::string folderOf(std::string_view path);

// CurrentTestName, CurrentTestFolder and the vehicle and engine file names from the paths.
void setNames(shell::AppState& state);
// The file of a kind the current test refers to.
const std::string& currentFileOf(const shell::AppState& state, SpecFileKind kind);

// The dialog's name rule until the library's CheckName is available: no empty
// name, no "." or "..", no separator or control character, no leading ".".
bool acceptableFileName(std::string_view name);

}  // namespace vnx::store::detail
