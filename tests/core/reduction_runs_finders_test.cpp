// The run finders on small synthetic arrays.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/reduction/find_runs.h"
#include "fake_prompts.h"

namespace vnx::reduction {
namespace {

using Samples = std::vector<std::int16_t>;

// ---- Lap timer ----

TEST(RunsLapTimer, TimerValuesGiveLapsBetweenPasses) {
  const std::vector<float> times = {10.0f, 25.5f, 41.0f};
  // In these calls the arguments are the pass times in seconds, the rate, the beacons per lap and
  // the sample count. A lap starts at the first pass time × rate and ends at the next pass time ×
  // rate.
  const auto runs = lapTimerRuns(times, 100, 1, 10000);
  ASSERT_EQ(runs.size(), 2u);
  for (const reduction::Run& r : runs) {
    // Each lap's start is expected to be 0. Its duration alone carries the 15.5 s between passes.
    EXPECT_DOUBLE_EQ(r.start, 0);
    EXPECT_NEAR(r.duration(), 15.5, 1e-9);
  }
  EXPECT_EQ(runs[0].pairs.front(), (SamplePair{1000, 2550}));
  EXPECT_EQ(runs[1].pairs.front(), (SamplePair{2550, 4100}));
}

TEST(RunsLapTimer, SeveralBeaconsPerLap) {
  // 13 passes 10 s apart: B beacons make floor(12 / B) laps of 10·B seconds.
  std::vector<float> times;
  // Passes at 5, 15, …, 125 s: 13 values, so 12 gaps of 10 s.
  for (int i = 0; i <= 12; ++i) times.push_back(5.0f + 10.0f * static_cast<float>(i));
  for (int b = 1; b <= 6; ++b) {
    SCOPED_TRACE(b);
    // For example, b = 3 gives floor(12 / 3) = 4 laps of 30 s. Lap 1 starts at 50 · (5 + 30) =
    // 1750 and ends at 1750 + 1500 = 3250.
    const auto runs = lapTimerRuns(times, 50, b, 100000);
    ASSERT_EQ(runs.size(), static_cast<std::size_t>(12 / b));
    for (std::size_t k = 0; k < runs.size(); ++k) {
      EXPECT_NEAR(runs[k].duration(), 10.0 * b, 1e-6);
      // The first sample of lap k is the rate, 50, times the pass that opens it: 5 + 10·b·k
      // seconds.
      const auto first = static_cast<std::int32_t>(50 * (5 + 10 * b * static_cast<int>(k)));
      EXPECT_EQ(runs[k].pairs.front(), (SamplePair{first, first + 500 * b}));
    }
  }
}

TEST(RunsLapTimer, DamagedValuesAndTheEdgesOfTheData) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A pass at 0 s starts at sample 1; passes beyond the data end at its last sample.
  const std::vector<float> times = {0.0f, nan, 20.0f, 15.0f, 40.0f, 200.0f};
  // Four values are left: 0, 20, 40 and 200. The expected laps run 0→20, 20→40 and 40→200 s, so
  // neither the NaN nor the 15, which goes back in time, adds a boundary.
  const auto runs = lapTimerRuns(times, 10, 1, 1000);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].pairs.front(), (SamplePair{1, 200}));
  EXPECT_NEAR(runs[1].duration(), 20, 1e-9);
  // The third mark goes past the 1000 samples, so its lap ends at the last sample, 999.
  EXPECT_EQ(runs[2].pairs.front(), (SamplePair{400, 999}));
  // An empty list of passes gives no runs, and so does a rate of zero.
  EXPECT_TRUE(lapTimerRuns({}, 100, 1, 1000).empty());
  EXPECT_TRUE(lapTimerRuns(times, 0, 1, 1000).empty());
}

// ---- Lap marks ----

