/*
 * Runs the engine log book screen over the SpecSet 8 rows of the shared spec table, and provides
 * the free formulas that turn jet numbers, air and power valves into suggested jets. Loading gives
 * each row its frame and each frame its tab. Every activation rereads captions, writes the rows
 * back into the specs after the first fill, then refills them. Each accepted edit renews three
 * things: the jet columns shown for the fuel system, the comparison run read by its sequence
 * number into `state_.compare.specs`, and the suggestions coloured against the entered jets.
 * Closing copies three notes into SpecSet 2, then saves the test unless the screen came from the
 * new-test screen.
 */
#include "core/specs/engine_log_screen.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/common/number_text.h"
#include "core/common/text_file.h"
#include "core/reduction/weather.h"
#include "core/shell/main_commands.h"
#include "core/store/run_index.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"

namespace vnx::specs {

namespace {

constexpr int kSet = 8;
constexpr int kRows = 148;
// Erasing covers fields 0..150, three more than the rows this screen loads.
constexpr int kErasedFields = 151;
constexpr int kFuelSystem = 0;
constexpr int kFirstJet = 1;        // 1..4 first side, 5..8 second side
constexpr int kFirstValve = 9;      // 9..12
// Only text rows 0..16 go through `checkLimits`; the later rows are accepted as typed.
constexpr int kLastValidated = 16;  // rows checked against their limits
constexpr int kCompareSequence = 20;
constexpr int kFirstCompareJet = 21;  // 21..28
constexpr int kFirstSuggestion = 29;  // 29..36
constexpr int kCompareDensityAlt = 37;
constexpr int kCompareDryDensityAlt = 38;
constexpr int kFirstCompareValve = 43;  // 43..46
constexpr int kFirstNotesCopy = 114;    // 114..116 into the engine notes' 15..17
constexpr int kNotesCopyTarget = 15;
// Jet columns per side: rows k and k + 4 are the two sides of column k, which gives 8 jets at
// most.
constexpr int kColumns = 4;
// The comparison table is emptied up to SpecSet 8 field 55 when there is no usable file.
constexpr int kCompareEmptiedFields = 55;
constexpr std::size_t kFileLabelTail = 25;
// Cap on the iterations of `jetDiameterOf` before it gives up.
constexpr int kMaxDiameterSteps = 200;

constexpr std::string_view kNotAvailable = "n/a";

// These rows are display-only: comparison jets, suggestions, comparison density altitudes,
// comparison valves, and 131..136.
bool shownRow(int field) {
  return (field >= 21 && field <= 38) || (field >= 43 && field <= 46) ||
         (field >= 131 && field <= 136);
}

// Thresholds are tested in order, so fields 39..42 and 47..49 fall into "Other Fuel Specs", and
// every field from 127 up lands in the charger frame.
std::string frameOf(int field) {
  if (field <= 38 || (field >= 43 && field <= 46)) return "Fuel Delivery";
  if (field <= 49) return "Other Fuel Specs";
  if (field <= 99) return "Mechanical Checks";
  if (field <= 113) return "Ignition";
  if (field <= 126) return "Temperatures and Pressures";
  return "Supercharger/Turbocharger";
}

// Returns a reference into the table, so assigning through it writes the spec directly.
std::string& specAt(store::SpecTable& specs, int set, int field) {
  return specs[static_cast<std::size_t>(store::specPos(set, field))];
}

// Passes the five SpecSet 3 fields starting at field 0 of the given table to `WeatherCorrection`.
// `suggest` uses source 0 for this run and `kCompareTest` for the comparison.
JetAir airOf(const store::SpecTable& specs, int source) {
  const auto first = specs.begin() + store::specPos(3, 0);
  const std::span<const std::string> fields(&*first, 5);
  const auto w = reduction::WeatherCorrection(source, fields);
  return {w.stationPressure, w.vapourPressure, w.airDensity};
}

// The run's path as the label shows it: without ".cfg" and the data folder,
// the last 25 characters of a long one.
std::string fileLabel(std::string path, const std::filesystem::path& programFolder) {
  // The suffix and prefix tests compare lower-case copies, so "Run1.CFG" under "VNXDATA\" still
  // loses both. For example, "<program>/vnxdata/Run1.CFG" shows as "File: Run1".
  if (common::toLowerAscii(path).ends_with(".cfg")) path.resize(path.size() - 4);
  for (const std::string& prefix :
       {(programFolder / "vnxdata").string() + "/", (programFolder / "vnxdata").string() + "\\"}) {
    if (common::toLowerAscii(path).starts_with(common::toLowerAscii(prefix))) {
      path.erase(0, prefix.size());
      break;
    }
  }
  // A 30-character path keeps its last 25 characters behind "...", which gives 28 characters.
  if (path.size() > kFileLabelTail) path = "..." + path.substr(path.size() - kFileLabelTail);
  return "File: " + path;
}

class EngineLogModel final : public EngineLogScreen {
 public:
  EngineLogModel(shell::AppState& state, common::Prompts& prompts, bool fromNewTest)
      : EngineLogScreen(state, prompts, fromNewTest) {}

