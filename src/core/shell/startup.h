#pragma once
// Start-up, the window caption, and the decisions of Exit and of leaving the
// main window, as flows over Prompts so that they run without a screen.

#include <filesystem>
#include <string>

#include "core/common/atomic_file.h"
#include "core/common/prompts.h"
#include "core/shell/app_state.h"

namespace vnx::shell {

// Reads the SettingsFile and the PreferenceFiles of state.programFolder into
// state (missing or short files keep the defaults), then deletes the
// ShutdownMarker. The first activation of the main window runs this.
void readSettingsAndPreferences(AppState& state);

// WriteSettings: the SettingsFile, then the ShutdownMarker.
common::FileResult WriteSettings(AppState& state);

// Chooses the current test (HistoryLog row 0, the same name under vnxdata,
// rows 1 to 24, the first example, the first of My-Tests), stores it in row 0
// and CurrentTestPath, and opens its .CFG. Returns false when no test exists.
bool restoreCurrentTest(AppState& state, common::Prompts& prompts);

// SetWindowCaption's text: edition title + "   [ " + CurrentTestName + " ]",
// with only the first 20 characters of the title when the name is longer than 30.
std::string windowCaption(const AppState& state);

// Exit: asks "Quit Varnix Data Analyzer ?"; on Yes saves a changed test to its
// own file and writes the settings. Returns true when the program may end.
bool Exit(AppState& state, common::Prompts& prompts);

// The main window lost activation: a changed test is saved to its own file.
// commentBoxText is the main screen's comment box. Returns true when it saved.
bool AutoSaveOnDeactivate(AppState& state, common::Prompts& prompts,
                          const std::string& commentBoxText);

}  // namespace vnx::shell
