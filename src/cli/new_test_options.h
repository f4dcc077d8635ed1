#pragma once
// The new-test options shared by `varnix download` and `varnix live --record`:
// what the "Starting a New Test" screen asks for, and its questions answered
// by --yes (or refused with their text).

#include <filesystem>
#include <optional>
#include <string>

#include "cli/cli.h"
#include "core/shell/app_state.h"

namespace vnx::cli {

// The valued options these commands take on top of their own.
inline const std::set<std::string> kNewTestValued = {"run", "type", "track", "description",
                                                     "comments", "blank"};

// The usage lines of the options, for the commands' help.
extern const char* const kNewTestHelp;

struct PreparedNewTest {
  bool ok = false;
  bool runNumberOffered = false;
  bool replace = false;
  std::string error;  // one line for the user
};

// Applies the options to a new-test form over state (which holds the specs to
// carry), runs its checks and prepares the new test in state. Nothing is
// written but the remembered track and description lists.
PreparedNewTest prepareNewTest(shell::AppState& state, const Args& args,
                               const std::filesystem::path& cfg);

}  // namespace vnx::cli
