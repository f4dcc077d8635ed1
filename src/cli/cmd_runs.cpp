// varnix runs: the run index, newest first.

#include <filesystem>
#include <iostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "core/common/encoding.h"
#include "core/common/number_text.h"
#include "core/store/run_index.h"

namespace vnx::cli {

// Lists the program folder's run index as JSON or as text, accepting only --program-folder and no
// positional words.
int runRuns(const std::vector<std::string>& words) {
  const Args args(words, {"program-folder"});
  if (!args.error().empty()) return usage(args.error());
  if (!args.positional().empty()) return usage("runs takes no positional arguments (varnix runs --help)");
  auto state = openProgramFolder(args, false);
  if (!state) return 1;
  std::error_code ec;
  const auto path = store::runIndexPath(state->programFolder);
  // symlink_status makes a dangling link count as existing; any error leaves ec set and counts as
  // absent.
  const bool exists = std::filesystem::exists(std::filesystem::symlink_status(path, ec));
  const auto index = store::readRunIndex(state->programFolder);
  // A missing index is an empty one; one that exists but can't be read is a failure.
  if (!index && exists) return fail(path.string() + ": can't be read");
  const std::vector<store::RunRecord> none;
  const auto& records = index ? index->records : none;
  if (args.flag("json")) {
    Json j;
    j.beginObject().beginArray("runs");
    for (const auto& r : records) {
      j.beginObject();
      // A run number that parses as a whole number is written as a number and otherwise as text; a
      // sequence is numeric only when positive.
      const auto run = common::parseWholeNumber(r.runNumber);
      if (run)
        j.field("run", static_cast<double>(*run));
      else
        j.field("run", r.runNumber);
      if (r.sequence > 0)
        j.field("sequence", static_cast<double>(r.sequence));
      else
        j.field("sequence", r.sequenceText);
      j.field("test", r.path).field("date", r.date).field("time", r.time);
      j.field("track", r.track).field("description", r.description);
      j.endObject();
    }
    j.endArray().endObject();
    std::cout << j.text() << '\n';
    return 0;
  }
  // The text form prints a count line and then one line per record, leaving out an empty track or
  // description.
  std::cout << records.size() << " Runs\n";
  for (const auto& r : records)
    std::cout << common::cp1252ToUtf8("#" + r.runNumber + "  seq " + r.sequenceText + "  " +
                                      r.date + " " + r.time + "  " + r.path +
                                      (r.track.empty() ? "" : "  " + r.track) +
                                      (r.description.empty() ? "" : "  " + r.description))
              << '\n';
  return 0;
}

}  // namespace vnx::cli
