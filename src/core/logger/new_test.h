#pragma once
// A new test from the logger: identification, download, noise editing, the
// .CFG and the laps. Nothing of the target test is touched until everything
// has succeeded; then the files replace it one by one, each by a rename.

#include <filesystem>
#include <functional>
#include <string>

#include "core/common/progress.h"
#include "core/common/prompts.h"
#include "core/logger/download.h"
#include "core/logger/logger_box.h"
#include "core/shell/app_state.h"

namespace vnx::logger {

// Preferences the link reads.
inline constexpr int kPrefAutoCheckPorts = 17;  // 0 = try the other ports, 1 = fixed port
inline constexpr int kPrefIsolatorPower = 31;   // 1 = raise RTS and DTR
inline constexpr int kPrefFastLink = 34;        // 1 = 38400 baud

struct LinkSettings {
  int baud = 9600;
  bool handshakeLines = false;
  bool fixedPort = false;
};
LinkSettings linkSettingsOf(const shell::AppState& state);

struct NewTestRequest {
  std::filesystem::path cfg;  // the new test's .CFG, used exactly as given
  IdentifyOptions identify;   // devices and link settings
  DownloadOptions download;
  bool replace = false;  // an existing test of that name may be replaced
  // The run number is the one offered, not one the user chose: when another
  // recording takes it meanwhile, this run gets the next free one.
  bool runNumberOffered = false;
  // After the recording has been fetched and the logger's port closed, before
  // the test is completed: the weather step, which may change state's specs.
  std::function<void(shell::AppState&)> afterDownload;
};

struct NewTestResult {
  bool ok = false;
  bool aborted = false;
  bool cancelled = false;
  std::string error;  // the message for the user
  LoggerIdentity identity;
  std::string device;  // the port that answered
  DownloadResult download;
  int noiseRepairs = 0;
  int laps = 0;
  std::string lapNote;  // why no laps were found
};

// "Varnix Not Responding. Possible reasons include:" and its list.
std::string notRespondingText();

// Puts a finished download in place of the test named by cfg: scratch + ".DAT"
// and ".LAP" are renamed over the test's files, then its .CFG is saved from
// state. Every name holds a whole file at every moment; the earlier files are
// kept under a second, hidden name until the .CFG is saved, and put back when
// any step fails. Nothing is done in the shipped examples folder (a save
// there lands elsewhere) or while another install holds the folder. Returns
// the error for the user, empty on success.
std::string installNewTest(shell::AppState& state, const std::filesystem::path& scratch,
                           const std::filesystem::path& cfg, common::Prompts& prompts);

// The target of a new test: its folder must exist and not be the shipped
// examples and, unless replace, no test of that name may. Returns the error for the user, empty when fine.
std::string checkNewTestTarget(const std::filesystem::path& cfg, bool replace);
// The hidden scratch name beside cfg under which a new test is built.
std::filesystem::path newTestScratch(const std::filesystem::path& cfg);
// Completes a new test whose recording is at scratch + ".DAT": noise spikes,
// laps, then installNewTest. Sets ok, or error (and aborted); the scratch
// files are removed either way.
// The new test then enters the run index (see enterRunIndex).
void completeNewTest(shell::AppState& state, const std::filesystem::path& scratch,
                     const std::filesystem::path& cfg, common::Prompts& prompts,
                     common::Progress& progress, NewTestResult& result,
                     bool runNumberOffered = false);

// The run number offered for the next recording: the newest in the run index
// + 1, asking nothing ("1" without an index).
std::string nextRunNumber(const std::filesystem::path& programFolder);

// Enters the current test in the run index. A run number some earlier record
// already has is never shared silently: an offered one moves on to the next
// free number (the test's .CFG is saved with it), a chosen one is kept after
// "Found duplicate Run #.". False after telling the user when the index could
// not be written (the test itself stays).
bool enterRunIndex(shell::AppState& state, bool runNumberOffered, common::Prompts& prompts);

// state holds the specs to carry into the new test; on success it holds the
// new test as the current one (saved, entered in the history log).
NewTestResult DownloadNewTest(shell::AppState& state, LoggerLink& link,
                              const NewTestRequest& request, common::Prompts& prompts,
                              common::Progress& progress);

}  // namespace vnx::logger
