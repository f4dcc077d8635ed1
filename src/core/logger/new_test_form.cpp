/*
 * Holds the New Test screen's fields, seeded from the current test, and turns them into the specs
 * of the next recording. start runs runChecks, then checkTarget to pick the .CFG path (asking
 * before reusing a taken name), then prepare, which blanks the groups not kept, writes the run's
 * type, track, description and run number, and stamps the moment. All of this edits state_ in
 * place. saved_ keeps the state as it was at construction, so logBookChanged compares against it
 * and restore puts it back. blankSpecGroups and stampNewTest are also usable without the form.
 */
#include "core/logger/new_test_form.h"

#include <system_error>

#include "core/channels/logger_spec_fields.h"
#include "core/channels/master_specs.h"
#include "core/common/number_text.h"
#include "core/common/text_file.h"
#include "core/shell/main_commands.h"
#include "core/specs/spec_screen.h"
#include "core/store/check_name.h"
#include "core/store/install_journal.h"
#include "core/store/library_folders.h"
#include "core/store/run_index.h"
#include "core/store/spec_table.h"

namespace vnx::logger {

namespace fs = std::filesystem;
using common::Answer;
using common::Buttons;
using common::Icon;
using store::specPos;

namespace {

// The list this edition ships in COMBO/CMB3-7, for a program folder without it.
const std::vector<std::string> kOwnRunTypes = {"Type Not Used", "Circle Track Laps",
                                               "Road Race Laps", "Accel to Measure Tq/HP",
                                               "Custom (no laps/runs)"};
// Index of "Custom (no laps/runs)" in kOwnRunTypes; runChecks matches the chosen type's name
// against that entry, and a type of 0 or less is turned into this item.
constexpr int kCustomItem = 4;
// Preference index; the Custom warning is skipped only when it holds exactly 1.
constexpr int kPrefSilenceCustomWarning = 28;  // 1 = "No"
// Preference index; the warning about a changed run number is skipped only when it holds exactly
// 1.
constexpr int kPrefWarnRunNumber = 14;         // 1 = "No"
// Upper bound of the range runChecks accepts for a run number, 0 included.
constexpr long long kMaxRunNumber = 99999;

// Puts common::kParagraph only between parts, never before the first one, because out is still
// empty then.
std::string joined(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += common::kParagraph;
    out += p;
  }
  return out;
}

// One past the last position of set's group, i.e. where the following set begins; the blanking
// loops and logBookChanged stop there.
int groupEnd(int set) { return set == 9 ? store::SpecSetStart(10) : store::SpecSetStart(set + 1); }

// Positions whose entry kind is 1 become "-1" (no list choice); every other kind becomes the empty
// text.
void blankPos(store::SpecTable& specs, int pos) {
  specs[static_cast<std::size_t>(pos)] = store::SpecEntryKind()[static_cast<std::size_t>(pos)] == 1
                                             ? "-1"
                                             : std::string();
}

// first and last are offsets inside set's group; the loop stops at the group's end, so a last past
// it is clipped. For example, (8, 50, 99) on a group of 60 items blanks items 50 to 59.
void blankItems(store::SpecTable& specs, int set, int first, int last) {
  const int start = store::SpecSetStart(set);
  for (int item = first; item <= last && start + item < groupEnd(set); ++item)
    blankPos(specs, start + item);
}

// Blanks every item from offset 0 up to the group's last position.
void blankGroup(store::SpecTable& specs, int set) {
  blankItems(specs, set, 0, groupEnd(set) - store::SpecSetStart(set) - 1);
}

// Returns a reference into state.specs, so assigning to the result changes the spec itself.
std::string& spec(shell::AppState& state, int set, int field) {
  return state.specs[static_cast<std::size_t>(specPos(set, field))];
}

}  // namespace

