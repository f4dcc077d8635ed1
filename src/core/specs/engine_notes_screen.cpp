/*
 * Runs the general engine notes screen over SpecSet 2 and computes the engine volumes from bore,
 * stroke, cylinders and compression. Loading gives the seven absent rows and the customer row
 * hidden free-text rows whose stored values are kept. The definition file holds only the present
 * rows, and `readRowDefinitions` spreads them over the row numbers. An accepted edit is
 * limit-checked first. It then relabels the fuel description when the fuel system changes and
 * recomputes the shown volumes for rows 0..5. `newEngine` can save to a file first and then blanks
 * this set and most of SpecSet 8. Opening and saving engine files go through the store's spec-file
 * calls.
 */
#include "core/specs/engine_notes_screen.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/shell/main_commands.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"

namespace vnx::specs {

namespace {

constexpr int kSet = 2;
constexpr int kRows = 42;
constexpr int kBore = 1;
constexpr int kCylinders = 2;
constexpr int kStroke = 3;
constexpr int kCompression = 5;
constexpr int kFlywheel = 11;
constexpr int kFirstValveRow = 23;  // 23..26 intake, 27..30 exhaust
constexpr int kFuelSystem = 33;
constexpr int kFuelDescription = 34;
constexpr int kCustomer = 40;
constexpr int kEngineNumber = 41;
constexpr int kEngineNumberMenu = 18;
// The same three rows that the engine log book fills from its notes 114..116 on closing.
constexpr int kFirstLogCopy = 15;  // 15..17 come from the engine log book
constexpr int kEngineLogSet = 8;
constexpr int kEngineLogErased = 151;
// Field 20 of the log book is the comparison sequence, so the chosen comparison run survives an
// erase.
constexpr int kEngineLogKept = 20;  // the comparison run stays chosen
constexpr double kCcPerCubicInch = 16.39;

// The rows this screen has; the definition file holds them in this order.
constexpr std::array<int, 7> kAbsentRows = {12, 13, 18, 19, 20, 31, 32};
bool absent(int field) {
  return std::ranges::find(kAbsentRows, field) != kAbsentRows.end();
}

constexpr std::array<std::string_view, 4> kValveColumns = {"Valve Dia", "Valve Lift", "Duration",
                                                           "Lobe Center"};

std::string plainNumber(double value) {
  std::string text = common::numberText(value);
  // Drops a single leading blank from `numberText`, if there is one.
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

class EngineNotesModel final : public EngineNotesScreen {
 public:
  EngineNotesModel(shell::AppState& state, common::Prompts& prompts, bool fromNewTest)
      : EngineNotesScreen(state, prompts, fromNewTest) {}

  std::string_view name() const override { return "engine-notes"; }

  void load() {
    // The customer row is free text and hidden. The engine number is display-only and changes only
    // through its menu.
    std::vector<std::pair<int, RowKind>> kinds = {{kCustomer, RowKind::FreeText},
                                                  {kEngineNumber, RowKind::Shown}};
    for (int field : kAbsentRows) kinds.emplace_back(field, RowKind::FreeText);
    loadRows(kSet, kRows, kinds);
    for (int field = 0; field < kRows; ++field) {
      SpecRow* r = mutableRow(field);
      if (!r) continue;
      // Rows this edition does not show keep their stored values untouched.
      r->visible = !absent(field) && field != kCustomer;
      // Fields 31..39 fall under "Induction and Systems", and only 40 and 41 fall under "Engine #
      // and Comments".
      r->frame = field <= 11   ? "Short Block"
                 : field <= 30 ? "Cylinder Heads and Cam"
                 : field <= 39 ? "Induction and Systems"
                               : "Engine # and Comments";
    }
    for (int field = kFirstLogCopy; field < kFirstLogCopy + 3; ++field)
      mutableRow(field)->calculator = kOpensEngineLog;
    mutableRow(kEngineNumber)->calculator = kEngineNumberMenu;
    activate();
  }

  std::vector<std::pair<std::string, std::string>> shown() const override {
    return {{"displacement_cid", cid_},
            {"displacement_cc", cc_},
            {"chamber_cc", chamber_},
            {"engine_number", engineNumber()}};
  }

  std::string engineNumber() const override {
    const SpecRow* r = row(kEngineNumber);
    return r ? r->text : std::string();
  }

  std::string volumeHelp(std::string_view which) const override {
    const std::string calculated =
        "  This value is calculated from other specs and can not be entered directly.";
    // The two-space "calculated" sentence is prepended to the chamber and cylinder texts. Any
    // other key gets the general line alone.
    if (which == "chamber")
      return calculated +
             "This is the current Total Chamber Volume (chamber in head, piston dome or dish, "
             "gasket volume, etc) for this Compression Ratio and Cylinder Volume.";
    if (which == "cid" || which == "ccs")
      return calculated +
             "This is the current Cylinder Volume in cubic inches based on the current Bore and "
             "Stroke in the Short Block menu.";
    return "Engine Volumes based on specs entered above.";
  }

  void activate() override {
    if (closed()) return;
    setCaption("General Engine Notes");
    readRowDefinitions();
    // Rows are written back only after the first fill, for the same reason as in the log book: the
    // first activation has no rows to keep.
    if (filled_) collectIntoSpecs();
    filled_ = true;
    fillFromSpecs();
  }

  bool askChangeEngineNumber() override {
    const auto answer = prompts_.ask(
        "Change Engine Number ?",
        "The current Engine Number was probably set when you started a New Test.  You will now "
        "be shown a simple menu for changing the Engine Number.  This menu is designed to keep "
        "some order with the Engine #s for easy tracking and organizing of your flow tests.  We "
        "recommend you do not change this Number unless you know there has been a mistake.\r\n\r\n"
        "Do you still want to change the Engine Number ?",
        common::Buttons::YesNo, common::Icon::Question);
    // Only Yes returns true; closing the prompt counts as No.
    return answer == common::Answer::Yes;
  }

  bool newEngine() override {
    const auto erase = prompts_.ask(
        "Erase All Specs",
        "Do you want to erase all these Engine specs?\r\n\r\nIf you answer Yes, all specs on this "
        "menu and the Engine Details menu will be blanked out.",
        common::Buttons::YesNoCancel, common::Icon::Question);
    if (erase != common::Answer::Yes) return false;
    // The save question comes only when the engine specs changed. Cancel aborts the whole erase,
    // and so does the Beginner Level block.
    if (state_.engineChanged) {
      const auto save = prompts_.ask(
          "Save Inputs",
          "Save these specs to a file before blanking out these inputs?  (If you say No, you must "
          "re-enter these specs by hand to recreate them.)",
          common::Buttons::YesNoCancel, common::Icon::Question);
      if (save == common::Answer::Cancel) return false;
      if (save == common::Answer::Yes) {
        if (state_.settings.beginnerLevel == 1) {
          prompts_.message(
              "Beginner Level Help",
              "Saving Specs is not available when program is set to Beginner Level mode.");
          return false;
        }
        collectIntoSpecs();
        const auto saved = store::SaveSpecFile(state_, store::SaveMode::Library, "", prompts_,
                                               store::SpecFileKind::Engine, true);
        // Nothing is erased unless the specs are safe in a file.
        if (saved.failed) return false;
      }
    }
    const auto& kinds = store::SpecEntryKind(state_.edition);
    for (int field = 0; field < kRows; ++field) {
      // Absent rows keep their stored values. The customer row is blanked to "" even when its
      // entry kind is 1.
      if (absent(field)) continue;
      const auto pos = static_cast<std::size_t>(store::specPos(kSet, field));
      state_.specs[pos] = kinds[pos] == 1 && field != kCustomer ? "-1" : "";
    }
    // The question promises the Engine Details (the engine log book) blank too.
    for (int field = 0; field < kEngineLogErased; ++field) {
      if (field == kEngineLogKept) continue;
      const auto pos = static_cast<std::size_t>(store::specPos(kEngineLogSet, field));
      state_.specs[pos] = kinds[pos] == 1 ? "-1" : "";
    }
    state_.comments.EngineComments.clear();
    state_.EngineSpecPath.clear();
    state_.engineName.clear();
    // Clearing `filled_` stops `activate` from collecting the old row texts back over the blanked
    // specs.
    filled_ = false;
    activate();
    // The volumes are cleared after `activate`. With the stroke now blank, `applyVolumes` returns
    // early and would leave the old texts shown.
    cid_.clear();
    cc_.clear();
    chamber_.clear();
    // The engine now counts as unchanged, while the test counts as changed.
    state_.engineChanged = false;
    state_.TestChanged = 1;
    return true;
  }

  bool openEngineFile(std::string_view path) override {
    if (closed()) return false;
    const auto read = store::OpenSpecFile(state_, store::OpenMode::Named, path, prompts_,
                                          store::SpecFileKind::Engine);
    if (read.failed) return false;
    filled_ = false;
    // Whatever activating does to `TestChanged` is undone, so merely opening an engine file leaves
    // the test's changed state as it was.
    const int changed = state_.TestChanged;
    activate();
    state_.TestChanged = changed;
    return true;
  }

  bool saveEngineAs(std::string_view path) override {
    if (state_.settings.beginnerLevel == 1) {
      prompts_.message("Beginner Level Help",
                       "Saving Specs is not available when program is set to Beginner Level mode.");
      return false;
    }
    // Row edits are written back first, so the file holds what is on screen.
    collectIntoSpecs();
    return !store::SaveSpecFile(state_, store::SaveMode::Named, path, prompts_,
                                store::SpecFileKind::Engine)
                .failed;
  }

 protected:
  bool validates(int) const override { return false; }

  bool afterEdit(int field, const std::string&) override {
    const SpecRow* r = row(field);
    // The engine number is never limit-checked. A rejection returns before anything is recomputed
    // or marked changed.
    if (r->kind == RowKind::Text && field != kEngineNumber && !checkLimits(field)) return false;
    if (field == kFuelSystem) applyFuelSystem();
    // Fields 0..5 include bore, cylinders, stroke and compression, so any of them recomputes the
    // volumes.
    if (field <= kCompression) applyVolumes();
    state_.engineChanged = true;
    return true;
  }

  void afterFill() override {
    applyFuelSystem();
    applyVolumes();
  }

  void onClose() override {
    if (fromNewTest_) return;
    saveTestOnClose();
  }

 private:
  // The file holds the shown rows only, in row order.
  void readRowDefinitions() {
    // 42 rows minus the seven absent ones gives 35 definitions. Field 14 takes `packed[12]`,
    // because fields 12 and 13 are skipped. Absent rows keep a default definition.
    const int present = kRows - static_cast<int>(kAbsentRows.size());
    const auto packed = readDefinitions(state_.programFolder, kSet, present);
    definitions_.assign(kRows, RowDefinition{});
    std::size_t next = 0;
    for (int field = 0; field < kRows; ++field) {
      if (absent(field)) continue;
      definitions_[static_cast<std::size_t>(field)] = packed[next++];
    }
    for (int field = 0; field < kRows; ++field) {
      SpecRow* r = mutableRow(field);
      if (!r) continue;
      const auto& def = definitions_[static_cast<std::size_t>(field)];
      r->caption = def.caption;
      r->help = def.help;
      // Rows 23..30 take their captions from the column names instead of the file. Field 28 (k =
      // 5) becomes "Valve Lift Exhaust".
      if (field >= kFirstValveRow && field < kFirstValveRow + 8) {
        const int k = field - kFirstValveRow;
        r->caption = std::string(kValveColumns[static_cast<std::size_t>(k % 4)]) +
                     (k < 4 ? " Intake" : " Exhaust");
      }
    }
  }

  // Limits as on the other screens, with three decimals for rows whose
  // minimum is a thousandth step.
  bool checkLimits(int field) {
    SpecRow* r = mutableRow(field);
    const RowDefinition& def = definitions_[static_cast<std::size_t>(field)];
    // A blank entry is accepted as it stands.
    if (common::trimBlanks(r->text).empty()) return true;
    double value = common::leadingNumber(r->text);
    if (def.roundToWhole) value = std::floor(value + 0.5);
    // A minimum printing with "001", such as 0.001, marks a thousandths row. Its accepted value is
    // shown with three decimals unless it rounds to whole.
    const bool thousandths = plainNumber(def.minimum).find("001") != std::string::npos;
    std::string shown = plainNumber(value);
    if (thousandths && !def.roundToWhole) shown = common::formatPicture(value, "#####.000");
    if (def.limited && (value > def.maximum || value < def.minimum)) {
      const std::string minimum =
          thousandths ? common::formatPicture(def.minimum, "0.00") : plainNumber(def.minimum);
      const std::string maximum =
          def.roundToWhole ? plainNumber(std::floor(def.maximum)) : plainNumber(def.maximum);
      const std::string caption = field == kFlywheel ? "Flywheel Diameter" : r->caption;
      prompts_.message("Warning",
                       caption + " you entered = " + plainNumber(value) +
                           ".  Value must be between " + minimum + " and " + maximum + " .",
                       common::Icon::Warning);
      return false;
    }
    // An accepted value is rewritten, as a rounded whole number or with three decimals.
    r->text = shown;
    return true;
  }

  void applyFuelSystem() {
    const SpecRow* fuel = row(kFuelSystem);
    const int item = fuel ? fuel->item : -1;
    SpecRow* r = mutableRow(kFuelDescription);
    if (!r) return;
    // Item 0 means carburettors and item 1 means EFI. Any other item, including -1 when there is
    // no row, means mechanical injection.
    r->caption = item == 0 ? "Carb(s)" : item == 1 ? "EFI System" : "Mech Inj";
    r->help = "Type in most any comment to describe the " +
              std::string(item == 0   ? "carburetor(s)"
                          : item == 1 ? "electronic fuel injection system"
                                      : "mechanical fuel injection system") +
              ".  No entry is required.  p xx";
  }

  double number(int field) const {
    const SpecRow* r = row(field);
    return r ? common::leadingNumber(r->text) : 0;
  }

  void applyVolumes() {
    // Nothing is renewed while there is no stroke.
    if (number(kStroke) == 0) return;
    const auto v =
        engineVolumes(number(kBore), number(kStroke), number(kCylinders), number(kCompression));
    const std::string_view format = state_.prefs.resultsFormat();
    const auto text = [&](const std::optional<double>& x) {
      // An empty optional becomes empty text; a value uses the results format from the
      // preferences.
      return x ? std::string(common::trimBlanks(common::formatPicture(*x, format))) : std::string();
    };
    cid_ = text(v.cubicInches);
    cc_ = text(v.ccs);
    chamber_ = text(v.chamberCcs);
  }

  bool filled_ = false;
  std::string cid_, cc_, chamber_;
};

}  // namespace

EngineVolumes engineVolumes(double bore, double stroke, double cylinders, double compression) {
  EngineVolumes v;
  // 0.7854·bore²·stroke is the volume of one cylinder in cubic inches. Bore 4 and stroke 3.48 give
  // 43.73, and 8 cylinders give 349.85 CID, which is 16.39 × 349.85 ≈ 5734 cc.
  const double cylinder = 0.7854 * bore * bore * stroke;
  if (cylinder != 0 && cylinders != 0) {
    v.cubicInches = cylinder * cylinders;
    v.ccs = kCcPerCubicInch * cylinder * cylinders;
  }
  // A ratio of 1 has no chamber to speak of (and would divide by zero).
  if (compression != 0 && compression != 1)
    v.chamberCcs = kCcPerCubicInch * cylinder / (compression - 1);
  return v;
}

std::unique_ptr<EngineNotesScreen> openEngineNotesScreen(shell::AppState& state,
                                                         common::Prompts& prompts,
                                                         bool fromNewTest) {
  auto screen = std::make_unique<EngineNotesModel>(state, prompts, fromNewTest);
  // The screen is loaded and filled before the caller gets it.
  screen->load();
  return screen;
}

}  // namespace vnx::specs
