// The calculators behind the vehicle, suspension, engine and test-condition
// screens: corner weights, tire size, frontal area, final drive, primary gear,
// engine displacement, dew point and relative humidity.

#include <algorithm>
#include <cmath>

#include "core/calcmenus/calc_hooks_internal.h"
#include "core/calcmenus/calculators.h"
#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/text_file.h"

namespace vnx::calcmenus {

using detail::Context;
using detail::readValue;
using detail::showResult;
using detail::writeAll;

// Gives the leading number of row r's text; a row the menu does not have reads as 0, so a
// calculator sees an undefined row as a zero input.
double rowValue(const CalcMenu& menu, int r) {
  const CalcMenuRow* row = menu.row(r);
  return row ? common::leadingNumber(row->text) : 0.0;
}

// Gives -1 both for a missing row and for a row that is not a choice row, the same value as
// "nothing chosen".
int rowChoice(const CalcMenu& menu, int r) {
  const CalcMenuRow* row = menu.row(r);
  return row && row->choice ? row->choiceIndex : -1;
}

// Gives the text of the chosen item, or empty text when the row is missing, nothing is chosen, or
// the index lies beyond the row's items.
std::string rowChoiceText(const CalcMenu& menu, int r) {
  const CalcMenuRow* row = menu.row(r);
  if (!row || row->choiceIndex < 0 || row->choiceIndex >= static_cast<int>(row->items.size()))
    return {};
  return row->items[static_cast<std::size_t>(row->choiceIndex)];
}

// Rows outside 1..rows are skipped without notice.
void setRowText(CalcMenu& menu, int r, std::string text) {
  if (CalcMenuRow* row = menu.row(r)) row->text = std::move(text);
}

// An index outside the items clears the choice to -1 instead of being refused, and number rows are
// left alone; for example, a stored cylinder count of 0 arrives here as -1 and leaves nothing
// chosen.
void setRowChoice(CalcMenu& menu, int r, int index) {
  CalcMenuRow* row = menu.row(r);
  if (!row || !row->choice) return;
  row->choiceIndex = index >= 0 && index < static_cast<int>(row->items.size()) ? index : -1;
}

void setRowEnabled(CalcMenu& menu, int r, bool enabled) {
  if (CalcMenuRow* row = menu.row(r)) row->enabled = enabled;
}

// Splits on commas and line breaks, skips blank items, and fills 9 rows of 13 values in row order:
// item k goes to table[k / 13][k % 13], so the 14th value (count 13) lands at [1][0]. Values after
// the 117th are ignored, and fewer than 117 give no table.
std::optional<PsychroTable> parsePsychroTable(std::string_view bytes) {
  PsychroTable table{};
  std::size_t count = 0, pos = 0;
  while (pos < bytes.size() && count < 9 * 13) {
    std::size_t end = bytes.find_first_of(",\r\n", pos);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view item = common::trimBlanks(bytes.substr(pos, end - pos));
    if (!item.empty()) {
      table[count / 13][count % 13] = common::leadingNumber(item);
      ++count;
    }
    // At the last item end equals the size, so pos passes the end and the loop stops; a CR LF pair
    // yields an empty item between them, which the empty check skips.
    pos = end + 1;
  }
  if (count < 9 * 13) return std::nullopt;
  return table;
}

// An empty folder, no matching file (the name is matched ignoring case), an unreadable file or one
// over 64 KiB each give no table.
std::optional<PsychroTable> readPsychroTable(const std::filesystem::path& programFolder) {
  if (programFolder.empty()) return std::nullopt;
  const auto path = common::findIgnoringCase(programFolder, kPsychroTableFile);
  if (!path) return std::nullopt;
  const auto bytes = common::readFileBytes(*path);
  if (!bytes || bytes->size() > 64 * 1024) return std::nullopt;
  return parsePsychroTable(*bytes);
}

namespace detail {

// Without a read callback every field reads as empty text, which then parses as whatever
// leadingNumber makes of "".
std::string readValue(const CalcMenuContext& context, CalcTarget target, int field) {
  return context.read ? context.read(target, field) : std::string();
}

// Without a write callback the writes are dropped, and the callers' apply still reports success.
void writeAll(const CalcMenuContext& context, const std::vector<CalcWrite>& writes) {
  if (context.write) context.write(writes);
}

// A missing, NaN or infinite value blanks the result and greys it; otherwise the value is
// formatted by the picture and the result is enabled. An index beyond the results changes nothing.
void showResult(CalcMenu& menu, int i, std::optional<double> value, std::string_view picture) {
  const bool ok = value && std::isfinite(*value);
  menu.setResult(i, ok ? common::formatPicture(*value, picture) : std::string());
  if (i >= 0 && i < static_cast<int>(menu.results.size()))
    menu.results[static_cast<std::size_t>(i)].enabled = ok;
}

}  // namespace detail

namespace {

// A calculator whose result 0 goes to one spec field.
class SingleFieldHooks : public CalcMenuHooks {
 public:
  // target and field name the single spec field that apply fills with result 0's display text.
  SingleFieldHooks(Context context, CalcTarget target, int field)
      : context_(std::move(context)), target_(target), field_(field) {}
  // Writes the text as shown, already formatted by the calculator's picture, rather than the
  // unrounded number.
  bool apply(CalcMenu& menu, common::Prompts&) override {
    writeAll(*context_, {{target_, field_, menu.resultText(0)}});
    return true;
  }

