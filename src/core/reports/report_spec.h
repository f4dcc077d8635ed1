#pragma once
// The report choices (ReportSpec) and the report formats saved under a name in
// the program folder's ReportFormats folder: the 11 menu rows as text, then
// the 100 data-type flags, one value per line, no extension.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vnx::reports {

inline constexpr int kMenuRows = 11;
inline constexpr int kSelectedFlags = 100;
inline constexpr int kMaxReportTypes = 8;
inline constexpr std::string_view kFormatsFolder = "ReportFormats";

// Menu rows by number.
namespace row {
inline constexpr int kType = 1;
inline constexpr int kXType = 2;
inline constexpr int kWhat = 3;
inline constexpr int kSmoothing = 4;
inline constexpr int kStart = 5;
inline constexpr int kEnd = 6;
inline constexpr int kStep = 7;
inline constexpr int kShowTime = 8;
inline constexpr int kAveraged = 9;
inline constexpr int kAverageFrom = 10;
inline constexpr int kAverageTo = 11;
}  // namespace row

// Rows 1..4, 8 and 9 are choices (their index as text); the others numbers.
bool isChoiceRow(int r);

struct ReportSpec {
  std::array<std::string, kMenuRows> rows{"0", "1", "0", "0", "0", "10", "0.5", "0", "1", "", ""};
  std::array<bool, kSelectedFlags> selected{};
  std::string reportTypeText;

  const std::string& rowText(int r) const { return rows[static_cast<std::size_t>(r - 1)]; }
  void setRow(int r, std::string text) { rows[static_cast<std::size_t>(r - 1)] = std::move(text); }
  // A choice row's index (-1 when none), a number row's leading number.
  int choice(int r) const;
  double number(int r) const;
  // The selected list positions, from 0, at most the first eight.
  std::vector<int> selectedPositions() const;
};

// The 111 lines of a format file.
std::vector<std::string> formatLines(const ReportSpec& spec);
std::string formatFileBytes(const ReportSpec& spec);

// A format file's values. A file that is short, has a choice row that is not a
// whole number, a number row that is not a number, or a flag other than 0 or
// 1 is not a report format: nullopt, and the caller changes nothing.
std::optional<ReportSpec> parseFormatFile(std::string_view bytes);

// The format folder's names, sorted; the folder is made when missing.
std::vector<std::string> listReportFormats(const std::filesystem::path& programFolder);

// The file of a typed name, or nullopt when the name is refused by the
// library's file-name rule (it could leave the folder or is no file name).
std::optional<std::filesystem::path> reportFormatFile(const std::filesystem::path& programFolder,
                                                      std::string_view name);

enum class FormatSave { Saved, EmptyName, BadName, Exists, WriteFailed };
// Writes spec as name (atomically); an existing file is replaced only with overwrite.
FormatSave saveReportFormat(const std::filesystem::path& programFolder, std::string_view name,
                            const ReportSpec& spec, bool overwrite);

struct FormatOpen {
  std::optional<ReportSpec> spec;
  std::string message;  // why not, when spec is empty
};
FormatOpen openReportFormat(const std::filesystem::path& programFolder, std::string_view name);

// Deletes the named format; false when there is none or it can't be removed.
bool deleteReportFormat(const std::filesystem::path& programFolder, std::string_view name);

// The panel's texts.
inline constexpr std::string_view kPanelTitle = "Saved Report Settings";
inline constexpr std::string_view kEmptyFormatName =
    "You must enter some type of name before a Report Format can be saved.";
inline constexpr std::string_view kExistsTitle = "Name Already Exists";
inline constexpr std::string_view kTryAnotherName = "Try entering a different name.";
inline constexpr std::string_view kCannotUseName =
    "The program can not use this name.  Try again, using just letters and numbers (not special "
    "characters).";
inline constexpr std::string_view kFormatMissing = "File appears to be missing.";
inline constexpr std::string_view kFormatDamaged =
    "This file is not a Report Format this program can read (it is too short, damaged or of "
    "another kind).  The current Report Settings have not been changed.";
inline constexpr std::string_view kDeleteTitle = "Delete Format?";
std::string existsQuestion(std::string_view name);
std::string deleteQuestion(std::string_view name);

}  // namespace vnx::reports
