#pragma once
// Rewriting a test's .DAT: cutting it to a stretch of the recording, and
// rescaling stored RPM after a pulses-per-revolution change. Both build the
// new file beside the old one and replace it only when it is complete.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/channels/channel_pprs.h"
#include "core/common/atomic_file.h"
#include "core/common/progress.h"
#include "core/reduction/dat_file.h"

namespace vnx::reduction {

struct CutResult {
  bool ok = false;
  std::string message;       // why nothing was written ("Error reading from file " + name, ...)
  common::FileResult file;   // the write itself
  std::int64_t first = 0;    // the stored samples kept: first .. last - 1
  std::int64_t last = 0;
};

// Keeps the samples from `begin` to `end` (seconds, or sample numbers when
// sampleNumbers) of every channel; timer events inside the stretch are kept,
// moved to the new start. Writes newDat when given, else replaces dat.
CutResult CutDatFile(const std::filesystem::path& dat, const std::optional<std::filesystem::path>& newDat,
                     double begin, double end, bool sampleNumbers, common::Progress* progress = nullptr);

struct CheckDatResult {
  DatInfo dat;               // the header as read (damaged files are left alone)
  std::vector<int> changed;  // rescaled rows, engine first
  std::string message;       // "Updated these data channels:" ..., empty when nothing changed
  bool failed = false;       // the file was not replaced
  std::string error;         // the system's text of the failure
  std::string errorMessage;  // error + "Error in CheckANDModifyDAT Sub:  "
};

// Rescales the stored RPM of every channel whose recorded PPR differs from
// the spec (GetChannelPPRs) and records the new PPR in the header.
CheckDatResult CheckANDModifyDAT(const std::filesystem::path& dat, const channels::ChannelPPRs& pprs);

}  // namespace vnx::reduction
