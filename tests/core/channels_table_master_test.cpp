// The master-spec file and the comparison of a test's specs with it.

#include <gtest/gtest.h>

#include "core/channels/master_specs.h"
#include "core/common/text_file.h"
#include "store_spec_file_support.h"

namespace vnx::channels {
namespace {

using store::testing::crlf;
using store::testing::readBytes;
using store::testing::uniqueTempFolder;
using store::testing::writeBytes;
namespace fs = std::filesystem;

// Specs of one logger type, with field 0 holding the type, field 1 set to 0 and the type's default
// rows.
LoggerSpecs specsOf(int type) {
  LoggerSpecs specs;
  specs.fields[0] = std::to_string(type);
  specs.fields[1] = "0";
  setDefaultLayout(specs.channels, type);
  return specs;
}

// Each test gets its own temporary folder, which is removed with all its contents afterwards, so
// written files do not carry over between tests.
class MasterFile : public ::testing::Test {
 protected:
  void SetUp() override { folder = uniqueTempFolder("vnx-master-"); }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
};

TEST_F(MasterFile, RoundTripKeepsPositionsAndRowsOneToFortyNine) {
  LoggerSpecs specs = specsOf(kVarnixII);
  for (int i = 0; i < kLoggerSpecPositions; ++i) specs.fields[i] = "v" + std::to_string(i);
  specs.fields[0] = "2";
  specs.channels[9] = {2, 1, "Oil Press", "100 PSI MSI600 Sensor"};
  specs.channels[49] = {-1, 0, "last", "row"};
  specs.channels[50] = {2, 1, "not kept", "x"};
  const fs::path path = folder / "stdVNX.qrl";
  ASSERT_TRUE(writeMasterFile(path, specs));

  const std::string bytes = readBytes(path);
  const auto lines = common::readLines(path).value();
  // 30 field lines plus four lines for each of rows 1 to 49 make 226 lines, so row 9 starts at
  // index 30 + 8 * 4 = 62.
  ASSERT_EQ(lines.size(), 30u + 49u * 4u);
  EXPECT_EQ(lines[0], "2");
  EXPECT_EQ(lines[29], "v29");
  EXPECT_EQ(lines[30 + 8 * 4], "2");  // row 9: kind, used, name, sensor
  EXPECT_EQ(lines[30 + 8 * 4 + 1], "1");
  EXPECT_EQ(lines[30 + 8 * 4 + 2], "Oil Press");
  // The raw bytes show that each line ends with CRLF.
  EXPECT_NE(bytes.find("Oil Press\r\n100 PSI MSI600 Sensor\r\n"), std::string::npos);

  const auto back = readMasterFile(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->fields, specs.fields);
  for (int row = 1; row <= kMasterRows; ++row) EXPECT_EQ(back->channels[row], specs.channels[row]);
  // Row 50 holds data in the specs but is not written, so it reads back as a default ChannelSpec.
  EXPECT_EQ(back->channels[50], ChannelSpec{});
}

TEST_F(MasterFile, ShortOrDamagedFileLeavesWhatItLacks) {
  LoggerSpecs base = specsOf(kVarnix4Channel);
  base.fields[5] = "base5";
  std::vector<std::string> lines(30, "");
  lines[0] = "1";
  lines.insert(lines.end(), {"0", "1", "EngRPM", "8 Cylinder,  4 Stroke", "x", "oops", "Front",
                             "Front Wheel RPM, 4 Magnets", "1"});
  const fs::path path = folder / "stdVNX.qrl";
  writeBytes(path, crlf(lines));
  // readMasterFile starts from base and overwrites only what the file supplies. Row 2's lines are
  // read one by one even when one of them fails to parse, and row 3, cut off after its kind, keeps
  // the rest of base.
  const auto read = readMasterFile(path, base);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->fields[5], "");        // present in the file
  EXPECT_EQ(read->channels[2].kind, 1);  // "x" is no number: kept
  EXPECT_EQ(read->channels[2].used, 0);
  EXPECT_EQ(read->channels[2].name, "Front");
  EXPECT_EQ(read->channels[3].kind, 1);
  EXPECT_EQ(read->channels[3].name, base.channels[3].name);  // the file ended
  // A missing file gives no value at all rather than falling back to base.
  EXPECT_FALSE(readMasterFile(folder / "missing.qrl", base));
}

// With no master, the text names the specs file and tells the user how to start a New Test, with
// CRLF line breaks.
TEST(MasterComparison, NoMasterFile) {
  const auto c = compareWithMaster(specsOf(kVarnixII), std::nullopt, "Race1.CFG", {});
  EXPECT_FALSE(c.masterExists);
  EXPECT_EQ(c.text,
            "These Varnix specs in the program were used for the current test:\r\n\r\n      "
            "Race1.CFG\r\n\r\nCurrently, there are no Master Varnix specs saved for your "
            "particular Varnix.  You will be asked to enter these when you start a New Test."
            "\r\n\r\nTo start a New Test, click on 'File' at the top left of the Main Screen, then "
            "select 'New Test'.");
}

TEST(MasterComparison, DifferentLoggerTypeEndsTheComparison) {
  LoggerSpecs master = specsOf(kVarnixII);
  master.fields[1] = "2";
  // A different type in field 0 stops the comparison with only the type sentence; field 1 also
  // differs here yet is not listed.
  const auto c = compareWithMaster(specsOf(kVarnix4Channel), master, "Old.CFG", {});
  EXPECT_EQ(c.title, "Settings DO NOT Match the Master Varnix Specs");
  EXPECT_EQ(c.text,
            "These Varnix specs were used for the current test:\r\n\r\n      Old.CFG\r\n\r\nThese "
            "specs are for a 4 Channel Varnix Type of Varnix, but your current Master Varnix Specs "
            "are for a Varnix II Type of Varnix.");
}

// The count covers field 1, rows 6, 7 and 8 once each, and row 9's used, name and sensor, for 7 in
// all. Row 25, row 32 and a name differing only in case add nothing. Only five differences are
// listed, each showing the master's value, and a used flag of 0 shows as N.
TEST(MasterComparison, CountsEveryDifferenceAndListsTheFirstFive) {
  LoggerSpecs master = specsOf(kVarnixII);
  LoggerSpecs test = specsOf(kVarnixII);
  master.fields[1] = "1";
  test.channels[6].used = 1;                                     // 1
  test.channels[7].name = "Oil";                                 // 2
  test.channels[8].sensor = "Std 0-5 Volts";                     // 3
  test.channels[9] = {2, 1, "Fuel", "Std 0-10 Volts"};           // 4, 5, 6
  test.channels[25] = {2, 1, "POWER volts", "box power VOLTS"};  // always a match
  master.channels[25] = {2, 1, "Battery", "Something"};
  test.channels[32].used = 1;           // beyond the 31 rows compared
  test.channels[10].name = "chnl #10";  // case does not count
  const auto c = compareWithMaster(test, master, "T.CFG", {true, true});
  EXPECT_EQ(c.differences, 7);
  EXPECT_EQ(c.title, "Settings DO NOT Match the Master Varnix Specs");
  EXPECT_EQ(c.text,
            "These Varnix specs in the program were used for the current test:\r\n\r\n      "
            "T.CFG\r\n\r\nThere are 7 settings which do not match your current Master Varnix "
            "Specs, the Varnix you use to record your data.  Some of these include:"
            "\r\n  Master Spec Number  1 = 1"
            "\r\n  Master, row 6: Used = N"
            "\r\n  Master, row 7: Name = Chnl #7"
            "\r\n  Master, row 8: Sensor/Cal = Not Being Used"
            "\r\n  Master, row 9: Used = N");
}

TEST(MasterComparison, MatchAndTheHeaderNotes) {
  // Equal specs give the match title and sentence. The second flag adds a note when the header's
  // generation differs from the specs': false on a Varnix II gives the std-Varnix note, and true
  // on a 3-channel Varnix gives the Varnix II note. The opening phrase also changes with the
  // flags.
  const auto same =
      compareWithMaster(specsOf(kVarnixII), specsOf(kVarnixII), "A.CFG", {true, true});
  EXPECT_EQ(same.title, "Settings Match the Master Varnix Specs");
  EXPECT_EQ(same.differences, 0);
  EXPECT_TRUE(same.text.ends_with(
      "These Varnix specs DO MATCH your current Master Varnix Specs, the Varnix you use to "
      "record your data."));

  const auto oldFile =
      compareWithMaster(specsOf(kVarnixII), specsOf(kVarnixII), "A.CFG", {true, false});
  EXPECT_TRUE(oldFile.text.starts_with("These Varnix specs were used"));
  EXPECT_TRUE(oldFile.text.ends_with(
      "  (However, the file header says it was originally a std Varnix test, but the Varnix "
      "specs in the program have 30 channel Varnix II specs.)"));

  const auto newFile =
      compareWithMaster(specsOf(kVarnix3Channel), specsOf(kVarnix3Channel), "A.CFG", {true, true});
  EXPECT_TRUE(newFile.text.ends_with(
      "  (However, the file header says it was originally a Varnix II test, but the Varnix specs "
      "in the program have std Varnix specs.)"));

  // A Varnix EZ compares four rows but is itself second generation: no note.
  const auto ez = compareWithMaster(specsOf(kVarnixEZ), specsOf(kVarnixEZ), "A.CFG", {true, true});
  EXPECT_TRUE(ez.text.ends_with("record your data."));
}

}  // namespace
}  // namespace vnx::channels
