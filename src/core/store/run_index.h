#pragma once
// The RunIndex "runnum.qrl" in the program folder: the recorded runs, newest
// first, 7 lines a record. Every operation reads the whole file; every change
// replaces it atomically.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/common/prompts.h"
#include "core/shell/app_state.h"

namespace vnx::store {

inline constexpr std::size_t kRunIndexMaxRecords = 100000;
inline constexpr long long kRunSequenceMax = 999999999999LL;  // beyond this a sequence is unreadable

// One record, its lines kept as read so a rewrite leaves them as they were.
struct RunRecord {
  long long sequence = 0;  // 0 when line 1 holds no usable sequence number
  std::string sequenceText;
  std::string runNumber;
  std::string path;  // the test's .CFG as written (any case)
  std::string time;
  std::string date;
  std::string track;
  std::string description;
};

struct RunIndex {
  std::vector<RunRecord> records;  // newest first
  // Lines after the last whole record (a short record, or records beyond the
  // reading limit): never shown, but written back so no rewrite loses them.
  std::vector<std::string> trailing;
};

std::filesystem::path runIndexPath(const std::filesystem::path& programFolder);

// Any bytes give an index; garbage gives records with sequence 0.
RunIndex parseRunIndex(std::string bytes);
std::string runIndexBytes(const RunIndex& index);

// nullopt when the file is missing or cannot be read.
std::optional<RunIndex> readRunIndex(const std::filesystem::path& programFolder);
common::FileResult writeRunIndex(const std::filesystem::path& programFolder,
                                 const RunIndex& index);

// The record AddRun makes for the current test: Log Book run number, track and
// description, the track-conditions time and date, CurrentTestPath as written.
RunRecord currentRunRecord(const shell::AppState& state, long long sequence);

// The largest usable sequence number + 1 (1 for an empty index).
long long nextSequence(const RunIndex& index);

// Prepends the current test. A RunIndex that exists but cannot be read is left
// alone (the result fails) rather than replaced by a one-record file.
common::FileResult AddRun(const shell::AppState& state);

struct LatestRunResult {
  long long sequence = 0;
  std::optional<std::string> runNumber;  // line 2; none for an empty index
};
// nullopt when there is no readable RunIndex.
std::optional<LatestRunResult> LatestRun(const std::filesystem::path& programFolder);

// Run numbers compare as whole numbers when both read as one, else as trimmed text.
bool sameRunNumber(std::string_view a, std::string_view b);

// True (after the message "Found duplicate Run #.") when an earlier record has
// run number n; no search when the newest run number is n - 1.
bool CheckDuplicate(const std::filesystem::path& programFolder, std::string_view runNumber,
                    common::Prompts& prompts);

// The stored path of sequence s, or " Not Found" when there is no such record
// or its file cannot be opened.
std::string PathOfSequence(const std::filesystem::path& programFolder, long long sequence);

// Drops the records with first..last sequence (either order, as a grid
// selection gives them) and closes the gap in the numbering above.
RunIndex deleteRunRange(RunIndex index, long long first, long long last);
common::FileResult DeleteRange(const std::filesystem::path& programFolder, long long first,
                               long long last);

// The run list of the main screen.
inline constexpr int kRunGridColumns = 7;
struct RunGridRow {
  std::array<std::string, kRunGridColumns> cells;
  std::string path;  // the record's stored path: open this, not the shown text
  long long sequence = 0;
};
struct RunGrid {
  std::array<std::string, kRunGridColumns> titles;
  std::array<int, kRunGridColumns> widths{};  // twips
  std::vector<RunGridRow> rows;               // records only; the title row is titles
  std::string label;                          // "<n> Runs"
  std::optional<std::size_t> currentRow;      // index into rows of CurrentTestPath
};

// The file-name column for a stored path.
std::string runGridFileName(std::string_view path, const std::filesystem::path& programFolder);

// index nullopt (missing or unreadable file) gives an empty grid.
RunGrid FillRunGrid(const std::optional<RunIndex>& index,
                    const std::filesystem::path& programFolder,
                    std::string_view currentTestPath, std::string_view folderWord);

// The run number offered for a new test: the newest + 1 ("#####0"). With no
// RunIndex yet, "1" after telling the user that any number will do.
std::string proposeRunNumber(const std::filesystem::path& programFolder,
                             common::Prompts& prompts);

}  // namespace vnx::store
