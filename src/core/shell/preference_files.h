#pragma once
// The PreferenceFiles "pref" and "pref2": preferences 0-39 (each the item
// number chosen in its list on the Preferences screen), the printout heading
// lines, the word used for test folders, and the user's graph colours.
// Conversion between the files' bytes and the struct only.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vnx::shell {

// Graph colours by background (0 black, 1 white, 2 grey), lines 1-48 at 0-47;
// palette indices 0-15.
inline constexpr int kGraphColourLines = 48;
using GraphColourTable = std::array<std::array<long long, kGraphColourLines>, 3>;
enum GraphBackground : int { kBlackBackground = 0, kWhiteBackground = 1, kGreyBackground = 2 };

// The program's own colour of graph line `line` (1-based) on a background.
long long defaultGraphColour(int background, int line);
GraphColourTable defaultGraphColourTable();

// Preference numbers the core reads directly.
enum Preference : int {
  kPrefDriveLetter = 0,    // 0 = A
  kPrefHistoryLength = 2,  // 0..3: 25, 50, 75, 100 tests
  kPrefDecimals = 3,       // results with 0, 1 or 2 decimals
  kPrefTorquePowerUnits = 15,
  kPrefWheelbase = 19,  // 40 to 200 inches in steps of 5
  kPrefInertiaDynoRpm = 26,
};

struct TorquePowerUnits {
  std::string_view torque;
  std::string_view power;
};

// What a fresh install starts with: the first item of every list except the
// wheelbase, which starts at a typical 100 inches rather than 40.
std::array<long long, 40> defaultPreferences();

struct PreferenceFiles {
  std::array<std::string, 2> titleLines;  // printed at the top of printouts
  std::array<long long, 40> prefs = defaultPreferences();
  std::string keptText;      // the line after preference 19, written back as read
  std::string customerWord;  // as read; see customerLabel()
  long long useUserColours = 0;
  // Absent when "pref" ended before the table; the graphs then use the
  // program's colours (defaultGraphColourTable).
  std::optional<GraphColourTable> graphColours;

  // Tests kept in the HistoryLog: code x 25 + 25. The code is held to 0..3,
  // the list's choices, because the HistoryLog has only 100 rows.
  int historyLength() const;
  // Picture format for torque, power and other results.
  std::string_view resultsFormat() const;
  // Unit labels of torque and power results (dyno edition).
  TorquePowerUnits torquePowerUnits() const;
  // The word for test folders, "Customer" when none was given.
  std::string customerLabel() const;

  std::string prefBytes() const;   // the "pref" file, CR LF line ends
  std::string pref2Bytes() const;  // the "pref2" file

  bool operator==(const PreferenceFiles&) const = default;
};

// Each reader takes `base` and replaces what its file holds; a missing
// value keeps base's. Preference 0 outside A..Z becomes 0.
PreferenceFiles readPrefFile(std::string_view bytes, PreferenceFiles base = {});
PreferenceFiles readPref2File(std::string_view bytes, PreferenceFiles base = {});
// Both files (a missing file is given as empty bytes).
PreferenceFiles readPreferenceFiles(std::string_view pref, std::string_view pref2);

}  // namespace vnx::shell
