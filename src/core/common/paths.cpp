/*
 * Maps stored path texts, with either slash and any letter case, onto the local disk.
 * findIgnoringCase and resolveUnder split the text at separators and walk its parts from a root,
 * matching each through matchEntry, which ignores ASCII case and never follows a symbolic link;
 * SplitPath and nativePath only rework text.
 */
#include "core/common/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

#include "core/common/number_text.h"

namespace vnx::common {

namespace fs = std::filesystem;

namespace {

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

// Keeps empty parts, so "a//b/" gives "a", "", "b", ""; callers skip them.
std::vector<std::string_view> splitComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || isSeparator(path[i])) {
      parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool isLinkOrMissing(const fs::path& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  // A status error counts as missing, so an unreadable entry is never matched.
  return ec || !fs::exists(status) || fs::is_symlink(status);
}

// The existing entry of folder named `name` in any case: the exact name first,
// else the first other spelling in name order. Links are never matched, so a
// lookup cannot be led out of the folder.
std::optional<fs::path> matchEntry(const fs::path& folder, std::string_view name) {
  const fs::path exact = folder / fs::path(std::string(name));
  if (!isLinkOrMissing(exact)) return exact;

  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  std::vector<std::string> candidates;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    const std::string entryName = it->path().filename().native();
    if (!equalsIgnoreCase(entryName, name)) continue;
    std::error_code statusError;
    const fs::file_status status = it->symlink_status(statusError);
    if (statusError || fs::is_symlink(status)) continue;
    candidates.push_back(entryName);
  }
  if (candidates.empty()) return std::nullopt;
  // std::string comparison orders by bytes, so between "Data" and "data" the first is "Data".
  return folder / *std::min_element(candidates.begin(), candidates.end());
}

}  // namespace

SplitPathResult SplitPath(std::string_view path) {
  SplitPathResult result;
  const std::size_t last = path.find_last_of("\\/");
  if (last == std::string_view::npos) {
    result.fileName = std::string(path);
  } else {
    result.folder = std::string(path.substr(0, last));
    result.fileName = std::string(path.substr(last + 1));
    // Needs a separator before the last one: "a/b/c.cfg" gives folder "a/b", fileName "c.cfg",
    // lastFolder "b" and baseName "c", while "b/c" and "/x" leave lastFolder empty.
    if (last > 0) {
      const std::size_t previous = path.find_last_of("\\/", last - 1);
      if (previous != std::string_view::npos) {
        result.lastFolder = std::string(path.substr(previous + 1, last - previous - 1));
      }
    }
  }
  result.baseName = result.fileName;
  if (endsWithIgnoreCase(result.baseName, ".cfg"))
    result.baseName.resize(result.baseName.size() - 4);
  return result;
}

std::optional<fs::path> findIgnoringCase(const fs::path& root, std::string_view relative) {
  fs::path current = root;
  std::error_code ec;
  if (!fs::exists(root, ec)) return std::nullopt;
  for (std::string_view part : splitComponents(relative)) {
    if (part.empty() || part == ".") continue;
    if (part == ".." || part.find('\0') != std::string_view::npos) return std::nullopt;
    auto next = matchEntry(current, part);
    if (!next) return std::nullopt;
    current = std::move(*next);
  }
  return current;
}

fs::path resolveUnder(const fs::path& root, std::string_view relative) {
  fs::path current = root;
  bool existing = true;  // once a component is missing, nothing below it exists
  for (std::string_view part : splitComponents(relative)) {
    // Parts that would climb (".."), end in ':' or hold a NUL are dropped, not refused, so the
    // result stays below root.
    if (part.empty() || part == "." || part == ".." || part.back() == ':' ||
        part.find('\0') != std::string_view::npos) {
      continue;
    }
    if (existing) {
      if (auto next = matchEntry(current, part)) {
        current = std::move(*next);
        continue;
      }
      existing = false;
    }
    // Past the first missing part the rest is appended as spelled: with "sub" on disk, "SUB/New/x"
    // under "/d" gives "/d/sub/New/x".
    current /= fs::path(std::string(part));
  }
  return current;
}

int CheckFileAccess(const fs::path& path) {
  const std::string& name = path.native();
  if (name.empty() || name.find('\0') != std::string::npos) return 1;
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer; a folder or device that opens
  // still fails the regular-file test and gives 2.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular ? 0 : 2;
  }
  switch (errno) {
    case ENAMETOOLONG:
    case ENOTDIR:
    case EINVAL:
    case EILSEQ:
      return 1;
    case ENOENT: {
      // Not found in a folder that exists is a missing file; a folder on the
      // way that does not exist makes the path itself invalid.
      const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
      std::error_code ec;
      return fs::is_directory(folder, ec) ? 2 : 1;
    }
    default:
      return 2;
  }
}

fs::path nativePath(std::string_view stored) {
  fs::path result;
  // A leading slash or backslash makes the result absolute and repeated separators collapse, so
  // "\a//b" gives "/a/b".
  if (!stored.empty() && isSeparator(stored.front())) result = "/";
  for (std::string_view part : splitComponents(stored)) {
    if (!part.empty()) result /= fs::path(std::string(part));
  }
  return result;
}

}  // namespace vnx::common