// The logBook and logBookSome choices exclude each other: when both are set, the full blank wins
// through the else-if. Vehicle and conditions are applied independently of them.
void blankSpecGroups(shell::AppState& state, const BlankChoices& blank) {
  store::SpecTable& specs = state.specs;
  if (blank.vehicle) blankGroup(specs, 4);
  if (blank.logBook) {
    for (int set : {2, 5, 6, 7, 8, 9}) blankGroup(specs, set);
    // Texts, not list choices: they are empty, never "-1".
    spec(state, 5, 0).clear();
    spec(state, 5, 2).clear();
    spec(state, 2, 40).clear();
  } else if (blank.logBookSome) {
    // Only what is likely to change from run to run.
    blankItems(specs, 5, 0, 4);
    // Single items, each passed as a range of one.
    for (int item : {6, 7, 11, 13, 14}) blankItems(specs, 5, item, item);
    // From item 25 through the last item of set 5.
    blankItems(specs, 5, 25, groupEnd(5) - store::SpecSetStart(5) - 1);
    spec(state, 5, 0).clear();
    spec(state, 5, 2).clear();
    blankItems(specs, 6, 32, 43);
    blankItems(specs, 8, 50, 99);
    blankItems(specs, 8, 102, 103);
    blankItems(specs, 8, 117, 120);
  }
  // Items 0, 12 and 13 of set 3 keep their values; every other item of the group is blanked.
  if (blank.conditions) {
    const int size = groupEnd(3) - store::SpecSetStart(3);
    for (int item = 0; item < size; ++item)
      if (item != 0 && item != 12 && item != 13) blankItems(specs, 3, item, item);
  }
}

// A 12-hour clock with two-digit minutes: hour 0, minute 5 gives "12:05 am", hour 12 gives "12:..
// pm", and hour 13, minute 7 gives "1:07 pm".
std::string newTestTimeText(const store::TestMoment& now) {
  const int hour12 = now.hour % 12 == 0 ? 12 : now.hour % 12;
  std::string minutes = std::to_string(now.minute);
  if (minutes.size() < 2) minutes.insert(0, 1, '0');
  return std::to_string(hour12) + ":" + minutes + (now.hour < 12 ? " am" : " pm");
}

// Continue when nothing is loaded or unchanged, or on No. Stop on Cancel (any answer but Yes or
// No) or when the save fails. SaveAs when the test has no path or is an example, so the caller
// must ask for a new name.
SaveFirst askSaveBeforeNewTest(shell::AppState& state, common::Prompts& prompts) {
  if (!state.testLoaded || state.TestChanged == 0) return SaveFirst::Continue;
  const std::string name =
      state.CurrentTestName.empty() ? std::string("this test") : state.CurrentTestName;
  const Answer a = prompts.ask(
      "New Test", "Do you want to save your changes to " + name + " before starting a New Test ?",
      Buttons::YesNoCancel, Icon::Question);
  if (a == Answer::No) return SaveFirst::Continue;
  if (a != Answer::Yes) return SaveFirst::Stop;
  if (common::trimBlanks(state.CurrentTestPath).empty() || shell::isExampleTest(state.CurrentTestPath))
    return SaveFirst::SaveAs;
  return shell::saveToOwnFile(state, prompts) ? SaveFirst::Continue : SaveFirst::Stop;
}

// The time text goes both into state.testTime and into spec (3, 24), so both read the same value.
void stampNewTest(shell::AppState& state, const store::TestMoment& now) {
  store::stampTestDateTime(state, now);
  state.testTime = newTestTimeText(now);
  spec(state, 3, 24) = state.testTime;
}

