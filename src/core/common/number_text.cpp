#include "core/common/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace vnx::common {

namespace {

// A non-negative value as decimal digits: digits[0].digits[1]... × 10^exp10,
// no trailing zeros; no digits for zero.
struct Decimal {
  std::string digits;
  int exp10 = 0;
};

constexpr int kMaxSignificant = 15;

// The shortest decimal text that reads back as the value, limited to 15
// significant digits as the program always wrote them (0.1 + 0.2 is "0.3",
// not "0.30000000000000004"). Infinity and NaN count as zero.
Decimal decimalOf(double value) {
  Decimal d;
  const double magnitude = std::fabs(value);
  if (!std::isfinite(magnitude) || magnitude == 0.0) return d;

  char buffer[64];
  auto result =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  std::size_t e = text.find('e');
  std::size_t significant = e - (text.find('.') < e ? 1 : 0);
  if (significant > kMaxSignificant) {
    result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific,
                           kMaxSignificant - 1);
    text = std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer));
    e = text.find('e');
  }
  for (char c : text.substr(0, e)) {
    if (c != '.') d.digits.push_back(c);
  }
  std::string_view exponent = text.substr(e + 1);
  if (!exponent.empty() && exponent.front() == '+') exponent.remove_prefix(1);
  std::from_chars(exponent.data(), exponent.data() + exponent.size(), d.exp10);
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Rounds to `decimals` places after the point, halves away from zero; the
// first dropped digit decides, since the digits are the value's own text.
Decimal roundTo(Decimal d, int decimals) {
  if (d.digits.empty()) return d;
  const long long keep = static_cast<long long>(d.exp10) + decimals + 1;
  if (keep >= static_cast<long long>(d.digits.size())) return d;
  if (keep < 0) return Decimal{};
  const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
  d.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    std::size_t i = d.digits.size();
    while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
    if (i == 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.exp10;
    } else {
      ++d.digits[i - 1];
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// The integer part (no leading zeros, "" for none) and exactly `decimals`
// fraction digits of a rounded decimal.
void fixedParts(const Decimal& d, int decimals, std::string& integer, std::string& fraction) {
  integer.clear();
  fraction.assign(static_cast<std::size_t>(decimals), '0');
  const long long n = static_cast<long long>(d.digits.size());
  for (long long k = 0; k < n; ++k) {
    const long long place = d.exp10 - k;  // power of ten of digit k
    if (place >= 0) {
      if (integer.empty()) integer.assign(static_cast<std::size_t>(place + 1), '0');
      integer[integer.size() - 1 - static_cast<std::size_t>(place)] = d.digits[k];
    } else if (-place <= decimals) {
      fraction[static_cast<std::size_t>(-place - 1)] = d.digits[k];
    }
  }
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

char upperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char lowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The span of a leading number ("-3.5e2" of " -3.5e2x") as text from_chars
// reads: sign kept only when "-", D exponents as E. Empty when no digit leads.
std::string leadingNumberText(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string out;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') out.push_back('-');
    ++i;
  }
  bool anyDigit = false;
  out.push_back('0');  // so that ".5" and "5." read the same everywhere
  while (i < text.size() && isDigit(text[i])) {
    out.push_back(text[i++]);
    anyDigit = true;
  }
  if (i < text.size() && text[i] == '.') {
    out.push_back('.');
    ++i;
    while (i < text.size() && isDigit(text[i])) {
      out.push_back(text[i++]);
      anyDigit = true;
    }
    out.push_back('0');
  }
  if (!anyDigit) return {};
  if (i < text.size() && (upperAscii(text[i]) == 'E' || upperAscii(text[i]) == 'D')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      if (text[j] == '-') exponent.push_back('-');
      ++j;
    }
    if (j < text.size() && isDigit(text[j])) {
      while (j < text.size() && isDigit(text[j])) exponent.push_back(text[j++]);
      out += exponent;
    }
  }
  return out;
}

// Whether a number text from leadingNumberText is below 1 in magnitude,
// without reading it as a double (for texts beyond a double's range).
bool belowOne(std::string_view number) {
  const std::size_t e = number.find('e');
  std::string_view mantissa = number.substr(0, e);
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = number.substr(e + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (negative) digits.remove_prefix(1);
    for (char c : digits) {
      exponent = std::min(exponent * 10 + (c - '0'), 1'000'000'000'000LL);  // saturates
    }
    if (negative) exponent = -exponent;
  }
  if (!mantissa.empty() && mantissa.front() == '-') mantissa.remove_prefix(1);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  long long place = static_cast<long long>(point) - 1;  // power of ten of mantissa[0]
  for (char c : mantissa) {
    if (c == '.') continue;
    if (c != '0') return place + exponent < 0;
    --place;
  }
  return true;  // all zeros
}

}  // namespace

