// The Suspension Details as a model: corner weights, the two vehicle-weight
// questions, Load Shock Travel, the rear tire pressures handed to the log
// book, and the screen's own warnings.

#include "test_paths.h"
#include <gtest/gtest.h>

#include <filesystem>

#include "core/specs/suspension_screen.h"
#include "core/store/spec_table.h"
#include "fake_prompts.h"
#include "store_spec_file_support.h"

namespace vnx::specs {
namespace {

namespace fs = std::filesystem;
using common::Answer;

// The shipped data folder sits two levels above the test data directory. SetUp copies seed files
// from it.
const fs::path kSeed = fs::path(VNX_TEST_DATA_DIR).parent_path().parent_path() / "data";

// With 3000 lb, the sums below fix the percentages. The left side is 55 %, or 1650 lb. The rear
// pair and the right-front/left-rear diagonal are each 50 %, or 1500 lb.
TEST(CornerWeights, WorkedExampleAddsUp) {
  const auto w = cornerWeights(3000, 50, 55, 50);
  EXPECT_DOUBLE_EQ(w[kRightFront], 675);
  EXPECT_DOUBLE_EQ(w[kRightRear], 675);
  EXPECT_DOUBLE_EQ(w[kLeftRear], 825);
  EXPECT_DOUBLE_EQ(w[kLeftFront], 825);
  EXPECT_DOUBLE_EQ(w[kLeftFront] + w[kLeftRear], 1650);
  EXPECT_DOUBLE_EQ(w[kRightRear] + w[kLeftRear], 1500);
  EXPECT_DOUBLE_EQ(w[kRightFront] + w[kLeftRear], 1500);
}

// SetUp copies the set 6 definitions and the COMBO lists. It gives set 4 field 0 and set 6 field
// 28 the same weight, so opening asks nothing unless a test changes one.
class SuspensionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = store::testing::uniqueTempFolder("vnx-suspension-");
    state_.programFolder = root_ / "prog";
    fs::create_directories(state_.programFolder / "TEXT");
    fs::copy(kSeed / "TEXT/help6rr.txt", state_.programFolder / "TEXT/help6rr.txt");
    fs::copy(kSeed / "COMBO", state_.programFolder / "COMBO");
    spec(4, 0) = "3000";
    spec(6, 28) = "3000";
    spec(6, 29) = "50";
    spec(6, 30) = "55";
    spec(6, 31) = "50";
  }
  void TearDown() override { fs::remove_all(root_); }

  // Returns a reference into state_.specs for any set and field.
  std::string& spec(int set, int field) {
    return state_.specs[static_cast<std::size_t>(store::specPos(set, field))];
  }
  // Reads what the open screen shows in a row, so it needs open() first.
  const std::string& text(int field) const { return screen_->row(field)->text; }
  void open() { screen_ = openSuspensionScreen(state_, prompts_); }
  // Mirrors focus entering and then leaving the row. Returns whether the value was accepted.
  bool type(int field, const std::string& value) {
    screen_->enterRow(field);
    return screen_->leaveRow(field, value);
  }
  std::string shown(const std::string& name) const {
    for (const auto& [key, value] : screen_->shown())
      if (key == name) return value;
    return "<none>";
  }

  fs::path root_;
  shell::AppState state_;
  test::FakePrompts prompts_;
  std::unique_ptr<SuspensionScreen> screen_;
};

TEST_F(SuspensionTest, CornerWeightsShownAndRecomputed) {
  open();
  // Equal weights in both places mean no question on opening.
  EXPECT_TRUE(prompts_.asked.empty());
  EXPECT_EQ(shown("right_front"), "675");
  EXPECT_EQ(shown("left_front"), "825");
  EXPECT_EQ(shown("right_rear"), "675");
  EXPECT_EQ(shown("left_rear"), "825");
  EXPECT_EQ(state_.TestChanged, 0);
  // Left % goes to 50, and the corners are recomputed as soon as the row is left: 3000 × 0.5 × 0.5
  // = 750.
  EXPECT_TRUE(type(30, "50"));
  EXPECT_EQ(shown("right_front"), "750");
  EXPECT_EQ(shown("left_front"), "750");
  // A percentage not entered leaves the corners empty.
  EXPECT_TRUE(type(31, ""));
  EXPECT_EQ(shown("left_rear"), "");
}

TEST_F(SuspensionTest, VehicleSpecsWeightOfferedOnOpening) {
  spec(4, 0) = "3200";
  prompts_.answers = {Answer::No};
  open();
  ASSERT_EQ(prompts_.asked.size(), 1u);
  EXPECT_EQ(prompts_.asked[0].title, "Replace Vehicle Weight in This Screen ?");
  EXPECT_EQ(prompts_.asked[0].text,
            "Do you want the Vehicle Weight in the Vehicle Specs of 3200 to replace the Vehicle "
            "Weight in this screen of 3000?");
  // Answering No keeps the screen's 3000.
  EXPECT_EQ(text(28), "3000");

  prompts_.answers = {Answer::Yes};
  open();
  // Answering Yes takes 3200, and the corners follow: right front 3200 × 0.45 × 0.5 = 720.
  EXPECT_EQ(text(28), "3200");
  EXPECT_EQ(shown("right_front"), "720");
}

