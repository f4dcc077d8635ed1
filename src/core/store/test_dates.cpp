/*
 * Formats a TestMoment into the stored date and time texts, parses a stored date back into
 * numbers, and reads or writes the two track-condition positions. stampTestDateTime keeps
 * AppState's copies equal to the spec entries.
 */
#include "core/store/test_dates.h"

#include <vector>

#include "core/common/number_text.h"

namespace vnx::store {

namespace {

// Negative values become 0 and a single digit gets a leading zero; wider values pass unchanged,
// e.g. 7 gives "07" and 123 gives "123".
std::string twoDigits(int value) {
  if (value < 0) value = 0;
  std::string text = std::to_string(value);
  if (text.size() < 2) text.insert(0, 1, '0');
  return text;
}

// Returns at least one part: "3/7/24" gives three, "" gives one empty part, and "1/2/" ends in an
// empty part.
std::vector<std::string_view> splitSlashes(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto slash = text.find('/');
    parts.push_back(text.substr(0, slash));
    if (slash == std::string_view::npos) return parts;
    text.remove_prefix(slash + 1);
  }
}

}  // namespace

// The year is not padded: month 3, day 7 gives "03/07/2024" for year 2024 and "03/07/24" for year
// 24.
std::string testDateText(const TestMoment& moment) {
  return twoDigits(moment.month) + "/" + twoDigits(moment.day) + "/" +
         std::to_string(moment.year);
}

std::string testTimeText(const TestMoment& moment) {
  return twoDigits(moment.hour) + ":" + twoDigits(moment.minute) + ":" +
         twoDigits(moment.second);
}

std::optional<DateParts> parseTestDate(std::string_view text) {
  const auto parts = splitSlashes(text);
  if (parts.size() != 3) return std::nullopt;
  const auto month = common::parseWholeNumber(parts[0]);
  const auto day = common::parseWholeNumber(parts[1]);
  const auto year = common::parseWholeNumber(parts[2]);
  if (!month || !day || !year) return std::nullopt;
  // The day is only checked against 1..31, not the month's length, so 2/31 passes.
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *year < 0 || *year > 9999)
    return std::nullopt;
  return DateParts{static_cast<int>(*month), static_cast<int>(*day), static_cast<int>(*year)};
}

TestDateTime readTestDateTime(const SpecTable& specs) {
  return {specs[testTimePos()], specs[testDatePos()]};
}

void stampTestDateTime(shell::AppState& state, const TestMoment& now) {
  state.testTime = testTimeText(now);
  state.testDate = testDateText(now);
  state.specs[testTimePos()] = state.testTime;
  state.specs[testDatePos()] = state.testDate;
}

}  // namespace vnx::store
