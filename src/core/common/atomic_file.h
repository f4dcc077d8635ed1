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
// The temporary file is ".<name>.tmp-XXXXXX" beside the target; the bytes are
// fsynced before the rename and the folder after it (best effort: the write
// has succeeded once the rename has). A replaced file keeps its permissions
// (and owner, where allowed); a new one gets 0644 less the umask. A target that
// is a symbolic link is refused (EPERM, "refusing to replace a symbolic link"):
// a name read from a file must not redirect a write; a folder gives EISDIR.
FileResult writeFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Copies a file through a temporary file in the target's folder. Copying a file
// onto itself (same file, even under another spelling, a hard link or a
// case-insensitive file system) succeeds without touching it. The source must
// be a regular file.
FileResult copyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace vnx::common
