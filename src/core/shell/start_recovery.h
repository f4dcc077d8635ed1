#pragma once
// The start of the program after a crash: every install or trim a crash cut
// short is finished or undone before a test is opened, so the current test's
// specs never come up over another recording's data.

#include <filesystem>
#include <vector>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"

namespace vnx::shell {

// The folders the program may open a test from: every customer folder, the
// folder of every test the HistoryLog names (where it is stored and its
// same-named folder under vnxdata), the examples and My-Tests. Each once.
std::vector<std::filesystem::path> foldersToRecover(const AppState& state);

// Recovers those folders, restores the current test (restoreCurrentTest) and
// then recovers the current test's own folder too, opening the test again
// when that changed it. Returns whether a test is loaded.
bool recoverAndRestoreCurrentTest(AppState& state, common::Prompts& prompts);

}  // namespace vnx::shell
