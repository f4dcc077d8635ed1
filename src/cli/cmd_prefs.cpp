// varnix prefs: the preferences as the Preferences screen shows them; with
// settings, they are stored as its OK stores them.

#include <iostream>
#include <set>

#include "cli/cli.h"
#include "cli/commands.h"
#include "core/common/encoding.h"
#include "core/common/number_text.h"
#include "core/specs/preferences.h"

namespace vnx::cli {

namespace {

// Options that take a value; options in kCommonValued are also accepted and passed on to Args.
const std::set<std::string> kValued = {"set", "title1", "title2", "folder-word"};
const std::set<std::string> kFlags = {"json"};

// Holds the parsed command line. sets pairs a preference number with its item, titles holds the
// two title lines, and changes() is true when any of these or the folder word was given.
struct Request {
  std::vector<std::pair<int, long long>> sets;
  std::optional<std::string> titles[2];
  std::optional<std::string> folderWord;
  bool json = false;
  bool changes() const { return !sets.empty() || titles[0] || titles[1] || folderWord; }
};

// A text typed on the command line, as the screen's field would hold it; an
// error when the field could not take it.
std::string fieldText(const std::string& option, const std::string& utf8, std::size_t length,
                      std::string& error) {
  // The text is converted to cp1252 first, so the length limit counts cp1252 bytes. The text is
  // returned even when error is set, and callers test error.
  const std::string bytes = common::utf8ToCp1252(utf8);
  if (bytes.find_first_of("\r\n") != std::string::npos)
    error = "--" + option + " must be a single line";
  else if (bytes.size() > length)
    error = "--" + option + " takes at most " + std::to_string(length) + " characters";
  return bytes;
}

// The --set N=ITEM words against the screen: only shown rows and their items.
std::string checkSet(const std::string& value, std::pair<int, long long>& out) {
  // Splits at the first '='. Without one, both parts are nullopt: "5=2" gives 5 and 2, while "5"
  // is refused.
  const std::size_t eq = value.find('=');
  const auto number =
      eq == std::string::npos ? std::nullopt : common::parseWholeNumber(value.substr(0, eq));
  const auto item =
      eq == std::string::npos ? std::nullopt : common::parseWholeNumber(value.substr(eq + 1));
  if (!number || !item) return "'--set " + value + "' is not N=ITEM (two whole numbers)";
  // Numbers outside 0 to kPreferenceRows-1 never reach preferenceRow and count as no row.
  const shell::PreferenceRow* row = *number >= 0 && *number < shell::kPreferenceRows
                                        ? shell::preferenceRow(static_cast<int>(*number))
                                        : nullptr;
  if (!row) return "there is no preference " + value.substr(0, eq) + " (0 to 35)";
  // A hidden row exists but is refused, as the screen does not show it.
  if (row->hidden)
    return "preference " + std::to_string(row->number) + " is not used in this edition";
  if (!shell::isPreferenceItem(row->number, *item))
    return "preference " + std::to_string(row->number) + " (" + row->caption +
           ") takes an item from 0 to " + std::to_string(row->items.size() - 1) + ", not " +
           value.substr(eq + 1);
  // Stores the row's own number together with the checked item.
  out = {row->number, *item};
  return {};
}

// The words of the command line; the error for the user, empty when well-formed.
std::string parse(const std::vector<std::string>& words, Request& request,
                  std::vector<std::string>& commonWords) {
  // Each word must be an option: "--" followed by at least one more character; bare words and a
  // lone "--" are refused. Both "--name=value" and "--name value" are accepted.
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    if (w.size() <= 2 || w.rfind("--", 0) != 0) return "prefs takes no file or word '" + w + "'";
    std::string name = w.substr(2);
    std::optional<std::string> value;
    // The split is at the first '=', so the value itself may contain '='.
    if (const std::size_t eq = name.find('='); eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.resize(eq);
    }
    // json is the only flag, so a match sets request.json.
    if (kFlags.count(name)) {
      if (value) return "--" + name + " takes no value";
      request.json = true;
      continue;
    }
    const bool valued = kValued.count(name) || kCommonValued.count(name);
    if (!valued) return "unknown option --" + name + " (varnix prefs --help)";
    if (!value) {
      if (i + 1 >= words.size()) return "--" + name + " needs a value";
      // The next word is taken as the value even if it starts with "--".
      value = words[++i];
    }
    // Common options are kept as words so Args can parse them later, as it does for the other
    // commands.
    if (kCommonValued.count(name)) {
      commonWords.push_back("--" + name);
      commonWords.push_back(*value);
    } else if (name == "set") {
      std::pair<int, long long> set;
      if (auto error = checkSet(*value, set); !error.empty()) return error;
      request.sets.push_back(set);
    } else if (name == "folder-word") {
      std::string error;
      request.folderWord = fieldText(name, *value, specs::kFolderWordLength, error);
      if (!error.empty()) return error;
    } else {
      std::string error;
      const int line = name == "title1" ? 0 : 1;
      request.titles[line] = fieldText(name, *value, specs::kTitleLineLength, error);
      if (!error.empty()) return error;
    }
  }
  return {};
}

// JSON lists every row, hidden ones included, with a visible flag; text lists only the visible
// rows, then the two title lines and the folder word.
void print(const specs::PreferencesScreen& screen, bool json) {
  if (json) {
    Json out;
    out.beginObject().beginArray("preferences");
    for (const shell::PreferenceRow& row : shell::preferenceTable())
      out.beginObject()
          .field("number", row.number)
          .field("caption", row.caption)
          .field("item", static_cast<double>(screen.item(row.number)))
          .field("text", screen.itemText(row.number))
          .key("visible")
          .boolean(!row.hidden)
          .endObject();
    out.endArray().beginArray("titles");
    out.str(screen.titleLine(0)).str(screen.titleLine(1));
    out.endArray().field("folder_word", screen.folderWord()).endObject();
    std::cout << out.text() << '\n';
    return;
  }
  for (int n : specs::PreferencesScreen::visibleRows())
    std::cout << n << ' ' << common::cp1252ToUtf8(shell::preferenceRow(n)->caption) << ": "
              << common::cp1252ToUtf8(screen.itemText(n)) << " (" << screen.item(n) << ")\n";
  std::cout << "Program Title Comments, First: " << common::cp1252ToUtf8(screen.titleLine(0))
            << "\nProgram Title Comments, Second: " << common::cp1252ToUtf8(screen.titleLine(1))
            << "\nTest Folder Name in Program: " << common::cp1252ToUtf8(screen.folderWord())
            << '\n';
}

}  // namespace

