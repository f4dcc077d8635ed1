#pragma once
// Commands of the main window that are decisions, not screens.

#include <string>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"

namespace vnx::shell {

// A test in the shipped examples folder (vnxdata/EXAMPLES, any case).
bool isExampleTest(const std::string& path);

// File > Save: writes the current test to its own file. A shipped example is
// refused with the program's message: it can only be saved under a new name.
// Returns true when the test was written.
bool saveToOwnFile(AppState& state, common::Prompts& prompts);

}  // namespace vnx::shell