 protected:
  Context context_;
  CalcTarget target_;
  int field_;
};

// Rows 1 to 4 hold the corner weights, loaded from CornerWeight fields 0 to 3; results 0 to 2 are
// the rear, left and cross percentages, result 3 the stored vehicle weight and result 4 the sum of
// the corners.
class CornerWeightHooks : public CalcMenuHooks {
 public:
  explicit CornerWeightHooks(Context context) : context_(std::move(context)) {}
  void setUp(CalcMenu& menu) override {
    for (int i = 0; i < 4; ++i)
      setRowText(menu, i + 1, readValue(*context_, CalcTarget::CornerWeight, i));
    // For comparison with the total of the four corners.
    menu.setResult(3, readValue(*context_, CalcTarget::SuspensionSpec, 28));
  }
  // When cornerWeights gives nothing, results 0, 1, 2 and 4 are blanked and greyed; result 3 is
  // never touched, because it holds the stored weight and not a calculation.
  void recalculate(CalcMenu& menu) override {
    const auto w =
        cornerWeights(rowValue(menu, 1), rowValue(menu, 2), rowValue(menu, 3), rowValue(menu, 4));
    showResult(menu, 0, w ? std::optional(w->rearPercent) : std::nullopt, kCornerPercentPicture);
    showResult(menu, 1, w ? std::optional(w->leftPercent) : std::nullopt, kCornerPercentPicture);
    showResult(menu, 2, w ? std::optional(w->crossPercent) : std::nullopt, kCornerPercentPicture);
    showResult(menu, 4, w ? std::optional(w->total) : std::nullopt, kCornerTotalPicture);
  }
  // Always writes the three percentages to fields 29 to 31, and asks about field 28 only when the
  // corners differ from the stored weight by more than 3. Example: corners 2405 against 2400
  // differ by 5 and the question is asked; against 2403 they differ by 2 and it is not. Any answer
  // still leads to a write and to true.
  bool apply(CalcMenu& menu, common::Prompts& prompts) override {
    std::vector<CalcWrite> writes{{CalcTarget::SuspensionSpec, 29, menu.resultText(0)},
                                  {CalcTarget::SuspensionSpec, 30, menu.resultText(1)},
                                  {CalcTarget::SuspensionSpec, 31, menu.resultText(2)}};
    // The total is summed again from the rows rather than read from result 4, so the picture's
    // rounding does not enter the comparison.
    const double total =
        rowValue(menu, 1) + rowValue(menu, 2) + rowValue(menu, 3) + rowValue(menu, 4);
    const std::string current = readValue(*context_, CalcTarget::SuspensionSpec, 28);
    if (std::abs(total - common::leadingNumber(current)) > 3) {
      const std::string totalText = common::formatPicture(total, kCornerTotalPicture);
      const auto answer = prompts.ask(
          "Use This Total Vehicle Weight Also?",
          "Do you want the Vehicle Weight for the weights you entered here of " + totalText +
              " pounds to be used as the Total Vehicle Weight in the Suspension Details menu?" +
              std::string(common::kParagraph) + "Vehicle Weight is currently set to " + current +
              " pounds.",
          common::Buttons::YesNo, common::Icon::Question);
      if (answer == common::Answer::Yes)
        writes.push_back({CalcTarget::SuspensionSpec, 28, totalText});
    }
    writeAll(*context_, writes);
    return true;
  }

