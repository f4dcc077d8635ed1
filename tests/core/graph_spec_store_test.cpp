// The GraphSpec kept between runs: the settings file's places and the
// graph-choices file.

#include <gtest/gtest.h>

#include "core/common/text_file.h"
#include "core/graphs/graph_spec_store.h"
#include "core/shell/startup.h"
#include "reduction_support.h"

namespace vnx::graphs {
namespace {

using reduction::testing::TempFolder;
using reduction::testing::writeBytes;

GraphSpec sample() {
  GraphSpec s;
  s.graphType = 3;
  s.xAxis = 2;
  s.runChoice = 4;
  s.lapList = "1, 3";
  s.multiple = true;
  s.smoothing = 2;
  s.histIncrement = 5;
  s.histStart = -40;
  s.histEnd = 9000;
  s.autoScale = false;
  s.xMax = 1320.5;
  s.xMin = -2.25;
  s.yMax = 0.1;
  s.yMin = -7;
  s.selected[0] = s.selected[7] = s.selected[99] = true;
  s.scaleBoxes = {8000, 2000, 250, 0, 30, 0, 1.5, -0.5, 1320, 0, 0.3, 0};
  s.formatName = "Road 1";
  return s;
}

void expectSame(const GraphSpec& a, const GraphSpec& b) {
  EXPECT_EQ(a.graphType, b.graphType);
  EXPECT_EQ(a.xAxis, b.xAxis);
  EXPECT_EQ(a.runChoice, b.runChoice);
  EXPECT_EQ(a.lapList, b.lapList);
  EXPECT_EQ(a.multiple, b.multiple);
  EXPECT_EQ(a.smoothing, b.smoothing);
  EXPECT_EQ(a.histIncrement, b.histIncrement);
  EXPECT_EQ(a.histStart, b.histStart);
  EXPECT_EQ(a.histEnd, b.histEnd);
  EXPECT_EQ(a.autoScale, b.autoScale);
  EXPECT_EQ(a.xMax, b.xMax);
  EXPECT_EQ(a.xMin, b.xMin);
  EXPECT_EQ(a.yMax, b.yMax);
  EXPECT_EQ(a.yMin, b.yMin);
  EXPECT_EQ(a.selected, b.selected);
  EXPECT_EQ(a.scaleBoxes, b.scaleBoxes);
  EXPECT_EQ(a.formatName, b.formatName);
}

TEST(GraphSpecStore, RoundTripThroughTheProgramFolder) {
  TempFolder dir;
  shell::AppState state;
  state.programFolder = dir.path();
  const GraphSpec spec = sample();
  ASSERT_TRUE(saveGraphSpec(spec, GraphStyleChoices{}, state));
  ASSERT_TRUE(shell::WriteSettings(state));

  // The next run: the settings file read afresh, then the kept spec.
  shell::AppState next;
  next.programFolder = dir.path();
  shell::readSettingsAndPreferences(next);
  expectSame(loadGraphSpec(next), spec);
  // The settings file holds its part in its own places.
  EXPECT_EQ(next.settings.graphFormatFlags[7], 1);
  EXPECT_EQ(next.settings.graphScales[6], 1.5);
  EXPECT_EQ(next.settings.currentGraphFormatName, "Road 1");
}

TEST(GraphSpecStore, NothingKeptLeavesTheStartingSpec) {
  TempFolder dir;
  shell::AppState state;
  state.programFolder = dir.path();
  GraphSpec start;
  start.selected[0] = true;
  start.runChoice = 1;
  start.lapList = "1";
  expectSame(loadGraphSpec(state, start), start);
}

TEST(GraphSpecStore, DamagedLinesKeepTheirDefaults) {
  TempFolder dir;
  shell::AppState state;
  state.programFolder = dir.path();
  state.settings.graphOptions[shell::kGraphType] = 9;  // no such graph type
  state.settings.graphScales = {0, 0, 0, 0, 25, 5, 100, 0, 0, 0, 0, 0};
  writeBytes(dir / kGraphChoicesFile,
             "xAxis=7\r\nrunChoice=2\r\nlapList=1; rm\r\nsmoothing=x\r\nhistIncrement=3\r\n"
             "autoScale=0\r\nno equals sign\r\nunknown=5\r\n");
  GraphSpec start;
  start.lapList = "2";
  const GraphSpec s = loadGraphSpec(state, start);
  EXPECT_EQ(s.graphType, 0);
  EXPECT_EQ(s.xAxis, 1);
  EXPECT_EQ(s.runChoice, 2);
  EXPECT_EQ(s.lapList, "2");
  EXPECT_EQ(s.smoothing, 0);
  EXPECT_EQ(s.histIncrement, 3);
  EXPECT_FALSE(s.autoScale);
  // No manual scales kept: those of the time boxes (the x axis's group).
  EXPECT_EQ(s.xMax, 25);
  EXPECT_EQ(s.xMin, 5);
  EXPECT_EQ(s.yMax, 100);
  EXPECT_EQ(s.yMin, 0);
}

TEST(GraphSpecStore, StyleRoundTripThroughTheProgramFolder) {
  // {grid, thickness, background, automatic multipliers}
  const GraphStyleChoices cases[] = {
      {1, 4, 7, false}, {-1, 1, 0, true}, {0, 6, 15, true}, {0, 2, 0, false}, {1, 1, 15, false},
  };
  for (const auto& style : cases) {
    TempFolder dir;
    shell::AppState state;
    state.programFolder = dir.path();
    state.settings.graphOptions[shell::kLineThickness] = 6;  // thick before
    ASSERT_TRUE(saveGraphSpec(GraphSpec{}, style, state));
    ASSERT_TRUE(shell::WriteSettings(state));

    shell::AppState next;
    next.programFolder = dir.path();
    shell::readSettingsAndPreferences(next);
    const GraphStyleChoices back = loadGraphStyle(next);
    EXPECT_EQ(back, style) << style.grid << ' ' << style.thickness << ' ' << style.background;
    // The settings hold the thick level other versions read: thin lines leave
    // the last one there.
    EXPECT_EQ(next.settings.graphOptions[shell::kLineThickness],
              style.thickness == 1 ? 6 : style.thickness);
    EXPECT_EQ(next.settings.graphMultipliersFlag, style.autoMultipliers ? 0 : 1);
  }
}

TEST(GraphSpecStore, StyleFromSettingsAlone) {
  // A settings file of another version, no graph-choices file: a fresh
  // file's level 2 means thin lines, a higher level thick ones.
  shell::SettingsFile settings;
  EXPECT_EQ(takeGraphStyle({}, settings, {}), (GraphStyleChoices{0, 1, 15, true}));
  settings.graphOptions[shell::kLineThickness] = 4;
  settings.graphOptions[shell::kGridStyle] = -1;
  settings.graphMultipliersFlag = 1;
  EXPECT_EQ(takeGraphStyle({}, settings, {}), (GraphStyleChoices{-1, 4, 15, false}));
  // A damaged line-style line changes nothing.
  EXPECT_EQ(takeGraphStyle({}, settings, {"thickLines=7"}).thickness, 4);
  EXPECT_EQ(takeGraphStyle({}, settings, {"thickLines=0"}).thickness, 1);
  // Values the settings cannot hold keep the starting style.
  settings.graphOptions[shell::kBackgroundColour] = 3;
  settings.graphOptions[shell::kGridStyle] = 5;
  settings.graphOptions[shell::kLineThickness] = 3;
  const GraphStyleChoices start{1, 6, 7, true};
  EXPECT_EQ(takeGraphStyle(start, settings, {}), (GraphStyleChoices{1, 6, 7, false}));
}

}  // namespace
}  // namespace vnx::graphs
