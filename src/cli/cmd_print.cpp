// varnix print: a printout of a test into a PDF, laid out as the screens print it.

#include <ctime>
#include <filesystem>
#include <iostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/graph_options.h"
#include "cli/report_options.h"
#include "core/common/number_text.h"
#include "core/printing/graph_printout.h"
#include "core/printing/print_questions.h"
#include "core/printing/report_sections.h"
#include "core/printing/table_printout.h"
#include "core/reports/report_screen.h"
#ifdef VNX_GRAPH_DRAW
#include "cli/graph_draw/print_pdf.h"
#endif

namespace vnx::cli {

namespace {

struct Now {
  std::string date, time;  // mm-dd-yy, h:mm am/pm
};

// Reads the local clock once with localtime_r and formats the date as two-digit month-day-year and
// the time on a 12-hour clock without seconds, so 00:05 gives "12:05 am" and 13:07 gives "1:07
// pm".
Now now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char date[16], time[16];
  std::strftime(date, sizeof date, "%m-%d-%y", &tm);
  // Hours 0 and 12 both map to 12, so midnight and noon print as 12; the am/pm word comes from the
  // 24-hour value.
  const int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
  std::snprintf(time, sizeof time, "%d:%02d %s", hour, tm.tm_min, tm.tm_hour < 12 ? "am" : "pm");
  return {date, time};
}

// Gives the run word for the report's info block: "Summary" when the type row's choice is above
// zero, otherwise the run number when it is positive, otherwise "All"; type 0 with run 3 gives
// "3", and type 0 with run 0 gives "All".
std::string runText(const reports::ReportSpec& spec) {
  const int run = reports::reportRun(spec);
  return spec.choice(reports::row::kType) > 0 ? std::string("Summary")
         : run > 0                            ? std::to_string(run)
                                              : std::string("All");
}

// Takes the date from now(); when seconds are wanted, it reads the clock again and replaces only
// the time, for example "1:07:42 pm".
Now clockNow(bool seconds) {
  Now n = now();
  if (seconds) {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char time[16];
    const int hour = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    std::snprintf(time, sizeof time, "%d:%02d:%02d %s", hour, tm.tm_min, tm.tm_sec,
                  tm.tm_hour < 12 ? "am" : "pm");
    n.time = time;
  }
  return n;
}

// The history log and the channel table: one table over as many pages as it needs.
int printTable(const Args& args, const std::string& what, const std::string& pdf) {
  // The table printouts need exactly one test file, whose specs are read with prompts that answer
  // No.
  if (args.positional().size() != 1) return usage("print needs one test file");
  const std::string cfg = commandLinePath(args.positional()[0]);
  auto state = openProgramFolder(args, true);
  if (!state) return 1;
  CliPrompts prompts(common::Answer::No, true);
  if (!readTestSpecs(*state, cfg, prompts)) return 1;
  // A test with no name of its own is headed with its file name.
  if (state->CurrentTestName.empty())
    state->CurrentTestName = std::filesystem::path(cfg).filename().string();
  // Orientation 2 is landscape and 1 is portrait; a flag overrides the saved printer setting, and
  // runPrint has already refused both flags together.
  long long orientation = state->settings.printerOrientation;
  if (args.flag("landscape")) orientation = 2;
  if (args.flag("portrait")) orientation = 1;
  const bool history = what == "history";
  // Only the history log carries seconds in its time stamp.
  const Now stamp = clockNow(history);
#ifdef VNX_GRAPH_DRAW
  // The PDF is landscape only when the orientation is exactly 2, and the callback lays the table
  // out for whatever page size the writer offers.
  const auto error = writePrintPdf(
      commandLinePath(pdf), orientation == 2, static_cast<int>(state->prefs.prefs[6]),
      [&](printing::PageSize page,
          const printing::TextWidth& measure) -> std::optional<printing::Document> {
        if (!history)
          return printing::layoutTablePrintout(
              printing::channelsPrintout(*state, stamp.date, stamp.time), page, measure);
        // Nobody answers on the command line: a portrait page prints without the graph columns.
        const auto columns = printing::historyOrientationChoice(page, prompts);
        // A cancelled column choice yields no document at all.
        if (columns == printing::HistoryColumns::Cancelled) return std::nullopt;
        return printing::layoutTablePrintout(
            printing::historyPrintout(*state, columns == printing::HistoryColumns::All,
                                      stamp.date, stamp.time),
            page, measure);
      });
  if (!error.empty()) return fail(error);
  return 0;
#else
  return fail("this varnix was built without the drawing library");
#endif
}

// The graph as `varnix graph` draws it, with the printout's heading and comment.
int printGraph(const std::vector<std::string>& words, const std::string& pdf) {
  // Gets the raw words rather than the shared Args, so it parses them again with the graph options
  // plus what and comment.
  std::set<std::string> valued = graphValuedOptions();
  valued.insert({"what", "comment"});
  const Args args(words, valued);
  CliGraph made;
  // makeCliGraph returns an exit code only on failure and fills made otherwise.
  if (const auto code = makeCliGraph(args, words, made)) return *code;
  const auto& state = *made.state;
  long long orientation = state.settings.printerOrientation;
  if (args.flag("landscape")) orientation = 2;
  if (args.flag("portrait")) orientation = 1;
  const Now stamp = now();
  printing::GraphPrintout graph;
  // The test name is the file name and the customer is its folder's name, so
  // "/data/TeamA/RUN1.CFG" is headed "RUN1.CFG" for customer "TeamA".
  graph.heading.testName = std::filesystem::path(args.positional()[0]).filename().string();
  graph.heading.customerWord = state.prefs.customerLabel();
  graph.heading.customer =
      std::filesystem::path(commandLinePath(args.positional()[0])).parent_path().filename().string();
  graph.heading.titleLines = state.prefs.titleLines;
  graph.heading.date = stamp.date;
  graph.heading.time = stamp.time;
  // A missing comment becomes an empty one, and a given comment loses its surrounding blanks.
  graph.comments.comment = std::string(common::trimBlanks(args.value("comment").value_or("")));
  graph.textSizePreference = static_cast<int>(state.prefs.prefs[8]);
#ifdef VNX_GRAPH_DRAW
  // Unlike the table and report printouts, the graph is landscape unless the orientation is
  // exactly 1, so any other saved value prints landscape.
  const auto error = writePrintPdf(
      commandLinePath(pdf), orientation != 1, static_cast<int>(state.prefs.prefs[6]),
      [&](printing::PageSize page,
          const printing::TextWidth& measure) -> std::optional<printing::Document> {
        return printing::layoutGraphPrintout(graph, page, measure);
      },
      {&made.model, made.background, made.grid});
  if (!error.empty()) return fail(error);
  return 0;
#else
  return fail("this varnix was built without the drawing library");
#endif
}

}  // namespace

