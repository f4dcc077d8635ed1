/*
 * Converts between Windows-1252 bytes and UTF-8 one character at a time: bytes 0x80..0x9F map
 * through the kHigh table and all others keep their value, then are UTF-8 encoded; the reverse
 * decodes each UTF-8 sequence and looks the code point up in the same table.
 */
#include "core/common/encoding.h"

#include <array>
#include <cstdint>

namespace vnx::common {

namespace {

// 0x80..0x9F; 0 where the code page leaves the byte undefined (kept as the C1 control).
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Table entries of 0 fall through, so those bytes become the code points of the same value.
char32_t codePoint(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0) return kHigh[b - 0x80];
  return b;
}

// Handles at most three bytes, enough for codePoint, whose results stay below 0x10000.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

char toCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == c) return static_cast<char>(0x80 + i);
  if (c >= 0x80 && c <= 0x9F) return static_cast<char>(c);
  return '?';
}

}  // namespace

std::string cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) appendUtf8(out, codePoint(b));
  return out;
}

std::string utf8ToCp1252(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the sequence length: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; any
    // other lead (a stray continuation byte or 0xF8 and up) gives 0 and is copied as it stands.
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t c = b;
    bool ok = len > 0 && i + len <= s.size();
    if (ok && len > 1) {
      c = b & (0x7F >> len);
      for (int k = 1; k < len && ok; ++k) {
        const auto cb = static_cast<unsigned char>(s[i + k]);
        ok = (cb & 0xC0) == 0x80;
        c = (c << 6) | (cb & 0x3F);
      }
    }
    if (!ok) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    out += toCp1252(c);
    i += len;
  }
  return out;
}

}  // namespace vnx::common
