#pragma once
// The file names a new test passes through on its way into place, and the
// journal that lets a later start finish or undo an install a crash cut short.
//
// installNewTest keeps the earlier .DAT/.LAP under ".~bk-NAME.*", renames the
// downloaded ".~dl-NAME.*" over the test's files and saves the .CFG last. A
// marker ".~in-NAME" lives from before the first rename until the .CFG is
// saved; it records which .CFG was there before, so recovery can tell a save
// that happened (keep the new test) from one that did not (put the earlier
// files back: a .CFG must never be paired with another recording's data).

#include <filesystem>
#include <string>
#include <vector>

namespace vnx::store {

// base + ext ("Session" + ".DAT").
std::filesystem::path withExtension(const std::filesystem::path& base, const char* ext);
// The test file base + ext, or the same with the extension in lower case; empty when neither
// exists.
std::filesystem::path existingTestFile(const std::filesystem::path& base, const char* ext);
// folder / ".<tag>NAME" for the test cfg. Names starting with a dot are never
// listed by the library or a search, so a leftover is never taken for a test.
std::filesystem::path scratchBase(const std::filesystem::path& cfg, const char* tag);

// Held by an install and by a recovery over one folder, so that a recovery
// never acts on an install still running in another process (or one waiting
// on a question). The kernel drops it when its process ends, crash or not.
class InstallLock {
 public:
  explicit InstallLock(const std::filesystem::path& folder);
  ~InstallLock();
  InstallLock(const InstallLock&) = delete;
  InstallLock& operator=(const InstallLock&) = delete;
  bool held() const { return fd_ >= 0; }
  bool busy() const { return busy_; }  // another install or recovery holds it

 private:
  int fd_ = -1;
  bool busy_ = false;  // neither held nor busy: the folder can't be locked
};

// What the journal guards. A download's new files came from the box and are
// kept on an undo; a trim's are made from the earlier ones, which the undo
// puts back over them.
enum class JournalKind { Download, Trim };

// Writes the marker for cfg (atomically); the error text, empty on success.
std::string beginInstall(const std::filesystem::path& cfg,
                         JournalKind kind = JournalKind::Download);
void endInstall(const std::filesystem::path& cfg);

// The earlier file kept while an install or a trim may still be undone.
std::filesystem::path backupFile(const std::filesystem::path& cfg, const char* ext);

enum class Recovery {
  Finished,  // the .CFG was saved (or there was no journal): the new files stand
  Undone,    // the earlier files are back
  Stuck,     // an earlier file could not be put back: the journal stays
};
// Finishes or undoes the one install or trim of cfg as recoverInterruptedInstalls
// would; the caller holds the folder's InstallLock.
Recovery recoverInstall(const std::filesystem::path& cfg);

// Finishes or undoes every install in folder that a crash interrupted: when
// the .CFG was saved, the backups go; otherwise the earlier .DAT/.LAP are put
// back. Either way the download's ".~dl-" files go (the box still holds the
// recording), and so do half-written temporary files of the folder's tests
// that no running writer holds. A file's identity is its size and contents, as
// inode numbers need not survive the restart. A trim is undone the same way,
// its own files replaced by the earlier ones. Nothing is done while another
// install holds the folder. Returns the names of the tests recovered.
std::vector<std::string> recoverInterruptedInstalls(const std::filesystem::path& folder);

}  // namespace vnx::store
