#include "core/shell/start_recovery.h"

#include <algorithm>
#include <optional>
#include <system_error>

#include "core/common/paths.h"
#include "core/shell/startup.h"
#include "core/store/install_journal.h"
#include "core/store/library_folders.h"

namespace vnx::shell {

namespace fs = std::filesystem;

namespace {

// A folder as the system names it, so two spellings are recovered once.
std::optional<fs::path> realFolder(const fs::path& folder) {
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return std::nullopt;
  fs::path real = fs::canonical(folder, ec);
  if (ec) return std::nullopt;
  return real;
}

void addFolder(std::vector<fs::path>& folders, const fs::path& folder) {
  const auto real = realFolder(folder);
  if (real && std::find(folders.begin(), folders.end(), *real) == folders.end())
    folders.push_back(*real);
}

// Recovers folder once; true when a test in it was finished or undone.
bool recoverOnce(std::vector<fs::path>& done, const fs::path& folder) {
  const auto real = realFolder(folder);
  if (!real || std::find(done.begin(), done.end(), *real) != done.end()) return false;
  done.push_back(*real);
  return !store::recoverInterruptedInstalls(*real).empty();
}

}  // namespace

std::vector<fs::path> foldersToRecover(const AppState& state) {
  std::vector<fs::path> folders;
  for (const std::string& customer : store::listCustomers(state))
    addFolder(folders, store::customerFolder(state, customer));
  // The rows restoreCurrentTest may open, and the rest the history screen offers.
  for (const HistoryEntry& row : state.settings.history) {
    if (row.testPath.empty()) continue;
    const fs::path native = common::nativePath(row.testPath);
    if (native.is_absolute()) addFolder(folders, native.parent_path());
    const auto parts = common::SplitPath(row.testPath);
    if (parts.lastFolder.empty()) continue;
    if (auto found = common::findIgnoringCase(state.programFolder, "vnxdata/" + parts.lastFolder))
      addFolder(folders, *found);
  }
  for (const char* folder : {"vnxdata/examples", "vnxdata/my-tests"})
    if (auto found = common::findIgnoringCase(state.programFolder, folder))
      addFolder(folders, *found);
  return folders;
}

bool recoverAndRestoreCurrentTest(AppState& state, common::Prompts& prompts) {
  std::vector<fs::path> done;
  for (const fs::path& folder : foldersToRecover(state)) recoverOnce(done, folder);
  bool loaded = restoreCurrentTest(state, prompts);
  // A test found some other way (a folder not named above): its folder is put
  // right now, and the test read again from the files that stand.
  if (loaded && recoverOnce(done, fs::path(state.CurrentTestPath).parent_path()))
    loaded = restoreCurrentTest(state, prompts);
  return loaded;
}

}  // namespace vnx::shell
