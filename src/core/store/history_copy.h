#pragma once
// The copies of tests kept in the history folder "KQHISTRY" so that their specs
// can be recalled after the test itself changed. SaveSpecFile (SaveMode::History)
// writes them; OpenSpecFile (the history modes) reads them.

#include <filesystem>
#include <string_view>

#include "core/shell/app_state.h"

namespace vnx::store {

// Line 1 of a history copy; the rest is a test file of this edition.
inline constexpr std::string_view kHistoryMagic = "KQ-QRL*3.00";

// The history copy of the test at testPath: KQHISTRY/<last folder>_<base name>.CFG
// in the program folder, the name made safe (no separators, control characters
// or leading dot), so two tests of one name in different folders keep apart.
std::filesystem::path historyCopyPath(const shell::AppState& state, std::string_view testPath);

}  // namespace vnx::store