 private:
  Context context_;
};

// Row 1 picks the method, and tireRowsUsed names which of rows 2 to 7 that method needs. Result 0
// is the loaded radius, the value apply writes; result 1 is the section width, which tireSize may
// leave out.
class TireHooks : public SingleFieldHooks {
 public:
  using SingleFieldHooks::SingleFieldHooks;
  void recalculate(CalcMenu& menu) override {
    const int method = rowChoice(menu, 1);
    const auto used = tireRowsUsed(method);
    // Rows the method does not use are greyed but still read into the inputs below.
    for (int r = 2; r <= 7; ++r)
      setRowEnabled(menu, r, std::find(used.begin(), used.end(), r) != used.end());
    TireInputs in;
    in.sectionWidthMm = rowValue(menu, 2);
    in.letterIndex = rowChoice(menu, 3);
    in.aspect = rowValue(menu, 4);
    in.rim = rowValue(menu, 5);
    in.diameter = rowValue(menu, 6);
    in.circumference = rowValue(menu, 7);
    const auto size = tireSize(method, in);
    showResult(menu, 0, size ? std::optional(size->loadedRadius) : std::nullopt, kTirePicture);
    showResult(menu, 1, size ? size->sectionWidth : std::nullopt, kTirePicture);
  }
};

class FrontalAreaHooks : public SingleFieldHooks {
 public:
  using SingleFieldHooks::SingleFieldHooks;
  void recalculate(CalcMenu& menu) override {
    showResult(menu, 0, frontalArea(rowValue(menu, 1), rowValue(menu, 2)), kFrontalAreaPicture);
  }
};

// Row 1 picks the drive layout. Each recalculation first relabels rows 2 to 5, greys those the
// layout does not use and resets row 2's range, then computes the ratio.
class FinalDriveHooks : public SingleFieldHooks {
 public:
  using SingleFieldHooks::SingleFieldHooks;
  void recalculate(CalcMenu& menu) override {
    const int choice = rowChoice(menu, 1);
    relabel(menu, choice);
    const auto used = finalDriveRowsUsed(choice);
    for (int r = 2; r <= 5; ++r)
      setRowEnabled(menu, r, std::find(used.begin(), used.end(), r) != used.end());
    if (CalcMenuRow* row2 = menu.row(2)) {
      // Row 2 holds a tooth count for some layouts and a ratio for others, so its range follows
      // the choice. The new limits apply at the next leaveNumberRow; text already in row 2 is not
      // checked again.
      const RowLimits limits = finalDriveRow2Limits(choice);
      row2->min = limits.low;
      row2->max = limits.high;
    }
    const FinalDriveRows rows{rowValue(menu, 2), rowValue(menu, 3), rowValue(menu, 4),
                              rowValue(menu, 5)};
    showResult(menu, 0, finalDriveRatio(choice, rows), kFinalDrivePicture);
  }
  // Runs before pressOk's generic checks. The user is asked once for each unusual pair in turn,
  // and the first answer other than Yes keeps the menu open; pairs naming a missing row are
  // skipped.
  bool checkBeforeOk(CalcMenu& menu, common::Prompts& prompts) override {
    const int choice = rowChoice(menu, 1);
    const FinalDriveRows rows{rowValue(menu, 2), rowValue(menu, 3), rowValue(menu, 4),
                              rowValue(menu, 5)};
    for (const GearPair& pair : unusualGearPairs(choice, rows)) {
      const CalcMenuRow* first = menu.row(pair.first);
      const CalcMenuRow* second = menu.row(pair.second);
      if (!first || !second) continue;
      const auto answer =
          prompts.ask("Unusual Gear Combination",
                      unusualGearQuestion(first->caption, second->caption, pair.manualNote),
                      common::Buttons::YesNo, common::Icon::Question);
      if (answer != common::Answer::Yes) return false;
    }
    return true;
  }

