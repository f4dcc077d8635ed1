/*
 * Runs the "Varnix Specs" screen's flows on a private copy of the logger specs. A second copy
 * taken at opening sits beside it, so changed() is a plain comparison of the two. Leaving, saving
 * as master and the recorded-family check all work on the private copy. Only save() puts it back
 * into the application state and the test's .CFG, and only writeMaster() puts it into the master
 * file. Each path that keeps the edits resets the opening copy, so a later leave() does not ask
 * again. The .DAT beside the test is read for the recorded family, for the check-and-modify step
 * after a saved change, and for the header display.
 */
#include "core/channels/channel_table_session.h"

#include "core/channels/channel_pprs.h"
#include "core/channels/logger_spec_fields.h"
#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/prompts.h"
#include "core/reduction/dat_edit.h"
#include "core/reduction/dat_file.h"
#include "core/reduction/dat_header_display.h"
#include "core/shell/notices.h"
#include "core/store/spec_file.h"

namespace vnx::channels {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTitle = "Varnix Specs";
using common::kParagraph;
using common::kLineBreak;

constexpr std::string_view kHookUpNote =
    "Note:  If you answer Yes, you will be asked to hook up the Varnix II box to your computer so "
    "this configuration can also be downloaded to the Varnix II.";
constexpr std::string_view kMasterSaved = "Master Varnix Specs have been updated and saved.";
constexpr std::string_view kSaveAsMasterTitle = "Save Changes as the Master Varnix ?";

// Only the Varnix II gets the hook-up note, placed before the question with a paragraph break;
// every other type gets the question alone.
std::string withHookUpNote(int type, std::string_view question) {
  if (type != kVarnixII) return std::string(question);
  return std::string(kHookUpNote) + std::string(kParagraph) + std::string(question);
}

// True only for Yes; any other answer the prompt returns counts as No.
bool yes(common::Prompts& prompts, std::string_view title, std::string_view text) {
  return prompts.ask(title, text, common::Buttons::YesNo, common::Icon::Question) ==
         common::Answer::Yes;
}

// Rows marked Used whose calibration says "Not Being Used" are switched off.
bool switchOffUnusedCalibrations(ChannelTable& table) {
  // Checks rows 1 to kChannelRows, matching in any case: a used row whose sensor text contains
  // "not being used" is set to unused. Returns whether any row was switched, so the caller says it
  // once for all of them.
  bool any = false;
  for (int row = 1; row <= kChannelRows; ++row) {
    ChannelSpec& spec = table[row];
    if (spec.used == 1 &&
        common::toUpperAscii(spec.sensor).find("NOT BEING USED") != std::string::npos) {
      spec.used = 0;
      any = true;
    }
  }
  return any;
}

// Takes the specs by value and lays out the channel table only for a known logger type; specs with
// an unknown type come back as they were.
LoggerSpecs laidOut(LoggerSpecs specs) {
  if (isLoggerType(specs.type())) applyLoggerLayout(specs.channels, specs.type());
  return specs;
}

// A test whose .DAT was recorded by the other logger family than its specs
// say: the user keeps the conflict or has the specs converted.
void resolveFamilyConflict(LoggerSpecs& specs, const shell::AppState& state,
                           common::Prompts& prompts) {
  // Acts only for a known type and a readable .DAT whose family differs from the type's
  // generation. Yes keeps the conflict; No sets the type to match the recording through
  // setLoggerField, which also lays out the channel table again.
  const int type = specs.type();
  if (isLoggerType(type)) {
    const RecordedFamily recorded = recordedFamilyOf(state);
    if (recorded.known && recorded.secondGeneration != isSecondGeneration(type)) {
      prompts.message(kTitle,
                      recorded.secondGeneration
                          ? "This file was recorded with a Varnix II (or Umbrax II or Varnix EZ), "
                            "but the Varnix specs say it is something other than a Varnix II."
                          : "This file was recorded with a standard Varnix, but the Varnix specs "
                            "say it is a Varnix II.");
      const std::string question =
          "Do you want to keep this potential conflict between the recorded data and the "
          "program's configuration?" +
          std::string(kLineBreak) +
          "If this test data file is very inportant to you, and you do not want to possibly "
          "corrupt this test, then choose 'No' below." +
          std::string(kLineBreak) +
          "If you intentionally made this change because you just got your Varnix system, choose "
          "'Yes' below.";
      if (!yes(prompts, "Keep This Possible Conflict in the Data ?", question)) {
        if (recorded.secondGeneration) {
          prompts.message(kTitle,
                          "The program will now convert the Varnix specs to say 'Varnix "
                          "II' as the Varnix type.");
          setLoggerField(specs, 0, "2");
        } else {
          prompts.message(kTitle,
                          "The program will now convert the Varnix specs to say '4 "
                          "Channel Varnix' as the Varnix type.");
          setLoggerField(specs, 0, "1");
        }
      }
    }
  }
}

}  // namespace

