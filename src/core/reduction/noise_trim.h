#pragma once
// Trimming a test to the stretch of the recording the user kept on the graph
// screen: the .DAT is cut and the recording divided into runs again.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/common/progress.h"
#include "core/reduction/dat_edit.h"
#include "core/reduction/lap_file.h"

namespace vnx::reduction {

struct TrimRequest {
  std::filesystem::path test;  // the current test, saved before the graph screen opened
  double begin = 0;            // seconds kept: begin .. end
  double end = 0;
  // A new name chosen for the trimmed test (any extension); its .DAT and .LAP
  // are written and the original is left alone. Saving its .CFG is the caller's.
  std::optional<std::filesystem::path> newTest;
};

// Divides a freshly written .DAT into runs or laps; nullopt when it cannot.
using RunFinder = std::function<std::optional<RunTable>(const std::filesystem::path& dat)>;

struct TrimResult {
  bool ok = false;
  std::string message;  // why not, when not ok
  CutResult cut;
  LapWriteResult laps;
  std::filesystem::path dat;  // the files written
  std::filesystem::path lap;
  RunTable runs;
};

// The old runs moved onto a recording cut to its stored samples first .. last - 1:
// runs outside the kept stretch are dropped, the others clipped to it.
// oldPoints / newPoints: samples per block (first generation pairs are offset by
// the blocks before them).
RunTable shiftRuns(const RunTable& runs, std::int64_t first, std::int64_t last,
                   std::int64_t oldPoints, std::int64_t newPoints, int rate);

// Cuts the .DAT (CutDatFile) and writes the .LAP of the cut recording: the runs
// findRuns finds in it, or, without a finder, the old runs that lie in the kept
// stretch. The .LAP is written only after the cut succeeded; a failed cut leaves
// both files as they were.
TrimResult TrimTest(const TrimRequest& request, const RunFinder& findRuns = {},
                    common::Progress* progress = nullptr);

}  // namespace vnx::reduction
