// The ASCII export of a report table: layouts, text cells and the questions.

#include <gtest/gtest.h>

#include "core/store/ascii_export.h"
#include "store_spec_file_support.h"

namespace vnx::store::testing {
namespace {

using common::Answer;

// A header row and three rows: padding around 1, a starred number, a text cell, an all-blank row
// and a plain row.
const AsciiTable kTable{{{"Lap", "Time", "Max RPM"},
                         {" 1 ", "92.5*", "Road Course"},
                         {"", "", ""},
                         {"2", "91.0", "7100"}}};

TEST(AsciiExport, LayoutsAndTextCells) {
  // The first flag alone gives comma-separated numbers: " 1 " becomes 1, "92.5*" loses its star,
  // "Road Course" exports as 0 and the blank row is dropped.
  EXPECT_EQ(asciiExportText(kTable, {true, false, false}), "1,92.5,0\r\n2,91.0,7100\r\n");
  // Adding the second flag puts the headings first and keeps text as typed; padding is still
  // trimmed and the blank row still dropped.
  EXPECT_EQ(asciiExportText(kTable, {true, true, false}),
            "Lap,Time,Max RPM\r\n1,92.5*,Road Course\r\n2,91.0,7100\r\n");
  // Without the first flag the columns are fixed width: three 14-character right-aligned headings
  // fill 42 characters, and the space in Max RPM becomes an underscore.
  EXPECT_EQ(asciiExportText(kTable, {false, true, false}).substr(0, 42),
            "           Lap          Time       Max_RPM");
  // The third flag makes each column a line led by its heading, and the blank row stays as an
  // empty field.
  EXPECT_EQ(asciiExportText(kTable, {true, true, true}),
            "Lap,1,,2\r\nTime,92.5*,,91.0\r\nMax RPM,Road Course,,7100\r\n");
  // Transposed, the headings start every line: without text nothing is left.
  EXPECT_EQ(asciiExportText(kTable, {true, false, true}), "");
}

class AsciiExportFile : public SpecFileTest {};

TEST_F(AsciiExportFile, WritesIntoTheProgramFolderAndAsksBeforeReplacing) {
  EXPECT_EQ(ExportTableAscii(state, prompts, kTable, {}, "  "), ExportOutcome::BackToScreen);
  EXPECT_TRUE(prompts.wasShown("You must enter a valid file name first."));

  EXPECT_EQ(ExportTableAscii(state, prompts, kTable, {true, false, false}, "laps.txt"),
            ExportOutcome::Written);
  EXPECT_EQ(readBytes(prog("laps.txt")), "1,92.5,0\r\n2,91.0,7100\r\n");
  EXPECT_TRUE(prompts.wasShown(" to disk in directory (folder):"));

  // The file now exists, so a replace question comes up: No keeps the old bytes, Cancel closes the
  // screen.
  prompts.answers = {Answer::No};
  EXPECT_EQ(ExportTableAscii(state, prompts, kTable, {true, true, false}, "laps.txt"),
            ExportOutcome::BackToScreen);
  EXPECT_EQ(readBytes(prog("laps.txt")), "1,92.5,0\r\n2,91.0,7100\r\n");
  prompts.answers = {Answer::Cancel};
  EXPECT_EQ(ExportTableAscii(state, prompts, kTable, {true, true, false}, "laps.txt"),
            ExportOutcome::CloseScreen);

  const fs::path elsewhere = outside("out.txt");
  // A full path outside the program folder is used as given.
  EXPECT_EQ(ExportTableAscii(state, prompts, kTable, {}, elsewhere.string()),
            ExportOutcome::Written);
  EXPECT_TRUE(fs::exists(elsewhere));
  EXPECT_TRUE(prompts.wasShown("Written."));
  // A relative folder lies under the program folder, not the working folder.
  fs::create_directories(prog("exports"));
  EXPECT_EQ(ExportTableAscii(state, prompts, kTable, {}, "exports/laps.txt"),
            ExportOutcome::Written);
  EXPECT_TRUE(fs::exists(prog("exports/laps.txt")));
}

}  // namespace
}  // namespace vnx::store::testing
