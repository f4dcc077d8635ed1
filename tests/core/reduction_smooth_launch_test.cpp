// Launch smoothing and its undo, which only ever restores its own run.

#include <gtest/gtest.h>

#include <vector>

#include "core/reduction/smooth_launch.h"

namespace vnx::reduction {
namespace {

using Samples = std::vector<std::int16_t>;

// 100 samples per second: the driven wheel starts at 190 and climbs 5 a
// sample from 300; the undriven wheel moves from 200 on.
Samples driven(int from = 190, int level = 300, int climb = 5, int n = 400) {
  // Zero before `from`, then level + climb * (i - from). By default w[190] = 300 and w[273] = 715.
  Samples w(static_cast<std::size_t>(n), 0);
  for (int i = from; i < n; ++i)
    w[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(level + climb * (i - from));
  return w;
}
Samples undriven(int from = 200, int n = 400) {
  // Zero before `from`, then odd values starting at 1, so the first nonzero undriven sample is at
  // `from`.
  Samples u(static_cast<std::size_t>(n), 0);
  for (int i = from; i < n; ++i)
    u[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(2 * (i - from) + 1);
  return u;
}

// At 0.01 s per sample the rate matches the 100 Hz helpers. Only the run number varies between
// calls, so two undos can differ by run alone.
LaunchRequest request(int run = 1) {
  LaunchRequest r;
  r.key = {"/tests/A.CFG", run, 3, 0};
  r.singleRun = true;
  r.undrivenRow = 2;
  r.secondsPerSample = 0.01;
  return r;
}

TEST(SmoothLaunch, RampsFromTheUndrivenStartToTheLaunchEnd) {
  Samples w = driven();
  const Samples original = w;
  const auto undo = SmoothLaunch(request(), w, undriven());
  ASSERT_TRUE(undo);
  // First sample above 700 is 271 (300 + 5 * 81), so E = 271 + g (2).
  EXPECT_EQ(undo->start, 200);
  EXPECT_EQ(undo->end, 273);
  // The ramp starts from 0 at the undriven start.
  EXPECT_EQ(w[200], 0);
  EXPECT_EQ(w[273], original[273]);
  for (int i = 201; i <= 273; ++i)
    EXPECT_LE(w[static_cast<std::size_t>(i - 1)], w[static_cast<std::size_t>(i)]);
  // The ramp is linear from 200 to 273: (236 - 200) / (273 - 200) * 715 is about 352.6, truncated
  // to 352.
  EXPECT_EQ(w[236], static_cast<std::int16_t>(36.0 / 73 * original[273]));
  EXPECT_EQ(Samples(w.begin() + 274, w.end()), Samples(original.begin() + 274, original.end()));
  // The undo keeps samples 200 through 273 inclusive, 74 in all.
  EXPECT_EQ(undo->saved, Samples(original.begin() + 200, original.begin() + 274));

  EXPECT_TRUE(RestoreLaunch(*undo, request().key, w));
  EXPECT_EQ(w, original);
}

TEST(SmoothLaunch, WithoutFastWheelTheEndFollowsTheFirstMotion) {
  Samples w = driven(200, 300, 0);  // rolls at 300, never above 700
  // The undriven wheel starts at 180, which becomes the ramp start.
  const auto undo = SmoothLaunch(request(), w, undriven(180));
  ASSERT_TRUE(undo);
  EXPECT_EQ(undo->start, 180);
  EXPECT_EQ(undo->end, 202 + 2 + 30);  // motion at 202, more than 0.3 s after 1.5 s
}

TEST(SmoothLaunch, LeavesRunsItDoesNotApplyTo) {
  // The case marked "already smoothed" is recognised by its name and passes true as the fourth
  // argument to SmoothLaunch.
  struct Case {
    const char* name;
    LaunchRequest req;
    Samples w;
    Samples u;
    bool smoothed;
  };
  std::vector<Case> cases;
  auto base = request();
  cases.push_back({"type of run not 0", base, driven(), undriven(), false});
  cases.back().req.typeOfRun = 1;
  cases.push_back({"all runs", base, driven(), undriven(), false});
  cases.back().req.singleRun = false;
  cases.push_back({"driven wheel on row 7", base, driven(), undriven(), false});
  cases.back().req.key.drivenRow = 7;
  cases.push_back({"no undriven wheel", base, driven(), undriven(), false});
  cases.back().req.undrivenRow = 0;
  cases.push_back({"already smoothed", base, driven(), undriven(), true});
  cases.push_back({"no sample time", base, driven(), undriven(), false});
  cases.back().req.secondsPerSample = 0;
  cases.push_back(
      {"undriven starts after the launch ends (E <= S)", base, driven(), undriven(390), false});
  cases.push_back({"never moves", base, Samples(400, 0), undriven(), false});
  // 100 samples at 100 Hz is 1 s, shorter than the 1.5 s skipped.
  cases.push_back({"run shorter than the skipped 1.5 s", base, driven(10, 300, 5, 100),
                   undriven(5, 100), false});
  {
    Samples w = driven();
    w[273] = -99;  // the ramp would end on a missing sample
    cases.push_back({"end on a missing sample", base, w, undriven(), false});
  }
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Samples before = c.w;
    const bool already = std::string(c.name) == "already smoothed";
    // Each refused case must also leave the driven samples unchanged.
    EXPECT_FALSE(SmoothLaunch(c.req, c.w, c.u, already));
    EXPECT_EQ(c.w, before);
  }
}

TEST(SmoothLaunch, MissingSamplesInsideTheRampStayMissing) {
  Samples w = driven();
  // Sample 210 lies inside the 200 to 273 ramp.
  w[210] = -99;
  ASSERT_TRUE(SmoothLaunch(request(), w, undriven()));
  EXPECT_EQ(w[210], -99);
}

TEST(SmoothLaunch, UndoOfOneRunNeverRestoresAnother) {
  Samples a = driven();
  // A different start, level and climb, so run 2 saves different samples than run 1.
  Samples b = driven(185, 320, 6);
  const Samples originalA = a;
  const Samples originalB = b;
  const auto undoA = SmoothLaunch(request(1), a, undriven());
  const auto undoB = SmoothLaunch(request(2), b, undriven());
  ASSERT_TRUE(undoA && undoB);
  const Samples smoothedA = a;

  // An undo made for run 2 is refused for run 1's key, leaving the data as it was.
  EXPECT_FALSE(RestoreLaunch(*undoB, request(1).key, a));
  EXPECT_EQ(a, smoothedA);
  auto otherTest = request(1).key;
  otherTest.test = "/tests/B.CFG";
  EXPECT_FALSE(RestoreLaunch(*undoA, otherTest, a));
  // Only 250 samples are offered, fewer than the 274 needed to reach the undo end at 273, so the
  // restore is refused.
  EXPECT_FALSE(RestoreLaunch(*undoA, request(1).key, std::span<std::int16_t>(a).first(250)));
  EXPECT_EQ(a, smoothedA);

  // Each undo restores only with its own key and the full sample series.
  EXPECT_TRUE(RestoreLaunch(*undoA, request(1).key, a));
  EXPECT_TRUE(RestoreLaunch(*undoB, request(2).key, b));
  EXPECT_EQ(a, originalA);
  EXPECT_EQ(b, originalB);
}

}  // namespace
}  // namespace vnx::reduction
