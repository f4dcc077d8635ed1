#pragma once
// Little-endian fields and whole binary files, for the .DAT readers and writers.

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/atomic_file.h"

namespace vnx::reduction {

// Reading fields from a byte buffer at a fixed offset; the caller has checked the size.
inline std::uint32_t getU32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
inline std::int16_t getI16(std::string_view b, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(
      static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8));
}
inline std::int32_t getI32(std::string_view b, std::size_t at) {
  return static_cast<std::int32_t>(getU32(b, at));
}
inline float getF32(std::string_view b, std::size_t at) { return std::bit_cast<float>(getU32(b, at)); }

inline void putU32(std::string& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void putI16(std::string& b, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  b.push_back(static_cast<char>(u & 0xFF));
  b.push_back(static_cast<char>(u >> 8));
}
inline void putI32(std::string& b, std::int32_t v) { putU32(b, static_cast<std::uint32_t>(v)); }
inline void putF32(std::string& b, float v) { putU32(b, std::bit_cast<std::uint32_t>(v)); }
// A fixed-width text field: cut or padded with spaces.
inline void putText(std::string& b, std::string_view text, std::size_t width) {
  const std::size_t n = std::min(text.size(), width);
  b.append(text.substr(0, n));
  b.append(width - n, ' ');
}

// Up to `length` bytes from `offset` of a file in one read; fewer when the
// file ends first, nullopt when it cannot be opened.
std::optional<std::string> readFileSpan(const std::filesystem::path& path, std::uint64_t offset,
                                        std::uint64_t length);

// A binary file rewritten safely: the bytes go to a temporary file in the
// target's folder, which replaces the target only on commit (after an fsync).
// Dropping it uncommitted removes the temporary file and leaves the target alone.
class BinaryReplace {
 public:
  explicit BinaryReplace(std::filesystem::path target);
  ~BinaryReplace();
  BinaryReplace(const BinaryReplace&) = delete;
  BinaryReplace& operator=(const BinaryReplace&) = delete;

  // False after the first failure; error() then says why.
  bool ok() const { return fd_ >= 0 && result_.errorNumber == 0; }
  bool write(std::uint64_t offset, std::string_view bytes);
  // Copies `length` bytes of `from` (from `fromOffset`) to `offset`, in chunks.
  bool copyFrom(const std::filesystem::path& from, std::uint64_t fromOffset, std::uint64_t length,
                std::uint64_t offset);
  // A failure the caller found (abort, bad input): nothing will be committed.
  void fail(int errorNumber, std::string text);
  common::FileResult commit();
  const common::FileResult& error() const { return result_; }

 private:
  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  common::FileResult result_;
};

}  // namespace vnx::reduction
