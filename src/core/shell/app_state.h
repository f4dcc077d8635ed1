#pragma once
// The process-wide state: the current test, its specs, and the program's
// settings. One AppState is owned by the program and passed by reference.

#include <filesystem>
#include <string>

#include "core/channels/channel_spec.h"
#include "core/shell/edition.h"
#include "core/shell/preference_files.h"
#include "core/shell/settings_file.h"
#include "core/store/spec_table.h"

namespace vnx::shell {

// The five comment blocks of a .CFG file.
struct CommentBlocks {
  std::string TestComments;
  std::string EngineComments;
  std::string VehicleComments;
  std::string UserRecordComments;
  std::string ExtraComments;
};

// Specs of another test read for a preview, a search or a comparison.
struct CompareState {
  store::SpecTable specs{};
  CommentBlocks comments;
  std::string testPath, vehiclePath, enginePath;
};

struct AppState {
  std::filesystem::path programFolder;
  Edition edition = kEdition;

  // The current test.
  store::SpecTable specs{};
  channels::ChannelTable channels{};
  CommentBlocks comments;
  std::string CurrentTestPath;
  std::string CurrentTestName;
  std::string CurrentTestFolder;
  std::string VehicleSpecPath;
  std::string EngineSpecPath;
  std::string vehicleName;  // file names of the vehicle and engine spec files
  std::string engineName;
  int TestChanged = 0;
  bool engineChanged = false;
  bool vehicleChanged = false;
  bool testLoaded = false;
  std::string testTime;  // SpecSet 3 field 24
  std::string testDate;  // SpecSet 3 field 25
  int numberOfRuns = 1;

  CompareState compare;

  // Program-wide values.
  long rpmLimit = 999999;
  int extraWindowHeight = 0;
  bool thermocoupleUpsampling = true;
  bool portCheckMode = false;
  long long loopSpeedCount = 0;
  std::string driveRoot;  // the removable-media folder standing in for the floppy/CD drive
  bool autoSaveBusy = false;

  SettingsFile settings;
  PreferenceFiles prefs;

  std::filesystem::path file(std::string_view relative) const;  // under programFolder
  std::filesystem::path workingCopyPath() const { return programFolder / "VNCURDAT.QRL"; }
  std::filesystem::path settingsPath() const { return programFolder / "VNConFig.QRL"; }
  std::filesystem::path shutdownMarkerPath() const { return programFolder / "~~ok~~.qrl"; }
  int historyLength() const;
};

}  // namespace vnx::shell
