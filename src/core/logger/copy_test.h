#pragma once
// A test written under another name with its own copies of the recording, put
// in place the way a new test is: a failure or a crash leaves either the
// earlier test of that name or the new one, never a mix.

#include <filesystem>
#include <string>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"

namespace vnx::logger {

struct CopyTestResult {
  bool ok = false;
  std::string error;  // one line for the user; nothing was changed
  std::string path;   // the .CFG written
};

// state holds the specs read from the test at from; they are saved to cfg in
// the current form, with copies of from's .DAT and .LAP (copied a piece at a
// time, never whole in memory). A test without either file is saved as its
// .CFG alone, unless cfg's test has data files it would be paired with.
CopyTestResult saveTestWithCopies(shell::AppState& state, const std::filesystem::path& from,
                                  const std::filesystem::path& cfg, common::Prompts& prompts);

}  // namespace vnx::logger