  std::string_view name() const override { return "engine-log"; }

  void load() {
    // Only the shown rows get an explicit kind; `loadRows` decides the kind of the others.
    std::vector<std::pair<int, RowKind>> kinds;
    for (int field = 0; field < kRows; ++field)
      if (shownRow(field)) kinds.emplace_back(field, RowKind::Shown);
    loadRows(kSet, kRows, kinds);
    for (int field = 0; field < kRows; ++field)
      if (SpecRow* r = mutableRow(field)) r->frame = frameOf(field);
    // The comparison's density altitudes live in the labels, not as rows.
    for (int field : {kCompareDensityAlt, kCompareDryDensityAlt})
      if (SpecRow* r = mutableRow(field)) r->visible = false;
    tabs_ = {
        {"Fuel Metering", {"Fuel Delivery", "Other Fuel Specs"}},
        {"Mechanical Checks", {"Mechanical Checks"}},
        {"Other Checks", {"Ignition", "Temperatures and Pressures", "Supercharger/Turbocharger"}}};
    // `activate` must come after the rows, frames and tabs exist, because it gives them captions
    // and values.
    activate();
  }

  const std::vector<EngineTab>& tabs() const override { return tabs_; }
  int currentTab() const override { return tab_; }
  void chooseTab(int tab) override {
    // An out-of-range tab is ignored, and the current tab stays as it was.
    if (tab >= 0 && tab < static_cast<int>(tabs_.size())) tab_ = tab;
  }
  // Returns -1 when the field has no row or when its frame belongs to no tab.
  int tabOfRow(int field) const override {
    const SpecRow* r = row(field);
    if (!r) return -1;
    for (std::size_t t = 0; t < tabs_.size(); ++t)
      if (std::ranges::find(tabs_[t].frames, r->frame) != tabs_[t].frames.end())
        return static_cast<int>(t);
    return -1;
  }

  JetColour colourOf(int field) const override {
    // Fields 29..36 map to `colours_` indexes 0..7, so field 33 is the first jet of the second
    // side.
    const int k = field - kFirstSuggestion;
    if (k < 0 || k >= 2 * kColumns) return JetColour::Black;
    return colours_[static_cast<std::size_t>(k)];
  }

  Carburettors carburettors() const override {
    const SpecRow* r = row(kFuelSystem);
    // With no fuel-system row the text is empty, so both counts are 0 and no jet column is shown.
    return carburettorsOf(r ? r->text : std::string());
  }

