/*
 * Reads a whole file through POSIX calls and converts between bytes and CR LF lines. readFileBytes
 * gives the raw bytes, LineReader hands them out one line per next() call, and LineWriter appends
 * lines ending in CR LF. readLines chains the first two, so its callers get the same line rules as
 * LineReader.
 */
#include "core/common/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

namespace vnx::common {

namespace {

// Closes a descriptor when it goes out of scope.
struct Fd {
  // -1 means no descriptor, so the destructor closes nothing and a failed open can return at once.
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::optional<std::string> readFileBytes(const std::filesystem::path& path) {
  // O_NONBLOCK so that a FIFO given as a file name cannot hang the open; only
  // regular files are read.
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) return std::nullopt;
  struct stat st {};
  // fstat on the open descriptor checks the very file that will be read, not whatever the path
  // names later.
  if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;

  std::string bytes;
  // The size only sets the reservation; the loop reads until read returns 0, so a file that
  // changes length meanwhile is still read to its end.
  if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

LineReader::LineReader(std::string bytes) : bytes_(std::move(bytes)) {}

std::optional<std::string> LineReader::next() {
  if (pos_ >= bytes_.size()) return std::nullopt;
  const std::size_t lf = bytes_.find('\n', pos_);
  if (lf == std::string::npos) {
    std::string line = bytes_.substr(pos_);
    pos_ = bytes_.size();
    lastUnterminated_ = true;
    return line;
  }
  std::size_t end = lf;
  // end > pos_ keeps the CR test inside this line; for "\n" at offset 0 it also stops end - 1 from
  // wrapping. "a\r\nb" gives "a", then "b" as an unterminated line.
  if (end > pos_ && bytes_[end - 1] == '\r') --end;
  std::string line = bytes_.substr(pos_, end - pos_);
  pos_ = lf + 1;
  lastUnterminated_ = false;
  return line;
}

void LineWriter::line(std::string_view text) {
  bytes_.append(text);
  bytes_.append("\r\n");
}

void LineWriter::number(long long value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  line(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

std::optional<std::vector<std::string>> readLines(const std::filesystem::path& path) {
  auto bytes = readFileBytes(path);
  if (!bytes) return std::nullopt;
  LineReader reader(std::move(*bytes));
  std::vector<std::string> lines;
  while (auto line = reader.next()) lines.push_back(std::move(*line));
  return lines;
}

}  // namespace vnx::common
