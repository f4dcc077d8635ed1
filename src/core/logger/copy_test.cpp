#include "core/logger/copy_test.h"

#include <system_error>

#include "core/common/atomic_file.h"
#include "core/common/paths.h"
#include "core/logger/new_test.h"
#include "core/store/install_journal.h"
#include "core/store/spec_file.h"

namespace vnx::logger {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCompanions[] = {".DAT", ".LAP"};

// The test's own file of that kind, its name in any case.
fs::path companionOf(const fs::path& cfg, const char* ext) {
  const auto found = common::findIgnoringCase(cfg.parent_path(), cfg.stem().string() + ext);
  // Whatever stands under the name counts: one that can't be copied fails the copy.
  return found.value_or(fs::path());
}

CopyTestResult failed(std::string error) {
  CopyTestResult r;
  r.error = std::move(error);
  return r;
}

}  // namespace

CopyTestResult saveTestWithCopies(shell::AppState& state, const fs::path& from, const fs::path& cfg,
                                  common::Prompts& prompts) {
  const fs::path sources[] = {companionOf(from, kCompanions[0]), companionOf(from, kCompanions[1])};
  const fs::path targetBase = cfg.parent_path() / cfg.stem();
  store::recoverInterruptedInstalls(cfg.parent_path());  // an earlier install a crash cut short
  const bool whole = !sources[0].empty() && !sources[1].empty();
  if (!whole)
    // Specs without all of their data (an older file on its own): no data file
    // of the target may be left beside them.
    for (const char* ext : kCompanions)
      if (const fs::path stale = store::existingTestFile(targetBase, ext); !stale.empty())
        return failed(stale.string() +
                      " would stay beside specs of another test; nothing was written");

  // Fresh copies under the hidden scratch names first: the new test never
  // shares a file with the old one, whatever the spelling of the two names.
  const fs::path scratch = newTestScratch(cfg);
  auto removeScratch = [&] {
    std::error_code ec;
    for (const char* ext : kCompanions) fs::remove(store::withExtension(scratch, ext), ec);
  };
  for (std::size_t i = 0; i < 2; ++i) {
    if (sources[i].empty()) continue;
    const auto copied =
        common::copyFileAtomic(sources[i], store::withExtension(scratch, kCompanions[i]));
    if (!copied) {
      removeScratch();
      return failed("can't copy " + sources[i].string() + ": " + copied.error +
                    "; nothing was written");
    }
  }
  CopyTestResult r;
  if (whole) {
    // Put in place under the journal, like a new test.
    const std::string error = installNewTest(state, scratch, cfg, prompts);
    removeScratch();
    if (!error.empty()) return failed(error);
    r.ok = true;
    r.path = cfg.string();
    return r;
  }
  // The .CFG, then what data there is: the current path is the target, so the
  // save copies nothing itself.
  const std::string previous = state.CurrentTestPath;
  state.CurrentTestPath = cfg.string();
  const auto saved = store::SaveSpecFile(state, store::SaveMode::Named, cfg.string(), prompts);
  if (saved.failed) {
    state.CurrentTestPath = previous;
    removeScratch();
    return failed("can't write " + cfg.string());
  }
  const fs::path written = fs::path(saved.path);
  for (std::size_t i = 0; i < 2; ++i) {
    if (sources[i].empty()) continue;
    std::error_code ec;
    const fs::path target = written.parent_path() / (written.stem().string() + kCompanions[i]);
    fs::rename(store::withExtension(scratch, kCompanions[i]), target, ec);
    if (ec) {
      removeScratch();
      return failed("can't put " + target.string() + " in place: " + ec.message());
    }
  }
  prompts.message("", "Problem copying either the '.DAT' and '.LAP' file for this file.");
  r.ok = true;
  r.path = saved.path;
  return r;
}

}  // namespace vnx::logger
