/*
 * Reads byte spans of files and replaces binary files through a temporary file. BinaryReplace
 * opens an exclusive temporary file next to the target when it is built, and writes into it by
 * position, either directly or as chunked copies from other files. On commit it syncs that file,
 * renames it over the target and syncs the folder. The first error sticks in result_, which makes
 * later write, copyFrom and commit calls do nothing. The destructor deletes any temporary file
 * still open, so an uncommitted writer leaves the target as it was.
 */
#include "core/reduction/binary_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <random>
#include <system_error>

#include "core/common/crash_point.h"

namespace vnx::reduction {

namespace {

// Uses the system's text for the error number unless a text is given.
common::FileResult failure(int errorNumber, std::string text = {}) {
  common::FileResult r;
  r.errorNumber = errorNumber;
  r.error = text.empty() ? std::error_code(errorNumber, std::generic_category()).message()
                         : std::move(text);
  return r;
}

// copyFrom moves at most this many bytes (1 MiB) per read and per write.
constexpr std::uint64_t kChunk = 1u << 20;

}  // namespace

std::optional<std::string> readFileSpan(const std::filesystem::path& path, std::uint64_t offset,
                                        std::uint64_t length) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  // An offset at or past the end gives an empty string, not nullopt; a span that crosses the end
  // is cut at the end of the file.
  if (offset >= size) return std::string();
  const std::uint64_t n = std::min<std::uint64_t>(length, size - offset);
  std::string bytes(static_cast<std::size_t>(n), '\0');
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(bytes.data(), static_cast<std::streamsize>(n));
  // Keeps only what was really read, in case the file is shorter than its size said.
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

BinaryReplace::BinaryReplace(std::filesystem::path target) : target_(std::move(target)) {
  result_.ok = true;
  struct stat st {};
  bool exists = false;
  // lstat, so a symbolic link is seen as itself and refused rather than followed.
  if (::lstat(target_.c_str(), &st) == 0) {
    exists = true;
    if (S_ISLNK(st.st_mode)) {
      result_ = failure(EPERM, "refusing to replace a symbolic link");
      return;
    }
    if (!S_ISREG(st.st_mode)) {
      result_ = failure(S_ISDIR(st.st_mode) ? EISDIR : EPERM);
      return;
    }
  }
  const auto folder = target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
  std::random_device seed;
  std::mt19937 rng(seed());
  const std::string stem = target_.filename().native().substr(0, 200);
  // Tries up to 100 random names. O_EXCL makes a taken name fail with EEXIST, which tries another;
  // any other error stops at once.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    temp_ = folder / ("." + stem + ".tmp-" + std::to_string(rng() % 1000000000u));
    fd_ = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  // Held while written, as every temporary file: a clean-up after a crash
  // removes only those no running writer holds.
  if (fd_ >= 0) ::flock(fd_, LOCK_EX | LOCK_NB);
  if (fd_ < 0) {
    result_ = failure(errno ? errno : EEXIST);
    return;
  }
  // The replacement takes the existing target's permission bits; a new target keeps 0644 less the
  // umask.
  if (exists && ::fchmod(fd_, st.st_mode & 07777) != 0) fail(errno, {});
}

BinaryReplace::~BinaryReplace() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temp_.c_str());
  }
}

void BinaryReplace::fail(int errorNumber, std::string text) {
  if (result_.errorNumber == 0) result_ = failure(errorNumber, std::move(text));
}

bool BinaryReplace::write(std::uint64_t offset, std::string_view bytes) {
  if (!ok()) return false;
  while (!bytes.empty()) {
    // pwrite may write fewer bytes than asked, so the rest is written from the advanced offset;
    // EINTR just retries.
    const ssize_t n = ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno, {});
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

bool BinaryReplace::copyFrom(const std::filesystem::path& from, std::uint64_t fromOffset,
                             std::uint64_t length, std::uint64_t offset) {
  while (length > 0 && ok()) {
    const std::uint64_t n = std::min(length, kChunk);
    const auto bytes = readFileSpan(from, fromOffset, n);
    if (!bytes || bytes->size() != n) {
      fail(EIO, "the file ended before its data");
      return false;
    }
    if (!write(offset, *bytes)) return false;
    length -= n;
    fromOffset += n;
    offset += n;
  }
  return ok();
}

common::FileResult BinaryReplace::commit() {
  if (!ok()) return result_;
  // Syncing before the rename puts the temporary file's bytes on disk before it takes the target's
  // name.
  if (::fsync(fd_) != 0) fail(errno, {});
  common::crashPoint();
  // Renamed while still held; the bytes were synced, so a late close error loses nothing.
  if (result_.errorNumber == 0 && ::rename(temp_.c_str(), target_.c_str()) != 0) fail(errno, {});
  common::crashPoint();
  ::close(fd_);
  fd_ = -1;
  // On any failure the temporary file is removed and the target stays as it was.
  if (result_.errorNumber != 0) {
    ::unlink(temp_.c_str());
    result_.ok = false;
    return result_;
  }
  const auto folder = target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
  // Syncs the folder so that the rename itself is durable; a folder that can't be opened is
  // skipped.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  result_.ok = true;
  return result_;
}

}  // namespace vnx::reduction
