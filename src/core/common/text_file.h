#pragma once
// Line-oriented text files as the program stores them: CR LF line ends, the
// text of each line kept byte for byte (Windows-1252 in practice; never
// re-encoded in the core).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vnx::common {

// The whole file, or nullopt when it cannot be opened or read. Only regular
// files are read: a folder, a device or a FIFO gives nullopt (never a hang).
std::optional<std::string> readFileBytes(const std::filesystem::path& path);

// Reads lines from bytes. A line ends at LF; one CR right before the LF is
// dropped, any other byte is kept (a CR at the very end of an unterminated
// last line too). A last line without an LF is still a line;
// a file that ends with CR LF has no extra empty line after it.
class LineReader {
 public:
  explicit LineReader(std::string bytes);
  // The next line, or nullopt at the end of the file.
  std::optional<std::string> next();
  bool atEnd() const { return pos_ >= bytes_.size(); }
  // True when the line last returned by next() had no line end (the file ended on it).
  bool lastLineUnterminated() const { return lastUnterminated_; }

 private:
  std::string bytes_;
  std::size_t pos_ = 0;
  bool lastUnterminated_ = false;
};

// Collects lines, each followed by CR LF.
class LineWriter {
 public:
  void line(std::string_view text);
  void number(long long value);  // decimal, no blanks: "12", "-1"
  const std::string& bytes() const { return bytes_; }
  std::string take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// All lines of a file (see LineReader), or nullopt when it cannot be read.
std::optional<std::vector<std::string>> readLines(const std::filesystem::path& path);

}  // namespace vnx::common