TEST(RunsLapMarks, MarksOfTheCommonSignBoundLapsWithinEachRecording) {
  // Mark positions are in samples at 25 Hz. The expected durations show a mark's value adding
  // value/10000 s at a lap end and taking it off at a lap start, e.g. 270/25 + 0.03 − 0.02 for 200
  // → 300.
  Samples marks(1100, 0);
  marks[30] = 200;
  marks[32] = 50;   // a bounce of the same pass: within 3 s
  marks[300] = 300;
  marks[600] = 100;
  marks[650] = -99;  // a new recording: the next mark only opens a lap
  marks[700] = 400;
  marks[850] = -500;  // the minority sign is left out
  marks[1000] = 250;
  PairLayout layout;
  layout.pairs = 3;
  // With three pairs, each lap is repeated at 1101 and 2202 samples further on, as runs[0].pairs
  // shows.
  layout.offsets = {0, 1101, 2202, 0};
  const auto runs = lapMarkRuns(marks, 25, 1, layout);
  // The laps are 30→300, 300→600 and 700→1000. The −99 ends the 600 lap, and the minority mark at
  // 850 is skipped.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_NEAR(runs[0].duration(), 270.0 / 25 + 0.03 - 0.02, 1e-9);
  EXPECT_NEAR(runs[1].duration(), 12 + 0.01 - 0.03, 1e-9);
  EXPECT_NEAR(runs[2].duration(), 12 + 0.025 - 0.04, 1e-9);
  EXPECT_EQ(runs[0].pairs, (std::vector<SamplePair>{{30, 300}, {1131, 1401}, {2232, 2502}}));
  EXPECT_EQ(runs[2].pairs.front(), (SamplePair{700, 1000}));
}

TEST(RunsLapMarks, NegativeMajorityAndStep) {
  Samples marks(400, 0);
  // Four negative marks against one positive mark make negative the common sign.
  for (int i : {20, 120, 220, 320}) marks[static_cast<std::size_t>(i)] = -10;
  marks[170] = 10;
  // step 2 at 25 Hz: 100 working samples are 8 s.
  const auto runs = lapMarkRuns(marks, 25, 2);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_NEAR(runs[0].duration(), 8, 1e-9);
  EXPECT_EQ(runs[0].pairs.front(), (SamplePair{40, 240}));
}

TEST(RunsLapMarks, NothingToFind) {
  // All zero, all missing, or a rate of 0: no marks count, so there are no laps.
  EXPECT_TRUE(lapMarkRuns(Samples(500, 0), 25, 1).empty());
  EXPECT_TRUE(lapMarkRuns(Samples(500, -99), 25, 1).empty());
  EXPECT_TRUE(lapMarkRuns(Samples(500, 7), 0, 1).empty());
}

// ---- Switch beacon ----

TEST(RunsSwitchBeacon, PassesWhereTheSwitchTurnsOn) {
  Samples column(3000, 0);
  // Each pass holds the switch on for three samples, so only the turn-on edge marks it.
  for (int at : {500, 510, 1500, 2500})  // 510: a bounce within 3 s
    for (int k = 0; k < 3; ++k) column[static_cast<std::size_t>(at + k)] = 4000;
  const auto times = switchPassTimes(column, 100, 1);
  // The 510 bounce is dropped, leaving 5, 15 and 25 s at 100 Hz.
  ASSERT_EQ(times.size(), 3u);
  EXPECT_FLOAT_EQ(times[0], 5.0f);
  EXPECT_FLOAT_EQ(times[2], 25.0f);
  const auto runs = lapTimerRuns(times, 100, 1, 3000);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].pairs.front(), (SamplePair{1500, 2500}));

  // A switch that is on throughout, or data that is missing throughout, has no turn-on edge.
  EXPECT_TRUE(switchPassTimes(Samples(3000, 4000), 100, 1).empty());
  EXPECT_TRUE(switchPassTimes(Samples(3000, -99), 100, 1).empty());
}

// ---- FILTERFORLAP and FindPeaks ----