// types_ comes from the program folder's combo list, or kOwnRunTypes when that list cannot be
// read.
NewTestForm::NewTestForm(shell::AppState& state, common::Prompts& prompts)
    : state_(state), prompts_(&prompts), saved_(state) {
  types_ = channels::readComboList(state.programFolder, 3, 7).value_or(kOwnRunTypes);
  loadMasterSpecs();
  fields.testName = state.CurrentTestName;
  // Drops the last four characters, so "Run12.CFG" is shown as "Run12".
  if (common::endsWithIgnoreCase(fields.testName, ".cfg"))
    fields.testName.resize(fields.testName.size() - 4);
  // Without a current path the folder starts empty, and checkFolder will ask for one.
  fields.folder = state.CurrentTestPath.empty() ? std::string() : store::currentCustomer(state);
  // An examples folder is kept as it stands, so checkFolder refuses it later with its own message.
  if (!store::isExamplesFolder(fields.folder)) {
    // A test from outside the library starts in a folder that exists.
    const auto offered = folders();
    bool found = false;
    for (const auto& f : offered) found = found || common::equalsIgnoreCase(f, fields.folder);
    // Falls back to the first offered folder, or to empty when the library has none.
    if (!found) fields.folder = offered.empty() ? std::string() : offered.front();
  }
  // Kept apart from fields.runNumber so runChecks can tell whether the user changed it and can put
  // it back.
  suggested_ = store::proposeRunNumber(state.programFolder, prompts);
  fields.runNumber = suggested_;
  const auto type = common::parseWholeNumber(spec(state, 3, 7));
  // A spec that is not a whole number gives -1, for which typeName returns empty.
  fields.typeOfRun = type ? static_cast<int>(*type) : -1;
  fields.track = spec(state, 5, 0);
  fields.description = spec(state, 5, 2);
  fields.comments = state.comments.TestComments;
}

// When the master file cannot be read, the specs stay as they are.
void NewTestForm::loadMasterSpecs() {
  // The logger the user owns, not the one of the test carried over.
  if (const auto master = channels::readMasterFile(channels::masterFilePath(state_),
                                                   channels::loggerSpecsOf(state_)))
    channels::storeLoggerSpecs(state_, *master);
}

std::string NewTestForm::folderWord() const { return store::customerWord(state_); }

// The examples folder is never offered, so it cannot be picked from this list.
std::vector<std::string> NewTestForm::folders() const {
  std::vector<std::string> out;
  for (auto& name : store::listCustomers(state_))
    if (!store::isExamplesFolder(name)) out.push_back(std::move(name));
  return out;
}

// The remembered track names, given the current entry as well.
std::vector<std::string> NewTestForm::tracks() const {
  return specs::rememberedItems(state_.programFolder, "tracks", fields.track);
}

std::vector<std::string> NewTestForm::descriptions() const {
  return specs::rememberedItems(state_.programFolder, "runtype", fields.description);
}

// True when the leading number of specs[1] is at least 1.
bool NewTestForm::weatherStationNamed() const {
  return common::leadingNumber(state_.specs[1]) >= 1;
}

// Returns nullopt on a cancelled or blank entry, a name CheckName rejects, a folder that exists,
// or a failed create. Only on success does fields.folder switch to the new name.
std::optional<std::string> NewTestForm::addFolder() {
  const std::string word = folderWord();
  const auto typed = prompts_->input("Add", "Enter a new " + word + " name", "");
  if (!typed || common::trimBlanks(*typed).empty()) return std::nullopt;
  const std::string name = store::CheckName(*typed, word, false, *prompts_);
  if (name.empty() || name == store::kNameRejected) return std::nullopt;
  const fs::path folder = store::customerFolder(state_, name);
  std::error_code ec;
  if (folder.empty()) return std::nullopt;
  // symlink_status makes even a dangling link count as taken. The examples name is refused even
  // when no such folder exists.
  if (fs::exists(fs::symlink_status(folder, ec)) || store::isExamplesFolder(name)) {
    prompts_->message("Add", "This " + word + " Name already exists.  Try another.");
    return std::nullopt;
  }
  // Makes the library root first, so a fresh install can still add its first folder. A false from
  // create_directory also covers a folder that appeared in the meantime.
  fs::create_directories(store::libraryRoot(state_), ec);
  if (!fs::create_directory(folder, ec) || ec) {
    prompts_->message("Add", "Error encountered making new " + word + ".  " + ec.message(),
                     Icon::Warning);
    return std::nullopt;
  }
  fields.folder = name;
  return name;
}

