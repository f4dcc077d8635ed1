#pragma once
// Paths as they appear inside files (Windows paths such as D:\old\Club\Race1.CFG)
// and as they are on this machine.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vnx::common {

struct SplitPathResult {
  std::string folder;      // all before the last separator
  std::string fileName;    // all after it
  std::string baseName;    // file name without a final ".CFG" (any case)
  std::string lastFolder;  // the name between the last two separators
};

// Splits on both "\" and "/". An empty path gives empty parts.
SplitPathResult SplitPath(std::string_view path);

// Looks up a relative path (either separator, any case) under root, matching
// each component without regard to case. Exact matches win over other spellings.
// nullopt when some component does not exist. Symbolic links are not followed
// out of root: a component that is a link is not matched.
std::optional<std::filesystem::path> findIgnoringCase(const std::filesystem::path& root,
                                                      std::string_view relative);

// root joined with relative, reusing the spelling of every component that already
// exists (any case) and the given spelling for the rest. Components "." and ".."
// and empty ones are dropped, so the result always stays under root.
std::filesystem::path resolveUnder(const std::filesystem::path& root, std::string_view relative);

// CheckFileAccess: 0 the file opens for reading; 1 the name or path is invalid
// (empty name, a folder on the way that does not exist, a name the system
// refuses); 2 any other failure (not found, a folder, no permission).
int CheckFileAccess(const std::filesystem::path& path);

// A path stored in a file, as a path of this machine: both separators split it.
std::filesystem::path nativePath(std::string_view stored);

}  // namespace vnx::common
