// The "Varnix Specs" flows on real test files: leaving the screen with its
// save rules, the .DAT family check and rescaling, the master commands.

#include <gtest/gtest.h>

#include "core/channels/channel_table_session.h"
#include "core/channels/logger_spec_fields.h"
#include "core/reduction/channel_data.h"
#include "core/reduction/dat_file.h"
#include "core/shell/notices.h"
#include "core/store/spec_file.h"
#include "store_spec_file_support.h"

namespace vnx::channels {
namespace {

using common::Answer;
using store::testing::readBytes;
namespace fs = std::filesystem;

// state, prompts and prog() come from SpecFileTest. prog() builds paths under the program folder,
// and each test works on the file at testPath.
class SpecsSession : public store::testing::SpecFileTest {
 protected:
  // A Varnix II test saved to its own file.
  void makeTest(int type = kVarnixII) {
    // The test is saved as Club/Race1.CFG with field 0 holding the logger type and the default
    // channel layout for that type.
    testPath = prog("vnxdata/Club/Race1.CFG");
    fs::create_directories(testPath.parent_path());
    state.specs[0] = std::to_string(type);
    state.specs[1] = "0";
    state.specs[2] = "0";
    state.specs[5] = "1";
    state.specs[6] = "3";
    setDefaultLayout(state.channels, type);
    state.CurrentTestPath = testPath.string();
    state.CurrentTestName = "Race1.CFG";
    state.testLoaded = true;
    // The save has to succeed for the later byte comparisons to mean anything. Clearing the
    // records afterwards leaves each test with only its own prompts.
    ASSERT_FALSE(store::SaveSpecFile(state, store::SaveMode::OwnFile, "", prompts).failed);
    prompts.clearRecords();
  }

  // The test as a fresh program would read it.
  shell::AppState reread() {
    // The file is opened into a new AppState that shares only programFolder, so assertions see
    // what reached disk rather than what is still in memory.
    shell::AppState other;
    other.programFolder = state.programFolder;
    test::FakePrompts quiet;
    EXPECT_FALSE(
        store::OpenSpecFile(other, store::OpenMode::Named, testPath.string(), quiet).failed);
    return other;
  }

  // The .DAT goes beside the test. Its first RPM slot holds the given samples at rate 100, tagged
  // with the given engine PPR.
  void writeSecondGenDat(float enginePpr, std::vector<std::int16_t> rpm) {
    reduction::SecondGenRecording rec;
    rec.rpm[0] = reduction::slotAtRate(100, std::move(rpm), enginePpr);
    ASSERT_TRUE(reduction::writeDatFile(datPathOf(testPath.string()), rec));
  }

  // Titles of every box shown, in the order they were shown.
  std::vector<std::string> titles() const {
    std::vector<std::string> t;
    for (const auto& a : prompts.asked) t.push_back(a.title);
    return t;
  }

