/*
 * Implements the suspension details screen (SpecSet 6) on the SpecScreen model, together with the
 * corner weight formula. open lays out 55 rows in four frames, hides the dyno rows, fills them
 * from the specs and then offers the weight from the vehicle specs. Edits of the total weight or
 * of the three percentages recompute the four corner weights that shown() reports. Shock travel
 * from a test writes each moving corner's range into its shock rows. On closing, the rear tire
 * pressures are copied into the log book set, a changed weight may be offered back to the vehicle
 * specs, and the test is saved unless it was opened from the new-test screen.
 */
#include "core/specs/suspension_screen.h"

#include <cmath>
#include <map>

#include "core/common/number_text.h"
#include "core/shell/main_commands.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"

namespace vnx::specs {

namespace {

using common::formatPicture;

constexpr int kSet = 6;
constexpr int kRows = 55;
constexpr int kVehicleSet = 4;
constexpr int kLogBookSet = 5;
// Each corner has seven fields in a row, starting at seven times its index in kCornerNames: right
// front 0, left front 7, right rear 14, left rear 21.
constexpr int kCornerFields = 7;
constexpr int kTotalWeight = 28;
constexpr int kRearPercent = 29;
constexpr int kLeftPercent = 30;
constexpr int kCrossPercent = 31;
constexpr int kFirstTemp = 32;
constexpr int kLastTemp = 43;
constexpr int kFirstHidden = 52;
constexpr int kRightRearPsi = 19;
constexpr int kLeftRearPsi = 26;
constexpr int kLogBookLeftRearPsi = 17;
constexpr int kLogBookRightRearPsi = 18;
// A weight in the vehicle specs is offered back only when it differs by more
// than this and the screen's weight is a vehicle's at all.
constexpr double kWeightTolerance = 2;
// A weight of this or less is not offered to the vehicle specs.
constexpr double kLeastVehicleWeight = 50;

constexpr std::array<std::string_view, 4> kCornerNames = {"Right Front", "Left Front", "Right Rear",
                                                          "Left Rear"};

bool blank(std::string_view text) {
  return common::trimBlanks(text).empty();
}

std::string plainNumber(double value) {
  std::string text = common::numberText(value);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

std::string trimmed(std::string_view text) {
  return std::string(common::trimBlanks(text));
}

}  // namespace

// The percentages are the shares of the total that sit on the rear, the left, and the right front
// with the left rear. For example, 3000 with 60, 50 and 50 gives right front 600, right rear 900,
// left rear 900 and left front 600, which add up to 3000, with 1800 (60%) on the rear.
std::array<double, 4> cornerWeights(double total, double rearPercent, double leftPercent,
                                    double crossPercent) {
  const double r = rearPercent / 100;
  const double l = leftPercent / 100;
  const double x = crossPercent / 100;
  std::array<double, 4> w{};
  w[kRightFront] = 0.5 * total * (1 - l - r + x);
  w[kRightRear] = 0.5 * total * (1 - l + r - x);
  w[kLeftRear] = 0.5 * total * (l + r + x - 1);
  w[kLeftFront] = 0.5 * total * (1 + l - r - x);
  return w;
}

namespace {

class Suspension final : public SuspensionScreen {
 public:
  Suspension(shell::AppState& state, common::Prompts& prompts, bool fromNewTest)
      : SuspensionScreen(state, prompts, fromNewTest) {}

  void open() {
    setCaption("Suspension Details");
    loadRows(kSet, kRows, {});
    for (int field = 0; field < kRows; ++field) {
      SpecRow* r = mutableRow(field);
      // Fields 0 to 27 go in the shock frame, 28 to 43 in the weights frame, 44 and 45 in the rear
      // frame, and 46 onward in the front frame.
      r->frame = field < kTotalWeight ? "Shocks, Springs and Tires"
                 : field <= kLastTemp ? "Weights and Tire Temps"
                 : field <= 45        ? "Rear Suspension"
                                      : "Front Suspension";
      // The dyno edition's rows.
      if (field >= kFirstHidden) r->visible = false;
    }
    // The total weight row gets a calculation menu button.
    mutableRow(kTotalWeight)->calculator = 10;
    fillFromSpecs();
    // Offered after filling, so a Yes is applied as an edit that counts as a change and updates
    // the corners.
    offerVehicleWeight();
  }

