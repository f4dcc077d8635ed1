// varnix laps: a test's RunTable, and dividing its recording into laps again.

#include <iostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "core/common/encoding.h"
#include "core/common/number_text.h"
#include "core/reduction/lap_file.h"
#include "core/reduction/redetermine_runs.h"

namespace vnx::cli {

namespace {

// Prints a header line, then one CSV row per run, numbered from 1. The header has the title
// converted back to UTF-8, the kind, and the count with a singular or plural word: 1 gives "1
// lap", 3 gives "3 laps".
void printText(const std::string& title, const std::string& kind, const reduction::RunTable& table) {
  std::cout << common::cp1252ToUtf8(title) << ": " << kind << ", " << table.count()
            << (table.count() == 1 ? " lap" : " laps") << '\n';
  std::cout << "lap,start,end,duration,first,last\n";
  int n = 0;
  for (const reduction::Run& run : table.runs) {
    // Only each run's first sample pair is shown; a run with no pairs shows the fields of a
    // default SamplePair.
    const reduction::SamplePair pair = run.pairs.empty() ? reduction::SamplePair{} : run.pairs.front();
    std::cout << ++n << ',' << plainNumber(run.start) << ',' << plainNumber(run.end) << ',' << plainNumber(run.duration())
              << ',' << pair.first << ',' << pair.last << '\n';
  }
}

// Unlike the text form, the JSON carries no kind and no duration, only each lap's number from 1,
// its start, its end and its first pair.
void printJson(const std::string& title, const reduction::RunTable& table) {
  Json json;
  json.beginObject().field("title", title).beginArray("laps");
  int n = 0;
  for (const reduction::Run& run : table.runs) {
    const reduction::SamplePair pair = run.pairs.empty() ? reduction::SamplePair{} : run.pairs.front();
    json.beginObject()
        .field("lap", ++n)
        .field("start", run.start)
        .field("end", run.end)
        .field("first", pair.first)
        .field("last", pair.last)
        .endObject();
  }
  // Closes the laps array, then the outer object, in reverse order of opening.
  json.endArray().endObject();
  std::cout << json.text() << '\n';
}

}  // namespace

int runLaps(const std::vector<std::string>& words) {
  // Only these three options take values; --json and --redetermine are read below as flags.
  const Args args(words, {"program-folder", "beacons", "lap-time"});
  if (!args.error().empty()) return fail(args.error());
  if (args.positional().size() != 1) return fail("laps needs one test file (varnix laps --help)");
  reduction::RunOptions options;
  if (auto b = args.value("beacons")) {
    const auto n = common::parseWholeNumber(*b);
    // The beacon count must parse as a whole number from 1 to 6: "0", "7" and "x" are all refused.
    if (!n || *n < 1 || *n > 6) return fail("--beacons needs a number from 1 to 6");
    options.beacons = static_cast<int>(*n);
  }
  if (auto t = args.value("lap-time")) {
    const double v = common::leadingNumber(*t);
    // Blank text is refused on its own; any other text must give a leading number within
    // kShortestLapTime to kLongestLapTime.
    if (common::trimBlanks(*t).empty() || v < reduction::kShortestLapTime || v > reduction::kLongestLapTime)
      return fail("--lap-time needs a time between 10 and 500 seconds");
    options.typicalLapTime = v;
  }
  auto state = openProgramFolder(args, false);
  if (!state) return 1;
  const std::string cfg = commandLinePath(args.positional()[0]);
  const bool json = args.flag("json");

  // Read as the program reads it, writing nothing but the .LAP.
  CliPrompts prompts(common::Answer::No, json);
  // The test's specs are read into state before the title and kind, because the kind is derived
  // from that state.
  if (!readTestSpecs(*state, cfg, prompts)) return 1;
  // The title is the file name without its extension, held as cp1252 and converted back only for
  // text output.
  const std::string title = common::utf8ToCp1252(std::filesystem::path(cfg).stem().string());
  const std::string kind{reduction::runTableTitle(reduction::runKindOf(reduction::typeOfRunName(*state)))};

  reduction::RunTable table;
  // With --redetermine the laps are found again by redetermineRuns; otherwise they come from the
  // existing lap file.
  if (args.flag("redetermine")) {
    const auto result = reduction::redetermineRuns(*state, cfg, options, prompts);
    if (!result.written) {
      // Only a cancelled RPM-pattern run with no --lap-time gets the lap-time hint; when a lap
      // time was given, the general error is reported.
      if (result.runs.cancelled && result.runs.method == reduction::RunMethod::RpmPattern &&
          !options.typicalLapTime)
        return fail("this road course has no lap beacon: give its typical lap time with --lap-time");
      return fail(oneLine(result.error));
    }
    table = result.runs.table;
  } else {
    const auto lap = reduction::ReadLapFile(cfg);
    // A missing lap file and a damaged one both fail, with the reader's message.
    if (!lap.found || lap.damaged) return fail(lap.message);
    table = lap.table;
  }
  if (json)
    printJson(title, table);
  else
    printText(title, kind, table);
  return 0;
}

}  // namespace vnx::cli
