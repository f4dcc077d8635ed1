/*
 * Table-driven GoogleTest checks of the mechanical calculators: corner weights, tire size, frontal
 * area, final drive and primary ratios, displacement and chamber volume, test-time choices and
 * text, and engine-number counting. Most results are compared as text through formatPicture with
 * each calculator's picture, so the expected strings pin both the arithmetic and the picture's
 * rounding and leading-zero rules. shown turns an empty optional into "(empty)", so missing
 * results compare as text as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/calcmenus/calculators.h"
#include "core/common/number_text.h"

namespace vnx::calcmenus {
namespace {

using common::formatPicture;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string shown(const std::optional<double>& v, std::string_view picture) {
  return v ? formatPicture(*v, picture) : std::string("(empty)");
}

TEST(CalculatorsCornerWeights, Table) {
  struct Case {
    double lf, rf, lr, rr;
    const char *rear, *left, *cross, *total;
  };
  // The rows fix the formulas as rear = (lr + rr) / total, left = (lf + lr) / total and cross =
  // (rf + lr) / total. For example, 300/200/100/400 gives 500, 400 and 300 out of 1000, which is
  // 50, 40 and 30 %.
  const Case cases[] = {
      {700, 650, 600, 550, "46.00", "52.00", "50.00", "2500"},
      {500, 500, 500, 500, "50.00", "50.00", "50.00", "2000"},
      {1000, 0, 0, 0, ".00", "100.00", ".00", "1000"},  // "#" before the point: no leading 0
      {300, 200, 100, 400, "50.00", "40.00", "30.00", "1000"},
      {0.4, 0.3, 0.2, 0.1, "30.00", "60.00", "50.00", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lf);
    const auto r = cornerWeights(c.lf, c.rf, c.lr, c.rr);
    ASSERT_TRUE(r);
    EXPECT_EQ(formatPicture(r->rearPercent, kCornerPercentPicture), c.rear);
    EXPECT_EQ(formatPicture(r->leftPercent, kCornerPercentPicture), c.left);
    EXPECT_EQ(formatPicture(r->crossPercent, kCornerPercentPicture), c.cross);
    EXPECT_EQ(formatPicture(r->total, kCornerTotalPicture), c.total);
  }
}

TEST(CalculatorsCornerWeights, NoTotalOrNotFiniteIsEmpty) {
  EXPECT_FALSE(cornerWeights(0, 0, 0, 0));
  // Weights that cancel to a zero total are rejected as well as an all-zero set, so any division
  // by the total is never reached.
  EXPECT_FALSE(cornerWeights(100, -100, 0, 0));  // sums to 0
  EXPECT_FALSE(cornerWeights(kInf, 1, 1, 1));
  EXPECT_FALSE(cornerWeights(kNaN, 1, 1, 1));
}

TEST(CalculatorsTireSize, Table) {
  struct Case {
    int method;
    TireInputs in;
    double unloaded;  // to 0.01
    const char *result0, *result1;
  };
  // The first row gives 225 mm × 0.50 = 4.43 in of sidewall plus a 17 / 2 in rim radius, which is
  // 12.93. The loaded radius is 0.97 of that, 12.54, shown as "12.5". Methods 2 and 3 give a 26 in
  // diameter or an 81.681 in circumference, both radius 13.00, and have no section width.
  const Case cases[] = {
      {0, {225, -1, 50, 17, 0, 0}, 12.93, "12.5", "7.7"},
      // Low aspect: the width factor is capped at 1.
      {0, {254, -1, 30, 18, 0, 0}, 12.00, "11.6", "10.0"},
      // Letter size: c = 1, series 70, rim 15: r = 12.2354, s = 6.765 narrowed by 0.7126.
      {1, {0, 0, 70, 15, 0, 0}, 12.24, "11.9", "4.8"},
      {2, {0, -1, 0, 0, 26, 0}, 13.00, "12.6", "(none)"},
      {3, {0, -1, 0, 0, 0, 81.681}, 13.00, "12.6", "(none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    const auto t = tireSize(c.method, c.in);
    ASSERT_TRUE(t);
    // A tolerance of 0.005 checks the radius to the hundredth, as the Case field notes.
    EXPECT_NEAR(t->unloadedRadius, c.unloaded, 0.005);
    EXPECT_EQ(formatPicture(t->loadedRadius, kTirePicture), c.result0);
    EXPECT_EQ(t->sectionWidth ? formatPicture(*t->sectionWidth, kTirePicture) : "(none)",
              std::string(c.result1));
  }
}

TEST(CalculatorsTireSize, LetterFormulaFollowsTheLetterIndex) {
  // c enters as index + 1: r = 0.66 + 0.278c + 0.1513a + 0.333b - 0.006c^2 - 0.000874a^2.
  const double a = 60, b = 16;
  for (int index = 0; index < 8; ++index) {
    const double c = index + 1;
    const double r = 0.66 + 0.278 * c + 0.1513 * a + 0.333 * b - 0.006 * c * c - 0.000874 * a * a;
    // For example, at index 0 (c = 1), a = 60 and b = 16, r = 0.66 + 0.278 + 9.078 + 5.328 − 0.006
    // − 3.1464 = 12.1916.
    const auto t = tireSize(1, {0, index, a, b, 0, 0});
    ASSERT_TRUE(t);
    EXPECT_DOUBLE_EQ(t->unloadedRadius, r);
    EXPECT_DOUBLE_EQ(t->loadedRadius, 0.97 * r);
  }
}

TEST(CalculatorsTireSize, ZeroInAUsedRowOrNoMethodIsEmpty) {
  EXPECT_FALSE(tireSize(-1, {225, 0, 50, 17, 26, 80}));
  EXPECT_FALSE(tireSize(4, {225, 0, 50, 17, 26, 80}));
  EXPECT_FALSE(tireSize(0, {0, -1, 50, 17, 0, 0}));
  EXPECT_FALSE(tireSize(0, {225, -1, 0, 17, 0, 0}));
  EXPECT_FALSE(tireSize(0, {225, -1, 50, 0, 0, 0}));
  // Index −1 is "no letter", so method 1 has no result even though the other rows are filled.
  EXPECT_FALSE(tireSize(1, {0, -1, 70, 15, 0, 0}));  // no letter chosen
  EXPECT_FALSE(tireSize(1, {0, 0, 0, 15, 0, 0}));
  EXPECT_FALSE(tireSize(2, {225, 0, 50, 17, 0, 80}));
  EXPECT_FALSE(tireSize(3, {225, 0, 50, 17, 26, 0}));
  // Unused rows do not matter.
  EXPECT_TRUE(tireSize(2, {0, -1, 0, 0, 26, 0}));
  // An infinite diameter in the one row method 2 reads still empties the result.
  EXPECT_FALSE(tireSize(2, {0, -1, 0, 0, kInf, 0}));
}

TEST(CalculatorsTireSize, RowsUsedPerMethod) {
  // The row numbers per method match which inputs the zero-check tests above find to matter.
  EXPECT_EQ(tireRowsUsed(0), (std::vector<int>{2, 4, 5}));
  EXPECT_EQ(tireRowsUsed(1), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(tireRowsUsed(2), (std::vector<int>{6}));
  EXPECT_EQ(tireRowsUsed(3), (std::vector<int>{7}));
  EXPECT_TRUE(tireRowsUsed(-1).empty());
}

TEST(CalculatorsFrontalArea, Table) {
  struct Case {
    double w, h;
    const char* shown;
  };
  // Inches are turned into square feet. For example, 60 × 72 = 4320 / 144 = 30.00, and 70 × 50 =
  // 3500 / 144 ≈ 24.31.
  const Case cases[] = {
      {60, 72, "30.00"},  {12, 12, "1.00"},   {70, 50, "24.31"},
      {0, 72, "(empty)"}, {60, 0, "(empty)"}, {kInf, 2, "(empty)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    EXPECT_EQ(shown(frontalArea(c.w, c.h), kFrontalAreaPicture), c.shown);
  }
}

TEST(CalculatorsFinalDrive, RatioTable) {
  struct Case {
    int choice;
    FinalDriveRows rows;
    const char* shown;
  };
  // For example, 41 / 11 = 3.727 is shown as "3.73", and 11 / 41 is shown as ".27" with no leading
  // zero. Choice 2 is 40 / 10 × 20 / 24 = 3.33, and choice 5 is 50 / 20 × 45 / 15 = 7.50.
  const Case cases[] = {
      {0, {11, 41, 0, 0}, "3.73"},
      {0, {41, 11, 0, 0}, ".27"},
      {1, {3.5, 0, 20, 24}, "2.92"},
      {2, {10, 40, 20, 24}, "3.33"},
      {3, {0, 0, 15, 45}, "3.00"},
      {4, {2.5, 0, 15, 45}, "7.50"},
      {5, {20, 50, 15, 45}, "7.50"},
      {-1, {11, 41, 15, 45}, "(empty)"},
      {6, {11, 41, 15, 45}, "(empty)"},
      {0, {0, 41, 0, 0}, "(empty)"},
      {1, {3.5, 0, 20, 0}, "(empty)"},
      {2, {10, 40, 0, 24}, "(empty)"},
      {3, {11, 41, 0, 45}, "(empty)"},
      {5, {20, 0, 15, 45}, "(empty)"},
      // Rows the choice greys are not read.
      {3, {11, 0, 15, 45}, "3.00"},
      {0, {11, 41, 0, 0}, "3.73"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    EXPECT_EQ(shown(finalDriveRatio(c.choice, c.rows), kFinalDrivePicture), c.shown);
  }
}

TEST(CalculatorsFinalDrive, RowTwoLimitsLetAPinionCountThrough) {
  for (int choice : {0, 2, 3, 5}) {
    SCOPED_TRACE(choice);
    // For choices 0, 2, 3 and 5 row 2 holds a tooth count in 5..300, so 11 passes; choices 1 and 4
    // hold a ratio in 0.25..10.
    const RowLimits l = finalDriveRow2Limits(choice);
    EXPECT_EQ(l.low, 5);
    EXPECT_EQ(l.high, 300);
    EXPECT_TRUE(11 >= l.low && 11 <= l.high);
  }
  for (int choice : {1, 4}) {
    const RowLimits l = finalDriveRow2Limits(choice);
    EXPECT_EQ(l.low, 0.25);
    EXPECT_EQ(l.high, 10);
  }
}

TEST(CalculatorsFinalDrive, UnusualPairs) {
  struct Case {
    int choice;
    FinalDriveRows rows;
    std::vector<std::pair<int, int>> asked;
    bool note;
  };
  // A pair is asked about only when the first tooth count exceeds the second, so equal counts
  // raise no question. The manualNote flag is false only for choice 3.
  const Case cases[] = {
      {0, {41, 11, 0, 0}, {{2, 3}}, true},
      {0, {11, 41, 0, 0}, {}, true},
      {0, {20, 20, 0, 0}, {}, true},  // equal is not unusual
      {1, {3.5, 0, 24, 20}, {{4, 5}}, true},
      {2, {41, 11, 24, 20}, {{4, 5}}, true},  // the pinion pair is not asked for choice 2
      {3, {41, 11, 45, 15}, {{4, 5}}, false},
      {3, {41, 11, 15, 45}, {}, false},
      {4, {2, 0, 45, 15}, {}, true},
      {5, {50, 20, 45, 15}, {}, true},
      {-1, {41, 11, 45, 15}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.choice);
    const auto pairs = unusualGearPairs(c.choice, c.rows);
    ASSERT_EQ(pairs.size(), c.asked.size());
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      EXPECT_EQ(pairs[i].first, c.asked[i].first);
      EXPECT_EQ(pairs[i].second, c.asked[i].second);
      EXPECT_EQ(pairs[i].manualNote, c.note);
    }
  }
}

TEST(CalculatorsFinalDrive, QuestionText) {
  // The manual-page sentence appears only when the note flag is true. Two spaces separate it from
  // the first sentence, and a blank line comes before the question.
  EXPECT_EQ(unusualGearQuestion("# Teeth, Pinion Gear", "# Teeth, Ring Gear", true),
            "For most situations, # Teeth, Pinion Gear will be less than # Teeth, Ring Gear.  "
            "(Check page xx in the manual.)\n\nUse calculated value anyway?");
  EXPECT_EQ(unusualGearQuestion("# Teeth, Drive Sprocket", "# Teeth, Wheel Sprocket", false),
            "For most situations, # Teeth, Drive Sprocket will be less than # Teeth, Wheel "
            "Sprocket.\n\nUse calculated value anyway?");
}

TEST(CalculatorsFinalDrive, RowsUsed) {
  EXPECT_EQ(finalDriveRowsUsed(0), (std::vector<int>{2, 3}));
  EXPECT_EQ(finalDriveRowsUsed(1), (std::vector<int>{2, 4, 5}));
  EXPECT_EQ(finalDriveRowsUsed(2), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(finalDriveRowsUsed(3), (std::vector<int>{4, 5}));
  EXPECT_EQ(finalDriveRowsUsed(4), (std::vector<int>{2, 4, 5}));
  EXPECT_EQ(finalDriveRowsUsed(5), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_TRUE(finalDriveRowsUsed(-1).empty());
}

TEST(CalculatorsPrimaryGear, Table) {
  struct Case {
    double r1, r2;
    const char* shown;
  };
  // For example, 65 / 38 = 1.7105 is shown as "1.71". A zero, negative or NaN input gives no
  // result.
  const Case cases[] = {
      {72, 36, "2.00"},    {65, 38, "1.71"},   {1, 3, ".33"},         {72, 0, "(empty)"},
      {72, -5, "(empty)"}, {0, 36, "(empty)"}, {kNaN, 36, "(empty)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.r1);
    EXPECT_EQ(shown(primaryGearRatio(c.r1, c.r2), kPrimaryGearPicture), c.shown);
  }
}

TEST(CalculatorsEngineDisplacement, Table) {
  struct Case {
    int cyl;
    double bore, stroke;
    const char* shown;
  };
  // The figures fit π/4 × bore² × stroke × cylinders: 0.7854 × 16 × 3.48 × 8 ≈ 349.8, and one
  // cylinder of 1 × 1 gives ".8".
  const Case cases[] = {
      {8, 4, 3.48, "349.8"},    {4, 3.25, 3.5, "116.1"}, {1, 1, 1, ".8"},
      {16, 4.5, 4.5, "1145.1"}, {0, 4, 3.48, "(empty)"}, {8, 0, 3.48, "(empty)"},
      {8, 4, 0, "(empty)"},     {8, kInf, 3, "(empty)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cyl);
    EXPECT_EQ(shown(engineDisplacement(c.cyl, c.bore, c.stroke), kDisplacementPicture), c.shown);
  }
}

TEST(CalculatorsEngineVolumes, ChamberVolumeTable) {
  // Bore 4, stroke 3.5: about 44 cubic inches a cylinder, 351.9 for eight.
  const double v = cylinderVolume(4, 3.5);
  EXPECT_NEAR(v * 8, 351.9, 0.05);
  struct Case {
    double ratio;
    const char* shown;
  };
  // Each expected value is the ratio-2 value divided by (ratio − 1): 720.9 / 10 ≈ 72.1, and 720.9
  // / 0.5 ≈ 1441.7.
  const Case cases[] = {
      {11, "72.1"},
      {2, "720.9"},
      {1.5, "1441.7"},
      // No chamber at a ratio of 1 (the formula would divide by zero) or below.
      {1, "(empty)"},
      {0.5, "(empty)"},
      {0, "(empty)"},
      {-3, "(empty)"},
      {kNaN, "(empty)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ratio);
    EXPECT_EQ(shown(chamberVolume(v, c.ratio), "#######.0"), c.shown);
  }
  EXPECT_FALSE(chamberVolume(kInf, 11));
}

TEST(CalculatorsTestTime, ChoicesFromAClock) {
  struct Case {
    int hour24, minute, month, day, year;
    TestTimeChoices want;
  };
  // The choices are indices: hour 12 is index 11, minute as is, AM 0 / PM 1, month − 1, day − 1
  // and year − 1980. For example, 2026 gives 46.
  const Case cases[] = {
      {0, 0, 1, 1, 1980, {11, 0, 0, 0, 0, 0}},  // midnight is 12 AM
      {11, 59, 12, 31, 2026, {10, 59, 0, 11, 30, 46}},
      {12, 5, 6, 15, 1999, {11, 5, 1, 5, 14, 19}},  // noon is 12 PM
      {23, 30, 2, 29, 2024, {10, 30, 1, 1, 28, 44}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour24);
    const TestTimeChoices got = testTimeChoices(c.hour24, c.minute, c.month, c.day, c.year);
    EXPECT_EQ(got.hour, c.want.hour);
    EXPECT_EQ(got.minute, c.want.minute);
    EXPECT_EQ(got.amPm, c.want.amPm);
    EXPECT_EQ(got.month, c.want.month);
    EXPECT_EQ(got.day, c.want.day);
    EXPECT_EQ(got.year, c.want.year);
  }
}

TEST(CalculatorsTestTime, TextAndSplit) {
  // The month is cut to its first two letters, and two spaces separate the time from the date.
  const std::string text = testTimeText("10", "05", "AM", "June", "12", "1990");
  EXPECT_EQ(text, "10:05 AM  Ju/12/1990");
  struct Case {
    const char *text, *time, *date;
  };
  // The split falls after the first "m" or "M", which ends AM/PM. Text with no "m" stays whole as
  // the time with an empty date, and a leading space is trimmed.
  const Case cases[] = {
      {"10:05 AM  Ju/12/1990", "10:05 AM", "Ju/12/1990"},
      {"3:45 pm  Ma/2/2001", "3:45 pm", "Ma/2/2001"},  // the first "m" is the clock's
      {" 1:00 PM", "1:00 PM", ""},
      {"1:00 PM", "1:00 PM", ""},  // "m" last: nothing after it
      {"12:00", "12:00", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto [time, date] = splitTestTimeText(c.text);
    EXPECT_EQ(time, c.time);
    EXPECT_EQ(date, c.date);
  }
}

TEST(CalculatorsEngineNumber, NextNumber) {
  struct Case {
    const char *number, *next;
    bool needsDigits;
  };
  // The trailing digits count up while keeping their width ("0099" becomes "0100"), growing only
  // on a carry ("99" becomes "100"). In these cases every number with fewer than three trailing
  // digits expects needsDigits.
  const Case cases[] = {
      {"AB0099", "AB0100", false},
      {"AB99", "AB100", true},
      {"HEAD00001", "HEAD00002", false},
      {"X-123-009", "X-123-010", false},
      {"999", "1000", false},
      {"ABC", "ABC", true},  // nothing to count up
      {"", "", true},
      {"7", "8", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(nextEngineNumber(c.number), c.next);
    EXPECT_EQ(engineNumberNeedsDigits(c.number), c.needsDigits);
  }
}

TEST(CalculatorsEngineNumber, StaysWithinThirtyCharacters) {
  // Counting 999 up to 1000 would make 31 characters, so one leading letter is dropped to stay at
  // 30. The 23-character number below keeps all its letters.
  const std::string number = std::string(27, 'A') + "999";  // 30 characters
  const std::string next = nextEngineNumber(number);
  EXPECT_EQ(next, std::string(26, 'A') + "1000");
  EXPECT_EQ(next.size(), 30u);
  const std::string shorter = std::string(20, 'A') + "999";
  EXPECT_EQ(nextEngineNumber(shorter), std::string(20, 'A') + "1000");
}

}  // namespace
}  // namespace vnx::calcmenus