TEST(RunsFilter, ValueFrozenAfterADropOutIsZeroed) {
  const Samples column = {0, 800, 800, 800, 900};
  const LapFilter f = FILTERFORLAP(column);
  // The start of the column behaves like a drop-out: 800 and its repeats are zeroed, and 900
  // stays.
  EXPECT_EQ(f.cleaned, (std::vector<double>{0, 0, 0, 0, 900}));
  // Only the reading right after a drop-out, and its repeats, are cleared.
  const Samples later = {1000, 1000, 1010, 0, 1500, 1500, 1600, 1610, -99, 2000};
  // 1000, 1000 at the start and 1500, 1500 after the 0 are cleared. A −99 is not a drop-out, so
  // 2000 survives.
  EXPECT_EQ(FILTERFORLAP(later).cleaned, (std::vector<double>{0, 0, 1010, 0, 0, 0, 1600, 1610, -99, 2000}));
}

TEST(RunsFilter, CleanDataHasNoNoiseAndNoDivisionByZero) {
  // Each case has no jumps or no pairs to divide by, so both figures must come out as 0, not NaN.
  const std::vector<Samples> cases = {
      Samples(1000, 5000),  // flat: pairs, no jumps
      Samples(1000, 0),     // nothing: no pairs
      Samples(1000, -99),   // all missing
      Samples{},
  };
  for (const Samples& c : cases) {
    const LapFilter f = FILTERFORLAP(c);
    EXPECT_EQ(f.noiseFraction, 0);
    EXPECT_EQ(f.meanJump, 0);
    for (double v : f.values) EXPECT_TRUE(std::isfinite(v));
  }
}

TEST(RunsFilter, NoiseFigures) {
  // 9 pairs; the two steps up to 480 and the two back are jumps.
  const Samples c = {0, 400, 400, 400, 400, 480, 400, 400, 400, 480, 400};
  const LapFilter f = FILTERFORLAP(c);
  EXPECT_NEAR(f.noiseFraction, 4.0 / 9, 1e-12);
  // Each jump counts as its size over the newer reading: 80/480 going up, 80/400 = 0.2 going down.
  // Mean ≈ 0.1833.
  EXPECT_NEAR(f.meanJump, (2 * (1 - 400.0 / 480) + 2 * 0.2) / 4, 1e-12);
  EXPECT_TRUE(tooNoisyForDragRuns(f.noiseFraction, f.meanJump));
  EXPECT_FALSE(tooNoisyForDragRuns(0, 0));
}

TEST(RunsFilter, SmoothingKeepsZerosAndMissingSamples) {
  Samples c(40, 600);
  c[10] = 0;
  c[30] = -99;
  const LapFilter f = FILTERFORLAP(c);
  EXPECT_EQ(f.values[10], 0);
  // A missing sample marks itself and the four samples before it as missing.
  for (int k = 26; k <= 30; ++k) EXPECT_EQ(f.values[static_cast<std::size_t>(k)], -99) << k;
  EXPECT_DOUBLE_EQ(f.values[20], 600);
  EXPECT_DOUBLE_EQ(f.values[11], 600);  // the mean restarts after the zero
  EXPECT_DOUBLE_EQ(f.values[9], 600);
}

// A saw tooth: `rise` seconds up to the peak, then down, `rate` samples a
// second; the tops vary a little from lap to lap, as driven laps do.
std::vector<double> sawTooth(int teeth, double rise, double fall, int rate, const std::vector<double>& tops,
                             double base = 3000) {
  std::vector<double> v;
  for (int t = 0; t < teeth; ++t) {
    // Every tops.size() teeth make one lap, numbered by integer division.
    const double lap = static_cast<double>(t / static_cast<int>(tops.size()));
    // Each lap lowers its tops by 3 when the base is positive, so laps differ slightly. With base
    // 0 the tops stay as given.
    const double top = tops[static_cast<std::size_t>(t) % tops.size()] - (base > 0 ? 3 * lap : 0);
    // Rise 8 s and fall 2 s at 50 Hz give 400 + 100 = 500 samples per tooth, the spacing checked
    // below.
    const int up = static_cast<int>(rise * rate), down = static_cast<int>(fall * rate);
    for (int i = 0; i < up; ++i) v.push_back(base + (top - base) * i / up);
    for (int i = 0; i < down; ++i) v.push_back(top - (top - base) * i / down);
  }
  return v;
}