  std::vector<std::pair<std::string, std::string>> shown() const override {
    // This run's density altitudes come straight from SpecSet 3 fields 5 and 6. The comparison's
    // come from the hidden rows 37 and 38.
    return {{"compare_sequence", "From Seq # " + textOf(kCompareSequence)},
            {"compare_file", fileLabel_},
            {"density_alt", "Density Alt: " + specAt(state_.specs, 3, 5) + " ft"},
            {"dry_density_alt", "Dry Density Alt: " + specAt(state_.specs, 3, 6) + " ft"},
            {"compare_density_alt", "Dns Alt: " + textOf(kCompareDensityAlt) + " ft"},
            {"compare_dry_density_alt", "D Dns Alt: " + textOf(kCompareDryDensityAlt) + " ft"}};
  }

  void activate() override {
    if (closed()) return;
    setCaption("Engine Log Book");
    // Definitions are reread on every activation, so the captions and help follow the edition and
    // the definition file as they are now.
    definitions_ = readDefinitions(state_.programFolder, kSet, kRows);
    for (int field = 0; field < kRows; ++field) {
      SpecRow* r = mutableRow(field);
      if (!r) continue;
      r->caption = definitions_[static_cast<std::size_t>(field)].caption;
      r->help = definitions_[static_cast<std::size_t>(field)].help;
    }
    // The first activation has no rows worth keeping yet. Collecting then would overwrite the
    // loaded specs with empty row texts.
    if (filled_) collectIntoSpecs();
    filled_ = true;
    fillFromSpecs();
  }

  bool newSpecs() override {
    const auto answer = prompts_.ask(
        "Erase All Specs",
        "Do you want to erase all these Engine specs in all 4 categories (the 4 tabs shown at the "
        "top of the screen)?",
        common::Buttons::YesNoCancel, common::Icon::Question);
    if (answer != common::Answer::Yes) return false;
    const auto& kinds = store::SpecEntryKind(state_.edition);
    // Row edits are written back first, so the erase loop below works on current specs.
    collectIntoSpecs();
    for (int field = 0; field < kErasedFields; ++field) {
      if (field == kCompareSequence) continue;
      const auto pos = static_cast<std::size_t>(store::specPos(kSet, field));
      // Entries of kind 1 are blanked to "-1"; every other entry is blanked to "". The comparison
      // sequence at field 20 is skipped, so the chosen comparison run survives.
      state_.specs[pos] = kinds[pos] == 1 ? "-1" : "";
    }
    state_.comments.EngineComments.clear();
    // Clearing `filled_` stops `activate` from collecting the old row texts back over the erased
    // specs.
    filled_ = false;
    activate();
    renew();
    state_.TestChanged = 1;
    state_.engineChanged = true;
    return true;
  }

 protected:
  bool validates(int) const override { return false; }

  bool afterEdit(int field, const std::string&) override {
    // A rejected value returns false before `engineChanged` or the suggestions are touched.
    if (field <= kLastValidated && row(field)->kind == RowKind::Text && !checkLimits(field))
      return false;
    state_.engineChanged = true;
    renew();
    return true;
  }

  void afterFill() override {
    // Shown rows keep their stored values until the next change.
    applyJetColumns();
    // When the sequence is missing or not above 0, the " Not Found" marker goes through
    // `fileLabel` unchanged and the label reads "File:  Not Found". Filling only renews the label;
    // the comparison is read again by `renew` after the next edit.
    const auto seq = common::parseWholeNumber(common::trimBlanks(textOf(kCompareSequence)));
    fileLabel_ = fileLabel(
        seq && *seq > 0 ? store::PathOfSequence(state_.programFolder, *seq) : " Not Found",
        state_.programFolder);
  }

  void onClose() override {
    // The copy runs before the `fromNewTest_` return, so notes 114..116 reach SpecSet 2 fields
    // 15..17 in both cases. Blank notes leave the target as it was.
    for (int k = 0; k < 3; ++k) {
      const std::string& value = specAt(state_.specs, kSet, kFirstNotesCopy + k);
      if (!common::trimBlanks(value).empty()) specAt(state_.specs, 2, kNotesCopyTarget + k) = value;
    }
    if (fromNewTest_) return;
    saveTestOnClose();
  }

