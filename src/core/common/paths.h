#pragma once
// Paths as they appear inside files (Windows paths such as D:\old\Club\Race1.CFG)
// and as they are on this machine.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vnx::common {

struct SplitPathResult {
  std::string folder;      // all before the last separator ("" without one)
  std::string fileName;    // all after it
  std::string baseName;    // file name without a final ".CFG" (any case; only ".CFG")
  std::string lastFolder;  // the name between the last two separators ("" with fewer)
};

// Splits on both "\" and "/". An empty path gives empty parts.
// "D:\old\Club\Race1.CFG" gives "D:\old\Club", "Race1.CFG", "Race1", "Club".
SplitPathResult SplitPath(std::string_view path);

// Looks up a relative path (either separator, any case) under root, matching
// each component without regard to case. Exact matches win over other spellings.
// nullopt when some component does not exist or is "..". Symbolic links are not
// followed out of root: a component that is a link is not matched. Among other
// spellings the first in byte order wins, so the answer does not depend on the
// order of the folder's entries. Empty and "." components are skipped; an
// empty relative path gives root (when it exists).
std::optional<std::filesystem::path> findIgnoringCase(const std::filesystem::path& root,
                                                      std::string_view relative);

// root joined with relative, reusing the spelling of every component that already
// exists (any case, links not counted, as findIgnoringCase) and the given
// spelling for the rest. Components "." and "..", empty ones, drives ("D:") and
// ones holding a NUL are dropped, so the result always stays under root
// ("D:\old\Club\Race1.CFG" becomes root/old/Club/Race1.CFG).
std::filesystem::path resolveUnder(const std::filesystem::path& root, std::string_view relative);

// CheckFileAccess: 0 the file opens for reading (a regular file); 1 the name or
// path is invalid (empty name, a NUL in it, a folder on the way that does not
// exist or is a file, a name the system refuses as too long); 2 any other
// failure (not found in an existing folder, a folder, a device or FIFO, no
// permission).
int CheckFileAccess(const std::filesystem::path& path);

// A path stored in a file, as a path of this machine: both separators split it
// and empty components are dropped; a leading separator keeps it absolute
// ("\vnxdata\EXAMPLES" gives "/vnxdata/EXAMPLES"); a drive ("C:") stays the
// first component for the caller to re-root. "." and ".." are kept: this is
// not a guard, resolveUnder is.
std::filesystem::path nativePath(std::string_view stored);

}  // namespace vnx::common
