// Writing test files, engine and vehicle spec files, and the three-file unit.

#include <gtest/gtest.h>

#include "core/store/spec_file.h"
#include "store_spec_file_support.h"

namespace vnx::store::testing {
namespace {

// A test with something in every part of the file.
void fillTest(shell::AppState& s) {
  // Every position gets "v" plus its index, so a value read back names where it came from;
  // position 3 is then emptied and position 7 given blanks at both ends, so the round trip also
  // covers an empty value and one that must not be trimmed.
  for (int i = 0; i < kSpecTableSize; ++i) s.specs[i] = "v" + std::to_string(i);
  s.specs[3] = "";
  s.specs[7] = " 12.5 ";
  // Rows run from 1 through kChannelRows: row 1 gets kind 1 % 6 - 1 = 0 and used 1, row 2 kind 1
  // and used 0, row 6 kind -1, so the kinds cycle through -1 to 4.
  for (int row = 1; row <= channels::kChannelRows; ++row)
    s.channels[row] = {row % 6 - 1, row % 2, "Ch" + std::to_string(row),
                       "Sensor " + std::to_string(row)};
  // One text per block in the field order test, engine, vehicle, user record, extra, each ending
  // in CR LF.
  s.comments = {"Test one\r\nTest two\r\n", "Engine\r\n", "Vehicle\r\n", "Record\r\n", "Extra\r\n"};
  s.testTime = "14:05";
  s.testDate = "07/01/2024";
}

TEST_F(SpecFileTest, TestFileRoundTripsByteForByte) {
  fillTest(state);
  state.CurrentTestPath = prog("vnxdata/Club/Race1.CFG").string();
  state.VehicleSpecPath = prog("Vehicle/Vee.CFG").string();
  state.EngineSpecPath = prog("Engine/E1.CFG").string();
  fs::create_directories(prog("vnxdata/Club"));
  ASSERT_FALSE(SaveSpecFile(state, SaveMode::OwnFile, "", prompts).failed);
  const std::string first = readBytes(state.CurrentTestPath);

  // A second state that shares only the program folder opens the file by a name relative to
  // vnxdata and saves it over itself, so identical bytes show reader and writer agree on every
  // line.
  shell::AppState other;
  other.programFolder = state.programFolder;
  ASSERT_FALSE(OpenSpecFile(other, OpenMode::Named, "Club/Race1.CFG", prompts).failed);
  ASSERT_FALSE(SaveSpecFile(other, SaveMode::OwnFile, "", prompts).failed);
  EXPECT_EQ(readBytes(other.CurrentTestPath), first);
  EXPECT_EQ(other.specs, state.specs);
  EXPECT_EQ(other.channels, state.channels);
  EXPECT_TRUE(prompts.asked.empty());

  // Layout: header, 1501 positions, 149 rows of four, then the blocks and paths.
  const auto lines = linesOf(state.CurrentTestPath);
  // Header, 1501 positions, 149 rows of four lines (596), then 14 tail lines: the test block
  // ("Test one", "Test two", -9999), engine and vehicle blocks of two, three paths, and record and
  // extra blocks of two, giving 2112 in all.
  ASSERT_EQ(lines.size(), 1u + 1501 + 596 + 3 + 2 + 2 + 3 + 2 + 2);
  EXPECT_EQ(lines[0], "VNX-QRL*2.01CT");
  EXPECT_EQ(lines[1 + 7], " 12.5 ");
  EXPECT_EQ(lines[1 + 1501], "0");  // row 1: kind 0, used 1
  EXPECT_EQ(lines[1 + 1501 + 1], "1");
  // Row 2 starts four lines after row 1; its kind is 2 % 6 - 1 = 1.
  EXPECT_EQ(lines[1 + 1501 + 4], "1");
  // The two test-comment lines sit at tail indexes 0 and 1, so -9999 closes the block at 2; engine
  // and vehicle blocks fill 3 to 6, putting the three paths at 7, 8 and 9.
  EXPECT_EQ(lines[1 + 1501 + 596 + 2], "-9999");
  EXPECT_EQ(lines[1 + 1501 + 596 + 7], state.CurrentTestPath);
  EXPECT_EQ(lines[1 + 1501 + 596 + 8], state.VehicleSpecPath);
  EXPECT_EQ(lines[1 + 1501 + 596 + 9], state.EngineSpecPath);
  // The extra block also closes with -9999, and the last line keeps its CR LF.
  EXPECT_EQ(first.substr(first.size() - 7), "-9999\r\n");
}

TEST_F(SpecFileTest, WriterRefreshesTimeDateAndPeakFields) {
  fillTest(state);
  state.CurrentTestPath = prog("vnxdata/Club/Race1.CFG").string();
  fs::create_directories(prog("vnxdata/Club"));
  // The expectations below show the writer puts testTime and testDate at (3, 24) and (3, 25) in
  // place of the "v" values fillTest left there.
  ASSERT_FALSE(SaveSpecFile(state, SaveMode::OwnFile, "", prompts).failed);
  const auto lines = linesOf(state.CurrentTestPath);
  EXPECT_EQ(lines[1 + specPos(3, 24)], "14:05");
  EXPECT_EQ(lines[1 + specPos(3, 25)], "07/01/2024");
  // Fields 44 and 49 keep what fillTest stored while 45 to 48 are written as -99; since the value
  // at (3, f) is "v" plus 80 + f, field 44 is expected as "v124".
  for (int f = 44; f <= 49; ++f)
    EXPECT_EQ(lines[1 + specPos(3, f)], f == 44 || f == 49 ? "v" + std::to_string(80 + f) : "-99");
  // The refreshed date is stored back into the in-memory table as well as the file.
  EXPECT_EQ(state.specs[specPos(3, 25)], "07/01/2024");
}

TEST_F(SpecFileTest, ValuesAndCommentsCannotBreakTheLayout) {
  fillTest(state);
  // A line break in a position value, one in a channel name, and a comment holding a bare -9999
  // line and an empty line each try to shift the fixed layout.
  state.specs[10] = "two\r\nlines";
  state.channels[5].name = "a\nb";
  state.comments.TestComments = "Keep\n-9999\nafter\r\n\r\nend";
  state.CurrentTestPath = prog("vnxdata/Club/Race1.CFG").string();
  fs::create_directories(prog("vnxdata/Club"));
  ASSERT_FALSE(SaveSpecFile(state, SaveMode::OwnFile, "", prompts).failed);

  shell::AppState other;
  other.programFolder = state.programFolder;
  ASSERT_FALSE(OpenSpecFile(other, OpenMode::Named, state.CurrentTestPath, prompts).failed);
  // CR and LF each become one blank, so CR LF gives two, and the following position still reads
  // "v11", showing nothing moved.
  EXPECT_EQ(other.specs[10], "two  lines");
  EXPECT_EQ(other.specs[11], "v11");
  // The single LF becomes one blank and row 6 after it reads back intact.
  EXPECT_EQ(other.channels[5].name, "a b");
  EXPECT_EQ(other.channels[6], state.channels[6]);
  // The bare -9999 gains a trailing blank so it no longer ends the block, the empty line is
  // dropped, and every line including the last ends in CR LF.
  EXPECT_EQ(other.comments.TestComments, "Keep\r\n-9999 \r\nafter\r\nend\r\n");
  // The engine block still holds its own text, so the test block ended where it should.
  EXPECT_EQ(other.comments.EngineComments, "Engine\r\n");
  EXPECT_EQ(other.CurrentTestPath, state.CurrentTestPath);
}

TEST_F(SpecFileTest, EngineAndVehicleFilesRoundTrip) {
  fillTest(state);
  state.CurrentTestPath = prog("vnxdata/Club/Race1.CFG").string();
  state.VehicleSpecPath = prog("Vehicle/Vee.CFG").string();
  // The engine starts at the Untitled default with engineChanged set.
  state.EngineSpecPath = prog("Engine/Untitled").string();
  state.engineChanged = true;

  // Save As names a new engine file; the test now refers to it.
  const fs::path engine = prog("Engine/E2.CFG");
  // A Named save of the engine kind writes only the engine set to the given path and then makes
  // that file the test's engine.
  auto r = SaveSpecFile(state, SaveMode::Named, engine.string(), prompts, SpecFileKind::Engine);
  ASSERT_FALSE(r.failed);
  EXPECT_FALSE(state.engineChanged);
  EXPECT_EQ(state.EngineSpecPath, engine.string());
  EXPECT_EQ(state.engineName, "E2.CFG");
  const auto lines = linesOf(engine);
  // Header, 50 positions running from 30 ("v30") to 79 ("v79"), the engine comment and its -9999,
  // then three paths with this file's own path last: 56 lines.
  ASSERT_EQ(lines.size(), 1u + 50 + 2 + 3);
  EXPECT_EQ(lines[0], "VNX-QRL*2.01CT-ENGINE");
  EXPECT_EQ(lines[1], "v30");
  EXPECT_EQ(lines[50], "v79");
  EXPECT_EQ(lines[51], "Engine");
  EXPECT_EQ(lines[55], engine.string());

  // The vehicle set is saved onto its own path: header, 20 positions, a two-line comment block and
  // three paths, 26 lines.
  ASSERT_FALSE(SaveSpecFile(state, SaveMode::OwnFile, "", prompts, SpecFileKind::Vehicle).failed);
  const std::string engineBytes = readBytes(engine);
  const std::string vehicleBytes = readBytes(state.VehicleSpecPath);
  EXPECT_EQ(linesOf(state.VehicleSpecPath).size(), 1u + 20 + 2 + 3);

  // A fresh state with only the test path set opens both files and saves each back onto itself;
  // equal bytes show each kind round-trips alone.
  shell::AppState other;
  other.programFolder = state.programFolder;
  other.CurrentTestPath = state.CurrentTestPath;
  ASSERT_FALSE(
      OpenSpecFile(other, OpenMode::Named, engine.string(), prompts, SpecFileKind::Engine).failed);
  ASSERT_FALSE(
      OpenSpecFile(other, OpenMode::Named, state.VehicleSpecPath, prompts, SpecFileKind::Vehicle)
          .failed);
  ASSERT_FALSE(SaveSpecFile(other, SaveMode::OwnFile, "", prompts, SpecFileKind::Engine).failed);
  ASSERT_FALSE(SaveSpecFile(other, SaveMode::OwnFile, "", prompts, SpecFileKind::Vehicle).failed);
  EXPECT_EQ(readBytes(engine), engineBytes);
  EXPECT_EQ(readBytes(other.VehicleSpecPath), vehicleBytes);
  EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(SpecFileTest, EngineFileGoesOnlyWhereSpecFilesBelong) {
  fillTest(state);
  const fs::path outsideFile = outside("elsewhere/E1.CFG");
  fs::create_directories(outsideFile.parent_path());
  // A .CFG outside the program folder, a file under Engine without the .CFG ending, and a path
  // whose .. parts climb out: each save fails with exactly one prompt and nothing written.
  for (const std::string& path : {outsideFile.string(), prog("Engine/notes.txt").string(),
                                  prog("Engine/../../x.CFG").string()}) {
    SCOPED_TRACE(path);
    state.EngineSpecPath = path;
    prompts.clearRecords();
    EXPECT_TRUE(SaveSpecFile(state, SaveMode::OwnFile, "", prompts, SpecFileKind::Engine).failed);
    EXPECT_EQ(prompts.asked.size(), 1u);
    EXPECT_FALSE(fs::exists(path));
  }
  // A path stored in a test file is brought under the program folder on reading.
  const fs::path test = install("current.CFG", "vnxdata/Club/Race1.CFG");
  ASSERT_FALSE(OpenSpecFile(state, OpenMode::Named, test.string(), prompts).failed);
  prompts.clearRecords();
  ASSERT_FALSE(SaveSpecFile(state, SaveMode::OwnFile, "", prompts, SpecFileKind::Engine).failed);
  EXPECT_TRUE(fs::exists(prog("Engine/E1.CFG")));
  EXPECT_TRUE(prompts.asked.empty());
}

// An example test with its companions, as shipped.
fs::path installExample(const SpecFileTest&, const fs::path& cfg) {
  fs::create_directories(cfg.parent_path());
  // copy_file is called without copy options, so cfg must not exist yet.
  fs::copy_file(fixturePath("current.CFG"), cfg);
  // The companions share the test's stem Ex1; their short marker contents let the copies be
  // compared later.
  writeBytes(cfg.parent_path() / "Ex1.DAT", "DATA");
  writeBytes(cfg.parent_path() / "Ex1.LAP", "LAPS");
  return cfg;
}

TEST_F(SpecFileTest, SavingAnExampleGoesToMyTestsWithItsCompanions) {
  const fs::path example = installExample(*this, prog("vnxdata/EXAMPLES/Ex1.CFG"));
  const std::string exampleBytes = readBytes(example);
  ASSERT_FALSE(OpenSpecFile(state, OpenMode::Named, example.string(), prompts).failed);
  state.TestChanged = 1;
  prompts.infoPageResult = true;

  // An OwnFile save of a test under EXAMPLES goes to vnxdata/My-Tests under the same name, and the
  // example itself is left byte-for-byte as it was.
  const auto r = SaveSpecFile(state, SaveMode::OwnFile, "", prompts);
  ASSERT_FALSE(r.failed);
  const fs::path mine = prog("vnxdata/My-Tests/Ex1.CFG");
  EXPECT_EQ(r.path, mine.string());
  EXPECT_EQ(readBytes(example), exampleBytes);
  EXPECT_EQ(readBytes(prog("vnxdata/My-Tests/Ex1.DAT")), "DATA");
  EXPECT_EQ(readBytes(prog("vnxdata/My-Tests/Ex1.LAP")), "LAPS");
  EXPECT_EQ(state.CurrentTestPath, mine.string());
  EXPECT_EQ(state.CurrentTestFolder, "My-Tests");
  EXPECT_EQ(state.TestChanged, 0);
  EXPECT_EQ(state.settings.history[0].testPath, mine.string());
  ASSERT_EQ(prompts.infoPages.size(), 1u);
  EXPECT_EQ(prompts.infoPages[0].page, 8);
  // The page names both locations as stems without extensions, separated by CR LF lines.
  EXPECT_EQ(prompts.infoPages[0].text,
            "Copied '.DAT' and '.LAP' files also from:\r\n" +
                prog("vnxdata/EXAMPLES/Ex1").string() + "\r\n\r\nTo:\r\n" +
                prog("vnxdata/My-Tests/Ex1").string() +
                "\r\n\r\nThis is done each time a test is saved because each test is made up of 3 "
                "files.");
  // After the page has been shown once InfoPageOff[8] holds 2, and the save below then shows no
  // page.
  EXPECT_EQ(state.settings.InfoPageOff[8], 2);
  EXPECT_TRUE(prompts.asked.empty());

  // Switched off: the next save-as copies without the page.
  const auto again = SaveSpecFile(state, SaveMode::Named, "My-Tests/Ex2.CFG", prompts);
  ASSERT_FALSE(again.failed);
  // Ex2.DAT receives the data even though the name changed, because companions are copied from the
  // current test, now My-Tests/Ex1, and renamed to the new stem.
  EXPECT_EQ(readBytes(prog("vnxdata/My-Tests/Ex2.DAT")), "DATA");
  EXPECT_EQ(prompts.infoPages.size(), 1u);
}

TEST_F(SpecFileTest, MissingCompanionIsReportedButTheTestIsSaved) {
  const fs::path test = install("current.CFG", "vnxdata/Club/Race1.CFG");
  // Only the .LAP companion exists, so copying the .DAT cannot succeed.
  writeBytes(prog("vnxdata/Club/Race1.LAP"), "LAPS");
  ASSERT_FALSE(OpenSpecFile(state, OpenMode::Named, test.string(), prompts).failed);
  // The save-as still writes Race2.CFG, copies the .LAP and makes Race2 current, and reports the
  // .DAT problem with a single message.
  const auto r = SaveSpecFile(state, SaveMode::Named, "Club/Race2.CFG", prompts);
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(linesOf(prog("vnxdata/Club/Race2.CFG")).at(0), "VNX-QRL*2.01CT");
  EXPECT_EQ(readBytes(prog("vnxdata/Club/Race2.LAP")), "LAPS");
  ASSERT_EQ(prompts.asked.size(), 1u);
  EXPECT_EQ(prompts.asked[0].text,
            "Problem copying either the '.DAT' and '.LAP' file for this file.");
  EXPECT_TRUE(prompts.infoPages.empty());
  EXPECT_EQ(state.CurrentTestPath, prog("vnxdata/Club/Race2.CFG").string());

  // Saving onto its own file copies nothing and deletes nothing.
  prompts.clearRecords();
  writeBytes(prog("vnxdata/Club/Race2.DAT"), "DATA");
  // The lower-case name resolves to the current file, so the save goes onto itself: the .DAT just
  // written is neither replaced nor removed, and no message appears.
  ASSERT_FALSE(SaveSpecFile(state, SaveMode::Named, "club/race2.cfg", prompts).failed);
  EXPECT_EQ(readBytes(prog("vnxdata/Club/Race2.DAT")), "DATA");
  EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(SpecFileTest, MissingFolderMessagesAndMyTestsCreatedOnDemand) {
  fillTest(state);
  state.CurrentTestPath = prog("vnxdata/Club/Race1.CFG").string();
  // SetUp makes no vnxdata/Club, so this save has no folder to write into.
  const std::string before = readBytes(state.settingsPath());
  // The failure gives two prompts, the system text with the missing folder and then the error
  // number, and the settings file stays as it was.
  auto r = SaveSpecFile(state, SaveMode::OwnFile, "", prompts);
  EXPECT_TRUE(r.failed);
  ASSERT_EQ(prompts.asked.size(), 2u);
  EXPECT_EQ(prompts.asked[0].text,
            "No such file or directory\r\n\r\nCan't find this folder "
            "(directory):\r\n" +
                prog("vnxdata/Club").string());
  EXPECT_EQ(prompts.asked[1].text, "Error number: 2");
  EXPECT_EQ(readBytes(state.settingsPath()), before);  // not entered in the history

  prompts.clearRecords();
  state.CurrentTestPath = prog("vnxdata/Club/Race1.CFG").string();  // no companions: only a message
  // Unlike Club, My-Tests is created for the save, so no "Can't find" message appears.
  r = SaveSpecFile(state, SaveMode::Named, "My-Tests/New.CFG", prompts);
  ASSERT_FALSE(r.failed);
  EXPECT_TRUE(fs::exists(prog("vnxdata/My-Tests/New.CFG")));
  EXPECT_FALSE(prompts.wasShown("Can't find"));
}

TEST_F(SpecFileTest, FloppySaveCopiesTheUnitAndKeepsTheCurrentTest) {
  const fs::path test = install("current.CFG", "vnxdata/Club/Race1.CFG");
  // Lower-case companion endings are kept on the copies written to the drive.
  writeBytes(prog("vnxdata/Club/Race1.dat"), "DATA");
  writeBytes(prog("vnxdata/Club/Race1.lap"), "LAPS");
  ASSERT_FALSE(OpenSpecFile(state, OpenMode::Named, test.string(), prompts).failed);
  state.TestChanged = 1;
  const fs::path drive = outside("media");
  fs::create_directories(drive);
  state.driveRoot = drive.string();

  // With the final true the unit goes to driveRoot under the file's own name, while the current
  // test, its changed flag and the settings stay untouched.
  const auto r = SaveSpecFile(state, SaveMode::Named, "Club/Race1.CFG", prompts, SpecFileKind::Test,
                              false, true);
  ASSERT_FALSE(r.failed);
  EXPECT_EQ(r.path, (drive / "Race1.CFG").string());
  EXPECT_EQ(readBytes(drive / "Race1.dat"), "DATA");
  EXPECT_EQ(readBytes(drive / "Race1.lap"), "LAPS");
  EXPECT_EQ(state.CurrentTestPath, test.string());
  EXPECT_EQ(state.TestChanged, 1);
  // No settings file appears, so this save is not entered in the history.
  EXPECT_FALSE(fs::exists(state.settingsPath()));

  prompts.clearRecords();
  // A driveRoot that does not exist makes the write fail with the drive message followed by the
  // error number.
  state.driveRoot = outside("no-disk").string();
  EXPECT_TRUE(
      SaveSpecFile(state, SaveMode::Named, "Race1.CFG", prompts, SpecFileKind::Test, false, true)
          .failed);
  ASSERT_EQ(prompts.asked.size(), 2u);
  EXPECT_EQ(prompts.asked[0].text,
            "Problem writing to Floppy Disk.  Be sure a formatted disk with plenty of unused space "
            "is installed and the disk drive door is closed.");
  EXPECT_EQ(prompts.asked[1].text, "Error number: 2");
}

TEST_F(SpecFileTest, SaveDialogAndLibraryScreen) {
  const fs::path test = install("current.CFG", "vnxdata/Club/Race1.CFG");
  ASSERT_FALSE(OpenSpecFile(state, OpenMode::Named, test.string(), prompts).failed);

  // Library mode without the dialog flag only asks for the library screen.
  EXPECT_TRUE(SaveSpecFile(state, SaveMode::Library, "", prompts).needsLibraryScreen);

  // Cancelled, or a name the rule refuses: nothing is written.
  prompts.pickedFiles = {std::nullopt, prog("vnxdata/Club/.hidden").string(),
                         prog("vnxdata/Club/").string()};
  // The scripted picks are a cancel, a name starting with a dot, and a folder path ending in a
  // slash; each save fails and each makes one file request.
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(
        SaveSpecFile(state, SaveMode::OwnFile, "", prompts, SpecFileKind::Test, true).failed);
  EXPECT_FALSE(fs::exists(prog("vnxdata/Club/.hidden")));
  ASSERT_EQ(prompts.fileRequests.size(), 3u);
  // The first request uses the save dialog's title and filter, starts in the current test's folder
  // and proposes its file name.
  EXPECT_EQ(prompts.fileRequests[0].title, "Save a File");
  EXPECT_EQ(prompts.fileRequests[0].filter, "All Files (*.*)|*.*");
  EXPECT_EQ(prompts.fileRequests[0].startFolder, prog("vnxdata/Club").string());
  EXPECT_EQ(prompts.fileRequests[0].proposedName, "Race1.CFG");
  EXPECT_TRUE(prompts.fileRequests[0].save);

  // A plain .CFG pick is written and becomes the current test's name.
  prompts.pickedFiles = {prog("vnxdata/Club/Picked.CFG").string()};
  ASSERT_FALSE(
      SaveSpecFile(state, SaveMode::OwnFile, "", prompts, SpecFileKind::Test, true).failed);
  EXPECT_EQ(state.CurrentTestName, "Picked.CFG");
}

TEST_F(SpecFileTest, WorkingCopyKeepsTheTestsOwnPath) {
  const fs::path test = install("current.CFG", "vnxdata/Club/Race1.CFG");
  ASSERT_FALSE(OpenSpecFile(state, OpenMode::Named, test.string(), prompts).failed);
  state.comments.TestComments = "From the comment box";
  state.TestChanged = 1;
  // WorkingCopy writes the whole test, with the test header, to workingCopyPath even though the
  // kind passed is Engine, and leaves TestChanged alone.
  ASSERT_FALSE(
      SaveSpecFile(state, SaveMode::WorkingCopy, "", prompts, SpecFileKind::Engine).failed);
  EXPECT_EQ(state.TestChanged, 1);  // the test itself is not saved
  EXPECT_EQ(linesOf(state.workingCopyPath()).at(0), "VNX-QRL*2.01CT");

  // The path and specs are overwritten so the reopening below must restore both from the working
  // copy.
  const SpecTable specs = state.specs;
  state.CurrentTestPath = "/somewhere/else.CFG";
  state.specs.fill("x");
  // OpenMode::WorkingCopy reads workingCopyPath and ignores the name argument.
  ASSERT_FALSE(OpenSpecFile(state, OpenMode::WorkingCopy, "ignored", prompts).failed);
  EXPECT_EQ(state.CurrentTestPath, test.string());
  EXPECT_EQ(state.specs, specs);
  // Writing added CR LF to the comment, as it does to every comment line.
  EXPECT_EQ(state.comments.TestComments, "From the comment box\r\n");
  EXPECT_TRUE(prompts.asked.empty());
}

}  // namespace
}  // namespace vnx::store::testing
