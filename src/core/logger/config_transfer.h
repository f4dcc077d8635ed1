#pragma once
// Configuration transfer with an identified Varnix II through its text menus:
// check the box's block against the program's settings, send a new one, or
// run the box's memory test.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/common/prompts.h"
#include "core/logger/config_compare.h"
#include "core/logger/logger_box.h"
#include "core/logger/logger_link.h"

namespace vnx::logger {

enum class ConfigMode { Check = 1, Send = 2, Memory = 3 };

struct ConfigOptions {
  bool force = false;                   // "Force a ReConfiguration": start from the standard block
  std::filesystem::path programFolder;  // where TEXT/VNXIIConfig.* are
  std::function<void(int line, const std::string& text)> status;  // status lines 0..4
  double memoryQuietSeconds = 20;
  // A caller that cannot ask (a script): a segment change the user has not
  // agreed to beforehand ends the send instead of keeping the box's number.
  bool refuseUnagreedSegmentChange =
      false;  // the memory report ends after this long without a byte
};

struct ConfigResult {
  bool ok = false;
  bool aborted = false;
  bool sent = false;  // the box acknowledged a new block
  int bytes = 0;      // the block's length
  Comparison comparison;
  std::vector<std::string> lines;  // the report for the user
  std::string error;
};

// Chooses the block to work from: with force, the standard block of the
// box's length replaces it (a note when there is none). Pure.
LoggerImage forcedImage(const LoggerImage& box, bool force,
                        const std::filesystem::path& programFolder,
                        std::vector<std::string>& lines);

// On a box identified as second generation, whose segment count is boxSegments.
// Ends by leaving the text menu and settling the line, whatever happened.
ConfigResult ConfigurationTransfer(LoggerLink& link, ConfigMode mode, int boxSegments,
                                   const ProgramConfig& program, const ConfigOptions& options,
                                   common::Prompts& prompts);

// Identification and the segment record first, then the transfer; the link is
// closed at the end.
ConfigResult RunConfigurationTransfer(LoggerLink& link, const IdentifyOptions& identify,
                                      ConfigMode mode, const ProgramConfig& program,
                                      const ConfigOptions& options, common::Prompts& prompts);

}  // namespace vnx::logger
