#pragma once
// The Preferences screen without its window: the lists of preferences 0-35,
// the two printout heading lines and the test-folder word, edited on a copy
// that OK stores and writes and Cancel drops. The help-tip buttons act at once.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/common/prompts.h"
#include "core/shell/app_state.h"
#include "core/shell/preference_table.h"

namespace vnx::specs {

inline constexpr std::size_t kTitleLineLength = 28;
inline constexpr std::size_t kFolderWordLength = 9;
inline constexpr int kPreferencesHelpTopic = 568;

inline constexpr std::string_view kPreferencesCaption = "Preferences";
inline constexpr std::string_view kTitleTip =
    "Tip:  Enter text (company name, phone #, etc) which will appear at top of printouts.";
inline constexpr std::string_view kNewDataFrame = "When Getting New Data from Varnix";
inline constexpr std::string_view kTipsRestartedMessage =
    "Info Tips will start being displayed again.";
inline constexpr std::string_view kTipsOffMessage = "All Info Tips have been turned Off.";

class PreferencesScreen {
 public:
  // Loading: every list at its stored item, the texts as stored; an empty
  // folder word reads "Customer".
  explicit PreferencesScreen(const shell::PreferenceFiles& stored);

  // The rows this edition shows, in order of their numbers.
  static std::vector<int> visibleRows();

  long long item(int number) const;
  // The chosen item's text; empty for a row without a list or a value outside it.
  std::string itemText(int number) const;
  // False, changing nothing, for a hidden or unknown row or an item outside its list.
  bool choose(int number, long long item);

  const std::string& titleLine(int line) const { return titles_[static_cast<std::size_t>(line)]; }
  const std::string& folderWord() const { return folderWord_; }
  // Longer texts are cut to the field's length, as the field would take them.
  void setTitleLine(int line, std::string_view text);
  void setFolderWord(std::string_view text);

  // What OK stores: the stored preferences with the texts and preferences 0-35
  // of the screen; the rest (hidden rows, 36-39, colours) as they were.
  shell::PreferenceFiles chosen() const;
  // The graph colours stored meanwhile (by the colour screen): OK keeps them.
  void takeGraphColours(const shell::PreferenceFiles& stored);
  bool changed() const { return chosen() != stored_; }

 private:
  shell::PreferenceFiles stored_;
  std::array<long long, 40> items_{};
  std::array<std::string, 2> titles_;
  std::string folderWord_;
};

// OK: writes both PreferenceFiles of the program folder (all or nothing); only
// when they are written are the preferences stored in state, so that the
// history length, the results format and the torque/power labels follow them.
// A failed write changes nothing and returns why.
common::FileResult storePreferences(shell::AppState& state, const shell::PreferenceFiles& chosen);

// The help-tip buttons: every information-page flag to "not shown" or to
// "switched off", with their message. They are not undone by Cancel.
void restartShowingHelpTips(shell::AppState& state, common::Prompts& prompts);
void turnOffAllHelpTips(shell::AppState& state, common::Prompts& prompts);

}  // namespace vnx::specs
