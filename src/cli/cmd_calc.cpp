// varnix calc: a calculation menu without a window. The rows are typed in the
// order given, exactly as a user would type them, and the results printed.
// Nothing is written: no spec, no list, no calibration file.

#include <chrono>
#include <ctime>
#include <iostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "core/calcmenus/calc_hooks.h"
#include "core/common/encoding.h"
#include "core/common/number_text.h"

namespace vnx::cli {

namespace {

using calcmenus::CalcMenuType;

// localtime_r is the POSIX form. tm_year counts from 1900 and tm_mon from 0, hence the additions.
calcmenus::CivilTime localNow() {
  const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min};
}

// The program's message is the refusal.
int refused(const std::string& message) {
  return fail(message.empty() ? std::string("the menu's OK refused") : message);
}

}  // namespace

// Every word is checked before openProgramFolder prepares the folder, so a malformed command line
// creates nothing.
int runCalc(const std::vector<std::string>& words) {
  const Args args(words, kCommonValued);
  if (!args.error().empty()) return fail(args.error());
  if (args.positional().empty()) return fail("calc needs a menu type (varnix calc --help)");

  // The number must lie between 1 and 999 before it is looked up. "0", "1000" or non-numbers fail
  // without calling calcMenuTypeInfo.
  const auto number = common::parseWholeNumber(args.positional()[0]);
  const auto info = number && *number > 0 && *number < 1000
                        ? calcmenus::calcMenuTypeInfo(static_cast<CalcMenuType>(*number))
                        : std::nullopt;
  if (!info) return fail("'" + args.positional()[0] + "' is not a calculation menu type");

  std::vector<std::pair<int, std::string>> entries;
  // Each word splits at its first '=': "3=1=2" gives row 3 and value "1=2", and "3=" gives an
  // empty value. A row outside 1 to kMaxRows is refused.
  for (std::size_t i = 1; i < args.positional().size(); ++i) {
    const std::string& word = args.positional()[i];
    const std::size_t eq = word.find('=');
    const auto row =
        eq == std::string::npos ? std::nullopt : common::parseWholeNumber(word.substr(0, eq));
    if (!row || *row < 1 || *row > calcmenus::kMaxRows)
      return fail("'" + word + "' is not ROW=VALUE with a row from 1 to 11");
    entries.emplace_back(static_cast<int>(*row), word.substr(eq + 1));
  }

  const auto state = openProgramFolder(args, true);
  if (!state) return 1;
  const auto definition = calcmenus::readClcFile(state->programFolder, info->key);
  if (definition.status == calcmenus::ClcStatus::Missing)
    return fail("the menu definition CALC/" + std::string(info->key) + ".CLC is missing");

  // Shared because addCalculatorHooks takes the context as a shared pointer. writeFiles false
  // keeps the menu from writing anything.
  auto context = std::make_shared<calcmenus::CalcMenuContext>();
  context->programFolder = state->programFolder;
  context->writeFiles = false;
  context->now = localNow();
  // Messages while typing go to stderr; questions are answered No, the cautious answer.
  CliPrompts prompts(common::Answer::No);
  context->prompts = &prompts;
  calcmenus::CalcMenuHookTable table;
  calcmenus::addCalculatorHooks(table, context);
  calcmenus::CalcMenuSlot slot(table);
  // The menu is a reference into slot, so slot must live for as long as the menu is used.
  calcmenus::CalcMenu& menu = slot.open(info->type, definition.definition);

  // Rows are typed in command-line order. Each must exist and be enabled, and a choice must be an
  // index from 0 to items-1; for example, 3 items allow 0 to 2.
  for (const auto& [row, value] : entries) {
    const calcmenus::CalcMenuRow* r = menu.row(row);
    if (!r) return fail("menu " + args.positional()[0] + " has no row " + std::to_string(row));
    if (!r->enabled)
      return fail("row " + std::to_string(row) + " (" + common::cp1252ToUtf8(r->caption) +
                  ") is greyed out");
    if (r->choice) {
      const auto index = common::parseWholeNumber(value);
      if (!index || *index < 0 || *index >= static_cast<long long>(r->items.size()))
        return fail("row " + std::to_string(row) + " takes a choice from 0 to " +
                    std::to_string(static_cast<long long>(r->items.size()) - 1) + ", not '" +
                    value + "'");
    }
    if (!calcmenus::typeIntoRow(menu, row, value, *slot.hooks(), prompts))
      return refused(prompts.lastMessage());
  }

  // JSON gives the menu type and only the result values. Plain text gives the index, name and
  // value of each result.
  if (args.flag("json")) {
    Json json;
    json.beginObject().field("type", static_cast<double>(*number)).beginArray("results");
    for (const auto& result : menu.results) json.str(result.value);
    json.endArray().endObject();
    std::cout << json.text() << '\n';
  } else {
    for (std::size_t i = 0; i < menu.results.size(); ++i)
      std::cout << i << ' ' << common::cp1252ToUtf8(menu.results[i].name) << ": "
                << common::cp1252ToUtf8(menu.results[i].value) << '\n';
  }

  // OK as the menu would run it, answering No to its questions; nothing is written.
  CliPrompts okPrompts(common::Answer::No, true);
  // OK is pressed after the results are printed, so they appear even when OK refuses. StaysOpen
  // counts as a refusal and exits 1.
  if (calcmenus::pressOk(menu, *slot.hooks(), okPrompts) == calcmenus::OkOutcome::StaysOpen)
    return refused(okPrompts.lastMessage());
  return 0;
}

}  // namespace vnx::cli
