// varnix noise: the noise-spike editor on a test's channels.

#include <iostream>

#include "cli/cli.h"
#include "cli/cmd_dat.h"
#include "cli/commands.h"
#include "core/common/number_text.h"
#include "core/reduction/noise_spikes.h"

namespace vnx::cli {

namespace {

// Index of the noise-spike preference; item 1 means edit, and any other item is treated as 0.
constexpr int kPrefNoiseSpikes = 4;  // 0 check after a download, 1 edit

}  // namespace

int runNoise(const std::vector<std::string>& words) {
  const Args args(words, kCommonValued);
  if (!args.error().empty()) return fail(args.error());
  if (args.positional().size() != 1) return fail("noise needs one test file (varnix noise --help)");
  // Giving both flags is refused; giving neither means a check.
  if (args.flag("check") && args.flag("edit")) return fail("choose one of --check and --edit");
  const bool edit = args.flag("edit");
  const bool json = args.flag("json");
  // The path is resolved before the program folder is opened, and openProgramFolder is called with
  // false.
  const std::string cfg = commandLinePath(args.positional()[0]);

  auto state = openProgramFolder(args, false);
  if (!state) return 1;
  // A check answers No to every question, so nothing on disk can change; an
  // edit was asked for on the command line, so its questions are answered Yes.
  CliPrompts prompts(edit ? common::Answer::Yes : common::Answer::No, true);
  if (!readTestSpecs(*state, cfg, prompts)) return 1;

  reduction::NoiseOptions options;
  options.edit = edit;
  // Only a stored 1 gives preference 1; every other stored value becomes 0.
  options.preference = static_cast<int>(state->prefs.prefs[kPrefNoiseSpikes]) == 1 ? 1 : 0;
  const reduction::NoiseResult result =
      reduction::EditNoiseSpikes(cfg, state->channels, options, prompts);
  // A failure ends the command before any output is printed.
  if (result.failed) return fail(oneLine(result.message));

  if (json) {
    Json out;
    out.beginObject().field("mode", edit ? "edit" : "check").beginArray("channels");
    for (const auto& ch : result.channels) {
      out.beginObject()
          .field("row", ch.row)
          .field("name", ch.name)
          .field("spikes", ch.spikes())
          .field("repaired", result.written ? ch.spikes() : 0)
          .beginArray("positions");
      // Each position is the first member of a repair entry, written as a JSON number.
      for (const auto& r : ch.repairs) out.num(static_cast<double>(r.first));
      out.endArray().endObject();
    }
    out.endArray().key("written").boolean(result.written).endObject();
    std::cout << out.text() << '\n';
    return 0;
  }
  for (const auto& ch : result.channels) {
    std::cout << "row " << ch.row << "  " << ch.name << ": " << ch.spikes()
              << " spikes and drop-outs " << (edit ? "repaired" : "found") << '\n';
  }
  // An edit names the data file as written or unchanged; a check prints only the total.
  if (edit)
    std::cout << (result.written ? "written: " : "unchanged: ") << datFileOf(cfg).string() << '\n';
  else
    std::cout << "total: " << plainNumber(result.total()) << " (nothing changed; --edit repairs them)\n";
  return 0;
}

}  // namespace vnx::cli
