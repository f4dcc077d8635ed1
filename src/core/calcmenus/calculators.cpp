/*
 * Implements the pure calculators declared in the header, each turning row values into an optional
 * result that is empty when a needed input is 0, the choice index is unknown, or the arithmetic is
 * not finite. The rows-used functions share their choice numbering with the calculators, so a menu
 * enables exactly the rows a formula reads. finalDriveRatio calls finalDriveRowsUsed to decide
 * which zeros reject the input, and unusualGearPairs filters the pairs from finalDriveGearPairs.
 * The remaining helpers build question and time texts and count engine numbers up.
 */
#include "core/calcmenus/calculators.h"
#include "core/common/number_text.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vnx::calcmenus {
namespace {

// Turns NaN and infinity into an empty result, so callers can return the arithmetic directly.
std::optional<double> finite(double v) {
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<CornerWeights> cornerWeights(double lf, double rf, double lr, double rr) {
  const double w = lf + rf + lr + rr;
  // A NaN or infinite weight makes the sum non-finite, so this one test also covers bad inputs
  // before the divisions.
  if (w == 0 || !std::isfinite(w)) return std::nullopt;
  // Example: lf 500, rf 500, lr 600, rr 400 gives w 2000, rear 50, left 55 and cross (rf + lr) 55.
  CornerWeights r{100 * (lr + rr) / w, 100 * (lf + lr) / w, 100 * (rf + lr) / w, w};
  // The products of 100 times a sum can overflow even when w itself is finite, for example with
  // large weights of mixed sign.
  if (!std::isfinite(r.rearPercent) || !std::isfinite(r.leftPercent) ||
      !std::isfinite(r.crossPercent))
    return std::nullopt;
  return r;
}

// The method numbers match TireMethod: metric uses width, aspect and rim; letter uses letter,
// aspect and rim; the last two methods each use a single row.
std::vector<int> tireRowsUsed(int method) {
  switch (method) {
    case 0:
      return {2, 4, 5};
    case 1:
      return {3, 4, 5};
    case 2:
      return {6};
    case 3:
      return {7};
    default:
      return {};
  }
}

std::optional<TireSize> tireSize(int method, const TireInputs& in) {
  // The loaded radius is what the tire rolls on under the car's weight.
  constexpr double kLoadedShare = 0.97;
  TireSize t;
  switch (method) {
    case 0: {
      if (in.sectionWidthMm == 0 || in.aspect == 0 || in.rim == 0) return std::nullopt;
      // Converts millimetres to inches.
      const double w = in.sectionWidthMm / 25.4;
      // The rim plus two sidewalls, each aspect percent of the width, halved. Example 225/50 R15:
      // w 8.858, sidewalls 8.858, (8.858 + 15) / 2 = 11.929, loaded 11.571.
      t.unloadedRadius = (in.aspect * w / 50 + in.rim) / 2;
      // The width factor is capped at 1: aspect 50 gives 0.869, so 8.858 becomes 7.70, while
      // aspect 30 gives 1.025 and is held to 1.
      t.sectionWidth = w * std::min(1.0, 1.26 - 0.00782 * in.aspect);
      break;
    }
    case 1: {
      // The letter choice's index starts at 0; the fit counts letters from 1.
      if (in.letterIndex < 0 || in.aspect == 0 || in.rim == 0) return std::nullopt;
      const double c = in.letterIndex + 1;
      const double a = in.aspect, b = in.rim;
      const double r = 0.66 + 0.278 * c + 0.1513 * a + 0.333 * b - 0.006 * c * c - 0.000874 * a * a;
      t.unloadedRadius = r;
      // Inverts the metric relation: the sidewall height (2r − rim) / 2, divided by the aspect
      // fraction, gives the width back.
      const double s = ((2 * r - b) / 2) / (0.01 * a);
      t.sectionWidth = s * std::min(1.0, 1.26 - 0.00782 * a);
      break;
    }
    case 2:
      if (in.diameter == 0) return std::nullopt;
      t.unloadedRadius = in.diameter / 2;
      break;
    case 3:
      if (in.circumference == 0) return std::nullopt;
      // The radius is the circumference divided by 2π.
      t.unloadedRadius = in.circumference / std::numbers::pi / 2;
      break;
    default:
      return std::nullopt;
  }
  // The same 0.97 share applies to every method.
  t.loadedRadius = kLoadedShare * t.unloadedRadius;
  if (!std::isfinite(t.loadedRadius)) return std::nullopt;
  // Only methods 0 and 1 set the section width, so it is checked only when present.
  if (t.sectionWidth && !std::isfinite(*t.sectionWidth)) return std::nullopt;
  return t;
}

std::optional<double> frontalArea(double widthInches, double heightInches) {
  if (widthInches == 0 || heightInches == 0) return std::nullopt;
  // 144 square inches make a square foot: 72 × 54 = 3888, giving 27.
  return finite(widthInches * heightInches / 144);
}

RowLimits finalDriveRow2Limits(int choice) {
  return (choice == 1 || choice == 4) ? kRatioLimits : kToothLimits;
}

std::vector<int> finalDriveRowsUsed(int choice) {
  switch (choice) {
    case 0:
      return {2, 3};
    case 1:
      return {2, 4, 5};
    case 2:
      return {2, 3, 4, 5};
    case 3:
      return {4, 5};
    case 4:
      return {2, 4, 5};
    case 5:
      return {2, 3, 4, 5};
    default:
      return {};
  }
}

// Any row the choice uses being 0 empties the result; unused rows are not looked at, even when
// they hold 0.
std::optional<double> finalDriveRatio(int choice, const FinalDriveRows& r) {
  const auto value = [&](int row) {
    switch (row) {
      case 2:
        return r.row2;
      case 3:
        return r.row3;
      case 4:
        return r.row4;
      default:
        // Only rows 2 to 5 are ever asked for, so the default stands for row 5.
        return r.row5;
    }
  };
  const std::vector<int> used = finalDriveRowsUsed(choice);
  if (used.empty()) return std::nullopt;
  for (int row : used)
    if (value(row) == 0) return std::nullopt;
  double ratio = 0;
  switch (choice) {
    case 0:
      // Example: 11 and 41 give 41 / 11 = 3.727.
      ratio = r.row3 / r.row2;
      break;
    case 1:
      ratio = r.row2 * r.row4 / r.row5;
      break;
    case 2:
      ratio = (r.row3 / r.row2) * r.row4 / r.row5;
      break;
    case 3:
      ratio = r.row5 / r.row4;
      break;
    case 4:
      ratio = r.row2 * r.row5 / r.row4;
      break;
    case 5:
      ratio = (r.row3 / r.row2) * (r.row5 / r.row4);
      break;
    default:
      return std::nullopt;
  }
  return finite(ratio);
}

// Choices 4 and 5, and unknown choices, have no pairs, so no question is asked for them.
std::vector<GearPair> finalDriveGearPairs(int choice) {
  switch (choice) {
    case 0:
      return {{2, 3, true}};
    case 1:
    case 2:
      return {{4, 5, true}};
    // Rows 2 and 3 are greyed for sprockets, so only the sprockets are compared.
    case 3:
      return {{4, 5, false}};
    default:
      return {};
  }
}

std::vector<GearPair> unusualGearPairs(int choice, const FinalDriveRows& r) {
  // Indexed by row number, which is why slots 0 and 1 are padding.
  const double v[6] = {0, 0, r.row2, r.row3, r.row4, r.row5};
  std::vector<GearPair> out;
  for (const GearPair& p : finalDriveGearPairs(choice))
    if (v[p.second] < v[p.first]) out.push_back(p);
  return out;
}

std::string unusualGearQuestion(std::string_view firstCaption, std::string_view secondCaption,
                                bool manualNote) {
  std::string text = "For most situations, ";
  text += firstCaption;
  text += " will be less than ";
  text += secondCaption;
  text += manualNote ? ".  (Check page xx in the manual.)" : ".";
  text += "\n\nUse calculated value anyway?";
  return text;
}

std::optional<double> primaryGearRatio(double row1, double row2) {
  // Written as !(row2 > 0) so that negative values and NaN are refused too.
  if (!(row2 > 0) || row1 == 0) return std::nullopt;
  return finite(row1 / row2);
}

std::optional<double> engineDisplacement(int cylinders, double bore, double stroke) {
  if (cylinders == 0 || bore == 0 || stroke == 0) return std::nullopt;
  // π/4 × bore² × stroke × cylinders: 8 cylinders with a 4.0 bore and 3.48 stroke give 349.9.
  return finite(stroke * std::numbers::pi * bore * bore * cylinders / 4);
}

double cylinderVolume(double bore, double stroke) {
  // 0.7854 rounds π/4, so the result differs slightly from engineDisplacement's exact π.
  return 0.7854 * bore * bore * stroke;
}

std::optional<double> chamberVolume(double cylinderCubicInches, double compressionRatio) {
  constexpr double kCcPerCubicInch = 16.39;
  if (!(compressionRatio > 1)) return std::nullopt;
  // Example: 43.73 cubic inches at 10:1 gives 16.39 × 43.73 / 9 = 79.64.
  return finite(kCcPerCubicInch * cylinderCubicInches / (compressionRatio - 1));
}

TestTimeChoices testTimeChoices(int hour24, int minute, int month, int day, int year) {
  TestTimeChoices c;
  // Hours 0 and 12 both map to 12 and 13 maps to 1; the choice index is one less, so 0:30 gives
  // hour 11 with amPm 0.
  const int hour12 = hour24 % 12 == 0 ? 12 : hour24 % 12;
  c.hour = hour12 - 1;
  c.minute = minute;
  c.amPm = hour24 < 12 ? 0 : 1;
  c.month = month - 1;
  c.day = day - 1;
  c.year = year - 1980;
  return c;
}

std::string testTimeText(std::string_view hour, std::string_view minute, std::string_view amPm,
                         std::string_view month, std::string_view day, std::string_view year) {
  std::string t;
  t.append(hour).append(":").append(minute).append(" ").append(amPm).append("  ");
  // Only the first two characters of the month text are kept.
  t.append(month.substr(0, 2)).append("/").append(day).append("/").append(year);
  return t;
}

std::pair<std::string, std::string> splitTestTimeText(std::string_view text) {
  // With "10:05 PM" followed by two blanks and the date, m sits at 7: the time is "10:05 PM" and
  // the date starts at 9, its extra blank trimmed.
  const std::size_t m = text.find_first_of("mM");
  if (m == std::string_view::npos) return {std::string(common::trimBlanks(text)), std::string()};
  // The time ends with its "m"; the character after it separates the date.
  const std::size_t rest = std::min(text.size(), m + 2);
  return {std::string(common::trimBlanks(text.substr(0, m + 1))),
          std::string(common::trimBlanks(text.substr(rest)))};
}

std::string nextEngineNumber(std::string_view number) {
  constexpr std::size_t kLongest = 30;
  std::size_t start = number.size();
  while (start > 0 && isDigit(number[start - 1])) --start;
  // A number with no trailing digits, such as "ABC", comes back as it was.
  if (start == number.size()) return std::string(number);
  std::string prefix(number.substr(0, start));
  std::string digits(number.substr(start));
  // Add one from the right, carrying; a carry out of the top adds a digit.
  int i = static_cast<int>(digits.size()) - 1;
  for (; i >= 0; --i) {
    if (digits[static_cast<std::size_t>(i)] == '9') {
      digits[static_cast<std::size_t>(i)] = '0';
    } else {
      ++digits[static_cast<std::size_t>(i)];
      break;
    }
  }
  // Every digit carried, as in "A99", so a leading 1 is added: "A100".
  if (i < 0) digits.insert(digits.begin(), '1');
  // Drops at most one prefix character. A 29-letter prefix with "9" becomes 31 characters, loses
  // one letter and ends at 30. A digits-only number is never shortened.
  if (prefix.size() + digits.size() > kLongest && !prefix.empty()) prefix.pop_back();
  return prefix + digits;
}

bool engineNumberNeedsDigits(std::string_view number) {
  if (number.size() < 3) return true;
  // "AB12" gives true because "B12" is not all digits; "X123" gives false.
  return !std::all_of(number.end() - 3, number.end(), isDigit);
}

}  // namespace vnx::calcmenus
