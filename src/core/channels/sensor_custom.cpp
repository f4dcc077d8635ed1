/*
 * Reads and writes the two kinds of custom sensor text. One is a two-point spec with a prefix, two
 * readings, an optional volt base, two values, a unit and an optional correction. The other is a
 * "Cstm Table" of up to kMaxTablePoints count/value points with a scale. Both parsers normalize
 * the text first and move a position index forward with field and take; the builders write the
 * layout the parsers scan. tableCounts turns a parsed table into ascending count points for
 * interpolation. The correction helpers find, read and replace the "(corr: ...)" part of any text.
 */
#include "core/channels/sensor_custom.h"

#include <algorithm>

#include "core/channels/sensor_text.h"
#include "core/common/number_text.h"

namespace vnx::channels {

using common::equalsIgnoreCase;
using common::startsWithIgnoreCase;
using namespace sensor_text;

namespace {

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A field of the custom text: blanks skipped, then a number (0 when none).
double field(std::string_view text, std::size_t& pos) {
  skipBlanks(text, pos);
  return scanNumber(text, pos).value_or(0.0);
}

bool take(std::string_view text, std::size_t& pos, char c) {
  skipBlanks(text, pos);
  if (pos < text.size() && text[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

}  // namespace

// Gives the index just past the prefix word. "Cstm Table" is checked first because it also starts
// with "Cstm". For "LF Shock ..." characters 3..7 are "Shock", giving 8; the size check keeps
// substr(3, 5) inside the text.
std::optional<std::size_t> customNumbersStart(std::string_view text) {
  if (startsWithIgnoreCase(text, "Cstm Table")) return std::nullopt;
  if (startsWithIgnoreCase(text, "Cstm")) return 4;
  if (startsWithIgnoreCase(text, "DynoTq")) return 6;
  if (startsWithIgnoreCase(text, "Steering") || startsWithIgnoreCase(text, "Throttle")) return 8;
  if (startsWithIgnoreCase(text, "Brake")) return 5;
  // A shock name: "LF Shock ", "RR Shock ", ...
  if (text.size() >= 8 && equalsIgnoreCase(text.substr(3, 5), "Shock")) return 8;
  return std::nullopt;
}

// The layout read is: prefix, r1, '-', r2, an optional "(voltBase)", '=', e1, '-', e2, unit, and
// an optional "(corr: x)". Any part that is not found keeps CustomSpec's default.
std::optional<CustomSpec> ParseCustomText(std::string_view raw) {
  const std::string text = normalize(raw);
  const auto start = customNumbersStart(text);
  if (!start) return std::nullopt;
  CustomSpec spec;
  std::size_t pos = *start;
  // Words between the prefix and the numbers ("LF Shock Velocity 0-...") are
  // part of it: they say what the channel measures.
  while (pos < text.size() && (text[pos] == ' ' || isLetter(text[pos]))) ++pos;
  spec.prefix = std::string(common::trimBlanks(std::string_view(text).substr(0, pos)));

  // A minus sign at the start of a field is the number's own; any other one
  // separates the two readings or the two values.
  spec.r1 = field(text, pos);
  if (take(text, pos, '-')) spec.r2 = field(text, pos);
  if (take(text, pos, '(')) {
    spec.voltBase = field(text, pos);
    // A '(' with no closing ')' consumes the rest of the text.
    const std::size_t close = text.find(')', pos);
    pos = close == std::string::npos ? text.size() : close + 1;
  }
  if (take(text, pos, '=')) {
    spec.e1 = field(text, pos);
    if (take(text, pos, '-')) spec.e2 = field(text, pos);
  }
  // The min keeps substr inside the text even if pos has run past its end.
  std::string_view rest = std::string_view(text).substr(std::min(pos, text.size()));
  const std::size_t corr = findNoCase(rest, "(corr:");
  // The unit is whatever remains up to "(corr:", or to the end when the text has no correction.
  spec.unit = std::string(common::trimBlanks(rest.substr(0, corr)));
  // The correction is searched for in the whole text, not only after the numbers.
  spec.correction = correctionValue(text);
  return spec;
}

// The text is written as the prefix, a blank, "r1-r2", an optional "(voltBase)", then '=' and
// "e1-e2", followed by the unit and the correction when they are set.
std::string BuildCustomText(const CustomSpec& spec) {
  std::string text = spec.prefix + " " + plainNumber(spec.r1) + "-" + plainNumber(spec.r2);
  if (spec.voltBase) text += "(" + plainNumber(*spec.voltBase) + ")";
  // A negative first value gets a blank before its sign, as the readers of
  // these texts have always expected.
  text += "=";
  if (spec.e1 < 0) text += " ";
  text += plainNumber(spec.e1) + "-" + plainNumber(spec.e2);
  if (!spec.unit.empty()) text += " " + spec.unit;
  if (spec.correction) text += " (corr: " + plainNumber(*spec.correction) + ")";
  return text;
}

// A number of 5, 10 or 1000 in the first parenthesis is kept as the scale. Any other number,
// including 4096, becomes 4096. No parenthesis at all gives a scale of 0.
std::optional<CustomTable> ParseCustomTable(std::string_view raw) {
  const std::string text = normalize(raw);
  if (!startsWithIgnoreCase(text, "Cstm Table")) return std::nullopt;
  CustomTable table;
  std::size_t pos = 10;
  const std::size_t open = text.find('(', pos);
  if (open == std::string::npos) {
    table.scale = 0;
  } else {
    std::size_t inner = open + 1;
    const double scale = field(text, inner);
    table.scale = scale == 5 ? 5 : scale == 10 ? 10 : scale == 1000 ? 1000 : 4096;
    const std::size_t close = text.find(')', inner);
    pos = close == std::string::npos ? text.size() : close + 1;
  }
  // Reads tokens of the form "x/y" until kMaxTablePoints points are found; any later tokens are
  // ignored.
  while (pos < text.size() && static_cast<int>(table.points.size()) < kMaxTablePoints) {
    skipBlanks(text, pos);
    if (pos >= text.size()) break;
    const std::size_t tokenStart = pos;
    const auto x = scanNumber(text, pos);
    std::optional<double> y;
    if (x && take(text, pos, '/')) {
      skipBlanks(text, pos);
      y = scanNumber(text, pos);
    }
    if (x && y) {
      table.points.push_back({*x, *y});
      continue;
    }
    // Not a point: skip to the next blank.
    pos = std::max(pos, tokenStart + 1);
    while (pos < text.size() && text[pos] != ' ') ++pos;
  }
  return table;
}

// A scale of 0 writes no parenthesis, and any scale not listed writes "(4096) ". Every point is
// followed by a blank, and points beyond kMaxTablePoints are dropped.
std::string BuildCustomText(const CustomTable& table) {
  std::string text = "Cstm Table ";
  switch (table.scale) {
    case 0:
      break;
    case 5:
      text += "(5v) ";
      break;
    case 10:
      text += "(10v) ";
      break;
    case 1000:
      text += "(1000) ";
      break;
    default:
      text += "(4096) ";
      break;
  }
  const std::size_t n = std::min<std::size_t>(table.points.size(), kMaxTablePoints);
  for (std::size_t i = 0; i < n; ++i) {
    text += plainNumber(table.points[i].count) + "/" + plainNumber(table.points[i].value) + " ";
  }
  return text;
}

std::vector<TablePoint> tableCounts(const CustomTable& table) {
  std::vector<TablePoint> points = table.points;
  if (points.size() > kMaxTablePoints) points.resize(kMaxTablePoints);
  // With scale 5 each volt is 819.2 counts, so 2.5 V becomes 2048. Scale 10 multiplies by 409.6.
  // Scales 0, 1000 and 4096 leave the counts unchanged.
  const double perUnit = table.scale == 5 ? 4096.0 / 5 : table.scale == 10 ? 4096.0 / 10 : 1.0;
  for (auto& p : points) p.count *= perUnit;
  // Interpolation needs the points in ascending order; a table typed out of
  // order is read as the same points sorted.
  std::stable_sort(points.begin(), points.end(),
                   [](const TablePoint& a, const TablePoint& b) { return a.count < b.count; });
  return points;
}

// Returns nullopt when the text has no "(corr:" marker, in any case. Otherwise it returns
// leadingNumber of what follows the six-character marker.
std::optional<double> correctionValue(std::string_view text) {
  const std::size_t pos = findNoCase(text, "(corr:");
  if (pos == std::string_view::npos) return std::nullopt;
  return common::leadingNumber(text.substr(pos + 6));
}

// Returns the trimmed text between the marker and the next ')', or to the end of the text when
// there is no ')'.
std::optional<std::string> correctionText(std::string_view text) {
  const std::size_t pos = findNoCase(text, "(corr:");
  if (pos == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(pos + 6);
  return std::string(common::trimBlanks(rest.substr(0, rest.find(')'))));
}

// Removes any existing correction through its ')', or to the end when it is unclosed, and joins
// the text before and after it with one blank. A blank valueText therefore only removes the
// correction. For example, "Cstm 0-5=0-100 PSI (corr: 2)" with "3" becomes "Cstm 0-5=0-100 PSI
// (corr: 3)".
std::string replaceCorrection(std::string_view text, std::string_view valueText) {
  std::string out;
  const std::size_t pos = findNoCase(text, "(corr:");
  if (pos == std::string_view::npos) {
    out = std::string(common::trimBlanks(text));
  } else {
    const std::size_t close = text.find(')', pos);
    const std::size_t end = close == std::string_view::npos ? text.size() : close + 1;
    out = std::string(common::trimBlanks(text.substr(0, pos)));
    const std::string_view after = common::trimBlanks(text.substr(end));
    if (!after.empty()) out += " " + std::string(after);
  }
  const std::string_view value = common::trimBlanks(valueText);
  if (!value.empty()) out += " (corr: " + std::string(value) + ")";
  return out;
}

}  // namespace vnx::channels