std::string numberText(double value) {
  const Decimal d = decimalOf(value);
  if (d.digits.empty()) return " 0";
  std::string text = value < 0 ? "-" : " ";
  if (d.exp10 >= -15 && d.exp10 <= 20) {
    std::string integer;
    std::string fraction;
    const int decimals = std::max(0, static_cast<int>(d.digits.size()) - 1 - d.exp10);
    fixedParts(d, decimals, integer, fraction);
    text += integer.empty() ? "0" : integer;
    if (!fraction.empty()) text += "." + fraction;
    return text;
  }
  text.push_back(d.digits[0]);
  if (d.digits.size() > 1) text += "." + d.digits.substr(1);
  text += d.exp10 < 0 ? "E-" : "E+";
  const int magnitude = d.exp10 < 0 ? -d.exp10 : d.exp10;
  if (magnitude < 10) text.push_back('0');
  text += std::to_string(magnitude);
  return text;
}

std::string formatPicture(double value, std::string_view picture) {
  if (picture.empty()) {
    std::string plain = numberText(value);
    if (plain.front() == ' ') plain.erase(0, 1);
    return plain;
  }

  // The number is the first run of "0", "#" and "." that holds a digit place;
  // within it the first "." is the point and a second "." ends it.
  auto isPlace = [](char c) { return c == '0' || c == '#' || c == '.'; };
  std::size_t begin = 0;
  std::size_t end = 0;
  bool found = false;
  while (begin < picture.size() && !found) {
    while (begin < picture.size() && !isPlace(picture[begin])) ++begin;
    end = begin;
    while (end < picture.size() && isPlace(picture[end])) {
      if (picture[end] != '.') found = true;
      ++end;
    }
    if (!found) begin = end;
  }
  if (!found) return std::string(picture);

  std::string_view run = picture.substr(begin, end - begin);
  const std::size_t point = run.find('.');
  std::string_view integerPlaces = run.substr(0, point);
  std::string_view fractionPlaces;
  if (point != std::string_view::npos) {
    fractionPlaces = run.substr(point + 1);
    const std::size_t second = fractionPlaces.find('.');
    if (second != std::string_view::npos) {
      end = begin + point + 1 + second;
      fractionPlaces = fractionPlaces.substr(0, second);
    }
  }

  const int decimals = static_cast<int>(fractionPlaces.size());
  const Decimal d = roundTo(decimalOf(value), decimals);
  std::string integer;
  std::string fraction;
  fixedParts(d, decimals, integer, fraction);

  // A "0" place shows a digit from there to the point; "#" places only when
  // the value has a digit there.
  const std::size_t firstZero = integerPlaces.find('0');
  const std::size_t minDigits =
      firstZero == std::string_view::npos ? 0 : integerPlaces.size() - firstZero;
  if (integer.size() < minDigits) integer.insert(0, minDigits - integer.size(), '0');

  // Trailing zeros in "#" places after the point are dropped, up to the last "0" place.
  while (!fraction.empty() && fraction.back() == '0' &&
         fractionPlaces[fraction.size() - 1] == '#') {
    fraction.pop_back();
  }

  std::string out(picture.substr(0, begin));
  if (value < 0 && !d.digits.empty()) out.push_back('-');
  out += integer;
  if (!fraction.empty()) out += "." + fraction;
  out += picture.substr(end);
  return out;
}

double leadingNumber(std::string_view text) {
  const std::string number = leadingNumberText(text);
  if (number.empty()) return 0.0;
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec != std::errc()) return 0.0;  // beyond what a double holds
  if (value == 0.0) return 0.0;              // "-0" reads as 0
  return value;
}

std::optional<long long> parseWholeNumber(std::string_view text) {
  text = trimBlanks(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  long long value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<long long> readInt(std::string_view text) {
  if (auto whole = parseWholeNumber(text)) return whole;
  const std::string number = leadingNumberText(text);
  if (number.empty()) return std::nullopt;
  double value = 0.0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec == std::errc::result_out_of_range) {
    // Too small to hold is zero; too large is nothing usable.
    return belowOne(number) ? std::optional<long long>(0) : std::nullopt;
  }
  if (result.ec != std::errc()) return std::nullopt;
  value = std::trunc(value);
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (!(value >= -kLimit && value < kLimit)) return std::nullopt;
  return static_cast<long long>(value);
}

std::string toUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperAscii(c);
  return out;
}

std::string toLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  }
  return true;
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool endsWithIgnoreCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         equalsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace vnx::common