TEST(RunsPeaks, MoreThanAHundredPeaksAreAllFound) {
  const auto column = sawTooth(150, 8, 2, 50, {7000});
  // 150 teeth of 10 s each exceed a hundred peaks, and each one is expected back.
  const PeakList peaks = FindPeaks(column, 45);
  ASSERT_EQ(peaks.peaks.size(), 150u);
  for (std::size_t i = 1; i < peaks.peaks.size(); ++i)
    EXPECT_EQ(peaks.peaks[i].sample - peaks.peaks[i - 1].sample, 500);
  double sum = 0;
  for (const Peak& p : peaks.peaks) sum += p.value;
  // The sum held in the list must equal the sum of the peak values.
  EXPECT_DOUBLE_EQ(peaks.sum, sum);
}

TEST(RunsPeaks, NoPeaksInFlatOrMissingData) {
  EXPECT_TRUE(FindPeaks(std::vector<double>(5000, 4000), 45).peaks.empty());
  EXPECT_TRUE(FindPeaks(std::vector<double>(5000, -99), 45).peaks.empty());
  // Twenty samples of 1 are too short and too low to hold a peak.
  EXPECT_TRUE(FindPeaks(std::vector<double>(20, 1), 45).peaks.empty());
}

// ---- RPM pattern ----

Samples toSamples(const std::vector<double>& v) {
  Samples s;
  s.reserve(v.size());
  // Rounds to the nearest whole number before narrowing. The saw-tooth values, 0 to 7000, fit in
  // int16.
  for (double x : v) s.push_back(static_cast<std::int16_t>(std::lround(x)));
  return s;
}

TEST(RunsRpmPattern, GroupingFollowsTheTypicalLapTime) {
  struct Case {
    std::vector<double> tops;  // peak heights within one lap
    double typical;
    // A grouping n means n teeth make one lap.
    int grouping;  // 0: followed one lap time at a time
  };
  // Teeth of 10 s: laps of 1 to 4 teeth with peaks of nearly the same height.
  const std::vector<Case> cases = {
      {{7000}, 0, 1},
      {{7000}, 10, 1},
      {{7000, 6950}, 20, 2},
      {{7000, 6900, 6980}, 30, 3},
      {{7000, 6950}, 23, 2},  // the nearest, though beyond 10%
      {{7000, 6990, 6950, 6980}, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typical);
    const auto teeth = static_cast<int>(c.tops.size());
    // Twelve laps of the case's teeth at 100 Hz: 1000 samples a tooth.
    const auto column = toSamples(sawTooth(12 * teeth, 8, 2, 100, c.tops));
    const PatternResult r = rpmPatternRuns(column, 100, 1, c.typical);
    EXPECT_EQ(r.grouping, c.grouping);
    EXPECT_EQ(r.selected, static_cast<std::size_t>(12 * teeth));
    const int lapTeeth = c.grouping > 0 ? c.grouping : teeth;
    // N peaks bound N − 1 tooth gaps. For example, 36 peaks grouped by 3 give 35 / 3 = 11 laps of
    // 30 s.
    ASSERT_EQ(r.runs.size(), (r.selected - 1) / static_cast<std::size_t>(lapTeeth));
    for (const reduction::Run& run : r.runs) {
      EXPECT_NEAR(run.duration(), 10.0 * lapTeeth, 0.1);
      EXPECT_NEAR(run.pairs.front().last - run.pairs.front().first, 1000 * lapTeeth, 10);
    }
  }
}

