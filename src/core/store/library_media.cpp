/*
 * Carries out the File menu's save and open on removable media for the current test. Both commands
 * first make sure state.driveRoot names a reachable folder through chooseMediaFolder, which may
 * replace it with a folder the user types. Save then looks for a test of the same base name
 * already in that folder and hands the write to SaveSpecFile. Open asks about unsaved changes,
 * lets the user pick a .cfg there, reads it and enters it in the history.
 */
#include "core/store/library_media.h"

#include <filesystem>
#include <system_error>

#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/shell/history_log.h"
#include "core/shell/main_commands.h"
#include "core/store/library_tests.h"
#include "core/store/spec_file.h"

namespace vnx::store {

namespace fs = std::filesystem;

namespace {

using common::kParagraph;

// A blank or all-space root is refused before any disk lookup; a missing folder or a lookup error
// counts as unreachable, and the error code keeps it from throwing.
bool reachable(const std::string& root) {
  std::error_code ec;
  return !common::trimBlanks(root).empty() && fs::is_directory(common::nativePath(root), ec);
}

// Asks for another media folder until one is reachable; false when the user stops.
bool chooseMediaFolder(shell::AppState& state, common::Prompts& prompts) {
  while (!reachable(state.driveRoot)) {
    const std::string shown = state.driveRoot.empty() ? std::string("(none)") : state.driveRoot;
    const auto again = prompts.ask(
        "Try a Different Drive?",
        "Drive " + shown + " not ready, or an invalid path has been specified." +
            std::string(kParagraph) + "Would you like to specify a different drive letter?",
        common::Buttons::YesNoCancel, common::Icon::Question);
    // No and Cancel both end the command.
    if (again != common::Answer::Yes) return false;
    const auto typed = prompts.input("Enter a Drive Letter",
                                     "Enter the folder of the removable disk for saving this test.",
                                     state.driveRoot.empty() ? "/media" : state.driveRoot);
    if (!typed) return false;
    if (!reachable(*typed)) {
      prompts.message("Enter a Drive Letter", "You must enter a folder that exists.  Try again.");
      continue;
    }
    // Stored trimmed, so the loop test looks again at the same folder that just passed reachable.
    state.driveRoot = std::string(common::trimBlanks(*typed));
  }
  return true;
}

}  // namespace

bool SaveToFloppy(shell::AppState& state, common::Prompts& prompts) {
  // Without a loaded test that has a path there is nothing to copy, and the user is asked nothing.
  if (!state.testLoaded || state.CurrentTestPath.empty()) return false;
  if (!chooseMediaFolder(state, prompts)) return false;
  // The .DAT and .LAP go along with the .CFG, so any of the three already
  // there means asking before it is replaced.
  if (testFilesExist(common::nativePath(state.driveRoot),
                     common::nativePath(state.CurrentTestPath).filename().string())) {
    const auto answer =
        prompts.ask("File Already Exists", "This file already exists.  Do you want to replace it?",
                    common::Buttons::YesNoCancel, common::Icon::Question);
    if (answer != common::Answer::Yes) return false;
  }
  return !SaveSpecFile(state, SaveMode::OwnFile, "", prompts, SpecFileKind::Test, false, true)
              .failed;
}

bool OpenFromFloppy(shell::AppState& state, common::Prompts& prompts) {
  const auto save =
      askSaveChanges(state, prompts, SpecFileKind::Test, "Update Current File before Opening New ");
  if (save == common::Answer::Cancel) return false;
  // Yes saves the current test to its own file first; a failed save stops the open so the changes
  // are not thrown away.
  if (save == common::Answer::Yes && !shell::saveToOwnFile(state, prompts)) return false;
  if (!chooseMediaFolder(state, prompts)) return false;
  const auto picked =
      prompts.pickFile({"Open a File", "Config Files (*.cfg)|*.cfg", state.driveRoot, "", false});
  if (!picked) return false;
  if (OpenSpecFile(state, OpenMode::Named, *picked, prompts).failed) return false;
  // History mode 1 is the same one openFromLibrary uses for a test not added to a graph.
  shell::AddToHistory(state, 1);
  return true;
}

}  // namespace vnx::store
