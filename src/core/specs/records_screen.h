#pragma once
// The user-defined records (SpecSet 9): fourteen free rows kept with the test,
// under titles that belong to the whole program ("TEXT/UserDefn.qrl").

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/specs/spec_screen.h"

namespace vnx::specs {

inline constexpr int kUserRecordRows = 14;
inline constexpr std::size_t kTitleLength = 25;
inline constexpr std::string_view kUntitled = "User Defined";

// The titles file of a program folder (found whatever the case of its name).
std::filesystem::path titlesFilePath(const std::filesystem::path& programFolder);
// The titles of a file's lines over `previous`: a missing file or line keeps
// the previous title, a blank line gives kUntitled, a long one is cut.
std::vector<std::string> readTitles(const std::filesystem::path& programFolder,
                                    std::vector<std::string> previous);
// Replaces the titles file atomically; false (the old file whole) on failure.
bool writeTitles(const std::filesystem::path& programFolder,
                 const std::vector<std::string>& titles);

class RecordsScreen : public SpecScreen {
 public:
  // The right click on a title: the input box, and its answer as the title.
  // False when cancelled (nothing changed).
  virtual bool renameTitle(int row) = 0;
  // The answer given to the rename question: cut to 25 characters; an empty
  // or blank answer changes nothing (false).
  virtual bool setTitle(int row, std::string_view title) = 0;
  // The question the input box asks for a row.
  virtual std::string renamePrompt(int row) const = 0;

 protected:
  using SpecScreen::SpecScreen;
};

std::unique_ptr<RecordsScreen> openRecordsScreen(shell::AppState& state, common::Prompts& prompts,
                                                 bool fromNewTest = false);

}  // namespace vnx::specs