  std::string_view name() const override { return "suspension"; }

  std::vector<std::pair<std::string, std::string>> shown() const override {
    return {{"right_front", corners_[kRightFront]},
            {"left_front", corners_[kLeftFront]},
            {"right_rear", corners_[kRightRear]},
            {"left_rear", corners_[kLeftRear]}};
  }

  bool loadShockTravel(const ShockTravel& travel) override {
    if (closed()) return false;
    std::string found;
    for (int c = 0; c < 4; ++c)
      if (moved(travel[static_cast<std::size_t>(c)]))
        found +=
            (found.empty() ? "" : ", ") + std::string(kCornerNames[static_cast<std::size_t>(c)]);
    if (found.empty()) {
      prompts_.message("Load Shock Travel", "No shock travel data was found.");
      return false;
    }
    const std::string p(common::kParagraph);
    if (prompts_.ask("Load Shock Travel Data ?",
                     "Shock travel data has been found from sensors for: " + found + p +
                         "Do you want this data loaded in the table?",
                     common::Buttons::YesNo, common::Icon::Question) != common::Answer::Yes)
      return false;
    for (int c = 0; c < 4; ++c) {
      const auto& range = travel[static_cast<std::size_t>(c)];
      if (!moved(range)) continue;
      // Corner c writes its lowest reading to field 7c and its highest to 7c+1, so the right rear
      // (c = 2) goes to fields 14 and 15. Both go through validation, as a calculator value does.
      setFromCalculator(kCornerFields * c, formatPicture(range->lowest, "####.00"));
      setFromCalculator(kCornerFields * c + 1, formatPicture(range->highest, "####.00"));
    }
    return true;
  }

 protected:
  Validation validateRow(int field, std::string_view text, const RowDefinition& d) const override {
    Validation v = validateTyped(text, d);
    if (v.accepted) return v;
    std::string name = d.caption;
    // Spring rate fields are 3, 10, 17 and 24; field 17 gives 17 / 7 = 2, so the warning is named
    // "Right Rear Spring Rate".
    if (field < kTotalWeight && field % kCornerFields == 3)
      name = std::string(kCornerNames[static_cast<std::size_t>(field / kCornerFields)]) +
             " Spring Rate";
    else if (field >= kFirstTemp && field <= kLastTemp)
      name = "Tire Temp";
    const double maximum = d.roundToWhole ? std::floor(d.maximum) : d.maximum;
    v.warning = name + " = " + v.text + ".  Value must be between " + plainNumber(d.minimum) +
                " and " + plainNumber(maximum) + " .";
    return v;
  }

  void afterFill() override {
    // Suggestions come from the screen's list files; a row without one is
    // simply typed (there is nothing to repair).
    for (int field = 0; field < kRows; ++field) {
      SpecRow* r = mutableRow(field);
      if (r->kind != RowKind::RememberedList) continue;
      // Each field's list file is read once per screen and cached, so a refill does not read it
      // again.
      if (!suggestions_.contains(field)) {
        ListItems list = readListFile(state_.programFolder, kSet, field);
        suggestions_[field] = list.readable ? std::move(list.items) : std::vector<std::string>{};
      }
      r->items.clear();
      // Rebuilds the items that fillFromSpecs left: the current value first, then the file's
      // suggestions other than it.
      if (!blank(r->text)) r->items.push_back(r->text);
      for (const auto& item : suggestions_[field])
        if (!blank(item) && !common::equalsIgnoreCase(item, r->text)) r->items.push_back(item);
      r->item = r->items.empty() || blank(r->text) ? -1 : 0;
    }
    refreshCorners();
  }

  bool afterEdit(int field, const std::string&) override {
    if (field >= kTotalWeight && field <= kCrossPercent) refreshCorners();
    return true;
  }

