#pragma once
// The floppy/CD items of the File menu on this system: the drive is a
// removable-media folder the user picks (AppState::driveRoot).

#include <optional>
#include <string>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"

namespace vnx::store {

// Save To Floppy/CD: the current test's three files into the media folder
// (asking before replacing), the current test staying where it was. When the
// folder cannot be reached the user may name another one. Returns true when written.
bool SaveToFloppy(shell::AppState& state, common::Prompts& prompts);

// Open From Floppy/CD: the unsaved-changes question, then the file dialog in
// the media folder; the chosen test becomes current. Returns true when opened.
bool OpenFromFloppy(shell::AppState& state, common::Prompts& prompts);

}  // namespace vnx::store
