/*
 * Reads, checks and writes the report choices as one text file of 111 lines, and keeps the named
 * format files in the program folder's ReportFormats folder. formatLines and formatFileBytes write
 * the 11 menu rows and then the 100 flags, one per line. parseFormatFile accepts only that exact
 * shape, so a damaged file changes nothing. Saving, opening and deleting all get their path from
 * reportFormatFile, so a name that one of them refuses is refused by all three and each resolves
 * the same file.
 */
#include "core/reports/report_spec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "core/common/atomic_file.h"
#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/prompts.h"
#include "core/common/text_file.h"
#include "core/store/check_name.h"

namespace vnx::reports {

namespace fs = std::filesystem;

// parseFormatFile uses this to decide which check a row's text must pass.
bool isChoiceRow(int r) {
  return (r >= 1 && r <= 4) || r == 8 || r == 9;
}

// A whole number from 0 to 1000 is returned as the index; the -1 that parseFormatFile allows,
// 1001, or text parseWholeNumber refuses all give -1.
int ReportSpec::choice(int r) const {
  const auto v = common::parseWholeNumber(rowText(r));
  if (!v || *v < 0 || *v > 1000) return -1;
  return static_cast<int>(*v);
}

double ReportSpec::number(int r) const {
  return common::leadingNumber(rowText(r));
}

// The flags are walked in order and the walk stops after eight hits, so flags 2, 5 and 9 through
// 20 give 2, 5, 9, 10, 11, 12, 13, 14.
std::vector<int> ReportSpec::selectedPositions() const {
  std::vector<int> out;
  for (int k = 0; k < kSelectedFlags && static_cast<int>(out.size()) < kMaxReportTypes; ++k)
    if (selected[static_cast<std::size_t>(k)]) out.push_back(k);
  return out;
}

// The rows go out as their stored text, then each flag as "1" or "0", which is exactly the shape
// parseFormatFile reads back.
std::vector<std::string> formatLines(const ReportSpec& spec) {
  std::vector<std::string> lines(spec.rows.begin(), spec.rows.end());
  for (bool f : spec.selected) lines.push_back(f ? "1" : "0");
  return lines;
}

std::string formatFileBytes(const ReportSpec& spec) {
  common::LineWriter out;
  for (const auto& line : formatLines(spec)) out.line(line);
  return out.take();
}

namespace {

// A number row holds a number as typed, or nothing.
bool isNumberText(std::string_view text) {
  // A blank row counts as an empty number row. A leading '+' is removed because from_chars refuses
  // it. The whole remainder must parse to a finite value, so "12abc" and "inf" both fail.
  text = common::trimBlanks(text);
  if (text.empty()) return true;
  if (text.front() == '+') text.remove_prefix(1);
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(v);
}

}  // namespace

std::optional<ReportSpec> parseFormatFile(std::string_view bytes) {
  // Text files only: a NUL means some other kind of file.
  if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
  common::LineReader reader{std::string(bytes)};
  std::vector<std::string> lines;
  while (auto line = reader.next()) {
    lines.push_back(std::move(*line));
    // Reading stops two lines past the wanted count, so a large foreign file is never read to its
    // end; the extra line then fails the size check below.
    if (lines.size() > static_cast<std::size_t>(kMenuRows + kSelectedFlags) + 1) break;
  }
  // One trailing empty line is tolerated; anything else beyond is foreign.
  const auto wanted = static_cast<std::size_t>(kMenuRows + kSelectedFlags);
  if (lines.size() == wanted + 1 && common::trimBlanks(lines.back()).empty()) lines.pop_back();
  if (lines.size() != wanted) return std::nullopt;
  ReportSpec spec;
  for (int r = 1; r <= kMenuRows; ++r) {
    const std::string text(common::trimBlanks(lines[static_cast<std::size_t>(r - 1)]));
    if (isChoiceRow(r)) {
      const auto v = common::parseWholeNumber(text);
      // Choice rows may hold -1 (no choice) up to 1000, a wider range than choice() treats as an
      // index.
      if (!v || *v < -1 || *v > 1000) return std::nullopt;
    } else if (!isNumberText(text)) {
      return std::nullopt;
    }
    // The trimmed text is what gets stored, so blanks around a value do not survive a round trip.
    spec.setRow(r, text);
  }
  for (int k = 0; k < kSelectedFlags; ++k) {
    const auto text = common::trimBlanks(lines[static_cast<std::size_t>(kMenuRows + k)]);
    if (text != "0" && text != "1") return std::nullopt;
    spec.selected[static_cast<std::size_t>(k)] = text == "1";
  }
  return spec;
}

namespace {

fs::path formatsFolder(const fs::path& programFolder) {
  // When findIgnoringCase returns a path, that path is reused; otherwise the folder name is
  // appended as written.
  if (auto found = common::findIgnoringCase(programFolder, kFormatsFolder)) return *found;
  return programFolder / kFormatsFolder;
}

}  // namespace

std::vector<std::string> listReportFormats(const fs::path& programFolder) {
  const fs::path folder = formatsFolder(programFolder);
  std::error_code ec;
  // Errors are collected in ec and ignored. If the folder still can't be opened, the iterator
  // starts at its end and the list comes back empty.
  fs::create_directories(folder, ec);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const auto name = entry.path().filename().string();
    // Hidden names are our temporary files.
    if (entry.is_regular_file(ec) && !name.empty() && name.front() != '.') names.push_back(name);
  }
  // The names are sorted by byte value, so capitalised names come before lower-case ones.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<fs::path> reportFormatFile(const fs::path& programFolder, std::string_view name) {
  // Trimming first means " Laps " and "Laps" name the same file.
  const std::string trimmed(common::trimBlanks(name));
  if (trimmed.empty() || store::nameFault(trimmed)) return std::nullopt;
  if (trimmed.size() > 40) return std::nullopt;  // the name box holds 40 characters
  return formatsFolder(programFolder) / trimmed;
}