// A blank path gives an empty path, which callers treat as no test. For "Run1.CFG" this returns
// "Run1.DAT" when it exists, else a case-insensitive match such as "run1.dat" in the same folder.
// Failing both, it still returns "Run1.DAT", leaving the missing file to whoever reads it.
fs::path datPathOf(std::string_view testPath) {
  if (common::trimBlanks(testPath).empty()) return {};
  fs::path dat(testPath);
  dat.replace_extension(".DAT");
  std::error_code ec;
  if (fs::exists(dat, ec)) return dat;
  // Tests copied from other systems may spell the extension in any case.
  if (auto found = common::findIgnoringCase(dat.parent_path(), dat.filename().string()))
    return *found;
  return dat;
}

// Unknown ({}) when there is no test or the .DAT has no data; otherwise known, with
// secondGeneration set for a second-family recording.
RecordedFamily recordedFamilyOf(const shell::AppState& state) {
  const fs::path dat = datPathOf(state.CurrentTestPath);
  if (dat.empty()) return {};
  const reduction::DatInfo info = reduction::ReadDatHeader(dat);
  if (!info.hasData()) return {};
  return {true, info.family == reduction::DatFamily::Second};
}

// atOpen_ is built from specs_ after layout, so the layout itself never counts as a change; this
// relies on specs_ being declared before atOpen_.
VarnixSpecsSession::VarnixSpecsSession(SpecsTarget target, LoggerSpecs specs)
    : target_(target), specs_(laidOut(std::move(specs))), atOpen_(specs_) {}

VarnixSpecsSession VarnixSpecsSession::forTest(const shell::AppState& state) {
  return VarnixSpecsSession(SpecsTarget::Test, loggerSpecsOf(state));
}

// The master file is read with the test's specs passed along; when it gives nothing, the session
// starts from the test's specs.
VarnixSpecsSession VarnixSpecsSession::forMaster(const shell::AppState& state) {
  const LoggerSpecs test = loggerSpecsOf(state);
  return VarnixSpecsSession(SpecsTarget::Master,
                            readMasterFile(masterFilePath(state), test).value_or(test));
}

MasterComparison VarnixSpecsSession::showMasterComparison(shell::AppState& state,
                                                          common::Prompts& prompts) const {
  // Master sessions show nothing and return an empty comparison.
  if (target_ != SpecsTarget::Test) return {};
  const auto master = readMasterFile(masterFilePath(state), specs_);
  MasterComparison shown =
      compareWithMaster(specs_, master, state.CurrentTestName, recordedFamilyOf(state));
  // Nothing changes that until a new test is started: said once, not at every opening.
  if (shown.masterExists) {
    prompts.message(shown.title, shown.text);
  } else if (shell::noticeDue(state, shell::kNoMasterNoticeSlot)) {
    prompts.message(shown.title, shown.text);
    shell::noticeShown(state, shell::kNoMasterNoticeSlot);
  }
  return shown;
}

