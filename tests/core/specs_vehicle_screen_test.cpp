// The vehicle specs screen model on a program folder seeded with the shipped
// data files: list rules, aerodynamics, gear rows, example transmissions,
// vehicle spec files and closing.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "core/common/number_text.h"
#include "core/common/text_file.h"
#include "core/specs/vehicle_screen.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"
#include "fake_prompts.h"
#include "store_spec_file_support.h"

namespace vnx::specs {
namespace {

namespace fs = std::filesystem;
using common::Answer;

// The fixture copies this whole folder into each test's program folder.
fs::path shippedData() {
  return fs::path(VNX_TEST_DATA_DIR).parent_path().parent_path() / "data";
}

// Lets tests that build their own AppState seed or read any set and field.
std::string& field(shell::AppState& state, int set, int f) {
  return state.specs[static_cast<std::size_t>(store::specPos(set, f))];
}

class VehicleScreenTest : public ::testing::Test {
 protected:
  // Builds a fresh program folder from the shipped data plus an empty Vehicle folder. Set 4 is
  // then seeded as a 3200 lb, six-gear vehicle, and set 2 gets the bore, cylinders and stroke used
  // for displacement.
  VehicleScreenTest() : folder_(store::testing::uniqueTempFolder("vnx-vehicle-")) {
    fs::copy(shippedData(), folder_, fs::copy_options::recursive);
    fs::create_directories(folder_ / "Vehicle");
    state_.programFolder = folder_;
    // Clears fields 0 to 19 of set 4. Fields whose store::SpecEntryKind is 1 start at "-1"; the
    // rest start empty.
    for (int f = 0; f < 20; ++f) {
      const auto pos = static_cast<std::size_t>(store::specPos(4, f));
      state_.specs[pos] = store::SpecEntryKind()[pos] == 1 ? "-1" : "";
    }
    field(state_, 4, 0) = "3200";
    field(state_, 4, 1) = "4.11";
    field(state_, 4, 2) = "13.1";
    field(state_, 4, 3) = "13.4";
    field(state_, 4, 4) = "0";
    field(state_, 4, 5) = "0";
    // Item 6 of the type list is "User Defined 6 Speed", as the loading test confirms.
    field(state_, 4, 8) = "6";
    field(state_, 4, 9) = "0";
    field(state_, 4, 10) = "1";
    // Six ratios, each lower than the one before, go into fields 11 to 16.
    const char* gears[] = {"2.95", "1.94", "1.34", "1.00", "0.80", "0.63"};
    for (int g = 0; g < 6; ++g) field(state_, 4, 11 + g) = gears[g];
    field(state_, 2, 1) = "4.00";  // bore
    field(state_, 2, 2) = "8";     // cylinders
    field(state_, 2, 3) = "3.48";  // stroke
  }
  // Passes an error_code so a failed removal does not throw from the destructor.
  ~VehicleScreenTest() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }

  // fromNewTest decides whether close() writes the test file, as the closing test shows.
  std::unique_ptr<VehicleScreen> open(bool fromNewTest = false) {
    return openVehicleScreen(state_, prompts_, fromNewTest);
  }
  // Gear g is row 10 + g, so rows 11 to 16 are gears 1 to 6.
  static std::vector<int> visibleGears(const VehicleScreen& s) {
    std::vector<int> shown;
    for (int g = 1; g <= 6; ++g)
      if (s.row(10 + g)->visible) shown.push_back(g);
    return shown;
  }
  // Returns the index of the exact text in the row's list, or -1 if it is absent.
  static int itemNamed(const VehicleScreen& s, int row, std::string_view text) {
    const auto& items = s.row(row)->items;
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i] == text) return static_cast<int>(i);
    return -1;
  }

  fs::path folder_;
  shell::AppState state_;
  test::FakePrompts prompts_;
};

