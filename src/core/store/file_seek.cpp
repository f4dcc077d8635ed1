/*
 * Searches a folder tree for files whose names match a pattern and supplies the search screen's
 * texts. A match counts only where its folder also holds a ".qrl" file, except when the sought
 * name is ACRORD32.EXE. seekFile builds a Walker whose recursive visit calls all share one
 * SeekResult and one SeekLimits. Each visit counts its folder, reports progress, collects matches,
 * then enters subfolders in sorted order. The walk ends at the folder limit, the found limit or a
 * user abort, and SeekResult's flags record which one.
 */
#include "core/store/file_seek.h"

#include <algorithm>
#include <system_error>

#include "core/common/number_text.h"
#include "core/common/prompts.h"

namespace vnx::store {

namespace fs = std::filesystem;

namespace {

using common::kLineBreak;

// Upper-cases ASCII letters only, without regard to locale, so case is ignored for a to z alone.
char upperChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isSystemFolder(const fs::path& path) {
  // Only these exact paths are refused. The walk reaches subfolders only through their parent, so
  // refusing /proc from above also leaves out everything below it.
  static const std::vector<fs::path> kSystem = {"/proc", "/sys", "/dev", "/run"};
  return std::find(kSystem.begin(), kSystem.end(), path.lexically_normal()) != kSystem.end();
}

struct Walker {
  std::string_view pattern;
  bool anywhere;
  common::Progress* progress;
  const SeekLimits& limits;
  SeekResult& result;

  // Returns false when the walk must stop.
  bool visit(const fs::path& folder, int depth) {
    // The limit is checked before the count is raised, so at most maxFolders folders are visited.
    // The next folder after that sets limitReached.
    if (result.foldersVisited >= limits.maxFolders) {
      result.limitReached = true;
      return false;
    }
    ++result.foldersVisited;
    if (progress) {
      progress->step(static_cast<long long>(result.foldersVisited), 0, folder.string());
      if (progress->abortRequested()) {
        result.halted = true;
        return false;
      }
    }
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // A folder that can't be opened still counts as visited. Returning true lets the walk go on to
    // its siblings.
    if (ec) return true;  // unreadable: skipped
    std::vector<fs::path> matches;
    std::vector<fs::path> folders;
    bool hasQrl = false;
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
      // An error partway through the listing ends this folder's listing but keeps the entries
      // already gathered.
      if (ec) break;
      std::error_code sec;
      const auto status = it->symlink_status(sec);
      // Links are skipped entirely, links to folders included, so the walk cannot loop through
      // them.
      if (sec || fs::is_symlink(status)) continue;
      const std::string name = it->path().filename().string();
      if (fs::is_directory(status)) {
        folders.push_back(it->path());
      } else if (fs::is_regular_file(status)) {
        // hasQrl is known only once the whole listing has been read. That is why matches are
        // gathered first and added to the result afterwards.
        if (seekPatternMatches("*.qrl", name)) hasQrl = true;
        if (seekPatternMatches(pattern, name)) matches.push_back(it->path());
      }
    }
    // With anywhere set (the ACRORD32.EXE case), matches count in every folder whether or not it
    // holds a ".qrl" file.
    if (hasQrl || anywhere) {
      std::sort(matches.begin(), matches.end());
      for (const auto& m : matches) {
        // Once maxFound paths are held, the next match sets tooMany and stops the whole walk, not
        // just this folder.
        if (result.found.size() >= limits.maxFound) {
          result.tooMany = true;
          return false;
        }
        result.found.push_back(m.string());
      }
    }
    // Matches at maxDepth are still collected; only the descent stops there. The root is depth 0.
    if (depth >= limits.maxDepth) return true;
    std::sort(folders.begin(), folders.end());
    for (const auto& f : folders) {
      if (isSystemFolder(f)) continue;
      if (!visit(f, depth + 1)) return false;
    }
    return true;
  }
};

}  // namespace

// Walks the name and the pattern together. On a mismatch after a "*", the star takes one more name
// character and matching resumes. Example: "*.qrl" against "a.qrl": the star marks n=0, "." fails
// against "a", so mark becomes 1, and then ".qrl" matches. Stars left over at the end of the
// pattern match nothing, so "ab*" matches "ab".
bool seekPatternMatches(std::string_view pattern, std::string_view name) {
  // Iterative glob with backtracking to the last "*".
  std::size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || upperChar(pattern[p]) == upperChar(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

SeekResult seekFile(const fs::path& root, std::string_view fileName, common::Progress* progress,
                    const SeekLimits& limits) {
  SeekResult result;
  // An exact name compared without regard to case, not a pattern test.
  const bool anywhere = common::equalsIgnoreCase(fileName, "ACRORD32.EXE");
  Walker walker{fileName, anywhere, progress, limits, result};
  std::error_code ec;
  // symlink_status is used, so a root that is itself a link is not walked. A root that is not a
  // folder leaves an empty result with foldersVisited 0.
  if (fs::is_directory(fs::symlink_status(root, ec)) && !isSystemFolder(root))
    walker.visit(root, 0);
  return result;
}

std::string seekCounterText(std::size_t count, std::string_view fileName) {
  return " " + std::to_string(count) + " Occurances Found of " + std::string(fileName);
}

std::string seekNotFoundText(std::string_view driveName) {
  const std::string br(kLineBreak);
  return "This file was not found on the " + std::string(driveName) +
         " Drive.  Possible reasons include:" + br + br +
         "    -  You do not own the correct version of this" + br + "       Vehicle Program." + br +
         br + "    -  This program is on a different disk drive.";
}

std::string seekCaption(std::string_view fileName) {
  return "Select Drive to Search for " + std::string(fileName) + std::string(kLineBreak) +
         "Then click on the Search Button";
}

std::string seekChooseHint(std::string_view fileName) {
  return "Double click (or single click and click on 'Use') on the occurance of " +
         std::string(fileName) + " you want to use.";
}

}  // namespace vnx::store