  fs::path testPath;
};

// Only looking at the specs writes nothing: not the test, not the history, and
// an example is not copied into My-Tests.
TEST_F(SpecsSession, UnchangedSpecsWriteNothing) {
  // The test runs in two places: where makeTest saved it, and moved into EXAMPLES. In both,
  // leaving with nothing changed must leave the test bytes, VNConFig.QRL, the path and TestChanged
  // as they were. It must also create no My-Tests folder.
  for (const char* folder : {"vnxdata/Club", "vnxdata/EXAMPLES"}) {
    SCOPED_TRACE(folder);
    makeTest();
    const fs::path test = prog(folder) / "Race1.CFG";
    fs::create_directories(test.parent_path());
    // On the first pass the folder is the one makeTest used, so the rename is skipped.
    if (test != testPath) fs::rename(testPath, test);
    testPath = test;
    state.CurrentTestPath = test.string();
    const std::string bytes = readBytes(testPath);
    const std::string settings = readBytes(prog("VNConFig.QRL"));
    auto session = VarnixSpecsSession::forTest(state);
    const LeaveResult r = session.leave(state, prompts);
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(r.kept);
    EXPECT_EQ(r.family, (LoggerFamily{true, 0}));
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(state.TestChanged, 0);
    EXPECT_EQ(state.CurrentTestPath, test.string());
    EXPECT_EQ(readBytes(testPath), bytes);
    EXPECT_FALSE(fs::exists(prog("vnxdata/My-Tests")));
    EXPECT_EQ(readBytes(prog("VNConFig.QRL")), settings);
  }
}

TEST_F(SpecsSession, NotBeingUsedRowsAreSwitchedOffWithTheMessage) {
  makeTest();
  // Row 7 keeps its "Not Being Used" sensor but is marked Used. Leaving switches it off and shows
  // a message, which counts as a change, so the save question follows.
  state.channels[7].used = 1;  // "Not Being Used" yet marked Used
  state.channels[8] = {2, 1, "Oil Temp", "Std RTD Fluid Temp"};
  ASSERT_FALSE(store::SaveSpecFile(state, store::SaveMode::OwnFile, "", prompts).failed);
  prompts.clearRecords();

  auto session = VarnixSpecsSession::forTest(state);
  // Yes saves the test and No declines the master. Row 8, which has a real sensor, stays Used.
  prompts.answers = {Answer::Yes, Answer::No};
  const LeaveResult r = session.leave(state, prompts);
  EXPECT_TRUE(r.saved);
  EXPECT_EQ(prompts.asked.at(0).text,
            "One or more channels were found that were marked as 'Used = Yes', but had a "
            "'Calibration = Not Being Used'.  This is not a valid calibration and these channels "
            "were switched to 'Used = No'.");
  EXPECT_EQ(titles(), (std::vector<std::string>{"Varnix Specs", "Save Changes to Varnix Specs ?",
                                                "Save Changes as the Master Varnix ?"}));
  const auto saved = reread();
  EXPECT_EQ(saved.channels[7].used, 0);
  EXPECT_EQ(saved.channels[8].used, 1);
}

TEST_F(SpecsSession, AnsweringNoKeepsTheRecordedSpecs) {
  makeTest();
  const std::string bytes = readBytes(testPath);
  auto session = VarnixSpecsSession::forTest(state);
  // The edits are made only to the session's copy. With no answer queued the save gets no Yes, so
  // state and the file keep row 9 unused and the bytes unchanged.
  session.specs().channels[9].used = 1;
  session.specs().channels[9].sensor = "Std 0-5 Volts";
  const LeaveResult r = session.leave(state, prompts);  // the question is closed: No
  EXPECT_FALSE(r.kept);
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(state.channels[9].used, 0);
  EXPECT_EQ(readBytes(testPath), bytes);
  const auto q = prompts.questions();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].text,
            "Do you want to save these changes for test Race1.CFG ?\r\nThe change you have made to "
            "the Varnix Specs could significantly change the record data and calculated results "
            "for Race1.CFG.  Unless you are sure you are correcting a mistake, it is recommended "
            "you do NOT save these changes.");
}

TEST_F(SpecsSession, KeptChangesCanBecomeTheMasterWithoutItsPorts) {
  makeTest();
  // The old master differs from the test in fields 2 and 5, so the result shows which source each
  // field is taken from.
  LoggerSpecs oldMaster = loggerSpecsOf(state);
  oldMaster.fields[2] = "4";  // the master's own logger port
  oldMaster.fields[5] = "0";
  ASSERT_TRUE(writeMasterFile(masterFilePath(state), oldMaster));

  auto session = VarnixSpecsSession::forTest(state);
  session.specs().fields[2] = "1";
  session.specs().fields[6] = "2";
  session.specs().channels[10] = {2, 1, "Throttle", "Throttle 200-3900=0-100 %"};
  // Two Yes answers save the test and then the master. A Varnix II also asks for its configuration
  // to be sent.
  prompts.answers = {Answer::Yes, Answer::Yes};
  const LeaveResult r = session.leave(state, prompts);
  EXPECT_TRUE(r.saved);
  EXPECT_TRUE(r.masterWritten);
  EXPECT_TRUE(r.sendConfiguration);
  EXPECT_TRUE(prompts.questions().at(1).text.starts_with(
      "Note:  If you answer Yes, you will be asked to hook up the Varnix II box to your computer "
      "so this configuration can also be downloaded to the Varnix II.\r\n\r\nDo you want these "
      "current Varnix Specs to also be saved as the Master Varnix Specs"));
  EXPECT_TRUE(prompts.wasShown("Master Varnix Specs have been updated and saved."));

  const auto master = readMasterFile(masterFilePath(state)).value();
  // The master keeps its own field 2 (4) while field 5 (1, set by makeTest) and field 6 (2) come
  // from the test. The test itself keeps field 2 = 1.
  EXPECT_EQ(master.fields[2], "4");  // ports stay the master's
  EXPECT_EQ(master.fields[5], "1");  // 4..7 come from the test
  EXPECT_EQ(master.fields[6], "2");
  EXPECT_EQ(master.channels[10].name, "Throttle");
  EXPECT_EQ(reread().specs[2], "1");
}

