// The engine log book and general engine notes models on a program folder
// seeded with the shipped data files: the jet formula and its suggestion, the
// comparison run from the run list, jet columns, volumes, limits and New.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <filesystem>

#include "core/common/atomic_file.h"
#include "core/common/text_file.h"
#include "core/specs/engine_log_screen.h"
#include "core/specs/engine_notes_screen.h"
#include "core/store/run_index.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"
#include "fake_prompts.h"
#include "store_spec_file_support.h"

namespace vnx::specs {
namespace {

namespace fs = std::filesystem;
using common::Answer;

// Goes two folders up from the test data directory and takes its "data" folder; the fixture copies
// all of it into each test's temporary program folder.
fs::path shippedData() {
  return fs::path(VNX_TEST_DATA_DIR).parent_path().parent_path() / "data";
}

// Returns a writable reference into the flat spec array at the position specPos gives for a set
// and field, so one call serves both for seeding and for checking; the index is not range checked.
std::string& field(shell::AppState& state, int set, int f) {
  return state.specs[static_cast<std::size_t>(store::specPos(set, f))];
}

// Each listed jet goes to a diameter and back within 0.1 % of itself, e.g. 80 must come back
// between 79.92 and 80.08.
TEST(JetFormula, DiameterRoundTripsAndUnreachableNumbersEnd) {
  for (double jet : {40.0, 60.0, 72.0, 80.0, 95.0, 110.0}) {
    const auto d = jetDiameterOf(jet);
    ASSERT_TRUE(d) << jet;
    EXPECT_NEAR(jetNumberOf(*d), jet, jet * 0.001) << jet;
  }
  EXPECT_EQ(jetDiameterOf(0), 0.0);
  // The formula peaks below 120: the search must give up, not loop.
  EXPECT_FALSE(jetDiameterOf(120));
  // Both 120 and 500 give no diameter, so any jet from 120 up counts as one the formula cannot
  // reach.
  EXPECT_FALSE(jetDiameterOf(500));
  EXPECT_FALSE(suggestedJet(1.0, 0, 0, 150));
}

// The expected jet counts are carburettors times barrels (Dual 4 gives 8, Triple 2 gives 6);
// injection gives 0, and the words need not come in the usual order.
TEST(JetFormula, CarburettorCountsAndColours) {
  struct Case {
    const char* text;
    int jets;
  };
  const Case cases[] = {{"Single 4 Barrel", 4},
                        {"Dual 4 Barrel", 8},
                        {"Dual 2 Barrel", 4},
                        {"Triple 2 Barrel", 6},
                        {"Electronic Fuel Injection", 0},
                        {"Barrel Dual Single", 8}};
  for (const Case& c : cases) EXPECT_EQ(carburettorsOf(c.text).jets(), c.jets) << c.text;

  // Colour follows the distance from the reference: equal is Black, 2 % off is Red, 5 % off either
  // way is LightRed, and a reference of 0 stays Black.
  EXPECT_EQ(jetColour(80, 80), JetColour::Black);
  EXPECT_EQ(jetColour(81.6, 80), JetColour::Red);     // 2 %
  EXPECT_EQ(jetColour(84, 80), JetColour::LightRed);  // 5 %
  EXPECT_EQ(jetColour(76, 80), JetColour::LightRed);
  EXPECT_EQ(jetColour(90, 0), JetColour::Black);
}

class EngineScreensTest : public ::testing::Test {
 protected:
  // Each test gets its own folder holding the shipped data plus an empty "vnxdata" folder, which
  // is where writeComparison saves the comparison file.
  EngineScreensTest() : folder_(store::testing::uniqueTempFolder("vnx-engine-")) {
    fs::copy(shippedData(), folder_, fs::copy_options::recursive);
    fs::create_directories(folder_ / "vnxdata");
    state_.programFolder = folder_;
    const auto& kinds = store::SpecEntryKind();
    // Fields 0 to 149 of sets 2 and 8 start blank: fields whose entry kind is 1 get "-1" and the
    // rest get an empty string, and positions past the end of the spec array are skipped.
    for (int set : {2, 8})
      for (int f = 0; f < 150; ++f) {
        const auto pos = static_cast<std::size_t>(store::specPos(set, f));
        if (pos < state_.specs.size()) state_.specs[pos] = kinds[pos] == 1 ? "-1" : "";
      }
    // Standard weather for the current test; writeComparison uses the same values unless it is
    // given another barometer, so the two sides differ only where a test wants them to.
    setWeather(state_, "29.92", "70", "40");
  }
  ~EngineScreensTest() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // Writes fields 0 to 4 of set 3; fields 0 and 4 are the same in every call, and only the
  // barometer, temperature and humidity arguments vary.
  static void setWeather(shell::AppState& s, const char* baro, const char* temp, const char* rh) {
    field(s, 3, 0) = "0";
    field(s, 3, 1) = baro;
    field(s, 3, 2) = temp;
    field(s, 3, 3) = rh;
    field(s, 3, 4) = "500";
  }

