// varnix specs: a spec screen driven from the command line, row by row, as a
// user at the window would: type into a row, leave it, answer what is asked,
// then Back.

#include <deque>
#include <functional>
#include <iostream>
#include <memory>

#include "cli/cli.h"
#include "cli/commands.h"
#include "core/common/encoding.h"
#include "core/common/number_text.h"
#include "core/specs/conditions_screen.h"
#include "core/specs/logbook_screen.h"
#include "core/specs/records_screen.h"
#include "core/specs/engine_log_screen.h"
#include "core/specs/engine_notes_screen.h"
#include "core/specs/spec_screen.h"
#include "core/specs/suspension_screen.h"
#include "core/specs/vehicle_screen.h"

namespace vnx::cli {

namespace {

using ScreenFactory =
    std::function<std::unique_ptr<specs::SpecScreen>(shell::AppState&, common::Prompts&)>;

// A --screen name and the function that opens that screen on the loaded test.
struct ScreenEntry {
  std::string_view name;
  // runSpecs refuses an entry whose factory is empty. Every entry listed below has one.
  ScreenFactory open;  // empty: not in this build yet
};

const std::vector<ScreenEntry>& screens() {
  // The list is built once, on the first call. Its order is the order of names in the usage text.
  static const std::vector<ScreenEntry> list = {
      {"conditions",
       [](shell::AppState& s, common::Prompts& p) { return specs::openConditionsScreen(s, p); }},
      {"vehicle",
       [](shell::AppState& s, common::Prompts& p) { return specs::openVehicleScreen(s, p); }},
      {"logbook",
       [](shell::AppState& s, common::Prompts& p) { return specs::openLogBookScreen(s, p); }},
      {"records",
       [](shell::AppState& s, common::Prompts& p) { return specs::openRecordsScreen(s, p); }},
      {"suspension",
       [](shell::AppState& s, common::Prompts& p) { return specs::openSuspensionScreen(s, p); }},
      {"engine-log",
       [](shell::AppState& s, common::Prompts& p) { return specs::openEngineLogScreen(s, p); }},
      {"engine-notes",
       [](shell::AppState& s, common::Prompts& p) { return specs::openEngineNotesScreen(s, p); }},
  };
  return list;
}

// The replies given with --answer, used in the order the screen asks. A
// question without a reply takes its first button (Ok, Yes); an input box
// without one is cancelled. Every text shown is kept for "messages".
class AnswerQueue final : public common::Prompts {
 public:
  // The replies are taken front to back, one for each question or input box that consumes one.
  explicit AnswerQueue(std::deque<std::string> replies) : replies_(std::move(replies)) {}

  common::Answer ask(std::string_view, std::string_view text, common::Buttons buttons,
                     common::Icon) override {
    messages.emplace_back(text);
    // A question with only Ok never uses up a reply. With no replies left, Yes/No questions get
    // Yes and the rest get Ok.
    if (buttons == common::Buttons::Ok || replies_.empty())
      return buttons == common::Buttons::YesNo || buttons == common::Buttons::YesNoCancel
                 ? common::Answer::Yes
                 : common::Answer::Ok;
    // The reply is trimmed and lowercased, so " YES " matches "yes". It is used up even when it
    // fits no button.
    const std::string reply = common::toLowerAscii(common::trimBlanks(replies_.front()));
    replies_.pop_front();
    const bool yesNo = buttons == common::Buttons::YesNo || buttons == common::Buttons::YesNoCancel;
    const bool cancel =
        buttons == common::Buttons::OkCancel || buttons == common::Buttons::YesNoCancel;
    if (yesNo && reply == "yes") return common::Answer::Yes;
    if (yesNo && reply == "no") return common::Answer::No;
    // Questions that are not Yes/No accept "ok" or "yes" as Ok.
    if (!yesNo && (reply == "ok" || reply == "yes")) return common::Answer::Ok;
    if (cancel && reply == "cancel") return common::Answer::Cancel;
    if (misfit.empty())
      misfit = "--answer '" + reply + "' does not fit the question \"" + oneLine(text) + "\"";
    // When a reply fits no button, the first such reply is recorded for runSpecs to report. The
    // question then gets cautiousAnswer for its buttons.
    return common::cautiousAnswer(buttons);
  }

  std::optional<std::string> input(std::string_view, std::string_view prompt,
                                   std::string_view) override {
    messages.emplace_back(prompt);
    if (replies_.empty()) return std::nullopt;
    // The reply is moved out and given untrimmed. Only "cancel", in any case and with blanks
    // around it, cancels the box.
    std::string reply = std::move(replies_.front());
    replies_.pop_front();
    if (common::equalsIgnoreCase(common::trimBlanks(reply), "cancel")) return std::nullopt;
    return reply;
  }

  // There is no file dialog from the command line: every pick is cancelled.
  std::optional<std::string> pickFile(const common::FileDialogRequest&) override {
    return std::nullopt;
  }
  bool infoPage(int, std::string_view) override { return false; }

