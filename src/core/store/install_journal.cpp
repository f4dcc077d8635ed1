#include "core/store/install_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "core/common/atomic_file.h"
#include "core/common/temporary_files.h"
#include "core/common/text_file.h"

namespace vnx::store {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMarkerTag = "~in-";
constexpr const char* kBackupTag = "~bk-";
constexpr const char* kScratchTag = "~dl-";

constexpr const char* kExts[] = {".DAT", ".LAP", ".CFG"};

std::string lowerExtension(const char* ext) {
  std::string lower = ext;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower;
}

// Which file stands under a name: its size and a hash of its bytes. Inode
// numbers and times would say more cheaply, but some file systems (FAT on a
// memory stick) number files afresh at each mount, and recovery runs after a
// restart: a test's own files would then pass for the download.
std::string identityOfFile(const fs::path& file) {
  if (file.empty()) return "none";
  // A pipe or device under a test's name would never end: known by its kind only.
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return "not a file";
  std::ifstream in(file, std::ios::binary);
  if (!in) return "unreadable";
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
  std::uint64_t size = 0;
  char buf[65536];
  while (in) {
    in.read(buf, sizeof buf);
    const std::streamsize n = in.gcount();
    for (std::streamsize i = 0; i < n; ++i) {
      hash ^= static_cast<unsigned char>(buf[i]);
      hash *= 1099511628211ull;
    }
    size += static_cast<std::uint64_t>(n);
  }
  if (in.bad()) return "unreadable";
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::to_string(size) + " " + hex;
}

std::string identityOf(const fs::path& base, const char* ext) {
  return identityOfFile(existingTestFile(base, ext));
}

fs::path markerOf(const fs::path& cfg) {
  return scratchBase(cfg, kMarkerTag);
}

constexpr const char* kTrimKind = "trim";

// A trim's files are made from the earlier ones: each backup is renamed over
// the trim's file, and a file the trim made where there was none goes. A
// changed file without a backup is the only copy left of its data: it stays.
bool restoreTrimmed(const fs::path& base, const fs::path& backupBase,
                    const std::vector<std::string>& before) {
  std::error_code ec;
  bool restored = true;
  for (std::size_t i = 0; i < 2; ++i) {
    const char* ext = kExts[i];
    const fs::path backup = withExtension(backupBase, ext);
    const fs::path current = existingTestFile(base, ext);
    const bool changed = !current.empty() && identityOfFile(current) != before[i];
    if (before[i] == "none") {
      if (changed) fs::remove(current, ec);
      fs::remove(backup, ec);  // not this trim's
      continue;
    }
    if (!fs::exists(backup, ec)) {
      if (changed) restored = false;
      continue;
    }
    if (!changed && !current.empty()) {
      fs::remove(backup, ec);  // never replaced: the backup is a second name of it
      continue;
    }
    fs::rename(backup, current.empty() ? withExtension(base, ext) : current, ec);
    if (ec) restored = false;  // the backup may be the only copy: it stays
  }
  return restored;
}

// The download renamed away or never installed: the box still holds the
// recording, and a later download into the name starts afresh.
void removeScratch(const fs::path& cfg) {
  std::error_code ec;
  for (const char* ext : kExts) fs::remove(withExtension(scratchBase(cfg, kScratchTag), ext), ec);
}

Recovery recoverOne(const fs::path& marker, const std::string& name) {
  const fs::path base = marker.parent_path() / name;
  const fs::path cfg = withExtension(base, ".CFG");
  const fs::path backupBase = scratchBase(cfg, kBackupTag);
  std::error_code ec;
  const auto lines = common::readLines(marker);
  if (!lines || lines->size() < 3) {  // cut short while being written: nothing was renamed yet
    fs::remove(marker, ec);
    return Recovery::Undone;
  }
  const std::vector<std::string>& before = *lines;
  if (identityOf(base, ".CFG") != before[2]) {
    // The .CFG was saved: the new test is whole, only the backups are left over,
    // and an earlier file whose extension was spelt in lower case beside it.
    for (std::size_t i = 0; i < 3; ++i) {
      if (i < 2) fs::remove(withExtension(backupBase, kExts[i]), ec);
      const fs::path exact = withExtension(base, kExts[i]);
      const fs::path lower = withExtension(base, lowerExtension(kExts[i]).c_str());
      if (fs::exists(exact, ec) && !fs::equivalent(exact, lower, ec) && fs::exists(lower, ec) &&
          identityOfFile(lower) == before[i])
        fs::remove(lower, ec);
    }
    fs::remove(marker, ec);
    if (before.size() <= 3) removeScratch(cfg);
    return Recovery::Finished;
  }
  if (before.size() > 3 && before[3] == kTrimKind) {
    if (!restoreTrimmed(base, backupBase, before)) return Recovery::Stuck;
    fs::remove(marker, ec);
    return Recovery::Undone;
  }
  const fs::path scratch = scratchBase(cfg, kScratchTag);
  bool restored = true;
  for (std::size_t i = 0; i < 2; ++i) {
    const char* ext = kExts[i];
    const fs::path backup = withExtension(backupBase, ext);
    // A file that is not the one recorded before is the download, renamed into
    // place: it goes back to its scratch name.
    const fs::path current = existingTestFile(base, ext);
    if (!current.empty() && identityOf(base, ext) != before[i])
      fs::rename(current, withExtension(scratch, ext), ec);
    // Without an earlier file a backup is not this install's: it is not put in place.
    if (before[i] == "none" || !fs::exists(backup, ec)) continue;
    if (identityOf(base, ext) == before[i]) {
      fs::remove(backup, ec);  // never replaced: the backup is a second name of it
    } else {
      fs::rename(backup, withExtension(base, ext), ec);
      if (ec) restored = false;  // the backup may be the only copy: it stays
    }
  }
  if (!restored) return Recovery::Stuck;
  fs::remove(marker, ec);
  removeScratch(cfg);
  return Recovery::Undone;
}

// A test file, or one of the names a test passes through (".~in-", ".~bk-", ".~dl-").
bool isTestFileName(const std::string& name) {
  for (const char* tag : {kMarkerTag, kBackupTag, kScratchTag})
    if (name.size() > 5 && name[0] == '.' && name.compare(1, 4, tag) == 0) return true;
  if (name.size() < 5) return false;
  const std::string ext = name.substr(name.size() - 4);
  for (const char* e : {".DAT", ".LAP", ".CFG"})
    if (ext == e || ext == lowerExtension(e)) return true;
  return false;
}

void removeStrayBackups(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  const fs::path backupBase = folder / ("." + std::string(kBackupTag) + name);
  for (const char* ext : {".DAT", ".LAP"}) fs::remove(withExtension(backupBase, ext), ec);
}

}  // namespace

