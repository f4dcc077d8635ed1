#pragma once
// Fetching a recording from an identified box into a .DAT file.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "core/channels/channel_pprs.h"
#include "core/channels/channel_spec.h"
#include "core/common/progress.h"
#include "core/common/prompts.h"
#include "core/logger/download_progress.h"
#include "core/logger/logger_box.h"
#include "core/logger/logger_link.h"

namespace vnx::logger {

struct DownloadOptions {
  // The segment to fetch (1-based); empty asks chooseSegment, or takes the last recorded.
  std::optional<int> segment;
  // Offered the segment count and the last recorded one; nullopt = Cancel.
  std::function<std::optional<int>(int segments, int lastRecorded)> chooseSegment;
  std::function<void(int line, const std::string& text)> status;  // status lines 0..4
  // After every packet: the whole download's bytes, channel and time left.
  std::function<void(const DownloadProgress&)> progress;
};

struct DownloadResult {
  bool ok = false;
  bool aborted = false;
  bool cancelled = false;     // Cancel at the segment choice
  bool noChannels = false;    // a second-generation segment without any channel
  int kinds = 0;              // first generation: 1 engine, 2 axle, 4 wheel, 8 analog, 80h lap
  long long dataBytes = 0;    // recorded bytes received
  bool tableChanged = false;  // channels were marked used or not used to match the box
  std::string error;          // what the user is told when !ok
  std::string notes;          // warnings shown during the download, one a line
};

// Writes the recording of the identified box on `link` to datPath (through a
// temporary file; a failure leaves datPath as it was). `table` is the test's
// channel table: its used flags follow the box where the user agrees.
DownloadResult DownloadRecording(LoggerLink& link, const LoggerIdentity& identity,
                                 const std::filesystem::path& datPath,
                                 channels::ChannelTable& table, const channels::ChannelPPRs& pprs,
                                 const DownloadOptions& options, common::Prompts& prompts);

}  // namespace vnx::logger
