/*
 * Runs the vehicle specs screen over SpecSet 4 of the test's SpecTable. load sets each row's kind,
 * frame and calculator, builds the transmission list from seven fixed types plus the records of
 * the example transmission file, then calls activate. activate refreshes captions and help,
 * collects rows already filled, and refills the rows from the SpecTable. afterFill and afterEdit
 * keep the dependent rows in step: the primary row follows the drive layout, drag and frontal area
 * follow the aerodynamics item, and the gear rows follow the transmission type. The file commands
 * collect the rows into the SpecTable before a save and are refused at beginner level.
 */
#include "core/specs/vehicle_screen.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/text_file.h"
#include "core/shell/main_commands.h"
#include "core/store/library_folders.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"

namespace vnx::specs {

namespace {

// Field numbers below are both positions within SpecSet 4 and row indexes on this screen.
constexpr int kSpecSet = 4;
// The screen has rows for fields 0 to 18, while newVehicle blanks all kFields entries, so the
// field past the last row is reset too.
constexpr int kRows = 19;
constexpr int kFields = 20;  // SpecSet 4 holds one more field than the screen shows
constexpr int kDriveLayout = 4;
constexpr int kAerodynamics = 5;
constexpr int kDrag = 6;
constexpr int kFrontalArea = 7;
constexpr int kTransmission = 8;
constexpr int kClutch = 9;
constexpr int kEfficiency = 10;
// Gear g lives in field kFirstGear + g - 1, so gear 1 is field 11 and gear 6 is field 16.
constexpr int kFirstGear = 11;
constexpr int kGears = 6;
constexpr int kDisplacement = 17;
constexpr int kPrimary = 18;
constexpr int kPrimaryLayout = 4;  // the drive layout item that has a primary gear
constexpr int kFixedTypes = 7;     // Direct Drive and the six user-defined types
// Lines skipped at the head of the example transmission file before its first eight-line record.
constexpr int kTransHeadingLines = 34;

constexpr std::string_view kLineBreak = "\r\n";
constexpr std::string_view kParagraph = "\r\n\r\n";

// Drops one leading blank that numberText may put before the digits; used for ratios shown in the
// preview and written to gear rows.
std::string plainNumber(double value) {
  std::string text = common::numberText(value);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

// Reads the leading number of one SpecTable entry, located by its set and field.
double specNumber(const store::SpecTable& specs, int set, int field) {
  return common::leadingNumber(specs[static_cast<std::size_t>(store::specPos(set, field))]);
}

// Items 0 to 6 of the transmission list, where the index equals the number of gears shown: item 0
// shows none, item 3 shows gears 1 to 3. Example transmissions follow from item 7.
std::vector<std::string> fixedTypes() {
  std::vector<std::string> items{"Direct Drive (1:1 trans gear)"};
  for (int n = 1; n <= kGears; ++n) items.push_back("User Defined " + std::to_string(n) + " Speed");
  return items;
}

// The name of the type a gear-ratio change leads to.
std::string newTypeName(int gears) {
  // Used only in the questions of editGearRatio; 0 gears gives the Direct Drive wording.
  return gears == 0 ? "Direct Drive" : "User Specified " + std::to_string(gears) + " Speed";
}

// Looks for exmp/TRANS in the program folder without regard to case, falling back to the
// exact-case path when nothing matches.
std::filesystem::path transmissionFile(const std::filesystem::path& programFolder) {
  return common::findIgnoringCase(programFolder, "exmp/TRANS")
      .value_or(programFolder / "exmp" / "TRANS");
}

class VehicleScreenModel final : public VehicleScreen {
 public:
  VehicleScreenModel(shell::AppState& state, common::Prompts& prompts, bool fromNewTest)
      : VehicleScreen(state, prompts, fromNewTest) {}

  std::string_view name() const override { return "vehicle"; }

  // Reports the displacement row's text under the key displacement; empty when that row does not
  // exist.
  std::vector<std::pair<std::string, std::string>> shown() const override {
    const SpecRow* r = row(kDisplacement);
    return {{"displacement", r ? r->text : std::string()}};
  }

  // Must run once before the screen is used; it ends with activate, which fills the rows.
  void load() {
    loadRows(kSpecSet, kRows,
             {{kDriveLayout, RowKind::List},
              {kAerodynamics, RowKind::List},
              // The transmission list is built here, not read from a list file.
              {kTransmission, RowKind::FreeText},
              {kClutch, RowKind::List},
              {kEfficiency, RowKind::List},
              {kDisplacement, RowKind::Shown},
              {kPrimary, RowKind::FreeText}});
    // Frames group rows by field: 0 to 4, 5 to 7, 8 to 16 and 17 to 18 each get one title.
    for (int field = 0; field < kRows; ++field) {
      SpecRow* r = mutableRow(field);
      if (!r) continue;
      r->frame = field <= 4    ? "Vehicle Specs"
                 : field <= 7  ? "Aerodynamics"
                 : field <= 16 ? "Transmission"
                               : "Engine Specs";
    }
    // Pairs of field and calculator menu for the rows that offer a calculator; fields without a
    // row are skipped.
    const std::pair<int, int> calculators[] = {
        {1, 14}, {2, 11}, {3, 12}, {kFrontalArea, 13}, {kDisplacement, 37}, {kPrimary, 25}};
    for (const auto& [field, menu] : calculators)
      if (SpecRow* r = mutableRow(field)) r->calculator = menu;

    // The row registered as FreeText becomes a list here, with the fixed types first and then one
    // item per example in file order.
    SpecRow* type = mutableRow(kTransmission);
    type->kind = RowKind::List;
    type->items = fixedTypes();
    const auto bytes = common::readFileBytes(transmissionFile(state_.programFolder));
    // With no example file, only the seven fixed types are offered and examples_ stays empty, so
    // exampleOf returns null for every item.
    if (!bytes) {
      prompts_.message("Vehicle Specs", "Your file of Example Transmissions is missing from:" +
                                            std::string(kParagraph) + "    " +
                                            (state_.programFolder / "exmp" / "trans").string());
    } else {
      examples_ = parseExampleTransmissions(*bytes);
      for (const auto& e : examples_) type->items.push_back(e.name);
    }
    activate();
  }

  // Recreates the Untitled default path when VehicleSpecPath is blank, and rereads the definitions
  // on every activation so captions and help follow the current files.
  void activate() override {
    if (closed()) return;
    if (common::trimBlanks(state_.VehicleSpecPath).empty())
      state_.VehicleSpecPath =
          (store::specFileFolder(state_, store::SpecFileKind::Vehicle, false) / "Untitled")
              .string();
    state_.vehicleName = common::SplitPath(state_.VehicleSpecPath).fileName;
    setCaption("Vehicle Specs   [ " + state_.vehicleName + " ]");
    definitions_ = readDefinitions(state_.programFolder, kSpecSet, kRows);
    for (int field = 0; field < kRows; ++field) {
      SpecRow* r = mutableRow(field);
      if (!r) continue;
      r->caption = definitions_[static_cast<std::size_t>(field)].caption;
      r->help = definitions_[static_cast<std::size_t>(field)].help;
    }
    // Rows edited but not yet collected must survive the refill.
    if (filled_) collectIntoSpecs();
    // From the second activation on, rows are collected back first; newVehicle and openVehicleFile
    // clear filled_ to skip that step because the SpecTable already holds what must be shown.
    filled_ = true;
    fillFromSpecs();
  }

  // Any answer but Yes to the erase question stops. When the specs changed, Cancel to the save
  // question stops, No erases without saving, and Yes saves to the library first and erases only
  // if that save succeeded.
  bool newVehicle() override {
    const auto erase =
        prompts_.ask("Erase All Specs", "Do you want to erase all these Vehicle specs?",
                     common::Buttons::YesNoCancel, common::Icon::Question);
    if (erase != common::Answer::Yes) return false;
    if (state_.vehicleChanged) {
      const auto save = prompts_.ask(
          "Save Inputs",
          "Save these specs to a file before blanking out these inputs?  (If you say No, you must "
          "re-enter these specs by hand to recreate them.)",
          common::Buttons::YesNoCancel, common::Icon::Question);
      if (save == common::Answer::Cancel) return false;
      if (save == common::Answer::Yes) {
        if (!savingOffered()) {
          refuseSaving();
          return false;
        }
        collectIntoSpecs();
        const auto saved = store::SaveSpecFile(state_, store::SaveMode::Library, "", prompts_,
                                               store::SpecFileKind::Vehicle, true);
        // Nothing is erased unless the specs are safe in a file.
        if (saved.failed) return false;
      }
    }
    state_.comments.VehicleComments.clear();
    state_.VehicleSpecPath.clear();
    state_.vehicleName.clear();
    // Each SpecSet 4 entry returns to its blank form: entries of kind 1 become -1, all others
    // empty.
    const auto& kinds = store::SpecEntryKind(state_.edition);
    for (int field = 0; field < kFields; ++field) {
      const auto pos = static_cast<std::size_t>(store::specPos(kSpecSet, field));
      state_.specs[pos] = kinds[pos] == 1 ? "-1" : "";
    }
    // Transmission item 0 is Direct Drive, so the refilled screen hides every gear row.
    state_.specs[static_cast<std::size_t>(store::specPos(kSpecSet, kTransmission))] = "0";
    // Without clearing filled_, activate would collect the old rows back over the blanked
    // SpecTable.
    filled_ = false;
    activate();
    // Set after activate so the blank vehicle starts unchanged while the test is marked changed.
    state_.vehicleChanged = false;
    state_.TestChanged = 1;
    return true;
  }

  bool openVehicleFile(std::string_view path) override {
    if (closed()) return false;
    const auto read = store::OpenSpecFile(state_, store::OpenMode::Named, path, prompts_,
                                          store::SpecFileKind::Vehicle);
    if (read.failed) return false;
    // The file replaced SpecSet 4: the rows show it as it is.
    filled_ = false;
    // TestChanged is kept as it stood after the file was read, so whatever the refill does to it
    // is undone.
    const int changed = state_.TestChanged;
    activate();
    state_.TestChanged = changed;
    return true;
  }

  // At beginner level the message is shown and true is returned, so the caller does not go on to
  // the library save screen.
  bool saveVehicle() override {
    if (!savingOffered()) {
      refuseSaving();
      return true;
    }
    const auto name = common::SplitPath(state_.VehicleSpecPath).fileName;
    // A missing or Untitled name (in any case) returns false before anything is collected, sending
    // the caller to choose a file.
    if (name.empty() || common::toUpperAscii(name) == "UNTITLED") return false;
    collectIntoSpecs();
    store::SaveSpecFile(state_, store::SaveMode::OwnFile, "", prompts_,
                        store::SpecFileKind::Vehicle);
    return true;
  }

  bool saveVehicleAs(std::string_view path) override {
    if (!savingOffered()) {
      refuseSaving();
      return false;
    }
    collectIntoSpecs();
    const auto saved = store::SaveSpecFile(state_, store::SaveMode::Named, path, prompts_,
                                           store::SpecFileKind::Vehicle);
    if (saved.failed) return false;
    // The caption is rebuilt from VehicleSpecPath only after the save succeeded.
    refreshCaption();
    return true;
  }

  bool prepareSave() override {
    if (!savingOffered()) {
      refuseSaving();
      return false;
    }
    collectIntoSpecs();
    return true;
  }

  // Saving is withheld only when beginnerLevel is exactly 1.
  bool savingOffered() const override { return state_.settings.beginnerLevel != 1; }

 protected:
  // Routes each edit to the rule its field drives. A refused question returns false and leaves
  // vehicleChanged untouched; every other edit marks the vehicle changed.
  bool afterEdit(int field, const std::string& before) override {
    bool accepted = true;
    if (field == kDriveLayout) {
      applyPrimaryRule();
    } else if (field == kAerodynamics) {
      applyAerodynamics();
    } else if (field == kTransmission) {
      accepted = chooseTransmission();
    } else if (field >= kFirstGear && field < kFirstGear + kGears) {
      accepted = editGearRatio(field - kFirstGear + 1, before);
    }
    if (accepted) state_.vehicleChanged = true;
    return accepted;
  }

  // Runs after the rows are filled, so displacement is recomputed from the engine notes and every
  // dependent row's state is rebuilt from the filled values.
  void afterFill() override {
    setRowText(kDisplacement, displacementText(state_.specs));
    applyPrimaryRule();
    applyAerodynamics();
    applyGearRows();
  }

  // Screens opened from a new test skip saveTestOnClose.
  void onClose() override {
    if (fromNewTest_) return;
    saveTestOnClose();
  }

 private:
  void refuseSaving() {
    prompts_.message("Beginner Level Help",
                     "Saving Specs is not available when program is set to Beginner Level mode.");
  }

  void refreshCaption() {
    state_.vehicleName = common::SplitPath(state_.VehicleSpecPath).fileName;
    setCaption("Vehicle Specs   [ " + state_.vehicleName + " ]");
  }

  int itemOf(int field) const {
    const SpecRow* r = row(field);
    return r ? r->item : -1;
  }

  double ratioOf(int gear) const {
    const SpecRow* r = row(kFirstGear + gear - 1);
    return r ? common::leadingNumber(r->text) : 0;
  }

  // Maps a list item to its example: item 7 is examples_[0], while fixed items, -1 and items past
  // the examples give null.
  const ExampleTransmission* exampleOf(int type) const {
    const int k = type - kFixedTypes;
    if (k < 0 || k >= static_cast<int>(examples_.size())) return nullptr;
    return &examples_[static_cast<std::size_t>(k)];
  }

  // The primary row and its calculator are usable only while the drive layout item is 4.
  void applyPrimaryRule() {
    if (SpecRow* r = mutableRow(kPrimary)) {
      r->enabled = itemOf(kDriveLayout) == kPrimaryLayout;
      r->calculatorEnabled = r->enabled;
    }
  }

  // Item 0, no choice or a missing row leaves drag and frontal area for typing. Any other item
  // locks them and writes the values aerodynamicsOf derives from the item's text. Only frontal
  // area has a calculator to switch.
  void applyAerodynamics() {
    const SpecRow* aero = row(kAerodynamics);
    const bool typed = !aero || aero->item <= 0;
    for (int field : {kDrag, kFrontalArea})
      if (SpecRow* r = mutableRow(field)) r->enabled = typed;
    if (SpecRow* area = mutableRow(kFrontalArea)) area->calculatorEnabled = typed;
    if (typed) return;
    const Aerodynamics a = aerodynamicsOf(aero->text);
    setRowText(kDrag, common::formatPicture(a.drag, "##.00"));
    setRowText(kFrontalArea, common::formatPicture(a.frontalArea, "#####0"));
  }

  void showGears(int gears) {
    for (int g = 1; g <= kGears; ++g)
      if (SpecRow* r = mutableRow(kFirstGear + g - 1)) r->visible = g <= gears;
  }

  // Fixed types show as many gears as their index, and a negative item shows none. For examples,
  // each gear row shows only while its current ratio is not 0, so blank or zero text keeps it
  // hidden.
  void applyGearRows() {
    const int type = itemOf(kTransmission);
    if (type < kFixedTypes) {
      showGears(std::max(type, 0));
      return;
    }
    for (int g = 1; g <= kGears; ++g)
      if (SpecRow* r = mutableRow(kFirstGear + g - 1)) r->visible = ratioOf(g) != 0;
  }

  // Fixed types only change which gear rows show. An example is previewed with its clutch kind,
  // efficiency text and nonzero ratios; Yes overwrites the clutch, efficiency and all six gear
  // rows, and No returns false so the edit is not marked.
  bool chooseTransmission() {
    const int type = itemOf(kTransmission);
    const ExampleTransmission* example = exampleOf(type);
    if (!example) {
      applyGearRows();
      return true;
    }
    const SpecRow* efficiency = row(kEfficiency);
    // The efficiency reads blank when the example's item lies outside the efficiency list.
    const std::string efficiencyText =
        efficiency && example->efficiency >= 0 &&
                example->efficiency < static_cast<int>(efficiency->items.size())
            ? efficiency->items[static_cast<std::size_t>(example->efficiency)]
            : std::string();
    std::string preview = "Transmission Preview";
    preview += std::string(kLineBreak) + "   Name = " + example->name;
    preview += std::string(kLineBreak) +
               "   Clutch/Converter = " + (example->converter() ? "Converter" : "Clutch");
    preview += std::string(kLineBreak) + "   Efficiency = " + efficiencyText;
    for (int g = 1; g <= kGears; ++g) {
      const double ratio = example->ratios[static_cast<std::size_t>(g - 1)];
      if (ratio != 0)
        preview +=
            std::string(kLineBreak) + "   Gear #" + std::to_string(g) + " = " + plainNumber(ratio);
    }
    const auto answer = prompts_.ask(
        "Load Example Transmission",
        "Do you want these transmission specs loaded?" + std::string(kParagraph) + preview,
        common::Buttons::YesNo, common::Icon::Question);
    if (answer != common::Answer::Yes) return false;
    // Clutch item 1 is the converter, chosen for names beginning with Auto.
    setRowItem(kClutch, example->converter() ? 1 : 0);
    setRowItem(kEfficiency, example->efficiency);
    for (int g = 1; g <= kGears; ++g) {
      const double ratio = example->ratios[static_cast<std::size_t>(g - 1)];
      SpecRow* r = mutableRow(kFirstGear + g - 1);
      if (!r) continue;
      r->text = ratio != 0 ? plainNumber(ratio) : std::string();
      r->visible = ratio != 0;
    }
    return true;
  }

  // Asks before a gear edit changes the transmission type, and returns false only when that
  // question is answered No. Types that are neither fixed nor an example never ask.
  bool editGearRatio(int gear, const std::string& before) {
    const SpecRow* r = row(kFirstGear + gear - 1);
    if (!r) return true;
    const double ratio = common::leadingNumber(r->text);
    // A blank row does not count as zero; only text that is present yet reads 0 does.
    const bool zero = !common::trimBlanks(r->text).empty() && ratio == 0;
    const int type = itemOf(kTransmission);
    std::string title, text;
    int gears = 0;
    if (type >= 0 && type < kFixedTypes) {
      // Only a gear the type shows can take the others with it.
      if (!zero || gear > type) return true;
      // With User Defined 4 Speed, zeroing gear 3 proposes item 2; zeroing gear 5 asks nothing
      // because that gear is not shown.
      gears = gear - 1;
      title = "Change # Transmission Gears";
      text =
          "By setting this Gear Ratio to 0, the program will also zero out all gear ratios "
          "higher.  The transmission Type will be changed to:" +
          std::string(kParagraph) + "    " + newTypeName(gears) + std::string(kParagraph) +
          "Do you want to change this Gear Ratio anyway?";
    } else if (const ExampleTransmission* example = exampleOf(type)) {
      // A row set back to the value it had before needs no question, while a previously blank row
      // always asks.
      const bool same =
          !common::trimBlanks(before).empty() && common::leadingNumber(before) == ratio;
      if (same) return true;
      // For an example with ratios 2.5, 1.5, 1.0, 0, 0, 0, gears() is 3, so changing gear 2 to 1.6
      // proposes User Specified 3 Speed, while zeroing gear 2 proposes 1 gear.
      gears = zero ? gear - 1 : example->gears();
      title = "Example Transmission Will Be Changed";
      text =
          "By changing this Gear Ratio, these specs no longer represent the example "
          "transmission:" +
          std::string(kParagraph) + "    " + example->name + std::string(kParagraph) +
          (zero ? "Because this ratio is 0, this gear will be eliminated from the "
                  "transmission, and the"
                : "The") +
          " name will be changed to: " + std::string(kParagraph) + "    " + newTypeName(gears) +
          std::string(kParagraph) + "Do you want to change this Gear Ratio anyway?";
    } else {
      return true;
    }
    const auto answer = prompts_.ask(title, text, common::Buttons::YesNo, common::Icon::Question);
    // No returns false, so afterEdit leaves vehicleChanged alone.
    if (answer != common::Answer::Yes) return false;
    // On Yes, the type switches to the fixed item whose index is the gear count, leaving any
    // example, and only that many gear rows stay visible; the ratio texts are not touched here.
    setRowItem(kTransmission, gears);
    showGears(gears);
    return true;
  }

  // Parsed example records; list item kFixedTypes + k is examples_[k].
  std::vector<ExampleTransmission> examples_;
  // Whether the rows have been filled at least once, so activate knows to collect them before
  // refilling.
  bool filled_ = false;
};

}  // namespace

Aerodynamics aerodynamicsOf(std::string_view itemText) {
  struct Body {
    std::string_view word;
    double area;
    double drag;
  };
  static constexpr Body kBodies[] = {
      {"Bomber", 23, 0.55},      {"Late Model", 20, 0.4}, {"GoCart", 10, 0.8},
      {"Winston Cup", 22, 0.38}, {"Formula 1", 17, 0.9},  {"Race Truck", 29, 0.5},
  };
  Aerodynamics a;
  for (const Body& b : kBodies) {
    if (itemText.find(b.word) == std::string_view::npos) continue;
    a.frontalArea = b.area;
    a.drag = b.drag;
    break;
  }
  // V Good does not begin with Good, so the three prefixes never overlap.
  if (itemText.starts_with("Good"))
    a.drag *= 0.9;
  else if (itemText.starts_with("Poor"))
    a.drag *= 1.3;
  else if (itemText.starts_with("V Good"))
    a.drag *= 0.8;
  return a;
}

bool ExampleTransmission::converter() const {
  return name.starts_with("Auto");
}

// Scans down from gear 6, so ratios 2.5, 0, 1.0, 0, 0, 0 give 3 even with a zero gear inside.
int ExampleTransmission::gears() const {
  for (int g = static_cast<int>(ratios.size()); g >= 1; --g)
    if (ratios[static_cast<std::size_t>(g - 1)] != 0) return g;
  return 0;
}

// After the heading lines, the file is read as eight-line records: name, efficiency item, then the
// ratios of gears 1 to 6. A file shorter than the heading gives no examples.
std::vector<ExampleTransmission> parseExampleTransmissions(std::string_view bytes) {
  common::LineReader lines{std::string(bytes)};
  for (int i = 0; i < kTransHeadingLines; ++i)
    if (!lines.next()) return {};
  std::vector<ExampleTransmission> result;
  for (;;) {
    std::optional<std::string> record[8];
    bool complete = true;
    for (auto& line : record) {
      line = lines.next();
      if (!line) {
        complete = false;
        break;
      }
    }
    // A record cut short by the end of the file is left out.
    if (!complete) break;
    ExampleTransmission t;
    t.name = std::string(common::trimBlanks(*record[0]));
    // The efficiency item is the leading number truncated toward zero.
    t.efficiency = static_cast<int>(common::leadingNumber(*record[1]));
    for (std::size_t g = 0; g < t.ratios.size(); ++g)
      t.ratios[g] = common::leadingNumber(*record[2 + g]);
    // A record with a blank name is read and dropped, and reading goes on with the next eight
    // lines.
    if (t.name.empty()) continue;
    result.push_back(std::move(t));
  }
  return result;
}

// Bore, cylinders and stroke are fields 1, 2 and 3 of set 2; a zero bore, stroke or cylinder count
// gives empty text. 0.7854 is π/4, so bore 4, stroke 3.5 and 8 cylinders give 0.7854 × 16 × 3.5 ×
// 8 ≈ 351.86 before formatting.
std::string displacementText(const store::SpecTable& specs) {
  const double bore = specNumber(specs, 2, 1);
  const double cylinders = specNumber(specs, 2, 2);
  const double stroke = specNumber(specs, 2, 3);
  if (stroke == 0 || bore * bore * stroke == 0 || cylinders == 0) return {};
  return common::formatPicture(0.7854 * bore * bore * stroke * cylinders, "####0.0");
}

// Builds the model and runs load, so the returned screen is already filled and its transmission
// list built.
std::unique_ptr<VehicleScreen> openVehicleScreen(shell::AppState& state, common::Prompts& prompts,
                                                 bool fromNewTest) {
  auto screen = std::make_unique<VehicleScreenModel>(state, prompts, fromNewTest);
  screen->load();
  return screen;
}

}  // namespace vnx::specs