TEST_F(SpecsSession, RecordedFamilyConflictCanBeConverted) {
  makeTest(kVarnixII);
  // A first-generation recording beside Varnix II specs sets up the family conflict.
  reduction::FirstGenRecording rec;
  rec.freqHz1 = 50;
  rec.enginePPR = 4;
  rec.blocks = {{0, 1000, 1100}, {0, 10, 12}};
  ASSERT_TRUE(reduction::writeDatFile(datPathOf(testPath.string()), rec));

  auto session = VarnixSpecsSession::forTest(state);
  // The keep-the-conflict question gets no Yes, so the specs are converted to the 4 Channel Varnix
  // type ("1") and saved. The converted layout gives row 6 kind -1 and row 4 kind 1.
  const LeaveResult r = session.leave(state, prompts);  // keep the conflict? closed: No
  EXPECT_TRUE(r.saved);
  EXPECT_EQ(prompts.asked.at(0).text,
            "This file was recorded with a standard Varnix, but the Varnix specs say it is a "
            "Varnix II.");
  EXPECT_EQ(prompts.asked.at(1).title, "Keep This Possible Conflict in the Data ?");
  EXPECT_EQ(prompts.asked.at(2).text,
            "The program will now convert the Varnix specs to say '4 Channel Varnix' as the "
            "Varnix type.");
  const auto saved = reread();
  EXPECT_EQ(saved.specs[0], "1");
  EXPECT_EQ(saved.channels[6].kind, -1);
  EXPECT_EQ(saved.channels[4].kind, 1);
}

TEST_F(SpecsSession, ChangedEnginePprRescalesTheRecording) {
  makeTest(kVarnixII);
  state.channels[1].sensor = "8 Cylinder,  4 Stroke";
  // The recording is written at PPR 4 while the new sensor has PPR 2. The ratio 4 / 2 = 2 doubles
  // 1000 to 2000 and 2000 to 4000, while -99 is left unscaled. The header's PPR becomes 2.
  writeSecondGenDat(4, {1000, 2000, -99});
  auto session = VarnixSpecsSession::forTest(state);
  session.specs().channels[1].sensor = "4 Cylinder,  4 Stroke";  // PPR 2
  prompts.answers = {Answer::Yes, Answer::No};
  EXPECT_TRUE(session.leave(state, prompts).saved);
  EXPECT_TRUE(prompts.wasShown("Updated these data channels:"));
  const auto dat = reduction::ReadDatHeader(datPathOf(testPath.string()));
  EXPECT_FLOAT_EQ(dat.header2.rpm[0].ppr, 2);
  EXPECT_EQ(reduction::LoadChannel(dat, 1).samples, (std::vector<std::int16_t>{2000, 4000, -99}));
}

TEST_F(SpecsSession, SaveAsMasterThenOpenMaster) {
  makeTest(kVarnix4Channel);
  auto session = VarnixSpecsSession::forTest(state);
  session.specs().channels[2].name = "Front";
  prompts.answers = {Answer::Yes};
  // The Yes writes the master and also saves the test, as reread shows. It clears changed and asks
  // for no configuration on a 4-channel logger.
  const MasterSaveResult saved = session.saveAsMaster(state, prompts);
  EXPECT_TRUE(saved.written);
  EXPECT_FALSE(saved.sendConfiguration);  // only a Varnix II takes a configuration
  EXPECT_FALSE(session.changed());
  EXPECT_EQ(reread().channels[2].name, "Front");
  EXPECT_EQ(prompts.questions().at(0).text,
            "Do you want to save these current specs as the Master Varnix Specs, the ones "
            "describing the Varnix you are currently using?");

  // openMaster with Yes replaces the session's unsaved "Changed" with the master's "Front".
  session.specs().channels[2].name = "Changed";
  prompts.clearRecords();
  prompts.answers = {Answer::Yes};
  EXPECT_TRUE(session.openMaster(state, prompts));
  EXPECT_EQ(session.specs().channels[2].name, "Front");
  EXPECT_EQ(prompts.asked.at(0).title, "Open the Current Master Varnix Specs ?");
}