TEST(VehicleRules, AerodynamicsTable) {
  struct Case {
    const char* text;
    double area;
    double drag;
  };
  // The first table word that matches wins, in exact case. "late model" matches nothing and gets
  // the same 22 and 0.5 as "Sedan / Coupe". "Very Good" is not read as "V Good", so that row
  // differs from the first case.
  const Case cases[] = {
      {"V Good Late Model", 20, 0.32},
      {"Sedan / Coupe", 22, 0.5},
      {"Good Bomber", 23, 0.495},
      {"Poor Race Truck", 29, 0.65},
      {"GoCart / Kart", 10, 0.8},
      {"Formula 1 / Open Wheel", 17, 0.9},
      {"Winston Cup Stock Car", 22, 0.38},
      // The first word of the table wins; the words are matched in exact case.
      {"Late Model Bomber", 23, 0.55},
      {"late model", 22, 0.5},
      // "V Good" is not "Good" and a word in the middle is not a prefix.
      {"Very Good Late Model", 20, 0.4},
  };
  for (const Case& c : cases) {
    // Each case checks both the frontal area and the drag.
    const Aerodynamics a = aerodynamicsOf(c.text);
    EXPECT_DOUBLE_EQ(a.frontalArea, c.area) << c.text;
    EXPECT_NEAR(a.drag, c.drag, 1e-12) << c.text;
  }
}

TEST(VehicleRules, DisplacementFromEngineNotes) {
  struct Case {
    const char* bore;
    const char* cylinders;
    const char* stroke;
    const char* shown;
  };
  // 0.7854 × 4.00² × 3.48 × 8 = 349.848, shown as 349.8. 0.7854 × 3.25² × 3.5 × 4 = 116.14, shown
  // as 116.1. A zero bore, zero cylinders or empty stroke shows nothing.
  const Case cases[] = {
      {"4.00", "8", "3.48", "349.8"},  // 0.7854 * 16 * 3.48 * 8 = 349.85
      {"3.25", "4", "3.5", "116.1"},  {"0", "8", "3.48", ""},
      {"4.00", "0", "3.48", ""},      {"4.00", "8", "", ""},
  };
  for (const Case& c : cases) {
    shell::AppState state;
    field(state, 2, 1) = c.bore;
    field(state, 2, 2) = c.cylinders;
    field(state, 2, 3) = c.stroke;
    // displacementText reads bore, cylinders and stroke only from the specs passed in.
    EXPECT_EQ(displacementText(state.specs), c.shown) << c.bore << " " << c.stroke;
  }
}

TEST(VehicleRules, ExampleTransmissionRecords) {
  std::string bytes;
  // The first 34 lines are headings and are skipped.
  for (int i = 0; i < 34; ++i) bytes += "heading\r\n";
  // Each record is 8 lines: name, efficiency and six ratios.
  bytes += "Auto 2 Spd\r\n4\r\n1.76\r\n1.00\r\n0\r\n0\r\n0\r\n0\r\n";
  bytes += "5 Spd Box\r\n2\r\n3.35\r\n1.99\r\n0\r\n1.00\r\n0.68\r\n0\r\n";
  bytes += "Cut Short\r\n1\r\n2.20\r\n";  // ends inside its record
  // "Cut Short" ends inside its record and is dropped.
  const auto records = parseExampleTransmissions(bytes);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].name, "Auto 2 Spd");
  EXPECT_TRUE(records[0].converter());
  EXPECT_EQ(records[0].gears(), 2);
  EXPECT_EQ(records[0].efficiency, 4);
  EXPECT_FALSE(records[1].converter());
  // Gear 3 is 0, but gears() counts up to ratio 0.68, the fifth.
  EXPECT_EQ(records[1].gears(), 5);  // the highest gear that is not 0
  EXPECT_DOUBLE_EQ(records[1].ratios[4], 0.68);
  // A file shorter than the headings gives no records.
  EXPECT_TRUE(parseExampleTransmissions("only\r\na heading\r\n").empty());
}

TEST(VehicleRules, ShippedTransmissionsAreUsable) {
  const auto bytes = common::readFileBytes(shippedData() / "exmp" / "TRANS");
  ASSERT_TRUE(bytes);
  const auto records = parseExampleTransmissions(*bytes);
  // Checks the shipped file, not a made-up one, so every example the screen offers can be used.
  ASSERT_GE(records.size(), 8u);
  const auto efficiencies = common::readLines(shippedData() / "COMBO" / "CMB4-10");
  ASSERT_TRUE(efficiencies);
  std::set<std::string> names;
  for (const auto& t : records) {
    SCOPED_TRACE(t.name);
    EXPECT_TRUE(names.insert(t.name).second);
    EXPECT_GE(t.efficiency, 0);
    // efficiency indexes the CMB4-10 lines, whose last line is the end mark, so it must stay below
    // size − 1.
    EXPECT_LT(t.efficiency, static_cast<int>(efficiencies->size()) - 1);  // before "-9999"
    // Gears 1 to n without gaps, each lower than the one before.
    ASSERT_GE(t.gears(), 2);
    // Ratios must strictly decrease.
    for (int g = 1; g < t.gears(); ++g)
      EXPECT_GT(t.ratios[static_cast<std::size_t>(g - 1)], t.ratios[static_cast<std::size_t>(g)]);
    EXPECT_GT(t.ratios[static_cast<std::size_t>(t.gears() - 1)], 0);
  }
}

