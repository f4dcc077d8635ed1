/*
 * Reads and rewrites the "(corr: value)" suffix of calibration texts, and converts between the
 * order of the three channels and the order of the menu rows. It also supplies list handling and
 * message texts for the operator, engine number, track map and digital-output menus. correctionOf
 * extracts the value that withCorrection writes, and the two channel/row helpers swap positions 1
 * and 2 in opposite directions, so a round trip returns each correction to its channel. Engine
 * records are read from the list as groups of four lines.
 */
#include "core/calcmenus/calculators_text.h"

#include "core/common/number_text.h"

namespace vnx::calcmenus {
namespace {

constexpr std::string_view kCorrMark = "(corr:";

}  // namespace

// "Baro (corr: -0.05)" gives "-0.05"; without a ')' the rest of the text is taken. A text without
// the mark gives an empty string.
std::string correctionOf(std::string_view calibrationText) {
  const std::size_t at = calibrationText.find(kCorrMark);
  if (at == std::string_view::npos) return {};
  std::string_view rest = calibrationText.substr(at + kCorrMark.size());
  const std::size_t close = rest.find(')');
  if (close != std::string_view::npos) rest = rest.substr(0, close);
  return std::string(common::trimBlanks(rest));
}

// Replaces any existing suffix, dropping everything from the mark on: "Baro (corr: 1)" with "2"
// becomes "Baro (corr: 2)". A blank value removes the suffix altogether.
std::string withCorrection(std::string_view calibrationText, std::string_view value) {
  std::string_view base = calibrationText;
  const std::size_t at = base.find(kCorrMark);
  if (at != std::string_view::npos) base = base.substr(0, at);
  // The suffix's own leading blank goes with it.
  if (at != std::string_view::npos && !base.empty() && base.back() == ' ') base.remove_suffix(1);
  std::string out(base);
  const std::string_view v = common::trimBlanks(value);
  if (!v.empty()) out.append(" (corr: ").append(v).append(")");
  return out;
}

std::array<std::string, 3> correctionRowsFromChannels(const std::array<std::string, 3>& channelTexts) {
  // Channels: barometer, humidity, temperature; rows: barometer, temperature, humidity.
  return {correctionOf(channelTexts[0]), correctionOf(channelTexts[2]),
          correctionOf(channelTexts[1])};
}

// Row 1 goes to channel 2 and row 2 to channel 1, undoing correctionRowsFromChannels.
std::array<std::string, 3> channelTextsWithCorrections(const std::array<std::string, 3>& channelTexts,
                                                       const std::array<std::string, 3>& rows) {
  return {withCorrection(channelTexts[0], rows[0]), withCorrection(channelTexts[1], rows[2]),
          withCorrection(channelTexts[2], rows[1])};
}

std::vector<std::string> calibrationFileLines(int month, int day, int year,
                                              const std::array<std::string, 3>& rows) {
  const std::string date = common::formatPicture(month, "00") + "/" +
                           common::formatPicture(day, "00") + "/" + common::formatPicture(year, "0000");
  // The date line comes first, followed by the three rows in row order.
  return {date, rows[0], rows[1], rows[2]};
}

// A correction whose leading number is not 0 causes the menu to ask a question.
bool humidityCorrectionNeedsQuestion(std::string_view row3) {
  return common::leadingNumber(row3) != 0;
}

// Index 1 when the list file exists, otherwise 0.
int operatorSourceChoice(bool listFileExists) { return listFileExists ? 1 : 0; }

// The new name goes to the top with no duplicate check, so a name already listed then appears
// twice.
std::vector<std::string> operatorListWithNew(std::string_view name,
                                             const std::vector<std::string>& oldLines) {
  std::vector<std::string> out;
  out.reserve(oldLines.size() + 1);
  out.emplace_back(name);
  out.insert(out.end(), oldLines.begin(), oldLines.end());
  return out;
}

// Exact, case-sensitive match; the first match wins, and -1 means the name is not listed.
int operatorIndex(const std::vector<std::string>& lines, std::string_view current) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == current) return static_cast<int>(i);
  return -1;
}

std::vector<EngineRecord> engineRecords(const std::vector<std::string>& lines) {
  std::vector<EngineRecord> out;
  // A trailing group of fewer than four lines is dropped, and reading stops at kMostEngineRecords.
  for (std::size_t i = 0; i + 4 <= lines.size() && out.size() < kMostEngineRecords; i += 4)
    out.push_back({lines[i], lines[i + 1], lines[i + 2], lines[i + 3]});
  return out;
}

std::string engineNumberItem(std::string_view number) {
  if (common::trimBlanks(number).empty()) return "(blank number)";
  return std::string(number);
}

// Compares in upper case, unlike engineNumberIsListed, which compares exactly so that a difference
// in case counts as not listed.
int engineRecordIndex(const std::vector<EngineRecord>& records, std::string_view current) {
  const std::string want = common::toUpperAscii(current);
  for (std::size_t i = 0; i < records.size(); ++i)
    if (common::toUpperAscii(records[i].number) == want) return static_cast<int>(i);
  return -1;
}

bool engineNumberIsListed(const std::vector<EngineRecord>& records, std::string_view number) {
  for (const EngineRecord& r : records)
    if (r.number == number) return true;
  return false;
}

std::string engineNumberRecommendation() {
  std::string t =
      "For best results, we recommend that the last 4 or more characters in the Engine Number be "
      "numbers.  This way numbers can be sequentially increased with upcoming tests.  An Example "
      "would be:";
  t.append("\n\n        ").append(kExampleEngineNumber);
  return t;
}

std::string engineNumberSummary(std::string_view notes, const EngineRecord& record) {
  std::string t(notes);
  t.append("\n\nSummary of Old Engine Number Picked:");
  // Prints number, test file, time and date, one per line.
  for (const std::string* s : {&record.number, &record.testFile, &record.time, &record.date})
    t.append("\n").append(*s);
  return t;
}

std::string reuseEngineNumberTitle(std::string_view number) {
  return "Reuse Engine #: " + std::string(number) + " ?";
}

std::string reuseEngineNumberQuestion(std::string_view number) {
  std::string t =
      "This number has already been used and is in the list of Old Engine Numbers.  It is "
      "STRONGLY SUGGESTED you pick a different Old Number (preferably the top number in the list, "
      "which was the last Engine Number used) or enter a new Number Format.  This ensures you do "
      "not use the same # for 2 different heads.";
  t.append("\n\nDo you still want to reuse the Engine #:\n\n      ").append(number);
  return t;
}

int trackMapStepIndex(const std::vector<std::string>& items, std::string_view stored) {
  // A blank stored value falls back to the default step. Matching is by leading number, and with
  // no match the fallback index is returned.
  const std::string_view value = common::trimBlanks(stored).empty() ? kDefaultAnimationStep : stored;
  const double want = common::leadingNumber(value);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (common::leadingNumber(items[i]) == want) return static_cast<int>(i);
  return kTrackMapFallbackIndex;
}

// Only index 1 of row 8 enables rows 9 and 10.
bool digitalOutputRows9And10Enabled(int row8Index) { return row8Index == 1; }

}  // namespace vnx::calcmenus
