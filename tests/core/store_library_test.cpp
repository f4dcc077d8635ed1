// The test library: the name rule, customer folders, the list and its date
// order, delete, open and save-as with real files in a temporary program folder.

#include <gtest/gtest.h>

#include "core/store/check_name.h"
#include "core/store/library_folders.h"
#include "core/store/library_media.h"
#include "core/store/library_tests.h"
#include "store_library_support.h"

namespace vnx::store::testing {
namespace {

using common::Answer;

// The fixture builds on SpecFileTest. lib() maps a customer name to its folder under vnxdata in
// the program folder, and texts() pulls the shown lines out of a library list so whole lists can
// be compared.
class LibraryTest : public SpecFileTest {
 protected:
  fs::path lib(const std::string& customer) { return prog("vnxdata/" + customer); }
  std::vector<std::string> texts(const LibraryList& list) {
    std::vector<std::string> out;
    for (const auto& e : list.entries) out.push_back(e.text);
    return out;
  }
};

// Each case gives the typed name, whether .CFG may be added, the name CheckName must return and a
// message it must show. A refused name comes back as "-~~~999", and a forbidden character is shown
// after six spaces.
TEST(CheckName, RefusesNamesThatCouldLeaveTheFolder) {
  struct Case {
    const char* typed;
    bool addExtension;
    const char* expected;
    const char* shown;
  };
  // "  Race3.cfg  " is trimmed and, already ending in .cfg in any case, gets nothing added. Comma,
  // slash and backslash are named in the message, while a dot at either end, a tab or an empty
  // name give the general invalid-name text.
  const Case cases[] = {
      {"race 2", true, "race 2.CFG", ""},
      {"  Race3.cfg  ", true, "Race3.cfg", ""},
      {"club,2", true, "-~~~999", "      ,"},
      {"../etc/passwd", true, "-~~~999", "      /"},
      {"a\\b", false, "-~~~999", "      \\"},
      {"..", false, "-~~~999", "invalid file name"},
      {".hidden", false, "-~~~999", "invalid file name"},
      {"trailing.", false, "-~~~999", "invalid file name"},
      {"tab\there", false, "-~~~999", "invalid file name"},
      {"", false, "-~~~999", "invalid file name"},
      {"Club A", false, "Club A", ""},
  };
  for (const auto& c : cases) {
    // A fresh prompts object per case keeps one case's messages from satisfying the next case's
    // wasShown check.
    test::FakePrompts prompts;
    prompts.answers.push_back(Answer::Yes);  // accept the changed name
    EXPECT_EQ(CheckName(c.typed, "Test", c.addExtension, prompts), c.expected) << c.typed;
    // An empty expected message means only the returned name is checked.
    if (*c.shown) {
      EXPECT_TRUE(prompts.wasShown(c.shown)) << c.typed;
    }
  }
  // Answering No to the added-extension question gives an empty name, though the question itself
  // was shown.
  test::FakePrompts declining;
  declining.answers.push_back(Answer::No);
  EXPECT_EQ(CheckName("race 2", "Test", true, declining), "");
  EXPECT_TRUE(declining.wasShown("'.CFG' extension added, which changed it to:"));
}

// Customers are real folders under vnxdata. Loop is a directory link back to the program folder
// and must stay out of the list.
TEST_F(LibraryTest, CustomersAreAddedCopiedRenamedAndListedWithoutLinks) {
  writeTest(lib("Club"), "Race1", "07/04/02");
  fs::create_directory_symlink(state.programFolder, lib("Loop"));
  // Each name prompt takes the next input in order: add, copy, then rename.
  prompts.inputs = {std::string("New Team"), std::string("Copy of Club"), std::string("Racers")};

  EXPECT_EQ(addCustomer(state, prompts), "New Team");
  EXPECT_TRUE(prompts.wasShown("New Team Added to end of list."));
  // Copying takes every file of the test, .DAT and .LAP as well as the .CFG.
  EXPECT_EQ(copyCustomer(state, prompts, "Club"), "Copy of Club");
  EXPECT_EQ(readBytes(lib("Copy of Club/Race1.DAT")), "dat of Race1");
  EXPECT_TRUE(fs::exists(lib("Copy of Club/Race1.LAP")));
  EXPECT_EQ(renameCustomer(state, prompts, "Copy of Club"), "Racers");
  EXPECT_TRUE(fs::exists(lib("Racers/Race1.CFG")));
  EXPECT_FALSE(fs::exists(lib("Copy of Club")));

  // The list is sorted by name, includes the EXAMPLES folder and leaves out the Loop link.
  EXPECT_EQ(listCustomers(state),
            (std::vector<std::string>{"Club", "EXAMPLES", "New Team", "Racers"}));
  // Renaming onto another customer's name in other letters would merge two customers.
  prompts.inputs = {std::string("CLUB")};
  EXPECT_FALSE(renameCustomer(state, prompts, "Racers"));
  EXPECT_TRUE(prompts.wasShown("This Customer Name already exists."));
  EXPECT_TRUE(fs::exists(lib("Racers/Race1.CFG")));

  // An existing name and a name with a separator are refused; nothing is made.
  prompts.inputs = {std::string("club"), std::string("x/y")};
  // club differs from Club only in letter case, which is enough to refuse it.
  EXPECT_FALSE(addCustomer(state, prompts));
  EXPECT_TRUE(prompts.wasShown("Customer Name already exists."));
  EXPECT_FALSE(addCustomer(state, prompts));
  EXPECT_FALSE(fs::exists(lib("x")));
}

TEST_F(LibraryTest, DeleteRefusesProtectedFoldersAndRemovesOnlyTheChosenOne) {
  writeTest(lib("Club"), "Race1", "07/04/02");
  writeTest(lib("Gone"), "Race9", "07/04/02");
  fs::create_directories(lib("My-Tests"));
  // A link inside the doomed folder: the link goes, what it points to stays.
  const fs::path outsideFile = outside("keep.txt");
  writeBytes(outsideFile, "keep");
  fs::create_symlink(outsideFile, lib("Gone/link.txt"));
  state.CurrentTestPath = lib("Club/Race1.CFG").string();
  state.CurrentTestName = "Race1";

  // A customer that is a link to a folder elsewhere is never emptied.
  fs::create_directories(outside("elsewhere"));
  writeBytes(outside("elsewhere/Race5.CFG"), "keep");
  fs::create_directory_symlink(outside("elsewhere"), lib("Linked"));
  // Yes is queued so the refusal cannot be put down to a No answer.
  prompts.answers.push_back(Answer::Yes);
  EXPECT_FALSE(deleteCustomer(state, prompts, "Linked"));
  EXPECT_EQ(readBytes(outside("elsewhere/Race5.CFG")), "keep");
  prompts.answers.clear();

  // Examples in any letters, My-Tests and the current test's folder are refused outright. The
  // empty question list shows that no confirmation was asked for any of them.
  for (const char* name : {"Examples", "My-Tests", "Club"}) {
    EXPECT_FALSE(deleteCustomer(state, prompts, name)) << name;
    // The folder is checked under its stored name EXAMPLES although it was asked for as Examples.
    EXPECT_TRUE(fs::exists(lib(name == std::string("Examples") ? "EXAMPLES" : name)));
  }
  EXPECT_TRUE(prompts.wasShown("as this is the Customer where the current test Race1 is stored."));
  EXPECT_TRUE(prompts.questions().empty());

  // No at the confirmation keeps the folder and its tests; only a Yes removes it.
  prompts.answers.push_back(Answer::No);
  EXPECT_FALSE(deleteCustomer(state, prompts, "Gone"));
  EXPECT_TRUE(fs::exists(lib("Gone/Race9.CFG")));
  prompts.answers.push_back(Answer::Yes);
  EXPECT_TRUE(deleteCustomer(state, prompts, "Gone"));
  EXPECT_FALSE(fs::exists(lib("Gone")));
  EXPECT_EQ(readBytes(outsideFile), "keep");
}

TEST_F(LibraryTest, RenamingTheCurrentTestsFolderKeepsTheCurrentPathValid) {
  writeTest(lib("Club"), "Race1", "07/04/02");
  state.CurrentTestPath = lib("Club/Race1.CFG").string();
  prompts.inputs = {std::string("Club 2026")};
  ASSERT_EQ(renameCustomer(state, prompts, "Club"), "Club 2026");
  // The rename rewrites CurrentTestPath to the new folder, and the path still names an existing
  // file.
  EXPECT_EQ(state.CurrentTestPath, lib("Club 2026/Race1.CFG").string());
  EXPECT_TRUE(fs::exists(state.CurrentTestPath));
}

// c-mid has only its .CFG and is still listed. notes.txt and the dot-prefixed .CFG are not listed.
// old.CFG is an older-format file copied from the fixtures.
TEST_F(LibraryTest, ListOptionsPutRunDatesInOrder) {
  writeTest(lib("Club"), "b-new", "07/04/02");
  writeTest(lib("Club"), "a-old", "12/31/01");
  writeTest(lib("Club"), "c-mid", "01/15/02", {}, true);
  writeBytes(lib("Club/notes.txt"), "not a test");
  writeBytes(lib("Club/.hidden.CFG"), "hidden");
  fs::copy_file(fixturePath("legacy_v1.CFG"), lib("Club/old.CFG"));

  const auto byName =
      listTests(state, lib("Club"), SpecFileKind::Test, ListOption::ByName, nullptr);
  EXPECT_EQ(texts(byName),
            (std::vector<std::string>{"a-old.CFG", "b-new.CFG", "c-mid.CFG", "old.CFG"}));
  EXPECT_EQ(countCaption(byName, SpecFileKind::Test), "4 Tests in Library");

  // Date order turns each MM/DD/YY date into YY/MM/DD before the name, so 12/31/01 sorts as
  // 01/12/31 ahead of the 2002 dates. The old-format file shows v1.x and comes last.
  const auto byDate =
      listTests(state, lib("Club"), SpecFileKind::Test, ListOption::DateAndName, nullptr);
  EXPECT_EQ(texts(byDate),
            (std::vector<std::string>{"01/12/31  (a-old.CFG)", "02/01/15  (c-mid.CFG)",
                                      "02/07/04  (b-new.CFG)", "v1.x  (old.CFG)"}));
  // NameAndDate puts the name first and the converted date in brackets.
  const auto withDate =
      listTests(state, lib("Club"), SpecFileKind::Test, ListOption::NameAndDate, nullptr);
  EXPECT_EQ(texts(withDate)[1], "b-new.CFG  (02/07/04)");
}

TEST_F(LibraryTest, FilteredListSkipsLegacyAndFailingFiles) {
  writeTest(lib("Club"), "wet", "07/04/02", "Rain all day");
  writeTest(lib("Club"), "dry", "07/05/02", "Sunny");
  fs::copy_file(fixturePath("legacy_v1.CFG"), lib("Club/old.CFG"));
  writeBytes(lib("Club/junk.CFG"), "garbage\r\n");
  FilterState filter;
  filter.active = true;
  // The one condition requires the test comments group not to be blank.
  filter.conditions[0] = {kGroupTestComments, 1, FilterKind::Text, kIsNotBlank, "", 0, 0};
  const auto list = listTests(state, lib("Club"), SpecFileKind::Test, ListOption::ByName, &filter);
  EXPECT_EQ(texts(list), (std::vector<std::string>{"dry.CFG", "wet.CFG"}));
  // The caption counts all four .CFG files, including the old-format and unreadable ones the
  // filter skipped.
  EXPECT_EQ(countCaption(list, SpecFileKind::Test), "2 Tests of 4 Fit Filter Specs");
}

TEST_F(LibraryTest, DeleteTestRemovesOnlyTheCfgAndNeverInExamples) {
  writeTest(lib("Club"), "Race1", "07/04/02");
  writeTest(lib("EXAMPLES"), "Demo", "07/04/02");
  // EXAMPLES is refused by folder, and a relative name climbing into it from Club is refused as
  // well.
  EXPECT_FALSE(deleteTestFile(state, prompts, lib("EXAMPLES"), "Demo.CFG", SpecFileKind::Test));
  EXPECT_TRUE(prompts.wasShown("You can not delete files from Examples."));
  EXPECT_FALSE(
      deleteTestFile(state, prompts, lib("Club"), "../EXAMPLES/Demo.CFG", SpecFileKind::Test));
  EXPECT_TRUE(fs::exists(lib("EXAMPLES/Demo.CFG")));

  prompts.answers.push_back(Answer::Yes);
  // Only the .CFG goes; the .DAT and .LAP of the same test stay.
  EXPECT_TRUE(deleteTestFile(state, prompts, lib("Club"), "Race1.CFG", SpecFileKind::Test));
  EXPECT_EQ(prompts.questions().back().title, "Delete a Test File");
  EXPECT_FALSE(fs::exists(lib("Club/Race1.CFG")));
  EXPECT_TRUE(fs::exists(lib("Club/Race1.DAT")));
  EXPECT_TRUE(fs::exists(lib("Club/Race1.LAP")));
}

TEST_F(LibraryTest, OpenNeedsTheDataFileAndEntersTheHistory) {
  writeTest(lib("Club"), "NoData", "07/04/02", {}, true);
  writeTest(lib("Club"), "Race1", "07/04/02", "hello");
  // A test without its .DAT is refused with a message, and nothing is loaded.
  EXPECT_FALSE(openFromLibrary(state, prompts, lib("Club"), "NoData.CFG", SpecFileKind::Test));
  EXPECT_TRUE(prompts.wasShown("This test is missing the required data file"));
  EXPECT_FALSE(state.testLoaded);

  // CurrentTestName keeps the extension, and the opened path becomes the first history entry.
  ASSERT_TRUE(openFromLibrary(state, prompts, lib("Club"), "Race1.CFG", SpecFileKind::Test));
  EXPECT_EQ(state.CurrentTestName, "Race1.CFG");
  EXPECT_EQ(state.settings.history[0].testPath, lib("Club/Race1.CFG").string());
  // The entry keeps a copy of its specs in the history folder.
  EXPECT_TRUE(fs::exists(prog("KQHISTRY/Club_Race1.CFG")));
}

TEST_F(LibraryTest, UnsavedChangesAreAskedAboutOnlyWhenThereAreAny) {
  state.testLoaded = true;
  state.CurrentTestName = "Race1";
  // With TestChanged at zero the answer is No and nothing is asked.
  EXPECT_EQ(askSaveChanges(state, prompts, SpecFileKind::Test, "T"), Answer::No);
  EXPECT_TRUE(prompts.asked.empty());
  // Once the test is marked changed, the question offers Yes, No and Cancel, and the given answer
  // is returned as it is.
  state.TestChanged = 1;
  prompts.answers.push_back(Answer::Cancel);
  EXPECT_EQ(askSaveChanges(state, prompts, SpecFileKind::Test,
                           "Update Current File before Opening New Test"),
            Answer::Cancel);
  EXPECT_EQ(prompts.asked.back().buttons, common::Buttons::YesNoCancel);
  EXPECT_TRUE(prompts.wasShown("Save your changes to Race1 ?"));
}

TEST_F(LibraryTest, SaveAsIntoANewCustomerWritesAllThreeFiles) {
  writeTest(lib("Club"), "Race1", "07/04/02", "hello");
  ASSERT_TRUE(openFromLibrary(state, prompts, lib("Club"), "Race1.CFG", SpecFileKind::Test));
  // makeCustomerFolder returns the created name, which saveToLibrary then takes as the customer.
  ASSERT_EQ(makeCustomerFolder(state, prompts, "Team B"), "Team B");
  prompts.answers.push_back(Answer::Yes);  // the ".CFG" added
  EXPECT_EQ(saveToLibrary(state, prompts, SpecFileKind::Test, "Team B", "Qualifying"),
            SaveOutcome::Saved);
  EXPECT_TRUE(fs::exists(lib("Team B/Qualifying.CFG")));
  // The .DAT and .LAP are copied from the opened test under the new base name, and the current
  // path follows to the new .CFG.
  EXPECT_EQ(readBytes(lib("Team B/Qualifying.DAT")), "dat of Race1");
  EXPECT_EQ(readBytes(lib("Team B/Qualifying.LAP")), "lap of Race1");
  EXPECT_EQ(state.CurrentTestPath, lib("Team B/Qualifying.CFG").string());
  // The source is untouched.
  EXPECT_EQ(readBytes(lib("Club/Race1.DAT")), "dat of Race1");
}

TEST_F(LibraryTest, SaveAsAsksBeforeReplacingAnyOfTheThreeFiles) {
  writeTest(lib("Club"), "Race1", "07/04/02");
  ASSERT_TRUE(openFromLibrary(state, prompts, lib("Club"), "Race1.CFG", SpecFileKind::Test));
  // Only the data of an older test is left under the name: still asked.
  writeBytes(lib("Club/Old.DAT"), "old data");
  // No returns to the screen and Cancel closes it. Both leave Old.DAT as it was and write no
  // Old.CFG.
  prompts.answers = {Answer::No};
  EXPECT_EQ(saveToLibrary(state, prompts, SpecFileKind::Test, "Club", "Old.CFG"),
            SaveOutcome::BackToScreen);
  EXPECT_EQ(readBytes(lib("Club/Old.DAT")), "old data");
  EXPECT_TRUE(prompts.wasShown("This Test file already exists."));
  prompts.answers = {Answer::Cancel};
  EXPECT_EQ(saveToLibrary(state, prompts, SpecFileKind::Test, "Club", "Old.CFG"),
            SaveOutcome::CloseScreen);
  EXPECT_FALSE(fs::exists(lib("Club/Old.CFG")));

  // Onto itself under another spelling of the name: the data survives.
  prompts.answers = {Answer::Yes};
  // RACE1.cfg names the opened test itself. After Yes, its data and lap files still hold their
  // contents.
  EXPECT_EQ(saveToLibrary(state, prompts, SpecFileKind::Test, "Club", "RACE1.cfg"),
            SaveOutcome::Saved);
  EXPECT_EQ(readBytes(lib("Club/Race1.DAT")), "dat of Race1");
  EXPECT_EQ(readBytes(lib("Club/Race1.LAP")), "lap of Race1");

  // clearRecords drops earlier messages so the check below sees only this call's message.
  prompts.clearRecords();
  // A test needs a customer, while the vehicle save below takes an empty one.
  EXPECT_EQ(saveToLibrary(state, prompts, SpecFileKind::Test, "", "New.CFG"),
            SaveOutcome::BackToScreen);
  EXPECT_TRUE(prompts.wasShown("You must choose a Customer first."));
}

TEST_F(LibraryTest, VehicleFilesUseTheSameSaveAndOpenInTheirOwnFolder) {
  // The preview labels group 4 item 0 as Veh Wt.
  state.specs[static_cast<std::size_t>(specPos(4, 0))] = "2850";
  state.vehicleChanged = true;
  prompts.answers.push_back(Answer::Yes);  // ".CFG" added
  // Vehicle files go to the Vehicle folder under the program folder, and saving clears
  // vehicleChanged.
  EXPECT_EQ(saveToLibrary(state, prompts, SpecFileKind::Vehicle, "", "Street Car"),
            SaveOutcome::Saved);
  EXPECT_TRUE(fs::exists(prog("Vehicle/Street Car.CFG")));
  EXPECT_FALSE(state.vehicleChanged);
  // Even under DateAndName a vehicle entry shows only its file name.
  const auto list = listTests(state, specFileFolder(state, SpecFileKind::Vehicle, false),
                              SpecFileKind::Vehicle, ListOption::DateAndName, nullptr);
  ASSERT_EQ(list.entries.size(), 1u);
  EXPECT_EQ(list.entries[0].text, "Street Car.CFG");
  EXPECT_EQ(countCaption(list, SpecFileKind::Vehicle), "1 Vehicles in Library");
  const auto p = previewFile(state, prog("Vehicle/Street Car.CFG"), SpecFileKind::Vehicle);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->lines[0], "Veh Wt: 2850");
  // Blanking the spec first shows that opening the file is what restores 2850.
  state.specs[static_cast<std::size_t>(specPos(4, 0))] = "";
  ASSERT_TRUE(
      openFromLibrary(state, prompts, prog("Vehicle"), "Street Car.CFG", SpecFileKind::Vehicle));
  EXPECT_EQ(state.specs[static_cast<std::size_t>(specPos(4, 0))], "2850");
}

TEST_F(LibraryTest, EnginePreviewComputesTheDisplacement) {
  // Items 1 to 3 of group 2 feed the displacement: π/4 × 4² × 3.5 × 8 ≈ 351.86, shown as 351.9.
  // Items 40 and 41 appear as Cust and Eng #.
  for (const auto& [item, value] : std::initializer_list<std::pair<int, const char*>>{
           {1, "4"}, {2, "8"}, {3, "3.5"}, {40, "Smith"}, {41, "E-12"}})
    state.specs[static_cast<std::size_t>(specPos(2, item))] = value;
  prompts.answers.push_back(Answer::Yes);  // ".CFG" added
  ASSERT_EQ(saveToLibrary(state, prompts, SpecFileKind::Engine, "", "Big Block"),
            SaveOutcome::Saved);
  const auto p = previewFile(state, prog("Engine/Big Block.CFG"), SpecFileKind::Engine);
  ASSERT_TRUE(p);
  for (const char* line : {"Bore: 4", "# Cyl: 8", "CID: 351.9", "Cust: Smith", "Eng #: E-12"})
    EXPECT_NE(std::find(p->lines.begin(), p->lines.end(), line), p->lines.end()) << line;
}

TEST_F(LibraryTest, FloppyItemsUseTheRemovableMediaFolder) {
  writeTest(lib("Club"), "Race1", "07/04/02");
  ASSERT_TRUE(openFromLibrary(state, prompts, lib("Club"), "Race1.CFG", SpecFileKind::Test));
  // No media folder yet: the user is asked for one and may stop.
  prompts.answers = {Answer::No};
  EXPECT_FALSE(SaveToFloppy(state, prompts));
  EXPECT_TRUE(prompts.wasShown("not ready, or an invalid path has been specified."));

  const fs::path media = outside("stick");
  fs::create_directories(media);
  // Yes leads to a folder prompt. The given folder becomes driveRoot and receives all three files,
  // while the current test stays at its library path.
  prompts.answers = {Answer::Yes};
  prompts.inputs = {media.string()};
  EXPECT_TRUE(SaveToFloppy(state, prompts));
  EXPECT_EQ(state.driveRoot, media.string());
  EXPECT_EQ(readBytes(media / "Race1.DAT"), "dat of Race1");
  EXPECT_TRUE(fs::exists(media / "Race1.CFG"));
  EXPECT_TRUE(fs::exists(media / "Race1.LAP"));
  EXPECT_EQ(state.CurrentTestPath, lib("Club/Race1.CFG").string());  // stays in the library

  // Another test's data file alone on the stick is asked about too: it would be replaced.
  fs::remove(media / "Race1.CFG");
  fs::remove(media / "Race1.LAP");
  writeBytes(media / "race1.dat", "someone else's data");
  fs::remove(media / "Race1.DAT");
  // No keeps the lone data file's bytes and writes no .CFG; Yes then overwrites it with this
  // test's data.
  prompts.answers = {Answer::No};
  EXPECT_FALSE(SaveToFloppy(state, prompts));
  EXPECT_EQ(readBytes(media / "race1.dat"), "someone else's data");
  EXPECT_FALSE(fs::exists(media / "Race1.CFG"));
  prompts.answers = {Answer::Yes};
  EXPECT_TRUE(SaveToFloppy(state, prompts));
  EXPECT_EQ(readBytes(media / "race1.dat"), "dat of Race1");

  // A full copy is now on the stick, so the replace question comes up, and No gives false.
  prompts.answers = {Answer::No};  // replace the copy on the stick?
  EXPECT_FALSE(SaveToFloppy(state, prompts));
  EXPECT_TRUE(prompts.wasShown("This file already exists.  Do you want to replace it?"));

  // The file picker starts at the media folder, and the picked file becomes the current path.
  state.TestChanged = 0;
  prompts.pickedFiles = {(media / "Race1.CFG").string()};
  EXPECT_TRUE(OpenFromFloppy(state, prompts));
  EXPECT_EQ(prompts.fileRequests.back().startFolder, media.string());
  EXPECT_EQ(state.CurrentTestPath, (media / "Race1.CFG").string());
}

TEST_F(LibraryTest, PreviewShowsTheTestsConditions) {
  // A track length of 5280.4 is shown rounded to whole feet, and the lap time is shown as typed.
  writeTest(lib("Club"), "Race1", "07/04/02", "Fast day", false,
            {{specPos(3, 8), "5280.4"}, {specPos(3, 9), "1:32.5"}, {specPos(3, 7), "2"}});
  const auto p = previewFile(state, lib("Club/Race1.CFG"), SpecFileKind::Test);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->heading, "Preview: Road Race Laps");
  EXPECT_NE(std::find(p->lines.begin(), p->lines.end(), "Track Len: 5280 ft"), p->lines.end());
  EXPECT_NE(std::find(p->lines.begin(), p->lines.end(), "Lap Time: 1:32.5"), p->lines.end());
  EXPECT_NE(p->comments.find("Fast day"), std::string::npos);
  EXPECT_FALSE(state.testLoaded);  // the current test is not touched
}