TEST_F(VehicleScreenTest, LoadingShowsTheTestWithoutChangingIt) {
  // The first open only finds the index of "V Good Late Model" in row 5's list. The records and
  // TestChanged are then reset so the second open is checked on its own.
  field(state_, 4, 5) = std::to_string(itemNamed(*open(), 5, "V Good Late Model"));
  prompts_.clearRecords();
  state_.TestChanged = 0;
  auto screen = open();
  EXPECT_TRUE(prompts_.asked.empty());
  EXPECT_EQ(screen->caption(), "Vehicle Specs   [ Untitled ]");
  // An untitled vehicle still gets a path, Vehicle/Untitled.
  EXPECT_EQ(fs::path(state_.VehicleSpecPath), folder_ / "Vehicle" / "Untitled");
  // One row for each of set 4 fields 0 to 18.
  EXPECT_EQ(screen->rows().size(), 19u);
  EXPECT_EQ(screen->row(0)->caption, "Vehicle Weight, lbs");
  EXPECT_EQ(screen->row(0)->frame, "Vehicle Specs");
  EXPECT_EQ(screen->row(6)->frame, "Aerodynamics");
  EXPECT_EQ(screen->row(16)->frame, "Transmission");
  EXPECT_EQ(screen->row(18)->frame, "Engine Specs");
  EXPECT_EQ(screen->row(1)->calculator, 14);
  EXPECT_EQ(screen->row(17)->calculator, 37);

  // Row 8's list is the seven fixed types followed by the example transmissions.
  const auto& types = screen->row(8)->items;
  ASSERT_GE(types.size(), 15u);
  EXPECT_EQ(types[0], "Direct Drive (1:1 trans gear)");
  EXPECT_EQ(types[4], "User Defined 4 Speed");
  EXPECT_EQ(types[6], "User Defined 6 Speed");
  // Seeded field 8 = 6 selects this item.
  EXPECT_EQ(screen->row(8)->text, "User Defined 6 Speed");
  EXPECT_EQ(visibleGears(*screen), (std::vector<int>{1, 2, 3, 4, 5, 6}));

  // The aerodynamics item fills and locks its rows; the displacement is shown.
  EXPECT_EQ(screen->row(6)->text, ".32");
  // The aerodynamics item fills drag and area with no leading zero and locks both rows.
  EXPECT_EQ(screen->row(7)->text, "20");
  EXPECT_FALSE(screen->row(6)->enabled);
  EXPECT_FALSE(screen->row(7)->calculatorEnabled);
  EXPECT_EQ(screen->row(17)->text, "349.8");
  EXPECT_EQ(screen->shown(),
            (std::vector<std::pair<std::string, std::string>>{{"displacement", "349.8"}}));
  // Row 18 stays disabled while row 4 holds item 0.
  EXPECT_FALSE(screen->row(18)->enabled);
  // Filling rows by rule on opening counts as no change.
  EXPECT_EQ(state_.TestChanged, 0);
  EXPECT_FALSE(state_.vehicleChanged);

  // Back without touching anything keeps the test as it was.
  const auto before = state_.specs;
  // Closing without touching anything.
  screen->close();
  for (int f = 0; f < 20; ++f) {
    // Fields 6, 7 and 17 may be rewritten by the screen's rules; field 17 is checked separately
    // below.
    if (f == 6 || f == 7 || f == 17) continue;  // filled by the screen's rules
    EXPECT_EQ(state_.specs[store::specPos(4, f)], before[store::specPos(4, f)]) << f;
  }
  // The displacement shown is stored in field 17 on close.
  EXPECT_EQ(field(state_, 4, 17), "349.8");
}

