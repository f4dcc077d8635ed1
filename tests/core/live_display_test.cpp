// Where the live screen's gauge assignment and warning limits are kept, the
// defaults of a slot without a channel, and the two menus that edit them.

#include "test_paths.h"
#include "core/logger/live_display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/calcmenus/calc_hooks.h"
#include "core/common/text_file.h"
#include "fake_prompts.h"

namespace vnx::logger {
namespace {

namespace fs = std::filesystem;
using calcmenus::CalcMenuType;
using calcmenus::OkOutcome;

const fs::path kSeed = fs::path(VNX_TEST_DATA_DIR).parent_path().parent_path() / "data";

struct TempFolder {
  fs::path root;
  TempFolder() {
    root =
        fs::temp_directory_path() /
        ("vnx-live-display-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  ~TempFolder() { fs::remove_all(root); }
};

TEST(LiveDisplay, SettingsRoundTripKeepsSlotsSpanAndForeignGauges) {
  shell::SettingsFile settings;
  settings.liveGauges[6] = {250.5, -40, 7};  // not a slot: must survive untouched
  settings.liveGauges[7] = {12, 3, 1};
  LiveDisplay display;
  display.gauges[kDial1] = {1, 0, 9000};
  display.gauges[kDial2] = {8, -20.5, 300};
  display.gauges[kBar2] = {12, 10, 90};
  display.gauges[kTrace2] = {3, 0, 150};
  display.traceSpan = 105;
  storeLiveDisplay(settings, display);

  const shell::SettingsFile back = shell::readSettingsFile(settings.toBytes());
  EXPECT_EQ(liveDisplayOf(back), display);
  EXPECT_EQ(back.traceRecorderSpeed, 35);
  EXPECT_EQ(back.liveGauges[6], (shell::LiveGauge{250.5, -40, 7}));
  EXPECT_EQ(back.liveGauges[7], (shell::LiveGauge{12, 3, 1}));
  EXPECT_EQ(back.liveGauges[kDial2], (shell::LiveGauge{300, -20.5, 8}));
}

TEST(LiveDisplay, SlotsWithoutChannelShowRowsOneToFourOnSixThousand) {
  shell::SettingsFile settings;  // a fresh install: no slot has a channel
  settings.liveGauges[kBar1] = {80, 20, 9};
  settings.liveGauges[kBar2] = {80, 20, 999};   // beyond the channel rows: none
  settings.liveGauges[kTrace1] = {50, 10, -3};  // none either
  const LiveDisplay shown = withLiveDefaults(liveDisplayOf(settings));
  const LiveSlot expected[kLiveSlots] = {{1, 0, 6000}, {2, 0, 6000}, {9, 20, 80},
                                         {4, 0, 6000}, {1, 0, 6000}, {2, 0, 6000}};
  for (int i = 0; i < kLiveSlots; ++i) EXPECT_EQ(shown.gauges[i], expected[i]) << "slot " << i;
  EXPECT_EQ(shown.traceSpan, 30);  // the default speed 10
}

TEST(LiveDisplay, SaveWritesTheSettingsFile) {
  TempFolder folder;
  shell::AppState state;
  state.programFolder = folder.root;
  LiveDisplay display;
  display.gauges[kDial1] = {5, 100, 200};
  ASSERT_TRUE(saveLiveDisplay(state, display));
  const auto bytes = common::readFileBytes(state.settingsPath());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(liveDisplayOf(shell::readSettingsFile(*bytes)).gauges[kDial1], (LiveSlot{5, 100, 200}));
}

TEST(LiveWarningsFile, RoundTripAndSkippedLines) {
  LiveWarnings w;
  w.set({8, 30, 80, 20, std::nullopt});
  w.set({2, std::nullopt, std::nullopt, std::nullopt, 7500.5});
  w.set({5, std::nullopt, std::nullopt, std::nullopt, std::nullopt});  // all off: not kept
  EXPECT_EQ(liveWarningsBytes(w), "2,,,,7500.5\r\n8,30,80,20,\r\n");
  EXPECT_EQ(parseLiveWarnings(liveWarningsBytes(w)), w);

  const LiveWarnings read = parseLiveWarnings(
      "3,1,2,,\r\n"
      "0,1,2,3,4\r\n"    // no such row
      "150,1,2,3,4\r\n"  // beyond the channel rows
      "4,1,2,3\r\n"      // a field short
      "6,abc,2,,\r\n"    // not a number
      "7,1e999,,,\r\n"   // not a finite number
      "x,1,2,3,4\r\n"
      "3,-5,,,\n");  // the row again: the last line counts
  ASSERT_EQ(read.channels.size(), 1u);
  EXPECT_EQ(read.of(3), (LiveChannelLimits{3, -5, std::nullopt, std::nullopt, std::nullopt}));
  EXPECT_TRUE(read.of(4).empty());
}

TEST(LiveWarningsFile, FolderReadWriteAndMissingFile) {
  TempFolder folder;
  EXPECT_TRUE(readLiveWarnings(folder.root).channels.empty());
  LiveWarnings w;
  w.set({1, 1000, 7000, std::nullopt, 8000});
  ASSERT_TRUE(writeLiveWarnings(folder.root, w));
  EXPECT_EQ(readLiveWarnings(folder.root), w);
}

TEST(LiveWarningsFile, LimitsForTheReadingLoop) {
  LiveWarnings w;
  w.set({8, 30, std::nullopt, std::nullopt, 250});
  const auto limits = warningLimitsOf(w);
  ASSERT_EQ(limits.size(), 2u);
  EXPECT_EQ(limits[0].row, 8);
  EXPECT_EQ(limits[0].level, 1);
  EXPECT_EQ(limits[0].low, 30);
  EXPECT_TRUE(std::isinf(limits[0].high) && limits[0].high > 0);  // an off side never warns
  EXPECT_EQ(limits[1].level, 2);
  EXPECT_TRUE(std::isinf(limits[1].low) && limits[1].low < 0);
  EXPECT_EQ(limits[1].high, 250);
}

TEST(LiveChannelChoices, UsedRowsByNameOrNumber) {
  channels::LoggerSpecs specs;
  specs.fields[0] = "2";  // a Varnix II
  specs.channels[1] = {0, 1, "Engine RPM", ""};
  specs.channels[2] = {1, 0, "Wheel", ""};  // not used
  specs.channels[7] = {2, 1, "  ", ""};
  const auto choices = liveChannelChoices(specs);
  ASSERT_EQ(choices.size(), 2u);
  EXPECT_EQ(choices[0].label, "Engine RPM");
  EXPECT_EQ(choices[1].row, 7);
  EXPECT_EQ(choices[1].label, "Channel 7");
}

// The menus on the shipped definitions.
struct LiveMenus {
  std::shared_ptr<LiveMenuContext> context = std::make_shared<LiveMenuContext>();
  calcmenus::CalcMenuHookTable table;
  calcmenus::CalcMenuSlot slot{table};
  test::FakePrompts prompts;
  std::optional<LiveDisplay> keptDisplay;
  std::optional<LiveWarnings> keptWarnings;

  LiveMenus() {
    context->channels = {{1, "Engine RPM"}, {6, "Oil Pres"}, {8, "Water Temp"}};
    context->display = withLiveDefaults({});
    context->keepDisplay = [this](const LiveDisplay& d, common::Prompts&) {
      keptDisplay = d;
      return true;
    };
    context->keepWarnings = [this](const LiveWarnings& w, common::Prompts&) {
      keptWarnings = w;
      return true;
    };
    calcmenus::addLiveDisplayHooks(table, context);
  }
  calcmenus::CalcMenu& open(CalcMenuType type) { return slot.open(type, kSeed); }
  bool type(int row, const std::string& value) {
    return calcmenus::typeIntoRow(*slot.menu(), row, value, *slot.hooks(), prompts);
  }
  OkOutcome ok() { return calcmenus::pressOk(*slot.menu(), *slot.hooks(), prompts); }
};

TEST(LiveGaugeMenu, EditsBothSlotsOfItsPageAndKeepsTheRest) {
  LiveMenus m;
  m.context->page = LiveMenuPage::Bars;
  const auto& menu = m.open(CalcMenuType::RealTime);
  ASSERT_EQ(menu.rows.size(), 5u);
  EXPECT_EQ(menu.rows[0].items, (std::vector<std::string>{"Bar Gauge 1", "Bar Gauge 2"}));
  EXPECT_EQ(menu.rows[1].items.size(), 3u);
  EXPECT_FALSE(menu.rows[4].enabled);       // the span belongs to the trace page
  EXPECT_EQ(menu.rows[1].choiceIndex, -1);  // bar 1 shows row 3, which is not used
  EXPECT_EQ(menu.rows[2].text, "0");
  EXPECT_EQ(menu.rows[3].text, "6000");

  ASSERT_TRUE(m.type(2, "1"));  // bar 1: Oil Pres on 10..90
  ASSERT_TRUE(m.type(3, "10"));
  ASSERT_TRUE(m.type(4, "90"));
  ASSERT_TRUE(m.type(1, "1"));  // bar 2: its own values come up
  EXPECT_EQ(menu.rows[2].text, "0");
  ASSERT_TRUE(m.type(2, "2"));
  ASSERT_TRUE(m.type(1, "0"));  // back to bar 1: what was entered is still there
  EXPECT_EQ(menu.rows[1].choiceIndex, 1);
  EXPECT_EQ(menu.rows[3].text, "90");
  EXPECT_EQ(m.ok(), OkOutcome::Applied);

  ASSERT_TRUE(m.keptDisplay);
  LiveDisplay expected = m.context->display;
  expected.gauges[kBar1] = {6, 10, 90};
  expected.gauges[kBar2].row = 8;
  EXPECT_EQ(*m.keptDisplay, expected);
}

TEST(LiveGaugeMenu, RefusesAScaleWithoutWidthAndRoundsTheTraceSpan) {
  LiveMenus m;
  m.open(CalcMenuType::RealTime);  // the dial page
  ASSERT_TRUE(m.type(3, "5000"));
  ASSERT_TRUE(m.type(4, "5000"));
  EXPECT_EQ(m.ok(), OkOutcome::StaysOpen);
  EXPECT_FALSE(m.keptDisplay);
  ASSERT_FALSE(m.prompts.asked.empty());
  EXPECT_EQ(m.prompts.asked.back().text,
            "The High End of Scale of Dial Gauge 1 must be above its Low End.");

  LiveMenus t;
  t.context->page = LiveMenuPage::Trace;
  const auto& menu = t.open(CalcMenuType::RealTime);
  EXPECT_EQ(menu.rows[0].items.front(), "Trace Channel 1");
  EXPECT_EQ(menu.rows[4].text, "30");
  ASSERT_TRUE(t.type(5, "100"));
  EXPECT_EQ(menu.rows[4].text, "105");
  EXPECT_FALSE(t.type(5, "2000"));  // beyond the row's range: refused, 105 stays
  EXPECT_EQ(t.ok(), OkOutcome::Applied);
  EXPECT_EQ(t.keptDisplay->traceSpan, 105);
}

TEST(LiveWarningMenu, EditsLimitsPerChannelAndRefusesCrossedOnes) {
  LiveMenus m;
  m.context->warnings.set({8, 100, 220, std::nullopt, std::nullopt});
  m.context->warnings.set({40, 1, 2, 3, 4});  // a row this logger does not use: kept
  const auto& menu = m.open(CalcMenuType::Warning);
  EXPECT_EQ(menu.rows[0].choiceIndex, 2);  // opens on the first channel with limits
  EXPECT_EQ(menu.rows[1].text, "100");
  EXPECT_EQ(menu.rows[3].text, "");
  EXPECT_EQ(menu.resultText(0), "Limits set on 2 channels");

  ASSERT_TRUE(m.type(1, "1"));  // Oil Pres: warn below 30, alarm below 20 and above 90
  ASSERT_TRUE(m.type(2, "30"));
  ASSERT_TRUE(m.type(4, "20"));
  ASSERT_TRUE(m.type(5, "90"));
  ASSERT_TRUE(m.type(1, "2"));  // Water Temp: its high warning turned off
  ASSERT_TRUE(m.type(3, ""));
  ASSERT_TRUE(m.type(2, "250"));
  ASSERT_TRUE(m.type(3, "200"));  // high below low: every reading would warn
  EXPECT_EQ(m.ok(), OkOutcome::StaysOpen);
  EXPECT_EQ(m.prompts.asked.back().text,
            "The High Warning Limit of Water Temp must be above its Low Warning Limit.");
  ASSERT_TRUE(m.type(3, ""));
  EXPECT_EQ(m.ok(), OkOutcome::Applied);

  ASSERT_TRUE(m.keptWarnings);
  EXPECT_EQ(m.keptWarnings->of(6), (LiveChannelLimits{6, 30, std::nullopt, 20, 90}));
  EXPECT_EQ(m.keptWarnings->of(8),
            (LiveChannelLimits{8, 250, std::nullopt, std::nullopt, std::nullopt}));
  EXPECT_EQ(m.keptWarnings->of(40), (LiveChannelLimits{40, 1, 2, 3, 4}));
}

}  // namespace
}  // namespace vnx::logger
