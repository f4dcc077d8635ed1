#include "core/shell/startup.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/text_file.h"
#include "core/shell/history_log.h"
#include "core/shell/main_commands.h"
#include "core/store/spec_file.h"

namespace fs = std::filesystem;

namespace vnx::shell {

using common::Answer;
using common::Buttons;
using common::Icon;

namespace {

constexpr std::string_view kShutdownText = "Shutdown OK\r\n";

// A path from the HistoryLog that opens here: as stored, or the same file name in
// the same-named folder of this program folder's library.
std::optional<std::string> openablePath(const AppState& state, const std::string& stored) {
  if (stored.empty()) return std::nullopt;
  const fs::path native = common::nativePath(stored);
  if (native.is_absolute() && common::CheckFileAccess(native) == 0) return native.string();
  const auto parts = common::SplitPath(stored);
  if (parts.fileName.empty()) return std::nullopt;
  if (auto found = common::findIgnoringCase(state.programFolder,
                                            "vnxdata/" + parts.lastFolder + "/" + parts.fileName);
      found && common::CheckFileAccess(*found) == 0)
    return found->string();
  return std::nullopt;
}

// The .CFG files of a library folder, by name.
std::vector<std::string> testsIn(const AppState& state, std::string_view folder) {
  std::vector<std::string> tests;
  const auto dir = common::findIgnoringCase(state.programFolder, folder);
  if (!dir) return tests;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(*dir, ec))
    if (entry.is_regular_file() && common::equalsIgnoreCase(entry.path().extension().string(), ".cfg"))
      tests.push_back(entry.path().string());
  std::sort(tests.begin(), tests.end());
  return tests;
}

// Saves the changed current test to its own file. A changed example is never
// written silently: saving it lands in My-Tests, so the user is asked first,
// and again before a test of the same name there is replaced.
bool saveChangedTest(AppState& state, common::Prompts& prompts, bool mayAsk) {
  if (!state.testLoaded || state.TestChanged <= 0 || state.CurrentTestPath.empty()) return false;
  if (isExampleTest(state.CurrentTestPath)) {
    if (!mayAsk) return false;
    const std::string name = state.CurrentTestName;
    if (prompts.ask("Save Changes",
                    "Save your changes to " + name + " ?\r\n\r\n" + name +
                        " is one of the example tests, which are never changed.  Yes saves your "
                        "changes as a test of the same name in 'My-Tests'.",
                    Buttons::YesNo, Icon::Question) != Answer::Yes)
      return false;
    const auto parts = common::SplitPath(state.CurrentTestPath);
    const fs::path target = common::nativePath(parts.folder).parent_path() / "My-Tests" / parts.fileName;
    if (fs::exists(target) &&
        prompts.ask("Save Changes",
                    "A test named " + parts.fileName +
                        " already exists in 'My-Tests'.\r\n\r\nDo you want to replace it?",
                    Buttons::YesNo, Icon::Question) != Answer::Yes)
      return false;
  }
  return !store::SaveSpecFile(state, store::SaveMode::OwnFile, "", prompts).failed;
}

}  // namespace

common::FileResult WriteSettings(AppState& state) {
  state.settings.CurrentTestFolder = state.CurrentTestFolder;
  state.settings.historyLength = state.historyLength();
  auto result = common::writeFileAtomic(state.settingsPath(), state.settings.toBytes());
  if (!result) return result;
  return common::writeFileAtomic(state.shutdownMarkerPath(), kShutdownText);
}

void readSettingsAndPreferences(AppState& state) {
  if (auto bytes = common::readFileBytes(state.settingsPath()))
    state.settings = readSettingsFile(*bytes);
  std::optional<std::string> pref = common::readFileBytes(state.programFolder / "pref");
  std::optional<std::string> pref2 = common::readFileBytes(state.programFolder / "pref2");
  state.prefs = readPreferenceFiles(pref ? *pref : std::string(), pref2 ? *pref2 : std::string());
  std::error_code ec;
  fs::remove(state.shutdownMarkerPath(), ec);
}

bool restoreCurrentTest(AppState& state, common::Prompts& prompts) {
  auto& rows = state.settings.history;
  // A candidate that exists but does not open as a test (damaged, foreign) is
  // passed over like a missing one, so one bad file never leaves the program empty.
  auto tryOpen = [&](const std::string& path) {
    return !store::OpenSpecFile(state, store::OpenMode::Named, path, prompts).failed;
  };
  bool opened = false;
  if (auto p = openablePath(state, rows[0].testPath)) opened = tryOpen(*p);
  for (int j = 1; !opened && j <= 24; ++j)
    if (auto p = openablePath(state, rows[j].testPath); p && tryOpen(*p)) {
      rows[0] = rows[j];
      opened = true;
    }
  // Row 0 now describes the opened test, unless an example or a test of
  // My-Tests had to stand in; then none of its fields belong to it.
  const bool rowDescribesTest = opened;
  for (const char* folder : {"vnxdata/examples", "vnxdata/my-tests"})
    for (const auto& p : testsIn(state, folder))
      if (!opened) opened = tryOpen(p);
  state.testLoaded = opened;
  if (!opened) {
    state.CurrentTestPath.clear();
    return false;
  }
  HistoryEntry& row = rows[0];
  if (!rowDescribesTest) row = HistoryEntry{};
  const std::string title(common::trimBlanks(row.title));
  fillHistoryRow(state, row);
  if (!title.empty()) row.title = title;  // a title the user gave stays
  if (common::trimBlanks(row.lapList).empty()) row.lapList = std::string("1");
  return true;
}

std::string windowCaption(const AppState& state) {
  std::string_view title = editionTitle(state.edition);
  if (state.CurrentTestName.size() > 30) title = title.substr(0, 20);
  return std::string(title) + "   [ " + state.CurrentTestName + " ]";
}

bool Exit(AppState& state, common::Prompts& prompts) {
  if (prompts.ask(kProgramName, "Quit Varnix Data Analyzer ?", Buttons::YesNoCancel,
                  Icon::Question) != Answer::Yes)
    return false;
  // Nothing in here may keep the program from ending: a failed save has shown its
  // message, and the settings are written regardless.
  saveChangedTest(state, prompts, true);
  WriteSettings(state);
  return true;
}

bool AutoSaveOnDeactivate(AppState& state, common::Prompts& prompts,
                          const std::string& commentBoxText) {
  if (state.TestChanged <= 0 || !state.testLoaded || state.autoSaveBusy) return false;
  // The save's own message boxes take the activation away again; don't re-enter.
  state.autoSaveBusy = true;
  state.comments.TestComments = commentBoxText;
  const bool saved = saveChangedTest(state, prompts, false);
  if (saved) state.TestChanged = 0;
  state.autoSaveBusy = false;
  return saved;
}

}  // namespace vnx::shell
