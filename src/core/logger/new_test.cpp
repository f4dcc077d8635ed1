#include "core/logger/new_test.h"

#include <algorithm>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/common/crash_point.h"
#include "core/common/number_text.h"
#include "core/store/install_journal.h"
#include "core/store/run_index.h"
#include "core/store/spec_table.h"

#include "core/channels/channel_pprs.h"
#include "core/channels/logger_spec_fields.h"
#include "core/channels/logger_types.h"
#include "core/channels/master_specs.h"
#include "core/reduction/lap_file.h"
#include "core/reduction/noise_spikes.h"
#include "core/reduction/redetermine_runs.h"
#include "core/store/spec_file.h"
#include "core/store/spec_file_internal.h"

namespace vnx::logger {

namespace fs = std::filesystem;
using store::beginInstall;
using store::endInstall;
using store::existingTestFile;
using store::InstallLock;
using store::recoverInterruptedInstalls;
using store::scratchBase;
using store::withExtension;

namespace {

constexpr const char* kExtensions[] = {".DAT", ".LAP", ".CFG"};

void removeQuietly(const fs::path& p) {
  std::error_code ec;
  fs::remove(p, ec);
}

// Both names lead to one file (the same name, or one spelling on a file system that ignores case).
bool sameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  return a == b || fs::equivalent(a, b, ec);
}

// A test saved into the shipped examples lands in another folder: its .CFG
// would part from the .DAT and .LAP renamed in here.
std::string examplesTargetError(const fs::path& cfg) {
  if (!store::detail::examplesRedirect(cfg)) return {};
  return "New tests can't be put in the examples folder " + cfg.parent_path().string() +
         "; choose another folder.";
}

}  // namespace

std::string installNewTest(shell::AppState& state, const fs::path& scratch, const fs::path& cfg,
                           common::Prompts& prompts) {
  const fs::path finalBase = cfg.parent_path() / cfg.stem();
  const fs::path backupBase = scratchBase(cfg, "~bk-");
  struct Slot {
    const char* ext;
    fs::path old;     // the earlier test's file, if any
    fs::path backup;  // the earlier file, while the new one may still be withdrawn
    fs::path target;  // where the new file goes
  };
  // The .CFG needs no copy: it is saved last, atomically, and a failed save leaves it as it was.
  std::vector<Slot> slots;
  for (const char* ext : {".DAT", ".LAP"})
    slots.push_back({ext, existingTestFile(finalBase, ext), withExtension(backupBase, ext),
                     withExtension(finalBase, ext)});
  if (std::string error = examplesTargetError(cfg); !error.empty()) return error;
  const InstallLock lock(cfg.parent_path());
  if (lock.busy())
    return "Another new test is being put in place in " + cfg.parent_path().string() +
           "; try again when it has finished.";
  // A journal not yet acted on must not be overwritten: it knows the earlier files.
  std::error_code markerEc;
  if (fs::exists(scratchBase(cfg, "~in-"), markerEc))
    return "An earlier download into " + cfg.stem().string() +
           " was cut short and is put right at the next start; nothing was changed.";
  // The journal first: a crash from here on is finished or undone at the next start.
  if (std::string error = beginInstall(cfg); !error.empty()) return error;
  common::crashPoint();
  auto removeBackups = [&] {
    for (const Slot& s : slots) removeQuietly(s.backup);
    common::crashPoint();
    endInstall(cfg);
  };
  // A second name (or a copy where links are not possible), not a move: the
  // earlier test stays whole under its own names until each file is renamed over.
  for (const Slot& s : slots) {
    removeQuietly(s.backup);  // a stale one would be taken for the earlier file
    if (s.old.empty()) continue;
    std::error_code ec;
    fs::create_hard_link(s.old, s.backup, ec);
    common::crashPoint();
    if (!ec) continue;
    const auto copied = common::copyFileAtomic(s.old, s.backup);
    if (!copied) {
      removeBackups();
      return "can't keep a copy of " + s.old.string() + ": " + copied.error;
    }
  }
  std::size_t placed = 0;
  // False when an earlier file could not be put back: its backup and the
  // journal then stay, and the next start tries again.
  auto withdraw = [&] {
    bool restored = true;
    for (std::size_t i = 0; i < placed; ++i) {
      const Slot& s = slots[i];
      if (s.old.empty() || !sameFile(s.old, s.target)) removeQuietly(s.target);
      std::error_code ec;
      if (!s.old.empty()) fs::rename(s.backup, s.old, ec);
      if (ec) restored = false;
    }
    if (restored) removeBackups();
    return restored;
  };
  const std::string notRestored =
      " The earlier files of the test could not all be put back; they are put back at the next "
      "start.";
  for (; placed < slots.size(); ++placed) {
    std::error_code ec;
    fs::rename(withExtension(scratch, slots[placed].ext), slots[placed].target, ec);
    common::crashPoint();
    if (ec) {
      const std::string why = "can't rename the new test into place: " + ec.message();
      return withdraw() ? why : why + notRestored;
    }
  }
  // The new test is now the current one; a save under another current test's
  // name would copy that test's .DAT and .LAP over the ones just downloaded.
  const fs::path oldCfg = existingTestFile(finalBase, ".CFG");
  const std::string previousPath = state.CurrentTestPath;
  state.CurrentTestPath = cfg.string();
  const auto saved = store::SaveSpecFile(state, store::SaveMode::Named, cfg.string(), prompts);
  std::error_code ec;
  if (saved.failed || !fs::exists(cfg, ec) || !sameFile(saved.path, cfg)) {
    state.CurrentTestPath = previousPath;
    const std::string why = "can't write " + cfg.string();
    return withdraw() ? why : why + notRestored;
  }
  // An earlier file whose extension was spelt in another case is not replaced by the rename.
  for (const Slot& s : slots)
    if (!s.old.empty() && !sameFile(s.old, s.target)) removeQuietly(s.old);
  if (!oldCfg.empty() && !sameFile(oldCfg, cfg)) removeQuietly(oldCfg);
  common::crashPoint();
  removeBackups();
  return {};
}