// Always returns true, so the box stays checked. The explanation is shown only the first time in
// the life of this form.
bool NewTestForm::setKeepVarnix(bool keep) {
  if (!keep && !varnixWarned_) {
    varnixWarned_ = true;
    prompts_->message("Varnix",
                     "You must keep the current Varnix Specs Checked.  If you do not believe these "
                     "correctly match your Varnix, click on See Specs.  Once in the Varnix Specs "
                     "menu, change the settings and save them as your new Master Varnix Specs.");
  }
  return true;
}

// Checking, or unchecking a box already unchecked, is taken without asking. Only the switch from
// kept to blank asks, and only Yes blanks. The return value is the box's new state.
bool NewTestForm::setKeepVehicle(bool keep) {
  if (keep || !fields.keepVehicle) {
    fields.keepVehicle = keep;
    return keep;
  }
  const Answer a = prompts_->ask(
      "Recommend You Do NOT Blank Out Vehicle Specs",
      joined({"It is STRONGLY recommended you do NOT blank out the Vehicle Specs.  Blank Vehicle "
              "Specs will make it VERY difficult to do any analysis.  If the Vehicle Specs are "
              "wrong, click on See Specs now to change them, or change them after you have "
              "downloaded Varnix data.",
              "Do you still want to blank out the Vehicle Specs?"}),
      Buttons::YesNo, Icon::Warning);
  fields.keepVehicle = a != Answer::Yes;
  return fields.keepVehicle;
}

void NewTestForm::setKeepLogBook(bool keep) { fields.keepLogBook = keep; }

// Unchecking discards the typed comments; checking the box again does not bring them back.
void NewTestForm::setKeepComments(bool keep) {
  fields.keepComments = keep;
  if (!keep) fields.comments.clear();
}

// Compares every position of set 5 with the copy taken at construction, so edits made through See
// Specs count as changes.
bool NewTestForm::logBookChanged() const {
  for (int pos = store::SpecSetStart(5); pos < groupEnd(5); ++pos)
    if (state_.specs[static_cast<std::size_t>(pos)] != saved_.specs[static_cast<std::size_t>(pos)])
      return true;
  return false;
}

// An item outside types_, such as -1, names no type.
std::string NewTestForm::typeName(int item) const {
  if (item < 0 || item >= static_cast<int>(types_.size())) return {};
  return types_[static_cast<std::size_t>(item)];
}

