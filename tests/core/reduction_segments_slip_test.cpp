/*
 * Checks how a measured run is matched to a time slip. accelerating() and slowFinish() build time
 * and distance series at 100 samples a second; runOf() wraps them with a flag for undriven speed;
 * quarterMile() builds a 1320 ft slip. Each MatchTimeSlip call answers its questions from a
 * FakePrompts queue. The tests then check the outcome, the correction factor, the log-book fields
 * read through field() (35 for the measured time, 44 for the factor text), the shift in samples
 * and whether the test is saved. Further tests read slips from spec fields and shift LAP files on
 * disk.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/common/number_text.h"
#include "core/reduction/lap_file.h"
#include "core/reduction/time_slip.h"
#include "fake_prompts.h"
#include "reduction_support.h"

namespace vnx::reduction {
namespace {

using common::Answer;
using test::FakePrompts;

// A run at 100 samples per second under constant acceleration (ft/s²); the
// speed sensor reads `reading` times the true speed.
struct Series {
  // Parallel arrays: distance[k] is the feet covered at time[k].
  std::vector<double> time, distance;
};
Series accelerating(double accel, double seconds, double reading = 1) {
  Series s;
  for (int k = 0; k <= static_cast<int>(seconds * 100); ++k) {
    const double t = k / 100.0;
    s.time.push_back(t);
    // For example, 26.4 ft/s² over 10 s gives 0.5 · 26.4 · 100 = 1320 ft, scaled by the sensor's
    // reading.
    s.distance.push_back(reading * 0.5 * accel * t * t);
  }
  return s;
}

// 1320 ft in exactly 10 s.
constexpr double kQuarterAccel = 26.4;

TimeSlip quarterMile(double et, double sixty = 0) {
  TimeSlip slip;
  slip.trackLength = 1320;
  slip.et = et;
  // Drops the first character of numberText's result, so 10.024 is kept as "10.024".
  slip.etText = common::numberText(et).substr(1);
  slip.sixtyFoot = sixty;
  return slip;
}

TimeSlipRun runOf(const Series& s, bool undriven = true) {
  // The rate is always 100, matching the series builders.
  return {s.time, s.distance, 100, undriven};
}

std::string field(const TimeSlipResult& r, int f) {
  for (const auto& x : r.logBook)
    if (x.field == f) return x.text;
  return "<none>";
}

TEST(TimeSlip, SlipFieldsOfThisEditionAndTheDragEdition) {
  store::SpecTable specs{};
  // Slip fields live at 80 + field. The road edition reads track length and ET from fields 8 and
  // 9; the drag edition reads ET and 60 ft from 10 and 11.
  specs[80 + 8] = "1320 ft";
  specs[80 + 9] = "10.52";  // lap time
  specs[80 + 10] = "3";     // finish position
  specs[80 + 11] = "95.2";  // average MPH
  const TimeSlip road = timeSlipFromSpecs(specs, shell::Edition::RoadRace);
  EXPECT_EQ(road.trackLength, 1320);
  EXPECT_EQ(road.et, 10.52);
  EXPECT_EQ(road.etText, "10.52");
  EXPECT_EQ(road.sixtyFoot, 0);

  const TimeSlip drag = timeSlipFromSpecs(specs, shell::Edition::DragRace);
  EXPECT_EQ(drag.et, 3);
  EXPECT_EQ(drag.sixtyFoot, 95.2);

  EXPECT_EQ(slipMethodFrom(2), SlipMethod::MatchSixtyToFinish);
  EXPECT_EQ(slipMethodFrom(7), SlipMethod::Off);
}

TEST(TimeSlip, MatchingSlipKeptMovesTheRuns) {
  const Series s = accelerating(kQuarterAccel, 12);
  FakePrompts prompts;
  prompts.answers.push_back(Answer::Yes);
  const auto r = MatchTimeSlip(quarterMile(10.024), SlipMethod::MatchEt, runOf(s), prompts);

  EXPECT_EQ(r.outcome, SlipOutcome::Kept);
  EXPECT_EQ(r.attempts, 1);
  // The true ET is 10 s, so the factor is 10 / 10.024 ≈ 0.9976. That is shown as .998, and as 0 %
  // once rounded.
  EXPECT_NEAR(r.factor, 10 / 10.024, 1e-9);
  ASSERT_EQ(prompts.questions().size(), 1u);
  EXPECT_EQ(prompts.questions()[0].title, "Keep Correction Determined by Varnix ?");
  EXPECT_EQ(prompts.questions()[0].text,
            "The program will make a 0 % Correction Factor (shown in the Log Book as .998) to get "
            "the Varnix measurements to more closely match your time slip data of ET =10.024 sec.  "
            "This is normal and indicates generally good data, Varnix Settings and Vehicle Specs."
            "\r\n\r\nShould the program keep the correction determined by the Varnix program?");
  EXPECT_EQ(field(r, 44), ".998");
  EXPECT_EQ(field(r, 35), "10.012");  // measured with the factor
  // 0.024 s late at 100 samples per second: -Int(0.5 + 2.4).
  EXPECT_EQ(r.shift, -2);
  EXPECT_TRUE(r.saveTest);
  EXPECT_EQ(keptLogBook(r, s.time, s.distance), r.logBook);
}

TEST(TimeSlip, FactorSettlesOnTheSpeedErrorAndRepeats) {
  // The sensor reads 10 % low; the slip is the true 10 s.
  const Series s = accelerating(kQuarterAccel, 14, 0.9);
  FakePrompts first;
  first.defaultAnswer = Answer::Yes;
  const auto a = MatchTimeSlip(quarterMile(10), SlipMethod::MatchEt, runOf(s), first);
  EXPECT_EQ(a.outcome, SlipOutcome::Kept);
  EXPECT_GT(a.attempts, 1);
  // Compounding one unchanged ratio over the attempts would run far past 1/0.9.
  EXPECT_NEAR(a.factor, 1 / 0.9, 0.006);
  EXPECT_TRUE(first.questions()[0].text.find("a 11 % Correction Factor") != std::string::npos);
  EXPECT_TRUE(first.questions()[0].text.find("This is Very high and indicates problems with  the "
                                             "recorded data, your E.T. entered in the Track Conds "
                                             "screen, Varnix channel settings, or Vehicle Specs.") !=
              std::string::npos);

  FakePrompts again;
  again.defaultAnswer = Answer::Yes;
  const auto b = MatchTimeSlip(quarterMile(10), SlipMethod::MatchEt, runOf(s), again);
  // A second run from the same input must give identical results, so no state is carried between
  // calls.
  EXPECT_EQ(b.factor, a.factor);
  EXPECT_EQ(b.logBook, a.logBook);
  EXPECT_EQ(b.shift, a.shift);
}

TEST(TimeSlip, RatingOfTheKeptFactor) {
  const struct {
    double reading;
    const char* words;
  } cases[] = {
      {0.98, "make a 2 % Correction Factor (shown in the Log Book as 1.018) to get the Varnix "
             "measurements to more closely match your time slip data of ET =10 sec.  This is "
             "normal and indicates generally good data, Varnix Settings and Vehicle Specs."},
      {0.95, "This is somewhat high  and indicates errors in the recorded data, your E.T. entered "
             "in the Track Conds screen, Varnix channel settings, or Vehicle Specs."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reading);
    const Series s = accelerating(kQuarterAccel, 14, c.reading);
    FakePrompts prompts;
    MatchTimeSlip(quarterMile(10), SlipMethod::MatchEt, runOf(s), prompts);
    ASSERT_EQ(prompts.questions().size(), 1u);
    EXPECT_NE(prompts.questions()[0].text.find(c.words), std::string::npos)
        << prompts.questions()[0].text;
  }
}

TEST(TimeSlip, DeclinedOrExtremeStoresTheRecordedTimesWithoutFactor) {
  const Series low = accelerating(kQuarterAccel, 14, 0.9);
  FakePrompts no;
  const auto declined = MatchTimeSlip(quarterMile(10), SlipMethod::MatchEt, runOf(low), no);
  EXPECT_EQ(declined.outcome, SlipOutcome::Declined);
  EXPECT_EQ(field(declined, 44), "");
  // 10.541 is the ET of the low-reading series, stored with no factor.
  EXPECT_EQ(field(declined, 35), "10.541");  // as recorded, not corrected
  EXPECT_EQ(declined.shift, 0);
  EXPECT_TRUE(declined.saveTest);

  // A sensor reading 1/1.2 needs a factor near 1.2, which is refused without asking.
  const Series worse = accelerating(kQuarterAccel, 14, 1 / 1.2);
  FakePrompts extreme;
  const auto r = MatchTimeSlip(quarterMile(10), SlipMethod::MatchEt, runOf(worse), extreme);
  EXPECT_EQ(r.outcome, SlipOutcome::TooLarge);
  EXPECT_TRUE(extreme.questions().empty());
  EXPECT_TRUE(extreme.wasShown(
      "There is an Extremely Large difference between the E.T. entered in the Track Conds screen "
      "and that which the Varnix program calculates.  This indicates MAJOR PROBLEMS with  the "
      "recorded data, your E.T. entered in the Track Conds screen, Varnix channel settings, or "
      "Vehicle Specs.  Check these specs."));
  EXPECT_EQ(field(r, 44), "");
  EXPECT_EQ(r.shift, 0);
}

TEST(TimeSlip, FarOffSlipGivesUpAndStoresNothing) {
  const Series s = accelerating(kQuarterAccel, 12);
  FakePrompts prompts;
  // The measured 10 s cannot reach a 5 s slip. The matching stops after 6 attempts and nothing is
  // stored.
  const auto r = MatchTimeSlip(quarterMile(5), SlipMethod::MatchEt, runOf(s), prompts);
  EXPECT_EQ(r.outcome, SlipOutcome::GaveUp);
  EXPECT_EQ(r.attempts, 6);
  EXPECT_TRUE(r.logBook.empty());
  EXPECT_EQ(r.shift, 0);
  EXPECT_FALSE(r.saveTest);
  EXPECT_TRUE(prompts.questions().empty());
  EXPECT_TRUE(prompts.wasShown("The program could not find a match within 30% of the ET you have "
                               "entered."));
}

// Fast to 1300 ft in 10 s, then slow: the measured time overshoots the slip
// from one attempt to the next and settles slowly.
Series slowFinish() {
  Series s;
  for (int k = 0; k <= 3000; ++k) {
    const double t = k / 100.0;
    s.time.push_back(t);
    // 130 ft/s up to 1300 ft at 10 s, then 66 ft/s. 1320 ft comes at about 10.303 s.
    s.distance.push_back(t <= 10 ? 130 * t : 1300 + 66 * (t - 10));
  }
  return s;
}

TEST(TimeSlip, KeepTryingAddsAttemptsAndNoGivesUp) {
  const Series s = slowFinish();
  FakePrompts prompts;
  prompts.answers = {Answer::Yes, Answer::No};
  const auto r = MatchTimeSlip(quarterMile(11), SlipMethod::MatchEt, runOf(s), prompts);
  ASSERT_EQ(r.outcome, SlipOutcome::GaveUp) << r.attempts;
  // Questions come after 5 and after 10 attempts. Yes after 5 allows 5 more; No after 10 ends at
  // 11.
  EXPECT_EQ(r.attempts, 11);
  ASSERT_EQ(prompts.questions().size(), 2u);
  EXPECT_EQ(prompts.questions()[0].title, "Keep Trying to Match Your ET Data ?");
  const std::string p = common::numberText(std::floor(0.5 + 100 * std::fabs(r.factor - 1)));
  EXPECT_EQ(prompts.questions()[1].text,
            "In 10 attempts, the program has found a match within " + p +
                " % of your entered ET.\r\n\r\nShould the program keep trying to find a better "
                "match?");
  EXPECT_TRUE(prompts.questions()[0].text.starts_with("In 5 attempts,"));
  EXPECT_TRUE(r.logBook.empty());
  EXPECT_FALSE(r.saveTest);
}

TEST(TimeSlip, SixtyFootMatchMovesByTheSixtyFootDifference) {
  // 60 ft at 1.6 s; the slip's 60-foot time is 1.5 s and its 60-to-finish
  // time equals the measured one.
  const double accel = 120 / (1.6 * 1.6);
  const Series s = accelerating(accel, 9);
  const double et = std::sqrt(2 * 1320 / accel) - 0.1;
  FakePrompts prompts;
  prompts.answers.push_back(Answer::Yes);
  const auto r =
      MatchTimeSlip(quarterMile(et, 1.5), SlipMethod::MatchSixtyToFinish, runOf(s), prompts);
  EXPECT_EQ(r.outcome, SlipOutcome::Kept);
  EXPECT_EQ(field(r, 44), "1.000");
  // The two 60-to-finish spans are equal, so the factor is 1.000. The 0.1 s 60-foot difference at
  // 100 Hz gives a shift of 10.
  EXPECT_EQ(r.shift, 10);
}

TEST(TimeSlip, StopsBeforeMeasuring) {
  const Series s = accelerating(kQuarterAccel, 12);
  struct Case {
    const char* name;
    TimeSlip slip;
    SlipMethod method;
    bool undriven;
    SlipOutcome outcome;
    const char* shown;  // nullptr: nothing shown
  };
  TimeSlip thousand = quarterMile(10);
  thousand.trackLength = 1000;
  const Case cases[] = {
      {"no undriven speed", quarterMile(10), SlipMethod::MatchEt, false, SlipOutcome::NoSensor,
       "This file does NOT have a Front Wheel RPM sensor or an Accelerometer.  Therefore, the "
       "Correction Factor based on ET (and possibly 60 ft time) can not be accurately determined."},
      {"1000 ft track", thousand, SlipMethod::MatchEt, true, SlipOutcome::NotDragStrip, nullptr},
      {"blank E.T.", quarterMile(0), SlipMethod::MatchEt, true, SlipOutcome::SlipBlank,
       "E.T. is blank, so the program can not try correct the recorded Varnix data to better "
       "match your Time Slip data currently entered in the Track Conds screen.\r\n\r\nFor best "
       "accuracy, either fill in the missing data or choose a different 'Match Time Slip' method "
       "in the Preferences screen.  Then redo this correction by clicking on Edit, then "
       "Redetermine Beginning/End of Runs."},
      {"from 60 ft without a 60-foot time", quarterMile(10), SlipMethod::MatchSixtyToFinish, true,
       SlipOutcome::SlipBlank, "60 ft time is blank, so the program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakePrompts prompts;
    const auto r = MatchTimeSlip(c.slip, c.method, runOf(s, c.undriven), prompts);
    EXPECT_EQ(r.outcome, c.outcome);
    EXPECT_TRUE(r.logBook.empty());
    EXPECT_FALSE(r.saveTest);
    EXPECT_TRUE(prompts.questions().empty());
    if (c.shown) {
      ASSERT_EQ(prompts.asked.size(), 1u);
      EXPECT_TRUE(prompts.asked[0].text.starts_with(c.shown));
    } else {
      EXPECT_TRUE(prompts.asked.empty());
    }
  }
}

TEST(TimeSlip, MethodOffOrFinishNotReachedStoresTimesOnly) {
  FakePrompts prompts;
  const Series full = accelerating(kQuarterAccel, 12);
  const auto off = MatchTimeSlip(quarterMile(10.3), SlipMethod::Off, runOf(full), prompts);
  EXPECT_EQ(off.outcome, SlipOutcome::Stored);
  EXPECT_EQ(field(off, 35), "10.000");
  EXPECT_EQ(field(off, 44), "");
  EXPECT_TRUE(off.saveTest);

  const Series shortRun = accelerating(kQuarterAccel, 9);
  // In 9 s the run covers 0.5 · 26.4 · 81 ≈ 1069 ft, short of 1320, so no time is measured.
  const auto unmeasured = MatchTimeSlip(quarterMile(10), SlipMethod::MatchEt, runOf(shortRun), prompts);
  EXPECT_EQ(unmeasured.outcome, SlipOutcome::NotMeasured);
  EXPECT_EQ(field(unmeasured, 35), "-99.000");
  EXPECT_EQ(field(unmeasured, 44), "");
  EXPECT_TRUE(std::isfinite(unmeasured.factor));

  // A slip 60-foot time at or beyond the E.T. leaves nothing to divide by.
  const auto noSpan = MatchTimeSlip(quarterMile(1.5, 1.5), SlipMethod::MatchSixtyToFinish,
                                    runOf(full), prompts);
  EXPECT_EQ(noSpan.outcome, SlipOutcome::NotMeasured);
  EXPECT_EQ(noSpan.factor, 1);
  EXPECT_TRUE(prompts.asked.empty());
}

TEST(TimeSlip, ShiftLapFileMovesEveryRun) {
  testing::TempFolder folder;
  const auto dat = folder / "RUN1.DAT";
  ASSERT_TRUE(writeDatFile(dat, testing::varnixTwo(2000)));
  RunTable table;
  // A run from samples 100 to 1100.
  table.runs.push_back({0, 10, {{100, 1100}}});
  ASSERT_TRUE(WriteLapFile(folder / "RUN1.LAP", table).file);

  EXPECT_TRUE(shiftLapFile(dat, 10));
  const std::string moved = testing::bytesOf(folder / "RUN1.LAP");
  // The rewritten file must equal the table's text with a shift of 10.
  EXPECT_EQ(moved, lapText(table, 10));

  EXPECT_FALSE(shiftLapFile(folder / "NONE.DAT", 10));

  // Moved off the start of the recording, a run starts at its first sample.
  ASSERT_TRUE(WriteLapFile(folder / "RUN1.LAP", table).file);
  EXPECT_TRUE(shiftLapFile(dat, -300));
  const auto back = ReadLapFile(dat);
  ASSERT_FALSE(back.damaged) << back.message;
  // A shift of −300 takes 100 below zero, so the start becomes 0. The end moves to 1100 − 300 =
  // 800.
  EXPECT_EQ(back.table.runs[0].pairs[0], (SamplePair{0, 800}));

  // A file that lost a run is left as it is rather than rewritten shorter.
  table.runs.push_back({0, 12, {{2000, 3200}}});
  std::string lost = lapText(table);
  // Cuts the text just after the line break before its last line, so the final line is lost.
  lost.erase(lost.rfind("\r\n", lost.size() - 3) + 2);
  testing::writeBytes(folder / "RUN1.LAP", lost);
  // A file that has lost a run is refused and left byte for byte.
  EXPECT_FALSE(shiftLapFile(dat, 10));
  EXPECT_EQ(testing::bytesOf(folder / "RUN1.LAP"), lost);
}

}  // namespace
}  // namespace vnx::reduction
