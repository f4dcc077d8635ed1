#pragma once
// The lists behind preferences 0-35: each row's caption and items (the stored
// value is the item number), which rows this edition hides, and the PreferenceFiles
// read from and written to the program folder.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/shell/preference_files.h"

namespace vnx::shell {

inline constexpr int kPreferenceRows = 36;  // preferences 0-35 are lists on the screen

struct PreferenceRow {
  int number = 0;
  std::string caption;  // empty: the row has no caption in this edition
  std::vector<std::string> items;
  bool hidden = false;  // other editions' rows: never shown, written back unchanged
};

const std::array<PreferenceRow, kPreferenceRows>& preferenceTable();
// The row of preference n, nullptr outside 0-35.
const PreferenceRow* preferenceRow(int number);
// Whether item is one of the row's items; a row without a list (35) takes any value.
bool isPreferenceItem(int number, long long item);

// Both files of the folder ("pref" and "pref2"); a missing or unreadable file
// gives the defaults, a damaged value keeps its default.
PreferenceFiles readPreferenceFolder(const std::filesystem::path& folder);

// Replaces "pref" and "pref2" together: each file is replaced atomically, and
// when the second cannot be, the first is put back as it was, so a failure
// leaves both old files whole. Returns the failing step.
common::FileResult writePreferenceFolder(const std::filesystem::path& folder,
                                         const PreferenceFiles& prefs);

}  // namespace vnx::shell