  // A comparison test with jets 80 (first side) and 84 (second) on a dual
  // four-barrel, written and entered as sequence 1 of the run list.
  fs::path writeComparison(const char* baro = "29.92") {
    // A separate state starts from a copy of the current specs, so the comparison file can be
    // built without touching state_.
    shell::AppState other;
    other.programFolder = folder_;
    other.specs = state_.specs;
    setWeather(other, baro, "70", "40");
    // Same fuel item and jets as sameValvesAndFuel: fields 1-4 get 80, fields 5-8 get 84 and
    // fields 9-12 get 4.
    field(other, 8, 0) = "1";
    for (int k = 1; k <= 4; ++k) {
      field(other, 8, k) = "80";
      field(other, 8, 4 + k) = "84";
      field(other, 8, 8 + k) = "4";
    }
    // A marker value that the log shows in row 37 once this file has been loaded as the
    // comparison.
    field(other, 3, 5) = "1234";
    const fs::path cfg = folder_ / "vnxdata" / "Earlier Run.CFG";
    // A separate FakePrompts keeps questions from the save out of prompts_.asked, which tests
    // count.
    test::FakePrompts quiet;
    EXPECT_FALSE(store::SaveSpecFile(other, store::SaveMode::Named, cfg.string(), quiet).failed);
    // A run list with one record, sequence 1, pointing at the saved file; typing "1" into row 20
    // of the log finds the comparison through it.
    store::RunIndex index;
    store::RunRecord r;
    r.sequence = 1;
    r.sequenceText = "1";
    r.runNumber = "1";
    r.path = cfg.string();
    index.records.push_back(r);
    EXPECT_TRUE(store::writeRunIndex(folder_, index));
    return cfg;
  }

  // Gives the current test the fuel item and jets of the comparison, so that with equal weather
  // the suggestion should equal the comparison's jets.
  void sameValvesAndFuel() {
    field(state_, 8, 0) = "1";  // Dual 4 Barrel
    for (int k = 1; k <= 4; ++k) {
      field(state_, 8, k) = "80";
      field(state_, 8, 4 + k) = "84";
      field(state_, 8, 8 + k) = "4";
    }
  }

  fs::path folder_;
  shell::AppState state_;
  test::FakePrompts prompts_;
};

// Equal weather and equal fuel system: rows 21-24 show the comparison's first four jets and rows
// 29-32 suggest the same 80s.
TEST_F(EngineScreensTest, IdenticalWeatherSuggestsTheComparisonJets) {
  writeComparison();
  sameValvesAndFuel();
  auto log = openEngineLogScreen(state_, prompts_);
  EXPECT_TRUE(log->leaveRow(20, "1"));
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(log->row(21 + k)->text, "80");
    EXPECT_EQ(log->row(29 + k)->text, "80") << k;
    EXPECT_EQ(log->row(33 + k)->text, "84") << k;
    EXPECT_EQ(log->colourOf(29 + k), JetColour::Black);
    EXPECT_TRUE(log->row(1 + k)->visible);
  }
  EXPECT_EQ(log->row(43)->text, ".06");
  EXPECT_EQ(log->row(44)->text, ".06");
  EXPECT_EQ(log->row(37)->text, "1234");