TEST(RunsRpmPattern, FollowingTheLapTimeStartsAgainAfterAStop) {
  // Four peaks a lap, 40 s laps; ten seconds in the pits after the fourth lap.
  const std::vector<double> tops = {7000, 6990, 6950, 6980};
  // Sixteen teeth with four tops give four 40 s laps, followed by 1000 samples of 1000 RPM for the
  // 10 s stop.
  auto v = sawTooth(16, 8, 2, 100, tops);
  v.insert(v.end(), 1000, 1000);
  const auto more = sawTooth(16, 8, 2, 100, tops);
  v.insert(v.end(), more.begin(), more.end());
  const PatternResult r = rpmPatternRuns(toSamples(v), 100, 1, 40);
  // Each block's 16 peaks give 3 laps, so the two blocks give 6.
  ASSERT_EQ(r.runs.size(), 6u);
  for (const reduction::Run& run : r.runs) EXPECT_NEAR(run.duration(), 40, 0.1);
  EXPECT_EQ(r.grouping, 0);
  // The fourth lap starts 5000 samples after the third ends, so no lap straddles the stop.
  EXPECT_EQ(r.runs[3].pairs.front().first, r.runs[2].pairs.front().last + 5000);
}

TEST(RunsRpmPattern, TooFewPeaksGiveNoLaps) {
  const std::vector<Samples> cases = {
      toSamples(sawTooth(2, 8, 2, 100, {7000})),
      toSamples(sawTooth(12, 8, 2, 100, {9}, 0)),  // never above 10 RPM
      Samples(100000, -99),
      Samples(100000, 0),
      Samples(3, 5000),
  };
  // Too short, too low, missing, zero or tiny: each case yields no laps at a 60 s lap time.
  for (const Samples& c : cases) EXPECT_TRUE(rpmPatternRuns(c, 100, 1, 60).runs.empty());
}

// ---- Drag race ----

// Idle zeros, then `runs` passes: 6 s of rising RPM to 8000, then slowing to 0.
Samples dragRecording(int runs, int rate) {
  // Three idle seconds, then a 15 s cycle per run: a 6 s rise from 2000 to 8000, a 4 s fall to 0,
  // and 5 s of zeros.
  Samples v(static_cast<std::size_t>(3 * rate), 0);
  for (int r = 0; r < runs; ++r) {
    for (int i = 0; i < 6 * rate; ++i) v.push_back(static_cast<std::int16_t>(2000 + 6000 * i / (6 * rate)));
    for (int i = 0; i < 4 * rate; ++i) v.push_back(static_cast<std::int16_t>(8000 - 8000 * i / (4 * rate)));
    v.insert(v.end(), static_cast<std::size_t>(5 * rate), 0);
  }
  return v;
}

TEST(RunsDragRace, OneRunPerLaunch) {
  const int rate = 100;
  const Samples column = dragRecording(3, rate);
  DragSettings s;
  s.secondsPerSample = 1.0 / rate;
  s.mphPerRpm = 0.02;
  const auto runs = dragRaceRuns(column, {}, s);
  ASSERT_EQ(runs.size(), 3u);
  const int period = 15 * rate;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    // The last idle sample before run k's rise. For k = 1 at 100 Hz this is 299 + 1500 = 1799.
    const int launch = 3 * rate - 1 + static_cast<int>(k) * period;
    const SamplePair p = runs[k].pairs.front();
    EXPECT_LT(p.first, launch);                 // two seconds before the launch, moved on
    EXPECT_GT(p.first, launch - 2 * rate);
    EXPECT_GT(p.last, launch + 6 * rate);       // past the top of the run
    EXPECT_LT(p.last, launch + 10 * rate);
    // The duration is the sample span at 100 samples a second.
    EXPECT_NEAR(runs[k].duration(), (p.last - p.first) / 100.0, 1e-9);
  }
}

