#pragma once
// Numbers as text, the same whatever the user's locale: "." is always the
// decimal point and no thousands separators are read or written.

#include <optional>
#include <string>
#include <string_view>

namespace vnx::common {

// Plain number-to-text: the shortest text that reads back as the same value,
// but never more than 15 significant digits (as the program always wrote them:
// 0.1 + 0.2 gives " 0.3", 1/3 gives " 0.333333333333333"), with a blank before a
// non-negative number (" 5", "-5", " 1.25", " 0.5", " 100000"). Values from
// 1E-15 up to below 1E+21 are written in full decimals; beyond that with an
// exponent (" 1E+21", " 1.5E-16", "-2.5E-300"), which leadingNumber reads back.
// -0 gives " 0"; NaN and infinities, which no file may hold, give " 0".
std::string numberText(double value);

// Picture formats: "0" a digit always shown, "#" a digit shown only when
// significant, "." the decimal point; any other character is copied as it
// stands. The value is rounded to the last place shown, halves away from zero
// (decided on the value's decimal text as numberText writes it, so 2.675 with
// "0.00" gives "2.68"). With "#" before the point a value below 1 has no leading zero
// (0.95 with "#.000" gives ".950"). Digits beyond the picture's integer
// places are still shown; a negative value gets a "-" right before its digits
// ("Lap -5"), a negative value that rounds to zero none.
// Details: that text has at most 15 significant digits, so 0.145 * 100
// (14.499999999999998) with "0" gives "15". The number takes
// the first run of "0", "#" and "." that holds a digit place; its first "." is
// the point and a second one ends it ("0.0.0" gives "5.0.0" for 5); all else is
// copied ("No. 0", "0.0 s"). A "0" place before the point shows digits from
// there on ("000" gives "007"); "#" places after the point drop trailing zeros
// ("0.##" gives "1.5", "1.05"), and a point with no digit after it is dropped
// (2 with "0.##" gives "2", 0 with "#.##" gives ""). A picture with no digit
// place is returned as it stands; an empty picture gives numberText without
// its blank. NaN and infinities are formatted as 0.
std::string formatPicture(double value, std::string_view picture);

// The leading number of a text: blanks (spaces, tabs) skipped, optional sign,
// digits with an optional point, optional exponent (E or D, any case, used
// only when digits follow). Empty text or letters give 0 ("12abc" 12, " -3.5e2x"
// -350, ".5" 0.5, "1,5" 1); so does a number beyond a double's range ("1e999").
// Never NaN, never -0.
double leadingNumber(std::string_view text);

// A whole number that fills the text apart from blanks around it ("12", " -1 ");
// nullopt for anything else (empty, "1.5", "12a").
std::optional<long long> parseWholeNumber(std::string_view text);

// The whole-number value of a settings line: parseWholeNumber, else the
// leading number truncated toward zero (" 3.7" 3, "12abc" 12, "1e3" 1000), else
// nullopt when nothing numeric leads ("", "x") or the number is beyond long long.
std::optional<long long> readInt(std::string_view text);

// ASCII-only helpers: file names and magic texts are compared without regard to case.
std::string toUpperAscii(std::string_view text);
std::string toLowerAscii(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool endsWithIgnoreCase(std::string_view text, std::string_view suffix);
// Blanks (spaces and tabs) removed at both ends.
std::string_view trimBlanks(std::string_view text);

}  // namespace vnx::common
