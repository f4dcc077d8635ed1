// The "Starting a New Test" form: its checks, the groups it blanks, what it
// stamps on the new test, Cancel, and the run index entry of a finished test.

#include <gtest/gtest.h>

#include "core/channels/master_specs.h"
#include "core/logger/new_test.h"
#include "core/logger/new_test_form.h"
#include "core/store/run_index.h"
#include "core/store/spec_table.h"
#include "store_spec_file_support.h"

namespace vnx::logger {
namespace {

namespace fs = std::filesystem;
using common::Answer;
using store::specPos;
using store::testing::crlf;
using store::testing::readBytes;
using store::testing::writeBytes;

// The start moment passed to every start() call in this file; its hour 15 and minute 7 are what
// later appear as the stamped start time "3:07 pm".
const store::TestMoment kAfternoon{2026, 12, 3, 15, 7, 42};

// The fixture sets up a loaded current test, "Race 4.CFG" in the customer folder Club. Its type of
// run, track, description and comments give the form defaults to copy and give Cancel something to
// put back.
class NewTestFormTest : public store::testing::SpecFileTest {
 protected:
  void SetUp() override {
    SpecFileTest::SetUp();
    // The Club folder must exist on disk for the form to offer it and for start() to place the new
    // test beside the current one.
    fs::create_directories(prog("vnxdata/Club"));
    state.CurrentTestPath = prog("vnxdata/Club/Race 4.CFG").string();
    state.CurrentTestName = "Race 4.CFG";
    state.testLoaded = true;
    // Set 3 field 7 holds the type of run, and set 5 fields 0 and 2 hold the track and the run
    // description; the defaults test reads these back as typeOfRun 2, "Club Track" and the
    // description.
    spec(3, 7) = "2";
    spec(5, 0) = "Club Track";
    spec(5, 2) = "Warm-up";
    state.comments.TestComments = "dry";
  }
  // Returns a reference so a test can both read and assign one spec by set and field; specPos
  // turns the pair into the flat index of state.specs.
  std::string& spec(int set, int field) { return state.specs[specPos(set, field)]; }

  // Runs numbered newest first: runs.front() is the newest.
  void writeIndex(const std::vector<int>& runs) {
    // Each run becomes seven index lines: sequence, run number, a file path, a time, a date and
    // two text fields.
    std::vector<std::string> lines;
    // The sequence counts down from the number of runs, so the first (newest) run carries the
    // highest sequence. For example, {12, 11} writes sequence 2 for run 12, then sequence 1 for
    // run 11.
    int seq = static_cast<int>(runs.size());
    for (int run : runs) {
      for (const std::string& l : {std::to_string(seq--), std::to_string(run),
                                   std::string("/x.cfg"), std::string("1:00 pm"),
                                   std::string("01/01/2026"), std::string("T"), std::string("D")})
        lines.push_back(l);
    }
    // The index goes where store::runIndexPath places it for this program folder, with CR LF line
    // ends.
    writeBytes(store::runIndexPath(state.programFolder), crlf(lines));
  }

