// varnix search: the saved tests under a folder that pass the filter.

#include <iostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "core/common/encoding.h"
#include "core/common/number_text.h"
#include "core/store/filter_search.h"

namespace vnx::cli {

// Two passes over the words. The first takes out each --where, whether given as "--where X" or
// "--where=X", and keeps everything else in rest. Args then parses only rest, so --where never
// reaches it.
int runSearch(const std::vector<std::string>& words) {
  // --where may be given up to three times; Args keeps only one value per name.
  std::vector<std::string> wheres;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--where") {
      if (i + 1 >= words.size()) return fail("--where needs a value");
      wheres.push_back(words[++i]);
    } else if (words[i].rfind("--where=", 0) == 0) {
      // 8 is the length of "--where=". For example, "--where=Lap<40" gives "Lap<40".
      wheres.push_back(words[i].substr(8));
    } else {
      rest.push_back(words[i]);
    }
  }
  const Args args(rest, {"connect"});
  if (!args.error().empty()) return fail(args.error());
  if (args.positional().size() != 1) return fail("search needs one folder (varnix search --help)");
  // This check comes before any condition is parsed, so conditions[i] below is written only at
  // indexes 0 to 2.
  if (wheres.size() > 3) return fail("at most three --where conditions");
  auto state = openProgramFolder(args, false);
  if (!state) return 1;
  const std::string folder = commandLinePath(args.positional()[0]);
  std::error_code ec;
  // The error_code overload does not throw. A missing or unreadable path gives false and is
  // reported as "not a folder".
  if (!std::filesystem::is_directory(folder, ec)) return fail("not a folder: " + folder);

  store::FilterState filter;
  filter.active = !wheres.empty();
  const auto fields = store::filterFields(state->programFolder);
  for (std::size_t i = 0; i < wheres.size(); ++i) {
    const auto parsed =
        store::parseFilterCondition(common::utf8ToCp1252(wheres[i]), fields, state->programFolder);
    if (!parsed.error.empty()) return fail(parsed.error);
    filter.conditions[i] = parsed.condition;
  }
  // The second and third conditions are switched on only when that many --where options were
  // given.
  filter.include2 = wheres.size() >= 2;
  filter.include3 = wheres.size() >= 3;
  if (const auto connect = args.value("connect")) {
    std::string_view text = *connect;
    // This reads at most two comma-separated words. Each must be "and" or "or" in any case. For
    // example, "and, or" sets connectors[0] to kAnd and connectors[1] to kOr. "and," stops after
    // the first, because the rest is empty. An empty --connect sets nothing.
    for (std::size_t i = 0; i < 2 && !text.empty(); ++i) {
      const auto comma = text.find(',');
      const std::string_view word = common::trimBlanks(text.substr(0, comma));
      if (common::equalsIgnoreCase(word, "and"))
        filter.connectors[i] = store::kAnd;
      else if (common::equalsIgnoreCase(word, "or"))
        filter.connectors[i] = store::kOr;
      else
        return fail("--connect takes and/or, separated by a comma: " + *connect);
      text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
      // After the second connector anything still left is refused. For example, "and,or,and" fails
      // here with "and" remaining.
      if (i == 1 && !text.empty()) return fail("--connect takes at most two connectors");
    }
  }

  const auto result = store::searchTests(*state, folder, filter);
  if (args.flag("json")) {
    Json j;
    j.beginObject().field("folder", common::utf8ToCp1252(folder));
    j.key("filtered").boolean(filter.active);
    // The count is the number of hits, cast to double for the JSON writer.
    j.field("files_read", result.filesRead).field("count", static_cast<double>(result.hits.size()));
    j.beginArray("tests");
    for (const auto& h : result.hits) {
      j.beginObject().field("path", common::utf8ToCp1252(h.path));
      j.field("customer", common::utf8ToCp1252(h.customer)).field("date", h.date);
      j.field("lap_time", h.lapTime).field("finish_position", h.finishPosition).endObject();
    }
    j.endArray().endObject();
    std::cout << j.text() << '\n';
    return 0;
  }
  // Paths are this machine's own names: printed as they are.
  for (const auto& h : result.hits) std::cout << h.path << '\n';
  return 0;
}

}  // namespace vnx::cli
