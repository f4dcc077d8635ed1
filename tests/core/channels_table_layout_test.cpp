// Logger layouts, the grid's "Channel" texts, pulses per revolution and the
// record-time estimate.

#include <gtest/gtest.h>

#include "core/channels/channel_pprs.h"
#include "core/channels/channel_table_rules.h"
#include "core/channels/logger_types.h"

namespace vnx::channels {
namespace {

// One expected text of the grid's Channel column for a logger type and row; an empty text means
// the row lies outside that type's layout.
struct LabelCase {
  int type;
  int row;
  const char* label;
};

// On the Varnix II the colour follows the number within each group, cycling red, yellow, blue,
// green. So Frequency 5 and Analog 1 are red again, Analog 16 is green, and Analog 17 to 20 have
// no colour. Types -1 and 7 are out of range and give empty texts.
TEST(ChannelLayout, ChannelColumnTextsOfEveryLoggerType) {
  const LabelCase cases[] = {
      {kVarnix3Channel, 1, "Engine RPM"},
      {kVarnix3Channel, 3, "Frequency 3"},
      {kVarnix3Channel, 4, ""},
      {kVarnix4Channel, 4, "Frequency 4"},
      {kVarnix4Channel, 5, ""},
      {kVarnixII, 1, "Engine RPM ... red"},
      {kVarnixII, 2, "Frequency 2 ... yellow"},
      {kVarnixII, 5, "Frequency 5 ... red"},
      {kVarnixII, 6, "Analog 1 ... red"},
      {kVarnixII, 8, "Analog 3 ... blue"},
      {kVarnixII, 9, "Analog 4 ... green"},
      {kVarnixII, 21, "Analog 16 ... green"},
      {kVarnixII, 22, "Analog 17"},
      {kVarnixII, 25, "Analog 20"},
      {kVarnixII, 26, "Switch 1 ... red"},
      {kVarnixII, 29, "Switch 4 ... green"},
      {kVarnixII, 30, "Timer 1 ... red"},
      {kVarnixII, 31, "Timer 2 ... yellow"},
      {kVarnixII, 32, ""},
      {kUmbraxII, 1, "Engine RPM"},
      {kUmbraxII, 2, "Frequency 2"},
      {kUmbraxII, 3, "Analog 1"},
      {kUmbraxII, 14, "Analog 12"},
      {kUmbraxII, 15, ""},
      {kVarnixEZ, 1, "Engine RPM"},
      {kVarnixEZ, 2, ""},
      {-1, 1, ""},
      {7, 1, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(channelLabel(c.type, c.row), c.label) << "type " << c.type << " row " << c.row;
}

TEST(ChannelLayout, RowsShownComparedAndFamilies) {
  // The three arrays are indexed by logger type 0 to 4, so their order must follow the type
  // constants. Umbrax II shows 14 rows but compares 11, and Varnix EZ shows 1 but compares 4.
  const int shown[] = {3, 4, 31, 14, 1};
  const int compared[] = {3, 4, 31, 11, 4};
  const LoggerFamily families[] = {{false, 0}, {false, 0}, {true, 0}, {true, 1}, {true, 2}};
  for (int type = 0; type < kLoggerTypeCount; ++type) {
    EXPECT_EQ(rowsShown(type), shown[type]);
    EXPECT_EQ(rowsCompared(type), compared[type]);
    EXPECT_EQ(loggerFamilyOf(type), families[type]);
  }
  EXPECT_EQ(rowsShown(5), 0);
  // loggerTypeOf trims blanks, and it returns -1 for an empty text.
  EXPECT_EQ(loggerTypeOf(" 2 "), 2);
  EXPECT_EQ(loggerTypeOf("-1"), -1);
  EXPECT_EQ(loggerTypeOf(""), -1);
  EXPECT_EQ(loggerTypeName(kUmbraxII), "Umbrax II");
}

TEST(ChannelLayout, DefaultLayoutOfEachType) {
  // Layout kinds are 0 engine, 1 frequency, 2 analog, 3 switch, 4 timer and -1 for a row the type
  // does not use. The table reaches at least row 149, which the layout also sets to -1.
  ChannelTable t{};
  setDefaultLayout(t, kVarnixII);
  EXPECT_EQ(t[1].kind, 0);
  EXPECT_EQ(t[1].used, 1);
  EXPECT_EQ(t[5].kind, 1);
  EXPECT_EQ(t[6].kind, 2);
  EXPECT_EQ(t[6].sensor, "Not Being Used");
  EXPECT_EQ(t[6].used, 0);
  EXPECT_EQ(t[25].name, "Power Volts");
  EXPECT_EQ(t[25].sensor, "Box Power Volts");
  EXPECT_EQ(t[26].kind, 3);
  EXPECT_EQ(t[31].kind, 4);
  EXPECT_EQ(t[32].kind, -1);
  EXPECT_EQ(t[149].kind, -1);

  // Laying a second type over the same table must reset row 25, which the Varnix II layout had
  // named Power Volts.
  setDefaultLayout(t, kUmbraxII);
  EXPECT_EQ(t[2].kind, 1);
  EXPECT_EQ(t[3].kind, 2);
  EXPECT_EQ(t[12].name, "Baro Pres");
  EXPECT_EQ(t[13].name, "Humidity");
  EXPECT_EQ(t[14].name, "Box Temp");
  EXPECT_EQ(t[15].kind, -1);
  EXPECT_NE(t[25].name, "Power Volts");

  setDefaultLayout(t, kVarnixEZ);
  EXPECT_EQ(t[1].sensor, "Dyno, 1 Magnets (7000)");
  EXPECT_EQ(t[2].kind, -1);
}

TEST(ChannelLayout, ChangingTypeKeepsTheUsersTexts) {
  ChannelTable t{};
  setDefaultLayout(t, kVarnix4Channel);
  t[3] = {1, 1, "Drive RPM", "Driveshaft RPM, 1 Magnet"};
  // applyLoggerLayout sets each row's kind from the new type but keeps name, sensor and used on
  // rows inside the layout. Rows outside it get kind -1 and used 0 and keep their texts.
  applyLoggerLayout(t, kVarnixII);
  EXPECT_EQ(t[3].name, "Drive RPM");
  EXPECT_EQ(t[3].used, 1);
  EXPECT_EQ(t[6].kind, 2);
  EXPECT_EQ(t[6].sensor, "Not Being Used");
  EXPECT_EQ(t[25].name, "Power Volts");

  t[9] = {2, 1, "Oil Press", "100 PSI MSI600 Sensor"};
  applyLoggerLayout(t, kVarnix3Channel);
  EXPECT_EQ(t[4].kind, -1);
  EXPECT_EQ(t[9].kind, -1);
  EXPECT_EQ(t[9].used, 0);
  EXPECT_EQ(t[9].name, "Oil Press");  // kept for a switch back

  // An older file's own kind on a row of the layout is corrected, its texts kept.
  t[2] = {2, 1, "Oil Press", "Sensor 100 PSI"};
  applyLoggerLayout(t, kVarnix3Channel);
  EXPECT_EQ(t[2].kind, 1);
  EXPECT_EQ(t[2].name, "Oil Press");
  EXPECT_EQ(t[2].used, 1);
}

// The engine value is a double, while each row's value is a whole count.
struct PprCase {
  const char* engine;
  const char* row2;
  bool pref33;
  double enginePpr;
  int row2Ppr;
};

TEST(ChannelPPRs, FromTheSensorTexts) {
  // 8 Cylinder 4 Stroke gives 4 and 2 Stroke gives 8; with pref33 set, 8-cylinder 4-stroke gives 2
  // and 6-cylinder 2-stroke gives 3. Dyno texts give their magnet count, or 1 when none is named,
  // and an empty text gives 0. Row texts give their magnet count or a bare number after a comma,
  // else 0.
  const PprCase cases[] = {
      {"8 Cylinder,  4 Stroke", "Front Wheel RPM, 2 Magnets", false, 4, 2},
      {"8 Cylinder,  2 Stroke", "LF Wheel Speed", false, 8, 0},
      {"8 cylinder,  4 stroke", "", true, 2, 0},
      {"6 Cylinder,  2 Stroke", "Drive RPM,12 Magnets", true, 3, 12},
      {"Dyno, 1 Magnets (7000)", "rpm,4", true, 1, 4},
      {"Dyno, 12 Magnets (7000)", "RPM", false, 12, 0},
      {"Dyno roller", "", false, 1, 0},
      {"", "", false, 0, 0},
  };
  for (const auto& c : cases) {
    ChannelTable t{};
    t[1].sensor = c.engine;
    t[2].sensor = c.row2;
    const ChannelPPRs p = GetChannelPPRs(t, c.pref33);
    EXPECT_DOUBLE_EQ(p.engine, c.enginePpr) << c.engine;
    EXPECT_EQ(p.rows[2], c.row2Ppr) << c.row2;
    EXPECT_FALSE(p.engineFilterOff);
  }
  ChannelTable t{};
  // The "Filtering Off" suffix sets engineFilterOff without changing the pulse count.
  t[1].sensor = "8 Cylinder,  4 Stroke,  Filtering Off";
  t[3].sensor = "Rear Wheel RPM, 99999999999 Magnets";
  const ChannelPPRs p = GetChannelPPRs(t, false);
  EXPECT_TRUE(p.engineFilterOff);
  EXPECT_EQ(p.rows[3], 1000000);  // held to a sane size, never an overflow
}

// The AppState overload reads the preference from state.prefs.prefs[33]; setting it to 1 takes the
// 8-cylinder 4-stroke value from 4 to 2.
TEST(ChannelPPRs, PreferenceThirtyThreeOfTheState) {
  shell::AppState state;
  state.channels[1].sensor = "8 Cylinder,  4 Stroke";
  EXPECT_DOUBLE_EQ(GetChannelPPRs(state).engine, 4);
  state.prefs.prefs[33] = 1;
  EXPECT_DOUBLE_EQ(GetChannelPPRs(state).engine, 2);
}

// Arguments are channels, thermocouple channels, samples per second and segments. Ten channels at
// 100/s in one segment give 1047 s, and the {true, true} flags double that to 2094 s. With {false,
// false} the thermocouple case gives 163 s, which is 290 s scaled by 112.5 / 200, as though every
// channel ran at 200/s. A zero channel count, rate or segment count gives unknown.
TEST(RecordTime, EstimateTexts) {
  EXPECT_EQ(recordTimeText(10, 0, 100, 1), "Approx. Record time/segment: 17 min,  27 sec");
  EXPECT_EQ(recordTimeText(10, 0, 100, 1, {true, true}),
            "Approx. Record time/segment: 34 min,  54 sec");
  // 2 of 4 channels are thermocouples held to 25/s: effective (2*200 + 2*25)/4 = 112.5.
  EXPECT_EQ(recordTimeText(4, 2, 200, 8), "Approx. Record time/segment: 4 min,  50 sec");
  EXPECT_EQ(recordTimeText(4, 2, 200, 8, {false, false}),
            "Approx. Record time/segment: 2 min,  43 sec");
  EXPECT_EQ(recordTimeText(0, 0, 100, 1), "Approx. Record time/segment: unknown");
  EXPECT_EQ(recordTimeText(3, 0, 0, 1), "Approx. Record time/segment: unknown");
  EXPECT_EQ(recordTimeText(3, 0, 100, 0), "Approx. Record time/segment: unknown");
}

TEST(RecordTime, NoteFromTheSpecChoices) {
  LoggerSpecs specs;
  specs.fields[0] = "2";
  specs.fields[5] = "1";  // 100 samples per second
  specs.fields[6] = "3";  // 1 segment
  setDefaultLayout(specs.channels, kVarnixII);
  // Row 1 is already used in the Varnix II default layout, so with rows 2 to 10 the note counts
  // ten channels and matches the 10-channel, 100/s, one-segment text above.
  for (int row = 2; row <= 10; ++row) specs.channels[row].used = 1;
  specs.channels[40].used = 1;  // beyond the layout: not counted
  EXPECT_EQ(recordTimeNote(specs), "Approx. Record time/segment: 17 min,  27 sec");
  specs.fields[6] = "-1";
  EXPECT_EQ(recordTimeNote(specs), "Approx. Record time/segment: unknown");
  specs.fields[0] = "1";
  // Logger type 1 gets no note at all, not even the unknown text.
  EXPECT_EQ(recordTimeNote(specs), "");
  // Choice "0" means 200 samples per second and "7" means 10; an empty choice gives 0.
  EXPECT_EQ(samplesPerSecondOfChoice("0"), 200);
  EXPECT_EQ(samplesPerSecondOfChoice("7"), 10);
  EXPECT_EQ(samplesPerSecondOfChoice(""), 0);
  EXPECT_EQ(segmentsOfChoice("2"), 2);
}

}  // namespace
}  // namespace vnx::channels