bool VarnixSpecsSession::openMaster(const shell::AppState& state, common::Prompts& prompts) {
  if (!yes(prompts, "Open the Current Master Varnix Specs ?",
           "Do you want to fill in the Varnix Specs for the current test with your current Master "
           "Varnix Specs, the ones describing the Varnix you are using to measure data?"))
    return false;
  // A missing master leaves the copy as it was and returns false. A master that loads is laid out
  // for its own type and replaces the copy, which changed() then reports as an edit against the
  // opening copy.
  auto master = readMasterFile(masterFilePath(state), specs_);
  if (!master) {
    prompts.message(
        kTitle,
        "Currently, there are no Master Varnix specs saved for your particular Varnix.  "
        "You will be asked to enter these when you start a New Test.");
    return false;
  }
  specs_ = laidOut(std::move(*master));
  return true;
}

bool VarnixSpecsSession::writeMaster(const shell::AppState& state, const LoggerSpecs& master,
                                     common::Prompts& prompts) const {
  const fs::path path = masterFilePath(state);
  // A failure shows a warning with the path and the file error and returns false; success shows
  // kMasterSaved.
  const common::FileResult written = writeMasterFile(path, master);
  if (!written) {
    prompts.message(kTitle,
                    "The Master Varnix Specs could not be saved to:" + std::string(kLineBreak) +
                        path.string() + std::string(kParagraph) + written.error,
                    common::Icon::Warning);
    return false;
  }
  prompts.message(kTitle, kMasterSaved);
  return true;
}

MasterSaveResult VarnixSpecsSession::saveAsMaster(shell::AppState& state,
                                                  common::Prompts& prompts) {
  MasterSaveResult result;
  const int type = specs_.type();
  // Declining returns both flags false. A test session saves into the test first. atOpen_ is then
  // reset so leave() sees no change, even if the master write that follows fails.
  if (!yes(prompts, kSaveAsMasterTitle,
           withHookUpNote(type,
                          "Do you want to save these current specs as the Master Varnix "
                          "Specs, the ones describing the Varnix you are currently using?")))
    return result;
  if (target_ == SpecsTarget::Test) {
    save(state, prompts);
  }
  atOpen_ = specs_;
  result.written = writeMaster(state, specs_, prompts);
  // The Varnix II is asked to receive the configuration only when the master was actually written.
  result.sendConfiguration = result.written && specs_.type() == kVarnixII;
  return result;
}

bool VarnixSpecsSession::save(shell::AppState& state, common::Prompts& prompts) {
  // Test sessions check the recorded family first, so a conversion the user accepts is part of
  // what gets stored. The specs always go into the application state, even when no file can be
  // written.
  if (target_ == SpecsTarget::Test) resolveFamilyConflict(specs_, state, prompts);
  storeLoggerSpecs(state, specs_);
  if (common::trimBlanks(state.CurrentTestPath).empty()) {
    // No test file yet: the specs wait in memory for the test's first save.
    if (state.testLoaded) state.TestChanged = 1;
    return false;
  }
  // A failed write marks the test changed so the specs stay pending; the return is true only when
  // the file was written.
  const auto saved = store::SaveSpecFile(state, store::SaveMode::OwnFile, "", prompts);
  if (saved.failed) state.TestChanged = 1;
  return !saved.failed;
}