  // Matches part of a text because the form's messages are long; it searches every prompt shown
  // since prompts was last reset.
  bool shown(std::string_view part) const {
    for (const auto& a : prompts.asked)
      if (a.text.find(part) != std::string::npos) return true;
    return false;
  }
  // Counts only prompts with buttons other than Ok, which are questions that needed an answer;
  // plain messages are left out.
  int questions() const {
    int n = 0;
    for (const auto& a : prompts.asked) n += a.buttons != common::Buttons::Ok;
    return n;
  }
};

TEST_F(NewTestFormTest, DefaultsComeFromTheCurrentTestAndTheRunIndex) {
  writeIndex({12, 11});
  NewTestForm form(state, prompts);
  EXPECT_EQ(form.fields.testName, "Race 4");
  EXPECT_EQ(form.fields.folder, "Club");
  // With runs 12 and 11 indexed, the suggestion is one past the newest: 13.
  EXPECT_EQ(form.suggestedRunNumber(), "13");
  EXPECT_EQ(form.fields.runNumber, "13");
  EXPECT_EQ(form.fields.typeOfRun, 2);
  EXPECT_EQ(form.fields.track, "Club Track");
  EXPECT_EQ(form.fields.comments, "dry");
  // The examples are never offered.
  EXPECT_EQ(form.folders(), std::vector<std::string>{"Club"});
}

TEST_F(NewTestFormTest, OnlyTheExamplesFolderAsksForANewFolderAndStays) {
  // With Club gone, the current test's own folder EXAMPLES is what the form falls back on.
  fs::remove_all(prog("vnxdata/Club"));
  state.CurrentTestPath = prog("vnxdata/EXAMPLES/Demo.CFG").string();
  state.CurrentTestName = "Demo.CFG";
  NewTestForm form(state, prompts);
  EXPECT_EQ(form.fields.folder, "EXAMPLES");
  const auto before = state.specs;
  // start() refuses while the folder is EXAMPLES, and does so before it touches the specs or
  // writes a CFG; the next checks confirm both.
  EXPECT_FALSE(form.start(kAfternoon));
  EXPECT_TRUE(shown("Click on the Add button and enter a New Customer Name."));
  EXPECT_TRUE(shown("choose a different Customer Name than 'EXAMPLES'"));
  EXPECT_EQ(state.specs, before);
  EXPECT_FALSE(fs::exists(prog("vnxdata/EXAMPLES/Demo.CFG")));

  // Add makes the folder, and then the test can start there.
  prompts.inputs.push_back("Weekend");
  // addFolder takes the queued input as the name, creates the directory and selects it. The
  // retried start then keeps the current test's file name, Demo.CFG.
  ASSERT_EQ(form.addFolder(), "Weekend");
  EXPECT_TRUE(fs::is_directory(prog("vnxdata/Weekend")));
  EXPECT_EQ(*form.start(kAfternoon), prog("vnxdata/Weekend/Demo.CFG"));
}

TEST_F(NewTestFormTest, TheSuggestedRunNumberAsksNothingAndAnotherAsksOnce) {
  writeIndex({12, 11});
  struct Case {
    std::string entered;
    std::optional<Answer> answer;  // none: nothing may be asked
    bool starts;
    std::string runAfter;
  };
  // " 13" still matches the suggestion and is trimmed to "13". "20" differs from 13, so it asks
  // once: Yes keeps 20, and No refuses and sets the field back to 13.
  for (const Case& c : {Case{"13", std::nullopt, true, "13"}, Case{" 13", std::nullopt, true, "13"},
                        Case{"20", Answer::Yes, true, "20"}, Case{"20", Answer::No, false, "13"}}) {
    SCOPED_TRACE(c.entered);
    // The prompts are reset for each case so that questions() counts only this case's prompts.
    prompts = {};
    if (c.answer) prompts.answers.push_back(*c.answer);
    NewTestForm form(state, prompts);
    form.fields.testName = "Race 5";
    form.fields.runNumber = c.entered;
    EXPECT_EQ(form.start(kAfternoon).has_value(), c.starts);
    EXPECT_EQ(questions(), c.answer ? 1 : 0);
    if (c.answer) {
      EXPECT_EQ(prompts.asked.back().title, "Use 20 as the new Run #?");
    }
    EXPECT_EQ(form.fields.runNumber, c.runAfter);
    // restore() undoes whatever a successful start changed, so each case begins from the same
    // state.
    form.restore();
  }
  // A run number that is no number is refused without a question.
  prompts = {};
  NewTestForm form(state, prompts);
  form.fields.testName = "Race 5";
  form.fields.runNumber = "12a";
  EXPECT_FALSE(form.start(kAfternoon));
  EXPECT_EQ(questions(), 0);
}

TEST_F(NewTestFormTest, AnExistingNameAnsweredNoLeavesTheOldTestUntouched) {
  writeBytes(prog("vnxdata/Club/Race 4.CFG"), "old cfg");
  writeBytes(prog("vnxdata/Club/Race 4.DAT"), "old dat");
  NewTestForm form(state, prompts);
  // No run index was written, so building the form already tells the user that no run numbers are
  // stored.
  EXPECT_TRUE(shown("Currently, there are no Run Numbers stored"));
  // Cleared so that the first prompt recorded by start() is the name-exists question.
  prompts = {};
  const auto before = state.specs;
  prompts.answers.push_back(Answer::No);
  EXPECT_FALSE(form.start(kAfternoon));
  EXPECT_EQ(prompts.asked.front().title, "File Name Already Exists");
  EXPECT_TRUE(shown("Change either the New Test Name or New Customer Name or both"));
  EXPECT_EQ(readBytes(prog("vnxdata/Club/Race 4.CFG")), "old cfg");
  EXPECT_EQ(readBytes(prog("vnxdata/Club/Race 4.DAT")), "old dat");
  EXPECT_EQ(state.specs, before);
  // replace() stays false after the No, and is true once a later start has been answered Yes.
  EXPECT_FALSE(form.replace());

  prompts.answers.push_back(Answer::Yes);
  EXPECT_TRUE(form.start(kAfternoon));
  EXPECT_TRUE(form.replace());
}

TEST_F(NewTestFormTest, ChecksComeInOrderAndANoPutsTheBoxBack) {
  NewTestForm form(state, prompts);
  prompts = {};
  form.fields.typeOfRun = 4;  // Custom
  form.fields.keepLogBook = false;
  form.fields.keepTrackConds = false;
  form.fields.keepVehicle = false;
  form.fields.testName = "";
  // Custom: go on (No); Log Book: No puts it back.
  prompts.answers = {Answer::No, Answer::No};
  EXPECT_FALSE(form.start(kAfternoon));
  ASSERT_EQ(prompts.asked.size(), 2u);
  EXPECT_EQ(prompts.asked[0].title, "Choose a Different 'Type of Run'?");
  EXPECT_EQ(prompts.asked[1].title, "Erase All Log Book Inputs?");
  EXPECT_TRUE(form.fields.keepLogBook);

  prompts = {};
  form.fields.keepLogBook = false;
  // The vehicle box is also cleared, yet no vehicle question shows up in the expected titles; the
  // empty name then ends the checks with an Ok-only "File Name" message.
  prompts.answers = {Answer::No, Answer::Yes, Answer::Yes};
  EXPECT_FALSE(form.start(kAfternoon));
  std::vector<std::string> titles;
  for (const auto& a : prompts.asked) titles.push_back(a.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Choose a Different 'Type of Run'?",
                                              "Erase All Log Book Inputs?",
                                              "'Blank Out' Test Conditions ?", "File Name"}));
  EXPECT_TRUE(shown("A valid File Name (test name) must be entered for this new test."));
}

