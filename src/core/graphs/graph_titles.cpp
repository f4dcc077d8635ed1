/*
 * Works out the names a graph shows and the lines of the title editor's list, and moves comments,
 * include flags and curve colours between these structures and the settings and preference files.
 * Standard names come from a built GraphModel and alternates from the user. The getters prefer a
 * non-empty alternate only while useAlt is set. The editor reaches both name sets through
 * standardName and alternateName, which titleListLine also uses. storeGraphColours changes state
 * only after the preference folder has been written.
 */
#include "core/graphs/graph_titles.h"

#include <algorithm>
#include <cctype>

#include "core/graphs/graph_build.h"
#include "core/graphs/graph_scales.h"
#include "core/shell/preference_table.h"

namespace vnx::graphs {

namespace {

// Only ASCII bytes are lowered. Bytes from 0x80 up pass unchanged, so code-page letters keep their
// case.
std::string lower(std::string s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x80)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// An empty alternate counts as unset, so the standard name shows even while useAlt is on.
const std::string& pick(bool useAlt, const std::string& alt, const std::string& std) {
  return useAlt && !alt.empty() ? alt : std;
}

std::string padded(std::string s, std::size_t width) {
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

template <std::size_t N>
const std::string* at(const std::array<std::string, N>& a, int k) {
  return k >= 0 && static_cast<std::size_t>(k) < N ? &a[static_cast<std::size_t>(k)] : nullptr;
}

}  // namespace

std::string GraphTitles::title() const {
  return pick(useAlt, altTitle, stdTitle);
}

// Both arrays have kTitleTests entries, so a found standard slot means the alternate slot exists
// too. The standard form is shown lower-cased, so "Test 1" shows as "test 1".
std::string GraphTitles::testTitle(int set) const {
  const auto* s = at(stdTestTitle, set);
  const auto* a = at(altTestTitle, set);
  if (!s) return {};
  return useAlt && !a->empty() ? *a : lower(*s);
}

std::string GraphTitles::itemName(int curve) const {
  const auto* s = at(stdItemName, curve);
  return s ? pick(useAlt, *at(altItemName, curve), *s) : std::string();
}

// Slots past the model's labels or curves are blanked, so names from an earlier, larger graph do
// not linger. Each curve's name is the legend entry for its data type, not for its position.
void takeStandardNames(GraphTitles& titles, const GraphModel& g) {
  titles.stdTitle = g.title;
  for (std::size_t k = 0; k < titles.stdTestTitle.size(); ++k)
    titles.stdTestTitle[k] = k < g.testLabels.size() ? g.testLabels[k] : std::string();
  for (std::size_t c = 0; c < titles.stdItemName.size(); ++c) {
    std::string name;
    if (c < g.curves.size()) {
      const auto t = static_cast<std::size_t>(g.curves[c].type);
      if (t < g.legendNames.size()) name = g.legendNames[t];
    }
    titles.stdItemName[c] = name;
  }
}

// Example: sets 2 and typesPerSet 3 give Title, Grp 1, Itm 1-3 (curves 0-2), Grp 2, Itm 1-3
// (curves 3-5). The number restarts in each set, while the index counts curves across sets. Sets
// past 31 are dropped, and a set stops at curve 32.
std::vector<TitleEntry> titleEntries(int sets, int typesPerSet) {
  std::vector<TitleEntry> out{{TitleEntry::Title, 0, 0}};
  sets = std::min(sets, kTitleTests);
  for (int s = 0; s < sets; ++s) {
    out.push_back({TitleEntry::Test, s, s + 1});
    for (int t = 0; t < typesPerSet; ++t) {
      const int curve = s * typesPerSet + t;
      if (curve >= kTitleItems) break;
      out.push_back({TitleEntry::Item, curve, t + 1});
    }
  }
  return out;
}

// Indices are clamped to the array, so an out-of-range entry edits the first or last slot.
std::string& standardName(GraphTitles& t, const TitleEntry& e) {
  switch (e.kind) {
    case TitleEntry::Test:
      return t.stdTestTitle[static_cast<std::size_t>(std::clamp(e.index, 0, kTitleTests - 1))];
    case TitleEntry::Item:
      return t.stdItemName[static_cast<std::size_t>(std::clamp(e.index, 0, kTitleItems - 1))];
    default:
      return t.stdTitle;
  }
}

std::string& alternateName(GraphTitles& t, const TitleEntry& e) {
  switch (e.kind) {
    case TitleEntry::Test:
      return t.altTestTitle[static_cast<std::size_t>(std::clamp(e.index, 0, kTitleTests - 1))];
    case TitleEntry::Item:
      return t.altItemName[static_cast<std::size_t>(std::clamp(e.index, 0, kTitleItems - 1))];
    default:
      return t.altTitle;
  }
}

std::size_t alternateLength(const TitleEntry& e) {
  return e.kind == TitleEntry::Title ? kAltTitleLength : kAltNameLength;
}

std::string titleListLine(const GraphTitles& titles, const TitleEntry& e) {
  std::string label;
  if (e.kind == TitleEntry::Title)
    label = "Title:";
  else if (e.kind == TitleEntry::Test)
    label = "Grp " + std::to_string(e.number) + ":";
  else
    label = " Itm " + std::to_string(e.number) + ":";
  auto& t = const_cast<GraphTitles&>(titles);
  std::string name = standardName(t, e);
  // A 20-character name becomes its first 16 characters plus "...", which is 19 characters. Names
  // of 18 or fewer stay whole.
  if (name.size() > 18) name = name.substr(0, 16) + "...";
  // The label fills columns 0-8 and the standard name runs to column 38, so every alternate starts
  // at column 39.
  return padded(padded(label, 9) + name, 39) + alternateName(t, e);
}

void copyAllStandardNames(GraphTitles& t) {
  t.altTitle = t.stdTitle.substr(0, kAltTitleLength);
  for (std::size_t k = 0; k < t.stdTestTitle.size(); ++k)
    t.altTestTitle[k] = t.stdTestTitle[k].substr(0, kAltNameLength);
  for (std::size_t k = 0; k < t.stdItemName.size(); ++k)
    t.altItemName[k] = t.stdItemName[k].substr(0, kAltNameLength);
}

void blankAllAlternateNames(GraphTitles& t) {
  t.altTitle.clear();
  for (auto& s : t.altTestTitle) s.clear();
  for (auto& s : t.altItemName) s.clear();
}

GraphComments loadGraphComments(const shell::SettingsFile& settings) {
  GraphComments c;
  std::string text;
  for (std::size_t k = 0; k < settings.graphComment.size(); ++k)
    text += (k ? "\r\n" : "") + settings.graphComment[k];
  c.graphComment = text;
  c.testSummaries = settings.commentBox.testSummaries != 0;
  c.testComments = settings.commentBox.testComments != 0;
  c.graphCommentShown = settings.commentBox.graphComment != 0;
  return c;
}

void putGraphComments(const GraphComments& c, shell::SettingsFile& settings) {
  settings.graphComment.clear();
  std::string line;
  // CR is dropped and LF ends a line. A final line without a break is still kept, but a trailing
  // empty line is not. Example: "a\r\n\r\nb" gives "a", "", "b".
  for (char ch : c.graphComment) {
    if (ch == '\r') continue;
    if (ch == '\n') {
      settings.graphComment.push_back(line);
      line.clear();
    } else {
      line += ch;
    }
  }
  if (!line.empty()) settings.graphComment.push_back(line);
  settings.commentBox.testSummaries = c.testSummaries;
  settings.commentBox.testComments = c.testComments;
  settings.commentBox.graphComment = c.graphCommentShown;
  // The data table is always stored off, whatever the comments hold.
  settings.commentBox.dataTable = 0;
}

int colourColumn(int background) {
  return background == 15  ? shell::kWhiteBackground
         : background == 7 ? shell::kGreyBackground
                           : shell::kBlackBackground;
}

std::array<long long, shell::kGraphColourLines> defaultColourColumn(int background) {
  std::array<long long, shell::kGraphColourLines> out{};
  for (int n = 1; n <= shell::kGraphColourLines; ++n)
    out[static_cast<std::size_t>(n - 1)] = defaultCurveColour(n, background);
  return out;
}

int GraphColours::curveColour(int n, int background) const {
  if (useUserColours && n >= 1 && n <= shell::kGraphColourLines) {
    const long long v =
        table[static_cast<std::size_t>(colourColumn(background))][static_cast<std::size_t>(n - 1)];
    // An entry outside palette 0..15 falls back to the program's rule, and so does a curve number
    // outside 1..kGraphColourLines.
    if (v >= 0 && v <= 15) return static_cast<int>(v);
  }
  return defaultCurveColour(n, background);
}

GraphColours loadGraphColours(const shell::PreferenceFiles& prefs, int backColour) {
  GraphColours c;
  c.useUserColours = prefs.useUserColours != 0;
  c.backColour = backColour;
  if (prefs.graphColours) c.table = *prefs.graphColours;
  return c;
}

void putGraphColours(const GraphColours& c, shell::PreferenceFiles& prefs) {
  prefs.useUserColours = c.useUserColours ? 1 : 0;
  prefs.graphColours = c.table;
}

common::FileResult storeGraphColours(shell::AppState& state, const GraphColours& colours) {
  // The write is done on a copy. State's preferences and back colour change only when the write
  // succeeds, so a failed write leaves state as it was.
  shell::PreferenceFiles p = state.prefs;
  putGraphColours(colours, p);
  const common::FileResult written = shell::writePreferenceFolder(state.programFolder, p);
  if (!written) return written;
  state.prefs = p;
  state.settings.graphOptions[shell::kBackgroundColour] = colours.backColour;
  return written;
}

}  // namespace vnx::graphs
