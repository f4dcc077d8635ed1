/*
 * Converts between the bytes of the two preference files and PreferenceFiles, and turns stored
 * item numbers into display values. Each reader starts from a base struct, so any item its bytes
 * lack keeps the base's value. prefBytes and pref2Bytes write the same items in the same order as
 * the readers, and leave out the colour table when graphColours is empty, so a struct read from a
 * file writes back in that file's layout.
 */
#include "core/shell/preference_files.h"

#include <algorithm>

#include "core/common/number_text.h"
#include "core/common/text_file.h"
#include "core/shell/item_file.h"
#include "core/shell/preference_table.h"

namespace vnx::shell {
namespace {

constexpr int kPrefFirstFile = 20;          // preferences 0-19 in "pref", 20-39 in "pref2"
constexpr long long kLastDriveLetter = 25;  // Z

// A value that is not one of its list's items is damage (a garbled line, a
// file of another layout): the preference keeps the value it had.
void readPreference(ItemReader& r, std::array<long long, 40>& prefs, int number) {
  // Starting v at the current value means an item the reader lacks leaves the preference
  // unchanged; preferences 36-39 have no list and take any value read.
  long long v = prefs[number];
  r.integer(v);
  if (number >= kPreferenceRows || isPreferenceItem(number, v)) prefs[number] = v;
}

}  // namespace

long long defaultGraphColour(int background, int line) {
  static constexpr std::array<long long, 14> kOnBlack{9, 10, 11, 12, 13, 14, 15,
                                                      1, 2,  3,  4,  5,  6,  7};
  static constexpr std::array<long long, 13> kOnLight{9, 10, 11, 12, 13, 14, 1, 2, 3, 4, 5, 6, 8};
  if (line < 1) line = 1;
  if (background == kBlackBackground)
    return line == 50 ? 0 : kOnBlack[(line - 1) % kOnBlack.size()];
  return kOnLight[(line - 1) % kOnLight.size()];
}

GraphColourTable defaultGraphColourTable() {
  GraphColourTable table{};
  for (int b = 0; b < 3; ++b)
    for (int i = 0; i < kGraphColourLines; ++i) table[b][i] = defaultGraphColour(b, i + 1);
  return table;
}

std::array<long long, 40> defaultPreferences() {
  std::array<long long, 40> prefs{};
  // Item 12 of the 40-200 step-5 list: 40 + 12 x 5 = 100 inches.
  prefs[kPrefWheelbase] = (100 - 40) / 5;
  return prefs;
}

int PreferenceFiles::historyLength() const {
  // Example: code 1 gives 1 x 25 + 25 = 50; a stored 7 is clamped to 3 and gives 100.
  return static_cast<int>(std::clamp(prefs[kPrefHistoryLength], 0LL, 3LL)) * 25 + 25;
}

std::string_view PreferenceFiles::resultsFormat() const {
  switch (prefs[kPrefDecimals]) {
    case 0:
      return "######0";
    case 1:
      return "######.0";
    // Any code other than 0 or 1, out-of-list values included, gets two decimals.
    default:
      return "######.00";
  }
}

TorquePowerUnits PreferenceFiles::torquePowerUnits() const {
  switch (prefs[kPrefTorquePowerUnits]) {
    case 1:
      return {"Nm", "kW"};
    case 2:
      return {"Nm", "HP"};
    case 3:
      return {"OzIn", "HP"};
    // Item 0 ("Ft Lbs and HP") and any unknown code get the labels Tq and HP.
    default:
      return {"Tq", "HP"};
  }
}

std::string PreferenceFiles::customerLabel() const {
  return customerWord.empty() ? std::string("Customer") : customerWord;
}

PreferenceFiles readPrefFile(std::string_view bytes, PreferenceFiles base) {
  PreferenceFiles p = std::move(base);
  ItemReader r(bytes);
  for (auto& t : p.titleLines) r.text(t);
  r.integer(p.prefs[kPrefDriveLetter]);
  // The letter list has 26 items; anything else would name no drive.
  if (p.prefs[kPrefDriveLetter] < 0 || p.prefs[kPrefDriveLetter] > kLastDriveLetter)
    p.prefs[kPrefDriveLetter] = 0;
  for (int i = kPrefDriveLetter + 1; i < kPrefFirstFile; ++i) readPreference(r, p.prefs, i);
  r.text(p.keptText);
  r.text(p.customerWord);
  r.integerIn(p.useUserColours, 0, 1);
  // A file ending here leaves graphColours as the base had it, so a base without a table stays
  // without one.
  if (r.ended()) return p;

  // A table cut short or with damaged entries keeps what can be read and
  // takes the program's colours for the rest; a palette index must be 0-15.
  GraphColourTable table = defaultGraphColourTable();
  for (auto& column : table)
    for (auto& entry : column)
      if (auto l = r.line())
        if (auto v = common::readInt(*l); v && *v >= 0 && *v <= 15) entry = *v;
  p.graphColours = table;
  return p;
}

PreferenceFiles readPref2File(std::string_view bytes, PreferenceFiles base) {
  PreferenceFiles p = std::move(base);
  ItemReader r(bytes);
  for (int i = kPrefFirstFile; i < 40; ++i) readPreference(r, p.prefs, i);
  return p;
}

PreferenceFiles readPreferenceFiles(std::string_view pref, std::string_view pref2) {
  // The two readers fill separate preference ranges, so pref2 never overwrites a value read from
  // pref.
  return readPref2File(pref2, readPrefFile(pref));
}

std::string PreferenceFiles::prefBytes() const {
  common::LineWriter w;
  for (const auto& t : titleLines) writeItemText(w, t);
  for (int i = 0; i < kPrefFirstFile; ++i) w.number(prefs[i]);
  writeItemText(w, keptText);
  writeItemText(w, customerWord);
  w.number(useUserColours);
  // The table is written only when present, matching readPrefFile, which returns before it when
  // the file ends.
  if (graphColours)
    for (const auto& column : *graphColours)
      for (long long entry : column) w.number(entry);
  return w.take();
}

std::string PreferenceFiles::pref2Bytes() const {
  common::LineWriter w;
  for (int i = kPrefFirstFile; i < 40; ++i) w.number(prefs[i]);
  return w.take();
}

}  // namespace vnx::shell
