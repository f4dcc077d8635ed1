#include "core/common/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <functional>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/common/crash_point.h"
#include "core/common/temporary_files.h"

namespace vnx::common {

namespace {

FileResult failure(int errorNumber) {
  FileResult result;
  result.errorNumber = errorNumber;
  result.error = std::error_code(errorNumber, std::generic_category()).message();
  return result;
}

FileResult failure(int errorNumber, std::string text) {
  FileResult result;
  result.errorNumber = errorNumber;
  result.error = std::move(text);
  return result;
}

FileResult success() {
  FileResult result;
  result.ok = true;
  return result;
}

// Six characters that make the temporary name unique among concurrent writers;
// O_EXCL does the real work, this only makes collisions rare.
std::string randomSuffix() {
  static std::atomic<unsigned long long> counter{0};
  static const unsigned long long seed =
      (static_cast<unsigned long long>(std::random_device{}()) << 32) ^
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      static_cast<unsigned long long>(::getpid());
  std::mt19937_64 rng(seed + counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(6, 'x');
  for (char& c : suffix) c = kChars[rng() % (sizeof kChars - 1)];
  return suffix;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

constexpr std::string_view kTempMark = ".tmp-";
constexpr std::size_t kSuffixLength = 6;

// Writes the temporary file through fill (0, or the errno of what failed) and
// renames it over path.
FileResult replaceFile(const std::filesystem::path& path, const std::function<int(int)>& fill) {
  const std::string fileName = path.filename().native();
  if (fileName.empty() || fileName == "." || fileName == "..") return failure(EISDIR);
  const std::filesystem::path folder =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");

  // The target as it is now: never write through a link (a name read from a
  // file must not redirect a write), never replace a folder, and keep the
  // permissions of a file that is being replaced.
  struct stat target {};
  bool targetExists = false;
  if (::lstat(path.c_str(), &target) == 0) {
    targetExists = true;
    if (S_ISLNK(target.st_mode)) return failure(EPERM, "refusing to replace a symbolic link");
    if (S_ISDIR(target.st_mode)) return failure(EISDIR);
    if (!S_ISREG(target.st_mode)) return failure(EPERM, "refusing to replace a special file");
  } else if (errno != ENOENT) {
    return failure(errno);
  }

  // ".name.tmp-XXXXXX", the name shortened so that the whole stays a legal name.
  constexpr std::size_t kNameMax = 255;
  constexpr std::size_t kDecoration = 1 + kTempMark.size() + kSuffixLength;
  const std::string stem = fileName.substr(0, std::min(fileName.size(), kNameMax - kDecoration));

  // A new file gets 0644 less the umask (the kernel applies it at creation).
  const mode_t createMode = 0644;
  std::filesystem::path tempPath;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tempPath = folder / ("." + stem + std::string(kTempMark) + randomSuffix());
    fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, createMode);
    if (fd < 0 && errno != EEXIST) return failure(errno);
  }
  if (fd < 0) return failure(EEXIST);
  // Held while the file is written: a clean-up after a crash removes only
  // temporary files that no running writer holds.
  ::flock(fd, LOCK_EX | LOCK_NB);

  auto abandon = [&](int errorNumber) {
    if (fd >= 0) ::close(fd);
    ::unlink(tempPath.c_str());
    return failure(errorNumber);
  };

  if (targetExists) {
    // Ownership is kept where we may (root replacing another user's file);
    // failing that the file simply belongs to us, as any new file would.
    if (target.st_uid != ::geteuid() || target.st_gid != ::getegid()) {
      [[maybe_unused]] const int ignored = ::fchown(fd, target.st_uid, target.st_gid);
    }
    if (::fchmod(fd, target.st_mode & 07777) != 0) return abandon(errno);
  }
  if (const int error = fill(fd); error != 0) return abandon(error);
  if (::fsync(fd) != 0) return abandon(errno);
  crashPoint();
  // Renamed while still held, so no clean-up can take it for abandoned.
  if (::rename(tempPath.c_str(), path.c_str()) != 0) return abandon(errno);
  crashPoint();
  ::close(fd);  // the bytes were synced: a late error here loses nothing

  // The rename is durable once the folder is flushed. The new file is in place
  // whatever this returns, so a folder that cannot be synced (some file
  // systems refuse) is not reported as a failed write.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return success();
}

// Copies the rest of in to out a bounded piece at a time: in the kernel where
// it can, else through a small buffer. 0 or the errno of what failed.
int copyContents(int in, int out) {
  constexpr std::size_t kChunk = 1 << 20;
  bool kernelCopy = true;
  std::vector<char> buffer;
  for (;;) {
    if (kernelCopy) {
      const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0);
      if (n > 0) continue;
      if (n == 0) return 0;
      if (errno == EINTR) continue;
      if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP &&
          errno != EBADF)
        return errno;
      kernelCopy = false;  // nothing was copied by the failed call: go on by hand
      buffer.resize(kChunk);
    }
    const ssize_t n = ::read(in, buffer.data(), buffer.size());
    if (n == 0) return 0;
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (!writeAll(out, std::string_view(buffer.data(), static_cast<std::size_t>(n)))) return errno;
  }
}

}  // namespace

FileResult writeFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
  return replaceFile(path, [&](int fd) { return writeAll(fd, bytes) ? 0 : errno; });
}

FileResult copyFileAtomic(const std::filesystem::path& from, const std::filesystem::path& to) {
  // The same file under another spelling (a case-insensitive file system, a
  // link, "a/../a") is left alone: rewriting it would gain nothing and risk it.
  std::error_code ec;
  if (std::filesystem::equivalent(from, to, ec) && !ec) return success();

  // Non-blocking so that a pipe under the name is refused, not waited on.
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return failure(errno);
  struct stat st {};
  FileResult result;
  if (::fstat(in, &st) != 0)
    result = failure(errno);
  else if (S_ISDIR(st.st_mode))
    result = failure(EISDIR);
  else if (!S_ISREG(st.st_mode))
    result = failure(EINVAL);
  else
    result = replaceFile(to, [&](int out) { return copyContents(in, out); });
  ::close(in);
  return result;
}

std::string temporaryTarget(std::string_view fileName) {
  // ".NAME.tmp-" and a suffix of letters and digits (the binary writer's are digits only).
  const std::size_t mark = fileName.rfind(kTempMark);
  if (mark == std::string_view::npos || mark < 2 || fileName.front() != '.') return {};
  const std::string_view suffix = fileName.substr(mark + kTempMark.size());
  if (suffix.empty() || suffix.size() > 12) return {};
  for (const char c : suffix)
    if (!std::isalnum(static_cast<unsigned char>(c))) return {};
  return std::string(fileName.substr(1, mark - 1));
}

bool removeIfAbandoned(const std::filesystem::path& file) {
  if (temporaryTarget(file.filename().native()).empty()) return false;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  // Held by its writer: not abandoned. The lock stays ours until the file is gone.
  const bool removable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                         ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(file.c_str()) == 0;
  ::close(fd);
  return removable;
}

}  // namespace vnx::common
