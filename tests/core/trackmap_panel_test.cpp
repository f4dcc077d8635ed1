// The graph screen's panels: which lap they show and the map sample under
// the graph cursor.

#include <gtest/gtest.h>

#include "core/trackmap/panel_cursor.h"

namespace vnx::trackmap {
namespace {

TEST(PanelStrip, LapFromTheGraphsRunChoice) {
  struct Case {
    int runChoice;
    const char* lapList;
    int lapCount, lap;
  } cases[] = {
      {0, "", 6, 1},      // all data
      {3, "3", 6, 3},     // a single lap
      {7, "3, 5", 6, 3},  // a list: its first lap
      {1, "9", 6, 7},     // beyond the laps: the count + 1
      {1, "", 0, 1},
  };
  for (const auto& c : cases) {
    graphs::GraphSpec spec;
    spec.runChoice = c.runChoice;
    spec.lapList = c.lapList;
    EXPECT_EQ(panelLap(spec, c.lapCount), c.lap) << c.lapList;
  }
}

TEST(PanelStrip, SampleUnderTheCursorAndBack) {
  const std::vector<double> distance{0, 10, 20, 30, 40, 50};
  // Distance graphs: the sample at that distance.
  EXPECT_EQ(sampleAtCursor(2, 31, distance, {}), 3);
  EXPECT_EQ(sampleAtCursor(2, -5, distance, {}), 1);  // sample 0 is the start, never picked
  EXPECT_DOUBLE_EQ(cursorAtSample(2, 4, distance, {}), 40);
  // Time graphs: the same fraction of the lap on the lap's own curve.
  const std::vector<double> time{0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0};
  EXPECT_EQ(sampleAtCursor(1, 2.0, distance, time), 2);
  EXPECT_EQ(sampleAtCursor(1, 99, distance, time), 5);
  EXPECT_DOUBLE_EQ(cursorAtSample(1, 2, distance, time), 2.0);
  EXPECT_DOUBLE_EQ(cursorAtSample(1, 5, distance, time), 5.0);
  // Missing points are passed over; no map gives no sample.
  EXPECT_EQ(sampleAtCursor(2, 10, std::vector<double>{0, -99, 20}, {}), 2);
  EXPECT_EQ(sampleAtCursor(1, 1, std::vector<double>{0}, time), 0);
}

}  // namespace
}  // namespace vnx::trackmap
