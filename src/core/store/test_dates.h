#pragma once
// The test date and time of the track conditions (SpecSet 3 fields 25 and 24),
// stamped when data is downloaded. The moment comes from the caller: the core
// never reads the clock.

#include <optional>
#include <string>
#include <string_view>

#include "core/shell/app_state.h"
#include "core/store/spec_table.h"

namespace vnx::store {

struct TestMoment {
  int year = 2000;  // as the date shows it (four digits from the clock)
  int month = 1;    // 1..12
  int day = 1;      // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

inline int testTimePos() { return specPos(3, 24); }
inline int testDatePos() { return specPos(3, 25); }

// "MM/DD/YYYY": two-digit month and day, the year as given.
std::string testDateText(const TestMoment& moment);
// "HH:MM:SS", 24-hour.
std::string testTimeText(const TestMoment& moment);

struct DateParts {
  int month = 0;
  int day = 0;
  int year = 0;  // as entered: "24" stays 24
};
// A stored date "M/D/Y" (one or two digits for month and day, blanks around
// the parts allowed); nullopt unless month is 1..12, day 1..31 and the year a
// whole number 0..9999.
std::optional<DateParts> parseTestDate(std::string_view text);

struct TestDateTime {
  std::string time;
  std::string date;
};
TestDateTime readTestDateTime(const SpecTable& specs);

// Writes both fields and the AppState copies of them.
void stampTestDateTime(shell::AppState& state, const TestMoment& now);

}  // namespace vnx::store
