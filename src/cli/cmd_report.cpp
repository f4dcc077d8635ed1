// varnix report and varnix report-format: the report of a test as the report
// screen's grid shows it, and the saved report formats.

#include <algorithm>
#include <iostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/report_options.h"
#include "core/calcmenus/calc_hooks.h"
#include "core/calcmenus/calc_menu.h"
#include "core/common/atomic_file.h"
#include "core/common/encoding.h"
#include "core/common/number_text.h"
#include "core/reduction/segment_finder.h"
#include "core/reports/report_make.h"
#include "core/reports/report_menu.h"
#include "core/reports/report_screen.h"
#include "core/store/library_tests.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"

namespace vnx::cli {

namespace {

namespace rp = reports;

// These option names are the ones Args is told take a value; reportValuedOptions shares the same
// set with the print command.
const std::set<std::string> kReportValued = {"program-folder", "format", "type", "x",    "lap",
                                             "smoothing",      "start",  "end",  "step", "average",
                                             "data",           "tests",  "csv",  "test"};

// Every value of a repeatable option, in order (Args keeps one per name).
std::vector<std::string> allValues(const std::vector<std::string>& words, std::string_view name) {
  // Accepts both "--data X" and "--data=X"; for {"--data", "rpm", "--data=#2"} it returns {"rpm",
  // "#2"}, skips the consumed value word, and ignores a final "--data" that has nothing after it.
  const std::string opt = "--" + std::string(name);
  std::vector<std::string> out;
  for (std::size_t k = 0; k < words.size(); ++k) {
    if (words[k] == opt && k + 1 < words.size())
      out.push_back(words[++k]);
    else if (words[k].rfind(opt + "=", 0) == 0)
      out.push_back(words[k].substr(opt.size() + 1));
  }
  return out;
}

// Accepts an optional sign, digits and at most one decimal point, with at least one digit: "-.5"
// and "12" pass, while "+", "1.2.3" and "1e3" fail.
bool isNumber(std::string_view text) {
  text = common::trimBlanks(text);
  if (text.empty()) return false;
  std::size_t k = text.front() == '-' || text.front() == '+' ? 1 : 0;
  bool digit = false, point = false;
  for (; k < text.size(); ++k) {
    if (std::isdigit(static_cast<unsigned char>(text[k])))
      digit = true;
    else if (text[k] == '.' && !point)
      point = true;
    else
      return false;
  }
  return digit;
}

// The choices come from the first row of the program folder's report.CLC, or from four built-in
// names when that row is absent or empty, and then go through reportTypeChoices.
std::vector<std::string> typeChoices(const std::filesystem::path& programFolder) {
  const auto def = calcmenus::readClcFile(programFolder, "report");
  std::vector<std::string> items;
  if (!def.definition.rows.empty()) items = def.definition.rows[0].items;
  if (items.empty())
    items = {"Standard Report", "Segment Report", "Accel Only Report", "Lap Summary"};
  return rp::reportTypeChoices(items, true);
}

// The data type a --data value names: its name in the list (any case), a
// channel's or computed quantity's name, or "#N" for list position N.
std::optional<int> dataPosition(const std::vector<graphs::DataTypeEntry>& types,
                                std::string_view name) {
  // "#N" is a one-based position, so "#3" with five types gives index 2, while "#0" or "#6" gives
  // nothing; otherwise the first list name that matches, ignoring case and blanks, wins.
  const auto trimmed = common::trimBlanks(name);
  if (!trimmed.empty() && trimmed.front() == '#') {
    const auto n = common::parseWholeNumber(trimmed.substr(1));
    if (n && *n >= 1 && *n <= static_cast<long long>(types.size())) return static_cast<int>(*n - 1);
    return std::nullopt;
  }
  for (std::size_t k = 0; k < types.size(); ++k)
    if (common::equalsIgnoreCase(common::trimBlanks(types[k].name), trimmed))
      return static_cast<int>(k);
  return std::nullopt;
}

// The report options on top of spec. Returns an exit code on a bad option.
std::optional<int> applyOptions(rp::ReportSpec& spec, const Args& args,
                                const std::vector<std::string>& words,
                                const std::vector<std::string>& choices,
                                const std::vector<graphs::DataTypeEntry>* types, bool formatGiven) {
  // Each given option overwrites one row of spec; when a saved format was loaded, absent options
  // keep the format's rows, and otherwise type, show-time and averaged rows get fixed defaults.
  if (const auto t = args.value("type")) {
    const auto it = std::find_if(choices.begin(), choices.end(), [&](const std::string& c) {
      return common::equalsIgnoreCase(c, common::trimBlanks(*t));
    });
    if (it == choices.end()) {
      std::string list;
      for (const auto& c : choices) list += (list.empty() ? "" : ", ") + c;
      return usage("--type takes one of: " + list);
    }
    // The type row stores the matched choice's index as text, so the second choice is stored as
    // "1".
    spec.setRow(rp::row::kType, std::to_string(it - choices.begin()));
  } else if (!formatGiven) {
    spec.setRow(rp::row::kType, "0");
  }
  if (const auto x = args.value("x")) {
    const std::string v(common::trimBlanks(*x));
    // rpm, time and distance become choices 0, 1 and 2 in any case; anything else is refused.
    const int c = common::equalsIgnoreCase(v, "rpm")        ? 0
                  : common::equalsIgnoreCase(v, "time")     ? 1
                  : common::equalsIgnoreCase(v, "distance") ? 2
                                                            : -1;
    if (c < 0) return usage("--x takes rpm, time or distance");
    spec.setRow(rp::row::kXType, std::to_string(c));
  }
  if (const auto lap = args.value("lap")) {
    if (common::equalsIgnoreCase(common::trimBlanks(*lap), "all")) {
      spec.setRow(rp::row::kWhat, "0");
    } else {
      const auto n = common::parseWholeNumber(*lap);
      // "all" sets the row to 0; a lap number must lie from 1 to 100000.
      if (!n || *n < 1 || *n > 100000) return usage("--lap takes a lap number from 1, or all");
      spec.setRow(rp::row::kWhat, std::to_string(*n));
    }
  }
  if (const auto s = args.value("smoothing")) {
    const auto n = common::parseWholeNumber(*s);
    // Smoothing must be a whole number from 0 to 4.
    if (!n || *n < 0 || *n > 4) return usage("--smoothing takes 0 (none) to 4 (very heavy)");
    spec.setRow(rp::row::kSmoothing, std::to_string(*n));
  }
  // Start, end and step share one check, and each is stored trimmed once it passes isNumber.
  for (const auto& [name, r] :
       {std::pair{"start", rp::row::kStart}, std::pair{"end", rp::row::kEnd},
        std::pair{"step", rp::row::kStep}}) {
    if (const auto v = args.value(name)) {
      if (!isNumber(*v)) return usage("--" + std::string(name) + " takes a number");
      spec.setRow(r, std::string(common::trimBlanks(*v)));
    }
  }
  if (args.flag("seconds"))
    spec.setRow(rp::row::kShowTime, "1");
  else if (!formatGiven)
    spec.setRow(rp::row::kShowTime, "0");
  // "--average 2000:6000" stores from "2000" and to "6000" with the averaged row set to "0";
  // without --average and without a format, that row is set to "1".
  if (const auto a = args.value("average")) {
    const auto colon = a->find(':');
    if (colon == std::string::npos || !isNumber(a->substr(0, colon)) ||
        !isNumber(a->substr(colon + 1)))
      return usage("--average takes FROM:TO");
    spec.setRow(rp::row::kAveraged, "0");
    spec.setRow(rp::row::kAverageFrom, std::string(common::trimBlanks(a->substr(0, colon))));
    spec.setRow(rp::row::kAverageTo, std::string(common::trimBlanks(a->substr(colon + 1))));
  } else if (!formatGiven) {
    spec.setRow(rp::row::kAveraged, "1");
  }
  // The first --data clears every selection, then each value sets one flag, so a repeated name
  // simply sets the same flag again.
  const auto data = allValues(words, "data");
  if (!data.empty()) {
    spec.selected = {};
    for (const auto& name : data) {
      std::optional<int> pos;
      if (types) {
        pos = dataPosition(*types, name);
      } else if (!name.empty() && name.front() == '#') {
        const auto n = common::parseWholeNumber(std::string_view(name).substr(1));
        if (n && *n >= 1 && *n <= rp::kSelectedFlags) pos = static_cast<int>(*n - 1);
      }
      // An unknown name with a list is a failure, while a name given with no list is a usage
      // error.
      if (!pos)
        return types ? fail("no data type named " + name + " in the report list")
                     : usage("--data takes #N (a list position) unless --test names a test");
      spec.selected[static_cast<std::size_t>(*pos)] = true;
    }
  }
  return std::nullopt;
}

// The test's label in a comparison: file name, lap and run word.
std::string testLabel(const std::string& cfg, const rp::ReportSpec& spec) {
  return rp::comparisonLabel(std::filesystem::path(cfg).filename().string(), spec);
}

// Plain output is the grid's CSV converted from cp1252 to UTF-8; JSON output is an object whose
// "grid" is an array of string rows, with a "correlation" array added only when one is passed.
void printGrid(const rp::Grid& grid, const std::vector<rp::Correlation>* correlation, bool json) {
  if (!json) {
    std::cout << common::cp1252ToUtf8(rp::gridCsv(grid));
    return;
  }
  Json out;
  out.beginObject().beginArray("grid");
  for (const auto& row : grid) {
    out.beginArray();
    for (const auto& cell : row) out.str(cell);
    out.endArray();
  }
  out.endArray();
  if (correlation) {
    out.beginArray("correlation");
    for (const auto& c : *correlation)
      out.beginObject()
          .field("column", c.column)
          .field("n", c.n)
          .field("r", c.r)
          .field("rating", c.rating)
          .endObject();
    out.endArray();
  }
  out.endObject();
  std::cout << out.text() << '\n';
}

}  // namespace

const std::set<std::string>& reportValuedOptions() {
  return kReportValued;
}

// Returns an exit code on failure or nothing on success, after opening the folder, loading any
// --format, applying the options over it, opening the test, pressing the report menu's OK as the
// screen would, and making the report.
std::optional<int> makeCliReport(const Args& args, const std::vector<std::string>& words,
                                 CliReport& out) {
  if (args.positional().size() != 1)
    return usage("report needs one test file (varnix report --help)");
  const std::string cfg = commandLinePath(args.positional()[0]);

  // The report menu's definition and list come from the program folder's CALC.
  auto opened = openProgramFolder(args, true);
  if (!opened) return 1;
  // The opened state moves into out, so the raw state pointer and everything read through it stay
  // valid for the caller.
  out.state = std::make_unique<shell::AppState>(std::move(*opened));
  auto* state = out.state.get();
  const auto choices = typeChoices(state->programFolder);
  rp::ReportSpec spec;
  const auto formatName = args.value("format");
  if (formatName) {
    auto format = rp::openReportFormat(state->programFolder, *formatName);
    // A --format that can't be opened fails with the format's own message.
    if (!format.spec) return fail(*formatName + ": " + format.message);
    spec = *format.spec;
  }

  CliPrompts prompts(common::Answer::No, true);
  auto test = openOutputTest(*state, cfg, prompts);
  if (!test) return 1;
  const auto types = rp::reportDataTypes(state->programFolder, state->channels);
  // The type list exists here because the test is already open, so --data may name data types.
  if (const auto code = applyOptions(spec, args, words, choices, &types, formatName.has_value()))
    return *code;
  // The menu as the user would fill it, and its OK.
  auto definition = calcmenus::readClcFile(state->programFolder, "report");
  if (definition.status == calcmenus::ClcStatus::Missing)
    return fail("the menu definition CALC/report.CLC is missing");
  rp::ReportMenuContext context;
  context.roadRace = true;
  context.lapCount = test->runs().count();
  // The data type is the leading number of the spec at specPos(3, 7), and its name comes from the
  // same spec.
  context.dataType = static_cast<int>(
      common::leadingNumber(state->specs[static_cast<std::size_t>(store::specPos(3, 7))]));
  context.dataTypeName =
      store::typeOfRunName(state->programFolder,
                           state->specs[static_cast<std::size_t>(store::specPos(3, 7))])
          .value_or("");
  context.rpmIncrementChoice = static_cast<int>(state->prefs.prefs[10]);
  for (const auto& t : types) context.types.push_back(t.name);
  std::vector<double> segmentEnds = reduction::segmentEndsOf(state->specs);
  // Uses the segment ends stored in the specs; when there are none, it finds them in the test and
  // writes them back into segmentEnds by reference, which is why the request is built only after
  // the menu has run.
  context.segments = [&]() {
    rp::ReportMenuContext::Segments s;
    if (segmentEnds.empty()) {
      segmentEnds = rp::findTestSegments(*test, prompts);
      s.found = true;
    }
    s.count = static_cast<int>(segmentEnds.size());
    return s;
  };
  bool made = false;
  // The hook's callback sets made, and OK counts only when the outcome is Applied and the callback
  // has fired.
  rp::ReportMenuHooks hooks(spec, context, [&] { made = true; });
  calcmenus::CalcMenu menu =
      calcmenus::openCalcMenu(calcmenus::CalcMenuType::Report, definition.definition, hooks);
  // A negative row choice for a positive lap means the menu has no such lap, as with lap 9 on a
  // six-lap test.
  if (rp::reportRun(spec) >= 1 && calcmenus::rowChoice(menu, rp::row::kWhat) < 0)
    return fail("lap " + std::to_string(rp::reportRun(spec)) + " is not a lap of " + cfg);
  if (calcmenus::pressOk(menu, hooks, prompts) != calcmenus::OkOutcome::Applied || !made)
    return fail(prompts.lastMessage().empty() ? "the report menu refused" : prompts.lastMessage());
  // A message left by a successful OK is passed on as a note, not as a failure.
  if (!prompts.lastMessage().empty()) note("varnix: " + prompts.lastMessage());

  rp::ReportRequest request{spec, types, segmentEnds, test->runs().count()};
  const auto result = rp::makeReport(*test, request, prompts);
  for (const auto& m : result.messages) note("varnix: " + m);
  // A failed report reports its first message, or a generic one when there are no messages.
  if (!result.ok)
    return fail(result.messages.empty() ? "no report for " + cfg : result.messages.front());
  out.cfg = cfg;
  out.spec = spec;
  out.result = result;
  out.lapCount = test->runs().count();
  out.typeOfRunName = context.dataTypeName;
  out.request = request;
  return std::nullopt;
}

int runReport(const std::vector<std::string>& words) {
  const Args args(words, kReportValued);
  if (!args.error().empty()) return usage(args.error());
  // --difference is refused before any work unless at least one --tests is given.
  if (args.flag("difference") && allValues(words, "tests").empty())
    return usage("--difference needs --tests OTHER.CFG");
  CliReport made;
  if (const auto code = makeCliReport(args, words, made)) return *code;
  const auto& cfg = made.cfg;
  const auto& spec = made.spec;
  const auto& result = made.result;
  const auto& request = made.request;
  rp::Grid grid = result.grid;

  std::optional<std::vector<rp::Correlation>> correlation;
  // The correlation is computed on this test's own grid before any comparison grids are combined
  // into it.
  if (args.flag("correlation")) correlation = rp::gridCorrelations(grid);

  const auto others = allValues(words, "tests");
  if (!others.empty()) {
    // This test is always the first entry of the comparison.
    std::vector<rp::TestGrid> tests{{grid, testLabel(cfg, spec), result.firstX}};
    for (const auto& other : others) {
      const std::string path = commandLinePath(other);
      // Each other test gets its own freshly opened folder state and prompts, so reading its specs
      // leaves the main test's state alone.
      auto otherState = openProgramFolder(args, false);
      CliPrompts otherPrompts(common::Answer::No, true);
      std::optional<reduction::OutputTest> t;
      std::error_code ec;
      // The other test is prepared only when its .CFG file exists and its spec file opens without
      // failure.
      if (std::filesystem::is_regular_file(reduction::testFile(path, ".CFG"), ec) &&
          store::OpenSpecFile(*otherState, store::OpenMode::Named, path, otherPrompts,
                              store::SpecFileKind::Test, false, false)
                  .failed == false)
        t = reduction::PREPMAKEOUT(path, *otherState, otherPrompts);
      if (!t) {
        note("varnix: This test was not found for reporting: " +
             std::filesystem::path(path).filename().string());
        continue;
      }
      // The main request, with its spec, types, segment ends and lap count, is reused unchanged
      // for every other test.
      rp::ReportRequest r = request;
      const auto otherResult = rp::makeReport(*t, r, otherPrompts);
      // A test that is missing or gives no report is noted and skipped, and the comparison goes on
      // with the rest.
      if (!otherResult.ok) {
        note("varnix: This test was not found for reporting: " +
             std::filesystem::path(path).filename().string());
        continue;
      }
      tests.push_back({otherResult.grid, testLabel(path, spec), otherResult.firstX});
    }
    // The grids are combined on the main result's step, as differences when --difference is given.
    grid = rp::combinedGrid(tests, result.step, args.flag("difference"));
  }

  if (const auto csv = args.value("csv")) {
    if (common::trimBlanks(*csv).empty()) return usage("--csv needs a file name");
    // The CSV file is written atomically with the grid text unconverted, and the grid is still
    // printed to stdout afterwards.
    const auto written = common::writeFileAtomic(commandLinePath(*csv), rp::gridCsv(grid));
    if (!written) return fail(*csv + ": " + written.error);
  }
  printGrid(grid, correlation ? &*correlation : nullptr, args.flag("json"));
  return 0;
}

// The first positional word picks the verb: list takes no name, delete and save take exactly one.
int runReportFormat(const std::vector<std::string>& words) {
  const Args args(words, kReportValued);
  if (!args.error().empty()) return usage(args.error());
  const auto& pos = args.positional();
  if (pos.empty()) return usage("report-format takes save NAME, list or delete NAME");
  auto state = openProgramFolder(args, true);
  if (!state) return 1;
  const std::string verb = pos[0];
  if (verb == "list") {
    if (pos.size() != 1) return usage("report-format list takes no name");
    const auto names = rp::listReportFormats(state->programFolder);
    if (args.flag("json")) {
      Json json;
      json.beginObject().beginArray("formats");
      for (const auto& n : names) json.str(n);
      json.endArray().endObject();
      std::cout << json.text() << '\n';
    } else {
      for (const auto& n : names) std::cout << common::cp1252ToUtf8(n) << '\n';
    }
    return 0;
  }
  if (pos.size() != 2) return usage("report-format " + verb + " needs one NAME");
  const std::string name = pos[1];
  if (verb == "delete") {
    // A name that gives no format file is refused with kCannotUseName; a delete that fails is
    // reported as a missing format.
    if (!rp::reportFormatFile(state->programFolder, name))
      return fail(std::string(rp::kCannotUseName));
    if (!rp::deleteReportFormat(state->programFolder, name))
      return fail(name + ": " + std::string(rp::kFormatMissing));
    return 0;
  }
  if (verb != "save") return usage("report-format takes save NAME, list or delete NAME");

  // A save starts from --format when it is given, and options are layered on top just as for a
  // report.
  rp::ReportSpec spec;
  const auto formatName = args.value("format");
  if (formatName) {
    auto opened = rp::openReportFormat(state->programFolder, *formatName);
    if (!opened.spec) return fail(*formatName + ": " + opened.message);
    spec = *opened.spec;
  }
  std::optional<std::vector<graphs::DataTypeEntry>> types;
  // --yes makes every prompt during the save answer Yes instead of No.
  CliPrompts prompts(args.flag("yes") ? common::Answer::Yes : common::Answer::No, true);
  // --test is optional here, and only with it can --data resolve data type names; without it only
  // "#N" works.
  if (const auto testPath = args.value("test")) {
    const std::string cfg = commandLinePath(*testPath);
    if (!readTestSpecs(*state, cfg, prompts)) return 1;
    types = rp::reportDataTypes(state->programFolder, state->channels);
  }
  if (const auto code = applyOptions(spec, args, words, typeChoices(state->programFolder),
                                     types ? &*types : nullptr, formatName.has_value()))
    return *code;
  if (!rp::saveFormatFromPanel(state->programFolder, name, spec, prompts))
    return fail(prompts.lastMessage());
  return 0;
}

}  // namespace vnx::cli
