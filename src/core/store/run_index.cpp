/*
 * Keeps the run index as a plain text file of seven-line records, newest first. parseRunIndex
 * groups lines into records and keeps every line as read. Lines past the record limit, or an
 * incomplete last group, go to trailing, and runIndexBytes writes records and then trailing, so
 * reading and writing back loses nothing. Each operation reads the whole file through readRunIndex
 * and works on the index in memory. Any change replaces the file through writeFileAtomic. AddRun
 * numbers the new record one past the highest stored sequence and puts it first.
 */
#include "core/store/run_index.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/text_file.h"
#include "core/store/spec_table.h"

namespace vnx::store {

namespace {

constexpr int kLinesPerRecord = 7;

// Unreadable text and values outside 1..kRunSequenceMax give 0. Since nextSequence takes a maximum
// starting at 0, a record with sequence 0 never raises the next number.
long long sequenceOf(std::string_view text) {
  const auto value = common::readInt(text);
  if (!value || *value < 1 || *value > kRunSequenceMax) return 0;
  return *value;
}

// A line break inside a field would shift every later record by a line.
std::string oneLine(std::string_view text) {
  std::string out(text);
  // Both break characters become blanks, so "a\r\nb" is stored as "a  b" on one line.
  std::replace(out.begin(), out.end(), '\r', ' ');
  std::replace(out.begin(), out.end(), '\n', ' ');
  return out;
}

}  // namespace

std::filesystem::path runIndexPath(const std::filesystem::path& programFolder) {
  return programFolder / "runnum.qrl";
}

// Lines are gathered seven at a time. For example, 15 lines give two records plus one trailing
// line. Once kRunIndexMaxRecords records are held, each further full group of seven is appended to
// trailing in order.
RunIndex parseRunIndex(std::string bytes) {
  RunIndex index;
  common::LineReader reader(std::move(bytes));
  std::vector<std::string> lines;
  while (auto line = reader.next()) {
    lines.push_back(std::move(*line));
    if (lines.size() < kLinesPerRecord) continue;
    if (index.records.size() >= kRunIndexMaxRecords) {
      index.trailing.insert(index.trailing.end(), lines.begin(), lines.end());
      lines.clear();
      continue;
    }
    RunRecord r;
    // The sequence line is kept as text beside its parsed value, so a rewrite reproduces it
    // exactly even when it parses to 0.
    r.sequenceText = std::move(lines[0]);
    r.sequence = sequenceOf(r.sequenceText);
    r.runNumber = std::move(lines[1]);
    r.path = std::move(lines[2]);
    r.time = std::move(lines[3]);
    r.date = std::move(lines[4]);
    r.track = std::move(lines[5]);
    r.description = std::move(lines[6]);
    index.records.push_back(std::move(r));
    lines.clear();
  }
  index.trailing.insert(index.trailing.end(), lines.begin(), lines.end());
  return index;
}

std::string runIndexBytes(const RunIndex& index) {
  common::LineWriter w;
  // The line order here must match the field order in parseRunIndex, or a round trip would move
  // fields between columns.
  for (const auto& r : index.records) {
    w.line(r.sequenceText);
    w.line(r.runNumber);
    w.line(r.path);
    w.line(r.time);
    w.line(r.date);
    w.line(r.track);
    w.line(r.description);
  }
  for (const auto& l : index.trailing) w.line(l);
  return w.take();
}

std::optional<RunIndex> readRunIndex(const std::filesystem::path& programFolder) {
  auto bytes = common::readFileBytes(runIndexPath(programFolder));
  if (!bytes) return std::nullopt;
  return parseRunIndex(std::move(*bytes));
}

common::FileResult writeRunIndex(const std::filesystem::path& programFolder,
                                 const RunIndex& index) {
  return common::writeFileAtomic(runIndexPath(programFolder), runIndexBytes(index));
}

RunRecord currentRunRecord(const shell::AppState& state, long long sequence) {
  RunRecord r;
  r.sequence = sequence;
  r.sequenceText = std::to_string(sequence);
  r.runNumber = oneLine(state.specs[specPos(5, 1)]);
  r.path = oneLine(state.CurrentTestPath);
  r.time = oneLine(state.specs[specPos(3, 24)]);
  r.date = oneLine(state.specs[specPos(3, 25)]);
  r.track = oneLine(state.specs[specPos(5, 0)]);
  r.description = oneLine(state.specs[specPos(5, 2)]);
  return r;
}

// For records with sequences 3, 7 and 5 this gives 8. Once kRunSequenceMax is stored, each new
// record repeats kRunSequenceMax.
long long nextSequence(const RunIndex& index) {
  long long newest = 0;
  for (const auto& r : index.records) newest = std::max(newest, r.sequence);
  return std::min(newest + 1, kRunSequenceMax);
}

common::FileResult AddRun(const shell::AppState& state) {
  auto index = readRunIndex(state.programFolder);
  if (!index) {
    std::error_code ec;
    // A failed read is treated as a new index only when nothing is at the path. A link, an
    // unreadable file, or a status that cannot be read (file_type::none) is not not_found, so it
    // fails with EIO and nothing is written.
    const auto status = std::filesystem::symlink_status(runIndexPath(state.programFolder), ec);
    if (status.type() != std::filesystem::file_type::not_found) {
      common::FileResult failed;
      failed.errorNumber = EIO;
      failed.error = "the run index exists but cannot be read";
      return failed;
    }
    index.emplace();
  }
  // The next sequence is computed before the new record is inserted. Inserting at the front keeps
  // the index newest first.
  index->records.insert(index->records.begin(), currentRunRecord(state, nextSequence(*index)));
  return writeRunIndex(state.programFolder, *index);
}

std::optional<LatestRunResult> LatestRun(const std::filesystem::path& programFolder) {
  const auto index = readRunIndex(programFolder);
  if (!index) return std::nullopt;
  LatestRunResult result;
  // An empty index still yields a result, with sequence 0 and no run number.
  if (!index->records.empty()) {
    result.sequence = index->records.front().sequence;
    result.runNumber = index->records.front().runNumber;
  }
  return result;
}

bool sameRunNumber(std::string_view a, std::string_view b) {
  const auto x = common::parseWholeNumber(a);
  const auto y = common::parseWholeNumber(b);
  if (x && y) return *x == *y;
  // Trimmed text decides only when either side fails to parse as a whole number. For example, "
  // A1" and "A1 " match.
  return common::trimBlanks(a) == common::trimBlanks(b);
}

bool CheckDuplicate(const std::filesystem::path& programFolder, std::string_view runNumber,
                    common::Prompts& prompts) {
  const auto index = readRunIndex(programFolder);
  // With no readable index, or fewer than two records, the answer is false without any message.
  if (!index || index->records.size() <= 1) return false;
  const auto wanted = common::parseWholeNumber(runNumber);
  const auto newest = common::parseWholeNumber(index->records.front().runNumber);
  // When the wanted number is exactly one past the newest, for example newest 41 and wanted 42,
  // the search is skipped.
  if (wanted && newest && *newest < *wanted && *wanted - *newest == 1) return false;
  // The loop stops at the first match, so the message is shown at most once.
  for (const auto& r : index->records) {
    if (sameRunNumber(r.runNumber, runNumber)) {
      prompts.message("", "Found duplicate Run #.");
      return true;
    }
  }
  return false;
}

std::string PathOfSequence(const std::filesystem::path& programFolder, long long sequence) {
  const auto index = readRunIndex(programFolder);
  // " Not Found", with its leading blank, is the one result for every miss: no index, a sequence
  // below 1, no matching record, or a file that fails the access check.
  if (!index || sequence < 1) return " Not Found";
  for (const auto& r : index->records) {
    if (r.sequence != sequence) continue;
    if (common::CheckFileAccess(common::nativePath(r.path)) != 0) return " Not Found";
    return r.path;
  }
  return " Not Found";
}

// Sequences are clamped to 1..kRunSequenceMax after swapping. If nothing is left, for example
// first 0 and last -3, the index is returned unchanged. For sequences 1..10 with 4..6 deleted,
// width is 3, so 7..10 become 4..7 and their text is rewritten. Records below first, and those
// with sequence 0, keep their numbers.
RunIndex deleteRunRange(RunIndex index, long long first, long long last) {
  if (first > last) std::swap(first, last);
  first = std::max(first, 1LL);
  last = std::min(last, kRunSequenceMax);
  if (first > last) return index;
  const long long width = last - first + 1;
  std::erase_if(index.records,
                [&](const RunRecord& r) { return r.sequence >= first && r.sequence <= last; });
  for (auto& r : index.records) {
    if (r.sequence > last) {
      r.sequence -= width;
      r.sequenceText = std::to_string(r.sequence);
    }
  }
  return index;
}

common::FileResult DeleteRange(const std::filesystem::path& programFolder, long long first,
                               long long last) {
  auto index = readRunIndex(programFolder);
  // A missing or unreadable index is reported as ENOENT, and nothing is written.
  if (!index) {
    common::FileResult failed;
    failed.errorNumber = ENOENT;
    failed.error = "no run index";
    return failed;
  }
  return writeRunIndex(programFolder, deleteRunRange(std::move(*index), first, last));
}

}  // namespace vnx::store
