// Graph titles and legend names, printed comments and user colours.

#include <gtest/gtest.h>

#include "core/graphs/graph_build.h"
#include "core/graphs/graph_info.h"
#include "core/graphs/graph_titles.h"

namespace vnx::graphs {
namespace {

// A label takes 9 characters ("Title:   ", " Itm 2:  ") and the standard name is padded to 30
// more. Any alternate name therefore starts at column 39.
TEST(GraphTitles, ListLineCutsLongStandardNames) {
  GraphTitles t;
  t.stdItemName[0] = "Lateral Accel LRX";     // 17: whole
  t.stdItemName[1] = "Lateral Accel Left";    // 18: whole
  t.stdItemName[2] = "Lateral Accel Left F";  // 20: 16 + "..."
  t.altItemName[2] = "Lat G";
  t.stdTitle = "Engine RPM vs Time";
  // With one group and three items the list has 1 + 1 + 3 = 5 entries: the title, "Grp 1", then
  // items 1 to 3 at e[2] to e[4].
  const auto e = titleEntries(1, 3);
  ASSERT_EQ(e.size(), 5u);
  // The 18-character title plus 12 spaces fills the 30-character field. An empty alternate adds
  // nothing after it.
  EXPECT_EQ(titleListLine(t, e[0]),
            std::string("Title:   Engine RPM vs Time") + std::string(12, ' '));
  EXPECT_EQ(titleListLine(t, e[1]).substr(0, 9), "Grp 1:   ");
  EXPECT_EQ(titleListLine(t, e[3]), " Itm 2:  Lateral Accel Left            ");
  // The cut name "Lateral Accel Le..." is 19 characters, so 11 spaces pad it to 30 before the
  // alternate "Lat G".
  EXPECT_EQ(titleListLine(t, e[4]), " Itm 3:  Lateral Accel Le...           Lat G");
  // The alternate may be 40 characters for the title line but only 22 for an item line.
  EXPECT_EQ(alternateLength(e[0]), 40u);
  EXPECT_EQ(alternateLength(e[4]), 22u);
}

TEST(GraphTitles, CopyAllThenUseNewLooksLikeStandardButTestTitlesKeepCase) {
  GraphModel g;
  g.title = "Engine RPM vs Time";
  g.testLabels = {"Road  Lap 1", "Road  Lap 2"};
  g.legendNames = {"Engine RPM", "1000 x Gear"};
  g.typesDrawn = 2;
  // Curve c draws type c % 2, so curve 3 has type 1 and takes legendNames[1], "1000 x Gear", as
  // its standard item name.
  for (int c = 0; c < 4; ++c) {
    GraphCurve curve;
    curve.type = c % 2;
    g.curves.push_back(curve);
  }
  GraphTitles t;
  // This alternate is set before the copy below, which must overwrite it.
  t.altItemName[3] = "kept";
  takeStandardNames(t, g);
  EXPECT_EQ(t.stdItemName[3], "1000 x Gear");
  EXPECT_EQ(t.testTitle(1), "road  lap 2");  // standard: lower case
  EXPECT_EQ(t.itemName(3), "1000 x Gear");   // alternates unused until useAlt

  // Copying overwrites every alternate, "kept" included. The copied test titles keep their
  // original case, while the standard ones are lower-cased.
  copyAllStandardNames(t);
  t.useAlt = true;
  EXPECT_EQ(t.title(), "Engine RPM vs Time");
  EXPECT_EQ(t.itemName(3), "1000 x Gear");
  EXPECT_EQ(t.testTitle(1), "Road  Lap 2");
  // An empty alternate falls back to the standard name.
  blankAllAlternateNames(t);
  // Curve 1 is also type 1, so its empty alternate yields the same legend name. The test title
  // falls back to the lower-cased standard.
  EXPECT_EQ(t.itemName(1), "1000 x Gear");
  EXPECT_EQ(t.testTitle(0), "road  lap 1");
}

TEST(GraphColours, DefaultsPerBackgroundAndUserTable) {
  const auto white = defaultColourColumn(15);
  for (int line = 1; line <= 6; ++line) EXPECT_EQ(white[line - 1], 8 + line) << line;
  EXPECT_EQ(white[6], 1);
  const auto black = defaultColourColumn(0);
  EXPECT_EQ(black[6], 15);  // white lines show on black
  // Background 7 shares the white background's column.
  EXPECT_EQ(defaultColourColumn(7), white);

  GraphColours c;
  c.table[static_cast<std::size_t>(colourColumn(15))][0] = 4;
  EXPECT_EQ(c.curveColour(1, 15), 9);  // off: the program's colours
  c.useUserColours = true;
  EXPECT_EQ(c.curveColour(1, 15), 4);
  EXPECT_EQ(c.curveColour(1, 0), 9);     // another background's column
  EXPECT_EQ(c.curveColour(49, 15), 4);  // beyond the table: the rule

  // Kept in the preferences: the flag and the table.
  shell::PreferenceFiles prefs;
  // The flag and the table go into the preferences. Reading them back from the preference bytes
  // with background 15 must rebuild the same table with the flag on.
  putGraphColours(c, prefs);
  const auto back = shell::readPrefFile(prefs.prefBytes());
  EXPECT_EQ(loadGraphColours(back, 15), (GraphColours{true, 15, c.table}));
}

TEST(GraphComments, GraphCommentAndFlagsKeptInSettings) {
  GraphComments c;
  // The CR LF inside the comment must survive the trip through the settings bytes.
  c.graphComment = "New springs\r\nLF 350";
  c.testComments = true;
  c.graphCommentShown = true;
  c.dataTable = true;
  shell::SettingsFile s;
  putGraphComments(c, s);
  const auto back = loadGraphComments(shell::readSettingsFile(s.toBytes()));
  EXPECT_EQ(back.graphComment, c.graphComment);
  EXPECT_TRUE(back.testComments && back.graphCommentShown);
  // Flags left unset must come back false.
  EXPECT_FALSE(back.testSummaries || back.dataTable);
}

TEST(GraphInfo, TestInformationBlock) {
  store::SpecTable specs{};
  auto set = [&](int specSet, int field, const char* v) {
    specs[store::specPos(specSet, field)] = v;
  };
  set(3, 6, "1210");
  set(3, 7, "4");  // Custom, from the program's own list without a list file
  set(3, 8, "9800 ft road course");
  set(3, 5, "1450");
  set(3, 2, "78");
  set(3, 24, "14:05");
  set(3, 25, "06/01/2026");
  set(3, 9, "92.41");
  set(3, 11, "72.3");
  set(3, 10, "3");
  set(5, 0, "Spring Sprint");
  set(5, 1, "12");
  set(5, 2, "A description of 26 chars");  // 25: labelled
  // The spec-set and field numbers address the store's table through specPos. Lap "2" of 5 shows
  // as "Lap #: 2 of 5". Only the part of b[1] from its first CR onward is checked.
  auto b = testInfoBlock(specs, {}, "2", 5);
  EXPECT_EQ(b[0], "Dry Dens Altitude 1210 ft");
  EXPECT_EQ(b[1].substr(b[1].find('\r')), "\rTrk Len: 9800\rLap #: 2 of 5");
  EXPECT_EQ(b[2], "06/01/2026  14:05\rDnsty Altitude: 1450\rAir Temp: 78");
  EXPECT_EQ(b[3], "Time: 92.41\rMPH: 72.3\rPosition: 3");
  // The 25-character description still carries its "Desc: " label.
  EXPECT_EQ(b[4], "Event: Spring Sprint\rRun #: 12\rDesc: A description of 26 chars");
  set(5, 0, "The Twenty-Six Char Event!");  // 26: the label is left out
  // A 26-character event name is printed without its "Event: " label, so the first segment of b[4]
  // is the bare name.
  b = testInfoBlock(specs, {}, "All", 5);
  EXPECT_EQ(b[4].substr(0, b[4].find('\r')), "The Twenty-Six Char Event!");
}

}  // namespace
}  // namespace vnx::graphs