 private:
  std::string textOf(int field) const {
    const SpecRow* r = row(field);
    return r ? r->text : std::string();
  }

  // The limits warning names the row's own caption ("caption = value.  ...").
  bool checkLimits(int field) {
    SpecRow* r = mutableRow(field);
    // The definition is copied, so putting the row's caption into the warning leaves
    // `definitions_` unchanged.
    RowDefinition def = definitions_[static_cast<std::size_t>(field)];
    def.caption = r->caption;
    const Validation v = validateTyped(r->text, def);
    if (!v.accepted) {
      std::string warning = v.warning;
      const std::string said = " you entered = ";
      // Only the first " you entered = " is shortened to " = ".
      if (const auto at = warning.find(said); at != std::string::npos)
        warning.replace(at, said.size(), " = ");
      prompts_.message("Warning", warning, common::Icon::Warning);
      return false;
    }
    // An accepted value is replaced by the text `validateTyped` returns.
    r->text = v.text;
    return true;
  }

  void applyJetColumns() {
    // Column c is shown when there are at least 2c jets. A single 4-barrel gives 4 jets, which
    // shows columns 1 and 2; a dual 4-barrel gives 8, which shows all four. Each base below,
    // including rows 13..16, spans the four columns.
    const int jets = carburettors().jets();
    for (int c = 1; c <= kColumns; ++c) {
      const bool visible = jets >= 2 * c;
      for (int base : {kFirstJet, kFirstJet + kColumns, kFirstValve, 13, kFirstCompareJet,
                       kFirstCompareJet + kColumns, kFirstSuggestion, kFirstSuggestion + kColumns,
                       kFirstCompareValve})
        if (SpecRow* r = mutableRow(base + c - 1)) r->visible = visible;
    }
  }

  // Carburettor count, comparison and suggestion after every change.
  void renew() {
    applyJetColumns();
    readComparison();
    suggest();
  }

  void emptyComparison() {
    // Clears every comparison entry from the start of the table up to and including SpecSet 8
    // field 55.
    for (int pos = 0; pos <= store::specPos(kSet, kCompareEmptiedFields); ++pos)
      state_.compare.specs[static_cast<std::size_t>(pos)].clear();
  }

  void readComparison() {
    const std::string seqText(common::trimBlanks(textOf(kCompareSequence)));
    const auto seq = common::parseWholeNumber(seqText);
    const std::string path =
        seq && *seq > 0 ? store::PathOfSequence(state_.programFolder, *seq) : " Not Found";
    fileLabel_ = fileLabel(path, state_.programFolder);
    // Nothing of an earlier comparison may survive a missing or damaged file.
    emptyComparison();
    compareRead_ = false;
    if (path != " Not Found") {
      // The preview reads through silent prompts, so a missing or damaged file raises no message
      // here.
      common::SilentPrompts quiet;
      const auto read = store::OpenSpecFile(state_, store::OpenMode::Preview, path, quiet,
                                            store::SpecFileKind::Test, false, false);
      compareRead_ = !read.failed;
      if (read.failed) emptyComparison();
    }
    auto& cmp = state_.compare.specs;
    for (int k = 0; k < 2 * kColumns; ++k)
      setRowText(kFirstCompareJet + k, specAt(cmp, kSet, kFirstJet + k));
    for (int c = 1; c <= kColumns; ++c) {
      // A valve item n gives a size of (n + 2) hundredths, so item 5 gives 0.07. In columns 2 and
      // 4, item 8 would give 0.10 and is shown as 0.09 instead. When no file was read, the row is
      // left empty.
      const auto item = common::parseWholeNumber(specAt(cmp, kSet, kFirstValve + c - 1));
      double size = 0;
      if (item && *item > 0) size = static_cast<double>(*item + 2) * 0.01;
      if ((c == 2 || c == 4) && std::abs(size - 0.10) < 1e-9) size = 0.09;
      setRowText(kFirstCompareValve + c - 1,
                 compareRead_ ? common::formatPicture(size, "#.00") : "");
    }
    setRowText(kCompareDensityAlt, specAt(cmp, 3, 5));
    setRowText(kCompareDryDensityAlt, specAt(cmp, 3, 6));
  }

