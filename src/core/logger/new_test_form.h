#pragma once
// The "Starting a New Test" form: the new test's name, folder, run number,
// type of run, track, description and comments, which groups of the current
// test's specs are carried over, and the checks and preparation of "Get Data".
// The screen and the command line both drive it; it asks through Prompts.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"
#include "core/store/test_dates.h"

namespace vnx::logger {

struct NewTestFields {
  std::string testName;
  std::string folder;
  std::string runNumber;
  int typeOfRun = -1;  // item of the Type of Run list
  std::string track;
  std::string description;
  std::string comments;
  bool keepVehicle = true;
  bool keepLogBook = true;
  bool keepAllLogBook = true;  // only while keepLogBook
  bool keepTrackConds = true;
  bool keepComments = true;
};

// Which groups a prepared test blanks (step 12 of Get Data).
struct BlankChoices {
  bool vehicle = false;
  bool logBook = false;       // every Log Book group
  bool logBookSome = false;   // only the inputs likely to change
  bool conditions = false;
};
void blankSpecGroups(shell::AppState& state, const BlankChoices& blank);

// "h:mm am/pm" as the new test's time is shown.
std::string newTestTimeText(const store::TestMoment& now);
// A new test's date ("mm/dd/yyyy") and time ("h:mm am/pm"), in the track
// conditions and the state's copies.
void stampNewTest(shell::AppState& state, const store::TestMoment& now);

// File > New with unsaved changes: "Do you want to save your changes to ..."
// Yes saves (a test without its own file, or a shipped example, goes to Save
// As), No goes on, Cancel stops.
enum class SaveFirst { Continue, Stop, SaveAs };
SaveFirst askSaveBeforeNewTest(shell::AppState& state, common::Prompts& prompts);

class NewTestForm {
 public:
  // OpenNewTest: keeps the current test for Cancel and fills the defaults.
  // The run number offered is the newest in the run index + 1.
  NewTestForm(shell::AppState& state, common::Prompts& prompts);

  NewTestFields fields;

  // Where later questions go (the command line answers them its own way).
  void setPrompts(common::Prompts& prompts) { prompts_ = &prompts; }

  const std::string& suggestedRunNumber() const { return suggested_; }
  std::string folderWord() const;
  // Every test folder but the shipped examples.
  std::vector<std::string> folders() const;
  std::vector<std::string> typesOfRun() const { return types_; }
  std::vector<std::string> tracks() const;
  std::vector<std::string> descriptions() const;
  bool weatherStationNamed() const;

  // "Add": asks for the name, makes the folder and selects it.
  std::optional<std::string> addFolder();

  // The keep boxes; each returns the state the box ends in after its question.
  bool setKeepVarnix(bool keep);  // always true; the message the first time
  bool setKeepVehicle(bool keep);
  void setKeepLogBook(bool keep);
  void setKeepComments(bool keep);

  // Log Book inputs differ from those at opening (the See Specs window changed them).
  bool logBookChanged() const;

  // StartNewTest: checks 1..10 in order, then prepares the new test in the
  // current state. nullopt leaves the user on the form with nothing changed;
  // otherwise the new test's .CFG, the target of the download.
  // target: the .CFG named in full (the command line) instead of folder and name.
  std::optional<std::filesystem::path> start(
      const store::TestMoment& now, const std::optional<std::filesystem::path>& target = {});

  // Cancel (or a download that did not finish): the current test as it was at opening.
  void restore();
  const shell::AppState& saved() const { return saved_; }
  // The user agreed to replace an existing test of the new name.
  bool replace() const { return replace_; }

 private:
  void loadMasterSpecs();
  bool runChecks();
  bool checkFolder();
  std::optional<std::filesystem::path> checkTarget(
      const std::optional<std::filesystem::path>& given);
  void prepare(const std::filesystem::path& cfg, const store::TestMoment& now);
  std::string typeName(int item) const;

  shell::AppState& state_;
  common::Prompts* prompts_;
  shell::AppState saved_;
  std::string suggested_;
  std::vector<std::string> types_;
  bool varnixWarned_ = false;
  bool replace_ = false;
  std::filesystem::path target_;
};

}  // namespace vnx::logger