int runPrint(const std::vector<std::string>& words) {
  // The valued set joins the report, print and graph options, so one Args can parse every form of
  // the command before it is dispatched.
  std::set<std::string> valued = reportValuedOptions();
  valued.insert({"what", "comment", "pdf"});
  for (const auto& name : graphValuedOptions()) valued.insert(name);
  const Args args(words, valued);
  if (!args.error().empty()) return usage(args.error());
  const auto what = args.value("what");
  if (!what) return usage("print needs --what main|graph|report|history|specs:SCREEN|channels");
  const auto pdf = args.value("pdf");
  // A --pdf value made only of blanks counts as missing.
  if (!pdf || common::trimBlanks(*pdf).empty()) return usage("print needs --pdf OUT.pdf");
  if (args.flag("landscape") && args.flag("portrait"))
    return usage("--landscape and --portrait go one at a time");
  // History and channels share the table path, and graph re-parses the words itself; only report
  // continues below.
  if (*what == "history" || *what == "channels") return printTable(args, *what, *pdf);
  if (*what == "graph") return printGraph(words, *pdf);
  // Any other --what value ends with a failure exit that names the four printable kinds.
  if (*what != "report")
    return fail("--what " + *what +
                " can't be printed by this version; --what report, graph, history and channels can");

  // The report is built exactly as `varnix report` builds it, so a bad option or test fails here
  // with its exit code.
  CliReport made;
  if (const auto code = makeCliReport(args, words, made)) return *code;
  const auto& state = *made.state;
  long long orientation = state.settings.printerOrientation;
  if (args.flag("landscape")) orientation = 2;
  if (args.flag("portrait")) orientation = 1;

  auto options = printing::printOptionsOf(state.settings);
  const auto comment = args.value("comment");
  // The info blocks combine the test specs, the type-of-run name, the run word from runText and
  // the lap count.
  const auto blocks = reports::reportInfoBlocks(state.specs, made.typeOfRunName,
                                                runText(made.spec), made.lapCount);
  const Now stamp = now();
  auto printout =
      printing::makeReportPrintout(state, options, made.result.grid, blocks, stamp.date, stamp.time);
  // Nobody answers on the command line: the comment is given, not asked.
  if (comment) printout.reportComment = std::string(common::trimBlanks(*comment));

#ifdef VNX_GRAPH_DRAW
  // The prompts answer No; if the orientation isn't accepted, the callback returns no document.
  CliPrompts prompts(common::Answer::No, true);
  const auto error = writePrintPdf(
      commandLinePath(*pdf), orientation == 2, static_cast<int>(state.prefs.prefs[6]),
      [&](printing::PageSize page,
          const printing::TextWidth& measure) -> std::optional<printing::Document> {
        if (!printing::reportOrientationAccepted(page, prompts)) return std::nullopt;
        return printing::layoutReportPrintout(printout, page, measure);
      });
  if (!error.empty()) return fail(error);
  return 0;
#else
  return fail("this varnix was built without the drawing library");
#endif
}

}  // namespace vnx::cli
