/*
 * Keeps a working copy of the stored preference files: item numbers for 40 preferences, two
 * heading lines and the folder word. choose, setTitleLine and setFolderWord edit only this copy.
 * chosen() merges the visible rows and texts into a copy of the stored files, which
 * storePreferences writes and then adopts into state. The help-tip functions change the info-page
 * flags in state at once.
 */
#include "core/specs/preferences.h"

#include <algorithm>

#include "core/shell/main_screen.h"

namespace vnx::specs {

namespace {

// Keeps at most length characters; shorter text is returned whole.
std::string cut(std::string_view text, std::size_t length) {
  return std::string(text.substr(0, std::min(text.size(), length)));
}

}  // namespace

PreferencesScreen::PreferencesScreen(const shell::PreferenceFiles& stored)
    : stored_(stored),
      items_(stored.prefs),
      titles_(stored.titleLines),
      folderWord_(stored.customerLabel()) {}

std::vector<int> PreferencesScreen::visibleRows() {
  std::vector<int> rows;
  for (const shell::PreferenceRow& row : shell::preferenceTable())
    if (!row.hidden) rows.push_back(row.number);
  return rows;
}

long long PreferencesScreen::item(int number) const {
  // A number outside 0 to 39 reads as item 0.
  if (number < 0 || number >= static_cast<int>(items_.size())) return 0;
  return items_[static_cast<std::size_t>(number)];
}

std::string PreferencesScreen::itemText(int number) const {
  const shell::PreferenceRow* row = shell::preferenceRow(number);
  const long long i = item(number);
  if (!row || i < 0 || i >= static_cast<long long>(row->items.size())) return {};
  return row->items[static_cast<std::size_t>(i)];
}

bool PreferencesScreen::choose(int number, long long item) {
  const shell::PreferenceRow* row = shell::preferenceRow(number);
  // The item is stored only when the row is known, visible, and the item fits its list.
  if (!row || row->hidden || !shell::isPreferenceItem(number, item)) return false;
  items_[static_cast<std::size_t>(number)] = item;
  return true;
}

void PreferencesScreen::setTitleLine(int line, std::string_view text) {
  if (line < 0 || line > 1) return;
  titles_[static_cast<std::size_t>(line)] = cut(text, kTitleLineLength);
}

void PreferencesScreen::setFolderWord(std::string_view text) {
  folderWord_ = cut(text, kFolderWordLength);
}

shell::PreferenceFiles PreferencesScreen::chosen() const {
  shell::PreferenceFiles p = stored_;
  p.titleLines = titles_;
  p.customerWord = folderWord_;
  // Hidden rows keep their stored items even if items_ holds others.
  for (const shell::PreferenceRow& row : shell::preferenceTable())
    if (!row.hidden)
      p.prefs[static_cast<std::size_t>(row.number)] = items_[static_cast<std::size_t>(row.number)];
  return p;
}

void PreferencesScreen::takeGraphColours(const shell::PreferenceFiles& stored) {
  // Only the colour fields are taken, so the rest of stored_ still describes what the screen
  // opened with.
  stored_.useUserColours = stored.useUserColours;
  stored_.graphColours = stored.graphColours;
}

common::FileResult storePreferences(shell::AppState& state, const shell::PreferenceFiles& chosen) {
  common::FileResult written = shell::writePreferenceFolder(state.programFolder, chosen);
  if (!written) return written;
  // State changes only after both files are written.
  state.prefs = chosen;
  // The history length is kept with the settings too; it is their copy of it.
  state.settings.historyLength = state.historyLength();
  return written;
}

void restartShowingHelpTips(shell::AppState& state, common::Prompts& prompts) {
  shell::setAllInfoPages(state, shell::kInfoPageNotShown);
  prompts.message(kPreferencesCaption, kTipsRestartedMessage);
}

void turnOffAllHelpTips(shell::AppState& state, common::Prompts& prompts) {
  shell::setAllInfoPages(state, shell::kInfoPageSwitchedOff);
  prompts.message(kPreferencesCaption, kTipsOffMessage);
}

}  // namespace vnx::specs
