// A new test from what the program recorded during live readings.

#include <system_error>

#include "core/logger/live_readings.h"

namespace vnx::logger {

namespace fs = std::filesystem;

// Checks the target before anything else, then converts the recording into a scratch .DAT beside
// it and lets completeNewTest finish from that scratch; every failure before that point returns
// with result.error set and no scratch files left.
NewTestResult completeProgramSideTest(shell::AppState& state, const LiveRecording& recording,
                                      const fs::path& cfg, bool replace, common::Prompts& prompts,
                                      common::Progress& progress, bool runNumberOffered) {
  NewTestResult result;
  result.error = checkNewTestTarget(cfg, replace);
  if (!result.error.empty()) return result;
  if (recording.chunks.empty()) {
    result.error = "Nothing was recorded.";
    return result;
  }
  const fs::path scratch = newTestScratch(cfg);
  auto withExt = [&](const char* ext) {
    fs::path p = scratch;
    p += ext;
    return p;
  };
  auto clean = [&] {
    std::error_code ec;
    // Errors land in ec and are ignored, so a scratch file that does not exist is no failure.
    for (const char* ext : {".DAT", ".LAP", ".CFG"}) fs::remove(withExt(ext), ec);
  };
  clean();
  const ProgramSideFile file = writeProgramSideTest(recording.input(), withExt(".DAT"),
                                                    state.programFolder / "TempUX.txt", prompts);
  if (!file.written) {
    clean();
    // Picks the most specific reason on hand: the file's own error, then the conversion's error,
    // then its last message, else a general text.
    if (!file.error.empty())
      result.error = file.error;
    else if (!file.conversion.error.empty())
      result.error = file.conversion.error;
    else if (!file.conversion.messages.empty())
      result.error = file.conversion.messages.back();
    else
      result.error = "The recording could not be turned into a test.";
    return result;
  }
  completeNewTest(state, scratch, cfg, prompts, progress, result, runNumberOffered);
  return result;
}

}  // namespace vnx::logger