int runPrefs(const std::vector<std::string>& words) {
  Request request;
  std::vector<std::string> commonWords;
  // A parse error is reported through usage; Args then sees only the common option words.
  if (const std::string error = parse(words, request, commonWords); !error.empty())
    return usage(error);
  const Args args(commonWords, kCommonValued);

  // Only a change needs the folder made; showing reads what is there.
  auto state = openProgramFolder(args, request.changes());
  if (!state) return 1;
  // The preferences are read from the folder again before the screen is built from them.
  state->prefs = shell::readPreferenceFolder(state->programFolder);
  specs::PreferencesScreen screen(state->prefs);
  if (request.changes()) {
    // Changes are applied to the screen in this order: sets in command-line order, then title
    // lines, then the folder word.
    for (const auto& [number, item] : request.sets) screen.choose(number, item);
    for (int line = 0; line < 2; ++line)
      if (request.titles[line]) screen.setTitleLine(line, *request.titles[line]);
    if (request.folderWord) screen.setFolderWord(*request.folderWord);
    // When storing fails, the command ends with an error and nothing is printed.
    if (const auto written = specs::storePreferences(*state, screen.chosen()); !written)
      return fail("the preferences could not be written in " + state->programFolder.string() +
                  ": " + written.error + " (the old files are unchanged)");
    // After a store, the screen shown is rebuilt from state->prefs rather than kept as edited.
    screen = specs::PreferencesScreen(state->prefs);
  }
  print(screen, request.json);
  return 0;
}

}  // namespace vnx::cli