  void suggest() {
    // Every suggestion starts Black; only the suggestions computed below get a colour.
    colours_.fill(JetColour::Black);
    const SpecRow* fuel = row(kFuelSystem);
    const auto compareFuel =
        common::parseWholeNumber(specAt(state_.compare.specs, kSet, kFuelSystem));
    const int thisItem = fuel ? fuel->item : -1;
    const int compareItem = compareFuel ? static_cast<int>(*compareFuel) : -1;
    // The fuel-system item picked on this run is compared with the number stored in the
    // comparison's field 0. The message appears at most once for the life of the screen, but "n/a"
    // is written on every renewal while the two differ.
    if (compareRead_ && thisItem != compareItem) {
      if (!fuelMessageShown_) {
        fuelMessageShown_ = true;
        prompts_.message("Engine Log Book",
                         "Suggested Jets are not possible because the Fuel System Type from Seq #" +
                             textOf(kCompareSequence) + " is not the same as for this run.");
      }
      for (int k = 0; k < 2 * kColumns; ++k)
        setRowText(kFirstSuggestion + k, std::string(kNotAvailable));
      return;
    }
    // Without a comparison the ratio stays 0. Then S = -0.4·V² is clamped to 0, and each visible
    // suggestion reads "0".
    std::optional<double> ratio = 0;
    if (compareRead_)
      ratio = jetAirRatio(airOf(state_.specs, 0),
                          airOf(state_.compare.specs, reduction::weather_source::kCompareTest));
    const int jets = carburettors().jets();
    for (int c = 1; c <= kColumns; ++c) {
      const bool visible = jets >= 2 * c;
      const double valve = common::leadingNumber(textOf(kFirstValve + c - 1));
      const double compareValve = common::leadingNumber(textOf(kFirstCompareValve + c - 1));
      for (int side = 0; side < 2; ++side) {
        const int k = side * kColumns + c - 1;
        if (!visible) {
          setRowText(kFirstSuggestion + k, "");
          continue;
        }
        const double entered = common::leadingNumber(textOf(kFirstJet + k));
        const double compareJet = common::leadingNumber(textOf(kFirstCompareJet + k));
        const auto jet =
            ratio ? suggestedJet(*ratio, valve, compareValve, compareJet) : std::nullopt;
        if (!jet) {
          setRowText(kFirstSuggestion + k, std::string(kNotAvailable));
          continue;
        }
        setRowText(kFirstSuggestion + k, std::to_string(*jet));
        colours_[static_cast<std::size_t>(k)] = jetColour(*jet, entered);
      }
    }
  }

