#pragma once
// The search conditions over saved tests (FilterState) and their test
// (PassesFilter): up to three conditions on a test's specs, comments and date,
// joined by "And" or "Or". The state lives in memory for the whole run.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/shell/app_state.h"

namespace vnx::store {

enum class FilterKind : int { List = -1, Number = 0, Text = 1 };

// Groups of the fields that are not SpecTable positions.
inline constexpr int kGroupTestComments = -1;
inline constexpr int kGroupEngineComments = -2;
inline constexpr int kGroupTestDate = -3;
inline constexpr int kGroupTestTime = -4;
inline constexpr int kGroupVehicleComments = -5;
inline constexpr int kGroupClutchComments = -6;
// The field list offers SpecSets 2..5; a condition stated as "SET.FIELD" may
// name any SpecSet up to the user-defined records.
inline constexpr int kLastSearchableSet = 9;

struct FilterField {
  std::string caption;
  int group = 0;  // SpecSet 2..9, or one of the negative groups above
  int item = 0;   // field inside the SpecSet (1 for the negative groups)
  FilterKind kind = FilterKind::Text;
  bool operator==(const FilterField&) const = default;
};

// The field list of the filter screen: the six fixed entries, then the rows of
// SpecSets 3, 4, 5 and 2 named by their definition files in TEXT (a missing
// file leaves its rows out).
std::vector<FilterField> filterFields(const std::filesystem::path& programFolder);

// Relation names by index for a field ("Is After"/"Is Before" for the test date).
std::vector<std::string> relationNames(FilterKind kind, int group);

// Relation indices.
enum TextRelation : int { kStartsWith = 0, kContains = 1, kIsBlank = 2, kIsNotBlank = 3 };
enum NumberRelation : int {
  kEquals = 0,
  kDoesNotEqual = 1,
  kGreaterThan = 2,  // "Is After" for the test date
  kLessThan = 3,     // "Is Before"
  kBetween = 4
};
enum ListRelation : int { kMatches = 0, kDoesNotMatch = 1 };

struct FilterCondition {
  int group = 0;  // 0: no field chosen
  int item = 0;
  FilterKind kind = FilterKind::Text;
  int relation = -1;  // -1 none
  std::string text;   // text fields; the test date as "MM/DD/YY" or "first + second"
  double value1 = 0;  // numbers; list fields: the picked item number
  double value2 = 0;  // "Is Between"
  bool operator==(const FilterCondition&) const = default;
};

enum Connector : int { kAnd = 0, kOr = 1 };

struct FilterState {
  bool active = false;
  bool closedByButton = false;
  std::array<FilterCondition, 3> conditions{};
  bool include2 = false;  // condition 3 counts only while condition 2 does
  bool include3 = false;
  std::array<int, 2> connectors{kAnd, kAnd};  // between 1 and 2, between 2 and 3
  bool operator==(const FilterState&) const = default;
};

// Evaluates the conditions against a test read into the comparison state
// (specs and comment blocks).
bool PassesFilter(const FilterState& filter, const shell::CompareState& test);

// One condition alone (the building block of PassesFilter).
bool passesCondition(const FilterCondition& condition, const shell::CompareState& test);

// The date rules of the Test Date field.
struct FilterDate {
  std::string text;      // normalised: "MM/DD/" + the year as entered
  long long number = 0;  // 1000 x four-digit year + 31 x (month - 1) + day
};
struct FilterDateCheck {
  std::optional<FilterDate> date;
  std::string message;  // why not, as the screen shows it
};
FilterDateCheck checkFilterDate(std::string_view typed);

// The test time "HH:MM:SS" as hours (14:30:00 is 14.5); nullopt when unreadable.
std::optional<double> testTimeHours(std::string_view text);

// A value typed for a number field: its numeric reading, except that the test
// time may be typed as the file holds it ("14:30" is 14.5 hours).
double typedFilterNumber(int group, std::string_view text);

}  // namespace vnx::store