// Returns false to send the user back to the form. Some refusals also reset the field concerned,
// so the next try starts from the safe choice. The checks run in the numbered order, and the first
// one that fails ends the run.
bool NewTestForm::runChecks() {
  // 1. A type of run that finds no laps.
  const std::string type = typeName(fields.typeOfRun);
  // The chosen name is compared with this edition's own list, so a program list that names Custom
  // differently never raises the warning.
  if (type == kOwnRunTypes[kCustomItem] && state_.prefs.prefs[kPrefSilenceCustomWarning] != 1) {
    const Answer a = prompts_->ask(
        "Choose a Different 'Type of Run'?",
        joined({"You have specified the 'Type of Run' as '" + type +
                    "'.  If you are doing typical 'Circle Track Laps', 'Road Race Laps' or a "
                    "special test of 'Accel to Measure Tq/HP', it is strongly recommended you "
                    "choose one of these other 'Type of Run' options.  'Custom (no laps/runs)' can "
                    "produce unusual looking results.",
                "Do you want to return to the New Test screen and choose a different 'Type of "
                "Run'?"}),
        Buttons::YesNo, Icon::Warning);
    // Any answer but No, including a closed dialog, returns to the form.
    if (a != Answer::No) return false;
  }
  // 2. The run number: a whole number, and a warning when it is not the one offered.
  const std::string entered(common::trimBlanks(fields.runNumber));
  const auto number = common::parseWholeNumber(entered);
  // For example "100000", "-3" and "12a" are all refused, and nothing after this check runs.
  if (!number || *number < 0 || *number > kMaxRunNumber) {
    prompts_->message("Run #", "The Run # must be a whole number from 0 to 99999.", Icon::Critical);
    return false;
  }
  // sameRunNumber decides whether the entry differs from the suggestion; only then is the user
  // asked.
  if (!store::sameRunNumber(entered, suggested_) &&
      state_.prefs.prefs[kPrefWarnRunNumber] != 1) {
    const Answer a = prompts_->ask(
        "Use " + entered + " as the new Run #?",
        joined({"By using " + entered + " instead of the suggested" + suggested_ +
                    " as the new Run #, you may produce confusion in determining the order of "
                    "Run #s.",
                "Do you still want to use " + entered + " as the new Run #?",
                "To avoid seeing this warning, click on Preferences at the top of the Main Screen "
                "and set 'Warn if Changing Run Number' to No."}),
        Buttons::YesNo, Icon::Question);
    if (a != Answer::Yes) {
      // A refusal puts the suggested number back into the field.
      fields.runNumber = suggested_;
      return false;
    }
  }
  // The trimmed entry is what prepare will write into spec (5, 1).
  fields.runNumber = entered;
  // 3. "Type Not Used" (or none) finds runs as Custom does.
  if (fields.typeOfRun <= 0) fields.typeOfRun = kCustomItem;
  // 4. All of the Log Book.
  if (!fields.keepLogBook) {
    const Answer a = prompts_->ask(
        "Erase All Log Book Inputs?",
        joined({"You have selected to Blank Out ALL the Log Book inputs.  Unless you are starting "
                "with a completely new vehicle and engine, it is STRONGLY recommended you don't "
                "do this.",
                "Most engine and vehicle specs will be the same from run to run (cam/carb/head "
                "descriptions, jetting, spring specs, 4 link settings, etc).  By selecting to Not "
                "Keep these settings, you will have to enter all these in new.  This creates lots "
                "of work and high potential for mistakes.",
                "Do you still want to NOT Keep All Log Book inputs?   (Click on Yes to continue "
                "and blank out ALL Log Book inputs, No to return to the New Test screen.)"}),
        Buttons::YesNo, Icon::Warning);
    if (a != Answer::Yes) {
      // No turns "keep" back on for the whole Log Book.
      fields.keepLogBook = true;
      return false;
    }
  }
  // 5. Some of the Log Book, after the user changed it here.
  if (fields.keepLogBook && !fields.keepAllLogBook && logBookChanged()) {
    // Asked only when the Log Book was edited here and only part of it will be kept.
    const Answer a = prompts_->ask(
        "Do NOT Keep All Log Book Inputs?",
        joined({"It appears that you have made changes in the Log Book, but have not asked to "
                "keep ALL the Log Book inputs.",
                "Note that the changes you made in the Log Book may not be one of those inputs "
                "which will be blanked out.  Inputs blanked out are those that are very likely to "
                "change from run to run, like Dial In, Reaction Times, temperatures and "
                "pressures, etc.",
                "Do you still want to NOT Keep All Log Book inputs?  (Click on Yes to continue and "
                "blank out some Log Book inputs, No to return to the New Test screen.)"}),
        Buttons::YesNo, Icon::Warning);
    if (a != Answer::Yes) {
      // No turns "keep all" back on.
      fields.keepAllLogBook = true;
      return false;
    }
  }
  // 6. Track conditions.
  if (!fields.keepTrackConds &&
      prompts_->ask("'Blank Out' Test Conditions ?",
                   joined({"You have asked for the Weather settings in the Test Conditions screen "
                           "to be 'blanked out'.  This will produce VERY incorrect Corrected "
                           "Torque and HP numbers until you enter correct Weather settings.",
                           "Do you still want to 'blank out' the Test Conditions?"}),
                   Buttons::YesNo, Icon::Warning) != Answer::Yes)
    return false;
  // 7. A name.
  if (common::trimBlanks(fields.testName).empty()) {
    // Checked after the blanking questions, so those are asked even when the name is still empty.
    prompts_->message("File Name", "A valid File Name (test name) must be entered for this new test.",
                     Icon::Critical);
    return false;
  }
  // 8. Vehicle.
  if (!fields.keepVehicle &&
      prompts_->ask("'Blank Out' Vehicle Specs ?",
                   joined({"You have asked for all Vehicle Specs to be 'blanked out'.  This will "
                           "produce VERY incorrect results which rely on Vehicle Specs for their "
                           "calculations until you enter correct Vehicle Specs.",
                           "Do you still want to 'blank out' the Vehicle Specs?"}),
                   Buttons::YesNo, Icon::Warning) != Answer::Yes)
    return false;
  // Every check has passed; checkFolder and the name rule still follow in checkTarget.
  return true;
}