TEST(RunsDragRace, SpinningDrivenWheelAndEmptyData) {
  const Samples column = dragRecording(2, 100);
  DragSettings s;
  s.secondsPerSample = 0.01;
  s.undrivenInSecond = true;
  s.wheelRatio = 1;
  // The undriven wheel stands still: every peak is wheel spin, no run.
  EXPECT_TRUE(dragRaceRuns(column, Samples(column.size(), 0), s).empty());
  // With the same column as the undriven wheel, both drag runs count.
  EXPECT_EQ(dragRaceRuns(column, column, s).size(), 2u);
  // Missing or zero RPM gives no run.
  EXPECT_TRUE(dragRaceRuns(Samples(5000, -99), {}, s).empty());
  EXPECT_TRUE(dragRaceRuns(Samples(5000, 0), {}, s).empty());
}

// ---- Fixed pieces ----

TEST(RunsFixedPieces, PiecesOfTime) {
  struct Case {
    std::int64_t samples;
    int rate;
    std::vector<std::pair<double, double>> pieces;
  };
  // Pieces are 300 s. A 20 s remainder joins the last piece, a 100 s remainder stands alone, and
  // 500 s stays whole.
  const std::vector<Case> cases = {
      {900 * 10, 10, {{0, 300}, {300, 600}, {600, 900}}},
      {620 * 10, 10, {{0, 300}, {300, 620}}},
      {700 * 10, 10, {{0, 300}, {300, 600}, {600, 700}}},
      {500 * 10, 10, {{0, 500}}},
      {100, 0, {{0, 100}}},  // no rate: one sample a second
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.samples);
    const auto runs = fixedPieces(c.samples, c.rate);
    ASSERT_EQ(runs.size(), c.pieces.size());
    const int r = c.rate > 0 ? c.rate : 1;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      EXPECT_DOUBLE_EQ(runs[i].start, c.pieces[i].first);
      EXPECT_DOUBLE_EQ(runs[i].end, c.pieces[i].second);
      // Piece i starts at its start time × rate + 1, e.g. 300 · 10 + 1 = 3001.
      EXPECT_EQ(runs[i].pairs.front().first, static_cast<std::int32_t>(r * c.pieces[i].first + 1));
      EXPECT_LE(runs[i].pairs.front().last, c.samples - 1);
    }
  }
  // No samples give no pieces.
  EXPECT_TRUE(fixedPieces(0, 100).empty());
}

// ---- FindRuns ----

TEST(RunsFindRuns, TypeOfRunPicksTitleAndMethod) {
  EXPECT_EQ(runKindOf("Drag Race Runs"), RunKind::DragRace);
  EXPECT_EQ(runKindOf("Circle Track Laps"), RunKind::CircleTrack);
  EXPECT_EQ(runKindOf("Road Race Laps"), RunKind::RoadCourse);
  EXPECT_EQ(runKindOf("Accel to Measure Tq/HP"), RunKind::TorqueHp);
  EXPECT_EQ(runKindOf("Custom (no laps/runs)"), RunKind::Custom);
  EXPECT_EQ(runTableTitle(RunKind::RoadCourse), "Road Coarse Laps");

  RunData d;
  d.kind = RunKind::TorqueHp;
  d.rate = 100;
  d.samples = 900 * 100;
  test::FakePrompts prompts;
  // TorqueHp always cuts time: 900 s at 100 Hz make three 300 s pieces.
  const auto r = FindRuns(d, {}, prompts);
  EXPECT_EQ(r.method, RunMethod::FixedPieces);
  EXPECT_EQ(r.count(), 3);
  EXPECT_EQ(r.title, "Accel to Measure Torque and HP");
}