TEST_F(VehicleScreenTest, MissingTransmissionFileLeavesTheFixedTypes) {
  // Removing the examples file leaves only the fixed types.
  fs::remove(folder_ / "exmp" / "TRANS");
  auto screen = open();
  ASSERT_EQ(prompts_.asked.size(), 1u);
  // One message is shown, and it names the path with a lower-case "trans".
  EXPECT_EQ(prompts_.asked[0].text,
            "Your file of Example Transmissions is missing from:\r\n\r\n    " +
                (folder_ / "exmp" / "trans").string());
  // Only the seven fixed types remain.
  EXPECT_EQ(screen->row(8)->items.size(), 7u);
}

TEST_F(VehicleScreenTest, DriveLayoutAndAerodynamicsRules) {
  auto screen = open();
  // Item 4 of row 4 enables row 18 and its calculator.
  screen->chooseItem(4, 4);
  EXPECT_TRUE(screen->row(18)->enabled);
  EXPECT_TRUE(screen->row(18)->calculatorEnabled);
  // The primary ratio is taken as typed.
  EXPECT_TRUE(screen->leaveRow(18, "2.5 chain"));
  EXPECT_EQ(screen->row(18)->text, "2.5 chain");
  // Item 1 disables row 18 again.
  screen->chooseItem(4, 1);
  EXPECT_FALSE(screen->row(18)->enabled);

  // An aerodynamics item locks rows 6 and 7 with its table values; item 0 unlocks them.
  screen->chooseItem(5, itemNamed(*screen, 5, "Poor Race Truck"));
  EXPECT_EQ(screen->row(6)->text, ".65");
  EXPECT_EQ(screen->row(7)->text, "29");
  EXPECT_FALSE(screen->row(7)->enabled);
  screen->chooseItem(5, 0);
  EXPECT_TRUE(screen->row(6)->enabled);
  EXPECT_TRUE(screen->row(7)->calculatorEnabled);
  // Choosing items counts as a change to both the test and the vehicle.
  EXPECT_EQ(state_.TestChanged, 1);
  EXPECT_TRUE(state_.vehicleChanged);
}

TEST_F(VehicleScreenTest, ValidationNamesTheRowsCaption) {
  auto screen = open();
  screen->enterRow(0);
  // The weight limits of 100 and 9999 come from the definitions file.
  EXPECT_FALSE(screen->leaveRow(0, "20000"));
  EXPECT_EQ(prompts_.asked.back().text,
            "Vehicle Weight, lbs you entered = 20000.  Value must be between 100 and 9999 .");
  // The refused value gives way to the previous 3200.
  EXPECT_EQ(screen->row(0)->text, "3200");
  EXPECT_TRUE(screen->leaveRow(0, "2850.6 lbs"));
  // The leading number 2850.6 is kept and rounded to 2851 on this whole-number row.
  EXPECT_EQ(screen->row(0)->text, "2851");
  // Gear 1 refuses 12 and keeps 2.95.
  EXPECT_FALSE(screen->leaveRow(11, "12"));
  EXPECT_EQ(screen->row(11)->text, "2.95");
}

