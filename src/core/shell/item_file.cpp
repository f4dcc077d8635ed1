/*
 * Line helpers of the item files: a number is converted only after its start is checked, and a
 * text is written so that it can never spill onto a second line.
 */
#include "core/shell/item_file.h"

namespace vnx::shell {

std::optional<double> readNumber(std::string_view line) {
  std::string_view t = common::trimBlanks(line);
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  if (i < t.size() && t[i] == '.') ++i;
  // Only a digit after the optional sign and point counts, so "-.5" passes while "abc", "-" or "."
  // give nullopt.
  if (i >= t.size() || t[i] < '0' || t[i] > '9') return std::nullopt;
  const double value = common::leadingNumber(t);
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

void writeItemText(common::LineWriter& w, std::string_view t) {
  if (t.find('\n') == std::string_view::npos) {
    w.line(t);
  } else {
    std::string flat(t);
    std::ranges::replace(flat, '\n', ' ');
    w.line(flat);
  }
}

}  // namespace vnx::shell
