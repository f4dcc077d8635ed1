#pragma once
// Menu definition files (".CLC" in the program folder's CALC folder): captions,
// result names, normal range, rows and choice lists of one calculation menu.
// The program only reads them.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vnx::calcmenus {

inline constexpr int kMaxResults = 6;
inline constexpr int kMaxRows = 11;
inline constexpr int kMaxGroups = 2;
// Definition files are a few hundred bytes; anything far bigger is not one.
inline constexpr std::size_t kMaxClcBytes = 256 * 1024;

struct ClcNotes {
  std::string caption;
  int lineCount = 0;
  std::string text;
};

struct ClcGroup {
  std::string caption;
  int rowCount = 0;  // as the file gives it
};

struct ClcRow {
  std::string caption;
  bool choice = false;
  double max = 0;  // number rows
  double min = 0;
  std::vector<std::string> items;  // choice rows
};

struct ClcDefinition {
  std::string caption;
  std::string resultName;
  double resultMin = 0;
  double resultMax = 0;
  std::optional<ClcNotes> notes;
  std::vector<std::string> resultNames;  // result 0 first
  int bottomRow = 0;
  std::vector<ClcGroup> groups;  // 1 or 2 when the file got that far
  std::vector<ClcRow> rows;      // over both groups, at most kMaxRows
  // Rows of group 1 actually read (the rest belong to group 2).
  int group1Rows = 0;
};

enum class ClcStatus {
  Ok,
  Missing,   // no such file (or it cannot be read)
  Short,     // the file ended early; what was read is kept
  Damaged,   // a count out of range; reading stopped there, what was read is kept
  NotText,   // binary bytes or far too big: nothing is taken from it
};

struct ClcReadResult {
  ClcDefinition definition;  // what could be read; the menu opens with it either way
  ClcStatus status = ClcStatus::Ok;
  std::string problem;  // why, for logs and the command-line tool; empty when Ok
};

// Reads a definition from the file's bytes.
ClcReadResult parseClc(std::string_view bytes);

// Reads CALC/<key>.CLC under the program folder, names matched without regard to case.
ClcReadResult readClcFile(const std::filesystem::path& programFolder, std::string_view key);

}  // namespace vnx::calcmenus