  std::vector<EngineTab> tabs_;
  int tab_ = 0;
  bool filled_ = false;
  // Nothing shown here resets this flag, so it lasts as long as the model.
  bool fuelMessageShown_ = false;
  bool compareRead_ = false;
  std::string fileLabel_;
  // Indexed by side·4 + column − 1, the same offset as the suggestion rows.
  std::array<JetColour, 2 * kColumns> colours_{};
};

}  // namespace

// For example, d = 0.08 gives 75.1 + 27.085 − 7.675 − 20.454 ≈ 74.06.
double jetNumberOf(double d) {
  if (d == 0) return 0;
  return 75.1 + 4232 * d * d - 14990 * d * d * d - 1.6363 / d;
}

std::optional<double> jetDiameterOf(double number) {
  if (number == 0) return 0.0;
  if (!std::isfinite(number)) return std::nullopt;
  // The first guess is number/1000. Each step scales d by target/current until the two agree
  // within 0.1%. For number 74, the guess 0.074 gives about 70.09, so d becomes about 0.0781.
  double d = number * 0.001;
  // The formula peaks near 117: higher numbers (and some negative ones) are
  // never reached, so the search is bounded and gives up.
  for (int step = 0; step < kMaxDiameterSteps; ++step) {
    const double n = jetNumberOf(d);
    if (n == 0) return 0.0;
    const double q = number / n;
    if (!std::isfinite(q)) return std::nullopt;
    if (std::abs(q - 1) < 0.001) return d;
    d *= q;
    // Past the peak the steps run into negative diameters, where the formula
    // climbs again: no drilled jet lies there.
    if (!std::isfinite(d) || d <= 0) return std::nullopt;
  }
  return std::nullopt;
}

Carburettors carburettorsOf(std::string_view text) {
  Carburettors c;
  // "2 Barrel" means 2 barrels, and any other "Barrel" means 4; text naming neither leaves 0.
  if (text.find("2 Barrel") != std::string_view::npos)
    c.barrels = 2;
  else if (text.find("Barrel") != std::string_view::npos)
    c.barrels = 4;
  std::size_t best = std::string_view::npos;
  const std::array<std::string_view, 4> counts = {"Single", "Dual", "Triple", "Quad"};
  // The count word found earliest in the text wins. "Dual 4 Barrel" gives count 2, so 2·4 = 8
  // jets.
  for (std::size_t k = 0; k < counts.size(); ++k) {
    const auto at = text.find(counts[k]);
    if (at != std::string_view::npos && at < best) {
      best = at;
      c.count = static_cast<int>(k) + 1;
    }
  }
  return c;
}

JetColour jetColour(double suggested, double entered) {
  if (entered <= 0) return JetColour::Black;
  // The deviation is measured against the entered jet. Suggested 72 against entered 70 is off by
  // 2.9%, which gives Red; 75 against 70 is off by 7.1%, which gives LightRed. Within 1% stays
  // Black.
  const double off = std::abs(1 - suggested / entered);
  if (off > 0.03) return JetColour::LightRed;
  if (off > 0.01) return JetColour::Red;
  return JetColour::Black;
}

std::optional<double> jetAirRatio(const JetAir& now, const JetAir& cmp) {
  const double r = std::sqrt(now.density / cmp.density) *
                   ((now.barometer - now.vapour) / (now.barometer - 0.378 * now.vapour)) *
                   ((cmp.barometer - 0.378 * cmp.vapour) / (cmp.barometer - cmp.vapour));
  // A zero comparison density or barometer makes the result non-finite, and any ratio of 0 or
  // below is refused.
  if (!std::isfinite(r) || r <= 0) return std::nullopt;
  return r;
}

std::optional<int> suggestedJet(double ratio, double valve, double compareValve,
                                double compareJet) {
  const auto d = jetDiameterOf(compareJet);
  if (!d) return std::nullopt;
  // Scales the comparison's metering term by the air ratio, then takes away this run's valve term.
  // A negative remainder becomes 0, which gives jet number 0.
  double s = ratio * (0.4 * compareValve * compareValve + *d * *d) - 0.4 * valve * valve;
  if (s < 0) s = 0;
  const double n = jetNumberOf(std::sqrt(s));
  if (!std::isfinite(n)) return std::nullopt;
  // Rounds half up: 73.5 gives 74.
  return static_cast<int>(std::floor(0.5 + n));
}

std::unique_ptr<EngineLogScreen> openEngineLogScreen(shell::AppState& state,
                                                     common::Prompts& prompts, bool fromNewTest) {
  auto screen = std::make_unique<EngineLogModel>(state, prompts, fromNewTest);
  // Loading before returning means the caller gets a screen that is already filled and activated.
  screen->load();
  return screen;
}

}  // namespace vnx::specs
