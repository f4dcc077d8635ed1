#include "core/logger/install_journal.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <system_error>

#include "core/common/atomic_file.h"
#include "core/common/text_file.h"

namespace vnx::logger {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMarkerTag = "~in-";
constexpr const char* kBackupTag = "~bk-";
constexpr const char* kScratchTag = "~dl-";

constexpr const char* kExts[] = {".DAT", ".LAP", ".CFG"};

// Which file stands under a name: an install renames new files over the old
// ones and saves the .CFG through a rename, so the inode changes even when
// size and time do not.
std::string identityOf(const fs::path& base, const char* ext) {
  const fs::path file = existingTestFile(base, ext);
  struct stat st {};
  if (file.empty() || ::stat(file.c_str(), &st) != 0) return "none";
  return std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

fs::path markerOf(const fs::path& cfg) { return scratchBase(cfg, kMarkerTag); }

void recoverOne(const fs::path& marker, const std::string& name) {
  const fs::path base = marker.parent_path() / name;
  const fs::path cfg = withExtension(base, ".CFG");
  const fs::path backupBase = scratchBase(cfg, kBackupTag);
  std::error_code ec;
  const auto lines = common::readLines(marker);
  if (!lines || lines->size() < 3) {  // cut short while being written: nothing was renamed yet
    fs::remove(marker, ec);
    return;
  }
  const std::vector<std::string>& before = *lines;
  if (identityOf(base, ".CFG") != before[2]) {
    // The .CFG was saved: the new test is whole, only the backups are left over.
    for (const char* ext : {".DAT", ".LAP"}) fs::remove(withExtension(backupBase, ext), ec);
    fs::remove(marker, ec);
    return;
  }
  const fs::path scratch = scratchBase(cfg, kScratchTag);
  for (std::size_t i = 0; i < 2; ++i) {
    const char* ext = kExts[i];
    const fs::path backup = withExtension(backupBase, ext);
    // A file that is not the one recorded before is the download, renamed into
    // place: it goes back to its scratch name.
    const fs::path current = existingTestFile(base, ext);
    if (!current.empty() && identityOf(base, ext) != before[i])
      fs::rename(current, withExtension(scratch, ext), ec);
    if (!fs::exists(backup, ec)) continue;
    if (before[i] != "none" && identityOf(base, ext) == before[i])
      fs::remove(backup, ec);  // never replaced: the backup is a second name of it
    else
      fs::rename(backup, withExtension(base, ext), ec);
  }
  fs::remove(marker, ec);
}

void removeStrayBackups(const fs::path& folder, const std::string& name) {
  std::error_code ec;
  const fs::path backupBase = folder / ("." + std::string(kBackupTag) + name);
  for (const char* ext : {".DAT", ".LAP"}) fs::remove(withExtension(backupBase, ext), ec);
}

}  // namespace

fs::path withExtension(const fs::path& base, const char* ext) {
  fs::path p = base;
  p += ext;
  return p;
}

fs::path existingTestFile(const fs::path& base, const char* ext) {
  std::error_code ec;
  const fs::path exact = withExtension(base, ext);
  if (fs::exists(exact, ec)) return exact;
  std::string lower = ext;
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  const fs::path low = withExtension(base, lower.c_str());
  if (fs::exists(low, ec)) return low;
  return {};
}

fs::path scratchBase(const fs::path& cfg, const char* tag) {
  return cfg.parent_path() / ("." + std::string(tag) + cfg.stem().string());
}

std::string beginInstall(const fs::path& cfg) {
  const fs::path base = cfg.parent_path() / cfg.stem();
  std::string text;
  for (const char* ext : kExts) text += identityOf(base, ext) + "\r\n";
  const auto written = common::writeFileAtomic(markerOf(cfg), text);
  return written ? std::string() : "can't write " + markerOf(cfg).string() + ": " + written.error;
}

void endInstall(const fs::path& cfg) {
  std::error_code ec;
  fs::remove(markerOf(cfg), ec);
}

std::vector<std::string> recoverInterruptedInstalls(const fs::path& folder) {
  std::vector<std::string> recovered, stray;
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
    if (std::string name = nameAfter(file, marker); !name.empty())
      recovered.push_back(std::move(name));
    else if (std::string b = nameAfter(file, backup); b.size() > 4)
      stray.push_back(b.substr(0, b.size() - 4));  // less ".DAT" / ".LAP"
  }
  // A marker written moments ago may belong to an install still running in
  // another process (the command-line tool): leave it to that process.
  const std::vector<std::string> marked = recovered;
  const auto now = fs::file_time_type::clock::now();
  std::erase_if(recovered, [&](const std::string& name) {
    const auto written = fs::last_write_time(folder / (marker + name), ec);
    return !ec && now - written < std::chrono::seconds(10);
  });
  for (const std::string& name : recovered) recoverOne(folder / (marker + name), name);
  // Backups without a marker were made before it or outlived a finished install.
  for (const std::string& name : stray)
    if (std::find(marked.begin(), marked.end(), name) == marked.end())
      removeStrayBackups(folder, name);
  return recovered;
}

}  // namespace vnx::logger
