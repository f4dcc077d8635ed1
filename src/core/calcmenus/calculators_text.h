#pragma once
// The list and text calculators: weather-station corrections, operator and
// engine-number lists, track-map and digital-output settings. Pure functions
// over texts; the hooks do the file and screen work.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vnx::calcmenus {

// ---- Weather station calibration ----
// The correction kept at the end of a sensor-calibration text, " (corr: v)":
// the text after "(corr:" up to a closing parenthesis, trimmed; empty when none.
std::string correctionOf(std::string_view calibrationText);
// The calibration text without its correction, then with " (corr: v)" when v
// is not empty (blanks around v dropped).
std::string withCorrection(std::string_view calibrationText, std::string_view value);

// Rows 1..3 are barometer, temperature, humidity; the weather channel rows
// 12..14 are barometer, humidity, temperature. Index 0..2 in both arrays.
std::array<std::string, 3> correctionRowsFromChannels(const std::array<std::string, 3>& channelTexts);
// The three channel calibration texts after OK, in channel order.
std::array<std::string, 3> channelTextsWithCorrections(const std::array<std::string, 3>& channelTexts,
                                                       const std::array<std::string, 3>& rows);
// The calibration file: the date "mm/dd/yyyy", then rows 1, 2 and 3.
std::vector<std::string> calibrationFileLines(int month, int day, int year,
                                              const std::array<std::string, 3>& rows);
// A humidity correction (row 3) other than 0 is asked about first.
bool humidityCorrectionNeedsQuestion(std::string_view row3);

inline constexpr std::string_view kHumidityFactorTitle = "Use Humidity Factor?";
inline constexpr std::string_view kHumidityFactorQuestion =
    "It is unusual to have a Humidity Calibration Factor.  Are you sure you want use this "
    "Humidity Factor?";
inline constexpr std::string_view kCalibrationSaved = "Weather Station Calibration Factors saved.";

// ---- Operator ----
// Row 2's initial choice: new (0) without a list file, else from the list (1).
int operatorSourceChoice(bool listFileExists);
// The operator list after adding a new name: the name first, then the old lines.
std::vector<std::string> operatorListWithNew(std::string_view name,
                                             const std::vector<std::string>& oldLines);
// Row 1's initial index: the current operator's line, or -1.
int operatorIndex(const std::vector<std::string>& lines, std::string_view current);

// ---- Engine number ----
struct EngineRecord {
  std::string number, testFile, time, date;
};
inline constexpr std::size_t kMostEngineRecords = 101;
// Records of four lines; an incomplete last record and anything past 101 are dropped.
std::vector<EngineRecord> engineRecords(const std::vector<std::string>& lines);
// The text row 1 lists for a number.
std::string engineNumberItem(std::string_view number);
// The record whose number equals the current one, compared in upper case; -1 for none.
int engineRecordIndex(const std::vector<EngineRecord>& records, std::string_view current);
// True when result 0 is already in the list (compared as stored).
bool engineNumberIsListed(const std::vector<EngineRecord>& records, std::string_view number);

inline constexpr std::string_view kExampleEngineNumber = "ENGINE00001";
// The recommendation shown for a number that does not end in digits.
std::string engineNumberRecommendation();
inline constexpr std::string_view kNoOldEngineNumbers =
    "There are no old Engine Numbers stored (probably because this is the first test you have "
    "started).  Therefore, you must enter a New Number.";
std::string engineNumberSummary(std::string_view notes, const EngineRecord& record);
std::string reuseEngineNumberTitle(std::string_view number);
std::string reuseEngineNumberQuestion(std::string_view number);

// ---- Track-map settings ----
inline constexpr std::string_view kDefaultAnimationStep = "20";
inline constexpr int kTrackMapFallbackIndex = 5;
// The item whose number equals the stored one (unset counts as 20); 5 when none does.
int trackMapStepIndex(const std::vector<std::string>& items, std::string_view stored);

inline constexpr std::string_view kEngineSoundNote = "Engine sound not available in this version.";

// ---- Digital outputs ----
// Rows 9 and 10 only apply while row 8 is at index 1.
bool digitalOutputRows9And10Enabled(int row8Index);
inline constexpr std::string_view kDigitalOutputsNote =
    "VERY IMPORTANT:  These settings are only in effect when the 'Current Readings' (live "
    "display) is showing on the computer screen.  The Varnix II box DOES NOT do this by itself.";

}  // namespace vnx::calcmenus
