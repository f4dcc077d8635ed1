#include "core/reduction/trim_journal.h"

#include <system_error>
#include <utility>

#include "core/common/atomic_file.h"
#include "core/reduction/lap_file.h"

namespace vnx::reduction {

namespace fs = std::filesystem;

TrimJournal::TrimJournal(fs::path cfg) : cfg_(std::move(cfg)) {}

TrimJournal::~TrimJournal() = default;

std::string TrimJournal::begin() {
  const fs::path folder = cfg_.parent_path();
  lock_ = std::make_unique<store::InstallLock>(folder);
  if (lock_->busy())
    return "Another test is being changed in " + folder.string() +
           "; try again when it has finished.";
  std::error_code ec;
  if (fs::exists(store::scratchBase(cfg_, "~in-"), ec)) {
    // With the folder locked a journal left behind is a crashed change's, and
    // the earlier files it knows must be put right before this one begins.
    if (!lock_->held() || store::recoverInstall(cfg_) == store::Recovery::Stuck)
      return "An earlier change to " + cfg_.stem().string() +
             " was cut short and is put right at the next start; nothing was changed.";
  }
  const fs::path base = cfg_.parent_path() / cfg_.stem();
  for (const char* ext : {".DAT", ".LAP"}) fs::remove(store::backupFile(cfg_, ext), ec);
  if (std::string error = store::beginInstall(cfg_, store::JournalKind::Trim); !error.empty())
    return error;
  begun_ = true;
  // A second name (or a copy where links are not possible): the cut and the
  // .LAP write replace a test's file by a rename, so it keeps the old contents.
  for (const char* ext : {".DAT", ".LAP"}) {
    const fs::path file = store::existingTestFile(base, ext);
    if (file.empty()) continue;
    const fs::path backup = store::backupFile(cfg_, ext);
    fs::create_hard_link(file, backup, ec);
    if (!ec) continue;
    const auto copied = common::copyFileAtomic(file, backup);
    if (!copied) {
      rollBack();
      return "The test was not trimmed: no safety copy of " + file.string() +
             " could be made: " + copied.error;
    }
  }
  return {};
}

void TrimJournal::commit() {
  if (!begun_) return;
  store::endInstall(cfg_);
  std::error_code ec;
  for (const char* ext : {".DAT", ".LAP"}) fs::remove(store::backupFile(cfg_, ext), ec);
  begun_ = false;
}

store::Recovery TrimJournal::rollBack() {
  if (!begun_) return store::Recovery::Undone;
  begun_ = false;
  return store::recoverInstall(cfg_);
}

namespace {

std::string stuckMessage(const fs::path& cfg) {
  return "The earlier files of " + cfg.stem().string() +
         " could not be put back yet; they are put back at the next start.";
}

}  // namespace

SafeTrimResult TrimTestSafely(const TrimRequest& request, const SaveTrimmed& save,
                              const RunFinder& findRuns, common::Progress* progress) {
  SafeTrimResult result;
  const fs::path cfg = testFile(request.newTest ? *request.newTest : request.test, ".CFG");
  std::error_code ec;
  if (!fs::is_regular_file(testFile(request.test, ".DAT"), ec)) {
    result.message = "The data file can not be read: " + testFile(request.test, ".DAT").string();
    return result;
  }
  TrimJournal journal(cfg);
  if (std::string error = journal.begin(); !error.empty()) {
    result.message = std::move(error);
    return result;
  }
  result.trim = TrimTest(request, findRuns, progress);
  if (!result.trim.ok) {
    result.message = result.trim.message;
    if (journal.rollBack() == store::Recovery::Stuck) result.message += "\r\n" + stuckMessage(cfg);
    return result;
  }
  if (!save || !save(result.trim)) {
    // A save that wrote the .CFG before it failed keeps the trim: the .CFG
    // must go with the recording it describes.
    const store::Recovery undone = journal.rollBack();
    result.trimmed = undone == store::Recovery::Finished;
    if (undone == store::Recovery::Stuck) result.message = stuckMessage(cfg);
    return result;
  }
  journal.commit();
  result.trimmed = true;
  return result;
}

}  // namespace vnx::reduction
