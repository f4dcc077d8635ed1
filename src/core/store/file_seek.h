#pragma once
// File Seek: a walk over a folder tree (the user's folders standing in for a
// drive) for a file the program wants to start, counted only where the folder
// also holds one of the program's ".qrl" files.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/progress.h"

namespace vnx::store {

struct SeekLimits {
  std::size_t maxFolders = 500000;  // folders visited before the walk stops
  std::size_t maxFound = 32000;     // the list's capacity
  int maxDepth = 64;
};

struct SeekResult {
  std::vector<std::string> found;  // full paths, in the order found
  std::size_t foldersVisited = 0;
  bool halted = false;   // the user stopped the walk (what was found is kept)
  bool tooMany = false;  // "Too many entries found to display in listbox."
  bool limitReached = false;
};

// A name as a pattern of the platform's file list: "*" and "?", any case.
bool seekPatternMatches(std::string_view pattern, std::string_view name);

// Walks root depth-first. Links are never followed; folders that cannot be
// read are skipped; the system folders /proc, /sys, /dev and /run are not
// entered. progress->step is called at every folder; abortRequested stops it.
SeekResult seekFile(const std::filesystem::path& root, std::string_view fileName,
                    common::Progress* progress = nullptr, const SeekLimits& limits = {});

// The screen's texts.
std::string seekCounterText(std::size_t count, std::string_view fileName);
std::string seekNotFoundText(std::string_view driveName);
std::string seekCaption(std::string_view fileName);
std::string seekChooseHint(std::string_view fileName);

}  // namespace vnx::store