TEST_F(SpecsSession, OpenMasterWithoutOneAndTheOpeningComparison) {
  makeTest();
  auto session = VarnixSpecsSession::forTest(state);
  prompts.answers = {Answer::Yes};
  // Without a master file, openMaster returns false and shows a notice even after a Yes.
  EXPECT_FALSE(session.openMaster(state, prompts));
  EXPECT_TRUE(prompts.wasShown("Currently, there are no Master Varnix specs saved"));

  prompts.clearRecords();
  // A master equal to the test's specs gives a single box whose title is also returned.
  ASSERT_TRUE(writeMasterFile(masterFilePath(state), loggerSpecsOf(state)));
  const auto shown = session.showMasterComparison(state, prompts);
  EXPECT_EQ(shown.title, "Settings Match the Master Varnix Specs");
  ASSERT_EQ(prompts.asked.size(), 1u);
  EXPECT_EQ(prompts.asked[0].title, shown.title);
}

// Until a master is saved nothing changes: said once a run, then only as the
// screen's line; a master, once there, is compared at every opening.
TEST_F(SpecsSession, NoMasterIsSaidOnceARun) {
  makeTest();
  auto session = VarnixSpecsSession::forTest(state);
  // The first comparison without a master shows a box; the second adds none and is reported only
  // through the status line.
  const auto first = session.showMasterComparison(state, prompts);
  EXPECT_EQ(first.title, "No Master Varnix Specs");
  EXPECT_EQ(prompts.asked.size(), 1u);
  const auto second = session.showMasterComparison(state, prompts);
  EXPECT_EQ(prompts.asked.size(), 1u);
  EXPECT_EQ(masterStatusLine(second),
            "No Master Varnix Specs are saved yet.  You will be asked to enter them when you "
            "start a New Test.");
  // The next run says it again: the flag is not kept as "switched off".
  EXPECT_EQ(
      shell::readSettingsFile(state.settings.toBytes()).InfoPageOff[shell::kNoMasterNoticeSlot],
      shell::kInfoPageNotShown);

  // Once a master exists, each comparison shows a box: two calls take the count from 1 to 3.
  ASSERT_TRUE(writeMasterFile(masterFilePath(state), loggerSpecsOf(state)));
  session.showMasterComparison(state, prompts);
  session.showMasterComparison(state, prompts);
  EXPECT_EQ(prompts.asked.size(), 3u);
  EXPECT_EQ(masterStatusLine(session.showMasterComparison(state, prompts)),
            "These Varnix specs match your Master Varnix Specs.");
  // The status line counts differences, so one changed name gives "1 setting".
  session.specs().channels[2].name = "Other";
  EXPECT_EQ(masterStatusLine(session.showMasterComparison(state, prompts)),
            "These Varnix specs differ from your Master Varnix Specs in 1 setting.");
}

TEST_F(SpecsSession, MasterTargetWritesOnlyTheMasterFile) {
  makeTest();
  // A master session shows no opening comparison (empty title). Leaving it asks only the master
  // question and writes only the master file, leaving the test and state untouched.
  auto session = VarnixSpecsSession::forMaster(state);
  EXPECT_TRUE(session.showMasterComparison(state, prompts).title.empty());
  session.specs().channels[3].name = "Rear";
  prompts.answers = {Answer::Yes};
  const LeaveResult r = session.leave(state, prompts);
  EXPECT_TRUE(r.masterWritten);
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(prompts.questions().at(0).title, "Save Changes as the Master Varnix Specs ?");
  EXPECT_EQ(readMasterFile(masterFilePath(state))->channels[3].name, "Rear");
  EXPECT_NE(state.channels[3].name, "Rear");
}

