// The row mechanics every spec screen shares: definition files, list files,
// remembered lists and the validation of typed values.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/common/text_file.h"
#include "core/specs/spec_screen.h"
#include "store_spec_file_support.h"

namespace vnx::specs {
namespace {

namespace fs = std::filesystem;

// Creates the parent folders, then writes in binary mode so the CRLF line ends reach the file
// unchanged.
void write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}
// "<missing>" marks an unreadable file so assertions can tell it from empty content.
std::string bytesOf(const fs::path& path) {
  return common::readFileBytes(path).value_or("<missing>");
}

// Gives each file test its own temporary folder, removed afterwards.
class SpecsFiles : public ::testing::Test {
 protected:
  void SetUp() override { root_ = store::testing::uniqueTempFolder("vnx-specs-"); }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST(SpecsDefinitions, LimitsSplitOnCommasOrLineEndsAndShortFilesGiveEmptyRows) {
  // Each record is a caption, a help line and limits. The limits are either "max, min" on one line
  // or the maximum and minimum on two lines, and a lone "," means no limits. "Cut" stops after its
  // caption, so its help is empty.
  const auto defs = parseDefinitions(
      "Weight\r\nThe car's weight.\r\n5000, 500\r\n"
      "Position\r\nWhere it finished.\r\n200.001\r\n0\r\n"
      "Note\r\nNo limits.\r\n,\r\n"
      "Cut\r\n",
      5);
  // The result has the requested count, not the number of records in the text. The fifth entry,
  // with nothing behind it, comes back empty.
  ASSERT_EQ(defs.size(), 5u);
  EXPECT_EQ(defs[0].caption, "Weight");
  EXPECT_EQ(defs[0].help, "The car's weight.");
  EXPECT_EQ(defs[0].maximum, 5000);
  EXPECT_EQ(defs[0].minimum, 500);
  EXPECT_FALSE(defs[0].roundToWhole);
  EXPECT_TRUE(defs[0].limited);
  // One number a line, and the ".001" that asks for whole numbers.
  EXPECT_EQ(defs[1].caption, "Position");
  // The maximum keeps its .001; only the roundToWhole flag marks the row as whole-number.
  EXPECT_NEAR(defs[1].maximum, 200.001, 1e-9);
  EXPECT_TRUE(defs[1].roundToWhole);
  EXPECT_FALSE(defs[2].limited);
  EXPECT_EQ(defs[3].caption, "Cut");
  EXPECT_TRUE(defs[3].help.empty());
  EXPECT_TRUE(defs[4].caption.empty());
}

TEST(SpecsValidation, TypedValuesAgainstTheirRow) {
  // The aggregates follow the field order the parse test checks: caption, help, maximum, minimum,
  // roundToWhole, limited.
  RowDefinition temp{"Air Temperature, deg F", "", 140, -40, false, true};
  RowDefinition finish{"Finish Position", "", 200.001, 0, true, true};
  RowDefinition open{"Note", "", 0, 0, false, false};
  struct Case {
    const char* typed;
    const RowDefinition* def;
    bool accepted;
    const char* text;
  };
  // A leading number is kept and the rest dropped ("12abc" gives 12). Spaces and trailing zeros go
  // (" 71.50 " gives 71.5), and text with no number becomes "0". On whole-number rows, 3.5 rounds
  // to 4 and 200.4 to 200, which is within 200.001. But 200.5 becomes 201, which is refused while
  // still returning the rounded text. Both limits are inclusive: -40 passes and -40.5 does not.
  const Case cases[] = {
      {"12abc", &temp, true, "12"},
      {" 71.50 ", &temp, true, "71.5"},
      {"", &temp, true, ""},
      {"abc", &temp, true, "0"},
      {"-40", &temp, true, "-40"},
      {"3.5", &finish, true, "4"},
      {"2.4", &finish, true, "2"},
      {"200.4", &finish, true, "200"},
      {"200.5", &finish, false, "201"},
      {"141", &temp, false, "141"},
      {"-40.5", &temp, false, "-40.5"},
      {"123456", &open, true, "123456"},
  };
  // A warning is present exactly when the value is refused.
  for (const auto& c : cases) {
    const Validation v = validateTyped(c.typed, *c.def);
    EXPECT_EQ(v.accepted, c.accepted) << c.typed;
    EXPECT_EQ(v.text, c.text) << c.typed;
    EXPECT_EQ(v.warning.empty(), c.accepted) << c.typed;
  }
  // The warning lists caption, typed value, minimum and maximum, with a space before the final
  // period.
  EXPECT_EQ(validateTyped("141", temp).warning,
            "Air Temperature, deg F you entered = 141.  Value must be between -40 and 140 .");
  // Whole-number rows show their maximum without the ".001".
  EXPECT_EQ(validateTyped("250", finish).warning,
            "Finish Position you entered = 250.  Value must be between 0 and 200 .");
}

TEST(SpecsLists, ItemsEndAtTheEndMarkOrAfterFortyOne) {
  // -9999 ends the list; the line after it is ignored.
  EXPECT_EQ(parseListFile("None\r\nHeadwind\r\n-9999\r\nafter the end\r\n").items,
            (std::vector<std::string>{"None", "Headwind"}));
  // Empty lines inside the list stay as items, but trailing empty lines are dropped. Five lines
  // give three items.
  EXPECT_EQ(parseListFile("A\r\n\r\nB\r\n\r\n\r\n").items, (std::vector<std::string>{"A", "", "B"}));
  std::string many;
  for (int i = 0; i < 50; ++i) many += "Item " + std::to_string(i) + "\r\n";
  // With no end mark, the list stops after 41 items, "Item 0" through "Item 40".
  const auto list = parseListFile(many);
  ASSERT_EQ(list.items.size(), 41u);
  EXPECT_EQ(list.items.back(), "Item 40");
  // The message names the spec set and then the field.
  EXPECT_EQ(listNotReadableMessage(3, 13),
            "Combo Data for Menu #3, Spec #13 is not readable.  You may need to reinstall this "
            "program.");
}

TEST_F(SpecsFiles, ListAndDefinitionFilesAreFoundWhateverTheirCase) {
  // Written in lower case, yet found below for set 3, field 13.
  write(root_ / "combo" / "cmb3-13.rr", "None\r\nTailwind\r\n-9999\r\n");
  write(root_ / "combo" / "Cmb3-7", "Type Not Used\r\n");
  write(root_ / "text" / "HELP3RR.TXT", "Weather Entry Type\r\nHow.\r\n6.001, 0\r\n");
  // The lookup ignores case.
  const auto wind = readListFile(root_, 3, 13);
  EXPECT_TRUE(wind.readable);
  EXPECT_EQ(wind.items, (std::vector<std::string>{"None", "Tailwind"}));
  // Found even though the folder is "text" and the file is HELP3RR.TXT.
  EXPECT_EQ(readDefinitions(root_, 3, 1)[0].caption, "Weather Entry Type");
  // Field 7 of SpecSet 3 has no suffix (found in the spelling it has on disk),
  // field 13 has; a missing file is not readable.
  EXPECT_EQ(listFilePath(root_, 3, 7).filename(), "Cmb3-7");
  EXPECT_EQ(readListFile(root_, 3, 7).items, (std::vector<std::string>{"Type Not Used"}));
  // With no file on disk, the name is built in upper case with the .RR suffix.
  EXPECT_EQ(listFilePath(root_, 5, 8).filename(), "CMB5-8.RR");
  // No list file exists for field 0, so it is not readable.
  EXPECT_FALSE(readListFile(root_, 3, 0).readable);
  // With nothing on disk, the definitions path for set 4 is the lower-case help4.txt.
  EXPECT_EQ(definitionFilePath(root_, 4).filename(), "help4.txt");
  // Asking a missing file for three definitions still yields three empty ones.
  EXPECT_TRUE(readDefinitions(root_, 4, 3)[2].caption.empty());
}

TEST_F(SpecsFiles, RememberedListPutsTheValueFirstAndRewritesAtomically) {
  const fs::path file = root_ / "TrackLen.qrl";
  // The list holds an empty line, and "5280 ft" sits last.
  write(file, "1320 ft Hollow Creek\r\n\r\n2.5 mile Lakeside\r\n5280 ft\r\n");
  // The value goes first, and the entry equal to it ignoring case is dropped. The empty line is
  // skipped, and ".qrl" is added to the list name.
  EXPECT_EQ(rememberedItems(root_, "TrackLen", "5280 FT"),
            (std::vector<std::string>{"5280 FT", "1320 ft Hollow Creek", "2.5 mile Lakeside"}));
  // The list name is matched ignoring case, and an empty value adds nothing in front.
  EXPECT_EQ(rememberedItems(root_, "tracklen", ""),
            (std::vector<std::string>{"1320 ft Hollow Creek", "2.5 mile Lakeside", "5280 ft"}));

  // Writes that order back with CRLF ends. The empty line is gone, and the old "5280 ft" is
  // replaced by the new spelling.
  ASSERT_TRUE(rememberValue(root_, "TrackLen", "5280 FT"));
  EXPECT_EQ(bytesOf(file), "5280 FT\r\n1320 ft Hollow Creek\r\n2.5 mile Lakeside\r\n");
  // No temporary file is left beside it, and an empty value changes nothing.
  EXPECT_TRUE(rememberValue(root_, "TrackLen", "  "));
  // Only TrackLen.qrl remains, so no temporary file stays behind and the blank value created
  // nothing.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);

  // A new list is made; a list that is a link is never written through.
  ASSERT_TRUE(rememberValue(root_, "TrackCnd", "Dry"));
  // A list that did not exist is created with the value as its only line.
  EXPECT_EQ(bytesOf(root_ / "TrackCnd.qrl"), "Dry\r\n");
  write(root_ / "elsewhere.txt", "keep\r\n");
  fs::create_symlink(root_ / "elsewhere.txt", root_ / "Linked.qrl");
  // A list that is a symlink is refused, and its target keeps its bytes.
  EXPECT_FALSE(rememberValue(root_, "Linked", "x"));
  EXPECT_EQ(bytesOf(root_ / "elsewhere.txt"), "keep\r\n");
  // A folder that does not exist makes the write fail rather than being created.
  EXPECT_FALSE(rememberValue(root_ / "missing", "TrackLen", "x"));
}

}  // namespace
}  // namespace vnx::specs