TEST_F(SuspensionTest, ScreenWeightOfferedToTheVehicleSpecsOnClosing) {
  struct Case {
    const char* weight;
    bool asked;
  };
  // Only a difference above 2 lb on a weight above 50 is offered.
  for (const Case c : {Case{"3402", false}, Case{"3403", true}, Case{"40", false}}) {
    // Labels any failure with the weight being tried.
    SCOPED_TRACE(c.weight);
    spec(4, 0) = "3400";
    spec(6, 28) = c.weight;
    prompts_.asked.clear();
    // The first answer goes to any question on opening; the second is used only if the closing
    // offer is made.
    prompts_.answers = {Answer::No, Answer::Yes};  // the opening question, then the closing one
    open();
    EXPECT_TRUE(screen_->close());
    const bool asked = prompts_.wasShown("The Total Vehicle Weight in this screen is currently");
    EXPECT_EQ(asked, c.asked);
    // The Vehicle Specs weight takes the screen's only when the offer is made and answered Yes.
    // 3402 is 2 lb off and 40 is not above 50, so only 3403 qualifies.
    EXPECT_EQ(spec(4, 0), c.asked ? c.weight : "3400");
  }
}

TEST_F(SuspensionTest, LoadShockTravelFillsOnlyCornersThatMoved) {
  // Rows 0 and 8 are seeded to check that loading shock travel leaves them alone.
  spec(6, 0) = "3";
  spec(6, 8) = "4";
  open();
  ShockTravel travel;
  // Equal lowest and highest means no movement, so Right Front is not offered; Left Front has no
  // reading at all.
  travel[kRightFront] = ShockRange{1.5, 1.5};  // recorded but never moved
  travel[kRightRear] = ShockRange{0.25, 2.5};
  travel[kLeftRear] = ShockRange{-0.125, 3};
  prompts_.answers = {Answer::No};
  // No returns false and leaves the travel rows empty.
  EXPECT_FALSE(screen_->loadShockTravel(travel));
  EXPECT_EQ(prompts_.asked.back().title, "Load Shock Travel Data ?");
  EXPECT_NE(prompts_.asked.back().text.find(
                "Shock travel data has been found from sensors for: Right Rear, Left Rear"),
            std::string::npos);
  EXPECT_EQ(text(14), "");

  prompts_.answers = {Answer::Yes};
  EXPECT_TRUE(screen_->loadShockTravel(travel));
  // Two decimals with no leading zero below 1: 0.25 gives ".25", -0.125 gives "-.13", 3 gives
  // "3.00". Right rear fills rows 14 and 15, left rear rows 21 and 22.
  EXPECT_EQ(text(14), ".25");
  EXPECT_EQ(text(15), "2.50");
  EXPECT_EQ(text(21), "-.13");
  EXPECT_EQ(text(22), "3.00");
  EXPECT_EQ(text(0), "3");
  EXPECT_EQ(text(8), "4");

  // An empty ShockTravel is reported and loads nothing.
  EXPECT_FALSE(screen_->loadShockTravel(ShockTravel{}));
  EXPECT_EQ(prompts_.asked.back().text, "No shock travel data was found.");
}

TEST_F(SuspensionTest, ClosingHandsRearTirePressuresToTheLogBook) {
  open();
  EXPECT_TRUE(type(26, "22"));
  EXPECT_TRUE(type(19, "24.5"));
  EXPECT_TRUE(screen_->close());
  // Closing saves field 26 in set 6 and copies it to set 5 field 17. Field 19 goes to set 5 field
  // 18.
  EXPECT_EQ(spec(6, 26), "22");
  EXPECT_EQ(spec(5, 17), "22");
  EXPECT_EQ(spec(5, 18), "24.5");
}

TEST_F(SuspensionTest, WarningsNameTheRowAsTheTableShowsIt) {
  open();
  // A value above 5000 is refused; the warning uses the row's table caption.
  EXPECT_FALSE(type(17, "6000"));
  EXPECT_TRUE(
      prompts_.wasShown("Right Rear Spring Rate = 6000.  Value must be between 0 and 5000 ."));
  EXPECT_FALSE(type(35, "500"));
  EXPECT_TRUE(prompts_.wasShown("Tire Temp = 500.  Value must be between -40 and 400 ."));
  EXPECT_FALSE(type(30, "101"));
  EXPECT_TRUE(prompts_.wasShown("Left % = 101.  Value must be between 0 and 100 ."));
  // The refused 101 gives way to the previous 55.
  EXPECT_EQ(text(30), "55");
  // Descriptions keep their words and offer the shipped suggestions.
  EXPECT_TRUE(type(2, "Double Adjustable, 3 clicks"));
  EXPECT_EQ(text(2), "Double Adjustable, 3 clicks");
  // Row 9 carries list suggestions read from the copied COMBO files.
  EXPECT_FALSE(screen_->row(9)->items.empty());
  EXPECT_FALSE(screen_->row(52)->visible);
}

}  // namespace
}  // namespace vnx::specs