LeaveResult VarnixSpecsSession::leave(shell::AppState& state, common::Prompts& prompts) {
  LeaveResult result;
  // This runs before changed() is tested, so rows switched off here count as an edit: a single
  // used "Not Being Used" row is enough to bring up the save question.
  if (switchOffUnusedCalibrations(specs_.channels))
    prompts.message(kTitle,
                    "One or more channels were found that were marked as 'Used = Yes', but had a "
                    "'Calibration = Not Being Used'.  This is not a valid calibration and these "
                    "channels were switched to 'Used = No'.");

  // Master sessions report the family of the edited specs whatever the answer. kept is set only
  // when something changed and the user said Yes, and atOpen_ moves only after a successful write.
  if (target_ == SpecsTarget::Master) {
    result.family = loggerFamilyOf(specs_.type());
    if (changed() &&
        yes(prompts, "Save Changes as the Master Varnix Specs ?",
            "Do you want to keep these changes as the Master Varnix Specs, the ones describing "
            "the Varnix you are using to measure performance ?")) {
      result.kept = true;
      result.masterWritten = writeMaster(state, specs_, prompts);
      if (result.masterWritten) atOpen_ = specs_;
    }
    return result;
  }

  if (!changed()) {
    // Looking is not editing: the test is written only when the check of the
    // recorded data converts its specs, never merely for having been shown
    // (an example would be copied into My-Tests).
    resolveFamilyConflict(specs_, state, prompts);
    // Here only a conversion by the family check can make changed() true, and only then is the
    // test saved.
    if (changed()) result.saved = save(state, prompts);
    result.kept = true;
    result.family = loggerFamilyOf(specs_.type());
    return result;
  }

  const std::string& name = state.CurrentTestName;
  const std::string question =
      "Do you want to save these changes for test " + name + " ?" + std::string(kLineBreak) +
      "The change you have made to the Varnix Specs could significantly change the record data "
      "and calculated results for " +
      name +
      ".  Unless you are sure you are correcting a mistake, it is recommended you do NOT save "
      "these changes.";
  // Any answer but Yes drops the edits: nothing is stored, kept and saved stay false, and the
  // family reported is that of the specs at opening.
  if (!yes(prompts, "Save Changes to Varnix Specs ?", question)) {
    // The test keeps the specs it was recorded with.
    result.family = loggerFamilyOf(atOpen_.type());
    return result;
  }
  // Keeping saves the test and resets atOpen_. result.saved is false both when there is no test
  // file yet and when the write fails.
  result.kept = true;
  result.saved = save(state, prompts);
  result.family = loggerFamilyOf(specs_.type());
  atOpen_ = specs_;

  // After a written save, a .DAT with data is checked and modified against the channel PPRs. Its
  // error text comes as a warning and its other message as a plain box.
  if (result.saved) {
    const fs::path dat = datPathOf(state.CurrentTestPath);
    if (reduction::ReadDatHeader(dat).hasData()) {
      const reduction::CheckDatResult rescaled =
          reduction::CheckANDModifyDAT(dat, GetChannelPPRs(state));
      if (!rescaled.errorMessage.empty())
        prompts.message(kTitle, rescaled.errorMessage, common::Icon::Warning);
      if (!rescaled.message.empty()) prompts.message(kTitle, rescaled.message);
    }
  }

  // This is asked whether or not the test save succeeded.
  const int type = specs_.type();
  if (yes(prompts, kSaveAsMasterTitle,
          withHookUpNote(type,
                         "Do you want these current Varnix Specs to also be saved as the "
                         "Master Varnix Specs, the ones describing the Varnix you are "
                         "using ?"))) {
    // The ports and the weather station belong to the computer, not the logger.
    LoggerSpecs master = readMasterFile(masterFilePath(state), specs_).value_or(specs_);
    // The master file's fields 1 to 3 are kept. The logger type, fields 4 to 7 and channel rows 1
    // to kMasterRows come from these specs. With no master file, these specs are written whole.
    master.fields[0] = specs_.fields[0];
    for (int i = 4; i <= 7; ++i) master.fields[i] = specs_.fields[i];
    for (int row = 1; row <= kMasterRows; ++row) master.channels[row] = specs_.channels[row];
    result.masterWritten = writeMaster(state, master, prompts);
    result.sendConfiguration = result.masterWritten && type == kVarnixII;
  }
  return result;
}

// Without a test there is no path, only a message. A damaged header gets its warning and then
// whatever boxes can still be built. An empty set after that warning ends silently, while an empty
// set from an undamaged read names the unreadable file.
void showFileHeader(const shell::AppState& state, common::Prompts& prompts) {
  const fs::path dat = datPathOf(state.CurrentTestPath);
  if (dat.empty()) {
    prompts.message(kTitle, "There is no current test, so there is no data file to read.");
    return;
  }
  const reduction::DatInfo info = reduction::ReadDatHeader(dat);
  // A damaged header is still shown as it stands, after the message.
  if (info.damaged) prompts.message(kTitle, info.message, common::Icon::Warning);
  const auto boxes = reduction::headerDisplay(info);
  if (boxes.empty()) {
    if (info.damaged) return;
    prompts.message(kTitle, "The data file of this test could not be read:" + std::string(kLineBreak) +
                                dat.string());
    return;
  }
  for (const auto& box : boxes) prompts.message(box.title, box.text);
}

}  // namespace vnx::channels