TEST_F(NewTestFormTest, KeepBoxesAskAsTheyAreCleared) {
  NewTestForm form(state, prompts);
  prompts = {};
  // Clearing the Varnix box returns true both times, but the must-keep message is shown only on
  // the first call.
  EXPECT_TRUE(form.setKeepVarnix(false));
  EXPECT_TRUE(form.setKeepVarnix(false));
  EXPECT_EQ(prompts.asked.size(), 1u);  // the must-keep message only the first time
  EXPECT_TRUE(shown("You must keep the current Varnix Specs Checked."));
  // For the vehicle box, answering No to the recommendation returns true and answering Yes returns
  // false.
  prompts.answers.push_back(Answer::No);
  EXPECT_TRUE(form.setKeepVehicle(false));
  EXPECT_EQ(prompts.asked.back().title, "Recommend You Do NOT Blank Out Vehicle Specs");
  prompts.answers.push_back(Answer::Yes);
  EXPECT_FALSE(form.setKeepVehicle(false));
  // Clearing the comments box empties the comments field at once, without waiting for start().
  form.setKeepComments(false);
  EXPECT_EQ(form.fields.comments, "");
}

TEST_F(NewTestFormTest, EachBlankingRuleBlanksItsGroupsOnly) {
  auto filled = [&] {
    // Marks every spec from position 30 up to the start of set 10 as "v", so that any blanking
    // shows and any kept field is visibly untouched.
    for (int pos = 30; pos < store::SpecSetStart(10); ++pos) state.specs[pos] = "v";
  };
  auto blank = [&](int set, int field) {
    const std::string& v = state.specs[specPos(set, field)];
    // Blanking leaves either "" or "-1", so either one counts as blank.
    return v.empty() || v == "-1";
  };
  struct Case {
    const char* name;
    BlankChoices choices;
    std::vector<std::pair<int, int>> blanked;
    std::vector<std::pair<int, int>> kept;
  };
  // Each case lists sample fields its group must blank and fields of other groups that must still
  // read "v". "log book inputs" blanks only some fields of sets 5, 6 and 8: for example, 5/4 is
  // blanked but 5/5 is kept.
  const std::vector<Case> cases = {
      {"vehicle", {.vehicle = true}, {{4, 0}, {4, 19}}, {{3, 1}, {5, 0}, {2, 0}}},
      {"log book",
       {.logBook = true},
       {{2, 0}, {2, 40}, {5, 5}, {6, 0}, {7, 0}, {8, 0}, {9, 0}},
       {{4, 0}, {3, 1}}},
      {"log book inputs",
       {.logBookSome = true},
       {{5, 0}, {5, 4}, {5, 6}, {5, 7}, {5, 11}, {5, 14}, {5, 25}, {5, 69}, {6, 32}, {6, 43},
        {8, 50}, {8, 99}, {8, 102}, {8, 117}, {8, 120}},
       {{5, 5}, {5, 8}, {5, 12}, {5, 24}, {6, 31}, {6, 44}, {8, 49}, {8, 100}, {8, 104},
        {8, 121}, {2, 0}, {7, 0}}},
      {"conditions",
       {.conditions = true},
       {{3, 1}, {3, 7}, {3, 25}},
       {{3, 0}, {3, 12}, {3, 13}, {4, 0}, {5, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    filled();
    blankSpecGroups(state, c.choices);
    for (auto [set, field] : c.blanked) EXPECT_TRUE(blank(set, field)) << set << "/" << field;
    for (auto [set, field] : c.kept) EXPECT_EQ(state.specs[specPos(set, field)], "v")
                                         << set << "/" << field;
  }
  // Texts become empty, list choices "-1".
  filled();
  blankSpecGroups(state, {.logBook = true});
  EXPECT_EQ(spec(5, 0), "");
  EXPECT_EQ(spec(5, 2), "");
  EXPECT_EQ(spec(2, 40), "");
  bool sawChoice = false;
  // Entries whose SpecEntryKind is 1 are list choices; in set 5, all of them except the track and
  // the description must read "-1".
  for (int pos = store::SpecSetStart(5); pos < store::SpecSetStart(6); ++pos)
    if (store::SpecEntryKind()[pos] == 1 && pos != specPos(5, 0) && pos != specPos(5, 2)) {
      EXPECT_EQ(state.specs[pos], "-1") << pos;
      sawChoice = true;
    }
  // sawChoice makes sure the loop actually checked at least one list choice.
  EXPECT_TRUE(sawChoice);
}

TEST_F(NewTestFormTest, StartPreparesTheNewTestAndCancelPutsEverythingBack) {
  writeIndex({7});
  // The master specs replace the logger specs the current test carries.
  channels::LoggerSpecs master = channels::loggerSpecsOf(state);
  master.fields[2] = "3";
  ASSERT_TRUE(channels::writeMasterFile(channels::masterFilePath(state), master));
  // start() copies these set-3 values into set 5: 3/9 to 5/47, 3/10 to 5/30 and 3/11 to 5/26. It
  // also overwrites 3/25 with the start date.
  spec(3, 8) = "1320";
  spec(3, 9) = "12.1";
  spec(3, 10) = "8.2";
  spec(3, 11) = "110";
  spec(3, 25) = "01/02/2020";
  // A whole copy of the state, so that restore() can be compared against it.
  const shell::AppState before = state;

  NewTestForm form(state, prompts);
  form.fields.testName = "Race 5";
  form.fields.typeOfRun = 0;
  form.fields.track = "Hill Top";
  form.fields.description = "Qualifying";
  form.fields.comments = "new tires";
  const auto cfg = form.start(kAfternoon);
  ASSERT_TRUE(cfg);
  EXPECT_EQ(*cfg, prog("vnxdata/Club/Race 5.CFG"));
  EXPECT_EQ(state.specs[2], "3");
  EXPECT_EQ(spec(3, 7), "4");  // "Type Not Used" finds runs as Custom
  EXPECT_EQ(spec(5, 0), "Hill Top");
  // The run number is one past the single indexed run, 7.
  EXPECT_EQ(spec(5, 1), "8");
  EXPECT_EQ(spec(5, 2), "Qualifying");
  EXPECT_EQ(spec(5, 47), "12.1");
  EXPECT_EQ(spec(5, 30), "8.2");
  EXPECT_EQ(spec(5, 26), "110");
  EXPECT_EQ(spec(3, 25), "12/03/2026");
  EXPECT_EQ(spec(3, 24), "3:07 pm");
  EXPECT_EQ(state.comments.TestComments, "new tires");
  // Remembered for the next test.
  EXPECT_NE(readBytes(prog("tracks.qrl")).find("Hill Top"), std::string::npos);
  EXPECT_NE(readBytes(prog("runtype.qrl")).find("Qualifying"), std::string::npos);

  // restore() puts back the specs, the current test path and the comments.
  form.restore();
  EXPECT_EQ(state.specs, before.specs);
  EXPECT_EQ(state.CurrentTestPath, before.CurrentTestPath);
  EXPECT_EQ(state.comments.TestComments, "dry");
}

TEST_F(NewTestFormTest, TwoRecordingsNeverShareARunNumberSilently) {
  writeIndex({8, 7});
  state.CurrentTestPath = prog("vnxdata/Club/Race 9.CFG").string();
  // The current test's CFG is created empty on disk before its run is entered in the index.
  writeBytes(state.CurrentTestPath, "");
  // Offered 8 (say, before another recording took it): moves on to 9.
  spec(5, 1) = "8";
  // With runs 8 and 7 indexed, the offered 8 moves on to 9. The new record becomes the front entry
  // with sequence 3, one past the two existing entries.
  ASSERT_TRUE(enterRunIndex(state, true, prompts));
  EXPECT_EQ(spec(5, 1), "9");
  EXPECT_TRUE(shown("Run # 8 was taken by another recording meanwhile; this run is Run # 9."));
  auto index = store::readRunIndex(state.programFolder);
  ASSERT_TRUE(index);
  EXPECT_EQ(index->records.front().runNumber, "9");
  EXPECT_EQ(index->records.front().sequenceText, "3");

  // Chosen by the user: kept, but never without a word.
  prompts = {};
  spec(5, 1) = "7";
  // With false passed, the duplicate 7 is entered as given after a message, and the index grows to
  // four records.
  ASSERT_TRUE(enterRunIndex(state, false, prompts));
  EXPECT_TRUE(shown("Found duplicate Run #."));
  index = store::readRunIndex(state.programFolder);
  EXPECT_EQ(index->records.front().runNumber, "7");
  EXPECT_EQ(index->records.size(), 4u);
}

TEST_F(NewTestFormTest, FileNewAsksToSaveChangesFirst) {
  // TestChanged is not set here, so nothing is asked.
  EXPECT_EQ(askSaveBeforeNewTest(state, prompts), SaveFirst::Continue);
  EXPECT_TRUE(prompts.asked.empty());  // nothing changed, nothing asked
  state.TestChanged = 1;
  struct Case {
    Answer answer;
    std::string path;
    SaveFirst expected;
  };
  const std::string own = prog("vnxdata/Club/Race 4.CFG").string();
  // Cancel stops and No continues without saving. Yes saves and continues when the test has its
  // own file, but with an empty path or a path in EXAMPLES it answers SaveAs instead.
  for (const Case& c : {Case{Answer::Cancel, own, SaveFirst::Stop},
                        Case{Answer::No, own, SaveFirst::Continue},
                        Case{Answer::Yes, "", SaveFirst::SaveAs},
                        Case{Answer::Yes, prog("vnxdata/EXAMPLES/Demo.CFG").string(),
                             SaveFirst::SaveAs},
                        Case{Answer::Yes, own, SaveFirst::Continue}}) {
    prompts = {};
    prompts.answers.push_back(c.answer);
    state.CurrentTestPath = c.path;
    EXPECT_EQ(askSaveBeforeNewTest(state, prompts), c.expected);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text,
              "Do you want to save your changes to Race 4.CFG before starting a New Test ?");
  }
  EXPECT_TRUE(fs::exists(own));  // Yes saved the test to its own file
}

TEST(NewTestTime, IsShownAsHoursAndMinutesWithAmOrPm) {
  // Hour 0 reads as 12 am and hour 12 as 12 pm; hours carry no leading zero, while minutes keep
  // two digits.
  EXPECT_EQ(newTestTimeText({2026, 1, 1, 0, 5, 0}), "12:05 am");
  EXPECT_EQ(newTestTimeText({2026, 1, 1, 12, 0, 0}), "12:00 pm");
  EXPECT_EQ(newTestTimeText({2026, 1, 1, 9, 30, 0}), "9:30 am");
  EXPECT_EQ(newTestTimeText({2026, 1, 1, 23, 59, 0}), "11:59 pm");
}

}  // namespace
}  // namespace vnx::logger
