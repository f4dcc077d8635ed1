// The scale dialog's check of the enabled group and the named sets of its
// twelve boxes in the Scales folder.

#include <gtest/gtest.h>

#include "core/common/text_file.h"
#include "core/graphs/graph_scale_sets.h"
#include "reduction_support.h"

namespace vnx::graphs {
namespace {

namespace fs = std::filesystem;
using reduction::testing::TempFolder;
using reduction::testing::writeBytes;

// scaleLimitsMessage returns "" when the values pass. On failure it returns the two offending
// values, a blank line and the rule for the group's least span. A pair passes when max minus min
// reaches the span: for RPM, 7000 - 6500 = 500 passes, while 7000 - 6600 = 400 fails.
TEST(GraphScaleCheck, FirstFailureOfTheGroupIsReported) {
  struct Case {
    int group;
    // Given as xMax, xMin, yMax, yMin, the order in which the messages echo them.
    ScaleLimits limits;
    const char* message;  // "" when accepted
  };
  const Case cases[] = {
      // RPM: 500 on x, .5 on y; exactly the least span passes.
      {0, {7000, 6500, 1, 0.5}, ""},
      {0,
       {7000, 6600, 100, 0},
       "Maximum X (RPM) = 7000\r\nMinimum X (RPM) = 6600\r\n\r\nMaximum X (RPM) must be at least "
       "500 RPM greater than Minimum X (RPM)"},
      // x is checked before y: both too small names x.
      {0,
       {7000, 6900, 1, 1},
       "Maximum X (RPM) = 7000\r\nMinimum X (RPM) = 6900\r\n\r\nMaximum X (RPM) must be at least "
       "500 RPM greater than Minimum X (RPM)"},
      {0,
       {8000, 2000, 1, 0.6},
       "Maximum Y = 1\r\nMinimum Y = 0.6\r\n\r\nMaximum Y must be at least .5 units of Y data "
       "greater than Minimum Y"},
      // Time: 1 second on x, .1 on y (0.3 - 0.2 is a hair below 0.1 in binary).
      {1, {12.5, 11.5, 0.3, 0.2}, ""},
      {1,
       {12, 11.5, 100, 0},
       "Maximum X (Seconds) = 12\r\nMinimum X (Seconds) = 11.5\r\n\r\nMaximum X (Seconds) must be "
       "at least 1 second greater than Minimum X (Seconds)"},
      {1,
       {20, 0, 5, 4.95},
       "Maximum Y = 5\r\nMinimum Y = 4.95\r\n\r\nMaximum Y must be at least .1  greater than "
       "Minimum Y"},
      // Distance: 10 feet on x, .5 on y; a reversed pair fails.
      {2, {1320, 0, 2, 1.5}, ""},
      {2,
       {0, 1320, 2, 0},
       "Maximum X (Feet) = 0\r\nMinimum X (Feet) = 1320\r\n\r\nMaximum X (Feet) must be at least "
       "10 feet greater than Minimum X (Feet)"},
      {2,
       {100, 0, -1, -1.2},
       "Maximum Y = -1\r\nMinimum Y = -1.2\r\n\r\nMaximum Y must be at least .5 units of Y data "
       "greater than Minimum Y"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(scaleLimitsMessage(c.group, c.limits), c.message)
        << c.group << " " << c.limits.xMax << " " << c.limits.yMin;
}

// With box k holding 10 * k, group 1 reads xMax from box 4 and yMin from box 7. Each group
// therefore owns four consecutive boxes, starting at 4 * group.
TEST(GraphScaleCheck, GroupsAndBoxesByAxis) {
  EXPECT_EQ(scaleGroupOf(0), 0);
  EXPECT_EQ(scaleGroupOf(2), 2);
  EXPECT_FALSE(scaleGroupOf(3));  // speed graphs have no boxes
  ScaleTexts boxes;
  for (int k = 0; k < kScaleBoxes; ++k) boxes[static_cast<std::size_t>(k)] = std::to_string(k * 10);
  const ScaleLimits time = scaleLimitsOf(boxes, 1);
  EXPECT_EQ(time.xMax, 40);
  EXPECT_EQ(time.yMin, 70);
}

// A set is a file in the Scales folder named after the trimmed name. It holds the twelve box
// texts, each followed by CRLF, so an empty box is an empty line.
TEST(GraphScaleSets, SaveOpenListAndDelete) {
  TempFolder dir;
  const fs::path folder = dir / "Scales";  // made on first use
  ScaleTexts boxes{"8000", "2000", "250", "0", "30", "0", "1.5", "-0.5", "1320", "0", "", "0"};
  ASSERT_EQ(saveScaleSet(folder, " Road 1 ", boxes, false), ScaleSetSave::Saved);
  EXPECT_EQ(common::readFileBytes(folder / "Road 1"),
            "8000\r\n2000\r\n250\r\n0\r\n30\r\n0\r\n1.5\r\n-0.5\r\n1320\r\n0\r\n\r\n0\r\n");
  // Without the overwrite flag, an existing name is refused with Exists.
  EXPECT_EQ(saveScaleSet(folder, "Road 1", boxes, false), ScaleSetSave::Exists);
  // A name that trims to nothing gives EmptyName even when overwriting is allowed.
  EXPECT_EQ(saveScaleSet(folder, "   ", boxes, true), ScaleSetSave::EmptyName);
  EXPECT_TRUE(scaleSetExists(folder, "Road 1"));

  boxes[0] = "9000";
  ASSERT_EQ(saveScaleSet(folder, "Road 1", boxes, true), ScaleSetSave::Saved);
  // Opening returns the twelve texts exactly as they were saved.
  EXPECT_EQ(openScaleSet(folder, "Road 1"), boxes);
  EXPECT_EQ(listScaleSets(folder), (std::vector<std::string>{"Road 1"}));

  EXPECT_TRUE(deleteScaleSet(folder, "Road 1"));
  EXPECT_FALSE(scaleSetExists(folder, "Road 1"));
  EXPECT_TRUE(listScaleSets(folder).empty());
}

// Save refuses with BadName any name that is dots alone, contains a separator of either kind, a
// colon, a question mark or a tab, or starts with a dot. Open and delete refuse the same names.
TEST(GraphScaleSets, NamesNeverLeaveTheFolder) {
  TempFolder dir;
  const fs::path folder = dir / "Scales";
  const ScaleTexts boxes{"1", "0", "1", "0", "1", "0", "1", "0", "1", "0", "1", "0"};
  writeBytes(dir / "outside", "keep");
  for (const char* bad :
       {"../outside", "..", ".", "a/b", "a\\b", "x:y", "q?", ".hidden", "tab\tname"}) {
    EXPECT_EQ(saveScaleSet(folder, bad, boxes, true), ScaleSetSave::BadName) << bad;
    EXPECT_FALSE(openScaleSet(folder, bad)) << bad;
    EXPECT_FALSE(deleteScaleSet(folder, bad)) << bad;
  }
  // The file beside Scales is untouched, and no set was created inside.
  EXPECT_EQ(common::readFileBytes(dir / "outside"), "keep");
  EXPECT_TRUE(listScaleSets(folder).empty());
}

// Opening needs at least twelve lines, each empty or a number. Blanks around a kept text are
// trimmed, and lines after the twelfth are ignored. A missing set, too few lines or a word give
// nullopt.
TEST(GraphScaleSets, DamagedSetsAreRefused) {
  TempFolder dir;
  const fs::path folder = dir / "Scales";
  fs::create_directories(folder);
  writeBytes(folder / "short", "1\r\n2\r\n3\r\n");
  writeBytes(folder / "words", "1\r\n0\r\n1\r\n0\r\nfast\r\n0\r\n1\r\n0\r\n1\r\n0\r\n1\r\n0\r\n");
  writeBytes(folder / "good",
             "1\r\n0\r\n1\r\n0\r\n 2.5e1\r\n0\r\n1\r\n0\r\n1\r\n0\r\n\r\n0\r\nextra\r\n");
  EXPECT_FALSE(openScaleSet(folder, "short"));
  EXPECT_FALSE(openScaleSet(folder, "words"));
  EXPECT_FALSE(openScaleSet(folder, "missing"));
  const auto good = openScaleSet(folder, "good");
  ASSERT_TRUE(good);
  EXPECT_EQ((*good)[4], "2.5e1");
  EXPECT_EQ((*good)[10], "");
}

// The verb is inserted as given. Use adds the warning about overwriting the current settings, and
// Delete does not.
TEST(GraphScaleSets, Texts) {
  EXPECT_EQ(scaleSetExistsText("Road"),
            "This name:\r\n\r\n      Road\r\n\r\nAlready exists.  Do you want to use this name "
            "anyway and overwrite the current Scale Settings saved to this name?");
  EXPECT_EQ(scaleSetPickTitle("Use", "Road"), "Use Settings From Road?");
  EXPECT_EQ(scaleSetPickText("Delete", "Road"),
            "Delete the scales saved under the name:\r\n\r\n      Road");
  EXPECT_EQ(
      scaleSetPickText("Use", "Road"),
      "Use the scales saved under the name:\r\n\r\n      Road\r\n\r\nAnswer Yes and the current "
      "scale settings will be overwritten by these saved settings.");
}

}  // namespace
}  // namespace vnx::graphs
