#pragma once
// Reading and writing the program's item files (settings and preferences): one
// value per line, in a fixed order, where a file may end early.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/number_text.h"
#include "core/common/text_file.h"

namespace vnx::shell {

// A decimal number filling the start of the line; nullopt when the line does
// not start with one, so that letters keep the default instead of becoming 0.
std::optional<double> readNumber(std::string_view line);

// Reads the file value by value; once the file has ended every read leaves
// its target alone, so the remaining items keep their defaults.
class ItemReader {
 public:
  explicit ItemReader(std::string_view bytes) : lines_(std::string(bytes)) {}

  std::optional<std::string> line() {
    if (ended_) return std::nullopt;
    auto next = lines_.next();
    if (!next) ended_ = true;
    return next;
  }
  bool ended() const { return ended_ || lines_.atEnd(); }
  void skip() { line(); }
  void text(std::string& out) {
    if (auto l = line()) out = std::move(*l);
  }
  void integer(long long& out) {
    if (auto l = line())
      if (auto v = common::readInt(*l)) out = *v;
  }
  // A value outside lo..hi is damage, not a choice: the default stays.
  void integerIn(long long& out, long long lo, long long hi) {
    if (auto l = line())
      if (auto v = common::readInt(*l); v && *v >= lo && *v <= hi) out = *v;
  }
  void integerOneOf(long long& out, std::initializer_list<long long> allowed) {
    if (auto l = line())
      if (auto v = common::readInt(*l); v && std::ranges::find(allowed, *v) != allowed.end())
        out = *v;
  }
  void number(double& out) {
    if (auto l = line())
      if (auto v = readNumber(*l)) out = *v;
  }

 private:
  common::LineReader lines_;
  bool ended_ = false;
};

// A text never spans lines: a line feed in it would shift every later item.
void writeItemText(common::LineWriter& w, std::string_view t);

class ItemWriter {
 public:
  void text(std::string_view t) { writeItemText(out_, t); }
  void integer(long long v) { out_.number(v); }
  // Shortest text that reads back as the same value, without the blank the
  // plain conversion puts before a positive number (ints are written without
  // one too; readers skip blanks either way).
  void number(double v) {
    if (!std::isfinite(v)) v = 0;
    const std::string t = common::numberText(v);
    out_.line(common::trimBlanks(t));
  }
  std::string take() { return out_.take(); }

 private:
  common::LineWriter out_;
};

}  // namespace vnx::shell