 private:
  // The captions follow the drive chosen in row 1; the file's captions stand
  // until a drive is chosen.
  static void relabel(CalcMenu& menu, int choice) {
    static constexpr std::string_view kPinion = "# Teeth, Pinion Gear";
    static constexpr std::string_view kRing = "# Teeth, Ring Gear";
    static constexpr std::string_view kTopSpur = "# Teeth, Top Spur Gear";
    static constexpr std::string_view kBottomSpur = "# Teeth, Bottom Spur Gear";
    static constexpr std::string_view kDrive = "# Teeth, Drive Sprocket";
    static constexpr std::string_view kWheel = "# Teeth, Wheel Sprocket";
    std::array<std::string_view, 4> captions{};
    // Choices outside 0 to 5, including -1 for nothing chosen, leave all captions as they are.
    switch (choice) {
      case 0:
        captions = {kPinion, kRing, "", ""};
        break;
      case 1:
        captions = {"Ring and Pinion Ratio", "", kTopSpur, kBottomSpur};
        break;
      case 2:
        captions = {kPinion, kRing, kTopSpur, kBottomSpur};
        break;
      case 3:
        captions = {"", "", kDrive, kWheel};
        break;
      case 4:
        captions = {"Primary Gear Ratio", "", kDrive, kWheel};
        break;
      case 5:
        captions = {"#Teeth, Engine Primary Gear", "#Teeth, Clutch Primary Gear", kDrive, kWheel};
        break;
      default:
        return;
    }
    for (int r = 2; r <= 5; ++r) {
      const std::string_view c = captions[static_cast<std::size_t>(r - 2)];
      // Greyed rows keep their last caption, except choice 4's row 3, which is blank.
      if (!c.empty() || (choice == 4 && r == 3)) {
        if (CalcMenuRow* row = menu.row(r)) row->caption = std::string(c);
      }
    }
  }
};

class PrimaryGearHooks : public SingleFieldHooks {
 public:
  using SingleFieldHooks::SingleFieldHooks;
  void recalculate(CalcMenu& menu) override {
    showResult(menu, 0, primaryGearRatio(rowValue(menu, 1), rowValue(menu, 2)),
               kPrimaryGearPicture);
  }
};

// Engine note field 2 holds the cylinder count, while row 1 holds a choice index one lower (8
// cylinders is index 7); fields 1 and 3 fill rows 2 and 3.
class DisplacementHooks : public CalcMenuHooks {
 public:
  explicit DisplacementHooks(Context context) : context_(std::move(context)) {}
  void setUp(CalcMenu& menu) override {
    const double cylinders = common::leadingNumber(readValue(*context_, CalcTarget::EngineNote, 2));
    // The stored count is rounded to a whole number first; a count with no matching item leaves
    // nothing chosen (see setRowChoice).
    setRowChoice(menu, 1, static_cast<int>(std::lround(cylinders)) - 1);
    setRowText(menu, 2, readValue(*context_, CalcTarget::EngineNote, 1));
    setRowText(menu, 3, readValue(*context_, CalcTarget::EngineNote, 3));
  }
  void recalculate(CalcMenu& menu) override {
    // The index goes back to a cylinder count by adding 1, so nothing chosen passes 0 cylinders.
    showResult(menu, 0,
               engineDisplacement(rowChoice(menu, 1) + 1, rowValue(menu, 2), rowValue(menu, 3)),
               kDisplacementPicture);
  }
  // Writes four fields together: the trimmed row texts, the cylinder count as whole-number text
  // ("0" when nothing is chosen), and the displayed displacement.
  bool apply(CalcMenu& menu, common::Prompts&) override {
    const int cylinders = rowChoice(menu, 1) + 1;
    const auto text = [&](int r) {
      return menu.row(r) ? std::string(common::trimBlanks(menu.row(r)->text)) : std::string();
    };
    writeAll(*context_, {{CalcTarget::EngineNote, 1, text(2)},
                         {CalcTarget::EngineNote, 2, std::to_string(cylinders)},
                         {CalcTarget::EngineNote, 3, text(3)},
                         {CalcTarget::Displacement, 0, menu.resultText(0)}});
    return true;
  }

