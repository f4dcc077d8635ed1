/*
 * Builds the filter screen's list of searchable fields from the spec definition files and decides
 * whether a loaded test meets up to three conditions. Each FilterCondition names a field by group
 * and item. fieldText maps that pair to a comment block or a SpecTable entry of the CompareState,
 * and passesCondition compares the value as a list item number, as text or as a number, by the
 * condition's kind. The test date and test time come from fixed SpecSet 3 entries. checkFilterDate
 * and testTimeHours turn them into comparable numbers, and they also check what the user types.
 */
#include "core/store/filter.h"

#include <algorithm>
#include <charconv>

#include "core/channels/logger_spec_fields.h"
#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/prompts.h"
#include "core/store/spec_table.h"

namespace vnx::store {

namespace {

using common::kParagraph;

// Set 2, and any set other than 3, 4 or 5, is captioned as an engine field.
const char* setPrefix(int set) {
  switch (set) {
    case 3:
      return "TrackConds-";
    case 4:
      return "Vehicle-";
    case 5:
      return "LogBook-";
    default:
      return "Engine-";
  }
}

std::string adjustedCaption(std::string caption, int set, int row) {
  caption = std::string(common::trimBlanks(caption));
  // Only the first "&&" is reduced, to a single "&".
  if (const auto amp = caption.find("&&"); amp != std::string::npos) caption.erase(amp, 1);
  // An empty caption is returned before any prefix is added, and filterFields then leaves that row
  // out of the list.
  if (caption.empty()) return caption;
  if (set == 5) {
    static constexpr const char* kDistances[] = {" 60 ft", " 330 ft", " 660 ft", " 1000 ft",
                                                 " 1320 ft"};
    // Log book rows get words of context. For example, row 32 captioned "ET" becomes "LogBook-ET
    // 330 ft", since 32 - 31 = 1 picks " 330 ft".
    if (row >= 11 && row <= 14) caption = "Opponent " + caption;
    if (row == 15 || row == 16) caption = "Delay Box " + caption;
    if (row >= 31 && row <= 35) caption += kDistances[row - 31];
    if (row >= 49) caption = "Corr " + caption;
  }
  if (set == 3 && row == 7) caption += " of Test";
  return setPrefix(set) + caption;
}

FilterKind kindOfPosition(int position) {
  // position must be a valid index into SpecEntryKind. Entry 1 is a list, 2 is text, and any other
  // value is a number.
  switch (SpecEntryKind()[static_cast<std::size_t>(position)]) {
    case 1:
      return FilterKind::List;
    case 2:
      return FilterKind::Text;
    default:
      return FilterKind::Number;
  }
}

// The log book of this edition keeps its remembered lists and notes as text,
// not as item numbers or figures.
FilterKind kindOfField(int set, int row) {
  // These log book rows are treated as text whatever SpecEntryKind holds for them.
  if (set == 5 &&
      (row == 0 || row == 2 || row == 3 || row == 7 || row == 8 || row == 9 || row == 11))
    return FilterKind::Text;
  return kindOfPosition(specPos(set, row));
}

std::string upper(std::string_view text) {
  return common::toUpperAscii(common::trimBlanks(text));
}

// Returns a reference, so a missing field yields the shared empty string. The comment groups
// ignore item.
const std::string& fieldText(const shell::CompareState& test, int group, int item) {
  static const std::string kEmpty;
  switch (group) {
    case kGroupTestComments:
      return test.comments.TestComments;
    case kGroupEngineComments:
      return test.comments.EngineComments;
    case kGroupVehicleComments:
      return test.comments.VehicleComments;
    case kGroupClutchComments:
      return test.comments.UserRecordComments;
    default:
      break;
  }
  // Groups outside 2..kLastSearchableSet read as empty, the date and time groups included.
  if (group < 2 || group > kLastSearchableSet || item < 0) return kEmpty;
  const int pos = specPos(group, item);
  if (pos < 0 || pos >= kSpecTableSize) return kEmpty;
  return test.specs[static_cast<std::size_t>(pos)];
}

bool between(double v, double a, double b) {
  return v >= std::min(a, b) && v <= std::max(a, b);
}

// Greater Than and Less Than include equality: with v1 = 10, a value of 10 passes both. An unknown
// relation fails.
bool compareNumber(int relation, double v, double v1, double v2) {
  switch (relation) {
    case kEquals:
      return v == v1;
    case kDoesNotEqual:
      return v != v1;
    case kGreaterThan:
      return v >= v1;
    case kLessThan:
      return v <= v1;
    case kBetween:
      // Is Between takes its bounds in either order.
      return between(v, v1, v2);
    default:
      return false;
  }
}

// The number at the end of a text ("Eng 4711" gives 4711); nullopt without one.
std::optional<double> trailingNumber(std::string_view text) {
  // Digits and dots are taken from the end; "v1.2" gives 1.2, and "4711 Eng" has no trailing
  // number.
  text = common::trimBlanks(text);
  std::size_t start = text.size();
  while (start > 0 &&
         ((text[start - 1] >= '0' && text[start - 1] <= '9') || text[start - 1] == '.'))
    --start;
  // A minus sign only where it cannot be a separator ("Eng-4711" is engine 4711).
  if (start > 0 && text[start - 1] == '-' && (start == 1 || text[start - 2] == ' ')) --start;
  if (start == text.size()) return std::nullopt;
  return common::leadingNumber(text.substr(start));
}

std::optional<int> wholeNumber(std::string_view text) {
  text = common::trimBlanks(text);
  int v = 0;
  const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole trimmed text must be read, so "7a" and an empty text both give nullopt.
  if (ec != std::errc() || p != text.data() + text.size() || text.empty()) return std::nullopt;
  return v;
}

bool dateCondition(const FilterCondition& c, const shell::CompareState& test) {
  // The test's own date is the SpecSet 3, row 25 entry. If it can't be read, every date condition
  // fails, Does Not Equal included.
  const auto fileDate = checkFilterDate(test.specs[static_cast<std::size_t>(specPos(3, 25))]).date;
  if (!fileDate) return false;
  const std::string_view text = c.text;
  // The text holds the parser's normalised form, "MM/DD/YY" or "MM/DD/YY + MM/DD/YY". Outside Is
  // Between, only the part before " + " is used.
  const auto plus = text.find(" + ");
  const auto first = checkFilterDate(text.substr(0, plus)).date;
  if (!first) return false;
  long long second = first->number;
  if (c.relation == kBetween) {
    if (plus == std::string_view::npos) return false;
    const auto d = checkFilterDate(text.substr(plus + 3)).date;
    if (!d) return false;
    second = d->number;
  }
  // Dates compare by day number. For example, 07/04/02 gives 1000 x 2002 + 31 x 6 + 4 = 2002190.
  return compareNumber(c.relation, static_cast<double>(fileDate->number),
                       static_cast<double>(first->number), static_cast<double>(second));
}

}  // namespace

std::vector<FilterField> filterFields(const std::filesystem::path& programFolder) {
  std::vector<FilterField> fields = {
      {"Test Comments", kGroupTestComments, 1, FilterKind::Text},
      {"Engine Comments", kGroupEngineComments, 1, FilterKind::Text},
      {"Vehicle Comments", kGroupVehicleComments, 1, FilterKind::Text},
      {"Clutch/Converter Comments", kGroupClutchComments, 1, FilterKind::Text},
      {"Test Date", kGroupTestDate, 1, FilterKind::Number},
      {"Test Time", kGroupTestTime, 1, FilterKind::Number},
  };
  // The sets are listed in the order 3, 4, 5, 2, and their captions appear in the list in that
  // order.
  for (const int set : {3, 4, 5, 2}) {
    // The set's row count, taken from the starts of consecutive sets.
    const int size = SpecSetStart(set + 1) - SpecSetStart(set);
    // The screens' own definition files ("rr" for the track conditions and
    // the log book of this edition); the other edition's name when they are missing.
    std::string file = "help" + std::to_string(set) + (set == 3 || set == 5 ? "rr" : "") + ".txt";
    // Set 3 tries help3rr.txt and then help3dr.txt. Set 5 tries help5rr.txt and then help5.txt.
    // Sets 2 and 4 try the same name twice.
    if (!common::findIgnoringCase(programFolder, "TEXT/" + file))
      file = "help" + std::to_string(set) + (set == 3 ? "dr" : "") + ".txt";
    const auto rows = channels::readSpecFieldDefinitions(programFolder, file, size);
    int row = 0;
    for (const auto& definition : rows) {
      // In set 2, rows 12-13, 18-20 and 31-32 get no definition line. Row 12 jumps to 14, row 18
      // to 21 and row 31 to 33, so the next definition names the row after the gap.
      if (set == 2 && (row == 12 || row == 18 || row == 31)) row += (row == 18 ? 3 : 2);
      // Definition lines beyond the set's size are ignored, and set 4 stops at row 41.
      if (row >= size || (set == 4 && row >= 41)) break;
      const std::string caption = adjustedCaption(definition.caption, set, row);
      // A row with an empty caption is left out but still advances row, so row stays in step with
      // the definition lines.
      if (!caption.empty()) fields.push_back({caption, set, row, kindOfField(set, row)});
      ++row;
    }
  }
  return fields;
}

std::vector<std::string> relationNames(FilterKind kind, int group) {
  switch (kind) {
    case FilterKind::List:
      return {"Matches", "Does Not Match"};
    case FilterKind::Text:
      return {"Starts With", "Contains", "Is Blank", "Is Not Blank"};
    case FilterKind::Number:
      break;
  }
  // The test date uses different words for relations 2 and 3; the indices stay the same.
  if (group == kGroupTestDate)
    return {"Equals", "Does Not Equal", "Is After", "Is Before", "Is Between"};
  return {"Equals", "Does Not Equal", "Is Greater Than", "Is Less Than", "Is Between"};
}

bool passesCondition(const FilterCondition& c, const shell::CompareState& test) {
  // A condition with no field or no relation fails, so an unset condition 1 rejects every test.
  if (c.group == 0 || c.relation < 0) return false;
  switch (c.kind) {
    case FilterKind::List: {
      // The field's leading number must equal the picked item number exactly.
      const double v = common::leadingNumber(fieldText(test, c.group, c.item));
      if (c.relation == kMatches) return v == c.value1;
      if (c.relation == kDoesNotMatch) return v != c.value1;
      return false;
    }
    case FilterKind::Text: {
      // Both sides are trimmed and upper-cased, so ASCII case and surrounding blanks don't matter.
      // An empty wanted text lets Starts With and Contains pass for every test.
      const std::string value = upper(fieldText(test, c.group, c.item));
      const std::string wanted = upper(c.text);
      switch (c.relation) {
        case kStartsWith:
          return value.starts_with(wanted);
        case kContains:
          return value.find(wanted) != std::string::npos;
        case kIsBlank:
          return value.empty();
        case kIsNotBlank:
          return !value.empty();
        default:
          return false;
      }
    }
    case FilterKind::Number:
      break;
  }
  if (c.group == kGroupTestDate) return dateCondition(c, test);
  std::optional<double> value;
  if (c.group == kGroupTestTime) {
    // The test time is the SpecSet 3, row 24 entry read as hours; a time that can't be read fails
    // the condition.
    value = testTimeHours(test.specs[static_cast<std::size_t>(specPos(3, 24))]);
  } else if (c.group == 2 && c.item == 24) {
    // SpecSet 2, item 24 is read by the number at its end rather than at its start.
    value = trailingNumber(fieldText(test, c.group, c.item));
  } else {
    value = common::leadingNumber(fieldText(test, c.group, c.item));
  }
  // leadingNumber always gives a value, so value is empty only in the time and trailing-number
  // cases.
  return value && compareNumber(c.relation, *value, c.value1, c.value2);
}

bool PassesFilter(const FilterState& filter, const shell::CompareState& test) {
  const bool c1 = passesCondition(filter.conditions[0], test);
  // With include2 off only condition 1 counts, and include3 is not looked at.
  if (!filter.include2) return c1;
  const bool c2 = passesCondition(filter.conditions[1], test);
  const bool and12 = filter.connectors[0] == kAnd;
  if (!filter.include3) return and12 ? (c1 && c2) : (c1 || c2);
  const bool c3 = passesCondition(filter.conditions[2], test);
  const bool and23 = filter.connectors[1] == kAnd;
  if (and12 && and23) return c1 && c2 && c3;
  if (!and12 && !and23) return c1 || c2 || c3;
  // "And" binds before "Or", as read aloud: c1 And c2 Or c3, c1 Or c2 And c3.
  if (and12) return (c1 && c2) || c3;
  return c1 || (c2 && c3);
}

// Each rule is checked in turn. The first one that fails puts its message in the result and leaves
// date empty.
FilterDateCheck checkFilterDate(std::string_view typed) {
  FilterDateCheck result;
  const std::string_view text = common::trimBlanks(typed);
  const auto slash1 = text.find('/');
  // Both slashes are required; "07/04" with no year gets the format message.
  const auto slash2 = slash1 == std::string_view::npos ? slash1 : text.find('/', slash1 + 1);
  if (slash2 == std::string_view::npos) {
    result.message =
        "Enter test dates as the number of the month followed by a ' / ' (not backslash ' \\ '), "
        "then day followed by a ' / ' and then last 2 digits of the year.  For example, July 4, "
        "2002 would be:" +
        std::string(kParagraph) + "      07/04/02" + std::string(kParagraph) +
        "This program is Y2K compliant and knows that 02 is a later year than 99.";
    return result;
  }
  const std::string kDayMessage =
      "Month numbers must be from 01 to 12.  Days must be from 01 to 31 (01-30 for months 04, 06, "
      "09 and 11 or 01-29 for month 02).";
  const auto month = wholeNumber(text.substr(0, slash1));
  const auto day = wholeNumber(text.substr(slash1 + 1, slash2 - slash1 - 1));
  const std::string_view yearText = common::trimBlanks(text.substr(slash2 + 1));
  // February allows day 29 in every year.
  const int monthLength = !month                                                        ? 0
                          : (*month == 4 || *month == 6 || *month == 9 || *month == 11) ? 30
                          : *month == 2                                                 ? 29
                                                                                        : 31;
  if (!month || *month < 1 || *month > 12 || !day || *day < 1 || *day > monthLength ||
      text.size() - slash2 - 1 < 2) {
    result.message = kDayMessage;
    return result;
  }
  const auto year = wholeNumber(yearText);
  // Only years 0..100 and 1970..2100 pass.
  if (!year || *year < 0 || *year > 2100 || (*year >= 101 && *year <= 1969)) {
    result.message = "Years must be from 00 to 99 (or 1970 to 2100 if you entered 4 digits).";
    return result;
  }
  // Years below 1900 are two-digit years: 51..100 become 1951..2000, and 0..50 become 2000..2050.
  // For example, 02 gives 2002 and 99 gives 1999.
  const int fullYear = *year < 1900 ? (*year > 50 ? 1900 + *year : 2000 + *year) : *year;
  auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
  std::string yearShown(yearText);
  // The year keeps the digits as typed, padded to two, so "7/4/2002" becomes "07/04/2002".
  if (yearShown.size() < 2) yearShown.insert(0, "0");
  result.date = FilterDate{two(*month) + "/" + two(*day) + "/" + yearShown,
                           1000LL * fullYear + 31LL * (*month - 1) + *day};
  return result;
}

// Reads up to three colon-separated whole numbers as hours, minutes and seconds: "14:30:00" is 14
// + 30/60 + 0/3600 = 14.5. A fourth part is ignored. A negative or non-numeric part, or empty
// text, gives nullopt.
std::optional<double> testTimeHours(std::string_view text) {
  text = common::trimBlanks(text);
  double hours = 0;
  double unit = 1;
  int parts = 0;
  while (!text.empty() && parts < 3) {
    const auto colon = text.find(':');
    const auto part = wholeNumber(text.substr(0, colon));
    if (!part || *part < 0) return std::nullopt;
    hours += *part / unit;
    unit *= 60;
    ++parts;
    if (colon == std::string_view::npos) break;
    text = text.substr(colon + 1);
  }
  if (parts == 0) return std::nullopt;
  return hours;
}

double typedFilterNumber(int group, std::string_view text) {
  // A time that can't be read falls back to leadingNumber.
  if (group == kGroupTestTime)
    if (const auto hours = testTimeHours(text)) return *hours;
  return common::leadingNumber(text);
}

}  // namespace vnx::store
