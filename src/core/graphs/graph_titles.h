#pragma once
// The program-wide decorations of graphs: the title and legend names (the
// standard ones a build gives and the user's alternates), the printed comments
// with their include flags, and the user's curve colours per background.

#include <array>
#include <string>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/shell/app_state.h"
#include "core/shell/preference_files.h"
#include "core/shell/settings_file.h"

namespace vnx::graphs {

struct GraphModel;

inline constexpr int kTitleTests = 31;  // data sets 0..30
inline constexpr int kTitleItems = 33;  // curves 0..32
inline constexpr std::size_t kAltTitleLength = 40;
inline constexpr std::size_t kAltNameLength = 22;

struct GraphTitles {
  std::string stdTitle, altTitle;
  std::array<std::string, kTitleTests> stdTestTitle{}, altTestTitle{};
  std::array<std::string, kTitleItems> stdItemName{}, altItemName{};
  bool useAlt = false;

  // What the graph shows: an alternate only when useAlt is on and it is not
  // empty; a standard test title in lower case.
  std::string title() const;
  std::string testTitle(int set) const;
  std::string itemName(int curve) const;

  bool operator==(const GraphTitles&) const = default;
};

// The standard names of a built graph: its title, each curve set's label and
// each curve's legend name (with its multiplier). The alternates stay.
void takeStandardNames(GraphTitles& titles, const GraphModel& model);

// One line of the title editor's list.
struct TitleEntry {
  enum Kind { Title, Test, Item } kind = Title;
  int index = 0;   // test set or curve
  int number = 0;  // shown after "Grp"/"Itm" (from 1)
};
// The list: the title, then each test followed by its data types.
std::vector<TitleEntry> titleEntries(int sets, int typesPerSet);
// "Title:", "Grp 1:", " Itm 2:" padded to 9, the standard name (its first 16
// characters and "..." when longer than 18) padded to 30, the alternate.
std::string titleListLine(const GraphTitles& titles, const TitleEntry& entry);
std::string& standardName(GraphTitles& titles, const TitleEntry& entry);
std::string& alternateName(GraphTitles& titles, const TitleEntry& entry);
std::size_t alternateLength(const TitleEntry& entry);  // 40 for the title, else 22
// "Copy All Std to New Names" and "Blank Out All New Names".
void copyAllStandardNames(GraphTitles& titles);
void blankAllAlternateNames(GraphTitles& titles);

// The printed comments: one per drawn test (test 0 the current test), one for
// the graph, and what is printed with it.
struct GraphComments {
  std::vector<std::string> testComment;
  std::string graphComment;
  bool testSummaries = false, testComments = false, graphCommentShown = false;
  bool dataTable = false;  // never offered; off whenever the window opens
  // Set once a comment was edited while the graph screen is open; until then
  // each build takes the current test's comment from TestComments.
  bool edited = false;

  bool operator==(const GraphComments&) const = default;
};
// The graph comment and the include flags kept in the settings file.
GraphComments loadGraphComments(const shell::SettingsFile& settings);
void putGraphComments(const GraphComments& comments, shell::SettingsFile& settings);

// The user's curve colours: palette indices for lines 1-48 per background.
struct GraphColours {
  bool useUserColours = false;
  int backColour = 0;  // palette index: 0 black, 15 white, 7 grey
  shell::GraphColourTable table = shell::defaultGraphColourTable();

  // The colour of curve n (from 1) on a background: line n of that
  // background's column when user colours are on, else the program's rule.
  int curveColour(int n, int background) const;

  bool operator==(const GraphColours&) const = default;
};
// The table column of a palette background (0 black, 1 white, 2 grey).
int colourColumn(int background);
// "Load Default Colors": the program's rule for a background's 48 lines.
std::array<long long, shell::kGraphColourLines> defaultColourColumn(int background);
// From and into the preferences (the flag and the table); the back colour is
// the graph style's and stays with the caller.
GraphColours loadGraphColours(const shell::PreferenceFiles& prefs, int backColour);
void putGraphColours(const GraphColours& colours, shell::PreferenceFiles& prefs);
// The colour screen's OK: the preference files written with the colours (all
// or nothing), then state's preferences and the graphs' back colour follow.
common::FileResult storeGraphColours(shell::AppState& state, const GraphColours& colours);

}  // namespace vnx::graphs
