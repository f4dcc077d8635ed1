#pragma once
// Small text helpers shared by the sensor-text readers (not part of the API).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vnx::channels::sensor_text {

// Tabs become blanks, blanks at the ends go, runs of blanks become one.
std::string normalize(std::string_view text);

// Position of needle in text, ignoring case; npos when absent.
std::size_t findNoCase(std::string_view text, std::string_view needle, std::size_t from = 0);
bool containsNoCase(std::string_view text, std::string_view needle);

// A plain number at text[pos]: optional sign, digits with an optional point,
// optional exponent. Moves pos past it; nullopt (pos unchanged) when none.
std::optional<double> scanNumber(std::string_view text, std::size_t& pos);

void skipBlanks(std::string_view text, std::size_t& pos);

// Number text without the blank numberText puts before a non-negative value.
std::string plainNumber(double value);

}  // namespace vnx::channels::sensor_text