  void onClose() override {
    // Runs after collectIntoSpecs, so it copies the pressures just collected from this screen.
    spec(kLogBookSet, kLogBookLeftRearPsi) = spec(kSet, kLeftRearPsi);
    spec(kLogBookSet, kLogBookRightRearPsi) = spec(kSet, kRightRearPsi);
    // Asked before saving so that a weight taken over is saved with the rest.
    offerWeightToVehicle();
    if (fromNewTest_) return;
    saveTestOnClose();
  }

 private:
  std::string& spec(int set, int field) {
    return state_.specs[static_cast<std::size_t>(store::specPos(set, field))];
  }
  double number(int field) const { return common::leadingNumber(row(field)->text); }

  static bool moved(const std::optional<ShockRange>& range) {
    // A sensor whose lowest and highest readings are equal counts as not having moved and is left
    // out.
    return range && range->highest != range->lowest;
  }

  // Until the weight and all three percentages are entered the corners are
  // left empty rather than shown as figures that mean nothing.
  void refreshCorners() {
    for (const int field : {kTotalWeight, kRearPercent, kLeftPercent, kCrossPercent})
      if (blank(row(field)->text)) {
        corners_ = {};
        return;
      }
    const auto w = cornerWeights(number(kTotalWeight), number(kRearPercent), number(kLeftPercent),
                                 number(kCrossPercent));
    for (std::size_t c = 0; c < 4; ++c) corners_[c] = formatPicture(w[c], "####0");
  }

  // Once per opening: the vehicle specs' weight offered for this screen.
  void offerVehicleWeight() {
    const std::string vehicle = trimmed(spec(kVehicleSet, 0));
    const std::string here = trimmed(row(kTotalWeight)->text);
    // Nothing is asked when the vehicle specs give no weight, or when both values have the same
    // leading number.
    if (vehicle.empty() || common::leadingNumber(vehicle) == common::leadingNumber(here)) return;
    const auto answer =
        prompts_.ask("Replace Vehicle Weight in This Screen ?",
                     "Do you want the Vehicle Weight in the Vehicle Specs of " + vehicle +
                         " to replace the Vehicle Weight in this screen of " + here + "?",
                     common::Buttons::YesNo, common::Icon::Question);
    if (answer == common::Answer::Yes) setFromCalculator(kTotalWeight, vehicle);
  }

  void offerWeightToVehicle() {
    const std::string here = trimmed(spec(kSet, kTotalWeight));
    const std::string vehicle = trimmed(spec(kVehicleSet, 0));
    const double weight = common::leadingNumber(here);
    // The offer needs a weight above 50 that differs from the vehicle's by more than 2: 3000
    // against 2995 is asked about, but 3000 against 2999 is not.
    if (!(weight > kLeastVehicleWeight) ||
        !(std::fabs(weight - common::leadingNumber(vehicle)) > kWeightTolerance))
      return;
    const std::string p(common::kParagraph);
    const auto answer = prompts_.ask(
        "Vehicle Weight",
        "The Total Vehicle Weight in this screen is currently " + here +
            " lbs.  Do you want the Total Vehicle Weight in the Vehicle Specs menu (which is used "
            "to calculate torque and HP, currently set to " +
            vehicle + ") changed to match this new Vehicle Weight?" + p +
            "Answering Yes WILL change the Torque and HP calculated for this vehicle.",
        common::Buttons::YesNo, common::Icon::Question);
    if (answer != common::Answer::Yes) return;
    // Writes straight into the vehicle specs (field 0 of SpecSet 4) and marks the test changed, so
    // the save that follows in onClose includes the new weight.
    spec(kVehicleSet, 0) = here;
    state_.TestChanged = 1;
  }

  // Empty strings until the weight and all three percentages are filled in.
  std::array<std::string, 4> corners_;
  std::map<int, std::vector<std::string>> suggestions_;
};

}  // namespace

std::unique_ptr<SuspensionScreen> openSuspensionScreen(shell::AppState& state,
                                                       common::Prompts& prompts, bool fromNewTest) {
  // open runs before the screen is returned, so callers always get rows already loaded and filled.
  auto screen = std::make_unique<Suspension>(state, prompts, fromNewTest);
  screen->open();
  return screen;
}

}  // namespace vnx::specs
