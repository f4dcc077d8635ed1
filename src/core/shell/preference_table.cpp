/*
 * Builds the table of preference lists once, answers lookups against it, and reads and writes the
 * folder's two preference files. Each row's number equals its index, and a stored preference is an
 * item number in that row's list, which isPreferenceItem checks for the preference readers.
 * writePreferenceFolder writes pref2 before pref and, when pref fails, returns pref2 to its
 * previous state.
 */
#include "core/shell/preference_table.h"

#include <system_error>

#include "core/common/text_file.h"

namespace vnx::shell {
namespace {

std::vector<std::string> driveLetters() {
  std::vector<std::string> items;
  // 26 items, A: to Z:, so item numbers run 0-25, the same range the pref reader allows for the
  // drive letter.
  for (char c = 'A'; c <= 'Z'; ++c) items.push_back(std::string(1, c) + ":");
  return items;
}

// first, first + step, ... last, each followed by suffix.
std::vector<std::string> steps(int first, int last, int step, const std::string& suffix) {
  std::vector<std::string> items;
  // Includes last when it lies on a step: steps(40, 200, 5, "") gives 33 items, with 40 at item 0
  // and 100 at item 12.
  for (int v = first; v <= last; v += step) items.push_back(std::to_string(v) + suffix);
  return items;
}

// Takes head by value and appends tail: {"100%"} joined with steps(70, 130, 5, "%") gives 14
// items, with 100% at item 0.
std::vector<std::string> join(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Rows must stay in preference order, because preferenceRow indexes by number; the last field
// marks the rows this edition hides. Row 29 has 15 items: "Don't Use", then 4 to 17 sec.
std::array<PreferenceRow, kPreferenceRows> makeTable() {
  const std::vector<std::string> noYes{"No", "Yes"};
  const std::vector<std::string> yesNo{"Yes", "No"};
  return {{
      {0, "Default Floppy Disk Drive", driveLetters(), false},
      {1,
       "Std Graph Title Created in History Log",
       {"Use Test File Name", "Use Engine # if Available, else Test File Name"},
       true},
      {2, "# Tests Kept in History Log", {"25", "50", "75", "100"}, false},
      {3, "Torque/HP # Decimals", {"0 (ex 431 HP)", "1 (ex 431.1 HP)", "2 (ex 431.14 HP)"}, false},
      {4, "Automatically Edit Out Noise", noYes, false},
      {5, "Always Autoscale New Graph", yesNo, false},
      {6,
       "Printer Fonts",
       {"Arial Font", "Typical Dot Matrix", "MSSansSerif Font", "Universal Font",
        "Times New Roman Font"},
       false},
      {7, "Require Engine # for New Test", yesNo, true},
      {8, "Printed Graph Width, % of Page", join({"100%"}, steps(70, 130, 5, "%")), false},
      {9, "Main Screen Graph Lines", {"Thin", "Thick"}, false},
      {10, "Main Screen Time Increment", {".10", ".20", ".30", ".40", ".50"}, false},
      {11,
       "Main Screen Filtering Level",
       {"None", "Light (some)", "Medium", "Heavy (lots)"},
       false},
      {12, "Display Lap Summary", yesNo, false},
      {13, "Laptop Graph Adjustment", noYes, false},
      {14, "Warn if Changing Run Numbers", yesNo, false},
      {15, "Torque/HP Output", {"Ft Lbs and HP", "Nm and kW", "Nm and HP", "Oz Ins and HP"}, false},
      {16,
       "Match Time Slip",
       {"Don't do correction", "Use E.T.", "Use E.T. and 60 ft times"},
       true},
      {17, "Auto. Check Other Com Ports", yesNo, false},
      {18, "Display in Summary", {"Density Altitude", "Dry Density Altitude"}, false},
      {19, "Wheelbase for Ackerman Graphs", steps(40, 200, 5, ""), false},
      {20, "Allow Correction in Calibration of Selected Recorded Channels", noYes, false},
      {21,
       "Specs for RPM Graphs and Reports",
       {"User Sets Increments/Filtering (50 RPM in Graphs)",
        "Increments/Filtering match Main Screen"},
       true},
      {22,
       "Chassis Dyno Calculated Torque Is...",
       {"Tq at engine flywheel (corr for eng/dyno speed ratio)",
        "Tq at dyno rollers (not corr for eng/dyno speed ratio)"},
       true},
      {23, "Use Higher Resolution Dyno RPM", noYes, true},
      {24, "Allow Resize of Current Readings", noYes, false},
      {25, "Engine RPM is Calculated RPM", noYes, true},
      {26, "Allow Engine RPM up to 60000", noYes, false},
      {27, "Config Varnix II for Engine PPR", noYes, false},
      {28, "Warn if Run Type Not Dyno Run", yesNo, true},
      {29, "Approx. Minimum ET", join({"Don't Use"}, steps(4, 17, 1, " sec")), true},
      {30, "Tq/HP Use Same Graph Scale", yesNo, true},
      {31, "Enable Optical Isolator Power", noYes, false},
      {32, "Display Test Run Log", noYes, true},
      {33, "Using 'Divide by 2' IPU", noYes, false},
      // The Umbrax II's 38.4K baud rate: set by the link, not on this screen.
      {34, "", noYes, true},
      // No list in this edition; its value is kept as read.
      {35, "", {}, true},
  }};
}

}  // namespace

const std::array<PreferenceRow, kPreferenceRows>& preferenceTable() {
  // Built on the first call; C++ runs this initialisation only once, even when several threads
  // call at the same time.
  static const std::array<PreferenceRow, kPreferenceRows> table = makeTable();
  return table;
}

const PreferenceRow* preferenceRow(int number) {
  if (number < 0 || number >= kPreferenceRows) return nullptr;
  return &preferenceTable()[static_cast<std::size_t>(number)];
}

bool isPreferenceItem(int number, long long item) {
  const PreferenceRow* row = preferenceRow(number);
  if (!row) return false;
  // Only row 35 has an empty list, so only it accepts any value, negative ones included.
  if (row->items.empty()) return true;
  // Example: row 2 has 4 items, so 0-3 pass and 4 or -1 fail.
  return item >= 0 && item < static_cast<long long>(row->items.size());
}

PreferenceFiles readPreferenceFolder(const std::filesystem::path& folder) {
  const auto pref = common::readFileBytes(folder / "pref");
  const auto pref2 = common::readFileBytes(folder / "pref2");
  // A file that cannot be read is treated as empty bytes, so every item it holds keeps its
  // default.
  return readPreferenceFiles(pref ? *pref : std::string(), pref2 ? *pref2 : std::string());
}

common::FileResult writePreferenceFolder(const std::filesystem::path& folder,
                                         const PreferenceFiles& prefs) {
  const auto prefPath = folder / "pref";
  const auto pref2Path = folder / "pref2";
  // Both the old bytes and whether the file existed are taken before anything is written, so the
  // rollback below can restore either state.
  const std::optional<std::string> oldPref2 = common::readFileBytes(pref2Path);
  std::error_code ec;
  const bool hadPref2 = std::filesystem::exists(pref2Path, ec);

  // pref2 goes first: if it fails, neither file has changed, and its error is returned.
  common::FileResult result = common::writeFileAtomic(pref2Path, prefs.pref2Bytes());
  if (!result) return result;
  result = common::writeFileAtomic(prefPath, prefs.prefBytes());
  if (result) return result;
  // "pref" kept its old values: "pref2" must go back to match them.
  if (oldPref2)
    common::writeFileAtomic(pref2Path, *oldPref2);
  else if (!hadPref2)
    std::filesystem::remove(pref2Path, ec);
  return result;
}

}  // namespace vnx::shell
