/*
 * Implements the case-blind search, blank normalising and number scanning shared by the
 * sensor-text readers, comparing plain ASCII letters without any locale. ParseSensor normalises a
 * text before the other readers search it, so they see single blanks and no blanks at the ends.
 * scanNumber and skipBlanks advance a position owned by the caller, which lets a reader walk a
 * text from left to right.
 */
#include "core/channels/sensor_text.h"

#include "core/common/number_text.h"

namespace vnx::channels::sensor_text {

namespace {

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string normalize(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pendingBlank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      // A blank is remembered only once something has been written, so leading blanks vanish.
      // Trailing blanks are never emitted because no character follows them, and "a\t  b " gives
      // "a b".
      pendingBlank = !out.empty();
      continue;
    }
    if (pendingBlank) out.push_back(' ');
    pendingBlank = false;
    out.push_back(c);
  }
  return out;
}

std::size_t findNoCase(std::string_view text, std::string_view needle, std::size_t from) {
  // An empty needle matches at from, provided from lies within the text.
  if (needle.size() > text.size()) return std::string_view::npos;
  for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
    std::size_t k = 0;
    while (k < needle.size() && upper(text[i + k]) == upper(needle[k])) ++k;
    // The first match at or after from wins.
    if (k == needle.size()) return i;
  }
  return std::string_view::npos;
}

bool containsNoCase(std::string_view text, std::string_view needle) {
  return findNoCase(text, needle) != std::string_view::npos;
}

// Steps over blanks and tabs only, leaving pos at the end of the text when nothing else follows.
void skipBlanks(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
}

std::optional<double> scanNumber(std::string_view text, std::size_t& pos) {
  std::size_t i = pos;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  bool digits = false;
  while (i < text.size() && isDigit(text[i])) {
    ++i;
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) {
      ++i;
      digits = true;
    }
  }
  // A lone sign or point is not a number, and pos is left where it was.
  if (!digits) return std::nullopt;
  // An exponent is taken only when at least one digit follows it, so in "5e" the scan stops before
  // the e.
  if (i < text.size() && upper(text[i]) == 'E') {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
    if (j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) ++j;
      i = j;
    }
  }
  // The scanned span is converted by leadingNumber, and pos moves past it only after a number has
  // been found.
  const double value = common::leadingNumber(text.substr(pos, i - pos));
  pos = i;
  return value;
}

std::string plainNumber(double value) {
  std::string text = common::numberText(value);
  // Only the one leading blank is removed, so negative values pass through unchanged.
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

}  // namespace vnx::channels::sensor_text
