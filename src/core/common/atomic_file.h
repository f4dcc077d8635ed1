#pragma once
// Replacing files so that a crash or a full disk never leaves a half-written one:
// the bytes go to a temporary file in the target's folder, are flushed to disk,
// and the temporary file is renamed over the target.

#include <filesystem>
#include <string>
#include <string_view>

namespace vnx::common {

struct FileResult {
  bool ok = false;
  int errorNumber = 0;  // errno of the failing step, 0 on success
  std::string error;    // the system's description of the failure
  explicit operator bool() const { return ok; }
};

// Writes bytes to path atomically. The target's folder must exist. On failure
// the old file (if any) is untouched and no temporary file is left behind.
FileResult writeFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Copies a file through a temporary file in the target's folder. Copying a file
// onto itself (same file, even under another spelling) succeeds without touching it.
FileResult copyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace vnx::common