// The examples folder is refused before the empty one, with its own message.
bool NewTestForm::checkFolder() {
  // 9. Never among the examples.
  const std::string word = folderWord();
  const std::string addAdvice = "Click on the Add button and enter a New " + word + " Name.  " +
                                word +
                                " Names can also be other catagories, like Engine Families "
                                "(SBChev, BBChev, etc.).";
  if (store::isExamplesFolder(fields.folder)) {
    std::string text = "The program requires that you choose a different " + word +
                       " Name than 'EXAMPLES'.  Mixing in your New Tests with the Examples "
                       "provided with the program may cause confusion in the future.";
    // When the library has no other folder, the advice to add one comes first.
    if (folders().empty()) text = addAdvice + "  " + text;
    prompts_->message(word + " Name", text, Icon::Critical);
    return false;
  }
  if (common::trimBlanks(fields.folder).empty()) {
    prompts_->message(word + " Name", addAdvice, Icon::Critical);
    return false;
  }
  return true;
}

// A given path is used as it stands, apart from refusing the examples folder directly under the
// library root. Otherwise the folder, the name rule and the folder's existence are checked. Either
// way, the user is asked once before a name that already has any test file is reused.
std::optional<fs::path> NewTestForm::checkTarget(const std::optional<fs::path>& given) {
  fs::path base;
  std::error_code ec;
  if (given) {
    // A target named in full (the command line): its name was checked there.
    const fs::path folder = given->parent_path();
    // When equivalent fails it returns false, and the path is then not refused here.
    if (store::isExamplesFolder(folder.filename().string()) &&
        fs::equivalent(folder.parent_path(), store::libraryRoot(state_), ec)) {
      prompts_->message(folderWord() + " Name",
                       "The program requires that you choose a different " + folderWord() +
                           " Name than 'EXAMPLES'.  Mixing in your New Tests with the Examples "
                           "provided with the program may cause confusion in the future.",
                       Icon::Critical);
      return std::nullopt;
    }
    base = folder / given->stem();
  } else {
    if (!checkFolder()) return std::nullopt;
    // 10. The name rule, then an existing test of that name.
    std::string name(common::trimBlanks(fields.testName));
    if (common::endsWithIgnoreCase(name, ".cfg")) name.resize(name.size() - 4);
    const std::string checked = store::CheckName(name, "Test File", false, *prompts_);
    if (checked.empty() || checked == store::kNameRejected) return std::nullopt;
    const fs::path folder = store::customerFolder(state_, fields.folder);
    // The chosen folder must exist as a directory; addFolder is the only place here that makes
    // one.
    if (folder.empty() || !fs::is_directory(folder, ec)) {
      prompts_->message(folderWord() + " Name",
                       "The " + folderWord() + " " + fields.folder + " does not exist.",
                       Icon::Critical);
      return std::nullopt;
    }
    base = folder / checked;
  }
  // A given path keeps its own extension; a built one gets ".CFG" added to base.
  fs::path cfg = given ? *given : base;
  if (!given) cfg += ".CFG";
  // Asks only once, for the first extension that exists. The .CFG, when there is one, is the file
  // shown.
  for (const char* ext : {".CFG", ".DAT", ".LAP"}) {
    const fs::path existing = store::existingTestFile(base, ext);
    if (existing.empty()) continue;
    const fs::path shown = store::existingTestFile(base, ".CFG").empty()
                               ? existing
                               : store::existingTestFile(base, ".CFG");
    const Answer a = prompts_->ask(
        "File Name Already Exists",
        joined({"This file:", shown.string(),
                "Already exists.  Do you want to use this file name anyway?",
                "It is recommended you answer No because any data in the existing file will be "
                "erased."}),
        Buttons::YesNo, Icon::Warning);
    if (a != Answer::Yes) {
      prompts_->message("File Name Already Exists",
                       "Change either the New Test Name or New " + folderWord() +
                           " Name or both, then click on 'Start New Test' again.");
      return std::nullopt;
    }
    // When the found file's extension is exactly ".CFG", its path is used as it was found.
    if (!given && existing.extension() == ".CFG") cfg = existing;
    // Reset by start, so an answer from an earlier try does not carry over.
    replace_ = true;
    break;
  }
  return cfg;
}