  // A jet entered 2 % and 5 % away from what the air asks for.
  log->leaveRow(1, "82");
  EXPECT_EQ(log->colourOf(29), JetColour::Red);
  log->leaveRow(1, "84");
  EXPECT_EQ(log->colourOf(29), JetColour::LightRed);
  EXPECT_TRUE(prompts_.asked.empty());
}

TEST_F(EngineScreensTest, ThinnerAirSuggestsSmallerJets) {
  // The comparison was run at 31.50 against today's 29.92, and the suggested first jet must come
  // out below its 80.
  writeComparison("31.50");
  sameValvesAndFuel();
  auto log = openEngineLogScreen(state_, prompts_);
  log->leaveRow(20, "1");
  EXPECT_LT(std::stoi(log->row(29)->text), 80);
}

TEST_F(EngineScreensTest, MissingOrDamagedComparisonEmptiesTheValues) {
  const fs::path cfg = writeComparison();
  sameValvesAndFuel();
  auto log = openEngineLogScreen(state_, prompts_);
  log->leaveRow(20, "1");
  ASSERT_EQ(log->row(21)->text, "80");

  // A sequence the run list does not have.
  log->leaveRow(20, "7");
  EXPECT_EQ(log->row(21)->text, "");
  EXPECT_EQ(log->row(37)->text, "");
  EXPECT_EQ(log->row(29)->text, "0");

  // Back to the listed run, then its file goes missing, then it is damaged.
  log->leaveRow(20, "1");
  ASSERT_EQ(log->row(21)->text, "80");
  fs::rename(cfg, folder_ / "moved.CFG");
  // Leaving any row reads the comparison file again, which is how the renamed file is noticed; the
  // second shown pair then reports it.
  log->leaveRow(2, "81");
  EXPECT_EQ(log->row(21)->text, "");
  const auto shown = log->shown();
  EXPECT_EQ(shown[1].second, "File:  Not Found");

  // A file that exists but is not a spec file empties the rows and also the comparison specs kept
  // in state_.compare.
  common::writeFileAtomic(cfg, "not a spec file at all\r\n");
  log->leaveRow(2, "80");
  EXPECT_EQ(log->row(21)->text, "");
  EXPECT_EQ(state_.compare.specs[static_cast<std::size_t>(store::specPos(3, 5))], "");
}

TEST_F(EngineScreensTest, FuelSystemMismatchAndJetColumns) {
  writeComparison();
  sameValvesAndFuel();
  // Item 0 is Single 4 Barrel: row 2 is shown and row 3 hidden, while the comparison file was
  // saved with item 1.
  field(state_, 8, 0) = "0";  // Single 4 Barrel: columns 1 and 2
  auto log = openEngineLogScreen(state_, prompts_);
  EXPECT_TRUE(log->row(2)->visible);
  EXPECT_FALSE(log->row(3)->visible);
  log->leaveRow(20, "1");
  // The differing fuel system gives exactly one question and "n/a" in place of the suggestion.
  ASSERT_EQ(prompts_.asked.size(), 1u);
  EXPECT_NE(prompts_.asked[0].text.find("Fuel System Type from Seq #1 is not the same"),
            std::string::npos);
  EXPECT_EQ(log->row(29)->text, "n/a");
  log->leaveRow(2, "82");
  // A second row change does not ask again while this window stays open.
  EXPECT_EQ(prompts_.asked.size(), 1u);  // once while the window is open

  // Item 8 on row 0 hides all eight jet rows.
  log->chooseItem(0, 8);  // fuel injection: no jet columns
  for (int k = 1; k <= 8; ++k) EXPECT_FALSE(log->row(k)->visible) << k;
}

TEST_F(EngineScreensTest, UnreachableComparisonJetGivesNoSuggestion) {
  writeComparison();
  sameValvesAndFuel();
  auto log = openEngineLogScreen(state_, prompts_);
  log->leaveRow(20, "1");
  // Limits stop typing a jet the formula cannot reach; an older file may hold one.
  EXPECT_FALSE(log->leaveRow(1, "500"));
  EXPECT_NE(prompts_.asked.back().text.find("Jet #1 Pri = 500.  Value must be between 0 and 120 ."),
            std::string::npos)
      << prompts_.asked.back().text;
  // The saved comparison is opened, given 130 in set 8 field 1 and saved back over itself, which
  // gets a value past the limits into the file without typing it.
  shell::AppState old;
  old.programFolder = folder_;
  test::FakePrompts quiet;
  const fs::path cfg = folder_ / "vnxdata" / "Earlier Run.CFG";
  ASSERT_FALSE(store::OpenSpecFile(old, store::OpenMode::Named, cfg.string(), quiet).failed);
  field(old, 8, 1) = "130";
  ASSERT_FALSE(store::SaveSpecFile(old, store::SaveMode::OwnFile, "", quiet).failed);
  // Leaving a row reloads the comparison: 130 is shown as it is, it gets "n/a" because the formula
  // cannot reach it, and the second jet's suggestion of 80 is unaffected.
  log->leaveRow(2, "81");
  EXPECT_EQ(log->row(21)->text, "130");
  EXPECT_EQ(log->row(29)->text, "n/a");
  EXPECT_EQ(log->row(30)->text, "80");
}

TEST_F(EngineScreensTest, NewErasesAllTabsButTheComparisonAndCloseCopiesIntoNotes) {
  sameValvesAndFuel();
  field(state_, 8, 20) = "3";
  field(state_, 8, 114) = "108 ATDC";
  state_.comments.EngineComments = "fresh rebuild";
  auto log = openEngineLogScreen(state_, prompts_);
  // The log's rows are spread over three tabs; row 55 lies on tab 1 and row 140 on tab 2.
  EXPECT_EQ(log->tabs().size(), 3u);
  EXPECT_EQ(log->tabOfRow(55), 1);
  EXPECT_EQ(log->tabOfRow(140), 2);
  // Closing copies set 8 field 114 into set 2 field 15.
  log->close();
  EXPECT_EQ(field(state_, 2, 15), "108 ATDC");

  auto again = openEngineLogScreen(state_, prompts_);
  // Answering No to the question keeps every spec; Yes empties the rows, sets row 0 back to item
  // -1 and clears the engine comments, but row 20 keeps its "3".
  prompts_.answers.push_back(Answer::No);
  EXPECT_FALSE(again->newSpecs());
  EXPECT_EQ(field(state_, 8, 1), "80");
  prompts_.answers.push_back(Answer::Yes);
  EXPECT_TRUE(again->newSpecs());
  EXPECT_EQ(again->row(1)->text, "");
  EXPECT_EQ(again->row(0)->item, -1);
  EXPECT_EQ(again->row(20)->text, "3");
  EXPECT_EQ(state_.comments.EngineComments, "");
}

// The expected 351.9 matches pi/4 x 4^2 x 3.5 x 8 = 351.86 with one decimal; 72.1 matches 5767 / 8
// / (11 - 1) = 72.09.
TEST_F(EngineScreensTest, NotesVolumesFollowTheRows) {
  field(state_, 2, 1) = "4";
  field(state_, 2, 2) = "8";
  field(state_, 2, 3) = "3.5";
  field(state_, 2, 5) = "11";
  state_.prefs.prefs[shell::kPrefDecimals] = 1;
  auto notes = openEngineNotesScreen(state_, prompts_);
  // Looks up a key in the notes' shown pairs; "?" marks a key that is missing.
  auto value = [&](std::string_view key) {
    for (const auto& [k, v] : notes->shown())
      if (k == key) return v;
    return std::string("?");
  };
  EXPECT_EQ(value("displacement_cid"), "351.9");
  EXPECT_EQ(value("displacement_cc"), "5767.0");
  EXPECT_EQ(value("chamber_cc"), "72.1");
  EXPECT_EQ(notes->caption(), "General Engine Notes");
  EXPECT_EQ(notes->row(1)->caption, "Bore, in");
  EXPECT_EQ(notes->row(33)->caption, "Fuel System");
  EXPECT_FALSE(notes->row(12)->visible);

  // The value 0 is refused by the limits, so the chamber figure is kept.
  notes->leaveRow(5, "0");  // refused by its limits
  EXPECT_EQ(value("chamber_cc"), "72.1");
  // Clearing row 2 empties the displacement, but the chamber volume keeps its last value.
  notes->leaveRow(2, "");
  EXPECT_EQ(value("displacement_cid"), "");
  EXPECT_EQ(value("chamber_cc"), "72.1");
  // With no stroke nothing is renewed.
  notes->leaveRow(3, "");
  notes->leaveRow(2, "4");
  EXPECT_EQ(value("displacement_cid"), "");

  // Choosing item 1 on row 33 changes the caption and help of row 34.
  notes->chooseItem(33, 1);
  EXPECT_EQ(notes->row(34)->caption, "EFI System");
  EXPECT_NE(notes->row(34)->help.find("electronic fuel injection system"), std::string::npos);
}

TEST_F(EngineScreensTest, NotesLimitsUseTheirOwnWording) {
  auto notes = openEngineNotesScreen(state_, prompts_);
  // The notes' messages use the row's own name followed by "you entered"; the lower limit of valve
  // lift is printed with two decimals.
  EXPECT_FALSE(notes->leaveRow(11, "30"));
  EXPECT_EQ(prompts_.asked.back().text,
            "Flywheel Diameter you entered = 30.  Value must be between 0 and 20 .");
  EXPECT_FALSE(notes->leaveRow(24, "2"));
  EXPECT_EQ(prompts_.asked.back().text,
            "Valve Lift Intake you entered = 2.  Value must be between 0.00 and 1.5 .");
  // Accepted values are reformatted: ".7" becomes ".700", and in row 2 7.6 rounds to 8.
  EXPECT_TRUE(notes->leaveRow(24, ".7"));
  EXPECT_EQ(notes->row(24)->text, ".700");
  EXPECT_TRUE(notes->leaveRow(2, "7.6"));
  EXPECT_EQ(notes->row(2)->text, "8");
}

TEST_F(EngineScreensTest, NewEngineAsksAndErasesNotesAndDetails) {
  field(state_, 2, 1) = "4";
  field(state_, 2, 41) = "E-17";
  field(state_, 8, 1) = "80";
  state_.comments.EngineComments = "notes";
  state_.EngineSpecPath = (folder_ / "Engine" / "Big").string();
  auto notes = openEngineNotesScreen(state_, prompts_);
  // The engine number shown is set 2 field 41.
  EXPECT_EQ(notes->engineNumber(), "E-17");
  prompts_.answers = {Answer::Yes};
  // The number may only be changed once the question has been answered Yes; changing it marks the
  // engine as changed.
  EXPECT_TRUE(notes->askChangeEngineNumber());
  notes->setFromCalculator(41, "E-18");
  EXPECT_EQ(notes->engineNumber(), "E-18");
  EXPECT_TRUE(state_.engineChanged);

  // Changed specs: Cancel at the save question stops the erase.
  prompts_.answers = {Answer::Yes, Answer::Cancel};
  EXPECT_FALSE(notes->newEngine());
  EXPECT_EQ(notes->row(1)->text, "4");
  // Yes then No erases the notes rows, the engine number, set 8, the engine comments and the
  // engine file path, clears engineChanged and marks the test as changed.
  prompts_.answers = {Answer::Yes, Answer::No};
  EXPECT_TRUE(notes->newEngine());
  EXPECT_EQ(notes->row(1)->text, "");
  EXPECT_EQ(notes->engineNumber(), "");
  EXPECT_EQ(field(state_, 8, 1), "");
  EXPECT_EQ(state_.comments.EngineComments, "");
  EXPECT_EQ(state_.EngineSpecPath, "");
  EXPECT_FALSE(state_.engineChanged);
  EXPECT_EQ(state_.TestChanged, 1);
}

TEST_F(EngineScreensTest, EngineSpecFileRoundTrip) {
  field(state_, 2, 1) = "4.03";
  field(state_, 2, 3) = "3.75";
  fs::create_directories(folder_ / "Engine");
  const fs::path file = folder_ / "Engine" / "Small Block";
  auto notes = openEngineNotesScreen(state_, prompts_);
  // Saving and then reopening the same file brings back the stored 4.03 over the 4.1 typed in
  // between.
  ASSERT_TRUE(notes->saveEngineAs(file.string()));
  notes->leaveRow(1, "4.1");
  ASSERT_TRUE(notes->openEngineFile(file.string()));
  EXPECT_EQ(notes->row(1)->text, "4.03");
  EXPECT_EQ(notes->row(3)->text, "3.75");
}

}  // namespace
}  // namespace vnx::specs