 private:
  Context context_;
};

// Types 50 and 51: row 1 the method; rows 2, 3 for method 0, rows 4, 5 for method 1.
class HumidityHooks : public SingleFieldHooks {
 public:
  // Both variants write result 0 to TestCondition field 3; dewPoint_ only selects which
  // calculation fills it.
  HumidityHooks(Context context, bool dewPoint)
      : SingleFieldHooks(std::move(context), CalcTarget::TestCondition, 3), dewPoint_(dewPoint) {}
  // The table is read once when the menu opens and kept in table_ for every later recalculation.
  void setUp(CalcMenu&) override {
    // A missing table reads as all zeros: the psychrometer then gives no result.
    table_ = readPsychroTable(context_->programFolder).value_or(PsychroTable{});
  }
  void recalculate(CalcMenu& menu) override {
    const int method = rowChoice(menu, 1);
    // Method 0 enables rows 2 and 3, method 1 rows 4 and 5, and nothing chosen greys all four.
    for (int r = 2; r <= 5; ++r)
      setRowEnabled(menu, r, (method == 0 && r <= 3) || (method == 1 && r >= 4));
    const AirRows rows{rowValue(menu, 2), rowValue(menu, 3), rowValue(menu, 4), rowValue(menu, 5)};
    // A dew point raised to 0 is a result, so the box shows "0" rather than
    // the empty text a bare "###" gives for 0.
    if (dewPoint_)
      showResult(menu, 0, dewPointResult(method, rows, table_), "##0");
    else
      showResult(menu, 0, relativeHumidityResult(method, rows, table_), kHumidityPicture);
  }

 private:
  bool dewPoint_;
  PsychroTable table_{};
};

}  // namespace

// Each factory captures a copy of c, so every menu that opens gets new hooks that share one
// context. The two tire types differ only in the spec field they write (2 or 3). Because add
// replaces an existing entry, a type also registered by addListHooks or addChannelHooks ends up
// with their factory.
void addCalculatorHooks(CalcMenuHookTable& table, std::shared_ptr<const CalcMenuContext> context) {
  using T = CalcMenuType;
  const Context c = std::move(context);
  table.add(T::CornerWeights, [c] { return std::make_unique<CornerWeightHooks>(c); });
  table.add(T::TireDiameter2,
            [c] { return std::make_unique<TireHooks>(c, CalcTarget::VehicleSpec, 2); });
  table.add(T::TireDiameter3,
            [c] { return std::make_unique<TireHooks>(c, CalcTarget::VehicleSpec, 3); });
  table.add(T::FrontalArea,
            [c] { return std::make_unique<FrontalAreaHooks>(c, CalcTarget::VehicleSpec, 7); });
  table.add(T::FinalDrive,
            [c] { return std::make_unique<FinalDriveHooks>(c, CalcTarget::VehicleSpec, 1); });
  table.add(T::PrimaryGear,
            [c] { return std::make_unique<PrimaryGearHooks>(c, CalcTarget::VehicleSpec, 18); });
  table.add(T::EngineDisplacement, [c] { return std::make_unique<DisplacementHooks>(c); });
  table.add(T::DewPoint, [c] { return std::make_unique<HumidityHooks>(c, true); });
  table.add(T::RelativeHumidity, [c] { return std::make_unique<HumidityHooks>(c, false); });
  detail::addListHooks(table, c);
  detail::addChannelHooks(table, c);
}

}  // namespace vnx::calcmenus