LinkSettings linkSettingsOf(const shell::AppState& state) {
  LinkSettings s;
  s.baud = state.prefs.prefs[kPrefFastLink] == 1 ? 38400 : 9600;
  s.handshakeLines = state.prefs.prefs[kPrefIsolatorPower] == 1;
  s.fixedPort = state.prefs.prefs[kPrefAutoCheckPorts] == 1;
  return s;
}

std::string notRespondingText() {
  const std::string br(common::kLineBreak);
  return "Varnix Not Responding. Possible reasons include:" + br +
         " -  Varnix power or communications serial cable not connected." + br +
         " -  Varnix recorded less than 10 seconds of data." + br +
         " -  Varnix not ready.  LEDs must stop flashing before downloading.  After powering up "
         "the "
         "Varnix, wait at least 10 seconds (30 seconds for 512K systems) before trying to download "
         "data." +
         br + br +
         "Investigate the cause of this error and try again (answer Yes below).  If the problem "
         "persists, disconnect power or turn power off to the Varnix.  This will reset it without "
         "loosing any data, so you can try again." +
         br + br +
         "If this doesn't work, you will have to press the Clear Memory button on the Varnix.  "
         "This "
         "resets the Varnix, but you WILL loose your data.";
}

NewTestResult DownloadNewTest(shell::AppState& state, LoggerLink& link,
                              const NewTestRequest& request, common::Prompts& prompts,
                              common::Progress& progress) {
  NewTestResult result;
  const fs::path cfg = request.cfg;
  const fs::path tempBase = newTestScratch(cfg);
  result.error = checkNewTestTarget(cfg, request.replace);
  if (!result.error.empty()) return result;

  // 1. Identify.
  const IdentifyResult id = IdentifyLogger(link, request.identify);
  if (!id.ok) {
    link.close();
    result.aborted = id.aborted;
    result.error = id.aborted ? "aborted" : notRespondingText() + "\n\n(" + id.error + ")";
    return result;
  }
  result.identity = id.identity;
  result.device = request.identify.devices[id.portIndex];
  if (request.download.status) request.download.status(0, id.identity.statusLine());

  // 2. The logger type of the specs must fit the box.
  channels::LoggerSpecs specs = channels::loggerSpecsOf(state);
  if (id.identity.secondGeneration() && specs.type() != channels::kVarnixII) {
    prompts.message(id.identity.versionText() + " not " + specs.fields[0],
                    "This appears to be a 30 channel Varnix, but the Varnix configuration is for a "
                    "smaller Varnix.  When this screen clears, select No at the next screen.  Then "
                    "change the Varnix configuration by clicking on Varnix at the top of the Main "
                    "Screen and try again.");
    if (prompts.ask("Continue anyway ?", "Continue anyway ?", common::Buttons::YesNo,
                    common::Icon::Question) != common::Answer::Yes) {
      link.abortTransfer();
      link.close();
      result.cancelled = true;
      result.error = "The logger specs are for a smaller Varnix; nothing was downloaded.";
      return result;
    }
    channels::setLoggerField(specs, 0, std::to_string(channels::kVarnixII));
    channels::storeLoggerSpecs(state, specs);
  }
  const channels::ChannelPPRs pprs = channels::GetChannelPPRs(state);

  // 3. Download into a scratch .DAT beside the target.
  for (const char* ext : kExtensions) removeQuietly(withExtension(tempBase, ext));
  const fs::path tempDat = withExtension(tempBase, ".DAT");
  result.download = DownloadRecording(link, id.identity, tempDat, state.channels, pprs,
                                      request.download, prompts);
  link.close();
  auto cleanTemp = [&] {
    for (const char* ext : kExtensions) removeQuietly(withExtension(tempBase, ext));
  };
  if (!result.download.ok) {
    cleanTemp();
    result.aborted = result.download.aborted;
    result.cancelled = result.download.cancelled;
    result.error = result.download.error;
    return result;
  }

  if (request.afterDownload) request.afterDownload(state);
  // 4..6. Noise spikes, laps, into place, into the run index.
  completeNewTest(state, tempBase, cfg, prompts, progress, result, request.runNumberOffered);
  return result;
}

