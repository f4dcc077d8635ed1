#pragma once
// Launch smoothing: the start of a single run's driven-wheel speed, where the
// tyres spin, is replaced by a ramp before quantities computed from it are
// built; restoring puts the recorded values back before raw data is shown.
//
// The values replaced are kept in a LaunchUndo that belongs to the output
// request that smoothed them, together with the test, run and channel they
// came from: a restore with another request's undo changes nothing.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace vnx::reduction {

// Which samples a smoothing belongs to.
struct LaunchKey {
  std::filesystem::path test;
  int run = 0;              // run or lap number
  int drivenRow = 0;        // the driven-wheel speed row
  std::int64_t length = 0;  // samples of the run as loaded
  bool operator==(const LaunchKey&) const = default;
};

struct LaunchUndo {
  LaunchKey key;
  std::int64_t start = 0;  // S and E: the replaced samples, index into the run
  std::int64_t end = 0;
  std::vector<std::int16_t> saved;  // w(S) .. w(E) as they were
};

// The conditions under which a run is smoothed at all.
struct LaunchRequest {
  LaunchKey key;
  int typeOfRun = 0;       // track/race conditions field 7
  bool singleRun = false;  // one run or lap, not "All"
  int undrivenRow = 0;     // 0 = none
  double secondsPerSample = 0;
};

// Where the ramp would go: S and E, or nullopt when nothing is replaced.
struct LaunchSpan {
  std::int64_t start = 0;
  std::int64_t end = 0;
};
std::optional<LaunchSpan> findLaunch(std::span<const std::int16_t> driven,
                                     std::span<const std::int16_t> undriven,
                                     double secondsPerSample);

// Mode "smooth". Replaces w(S .. E) of the run's driven-wheel samples by a ramp
// from 0 to w(E) and returns the undo (the request's smoothed flag); nullopt
// when the run is not smoothed (conditions not met, already smoothed, no launch found).
std::optional<LaunchUndo> SmoothLaunch(const LaunchRequest& request, std::span<std::int16_t> driven,
                                       std::span<const std::int16_t> undriven,
                                       bool alreadySmoothed = false);

// Mode "restore": puts the saved values back when the undo belongs to these
// samples (same key). Returns whether it did; the caller drops the undo then.
bool RestoreLaunch(const LaunchUndo& undo, const LaunchKey& key, std::span<std::int16_t> driven);

}  // namespace vnx::reduction