  // This holds the text of every question and input prompt, in the order shown.
  std::vector<std::string> messages;
  std::string misfit;  // the first reply that fits no button of its question

 private:
  std::deque<std::string> replies_;
};

// One "--set ROW=VALUE" or "--title ROW=TEXT", split at the first '='.
struct RowSetting {
  int row = 0;
  std::string value;
};

// Takes the repeatable options out of the words; the rest go to Args.
struct Repeated {
  std::vector<std::string> sets;
  std::vector<std::string> titles;
  std::deque<std::string> answers;
  std::vector<std::string> rest;
  std::string error;
};
// This accepts both "--set VALUE" and "--set=VALUE", and the same for --answer and --title.
// Options keep their order within each list. A word like "--settle" matches none of them, because
// the joined form needs the '='.
Repeated takeRepeated(const std::vector<std::string>& words) {
  Repeated r;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    std::string_view name;
    for (const std::string_view option : {"--set", "--answer", "--title"})
      if (w == option || w.starts_with(std::string(option) + "=")) name = option;
    if (name.empty()) {
      r.rest.push_back(w);
      continue;
    }
    std::string value;
    // This is the joined form. For example, "--answer=yes" gives "yes".
    if (w.size() > name.size()) {
      value = w.substr(name.size() + 1);
    } else if (i + 1 < words.size()) {
      value = words[++i];
    } else {
      // A bare option as the last word stops the scan with this error.
      r.error = std::string(name) + " needs a value";
      return r;
    }
    if (name == "--set")
      r.sets.push_back(std::move(value));
    else if (name == "--title")
      r.titles.push_back(std::move(value));
    else
      r.answers.push_back(std::move(value));
  }
  return r;
}

// The JSON carries every row, hidden or not, with its enabled and visible flags. It also carries
// the shown values and all messages.
void printJson(const specs::SpecScreen& screen, const std::vector<specs::SpecRow>& rows,
               const std::vector<std::pair<std::string, std::string>>& shown,
               const std::vector<std::string>& messages) {
  Json json;
  json.beginObject().field("screen", screen.name()).field("caption", screen.caption());
  json.beginArray("rows");
  for (const auto& r : rows) {
    json.beginObject().field("row", r.row).field("caption", r.caption);
    // A list row's value is its stored item number.
    json.field("value", r.kind == specs::RowKind::List
                            ? (r.item < 0 ? std::string() : std::to_string(r.item))
                            : r.text);
    // List rows add their item text, since their value is the item number.
    if (r.kind == specs::RowKind::List) json.field("item_text", r.text);
    json.key("enabled").boolean(r.enabled).key("visible").boolean(r.visible).endObject();
  }
  json.endArray().key("shown").beginObject();
  for (const auto& [name, value] : shown) json.field(name, value);
  json.endObject().beginArray("messages");
  for (const auto& m : messages) json.str(m);
  json.endArray().endObject();
  std::cout << json.text() << '\n';
}

// Text output skips hidden rows and converts CP1252 texts to UTF-8. A list row with a stored item
// shows its number in brackets.
void printText(const specs::SpecScreen& screen, const std::vector<specs::SpecRow>& rows,
               const std::vector<std::pair<std::string, std::string>>& shown) {
  std::cout << common::cp1252ToUtf8(screen.caption()) << '\n';
  for (const auto& r : rows) {
    if (!r.visible) continue;
    std::cout << r.row << ' ' << common::cp1252ToUtf8(r.caption) << ": "
              << common::cp1252ToUtf8(r.text);
    if (r.kind == specs::RowKind::List && r.item >= 0) std::cout << " [" << r.item << ']';
    if (!r.enabled) std::cout << " (disabled)";
    std::cout << '\n';
  }
  for (const auto& [name, value] : shown) std::cout << name << ": " << value << '\n';
}

// Types one value into its row as the window would. The reason when the row
// did not take it, else empty.
std::string applySetting(specs::SpecScreen& screen, const RowSetting& s, AnswerQueue& prompts) {
  // runSpecs has already checked that every --set row exists before this is called.
  const specs::SpecRow* r = screen.row(s.row);
  const std::string rowName = "row " + std::to_string(s.row);
  if (!r->visible || !r->enabled) return rowName + " is not open for entry on this screen";
  if (r->kind == specs::RowKind::Shown) return rowName + " is computed, not typed";
  // The message count is noted so that a text the screen shows during entry can be returned as the
  // reason.
  const std::size_t shownBefore = prompts.messages.size();
  // The row is entered before its value changes, as focusing it in the window would.
  screen.enterRow(s.row);
  if (r->kind == specs::RowKind::List) {
    const auto item = common::parseWholeNumber(s.value);
    const auto count = static_cast<long long>(r->items.size());
    // -1 is accepted as well as 0..count-1.
    if (!item || *item < -1 || *item >= count)
      return rowName + " takes an item number from 0 to " + std::to_string(count - 1) + ", not '" +
             s.value + "'";
    screen.chooseItem(s.row, static_cast<int>(*item));
    // The choice took only if the row now holds that item. Otherwise the reason is looked for in
    // the messages.
    if (screen.row(s.row)->item == *item) return {};
  } else if (screen.leaveRow(s.row, common::utf8ToCp1252(s.value))) {
    return {};
  }
  // The screen said why (a warning, a refused conversion); else it was cancelled.
  if (prompts.messages.size() > shownBefore) return prompts.messages.back();
  return rowName + ": the change was cancelled";
}

}  // namespace