FormatSave saveReportFormat(const fs::path& programFolder, std::string_view name,
                            const ReportSpec& spec, bool overwrite) {
  // The empty name is tested before the name rule so that the panel can show its own message for
  // it.
  if (common::trimBlanks(name).empty()) return FormatSave::EmptyName;
  const auto file = reportFormatFile(programFolder, name);
  if (!file) return FormatSave::BadName;
  std::error_code ec;
  fs::create_directories(file->parent_path(), ec);
  // The existence test runs before any write, so without overwrite an existing format is left
  // untouched.
  if (fs::exists(*file, ec) && !overwrite) return FormatSave::Exists;
  return common::writeFileAtomic(*file, formatFileBytes(spec)) ? FormatSave::Saved
                                                               : FormatSave::WriteFailed;
}

FormatOpen openReportFormat(const fs::path& programFolder, std::string_view name) {
  const auto file = reportFormatFile(programFolder, name);
  // An unusable name and an unreadable file both get kFormatMissing; only bytes that fail parsing
  // get kFormatDamaged.
  if (!file) return {std::nullopt, std::string(kFormatMissing)};
  const auto bytes = common::readFileBytes(*file);
  if (!bytes) return {std::nullopt, std::string(kFormatMissing)};
  auto spec = parseFormatFile(*bytes);
  if (!spec) return {std::nullopt, std::string(kFormatDamaged)};
  return {std::move(spec), {}};
}

bool deleteReportFormat(const fs::path& programFolder, std::string_view name) {
  const auto file = reportFormatFile(programFolder, name);
  if (!file) return false;
  std::error_code ec;
  // symlink_status is checked so that only a regular file is removed; a folder or a symbolic link
  // with the format's name is left in place.
  if (!fs::is_regular_file(fs::symlink_status(*file, ec))) return false;
  return fs::remove(*file, ec);
}

std::string existsQuestion(std::string_view name) {
  const std::string br(common::kLineBreak);
  return "This name:" + br + br + "      " + std::string(name) + br + br +
         "Already exists.  Do you want to use this name anyway and overwrite the current Report "
         "Format Settings saved to this name?";
}

std::string deleteQuestion(std::string_view name) {
  return "Do you want to permanently delete " + std::string(name) + " ?";
}

}  // namespace vnx::reports
