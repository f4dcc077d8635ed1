#pragma once
// The "Varnix Specs" screen's flows over a copy of the logger specs: the
// comparison with the master specs on opening, the File menu's master
// commands, the header display, and leaving the screen with its save rules.
// The copy goes back into the test only when the user keeps it.

#include <filesystem>
#include <string>

#include "core/channels/master_specs.h"
#include "core/common/prompts.h"
#include "core/shell/app_state.h"

namespace vnx::channels {

enum class SpecsTarget {
  Test,    // the current test's specs (menu "Varnix")
  Master,  // the master specs themselves (new-test workflow)
};

// The .DAT beside a test's .CFG (the extension in any case); empty without a test.
std::filesystem::path datPathOf(std::string_view testPath);
// The family the test's .DAT was recorded with (unknown without a readable .DAT).
RecordedFamily recordedFamilyOf(const shell::AppState& state);

struct LeaveResult {
  LoggerFamily family;             // SecondGeneration and LoggerModel of the specs left with
  bool kept = false;               // the edits went into the test (or the master file)
  bool saved = false;              // the test's .CFG was written
  bool masterWritten = false;      // "stdVNX.qrl" was written
  bool sendConfiguration = false;  // the Varnix II should now receive this configuration
};

struct MasterSaveResult {
  bool written = false;
  bool sendConfiguration = false;  // as in LeaveResult
};

class VarnixSpecsSession {
 public:
  // A copy of the current test's specs, laid out for its logger type.
  static VarnixSpecsSession forTest(const shell::AppState& state);
  // The master specs from "stdVNX.qrl", or the test's when there is none yet.
  static VarnixSpecsSession forMaster(const shell::AppState& state);

  LoggerSpecs& specs() { return specs_; }
  const LoggerSpecs& specs() const { return specs_; }
  SpecsTarget target() const { return target_; }
  bool changed() const { return specs_ != atOpen_; }

  // Shown each time the screen opens on a test's specs; nothing for the master.
  // That no master exists is said in a box once a run (masterStatusLine says
  // it on the screen). Returns the comparison (title empty for the master).
  MasterComparison showMasterComparison(shell::AppState& state, common::Prompts& prompts) const;

  // File / "Open Master Varnix Specs"; true when the specs were replaced.
  bool openMaster(const shell::AppState& state, common::Prompts& prompts);
  // File / "Save As Master Varnix Specs".
  MasterSaveResult saveAsMaster(shell::AppState& state, common::Prompts& prompts);

  // "Back": the rows marked Used with "Not Being Used" are switched off, the
  // changes are kept or dropped as the user answers, and the test is saved.
  LeaveResult leave(shell::AppState& state, common::Prompts& prompts);

 private:
  VarnixSpecsSession(SpecsTarget target, LoggerSpecs specs);
  bool save(shell::AppState& state, common::Prompts& prompts);
  bool writeMaster(const shell::AppState& state, const LoggerSpecs& master,
                   common::Prompts& prompts) const;

  SpecsTarget target_;
  LoggerSpecs specs_;
  LoggerSpecs atOpen_;
};

// Troubleshoot / "Read Current File Header": the header boxes of the test's .DAT.
void showFileHeader(const shell::AppState& state, common::Prompts& prompts);

}  // namespace vnx::channels
