#pragma once
// The noise-spike editor: finds single-sample spikes, RPM drop-outs and
// implausible jumps in a test's .DAT and, in edit mode, replaces them by
// straight lines between the good samples on either side.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/channels/channel_spec.h"
#include "core/common/atomic_file.h"
#include "core/common/progress.h"
#include "core/common/prompts.h"
#include "core/reduction/dat_file.h"
#include "core/reduction/noise_passes.h"

namespace vnx::reduction {

inline constexpr std::string_view kNoiseCaption = "Filtering Noise Spikes";
inline constexpr std::string_view kNoiseAbortButton = "Abort Filtering Noise";

// One channel the editor checks, in the order it checks them.
struct NoiseChannel {
  int row = 0;          // ChannelRow
  bool engine = false;  // channel 1: drop-outs instead of rises in the second pass
  NoiseColumn column = NoiseColumn::OtherRpm;
  std::string name;    // as the per-channel message names it
  std::string status;  // the progress label while it is checked
};

// The RPM channels, then (with analog) the analog channels, as far as the
// file holds data for them. A first-generation block of lap marks is not
// channel data and is never checked.
std::vector<NoiseChannel> noiseChannels(const DatInfo& dat, const channels::ChannelTable& table,
                                        bool analog = false);

struct SampleChange {
  std::int64_t index = 0;  // 0-based stored sample, as LoadChannel counts
  std::int16_t before = 0;
  std::int16_t after = 0;
};

struct NoiseChannelResult {
  int row = 0;
  std::string name;
  std::int64_t samples = 0;
  std::vector<NoiseRepair> repairs;   // one per spike or drop-out found
  std::vector<SampleChange> changes;  // every sample the repairs change, in order
  int spikes() const { return static_cast<int>(repairs.size()); }
};

struct NoiseOptions {
  bool edit = false;   // false: check mode, nothing is written
  int preference = 0;  // the noise-spike preference (0 or 1)
  // Also check the analog channels. Off by default: the rise pass takes a
  // brake application or a shock movement of a second or two for a spike and
  // flattens it, and the first pass evens out ordinary sensor noise.
  bool analog = false;
};

struct NoiseResult {
  bool edit = false;        // mode of the run the channels come from (a Yes to the
                            // closing question turns a check into an edit)
  bool written = false;     // the .DAT was replaced with the repaired samples
  bool declined = false;    // No to the warning: nothing was checked
  bool aborted = false;     // Abort: nothing was written
  bool failed = false;      // the .DAT could not be read or written; it is unchanged
  std::string message;      // why, when failed
  common::FileResult file;  // the write, when one was tried
  std::vector<NoiseChannelResult> channels;
  int total() const {
    int t = 0;
    for (const auto& c : channels) t += c.spikes();
    return t;
  }
};

// test: the test's path with any of its three extensions. In edit mode the
// whole .DAT is rewritten once, through a temporary file, after every channel
// has been checked; Abort or a failure leaves it as it was.
NoiseResult EditNoiseSpikes(const std::filesystem::path& test, const channels::ChannelTable& table,
                            NoiseOptions options, common::Prompts& prompts,
                            common::Progress* progress = nullptr);

// The question of step 1 and the closing question, for the screens that show them.
std::string noiseWarningText();
std::string noiseEditNowText(int total);

}  // namespace vnx::reduction
