#pragma once
// The small calculators behind the vehicle and engine screens' buttons, as pure
// functions of their row values. The menu hooks read the rows, call these and
// format the results with the pictures below. An empty result means "nothing to
// show": a needed input is 0, no choice is made, or the number is not finite.
// Choice rows are passed as their index, -1 (or any other index out of range)
// meaning nothing chosen.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vnx::calcmenus {

// ---- Corner weights ----
inline constexpr std::string_view kCornerPercentPicture = "####.00";
inline constexpr std::string_view kCornerTotalPicture = "####0";

struct CornerWeights {
  double rearPercent = 0;   // result 0
  double leftPercent = 0;   // result 1
  double crossPercent = 0;  // result 2
  double total = 0;         // result 4
};
// Weights left front, right front, left rear, right rear; empty when they sum to 0.
std::optional<CornerWeights> cornerWeights(double lf, double rf, double lr, double rr);

// ---- Tire size ----
inline constexpr std::string_view kTirePicture = "###.0";

enum class TireMethod { Metric = 0, Letter = 1, Diameter = 2, Circumference = 3 };

struct TireInputs {
  double sectionWidthMm = 0;  // row 2
  int letterIndex = -1;       // row 3, index of the letter choice
  double aspect = 0;          // row 4 (series)
  double rim = 0;             // row 5, inches
  double diameter = 0;        // row 6, inches
  double circumference = 0;   // row 7, inches
};

struct TireSize {
  double unloadedRadius = 0;
  double loadedRadius = 0;             // result 0, what the tire-diameter field keeps
  std::optional<double> sectionWidth;  // result 1 (only metric and letter sizes)
};

// Rows 2..7 the method enables; none when no method is chosen.
std::vector<int> tireRowsUsed(int method);
std::optional<TireSize> tireSize(int method, const TireInputs& in);

// ---- Frontal area ----
inline constexpr std::string_view kFrontalAreaPicture = "###.00";
// Width and height in inches to square feet.
std::optional<double> frontalArea(double widthInches, double heightInches);

// ---- Final drive ratio ----
inline constexpr std::string_view kFinalDrivePicture = "##.00";

struct RowLimits {
  double low = 0;
  double high = 0;
};
// Row 2 holds a tooth count (5..300) except for choices 1 and 4, where it is a
// ratio (0.25..10). Choice 2's row 2 is a pinion tooth count like choice 0's, so
// it keeps 5..300; its definition file must carry those limits too, or an
// 11-tooth pinion would be refused.
inline constexpr RowLimits kToothLimits{5, 300};
inline constexpr RowLimits kRatioLimits{0.25, 10};
RowLimits finalDriveRow2Limits(int choice);

// Rows 2..5 enabled for the choice; none when nothing is chosen.
std::vector<int> finalDriveRowsUsed(int choice);

struct FinalDriveRows {
  double row2 = 0, row3 = 0, row4 = 0, row5 = 0;
};
std::optional<double> finalDriveRatio(int choice, const FinalDriveRows& rows);

// A pair of rows whose second normally holds the larger value.
struct GearPair {
  int first = 0;
  int second = 0;
  bool manualNote = true;  // the question points to the manual
};
std::vector<GearPair> finalDriveGearPairs(int choice);
// The pairs of the choice whose second value is below the first, in asking order.
std::vector<GearPair> unusualGearPairs(int choice, const FinalDriveRows& rows);
// The text of the "Unusual Gear Combination" question.
std::string unusualGearQuestion(std::string_view firstCaption, std::string_view secondCaption,
                                bool manualNote);

// ---- Primary gear ratio ----
inline constexpr std::string_view kPrimaryGearPicture = "####.00";
std::optional<double> primaryGearRatio(double row1, double row2);

// ---- Engine displacement ----
inline constexpr std::string_view kDisplacementPicture = "#####.0";
// Cubic inches from the cylinder count, bore and stroke in inches.
std::optional<double> engineDisplacement(int cylinders, double bore, double stroke);

// ---- Engine volumes of the general engine notes ----
// One cylinder's swept volume in cubic inches from bore and stroke in inches.
double cylinderVolume(double bore, double stroke);
// Total chamber volume in ccs for a cylinder volume (cubic inches) and a
// compression ratio. Empty at a ratio of 1 or below, where no chamber fits:
// the formula divides by ratio - 1 (infinite at 1, negative below).
std::optional<double> chamberVolume(double cylinderCubicInches, double compressionRatio);

// ---- Test time and date ----
struct TestTimeChoices {
  int hour = 0;  // hour on the 12-hour clock - 1
  int minute = 0;
  int amPm = 0;   // 0 before noon
  int month = 0;  // month - 1
  int day = 0;    // day - 1
  int year = 0;   // year - 1980
};
// hour24 0..23, month 1..12, day 1..31.
TestTimeChoices testTimeChoices(int hour24, int minute, int month, int day, int year);
// Result 0 from the chosen texts of rows 1..6.
std::string testTimeText(std::string_view hour, std::string_view minute, std::string_view amPm,
                         std::string_view month, std::string_view day, std::string_view year);
// The time and date OK writes: split after the first "m" (either case) and the
// character after it, both parts trimmed. Without an "m" all is the time.
std::pair<std::string, std::string> splitTestTimeText(std::string_view text);

// ---- Engine number ----
// The listed number with its trailing digits increased by 1 at the same width.
// A number longer than 30 characters gives up the last character before its
// digits. A number without trailing digits comes back unchanged.
std::string nextEngineNumber(std::string_view number);
// True when the last three characters are not all digits (or there are fewer
// than three): the number cannot count up well and the menu recommends digits.
bool engineNumberNeedsDigits(std::string_view number);

}  // namespace vnx::calcmenus
