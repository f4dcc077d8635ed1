/*
 * Main-window commands that ask the user through Prompts and act on AppState: saving the current
 * test to its own file, asking for a beacon count, and dividing the recording into laps again.
 * Saving and redetermining do nothing without a loaded test that has a path.
 */
#include "core/shell/main_commands.h"

#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/reduction/redetermine_runs.h"
#include "core/store/spec_file.h"

namespace vnx::shell {

bool isExampleTest(const std::string& path) {
  // Both checks must hold: the last folder is EXAMPLES in any case, and "/VNXDATA/" appears in the
  // upper-cased generic path, whose separators are forward slashes.
  const auto parts = common::SplitPath(path);
  return common::equalsIgnoreCase(parts.lastFolder, "EXAMPLES") &&
         common::toUpperAscii(common::nativePath(path).generic_string()).find("/VNXDATA/") !=
             std::string::npos;
}

bool saveToOwnFile(AppState& state, common::Prompts& prompts) {
  if (!state.testLoaded || state.CurrentTestPath.empty()) return false;
  if (isExampleTest(state.CurrentTestPath)) {
    const std::string customer = state.prefs.customerLabel();
    prompts.message(kProgramName,
                    "You can NOT save a test file to the 'Examples' " + customer +
                        ".  Use the 'Save As' command and save this test to a new " + customer +
                        " not called 'Examples'.",
                    common::Icon::Warning);
    return false;
  }
  return !store::SaveSpecFile(state, store::SaveMode::OwnFile, "", prompts).failed;
}

std::optional<int> askBeaconCount(common::Prompts& prompts) {
  // Loops until an answer fits: "7" or "x" brings the warning and the question again, while Cancel
  // or a blank answer ends with nullopt.
  for (;;) {
    const auto answer = prompts.input(
        "How Many Beacons",
        "How many beacons were on the track (enter a number between 2 and 6)?", "2");
    if (!answer || common::trimBlanks(*answer).empty()) return std::nullopt;
    const auto n = common::parseWholeNumber(*answer);
    if (n && *n >= 2 && *n <= 6) return static_cast<int>(*n);
    prompts.message(kProgramName,
                    "Enter a number from 2 to 6, or click on Cancel to stop this process.",
                    common::Icon::Warning);
  }
}

bool redetermineLaps(AppState& state, common::Prompts& prompts, int beacons) {
  if (!state.testLoaded || state.CurrentTestPath.empty()) return false;
  reduction::RunOptions options;
  options.beacons = beacons;
  const auto result = reduction::redetermineRuns(state, state.CurrentTestPath, options, prompts);
  // TestChanged is set only for changes that touch the test's specs; writing the .LAP alone does
  // not set it.
  if (result.fastestLapSet || result.slip.specsChanged) state.TestChanged = 1;
  // The run finder has shown why it found no laps, and a stop needs no message.
  if (!result.written && !result.error.empty() && result.error != result.runs.message &&
      !result.runs.cancelled)
    prompts.message(kProgramName, result.error, common::Icon::Warning);
  return result.written;
}

}  // namespace vnx::shell
