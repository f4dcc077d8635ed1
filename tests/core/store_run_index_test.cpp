/*
 * Tests the run index, a file in the program folder holding seven-line records, newest first:
 * sequence, run number, test path, time, date, track, description. Fixture tests change the real
 * file through the store's calls, then check it as raw bytes or as parsed by readRunIndex,
 * including the grid built from it. Table tests check the shortened file names, the parse and
 * write-back round trip, the next sequence and the test date texts on plain values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/common/number_text.h"
#include "core/store/run_index.h"
#include "core/store/spec_table.h"
#include "core/store/test_dates.h"
#include "store_spec_file_support.h"

namespace vnx::store {
namespace {

namespace fs = std::filesystem;
using testing::crlf;
using testing::linesOf;
using testing::readBytes;
using testing::writeBytes;

// One record in file order. The fixed time and date make records differ only by number, path,
// track and description.
std::vector<std::string> record(int seq, int run, const std::string& path) {
  return {std::to_string(seq), std::to_string(run), path, "10:00:00", "05/04/2024",
          "Track " + std::to_string(seq), "Desc " + std::to_string(seq)};
}

class RunIndexTest : public testing::SpecFileTest {
 protected:
  fs::path indexFile() const { return runIndexPath(state.programFolder); }

  // Records seq = count .. 1, newest first, run number = seq + 10.
  void writeIndex(int count) {
    // Writing newest first, writeIndex(6) puts sequence 6, run 16, on the first line.
    std::vector<std::string> lines;
    for (int s = count; s >= 1; --s) {
      auto r = record(s, s + 10, "/data/Run" + std::to_string(s) + ".CFG");
      lines.insert(lines.end(), r.begin(), r.end());
    }
    writeBytes(indexFile(), crlf(lines));
  }

  // Fills the specs AddRun copies into a record: track (5,0), run (5,1), description (5,2), time
  // (3,24) and date (3,25).
  void setCurrent(const std::string& path, const std::string& run) {
    state.CurrentTestPath = path;
    state.specs[specPos(5, 0)] = "Club Track";
    state.specs[specPos(5, 1)] = run;
    state.specs[specPos(5, 2)] = "Warm-up";
    state.specs[specPos(3, 24)] = "13:05:00";
    state.specs[specPos(3, 25)] = "06/01/2024";
  }
};

TEST_F(RunIndexTest, FirstAddRunCreatesOneRecordAndLaterOnesPrependKeepingOldLines) {
  const std::string mixedCase = prog("vnxdata/Club/Race1.CFG").string();
  setCurrent(mixedCase, "7");
  // The path is stored in its original letter case.
  ASSERT_TRUE(AddRun(state));
  EXPECT_EQ(readBytes(indexFile()),
            crlf({"1", "7", mixedCase, "13:05:00", "06/01/2024", "Club Track", "Warm-up"}));

  // A second AddRun must keep the first record's bytes as the file's tail, with the new record in
  // front.
  const std::string before = readBytes(indexFile());
  setCurrent(prog("vnxdata/Club/Race2.CFG").string(), "8");
  state.specs[specPos(5, 2)] = "two\r\nlines";  // must not split the record
  ASSERT_TRUE(AddRun(state));
  const std::string after = readBytes(indexFile());
  EXPECT_EQ(after.substr(after.size() - before.size()), before);
  const auto index = readRunIndex(state.programFolder);
  ASSERT_TRUE(index);
  ASSERT_EQ(index->records.size(), 2u);
  EXPECT_EQ(index->records[0].sequence, 2);
  // The CR and the LF each became a space, so the record keeps its seven lines.
  EXPECT_EQ(index->records[0].description, "two  lines");
  EXPECT_TRUE(index->trailing.empty());
}

TEST_F(RunIndexTest, AddRunLeavesAnUnreadableIndexAlone) {
  fs::create_directories(indexFile());  // a folder where the file should be
  setCurrent("/x/a.CFG", "1");
  // AddRun reports failure and leaves the folder in place.
  EXPECT_FALSE(AddRun(state));
  EXPECT_TRUE(fs::is_directory(indexFile()));
}

TEST_F(RunIndexTest, DeleteRangeRenumbersRecordsAboveTheGapInEitherOrder) {
  // Sequences 3 and 4 of six are deleted, given either way round. Runs 13 and 14 go, and sequences
  // 5 and 6 close the gap as 3 and 4 while keeping runs 15 and 16.
  for (auto [a, b] : {std::pair{3LL, 4LL}, std::pair{4LL, 3LL}}) {
    writeIndex(6);
    ASSERT_TRUE(DeleteRange(state.programFolder, a, b));
    const auto index = readRunIndex(state.programFolder);
    ASSERT_TRUE(index);
    std::vector<long long> seqs;
    std::vector<std::string> runs;
    for (const auto& r : index->records) {
      seqs.push_back(r.sequence);
      runs.push_back(r.runNumber);
    }
    EXPECT_EQ(seqs, (std::vector<long long>{4, 3, 2, 1}));
    EXPECT_EQ(runs, (std::vector<std::string>{"16", "15", "12", "11"}));
    EXPECT_EQ(linesOf(indexFile()).front(), "4");
  }
}

TEST_F(RunIndexTest, LatestRunAndProposal) {
  // Without an index, LatestRun is empty and the proposal is 1 after a message. With three
  // records, the newest run 13 gives 14 without a question.
  EXPECT_FALSE(LatestRun(state.programFolder));
  EXPECT_EQ(proposeRunNumber(state.programFolder, prompts), "1");
  EXPECT_TRUE(prompts.wasShown("Currently, there are no Run Numbers stored"));

  writeIndex(3);
  const auto latest = LatestRun(state.programFolder);
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->sequence, 3);
  EXPECT_EQ(latest->runNumber, "13");
  prompts.clearRecords();
  EXPECT_EQ(proposeRunNumber(state.programFolder, prompts), "14");
  EXPECT_TRUE(prompts.asked.empty());

  // An empty index file also gives 1.
  writeBytes(indexFile(), "");
  EXPECT_EQ(proposeRunNumber(state.programFolder, prompts), "1");
}

TEST_F(RunIndexTest, CheckDuplicate) {
  writeIndex(4);  // run numbers 14, 13, 12, 11
  struct Case {
    std::string run;
    bool duplicate;
  };
  // Run numbers are trimmed before comparing, so " 11 " matches, and the message is shown exactly
  // when a duplicate is found.
  for (const auto& c : std::vector<Case>{{"15", false}, {"12", true}, {" 11 ", true},
                                         {"99", false}, {"14", true}}) {
    test::FakePrompts p;
    EXPECT_EQ(CheckDuplicate(state.programFolder, c.run, p), c.duplicate) << c.run;
    EXPECT_EQ(p.wasShown("Found duplicate Run #."), c.duplicate) << c.run;
  }
  // The next number is not looked for, even when an older record carries it.
  writeBytes(indexFile(), crlf({"3", "5", "a", "", "", "", "", "2", "6", "b", "", "", "", "",
                                "1", "6", "c", "", "", "", ""}));
  EXPECT_FALSE(CheckDuplicate(state.programFolder, "6", prompts));
  // At most one record: no search.
  writeIndex(1);
  EXPECT_FALSE(CheckDuplicate(state.programFolder, "11", prompts));
}

TEST_F(RunIndexTest, PathOfSequenceNeedsAnExistingFile) {
  const fs::path test = prog("vnxdata/Club/Race1.CFG");
  writeBytes(test, "x");
  writeBytes(indexFile(), crlf({"2", "5", test.string(), "", "", "", "", "1", "4",
                                prog("vnxdata/Club/Gone.CFG").string(), "", "", "", ""}));
  // A record's path is returned only if the file exists; a missing file and an unknown sequence
  // both give " Not Found", leading space included.
  EXPECT_EQ(PathOfSequence(state.programFolder, 2), test.string());
  EXPECT_EQ(PathOfSequence(state.programFolder, 1), " Not Found");
  EXPECT_EQ(PathOfSequence(state.programFolder, 9), " Not Found");
}

TEST_F(RunIndexTest, GridShowsRecordsAndFindsTheCurrentTestWhateverItsCase) {
  const std::string stored = prog("vnxdata/Club/Race1.CFG").string();
  const std::string longOutside = "/media/usb/some/long/folder/name/Race9.cfg";
  writeBytes(indexFile(), crlf({"2", "9", longOutside, "t2", "d2", "Track2", "Desc2", "1", "8",
                                stored, "t1", "d1", "Track1", "Desc1"}));
  // The current path is passed in lower case and still finds row 1.
  const auto grid = FillRunGrid(readRunIndex(state.programFolder), state.programFolder,
                                common::toLowerAscii(stored), "Customer");
  EXPECT_EQ(grid.titles[1], "Customer \\ File Name");
  EXPECT_EQ(grid.widths[4], 2100);
  EXPECT_EQ(grid.label, "2 Runs");
  ASSERT_EQ(grid.rows.size(), 2u);
  // The 42-character outside path keeps its last 30 characters behind "...", and dropping .cfg
  // then leaves 26.
  EXPECT_EQ(grid.rows[0].cells[1], "..." + longOutside.substr(longOutside.size() - 30, 26));
  // Cells run as run number, file name, time, date, description, track, sequence. The stored path
  // loses the program folder, vnxdata and .CFG.
  EXPECT_EQ(grid.rows[1].cells,
            (std::array<std::string, 7>{"8", "/Club/Race1", "t1", "d1", "Desc1", "Track1", "1"}));
  EXPECT_EQ(grid.rows[1].path, stored);  // opened as stored, not rebuilt from the cell
  EXPECT_EQ(grid.rows[1].sequence, 1);
  EXPECT_EQ(grid.currentRow, 1u);

  // No index gives an empty grid labelled 0 Runs, with no current row.
  const auto empty = FillRunGrid(std::nullopt, state.programFolder, stored, "Customer");
  EXPECT_TRUE(empty.rows.empty());
  EXPECT_EQ(empty.label, "0 Runs");
  EXPECT_FALSE(empty.currentRow);
}

TEST(RunGridFileName, Table) {
  const fs::path prog = "/home/u/prog";
  struct Case {
    std::string path, shown;
  };
  // The vnxdata prefix goes, in any case, only when vnxdata is a whole folder name, and .cfg only
  // when it ends the path. Names over 30 characters keep their last 30 behind "...", while exactly
  // 30 stay whole.
  for (const auto& c : std::vector<Case>{
           {"/home/u/prog/vnxdata/A/B.CFG", "/A/B"},
           {"/HOME/U/PROG/VNXDATA/A/b.cfg", "/A/b"},
           {"/home/u/prog/vnxdata2/x.cfg", "/home/u/prog/vnxdata2/x"},
           {"/a/b.cfgx", "/a/b.cfgx"},
           {std::string(31, 'x'), "..." + std::string(30, 'x')},
           {std::string(30, 'y'), std::string(30, 'y')},
           {"", ""}}) {
    EXPECT_EQ(runGridFileName(c.path, prog), c.shown) << c.path;
  }
}

TEST(RunIndexParse, ShortAndGarbageInputKeepsEveryLine) {
  // The 11 lines form one seven-line group plus four left over, which are kept as trailing.
  const std::string bytes = "x\r\n\r\n" + crlf({"3", "1", "p", "", "", "", ""}) + "7\r\n9";
  const RunIndex index = parseRunIndex(bytes);
  ASSERT_EQ(index.records.size(), 1u);
  EXPECT_EQ(index.records[0].sequence, 0);  // "x" is no sequence
  EXPECT_EQ(index.records[0].path, "3");  // shifted by the two junk lines
  EXPECT_EQ(index.trailing, (std::vector<std::string>{"", "", "7", "9"}));
  // Writing back gives the same bytes plus a line end after the final 9.
  EXPECT_EQ(runIndexBytes(index), bytes + "\r\n");
  EXPECT_EQ(nextSequence(index), 1);
  // The oversized sequence does not count as the highest, so 5 + 1 gives 6.
  EXPECT_EQ(nextSequence(parseRunIndex(crlf({"999999999999999999999", "", "", "", "", "", "",
                                              "5", "", "", "", "", "", ""}))),
            6);
}

TEST(TestDates, TextsAndParsing) {
  // Stamp values run year, month, day, hour, minute, second. The texts are zero-padded MM/DD/YYYY
  // and HH:MM:SS.
  EXPECT_EQ(testDateText({2024, 3, 7, 9, 5, 2}), "03/07/2024");
  EXPECT_EQ(testTimeText({2024, 3, 7, 9, 5, 2}), "09:05:02");
  struct Case {
    std::string text;
    std::optional<DateParts> parts;
  };
  // Month 13, day 32 and missing or non-numeric parts are refused. A two-digit year stays 24.
  for (const auto& c : std::vector<Case>{{"03/07/2024", DateParts{3, 7, 2024}},
                                         {"3/7/24", DateParts{3, 7, 24}},
                                         {"13/07/2024", std::nullopt},
                                         {"03/32/2024", std::nullopt},
                                         {"03/07", std::nullopt},
                                         {"a/b/c", std::nullopt},
                                         {"", std::nullopt}}) {
    const auto got = parseTestDate(c.text);
    ASSERT_EQ(got.has_value(), c.parts.has_value()) << c.text;
    if (got) {
      EXPECT_EQ(got->month, c.parts->month);
      EXPECT_EQ(got->day, c.parts->day);
      EXPECT_EQ(got->year, c.parts->year);
    }
  }
  shell::AppState state;
  // Stamping writes the date and time into the specs and copies the date to testDate.
  stampTestDateTime(state, {2025, 12, 31, 23, 59, 0});
  EXPECT_EQ(readTestDateTime(state.specs).date, "12/31/2025");
  EXPECT_EQ(readTestDateTime(state.specs).time, "23:59:00");
  EXPECT_EQ(state.testDate, "12/31/2025");
  EXPECT_EQ(state.specs[specPos(3, 24)], "23:59:00");
}

}  // namespace
}  // namespace vnx::store
