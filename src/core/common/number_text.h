#pragma once
// Numbers as text, the same whatever the user's locale: "." is always the
// decimal point and no thousands separators are read or written.

#include <optional>
#include <string>
#include <string_view>

namespace vnx::common {

// Plain number-to-text: shortest text that reads back as the same value, with a
// blank before a non-negative number (" 5", "-5", " 1.25", " 0.5", " 1E+20" style
// exponents are not used: large and small values are written in full decimals
// up to 15 significant digits).
std::string numberText(double value);

// Picture formats: "0" a digit always shown, "#" a digit shown only when
// significant, "." the decimal point; any other character is copied as it
// stands. The value is rounded to the last place shown, halves away from zero
// (decided on the value's shortest decimal text, so 2.675 with "0.00" gives
// "2.68"). With "#" before the point a value below 1 has no leading zero
// (0.95 with "#.000" gives ".950"). Digits beyond the picture's integer
// places are still shown; a negative value gets a leading "-".
std::string formatPicture(double value, std::string_view picture);

// The leading number of a text: blanks skipped, optional sign, digits with an
// optional point, optional exponent (E or D). Empty text or letters give 0.
double leadingNumber(std::string_view text);

// A whole number that fills the text apart from blanks around it ("12", " -1 ");
// nullopt for anything else (empty, "1.5", "12a").
std::optional<long long> parseWholeNumber(std::string_view text);

// The whole-number value of a settings line: parseWholeNumber, else the
// leading number truncated toward zero, else nullopt when nothing numeric leads.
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
