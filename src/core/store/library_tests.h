#pragma once
// The tests of one library folder: the list with its options and date order,
// the preview, delete, open and save-as with the program's questions.

#include <array>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/progress.h"
#include "core/common/prompts.h"
#include "core/shell/app_state.h"
#include "core/store/filter.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"

namespace vnx::store {

// The name of a type of run (SpecSet 3 field 7) from the program's list;
// nullopt for an empty or unknown number.
std::optional<std::string> typeOfRunName(const std::filesystem::path& programFolder,
                                         std::string_view value);

// 0 by file name, 1 file name with the run date, 2 run date with the file name.
enum class ListOption : int { ByName = 0, NameAndDate = 1, DateAndName = 2 };

struct LibraryEntry {
  std::string fileName;  // the file in the folder
  std::string text;      // as the list shows it
};

struct LibraryList {
  std::vector<LibraryEntry> entries;  // sorted as the list shows them
  int total = 0;                      // files in the folder
  bool filtered = false;
  bool aborted = false;
};

// A test date "MM/DD/YY" as year first ("07/04/02" gives "02/07/04"), so that
// dates sort in order as text. A text with fewer than two "/" stays as it is.
std::string dateSortText(std::string_view date);

// The "*.cfg" files of a test folder ("*" for engine and vehicle folders):
// regular files only, hidden files and links left out. With list options 1 and
// 2 and with an active filter each file's specs are read into state.compare.
LibraryList listTests(shell::AppState& state, const std::filesystem::path& folder,
                      SpecFileKind kind, ListOption option, const FilterState* filter,
                      common::Progress* progress = nullptr);

// What a read for the search must fill: the SpecTable positions a filter looks
// at (and any asked for), and whether it needs the comment blocks.
struct SearchNeeds {
  std::array<bool, kSpecTableSize> positions{};
  bool comments = false;
};
SearchNeeds searchNeeds(const FilterState& filter, std::initializer_list<int> extra = {});

// A search read (OpenSpecFile's SearchFull: specs and comment blocks into
// state.compare). A complete file of this edition's current form is read in
// one pass without the general reader; with needs, only the positions and
// blocks named there are filled (the others are left empty) and the
// comparison paths are the file itself and none. Any other file goes through
// OpenSpecFile.
SpecFileResult readForSearch(shell::AppState& state, const std::filesystem::path& file,
                             const SearchNeeds* needs = nullptr);

// "12 Tests in Library" or "3 Tests of 12 Fit Filter Specs".
std::string countCaption(const LibraryList& list, SpecFileKind kind);
std::string filterStatusText(bool filtered);
inline constexpr std::string_view kPreviewTip =
    "Tip: Single click on a test name to 'choose it' for possible Opening or Deleting. A "
    "'preview' of that test will be given in this frame.   Double click on a test name to "
    "immediately Open it without a preview.";

// The preview of a file read into state.compare (OpenSpecFile preview mode):
// the heading line and the value lines.
struct Preview {
  std::string heading;
  std::vector<std::string> lines;
  std::string comments;
};
Preview previewOf(const shell::AppState& state, SpecFileKind kind);
// Reads the file into the comparison state and builds its preview.
std::optional<Preview> previewFile(shell::AppState& state, const std::filesystem::path& file,
                                   SpecFileKind kind);

// Delete on the open screen: the .CFG alone (its .DAT and .LAP stay), after the
// question; never in the examples folder. Returns true when it was deleted.
bool deleteTestFile(shell::AppState& state, common::Prompts& prompts,
                    const std::filesystem::path& folder, const std::string& fileName,
                    SpecFileKind kind);

// The question before unsaved changes of the current test (or engine or
// vehicle file) would be lost. Yes: save first; No: go on; Cancel: stop.
// Without unsaved changes the answer is No without asking.
common::Answer askSaveChanges(const shell::AppState& state, common::Prompts& prompts,
                              SpecFileKind kind, std::string_view title);

// Open on the library screen: the test's .DAT must exist; the file is read
// into the current test (or its engine/vehicle SpecSet) and a test is entered
// in the HistoryLog (mode 1, or 0 for a test added to a graph).
bool openFromLibrary(shell::AppState& state, common::Prompts& prompts,
                     const std::filesystem::path& folder, const std::string& fileName,
                     SpecFileKind kind, bool addToGraph = false);

// Whether a test of that .CFG name is already in folder: the .CFG itself or
// the .DAT or .LAP of its base name, in any case, a link counting too. Saving
// there would replace all three, so any one of them means asking first.
bool testFilesExist(const std::filesystem::path& folder, const std::string& cfgName);

// OK on the save screen.
enum class SaveOutcome { Saved, BackToScreen, CloseScreen };
// typedName: the "New Test Name" field; customer: the chosen customer (tests).
// The name rule (".CFG" added for every kind), the customer, the folder (made when missing), the
// question before replacing an existing file (any of the test's three), then the save with the .DAT
// and .LAP copies.
SaveOutcome saveToLibrary(shell::AppState& state, common::Prompts& prompts, SpecFileKind kind,
                          const std::string& customer, const std::string& typedName);

}  // namespace vnx::store