TEST(RunsFindRuns, EmptyLapTimerFallsBackToThePatternWithTheAskedLapTime) {
  RunData d;
  d.kind = RunKind::RoadCourse;
  d.rate = 100;
  d.reference = toSamples(sawTooth(24, 8, 2, 100, {7000, 6950}));
  d.samples = static_cast<std::int64_t>(d.reference.size());
  // Timer channel 2 is asked for, but timerValues is empty, so the lap timer finds no laps.
  d.timerNumber = 2;
  test::FakePrompts prompts;
  // Three lap-time requests are made and the laps come out at 20 s, so only the third answer ends
  // the asking.
  prompts.inputs = {"9", "501", "20"};
  const auto r = FindRuns(d, {}, prompts);
  EXPECT_TRUE(prompts.wasShown(
      "You've asked for a Lap Timer to be used on Timer Channel 2, but no laps have been recorded on "
      "that channel."));
  EXPECT_TRUE(prompts.wasShown(kNoLapTimerText));
  ASSERT_EQ(prompts.inputRequests.size(), 3u);
  EXPECT_EQ(prompts.inputRequests[0].prompt, kLapTimeQuestion);
  EXPECT_TRUE(prompts.wasShown(kLapTimeRefused));
  EXPECT_EQ(r.method, RunMethod::RpmPattern);
  // 24 teeth grouped by 2 give 11 laps of 20 s.
  EXPECT_GE(r.count(), 10);
  EXPECT_NEAR(r.table.runs.front().duration(), 20, 0.1);
}

TEST(RunsFindRuns, CancelledLapTimeOrNoDataGivesNoRunsWithAMessage) {
  RunData d;
  d.kind = RunKind::RoadCourse;
  d.rate = 100;
  d.reference = Samples(50000, -99);
  d.samples = 50000;
  test::FakePrompts cancelled;
  // With no answers queued, the lap-time question is cancelled and no runs are returned.
  const auto a = FindRuns(d, {}, cancelled);
  EXPECT_TRUE(a.cancelled);
  EXPECT_EQ(a.count(), 0);

  test::FakePrompts prompts;
  RunOptions o;
  // With a lap time already given no question is asked, yet missing data still ends with a shown
  // message.
  o.typicalLapTime = 60;
  d.kind = RunKind::CircleTrack;
  const auto b = FindRuns(d, o, prompts);
  EXPECT_EQ(b.count(), 0);
  EXPECT_FALSE(b.message.empty());
  EXPECT_TRUE(prompts.wasShown(b.message));

  d.kind = RunKind::DragRace;
  EXPECT_EQ(FindRuns(d, o, prompts).count(), 0);
}

TEST(RunsFindRuns, NoisyDragDataFallsBackToPieces) {
  RunData d;
  d.kind = RunKind::DragRace;
  d.rate = 100;
  // Alternating 4000 and 5000 is all jumps, too noisy for drag runs. Its 650 s are cut into two
  // pieces.
  for (int i = 0; i < 65000; ++i) d.reference.push_back(static_cast<std::int16_t>(i % 2 ? 4000 : 5000));
  d.samples = 65000;
  d.drag.secondsPerSample = 0.01;
  test::FakePrompts prompts;
  const auto r = FindRuns(d, {}, prompts);
  EXPECT_EQ(r.method, RunMethod::FixedPieces);
  EXPECT_EQ(r.count(), 2);
}

TEST(RunsFindRuns, BeaconsApplyToTheLapTimer) {
  RunData d;
  d.kind = RunKind::CircleTrack;
  d.rate = 100;
  d.samples = 100000;
  d.timerNumber = 1;
  // Passes every 20 s: with 2 beacons, 9 passes give 4 laps of 40 s.
  for (int i = 0; i <= 8; ++i) d.timerValues.push_back(10.0f + 20.0f * static_cast<float>(i));
  test::FakePrompts prompts;
  RunOptions o;
  o.beacons = 2;
  const auto r = FindRuns(d, o, prompts);
  EXPECT_EQ(r.method, RunMethod::LapTimer);
  ASSERT_EQ(r.count(), 4);
  EXPECT_NEAR(r.table.runs[0].duration(), 40, 1e-6);
  // Beacons come from the options, so nothing is asked.
  EXPECT_TRUE(prompts.asked.empty());
}

}  // namespace
}  // namespace vnx::reduction