// Errors in the options are reported through usage. Errors met while working use fail.
int runSpecs(const std::vector<std::string>& words) {
  const Repeated repeated = takeRepeated(words);
  if (!repeated.error.empty()) return usage(repeated.error);
  const Args args(repeated.rest, {"screen"});
  if (!args.error().empty()) return usage(args.error());
  if (args.positional().size() != 1)
    return usage("specs needs one test file (varnix specs --help)");
  const auto screenName = args.value("screen");
  std::string names;
  // The names are joined with '|' for the messages, as in "conditions|vehicle|...".
  for (const auto& e : screens()) names += (names.empty() ? "" : "|") + std::string(e.name);
  if (!screenName) return usage("specs needs --screen " + names);
  const ScreenEntry* entry = nullptr;
  for (const auto& e : screens())
    if (e.name == *screenName) entry = &e;
  if (!entry) return usage("unknown screen '" + *screenName + "' (" + names + ")");
  if (!entry->open) return usage("--screen " + *screenName + " is not available yet in this build");

  std::vector<RowSetting> settings;
  for (const auto& s : repeated.sets) {
    const auto eq = s.find('=');
    const auto row =
        eq == std::string::npos ? std::nullopt : common::parseWholeNumber(s.substr(0, eq));
    // Rows 0 to 1500 are accepted here. Whether the screen has the row is checked once it is open.
    if (!row || *row < 0 || *row > 1500)
      return usage("--set needs ROW=VALUE with ROW a row number, not '" + s + "'");
    // Only the first '=' splits, so "3=a=b" sets row 3 to "a=b".
    settings.push_back({static_cast<int>(*row), s.substr(eq + 1)});
  }
  std::vector<RowSetting> titles;
  for (const auto& t : repeated.titles) {
    const auto eq = t.find('=');
    const auto row = eq == std::string::npos ? std::nullopt : common::parseWholeNumber(t.substr(0, eq));
    if (!row || *row < 0 || *row >= specs::kUserRecordRows)
      return usage("--title needs ROW=TEXT with ROW a row from 0 to " +
                   std::to_string(specs::kUserRecordRows - 1) + ", not '" + t + "'");
    titles.push_back({static_cast<int>(*row), t.substr(eq + 1)});
  }
  // Titles are limited to the records screen. This is what the RecordsScreen cast further down
  // depends on.
  if (!titles.empty() && *screenName != "records")
    return usage("--title renames a title of the records screen only");

  auto state = openProgramFolder(args, true);
  if (!state) return 1;
  const std::string cfg = commandLinePath(args.positional()[0]);
  const bool json = args.flag("json");
  {
    CliPrompts reading(common::Answer::No, json);
    if (!readTestSpecs(*state, cfg, reading)) return 1;
  }

  AnswerQueue prompts(repeated.answers);
  auto screen = entry->open(*state, prompts);
  // Every row is checked before any is changed. A wrong row number therefore fails with nothing
  // typed.
  for (const auto& s : settings)
    if (!screen->row(s.row))
      return usage("the " + std::string(entry->name) + " screen has no row " +
                   std::to_string(s.row));

  std::string refused;
  // Settings are applied in the order given, and the first refusal stops the rest.
  for (const auto& s : settings) {
    refused = applySetting(*screen, s, prompts);
    if (!refused.empty()) break;
  }
  // A title is renamed as the right click on it does (the answer cut to its length).
  if (refused.empty())
    for (const auto& t : titles)
      if (!static_cast<specs::RecordsScreen&>(*screen).setTitle(t.row, common::utf8ToCp1252(t.value))) {
        refused = "--title " + std::to_string(t.row) + "= needs a title that is not blank";
        break;
      }
  // Rows and shown values are taken before close, so the output shows the screen as it was filled.
  const std::vector<specs::SpecRow> rows = screen->rows();
  const auto shown = screen->shown();
  // Nothing is written without a setting, nor after one was refused.
  if ((!settings.empty() || !titles.empty()) && refused.empty() && !screen->close())
    refused = screen->caption() + " stayed open after its question: nothing was written";

  if (json)
    printJson(*screen, rows, shown, prompts.messages);
  else
    printText(*screen, rows, shown);
  // The first refusal wins over a misfit reply. Both come after the screen was printed.
  if (!refused.empty()) return fail(refused);
  if (!prompts.misfit.empty()) return usage(prompts.misfit);
  // In text mode the messages go out as notes. The JSON has already carried them.
  if (!json)
    for (const auto& m : prompts.messages) note(m);
  return 0;
}

}  // namespace vnx::cli