TEST_F(SpecsSession, FileHeaderBoxes) {
  makeTest();
  // With no .DAT beside the test, the header report says the file could not be read. Once one
  // exists, it shows three boxes in order.
  showFileHeader(state, prompts);
  EXPECT_TRUE(prompts.wasShown("The data file of this test could not be read:"));
  writeSecondGenDat(4, {1000});
  prompts.clearRecords();
  showFileHeader(state, prompts);
  EXPECT_EQ(titles(),
            (std::vector<std::string>{"RPM Channels", "Analog Channels", "Analog Channels, cont"}));
}

TEST(LoggerFields, TypeChangeAndWhatFieldsShow) {
  LoggerSpecs specs;
  // Field 0 = 3, field 1 = 3 and the Umbrax II layout give an Umbrax II state. In it, weather
  // calibration is offered, field 3 is disabled, and fields 4 and 7 are hidden.
  specs.fields[0] = "3";
  specs.fields[1] = "3";
  setDefaultLayout(specs.channels, kUmbraxII);
  shell::PreferenceFiles prefs;
  EXPECT_TRUE(weatherCalOffered(specs));
  EXPECT_FALSE(loggerFieldView(specs, 3, prefs).enabled);
  EXPECT_FALSE(loggerFieldView(specs, 4, prefs).visible);
  EXPECT_FALSE(loggerFieldView(specs, 7, prefs).visible);
  // Setting preference 26 to 1 makes field 7 visible.
  prefs.prefs[26] = 1;
  EXPECT_TRUE(loggerFieldView(specs, 7, prefs).visible);
  const std::vector<std::string> items{"None", "Module", "Station"};
  // The "Umbrax Internal" item is appended to field 1's list for an Umbrax II and removed from it
  // for a Varnix II.
  EXPECT_EQ(loggerFieldItems(items, 1, kUmbraxII).back(), "Umbrax Internal");
  EXPECT_EQ(loggerFieldItems({"None", "Module", "Station", "Umbrax Internal"}, 1, kVarnixII),
            items);

  // Changing the type to "2" resets field 1 to "0" and reloads the channel layout, so row 25
  // becomes "Power Volts". The next setLoggerField call reports false.
  EXPECT_TRUE(setLoggerField(specs, 0, "2"));
  EXPECT_EQ(specs.fields[1], "0");  // the Umbrax-only choice is gone
  EXPECT_EQ(specs.channels[25].name, "Power Volts");
  EXPECT_FALSE(setLoggerField(specs, 1, "2"));
  EXPECT_TRUE(loggerFieldView(specs, 3, prefs).enabled);
  EXPECT_TRUE(loggerFieldView(specs, 6, prefs).visible);
}

TEST(LoggerFields, HelpFileAndLists) {
  const fs::path folder = store::testing::uniqueTempFolder("vnx-help-");
  store::testing::writeBytes(
      folder / "text" / "HELP1.TXT",
      "Type\r\nWhich logger\r\n4.001, 0\r\nRate\r\nHow often\r\n200\r\n1\r\n");
  // The combo list read from COMBO/CMB1-5 stops at -9999, so "not an item" is never read. A
  // missing CMB1-6 gives no list, and comboUnreadableText names menu 1, spec 6.
  store::testing::writeBytes(folder / "COMBO" / "CMB1-5", "200\r\n100\r\n-9999\r\nnot an item\r\n");
  const auto defs = readSpecFieldDefinitions(folder, "help1.txt", 3);
  ASSERT_EQ(defs.size(), 3u);
  EXPECT_EQ(defs[0].caption, "Type");
  EXPECT_EQ(defs[0].upper, "4.001");
  EXPECT_EQ(defs[0].lower, "0");
  EXPECT_EQ(defs[1].help, "How often");
  EXPECT_EQ(defs[1].upper, "200");
  EXPECT_EQ(defs[1].lower, "1");
  EXPECT_EQ(defs[2].caption, "");
  EXPECT_EQ(readComboList(folder, 1, 5), (std::vector<std::string>{"200", "100"}));
  EXPECT_FALSE(readComboList(folder, 1, 6));
  EXPECT_EQ(comboUnreadableText(1, 6),
            "Combo Data for Menu #1, Spec #6 is not readable.  You may need to reinstall this "
            "program.");
  fs::remove_all(folder);
}

}  // namespace
}  // namespace vnx::channels
