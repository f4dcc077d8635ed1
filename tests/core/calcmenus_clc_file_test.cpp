/*
 * Checks the reading of calculator definition files. readClcFile finds a named file in the calc
 * folder under a program folder, and parseClc turns raw bytes into a ClcDefinition together with a
 * status (Ok, Short, Damaged, NotText or Missing) and a problem text. The byte strings built here
 * follow the file's line order: caption, result name, result range, notes switch, counts of
 * results, groups and rows, then group captions and row lines. A row whose line starts "cmb" is a
 * choice row, with a count followed by that many item lines. Short reads keep what was parsed,
 * while damaged ones stop at the bad count.
 */
#include "test_paths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/calcmenus/clc_file.h"

namespace vnx::calcmenus {
namespace {

// VNX_TEST_DATA_DIR is supplied by the build; the definition files live in its clc folder.
const std::filesystem::path kProgramFolder = std::filesystem::path(VNX_TEST_DATA_DIR) / "clc";

// The key is given in capitals and the file is still found.
TEST(ClcFile, ReadsEveryLineKindFromTheCalcFolderInAnyCase) {
  const auto read = readClcFile(kProgramFolder, "TIRECALC");
  ASSERT_EQ(read.status, ClcStatus::Ok) << read.problem;
  const ClcDefinition& d = read.definition;
  EXPECT_EQ(d.caption, "Tire Diameter Calculator");
  EXPECT_EQ(d.resultName, "Tire Diameter");
  // The result's range is minimum first.
  EXPECT_EQ(d.resultMin, 10);
  EXPECT_EQ(d.resultMax, 40);
  ASSERT_TRUE(d.notes);
  EXPECT_EQ(d.notes->caption, "How to measure");
  EXPECT_EQ(d.notes->lineCount, 3);  // 2.6 rounded
  EXPECT_EQ(d.notes->text, "Measure around the tread at its widest point.");
  EXPECT_EQ(d.resultNames,
            (std::vector<std::string>{"Tire Diameter (in)", "Tire Circumference (cm)"}));
  EXPECT_EQ(d.bottomRow, 3);
  ASSERT_EQ(d.groups.size(), 2u);
  EXPECT_EQ(d.groups[0].caption, "Measurement");
  EXPECT_EQ(d.groups[1].caption, "Options");
  EXPECT_EQ(d.group1Rows, 2);
  ASSERT_EQ(d.rows.size(), 4u);
  // A row's range is maximum first.
  EXPECT_FALSE(d.rows[0].choice);
  EXPECT_EQ(d.rows[0].caption, "Circumference (in)");
  EXPECT_EQ(d.rows[0].max, 200);
  EXPECT_EQ(d.rows[0].min, 20);
  EXPECT_TRUE(d.rows[1].choice);
  EXPECT_EQ(d.rows[1].caption, "Units");
  EXPECT_EQ(d.rows[1].items, (std::vector<std::string>{"Inches", "Centimeters", "Millimeters"}));
  EXPECT_EQ(d.rows[2].caption, "Round the result");
  EXPECT_EQ(d.rows[2].items, (std::vector<std::string>{"Yes", "No"}));
  // The maximum is compared exactly, so its fraction is kept as read, not rounded.
  EXPECT_EQ(d.rows[3].max, 1000.001);
  EXPECT_EQ(d.rows[3].min, 0);
}

TEST(ClcFile, NoNotesSwitchSkipsTheNotesAndOneGroupStillReadsTheSecondCount) {
  const auto read = readClcFile(kProgramFolder, "nonotes");
  ASSERT_EQ(read.status, ClcStatus::Ok) << read.problem;
  EXPECT_FALSE(read.definition.notes);
  EXPECT_EQ(read.definition.resultNames, std::vector<std::string>{"Operator"});
  ASSERT_EQ(read.definition.groups.size(), 1u);
  ASSERT_EQ(read.definition.rows.size(), 1u);
  EXPECT_EQ(read.definition.rows[0].caption, "Operator Name");
  EXPECT_EQ(read.definition.rows[0].max, 100);
}

TEST(ClcFile, MissingFileAndKeysThatLeaveTheFolder) {
  EXPECT_EQ(readClcFile(kProgramFolder, "NoSuchMenu").status, ClcStatus::Missing);
  // A key that climbs out with ".." is reported Missing rather than read, even though it names a
  // file that exists.
  EXPECT_EQ(readClcFile(kProgramFolder, "../CALC/TireCalc").status, ClcStatus::Missing);
  EXPECT_EQ(readClcFile(kProgramFolder, "").status, ClcStatus::Missing);
}

TEST(ClcFile, LineEndsMayBeBareLfAndNumbersMaySpanLines) {
  // Here the result range sits on two lines, "5" and "9", where other files write "0,1,0" on one.
  // The row range "3,1" still gives max 3 and min 1.
  const auto read = parseClc("C\nR\n5\n9\n0\nn\n0\n1\n1\n1\n0\nG\nRow\n3,1");
  ASSERT_EQ(read.status, ClcStatus::Ok) << read.problem;
  EXPECT_EQ(read.definition.resultMin, 5);
  EXPECT_EQ(read.definition.resultMax, 9);
  ASSERT_EQ(read.definition.rows.size(), 1u);
  EXPECT_EQ(read.definition.rows[0].max, 3);
  EXPECT_EQ(read.definition.rows[0].min, 1);
}

TEST(ClcFile, ShortFileKeepsWhatWasRead) {
  // The whole file ends with the three choice texts x, y and z, so dropping its last three bytes
  // ("z\r\n") leaves x and y.
  const std::string whole = "Cap\r\nName\r\n1,2,0\r\nN\r\n0\r\n2\r\n1\r\n2\r\n0\r\nG\r\nA\r\n9,1\r\n"
                            "cmbB\r\n3\r\nx\r\ny\r\nz\r\n";
  ASSERT_EQ(parseClc(whole).status, ClcStatus::Ok);
  // Cut inside the choice texts: the row is kept with the texts present.
  const auto cut = parseClc(whole.substr(0, whole.size() - 3));
  EXPECT_EQ(cut.status, ClcStatus::Short);
  ASSERT_EQ(cut.definition.rows.size(), 2u);
  EXPECT_EQ(cut.definition.rows[1].items, (std::vector<std::string>{"x", "y"}));
  // Every shorter prefix reads without harm and is never reported whole.
  for (std::size_t n = 0; n < whole.size() - 2; ++n)
    EXPECT_NE(parseClc(whole.substr(0, n)).status, ClcStatus::Ok) << n;
  const auto early = parseClc("Cap\r\nName\r\n");
  EXPECT_EQ(early.status, ClcStatus::Short);
  EXPECT_EQ(early.definition.caption, "Cap");
  EXPECT_TRUE(early.definition.rows.empty());
}

TEST(ClcFile, CountsOutsideTheirRangeStopTheReading) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // head holds the caption C, the result name R, the range line and the N notes switch, so each
  // case appends only the counts that follow.
  const std::string head = "C\nR\n0,1,0\nN\n";
  const Case cases[] = {
      {"seven results", head + "7\n"},
      {"negative results", head + "-1\n"},
      {"three groups", head + "0\n0\n3\n1\n1\n"},
      {"no group", head + "0\n0\n0\n1\n1\n"},
      {"twelve rows in one group", head + "0\n0\n1\n12\n0\n"},
      {"rows of two groups over eleven", head + "0\n0\n2\n6\n6\n"},
      {"negative choice count", head + "0\n0\n1\n1\n0\nG\ncmbX\n-2\n"},
      {"enormous choice count", head + "0\n0\n1\n1\n0\nG\ncmbX\n1e300\n"},
  };
  for (const auto& c : cases) {
    const auto read = parseClc(c.bytes);
    EXPECT_EQ(read.status, ClcStatus::Damaged) << c.what;
    EXPECT_FALSE(read.problem.empty()) << c.what;
    // Even a damaged read holds no more than eleven rows.
    EXPECT_LE(read.definition.rows.size(), 11u) << c.what;
  }
  // Two groups of 6 and 5 fill the eleven slots exactly.
  std::string full = head + "0\n0\n2\n6\n5\nA\n";
  for (int i = 0; i < 6; ++i) full += "r\n1,0\n";
  full += "B\n";
  for (int i = 0; i < 5; ++i) full += "r\n1,0\n";
  EXPECT_EQ(parseClc(full).status, ClcStatus::Ok);
  EXPECT_EQ(parseClc(full).definition.rows.size(), 11u);
}

TEST(ClcFile, ChoiceCountBeyondTheFileIsBoundedByIt) {
  // The limits differ: a count of 2000000 is refused outright as Damaged, but 900000 is accepted
  // and is then cut Short when the file ends after two items.
  const auto read = parseClc("C\nR\n0,1,0\nN\n0\n0\n1\n1\n0\nG\ncmbX\n2000000\na\nb\n");
  EXPECT_EQ(read.status, ClcStatus::Damaged);  // beyond any real list
  const auto big = parseClc("C\nR\n0,1,0\nN\n0\n0\n1\n1\n0\nG\ncmbX\n900000\na\nb\n");
  EXPECT_EQ(big.status, ClcStatus::Short);
  ASSERT_EQ(big.definition.rows.size(), 1u);
  EXPECT_EQ(big.definition.rows[0].items.size(), 2u);
}

TEST(ClcFile, BinaryAndHugeBytesAreNotTaken) {
  // The length 8 is passed explicitly so that the embedded NUL is kept in the bytes.
  const auto binary = parseClc(std::string("Cap\0\x01\xff\r\n", 8));
  EXPECT_EQ(binary.status, ClcStatus::NotText);
  EXPECT_TRUE(binary.definition.caption.empty());
  // A text one byte over kMaxClcBytes is refused as NotText without being parsed.
  EXPECT_EQ(parseClc(std::string(kMaxClcBytes + 1, 'x')).status, ClcStatus::NotText);
  // Text garbage reads as captions and zeros, never more rows than fit.
  const auto garbage = parseClc("%%%\n@@@\nzz\nqq\n!!\n??\n");
  EXPECT_NE(garbage.status, ClcStatus::Ok);
  EXPECT_TRUE(garbage.definition.rows.empty());
}

}  // namespace
}  // namespace vnx::calcmenus