std::string checkNewTestTarget(const fs::path& cfg, bool replace) {
  const fs::path folder = cfg.parent_path();
  const fs::path finalBase = folder / cfg.stem();
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return "The folder " + folder.string() + " does not exist.";
  if (std::string error = examplesTargetError(cfg); !error.empty()) return error;
  recoverInterruptedInstalls(folder);  // an earlier install a crash cut short
  if (!replace)
    for (const char* ext : kExtensions)
      if (!existingTestFile(finalBase, ext).empty())
        return "A test named " + cfg.stem().string() + " already exists in " + folder.string() +
               "; it was left as it is.";
  return {};
}

fs::path newTestScratch(const fs::path& cfg) {
  return scratchBase(cfg, "~dl-");
}

void completeNewTest(shell::AppState& state, const fs::path& tempBase, const fs::path& cfg,
                     common::Prompts& prompts, common::Progress& progress, NewTestResult& result,
                     bool runNumberOffered) {
  const fs::path tempDat = withExtension(tempBase, ".DAT");
  std::error_code ec;
  auto cleanTemp = [&] {
    for (const char* ext : kExtensions) removeQuietly(withExtension(tempBase, ext));
  };
  // 4. Noise spikes on the RPM channels: edit or only check, as the preference says.
  reduction::NoiseOptions noise;
  noise.edit = state.prefs.prefs[4] == 1;
  noise.preference = noise.edit ? 1 : 0;
  const auto noiseResult =
      reduction::EditNoiseSpikes(tempDat, state.channels, noise, prompts, &progress);
  if (noiseResult.aborted) {
    cleanTemp();
    result.aborted = true;
    result.error = "aborted";
    return;
  }
  result.noiseRepairs = noiseResult.written ? noiseResult.total() : 0;

  // 5. Laps, from the specs in state and the new .DAT.
  const auto runs =
      reduction::redetermineRuns(state, tempDat, reduction::RunOptions{}, prompts, &progress);
  if (runs.written)
    result.laps = state.numberOfRuns;
  else
    result.lapNote = runs.error.empty() ? "no laps were found" : runs.error;
  // Every test has its three files: without laps the .LAP holds none.
  if (!fs::exists(withExtension(tempBase, ".LAP"), ec)) {
    const auto lap =
        reduction::WriteLapFile(withExtension(tempBase, ".LAP"), reduction::RunTable{});
    if (!lap.file) {
      cleanTemp();
      result.error =
          "can't write " + withExtension(tempBase, ".LAP").string() + ": " + lap.file.error;
      return;
    }
  }

  // 6. Into place.
  result.error = installNewTest(state, tempBase, cfg, prompts);
  cleanTemp();
  if (!result.error.empty()) return;
  result.ok = true;
  enterRunIndex(state, runNumberOffered, prompts);
}

namespace {

long long largestRunNumber(const store::RunIndex& index) {
  long long largest = 0;
  for (const auto& r : index.records)
    if (const auto n = common::parseWholeNumber(r.runNumber)) largest = std::max(largest, *n);
  return largest;
}

}  // namespace

std::string nextRunNumber(const fs::path& programFolder) {
  common::SilentPrompts silent;
  return store::proposeRunNumber(programFolder, silent);
}

bool enterRunIndex(shell::AppState& state, bool runNumberOffered, common::Prompts& prompts) {
  std::string& run = state.specs[static_cast<std::size_t>(store::specPos(5, 1))];
  if (const auto index = store::readRunIndex(state.programFolder)) {
    bool taken = false;
    for (const auto& r : index->records) taken = taken || store::sameRunNumber(r.runNumber, run);
    if (taken && runNumberOffered) {
      // Another recording took the number while this one was made.
      const std::string was = run;
      run = std::to_string(largestRunNumber(*index) + 1);
      store::SaveSpecFile(state, store::SaveMode::OwnFile, {}, prompts);
      prompts.message("Run #", "Run # " + was +
                                   " was taken by another recording meanwhile; this run is Run # " +
                                   run + ".");
    } else if (taken) {
      prompts.message("", "Found duplicate Run #.");
    }
  }
  const common::FileResult added = store::AddRun(state);
  if (added) return true;
  prompts.message("Run Log",
                  "The new test was saved, but it could not be entered in the Run Log (" +
                      store::runIndexPath(state.programFolder).string() + "): " + added.error,
                  common::Icon::Warning);
  return false;
}

}  // namespace vnx::logger