InstallLock::InstallLock(const fs::path& folder) {
  // The folder itself is locked, so no lock file is left among the tests.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    fd_ = fd;
    return;
  }
  busy_ = errno == EWOULDBLOCK;
  ::close(fd);
}

InstallLock::~InstallLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

fs::path withExtension(const fs::path& base, const char* ext) {
  fs::path p = base;
  p += ext;
  return p;
}

fs::path existingTestFile(const fs::path& base, const char* ext) {
  std::error_code ec;
  const fs::path exact = withExtension(base, ext);
  if (fs::exists(exact, ec)) return exact;
  const fs::path low = withExtension(base, lowerExtension(ext).c_str());
  if (fs::exists(low, ec)) return low;
  return {};
}

fs::path scratchBase(const fs::path& cfg, const char* tag) {
  return cfg.parent_path() / ("." + std::string(tag) + cfg.stem().string());
}

std::string beginInstall(const fs::path& cfg, JournalKind kind) {
  const fs::path base = cfg.parent_path() / cfg.stem();
  std::string text;
  for (const char* ext : kExts) text += identityOf(base, ext) + "\r\n";
  if (kind == JournalKind::Trim) text += std::string(kTrimKind) + "\r\n";
  const auto written = common::writeFileAtomic(markerOf(cfg), text);
  return written ? std::string() : "can't write " + markerOf(cfg).string() + ": " + written.error;
}

void endInstall(const fs::path& cfg) {
  std::error_code ec;
  fs::remove(markerOf(cfg), ec);
}

fs::path backupFile(const fs::path& cfg, const char* ext) {
  return withExtension(scratchBase(cfg, kBackupTag), ext);
}

Recovery recoverInstall(const fs::path& cfg) {
  const fs::path marker = markerOf(cfg);
  std::error_code ec;
  if (!fs::exists(marker, ec)) return Recovery::Finished;
  return recoverOne(marker, cfg.stem().string());
}

std::vector<std::string> recoverInterruptedInstalls(const fs::path& folder) {
  std::vector<std::string> recovered, stray;
  std::vector<fs::path> temporaries;
  const InstallLock lock(folder);
  if (lock.busy()) return recovered;  // an install is running there; a later start sees to it
  const std::string marker = "." + std::string(kMarkerTag);
  const std::string backup = "." + std::string(kBackupTag);
  auto nameAfter = [](const std::string& file, const std::string& prefix) -> std::string {
    if (file.size() <= prefix.size() || file.compare(0, prefix.size(), prefix) != 0) return {};
    return file.substr(prefix.size());
  };
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
    const std::string file = it->path().filename().string();
    if (const std::string target = common::temporaryTarget(file);
        !target.empty() && isTestFileName(target))
      temporaries.push_back(it->path());
    else if (std::string name = nameAfter(file, marker); !name.empty())
      recovered.push_back(std::move(name));
    else if (std::string b = nameAfter(file, backup); b.size() > 4)
      stray.push_back(b.substr(0, b.size() - 4));  // less ".DAT" / ".LAP"
  }
  // With the folder locked every marker is a crashed install's. Where it can't
  // be locked, a marker written moments ago may belong to an install still
  // running in another process: leave it to that process.
  const std::vector<std::string> marked = recovered;
  if (!lock.held()) {
    const auto now = fs::file_time_type::clock::now();
    std::erase_if(recovered, [&](const std::string& name) {
      const auto written = fs::last_write_time(folder / (marker + name), ec);
      return !ec && now - written < std::chrono::seconds(10);
    });
  }
  std::vector<std::string> unfinished;
  for (const std::string& name : recovered)
    if (recoverOne(folder / (marker + name), name) == Recovery::Stuck) unfinished.push_back(name);
  // Backups without a marker outlived a finished install (an install makes
  // them only after its marker, and keeps both while any may still be needed).
  if (lock.held())
    for (const std::string& name : stray)
      if (std::find(marked.begin(), marked.end(), name) == marked.end())
        removeStrayBackups(folder, name);
  // Half-written files of a writer that died; a live writer holds its own.
  for (const fs::path& file : temporaries) common::removeIfAbandoned(file);
  std::erase_if(recovered, [&](const std::string& name) {
    return std::find(unfinished.begin(), unfinished.end(), name) != unfinished.end();
  });
  return recovered;
}

}  // namespace vnx::store