TEST_F(LibraryTest, TheOnePassSearchReadAgreesWithTheGeneralReader) {
  const fs::path file = install("current.CFG", "vnxdata/Club/Current.CFG");
  // Comments with blank lines and a file that ends without a line end.
  writeBytes(lib("Club/Blank.CFG"),
             cfgBytes({{specPos(3, 25), "07/04/02"}}, "one\r\n\r\n  \r\ntwo") + "tail");
  // Each file is read twice, by the one-pass readForSearch and then by OpenSpecFile in SearchFull
  // mode, and the results must match field by field.
  for (const fs::path& f : {file, lib("Club/Blank.CFG")}) {
    const auto quick = readForSearch(state, f);
    ASSERT_FALSE(quick.failed);
    const shell::CompareState fast = state.compare;
    // compare is reset between the reads so the full read cannot pass by inheriting what the quick
    // read left.
    state.compare = {};
    ASSERT_FALSE(OpenSpecFile(state, OpenMode::SearchFull, f.string(), prompts).failed);
    EXPECT_EQ(fast.specs, state.compare.specs) << f;
    EXPECT_EQ(fast.comments.TestComments, state.compare.comments.TestComments) << f;
    EXPECT_EQ(fast.comments.EngineComments, state.compare.comments.EngineComments) << f;
    EXPECT_EQ(fast.comments.UserRecordComments, state.compare.comments.UserRecordComments) << f;
    EXPECT_EQ(fast.comments.ExtraComments, state.compare.comments.ExtraComments) << f;
  }
  // The last read was of Blank.CFG. Its blank and space-only comment lines are dropped, leaving
  // one and two joined by a single line end.
  EXPECT_NE(state.compare.comments.TestComments.find("one\r\ntwo"), std::string::npos);
  // With a filter's needs only its positions are filled; the rest are left empty.
  FilterState byDate;
  byDate.conditions[0] = {kGroupTestDate, 1, FilterKind::Number, kEquals, "07/04/02", 0, 0};
  // searchNeeds derives from the filter which spec positions a read must fill.
  const auto needs = searchNeeds(byDate);
  ASSERT_FALSE(readForSearch(state, lib("Club/Blank.CFG"), &needs).failed);
  EXPECT_EQ(state.compare.specs[static_cast<std::size_t>(specPos(3, 25))], "07/04/02");
  EXPECT_TRUE(state.compare.comments.TestComments.empty());
  // The partial read is still enough for PassesFilter to accept the date.
  EXPECT_TRUE(PassesFilter(byDate, state.compare));
}

}  // namespace
}  // namespace vnx::store::testing