// Writes the new test into state_ and can only be undone by restore. Set 3's items 9 to 11 are
// read after blanking, which does not matter: they are copied only when set 3 was kept.
void NewTestForm::prepare(const fs::path& cfg, const store::TestMoment& now) {
  // 11. The logger the user owns (read again: See Specs may have changed it).
  loadMasterSpecs();
  // 12. Groups not kept.
  BlankChoices blank;
  // Each blank choice is the inverse of a kept box. Keeping the Log Book but not all of it selects
  // the partial blank.
  blank.vehicle = !fields.keepVehicle;
  blank.logBook = !fields.keepLogBook;
  blank.logBookSome = fields.keepLogBook && !fields.keepAllLogBook;
  blank.conditions = !fields.keepTrackConds;
  blankSpecGroups(state_, blank);
  // 13. What this run is.
  const std::string previous9 = spec(state_, 3, 9);
  const std::string previous10 = spec(state_, 3, 10);
  const std::string previous11 = spec(state_, 3, 11);
  spec(state_, 3, 7) = std::to_string(fields.typeOfRun);
  spec(state_, 5, 0) = fields.track;
  spec(state_, 5, 2) = fields.description;
  spec(state_, 5, 1) = fields.runNumber;
  if (!common::trimBlanks(fields.track).empty())
    specs::rememberValue(state_.programFolder, "tracks", fields.track);
  if (!common::trimBlanks(fields.description).empty())
    specs::rememberValue(state_.programFolder, "runtype", fields.description);
  // A spec (3, 8) of 1320 copies items 9, 10 and 11 into set 5 items 47, 30 and 26. A value of 660
  // copies them into 46, 28 and 26. Any other value copies nothing.
  if (fields.keepTrackConds) {
    const double length = common::leadingNumber(spec(state_, 3, 8));
    if (length == 1320) {
      spec(state_, 5, 47) = previous9;
      spec(state_, 5, 30) = previous10;
      spec(state_, 5, 26) = previous11;
    } else if (length == 660) {
      spec(state_, 5, 46) = previous9;
      spec(state_, 5, 28) = previous10;
      spec(state_, 5, 26) = previous11;
    }
  }
  // 14. Comments, and the moment of this test.
  state_.comments.TestComments = fields.keepComments ? fields.comments : std::string();
  stampNewTest(state_, now);
  // Remembers the path this form prepared the test for.
  target_ = cfg;
}

// State changes only once both the checks and the target have passed; on nullopt, state_ is
// untouched apart from fields the checks reset.
std::optional<fs::path> NewTestForm::start(const store::TestMoment& now,
                                           const std::optional<fs::path>& target) {
  replace_ = false;
  if (!runChecks()) return std::nullopt;
  auto cfg = checkTarget(target);
  if (!cfg) return std::nullopt;
  prepare(*cfg, now);
  return cfg;
}

// Undoes prepare and both master reloads by putting back the copy taken at construction.
void NewTestForm::restore() { state_ = saved_; }

}  // namespace vnx::logger
