#pragma once
// Trimming a test so that a crash at any point leaves it whole: the test's
// .DAT/.LAP and its .CFG always belong to the same recording.
//
// The journal of new tests (install_journal.h) is written before the first
// file changes, the earlier .DAT/.LAP stay under its backup names, the .CFG is
// saved last and the journal ends after it. The next start (or a failure in
// the same run) then keeps the trim when its .CFG was saved and otherwise puts
// the earlier files back over the trimmed ones.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/common/progress.h"
#include "core/store/install_journal.h"
#include "core/reduction/noise_trim.h"

namespace vnx::reduction {

// One trim's files and journal, step by step. Nothing is undone by the
// destructor: a trim left unfinished is recovered like a crashed one.
class TrimJournal {
 public:
  // cfg: the .CFG of the test whose files the trim writes.
  explicit TrimJournal(std::filesystem::path cfg);
  ~TrimJournal();
  TrimJournal(const TrimJournal&) = delete;
  TrimJournal& operator=(const TrimJournal&) = delete;

  // Locks the folder, writes the journal and keeps the .DAT and .LAP under
  // their backup names. The reason when the trim must not go on (nothing was
  // changed then); empty on success.
  std::string begin();
  // The .CFG is saved: the journal ends, then the backups go.
  void commit();
  // After a failure: keeps the trim when its .CFG was saved after all,
  // otherwise puts the earlier .DAT/.LAP back.
  store::Recovery rollBack();

 private:
  std::filesystem::path cfg_;
  std::unique_ptr<store::InstallLock> lock_;
  bool begun_ = false;
};

struct SafeTrimResult {
  bool trimmed = false;  // the trimmed files and the saved .CFG stand
  std::string
      message;  // why not, when one is to be shown (empty on Cancel or a save that said why)
  TrimResult trim;
};

// Saves the trimmed test's .CFG; false takes the trim back (after telling why,
// or on Cancel).
using SaveTrimmed = std::function<bool(const TrimResult&)>;

// TrimTest under the journal: begin, cut, runs, save, commit; any failure
// rolls back.
SafeTrimResult TrimTestSafely(const TrimRequest& request, const SaveTrimmed& save,
                              const RunFinder& findRuns = {}, common::Progress* progress = nullptr);

}  // namespace vnx::reduction