TEST_F(VehicleScreenTest, UserDefinedTypeHidesGearsAndKeepsThem) {
  auto screen = open();
  // A four-speed user type hides gears 5 and 6 but keeps their text.
  screen->chooseItem(8, 4);
  EXPECT_EQ(visibleGears(*screen), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(screen->row(15)->text, "0.80");
  screen->chooseItem(8, 0);
  // Item 0 hides every gear row.
  EXPECT_TRUE(visibleGears(*screen).empty());
  screen->chooseItem(8, 4);
  // Closing saves hidden gears too, so fields 15 and 16 keep their ratios.
  screen->close();
  EXPECT_EQ(field(state_, 4, 8), "4");
  EXPECT_EQ(field(state_, 4, 15), "0.80");
  EXPECT_EQ(field(state_, 4, 16), "0.63");
}

TEST_F(VehicleScreenTest, GearRatioZeroUnderUserDefinedType) {
  auto screen = open();
  screen->chooseItem(8, 4);
  prompts_.clearRecords();

  // No: the ratio the row had is put back and the focus stays.
  screen->enterRow(11);
  // The answer is queued before leaving the row that asks.
  prompts_.answers.push_back(Answer::No);
  // No returns false, so focus stays on row 11, the old ratio comes back and the type is
  // unchanged.
  EXPECT_FALSE(screen->leaveRow(11, "0"));
  ASSERT_EQ(prompts_.questions().size(), 1u);
  EXPECT_EQ(prompts_.questions()[0].title, "Change # Transmission Gears");
  // A zero in gear 1 leaves no gears, so the message names Direct Drive.
  EXPECT_EQ(prompts_.questions()[0].text,
            "By setting this Gear Ratio to 0, the program will also zero out all gear ratios "
            "higher.  The transmission Type will be changed to:\r\n\r\n    Direct Drive\r\n\r\n"
            "Do you want to change this Gear Ratio anyway?");
  EXPECT_EQ(screen->row(11)->text, "2.95");
  EXPECT_EQ(screen->row(8)->item, 4);

  // Gear 3 to 0, Yes: two gears left.
  prompts_.answers.push_back(Answer::Yes);
  // Gear 3 set to 0 zeroes gears 3 and up, leaving two. The type becomes item 2, whose index
  // equals its gear count.
  EXPECT_TRUE(screen->leaveRow(13, "0"));
  EXPECT_NE(prompts_.questions().back().text.find("    User Specified 2 Speed\r\n"),
            std::string::npos);
  EXPECT_EQ(screen->row(8)->item, 2);
  EXPECT_EQ(visibleGears(*screen), (std::vector<int>{1, 2}));

  // Gear 1 to 0, Yes: Direct Drive, no gear rows.
  prompts_.answers.push_back(Answer::Yes);
  // Gear 1 set to 0 leaves item 0, Direct Drive.
  EXPECT_TRUE(screen->leaveRow(11, "0"));
  EXPECT_EQ(screen->row(8)->item, 0);
  EXPECT_TRUE(visibleGears(*screen).empty());

  // A ratio that is not 0 asks nothing.
  screen->chooseItem(8, 3);
  prompts_.clearRecords();
  // A ratio other than 0 under a user type needs no question.
  EXPECT_TRUE(screen->leaveRow(12, "2.10"));
  EXPECT_TRUE(prompts_.questions().empty());
}

TEST_F(VehicleScreenTest, ExampleTransmissionQuestion) {
  auto screen = open();
  // Examples follow the seven fixed types, so their indexes start at 7.
  const int powerglide = itemNamed(*screen, 8, "Auto 2 Spd Powerglide");
  ASSERT_GE(powerglide, 7);
  prompts_.clearRecords();

  // No: the type chosen before comes back, fields 9 to 16 untouched.
  prompts_.answers.push_back(Answer::No);
  // The preview shows name, converter, efficiency text and ratios; the ratio 1.00 is shown as "1".
  screen->chooseItem(8, powerglide);
  ASSERT_EQ(prompts_.questions().size(), 1u);
  EXPECT_EQ(prompts_.questions()[0].title, "Load Example Transmission");
  EXPECT_EQ(prompts_.questions()[0].text,
            "Do you want these transmission specs loaded?\r\n\r\nTransmission Preview\r\n"
            "   Name = Auto 2 Spd Powerglide\r\n   Clutch/Converter = Converter\r\n"
            "   Efficiency = 86  Automatic, Open Converter\r\n   Gear #1 = 1.76\r\n"
            "   Gear #2 = 1");
  // After No, row 8 returns to item 6 and rows 9 to 16 keep their values.
  EXPECT_EQ(screen->row(8)->item, 6);
  EXPECT_EQ(screen->row(9)->item, 0);
  EXPECT_EQ(screen->row(10)->item, 1);
  EXPECT_EQ(screen->row(16)->text, "0.63");
  EXPECT_EQ(visibleGears(*screen).size(), 6u);
  // Putting the old type back does not ask again.
  EXPECT_EQ(prompts_.questions().size(), 1u);  // not asked again

  // Yes: its specs, and the gears it lacks emptied and hidden.
  prompts_.answers.push_back(Answer::Yes);
  // Yes loads rows 9 to 16; gears the example lacks are emptied and hidden.
  screen->chooseItem(8, powerglide);
  EXPECT_EQ(screen->row(9)->item, 1);
  EXPECT_EQ(screen->row(10)->text, "86  Automatic, Open Converter");
  EXPECT_EQ(screen->row(11)->text, "1.76");
  EXPECT_EQ(screen->row(12)->text, "1");
  EXPECT_EQ(screen->row(13)->text, "");
  EXPECT_EQ(visibleGears(*screen), (std::vector<int>{1, 2}));

  // Changing one of its ratios leaves the example: a user type of its gears.
  prompts_.clearRecords();
  prompts_.answers.push_back(Answer::Yes);
  // Changing a ratio of a loaded example asks first. Yes turns it into the user type with the same
  // gear count, item 2.
  EXPECT_TRUE(screen->leaveRow(11, "1.82"));
  ASSERT_EQ(prompts_.questions().size(), 1u);
  EXPECT_EQ(prompts_.questions()[0].title, "Example Transmission Will Be Changed");
  EXPECT_EQ(prompts_.questions()[0].text,
            "By changing this Gear Ratio, these specs no longer represent the example "
            "transmission:\r\n\r\n    Auto 2 Spd Powerglide\r\n\r\nThe name will be changed to: "
            "\r\n\r\n    User Specified 2 Speed\r\n\r\nDo you want to change this Gear Ratio "
            "anyway?");
  EXPECT_EQ(screen->row(8)->item, 2);

  // The same ratio typed again is no change; a 0 drops the gear.
  prompts_.answers.push_back(Answer::Yes);
  // The example is loaded again with Yes.
  screen->chooseItem(8, powerglide);
  prompts_.clearRecords();
  // "1.760" equals 1.76 as a number, so nothing changed and nothing is asked.
  EXPECT_TRUE(screen->leaveRow(11, "1.760"));
  EXPECT_TRUE(prompts_.questions().empty());
  prompts_.answers.push_back(Answer::Yes);
  // A zero in gear 2 removes that gear, giving one speed, item 1.
  EXPECT_TRUE(screen->leaveRow(12, "0"));
  EXPECT_NE(prompts_.questions().back().text.find(
                "Because this ratio is 0, this gear will be eliminated from the transmission, and "
                "the name will be changed to: \r\n\r\n    User Specified 1 Speed"),
            std::string::npos);
  EXPECT_EQ(screen->row(8)->item, 1);
  EXPECT_EQ(visibleGears(*screen), (std::vector<int>{1}));
}

TEST_F(VehicleScreenTest, NewErasesOnlyWhenAllowed) {
  state_.comments.VehicleComments = "Track car\r\n";
  // The caption shows the file name of VehicleSpecPath.
  state_.VehicleSpecPath = (folder_ / "Vehicle" / "Mine.CFG").string();
  auto screen = open();
  EXPECT_EQ(screen->caption(), "Vehicle Specs   [ Mine.CFG ]");
  // This marks the vehicle changed. TestChanged is then reset so the steps below can show whether
  // New counts as a change.
  screen->leaveRow(0, "3100");
  state_.TestChanged = 0;
  const auto before = state_.specs;

  // Yes, then Cancel at the save question: nothing changes.
  prompts_.answers = {Answer::Yes, Answer::Cancel};
  // Yes to erase, then Cancel at the save question, stops everything.
  EXPECT_FALSE(screen->newVehicle());
  EXPECT_EQ(prompts_.questions().back().title, "Save Inputs");
  EXPECT_EQ(state_.specs, before);
  EXPECT_EQ(screen->row(0)->text, "3100");
  EXPECT_EQ(state_.comments.VehicleComments, "Track car\r\n");
  EXPECT_EQ(state_.TestChanged, 0);
  // No (the default) at the first question stops too.
  EXPECT_FALSE(screen->newVehicle());
  EXPECT_EQ(screen->row(0)->text, "3100");

  // Yes, then No: erased without saving.
  prompts_.answers = {Answer::Yes, Answer::No};
  // Yes, then No: erased without saving.
  EXPECT_TRUE(screen->newVehicle());
  EXPECT_EQ(screen->caption(), "Vehicle Specs   [ Untitled ]");
  EXPECT_EQ(state_.comments.VehicleComments, "");
  // Erasing restores the cleared values: empty weight, "-1" in field 4, type 0 and empty ratios.
  EXPECT_EQ(field(state_, 4, 0), "");
  EXPECT_EQ(field(state_, 4, 4), "-1");
  EXPECT_EQ(field(state_, 4, 8), "0");
  EXPECT_EQ(field(state_, 4, 13), "");
  EXPECT_EQ(screen->row(8)->text, "Direct Drive (1:1 trans gear)");
  EXPECT_TRUE(visibleGears(*screen).empty());
  // The vehicle is no longer changed, while the test is.
  EXPECT_FALSE(state_.vehicleChanged);
  EXPECT_EQ(state_.TestChanged, 1);

  // Unchanged specs are erased without the save question.
  prompts_.clearRecords();
  prompts_.answers = {Answer::Yes};
  // The specs were just erased and are unchanged, so only the erase question is asked.
  EXPECT_TRUE(screen->newVehicle());
  EXPECT_EQ(prompts_.questions().size(), 1u);
}

TEST_F(VehicleScreenTest, NewSavesFirstWhenAsked) {
  auto screen = open();
  screen->leaveRow(0, "3100");
  const fs::path target = folder_ / "Vehicle" / "Before New.CFG";
  // Yes to erase, Yes to save; the queued picked file becomes the save target.
  prompts_.answers = {Answer::Yes, Answer::Yes};
  prompts_.pickedFiles.push_back(target.string());
  EXPECT_TRUE(screen->newVehicle());
  // Saved first, then erased.
  EXPECT_EQ(field(state_, 4, 0), "");

  // What was saved reads back.
  EXPECT_TRUE(screen->openVehicleFile(target.string()));
  // Reopening the saved file brings the weight back.
  EXPECT_EQ(screen->row(0)->text, "3100");

  // A save that does not happen erases nothing.
  screen->leaveRow(0, "3000");
  prompts_.answers = {Answer::Yes, Answer::Yes};
  // No picked file is left in the queue, so the save does not happen and nothing is erased.
  EXPECT_FALSE(screen->newVehicle());
  EXPECT_EQ(screen->row(0)->text, "3000");
}

TEST_F(VehicleScreenTest, SavingAndOpeningVehicleFiles) {
  auto screen = open();
  // Untitled: the library save screen must choose the file.
  EXPECT_FALSE(screen->saveVehicle());
  EXPECT_TRUE(screen->leaveRow(1, "3.73"));
  state_.comments.VehicleComments = "Spec for the short track\r\n";
  const fs::path file = folder_ / "Vehicle" / "Short Track.CFG";
  // Naming the file updates the caption and clears vehicleChanged.
  ASSERT_TRUE(screen->saveVehicleAs(file.string()));
  EXPECT_EQ(screen->caption(), "Vehicle Specs   [ Short Track.CFG ]");
  EXPECT_FALSE(state_.vehicleChanged);
  const auto lines = common::readLines(file);
  ASSERT_TRUE(lines);
  EXPECT_EQ((*lines)[0], "VNX-QRL*2.01CT-VEHICLE");
  EXPECT_EQ((*lines)[2], "3.73");
  EXPECT_EQ((*lines)[9], "6");

  // Save Vehicle writes the named file again.
  EXPECT_TRUE(screen->leaveRow(0, "2950"));
  // Writes to the file named by the earlier save.
  EXPECT_TRUE(screen->saveVehicle());
  EXPECT_EQ((*common::readLines(file))[1], "2950");

  // A file that is not a vehicle spec file changes nothing.
  const fs::path test = folder_ / "Some Test.CFG";
  // This header lacks the vehicle marker, so opening is refused and the specs stay as they were.
  store::testing::writeBytes(test, "VNX-QRL*2.01CT\r\n1\r\n");
  const auto before = state_.specs;
  EXPECT_FALSE(screen->openVehicleFile(test.string()));
  EXPECT_TRUE(prompts_.wasShown("This is not a Varnix Data Analyzer file"));
  EXPECT_EQ(state_.specs, before);
  EXPECT_EQ(screen->row(0)->text, "2950");

  // An example vehicle fills the rows and its comments.
  fs::path example;
  // Keeps the last directory entry; any example vehicle will do.
  for (const auto& e : fs::directory_iterator(folder_ / "XVEHICLE")) example = e.path();
  ASSERT_FALSE(example.empty());
  EXPECT_TRUE(screen->openVehicleFile(example.string()));
  EXPECT_EQ(screen->caption(), "Vehicle Specs   [ " + example.filename().string() + " ]");
  // The row shows the weight the file put into the specs.
  EXPECT_EQ(screen->row(0)->text, field(state_, 4, 0));
  EXPECT_FALSE(state_.comments.VehicleComments.empty());
  // Opening a vehicle file counts as a change to the test.
  EXPECT_EQ(state_.TestChanged, 1);

  // At beginner level nothing is saved.
  state_.settings.beginnerLevel = 1;
  // At beginner level, saving is not offered.
  EXPECT_FALSE(screen->savingOffered());
  prompts_.clearRecords();
  // The call is refused with one message, and no file is created.
  EXPECT_FALSE(screen->saveVehicleAs((folder_ / "Vehicle" / "No.CFG").string()));
  EXPECT_FALSE(fs::exists(folder_ / "Vehicle" / "No.CFG"));
  ASSERT_EQ(prompts_.asked.size(), 1u);
  EXPECT_EQ(prompts_.asked[0].title, "Beginner Level Help");
  EXPECT_EQ(prompts_.asked[0].text,
            "Saving Specs is not available when program is set to Beginner Level mode.");
}

TEST_F(VehicleScreenTest, ClosingSavesTheTestUnlessFromTheNewTestScreen) {
  // The current test path is under My-Tests.
  const fs::path cfg = folder_ / "vnxdata" / "My-Tests" / "Run1.CFG";
  fs::create_directories(cfg.parent_path());
  state_.CurrentTestPath = cfg.string();
  state_.testLoaded = true;

  // From the New Test screen, close() updates the specs but writes no test file.
  auto fromNew = open(true);
  fromNew->leaveRow(0, "3000");
  fromNew->close();
  EXPECT_EQ(field(state_, 4, 0), "3000");
  EXPECT_FALSE(fs::exists(cfg));

  auto screen = open();
  // Otherwise close() writes the test file and resets TestChanged.
  screen->chooseItem(8, 5);
  screen->close();
  ASSERT_TRUE(fs::exists(cfg));
  EXPECT_EQ(field(state_, 4, 8), "5");
  EXPECT_EQ(state_.TestChanged, 0);
  shell::AppState reread;
  reread.programFolder = folder_;
  // Reading the file back confirms both fields were saved.
  ASSERT_FALSE(store::OpenSpecFile(reread, store::OpenMode::Named, cfg.string(), prompts_).failed);
  EXPECT_EQ(field(reread, 4, 8), "5");
  EXPECT_EQ(field(reread, 4, 0), "3000");

  // A shipped example only looked at is not copied into My-Tests.
  const fs::path example = folder_ / "vnxdata" / "EXAMPLES" / "Example.CFG";
  // A shipped example closed without changes keeps its path and is not copied into My-Tests.
  fs::create_directories(example.parent_path());
  state_.CurrentTestPath = example.string();
  state_.TestChanged = 0;
  open()->close();
  EXPECT_FALSE(fs::exists(folder_ / "vnxdata" / "My-Tests" / "Example.CFG"));
  EXPECT_EQ(state_.CurrentTestPath, example.string());
}

TEST_F(VehicleScreenTest, EveryShippedExampleVehicleOpens) {
  int files = 0;
  for (const auto& e : fs::directory_iterator(shippedData() / "XVEHICLE")) {
    SCOPED_TRACE(e.path().filename().string());
    ++files;
    shell::AppState state;
    state.programFolder = folder_;
    test::FakePrompts prompts;
    // Each file is opened as a vehicle spec file.
    const auto read = store::OpenSpecFile(state, store::OpenMode::Named, e.path().string(), prompts,
                                          store::SpecFileKind::Vehicle);
    ASSERT_FALSE(read.failed);
    EXPECT_TRUE(prompts.asked.empty());
    // leadingNumber reads the number at the start of the text; the weight must be positive.
    EXPECT_GT(common::leadingNumber(field(state, 4, 0)), 0);  // weight
    EXPECT_GT(common::leadingNumber(field(state, 4, 1)), 0);  // final drive
    EXPECT_GT(common::leadingNumber(field(state, 4, 2)), 0);  // tire radii
    EXPECT_GT(common::leadingNumber(field(state, 4, 3)), 0);
    EXPECT_FALSE(state.comments.VehicleComments.empty());

    // The screen shows it without a warning and within its limits.
    state.specs[static_cast<std::size_t>(store::specPos(2, 1))] = "";
    // The screen opens without any prompt.
    auto screen = openVehicleScreen(state, prompts);
    EXPECT_TRUE(prompts.asked.empty());
    // Each non-empty text row among fields 0 to 16 is left with its own text. All must pass, so
    // the shipped values sit within the definitions' limits.
    for (int f = 0; f <= 16; ++f) {
      const SpecRow* r = screen->row(f);
      if (r->kind != RowKind::Text || r->text.empty()) continue;
      screen->enterRow(f);
      EXPECT_TRUE(screen->leaveRow(f, r->text)) << f;
    }
  }
  // At least three example vehicles must be shipped.
  EXPECT_GE(files, 3);
}

}  // namespace
}  // namespace vnx::specs
