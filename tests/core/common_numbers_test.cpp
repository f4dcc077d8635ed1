/*
 * Table-driven tests pin down the number helpers. numberText writes a double as a sign or blank
 * followed by at most 15 significant digits, switching to E notation for very large and very small
 * values. formatPicture lays a value into a picture made of 0, # and point places. leadingNumber,
 * parseWholeNumber and readInt read numbers out of text, each with its own strictness, and the
 * file ends with small ASCII case and blank-trimming helpers. The round-trip test links numberText
 * and leadingNumber, so a change to either one can break it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "core/common/number_text.h"

namespace vnx::common {
namespace {

// Non-finite inputs: the tables expect numberText to write each of them as " 0", and formatPicture
// to lay them out like a zero.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// One row: the double fed in and the exact text expected, including the leading blank that sits in
// the sign place when the value is not negative.
struct NumberTextCase {
  double value;
  const char* text;
};

// Plain decimal is used from 1e20 down to 1e-15, while 1e21 and 1.5e-16 already use E notation.
// The choice is made on the value after rounding to 15 digits: 9.999999999999999e20 rounds to 1e21
// and so takes the exponent form. Negative zero prints as plain zero, and 1.0 / 3 stops at fifteen
// 3s.
TEST(NumberText, Table) {
  const NumberTextCase cases[] = {
      {5, " 5"},
      {-5, "-5"},
      {1.25, " 1.25"},
      {0.5, " 0.5"},
      {100000, " 100000"},
      {0, " 0"},
      {-0.0, " 0"},
      {-99, "-99"},
      {-9999, "-9999"},
      {0.1, " 0.1"},
      {0.001, " 0.001"},
      {3.14159, " 3.14159"},
      {-1234.5, "-1234.5"},
      {0.1 + 0.2, " 0.3"},  // 15 significant digits at most
      {1.0 / 3, " 0.333333333333333"},
      {2.0 / 3, " 0.666666666666667"},
      {-2.0 / 3, "-0.666666666666667"},
      {4503599627370497.0, " 4503599627370500"},  // 16 digits rounded to 15
      {123456789012345678.0, " 123456789012346000"},
      {1e20, " 100000000000000000000"},
      {1e-15, " 0.000000000000001"},
      {-1.5e-15, "-0.0000000000000015"},
      {1e21, " 1E+21"},
      {9.999999999999999e20, " 1E+21"},  // rounds up into the exponent range
      {1.5e-16, " 1.5E-16"},
      {-2.5e-300, "-2.5E-300"},
      {1e300, " 1E+300"},
      {std::numeric_limits<double>::max(), " 1.79769313486232E+308"},
      {std::numeric_limits<double>::denorm_min(), " 5E-324"},
      {kNaN, " 0"},
      {kInf, " 0"},
      {-kInf, " 0"},
  };
  // Streaming the value into the failure message shows which row broke, since the loop has no
  // index.
  for (const auto& c : cases) {
    EXPECT_EQ(numberText(c.value), c.text) << "value " << c.value;
  }
}

// Every value here has at most 15 significant digits, so its text must read back as the identical
// double. The blank that numberText writes in front of a positive value is skipped by
// leadingNumber. A value such as 1.0 / 3 would not survive this round trip.
TEST(NumberText, ReadsBackAsTheSameValueUpTo15Digits) {
  const double values[] = {
      5,     -5,   1.25,  0.5,   100000, 0.1,  123.456, 1e-10,      -7.125,           98.6,
      29.92, 1e15, 1.609, 32.17, 0.0625, 1e20, -1e-14,  12345.6789, 999999999999999.0};
  for (double v : values) {
    EXPECT_EQ(leadingNumber(numberText(v)), v) << numberText(v);
  }
}

// One row: the value, the picture it is laid into and the exact text expected.
struct PictureCase {
  double value;
  const char* picture;
  const char* text;
};

// The picture is filled from the value rounded at 15 digits, halves away from zero. A carry may
// add integer digits the picture lacks: 99.95 under "##.0" gives "100.0". A "#" integer place
// drops a lone zero, so 0 under "#" is the empty string. The minus is decided after rounding:
// -0.004 rounds to .00 and loses it, while -0.005 rounds away from zero to -.01 and keeps it.
TEST(FormatPicture, Table) {
  const PictureCase cases[] = {
      // Rounding, halves away from zero, on the value's decimal text.
      {2.675, "0.00", "2.68"},
      {0.125, "0.00", "0.13"},
      {-2.5, "0", "-3"},
      {2.5, "0", "3"},
      {1.5, "0", "2"},
      {0.5, "0", "1"},
      {0.4999, "0", "0"},
      {1.005, "0.##", "1.01"},
      {1.004, "0.##", "1"},
      {1.2345, "##.0##", "1.235"},
      {0.145 * 100, "0", "15"},  // 14.4999999999999982 is 14.5 at 15 digits
      {99.95, "##.0", "100.0"},
      {9.5, "#", "10"},
      {0.05, ".0", ".1"},
      // "#" before the point: no leading zero.
      {0.95, "#.000", ".950"},
      {-0.95, "#.000", "-.950"},
      {0.45, "#.0", ".5"},
      {-0.45, "#.0", "-.5"},
      {0, "#", ""},
      {0.4, "#", ""},
      {0.5, "#", "1"},
      {0, "#0", "0"},
      {0, "#.000", ".000"},
      {5, "##0", "5"},
      {12, "#####0", "12"},
      {-99, "#####0", "-99"},
      {123.45, "######0", "123"},
      {123.456, "#####.0", "123.5"},
      {1234.5, "######.00", "1234.50"},
      {1234.5678, "####.###", "1234.568"},
      {-12.345, "####0.0", "-12.3"},
      // "0" places always shown; extra integer digits all shown.
      {7, "000", "007"},
      {7.5, "000.0", "007.5"},
      {12345, "#0", "12345"},
      {123, "#.#", "123"},
      {1.5, ".000", "1.500"},
      {0.5, ".00", ".50"},
      {0, "0.0", "0.0"},
      // "#" after the point only when not zero; a bare point is dropped.
      {1.5, "0.##", "1.5"},
      {2, "0.##", "2"},
      {1.05, "0.##", "1.05"},
      {1.25, "##.0##", "1.25"},
      {1, "##.0##", "1.0"},
      {1.5, "0.#0", "1.50"},
      {0, "#.##", ""},
      {0, "0.##", "0"},
      // A negative value that rounds to zero has no minus.
      {-0.001, "0.00", "0.00"},
      {-0.004, "#.00", ".00"},
      {-0.005, "#.00", "-.01"},
      {-0.0, "0.0", "0.0"},
      {-0.4, "#", ""},
      // Literal characters around the digits are copied.
      {5, "Lap 0", "Lap 5"},
      {-5, "Lap 0", "Lap -5"},
      {12.5, "0.0 s", "12.5 s"},
      {5, "No. 0", "No. 5"},
      {3.25, "(#0.0)", "(3.3)"},
      {5, "0.0.0", "5.0.0"},  // a second point ends the number
      {5, "abc", "abc"},      // no digit places: the picture as it stands
      {5, ".", "."},
      // An empty picture: the plain text without the blank.
      {5, "", "5"},
      {-5, "", "-5"},
      {1.25, "", "1.25"},
      // Extremes.
      {1e20, "0", "100000000000000000000"},
      {1e-20, "0.00", "0.00"},
      {0.1 + 0.2, "0.0000000000000000", "0.3000000000000000"},
      {kNaN, "0.00", "0.00"},
      {kInf, "#", ""},
      {-kInf, "0", "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatPicture(c.value, c.picture), c.text)
        << "value " << c.value << " picture \"" << c.picture << "\"";
  }
}

// 1e300 is written without E notation: 301 integer digits plus ".0" make 303 characters. The text
// starts with the "10" left by the 15-digit rounding and continues with zeros.
TEST(FormatPicture, HugeValueIsWrittenInFull) {
  const std::string text = formatPicture(1e300, "0.0");
  EXPECT_EQ(text.size(), 303u);
  EXPECT_EQ(text.substr(0, 2), "10");
  EXPECT_EQ(text.substr(text.size() - 3), "0.0");
}

struct LeadingCase {
  const char* text;
  double value;
};

// leadingNumber skips only blanks and tabs, so "\n5" gives 0. It reads the longest number at the
// start and stops at the first character that cannot continue it. D or d works as an exponent
// letter like E, and an exponent with no digits is ignored. Doubled signs, hex and results outside
// the double range in either direction all give 0.
TEST(LeadingNumber, Table) {
  const LeadingCase cases[] = {
      {"12abc", 12},      {"abc", 0},          {"", 0},
      {" -3.5e2x", -350}, {".5", 0.5},         {"1,5", 1},
      {"\t 7", 7},        {"+4", 4},           {"-", 0},
      {".", 0},           {"-.5", -0.5},       {"5.", 5},
      {"1e", 1},          {"1e+", 1},          {"1E3", 1000},
      {"2D2", 200},       {"2d-1", 0.2},       {"1.5E+2", 150},
      {"  12  34", 12},   {"--5", 0},          {"+-5", 0},
      {"e5", 0},          {"1e999", 0},        {"1e-999", 0},
      {"0x10", 0},        {"3.7", 3.7},        {"-9999", -9999},
      {"1e5.5", 100000},  {"12.34.56", 12.34}, {"99999999999999999999", 1e20},
      {"007", 7},         {" 1.609", 1.609},   {"\n5", 0},
      {"-99 ", -99},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(leadingNumber(c.text), c.value) << '"' << c.text << '"';
  }
  // A negative zero comes back without its sign bit, so callers never see -0.
  EXPECT_FALSE(std::signbit(leadingNumber("-0")));
  EXPECT_FALSE(std::signbit(leadingNumber("-0.0e5")));
}

// Long mantissas are read in full. "1" followed by 400 zeros, times 10^-400, is exactly 1, and so
// is 0.(400 zeros)1 times 10^401. An exponent of a hundred nines overflows and gives 0, like
// 1e999.
TEST(LeadingNumber, VeryLongTextsAreRead) {
  EXPECT_EQ(leadingNumber("1" + std::string(400, '0') + "e-400"), 1);
  EXPECT_EQ(leadingNumber("0." + std::string(400, '0') + "1e401"), 1);
  EXPECT_EQ(leadingNumber("1e" + std::string(100, '9')), 0);
}

// A nullopt value marks text that must be refused.
struct WholeCase {
  const char* text;
  std::optional<long long> value;
};

// Strict parsing: after blanks and tabs are trimmed, the whole text must be an optional sign and
// decimal digits that fit a signed 64-bit integer. A point, an exponent, an inner blank, a newline
// or one past the maximum all give nullopt.
TEST(ParseWholeNumber, Table) {
  const WholeCase cases[] = {
      {"12", 12},
      {" -1 ", -1},
      {"\t5\t", 5},
      {"+7", 7},
      {"007", 7},
      {"0", 0},
      {"-0", 0},
      {"9223372036854775807", 9223372036854775807LL},
      {"-9223372036854775808", -9223372036854775807LL - 1},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"1.5", std::nullopt},
      {"12a", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"+-1", std::nullopt},
      {"--1", std::nullopt},
      {"1 2", std::nullopt},
      {"1e3", std::nullopt},
      {"9223372036854775808", std::nullopt},
      {"\n1", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parseWholeNumber(c.text), c.value) << '"' << c.text << '"';
  }
}

// readInt reads the leading number the way leadingNumber does, exponent and D included, then
// truncates toward zero: -3.7 gives -3 and -0.5 gives 0. Unlike leadingNumber, text with no number
// gives nullopt rather than 0. Values too large give nullopt, while "-9223372036854775809" gives
// the minimum.
TEST(ReadInt, Table) {
  const WholeCase cases[] = {
      {" 3.7", 3},
      {"x", std::nullopt},
      {"", std::nullopt},
      {"12", 12},
      {"  -12  ", -12},
      {"-3.7", -3},
      {"12abc", 12},
      {"1e3", 1000},
      {"1e30", std::nullopt},
      {"1e999", std::nullopt},
      {"1e-999", 0},
      {"-0.5", 0},
      {".9", 0},
      {"- 5", std::nullopt},
      {"9223372036854775808", std::nullopt},
      {"-9223372036854775809", -9223372036854775807LL - 1},
      {"2D1", 20},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(readInt(c.text), c.value) << '"' << c.text << '"';
  }
}

// Only the letters A-Z and a-z fold. Bytes above 127 pass through unchanged and compare unequal,
// and [ and { are not treated as a case pair. The prefix and suffix checks accept an empty affix
// and fail when the affix is longer than the text.
TEST(AsciiCase, Helpers) {
  EXPECT_EQ(toUpperAscii("Race1.cfg \xE9"), "RACE1.CFG \xE9");
  EXPECT_EQ(toLowerAscii("VNXDATA\\Club \xC9"), "vnxdata\\club \xC9");
  EXPECT_TRUE(equalsIgnoreCase("EXAMPLES", "examples"));
  EXPECT_TRUE(equalsIgnoreCase("", ""));
  EXPECT_FALSE(equalsIgnoreCase("examples", "example"));
  EXPECT_FALSE(equalsIgnoreCase("\xE9", "\xC9"));  // not ASCII: not folded
  EXPECT_FALSE(equalsIgnoreCase("[", "{"));        // only letters fold
  EXPECT_TRUE(startsWithIgnoreCase("Product: VNX", "product"));
  EXPECT_TRUE(startsWithIgnoreCase("abc", ""));
  EXPECT_FALSE(startsWithIgnoreCase("ab", "abc"));
  EXPECT_TRUE(endsWithIgnoreCase("Race1.CFG", ".cfg"));
  EXPECT_FALSE(endsWithIgnoreCase("cfg", ".cfg"));
}

// Spaces and tabs are stripped from both ends, and a text made only of them becomes empty.
TEST(TrimBlanks, Table) {
  EXPECT_EQ(trimBlanks("  a b \t"), "a b");
  EXPECT_EQ(trimBlanks("\t\t"), "");
  EXPECT_EQ(trimBlanks(""), "");
  EXPECT_EQ(trimBlanks("x"), "x");
  EXPECT_EQ(trimBlanks("\r x \n"), "\r x \n");  // only blanks and tabs
}

}  // namespace
}  // namespace vnx::common
