/*
 * Converts between the three ways a barometer can be entered (corrected to sea level, observed at
 * the track, altimeter feet) and between lap time and average speed, and runs the Track/Race
 * Conditions spec screen over spec set 3. openConditionsScreen builds the screen and calls open(),
 * which loads the rows, copies the race summary from the log book set into set 3, and fills the
 * rows; the afterFill, afterEdit, beforeCollect and onClose hooks then keep the captions, density
 * altitudes and wind row in step with the entries. Changing the weather entry type converts the
 * entered values, asking for an elevation when a corrected barometer is needed. On close the
 * summary goes back to the log book, and a changed Type of Run is confirmed before the test is
 * saved and its laps are redetermined.
 */
#include "core/specs/conditions_screen.h"

#include <array>
#include <cmath>

#include "core/common/number_text.h"
#include "core/reduction/weather.h"
#include "core/reduction/weather_humidity.h"
#include "core/shell/main_commands.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"

namespace vnx::specs {

namespace {

using common::formatPicture;

// kSet is this screen's spec set and kLogBook the set that holds a second copy of the race
// summary; kCustom is the Type of Run item used whenever the type cannot stand.
constexpr int kSet = 3;
constexpr int kRows = 21;
constexpr int kFirstDynoRow = 14;
constexpr int kLogBook = 5;
constexpr int kCustom = 4;
// The sea-level standard: altimeterReading gives 0 feet for an observed reading of exactly 29.92.
constexpr double kStandardBarometer = 29.92;
// The corrected search covers 15 to 40 in steps of 0.02, i.e. 1250 steps and 1251 candidates.
constexpr double kLowestSearched = 15;
constexpr double kHighestSearched = 40;
constexpr double kSearchStep = 0.02;
// The bounds askElevation enforces; its warning text repeats them, so both must change together.
constexpr int kLowestElevation = -1000;
constexpr int kHighestElevation = 10000;

// Row indices, which are also field offsets within the spec set; fields 0 to 4 are passed in this
// order to WeatherCorrection.
enum Field {
  kEntryType = 0,
  kBarometer = 1,
  kAirTemp = 2,
  kHumidity = 3,
  kElevation = 4,
  kDensityAltitude = 5,
  kDryDensityAltitude = 6,
  kTypeOfRun = 7,
  kTrackLength = 8,
  kLapTime = 9,
  kFinish = 10,
  kAverageMph = 11,
  kWindSpeed = 12,
  kWindDirection = 13,
};

constexpr std::string_view kInch = "\"";
// Longest average-speed text kept; anything typed beyond it is cut off.
constexpr std::size_t kAverageMphLength = 20;

constexpr std::string_view kHelpDewPoint =
    "Dew Point in degrees F is always lower than Air Temperature and describes the amount of "
    "moisture in the air.  p 51";
constexpr std::string_view kHelpHumidity =
    "Relative Humidity in % for the current air temperature describes the amount of moisture in "
    "the air.  p 51";
constexpr std::string_view kHelpAirTemp = "Outside air temperature in degrees F.  p 51";
constexpr std::string_view kHelpAltimeter =
    "Altimeter reading in feet. Altimeter should be corrected to 29.92'' at 0 elevation.   p 52";
constexpr std::string_view kHelpBarometer = "Barometer reading in inches of mercury.   p 50";
constexpr std::string_view kHelpElevation = "Elevation of the track in feet above sea level.   p 50";
constexpr std::string_view kHelpObserved =
    "Observed barometer reading in inches of mercury, as read directly off a barometer instrument "
    "(not corrected to sea level for elevation).   p 51";
constexpr std::string_view kHelpCorrected =
    "Barometer reading in inches of mercury, CORRECTED to sea level for elevation.   p 50";

// Each entry type is exactly one of corrected (0, 1), observed (2, 3, 6 and up) or altimeter (4,
// 5); types 1, 3, 5 and 6 and up take a dew point, while 0, 2 and 4 take relative humidity.
bool dewPointType(int t) { return t == 1 || t == 3 || t == 5 || t >= 6; }
bool altimeterType(int t) { return t == 4 || t == 5; }
bool correctedType(int t) { return t == 0 || t == 1; }
// The station reads its barometer at the track, like an observed one.
bool observedType(int t) { return t == 2 || t == 3 || t >= 6; }

bool blank(std::string_view text) { return common::trimBlanks(text).empty(); }

std::string trimmedCopy(std::string_view text) { return std::string(common::trimBlanks(text)); }

}  // namespace

// ---- Conversions ----------------------------------------------------------

double elevationTerm(double elevation) { return 0.0354 * elevation - 0.004296 * elevation; }

double observedBarometer(double corrected, double elevation) {
  const double d = elevationTerm(elevation);
  return (corrected - 0.0141 * d) / (1 + 0.000704 * d);
}

// For example, observed 28.85 gives 1.07 / 0.0010704, about 1000 feet, so it roughly undoes
// observedBarometer at standard pressure.
double altimeterReading(double observed) {
  return (kStandardBarometer - observed) / (0.0004386 + 0.0000219 * observed);
}

// Brute-force inverse of observedBarometer: every candidate corrected value is tried, and the
// first one with the smallest gap wins. For example, observed 28.85 at 1000 feet lands on step
// 746, i.e. 29.92. The result is only as fine as the 0.02 step.
std::optional<double> searchCorrectedBarometer(double observed, double elevation) {
  const int steps = static_cast<int>(std::lround((kHighestSearched - kLowestSearched) / kSearchStep));
  int best = 0;
  double bestGap = 0;
  for (int k = 0; k <= steps; ++k) {
    const double gap = std::fabs(observedBarometer(kLowestSearched + k * kSearchStep, elevation) -
                                 observed);
    if (k == 0 || gap < bestGap) {
      best = k;
      bestGap = gap;
    }
  }
  // An end of the range is where a value beyond it would also land.
  if (best == 0 || best == steps) return std::nullopt;
  return kLowestSearched + best * kSearchStep;
}

// Only the first space-separated word counts, so "1320 ft" reads as 1320.
double trackLengthFeet(std::string_view text) {
  text = common::trimBlanks(text);
  return common::leadingNumber(text.substr(0, text.find(' ')));
}

// mph times 5280/3600 is feet per second; for example, 1320 feet at 60 mph is 88 ft/s, giving
// "15.00". Zero, negative or NaN speeds give "0".
std::string lapTimeText(double lengthFeet, double mph) {
  if (!(mph > 0)) return "0";
  return formatPicture(lengthFeet / (mph * 5280 / 3600), "####.00");
}

// The inverse of lapTimeText: 1320 feet in 15 seconds is 88 ft/s, giving "60.00" mph; a lap time
// that is not positive gives "0".
std::string averageMphText(double lengthFeet, double lapTime) {
  if (!(lapTime > 0)) return "0";
  return formatPicture(3600 * (lengthFeet / lapTime) / 5280, "####.00");
}

// ---- The screen -----------------------------------------------------------

namespace {

class ConditionsScreen final : public SpecScreen {
 public:
  ConditionsScreen(shell::AppState& state, common::Prompts& prompts, bool fromNewTest)
      : SpecScreen(state, prompts, fromNewTest) {}

  // The order matters. The rows must be loaded before fileLimits_ copies the file's humidity
  // limits. The log-book values must be copied before fillFromSpecs so that they are the ones
  // shown. typeAtOpen_ must be taken from the spec as it stood at open, because checkTypeOfRun
  // compares against it.
  void open() {
    setCaption("Track/Race Conditions");
    std::vector<std::pair<int, RowKind>> kinds = {{kEntryType, RowKind::List},
                                                  {kDensityAltitude, RowKind::Shown},
                                                  {kDryDensityAltitude, RowKind::Shown},
                                                  {kTypeOfRun, RowKind::List},
                                                  {kTrackLength, RowKind::RememberedList},
                                                  {kAverageMph, RowKind::FreeText},
                                                  {kWindSpeed, RowKind::Text},
                                                  {kWindDirection, RowKind::List}};
    // The dyno edition's rows are kept as they stand; their lists are not read.
    for (int field = kFirstDynoRow; field < kRows; ++field) kinds.emplace_back(field, RowKind::FreeText);
    loadRows(kSet, kRows, kinds);
    fileLimits_ = definitions_[kHumidity];
    for (int field = 0; field < kRows; ++field) {
      SpecRow* r = mutableRow(field);
      // Rows 0 to 6 are framed as weather, 7 to 11 as race summary, and the rest as wind.
      r->frame = field <= kDryDensityAltitude ? "Track Weather Conditions"
                 : field <= kAverageMph       ? "Race Summary"
                                              : "Wind Conditions";
      // The dyno edition's vehicle and absorber rows.
      if (field >= kFirstDynoRow) r->visible = false;
    }
    // refreshWeatherRows sets this again to 50 or 51 depending on the entry type.
    mutableRow(kHumidity)->calculator = 51;

    // The race summary is kept in the log book as well; its values lead.
    for (int k = 0; k < 4; ++k) {
      const std::string& logged = spec(kLogBook, 3 + k);
      if (!blank(logged)) spec(kSet, kTrackLength + k) = logged;
    }
    // The station item is added only when the stored entry type is above 5; an unreadable type
    // adds nothing.
    const auto stored = common::parseWholeNumber(spec(kSet, kEntryType));
    if (stored && *stored > 5) mutableRow(kEntryType)->items.emplace_back("Recorded by Weather Station");
    typeAtOpen_ = spec(kSet, kTypeOfRun);
    fillFromSpecs();
  }

  std::string_view name() const override { return "conditions"; }

  std::vector<std::pair<std::string, std::string>> shown() const override {
    return {{"density_altitude", row(kDensityAltitude)->text},
            {"dry_density_altitude", row(kDryDensityAltitude)->text}};
  }

 protected:
  std::string rememberedListName(int field) const override {
    return field == kTrackLength ? "TrackLen" : std::string();
  }

  // Elevation, density altitude and average mph skip SpecScreen's check; every other row defers to
  // it.
  bool validates(int field) const override {
    if (field == kElevation || field == kDensityAltitude || field == kAverageMph) return false;
    return SpecScreen::validates(field);
  }

  void afterFill() override {
    refreshWeatherRows();
    refreshWindRow();
  }

  bool afterEdit(int field, const std::string& before) override {
    switch (field) {
      case kEntryType: {
        // An unreadable previous type counts as type 0. A false return means the elevation
        // question was cancelled or the search failed, so nothing was converted and the captions
        // were left as they were.
        const int from = common::parseWholeNumber(before).value_or(-1);
        if (!convertEntryType(from < 0 ? 0 : from, entryType())) return false;
        refreshWeatherRows();
        return true;
      }
      case kBarometer:
      case kAirTemp:
      case kHumidity:
      case kElevation:
        refreshDensityAltitudes();
        return true;
      case kTrackLength:
      case kLapTime:
        // With no track length (0) the other value of the pair is left alone; otherwise lap time
        // drives average mph and vice versa.
        if (const double length = trackLength(); length != 0)
          setRowText(kAverageMph, averageMphText(length, number(kLapTime)));
        return true;
      case kAverageMph: {
        std::string text = row(kAverageMph)->text;
        // The text is cut to kAverageMphLength before it is read as the speed.
        if (text.size() > kAverageMphLength) setRowText(kAverageMph, text.substr(0, kAverageMphLength));
        if (const double length = trackLength(); length != 0)
          setRowText(kLapTime, lapTimeText(length, number(kAverageMph)));
        return true;
      }
      case kWindDirection:
        refreshWindRow();
        return true;
      default:
        return true;
    }
  }

  void beforeCollect() override {
    refreshDensityAltitudes();
    // "Type Not Used" is not a way of dividing the data: it is kept as Custom.
    if (row(kTypeOfRun)->item == 0) setRowItem(kTypeOfRun, kCustom);
  }

  // Mirrors open(): rows 8 to 11 are copied back to log-book fields 3 to 6, even for a new test.
  void onClose() override {
    for (int k = 0; k < 4; ++k) spec(kLogBook, 3 + k) = spec(kSet, kTrackLength + k);
    if (!fromNewTest_) {
      checkTypeOfRun();
      // An example looked at is not copied into My-Tests: only a change is saved there.
      const bool untouchedExample =
          state_.TestChanged == 0 && shell::isExampleTest(state_.CurrentTestPath);
      if (state_.testLoaded && !blank(state_.CurrentTestPath) && !untouchedExample)
        store::SaveSpecFile(state_, store::SaveMode::OwnFile, "", prompts_);
    }
  }

 private:
  // A reference into state_.specs, so an assignment writes straight into the test's specs.
  std::string& spec(int set, int field) {
    return state_.specs[static_cast<std::size_t>(store::specPos(set, field))];
  }

  // A list with nothing chosen (negative item) is treated as type 0.
  int entryType() const { return std::max(row(kEntryType)->item, 0); }
  double number(int field) const { return common::leadingNumber(row(field)->text); }
  double trackLength() const { return trackLengthFeet(row(kTrackLength)->text); }

  void setCaptionAndHelp(int field, std::string caption, std::string_view help, bool enabled) {
    SpecRow* r = mutableRow(field);
    r->caption = std::move(caption);
    r->help = std::string(help);
    r->enabled = enabled;
  }

  // Weather-station types (6 and up) lock the air temperature, dew point, barometer and humidity
  // calculator. Corrected types edit both barometer and elevation. Altimeter types enter feet in
  // the elevation row and lock the barometer. Observed types lock the elevation.
  void refreshWeatherRows() {
    const int t = entryType();
    const bool station = t >= 6;
    setCaptionAndHelp(kAirTemp, "Air Temperature, deg F", kHelpAirTemp, !station);
    if (dewPointType(t))
      setCaptionAndHelp(kHumidity, "Dew Point, deg F", kHelpDewPoint, !station);
    else
      setCaptionAndHelp(kHumidity, "Relative Humidity, %", kHelpHumidity, true);
    if (correctedType(t)) {
      setCaptionAndHelp(kBarometer, "Corr. Barometer, " + std::string(kInch) + "Hg", kHelpCorrected,
                        true);
      setCaptionAndHelp(kElevation, "Elevation, feet", kHelpElevation, true);
    } else if (altimeterType(t)) {
      setCaptionAndHelp(kBarometer, "Barometer, " + std::string(kInch) + "Hg", kHelpBarometer, false);
      setCaptionAndHelp(kElevation, "Altimeter, feet", kHelpAltimeter, true);
    } else {
      setCaptionAndHelp(kBarometer, "Obs. Barometer, " + std::string(kInch) + "Hg", kHelpObserved,
                        !station);
      setCaptionAndHelp(kElevation, "Elevation, feet", kHelpElevation, false);
    }
    SpecRow* humidity = mutableRow(kHumidity);
    humidity->calculator = dewPointType(t) ? 50 : 51;
    humidity->calculatorEnabled = !station;
    // A relative humidity is a percentage whatever the file allows a dew point.
    RowDefinition& limits = definitions_[kHumidity];
    // The limits are reset from the file each time, so switching back to a dew-point type drops
    // the 0 to 100 clamp.
    limits = fileLimits_;
    if (!dewPointType(t)) {
      limits.limited = true;
      limits.minimum = 0;
      limits.maximum = 100;
    }
    refreshDensityAltitudes();
  }

  // Fields 5 and 6 follow the weather rows; without a barometer reading there
  // is no weather to describe and they stay empty.
  void refreshDensityAltitudes() {
    const int t = entryType();
    // Altimeter types carry their pressure in the elevation row, so for them a barometer reading
    // is not required.
    const bool entered = !blank(row(kAirTemp)->text) &&
                         (altimeterType(t) || number(kBarometer) > 0);
    if (!entered) {
      setRowText(kDensityAltitude, "");
      setRowText(kDryDensityAltitude, "");
      return;
    }
    // Entries 0 to 4 follow the Field order: the entry type as text, then the barometer, air
    // temperature, humidity and elevation rows as typed.
    std::array<std::string, 5> fields;
    fields[kEntryType] = std::to_string(t);
    for (int f = kBarometer; f <= kElevation; ++f) fields[static_cast<std::size_t>(f)] = row(f)->text;
    const auto result =
        reduction::WeatherCorrection(reduction::weather_source::kConditionsScreen, fields);
    setRowText(kDensityAltitude, formatPicture(result.densityAltitude, "######0"));
    setRowText(kDryDensityAltitude, formatPicture(result.dryDensityAltitude, "######0"));
  }

  void refreshWindRow() {
    // Wind speed can be edited only when a direction other than the first item is chosen.
    mutableRow(kWindSpeed)->enabled = row(kWindDirection)->item > 0;
  }

  // The elevation question, asked until the answer lies within the bounds;
  // nullopt when cancelled.
  std::optional<int> askElevation() {
    for (;;) {
      const auto answer = prompts_.input(
          "Track Elevation", "What is this track's actual elevation in feet above sea level?", "0");
      if (!answer) return std::nullopt;
      // The whole-number part is what is checked and kept; for example, "-1000.9" truncates to
      // -1000 and is accepted.
      const double whole = std::trunc(common::leadingNumber(*answer));
      if (whole >= kLowestElevation && whole <= kHighestElevation) return static_cast<int>(whole);
      prompts_.message("Track Elevation", "Elevation must be between -1000 and 10000 feet.  Try again.",
                       common::Icon::Warning);
    }
  }

  // The corrected barometer for an observed one: the rows are set only when
  // the search can hold the elevation.
  bool toCorrected(double observed) {
    const auto elevation = askElevation();
    if (!elevation) return false;
    // The user's elevation is used as given; a value that pushes the result to either end of 15 to
    // 40 is refused.
    const auto corrected = searchCorrectedBarometer(observed, *elevation);
    if (!corrected) {
      prompts_.message(
          "Warning",
          "The corrected barometer for an observed barometer of " + formatPicture(observed, "0.00") +
              std::string(kInch) + " at an elevation of " + std::to_string(*elevation) +
              " feet lies outside 15 to 40" + std::string(kInch) +
              "Hg, so it can not be found.  Check the barometer reading (or altimeter) and the "
              "track's elevation.  The weather entry type has not been changed.",
          common::Icon::Warning);
      return false;
    }
    setRowText(kBarometer, formatPicture(*corrected, "####.00"));
    setRowText(kElevation, formatPicture(*elevation, "#####0"));
    return true;
  }

  // The entered values converted so that they describe the same weather.
  // False (nothing changed) when the elevation question was cancelled or the
  // search could not hold it.
  bool convertEntryType(int from, int to) {
    const std::string humidity = row(kHumidity)->text;
    // Nothing entered, nothing to convert: only the captions change.
    const bool entered = altimeterType(from) ? !blank(row(kElevation)->text)
                                             : !blank(row(kBarometer)->text);
    if (entered) {
      if (altimeterType(from)) {
        // The altimeter feet are treated as an elevation at 29.92, so 1000 feet becomes about
        // 28.85 observed. An observed target takes that value with elevation 0, a corrected target
        // asks for the elevation, and switching between the two altimeter types changes nothing.
        const double b = observedBarometer(kStandardBarometer, number(kElevation));
        if (observedType(to)) {
          setRowText(kBarometer, formatPicture(b, "####.00"));
          setRowText(kElevation, "0");
        } else if (correctedType(to) && !toCorrected(b)) {
          return false;
        }
      } else if (observedType(from)) {
        // Going from observed to corrected asks for the elevation, and going to an altimeter type
        // writes the altimeter feet into the elevation row while leaving the barometer text as it
        // was.
        if (correctedType(to) && !toCorrected(number(kBarometer)))
          return false;
        else if (altimeterType(to))
          setRowText(kElevation, formatPicture(altimeterReading(number(kBarometer)), "######0"));
      } else if (correctedType(from) && !correctedType(to)) {
        // Corrected 29.92 at 1000 feet becomes about 28.85 observed (elevation 0) or about 1000
        // altimeter feet.
        const double bo = observedBarometer(number(kBarometer), number(kElevation));
        if (observedType(to)) {
          setRowText(kBarometer, formatPicture(bo, "####.00"));
          setRowText(kElevation, "0");
        } else {
          setRowText(kElevation, formatPicture(altimeterReading(bo), "######0"));
        }
      }
    }

    // Only a switch between humidity and dew point converts that row, using the current air
    // temperature; if DewPoint yields nothing, the text stays as it was.
    if (!blank(humidity) && dewPointType(from) != dewPointType(to)) {
      const double airTemp = number(kAirTemp);
      if (dewPointType(from)) {
        setRowText(kHumidity, formatPicture(reduction::HumidityFromDewPoint(
                                                airTemp, common::leadingNumber(humidity)),
                                            "###.0"));
      } else if (const auto dew = reduction::DewPoint(airTemp, common::leadingNumber(humidity))) {
        setRowText(kHumidity, formatPicture(*dew, "###.0"));
      }
    }
    return true;
  }

  // An index outside the list gives an empty name.
  std::string typeName(int item) const {
    const auto& items = row(kTypeOfRun)->items;
    return item >= 0 && item < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(item)]
                                                               : std::string();
  }

  void checkTypeOfRun() {
    const std::string now = spec(kSet, kTypeOfRun);
    const auto oldItem = common::parseWholeNumber(typeAtOpen_);
    const auto newItem = common::parseWholeNumber(now);
    // When both values are whole numbers they are compared as numbers, so "4" and " 4" match;
    // otherwise the trimmed texts are compared.
    if (oldItem && newItem ? *oldItem == *newItem : trimmedCopy(typeAtOpen_) == trimmedCopy(now))
      return;
    const auto inList = [&](const std::optional<long long>& item) {
      return item && *item >= 0 &&
             *item < static_cast<long long>(row(kTypeOfRun)->items.size());
    };
    // A type outside the list on either side is forced to Custom without asking, and the test is
    // then saved and re-divided as if the user had agreed.
    if (!inList(oldItem) || !inList(newItem)) {
      prompts_.message("Warning",
                       "The CRITICAL 'Type of Run' spec was not set correctly, and will therefore "
                       "be set to 'Custom'.",
                       common::Icon::Warning);
      spec(kSet, kTypeOfRun) = std::to_string(kCustom);
      setRowItem(kTypeOfRun, kCustom);
    } else {
      const std::string p(common::kParagraph);
      const std::string question =
          "You have changed the 'Type of Data' from:" + p + "    " +
          typeName(static_cast<int>(*oldItem)) + p + "To:" + p + "    " +
          typeName(static_cast<int>(*newItem)) + p +
          "If you keep this change, the program will redetermine how the data is divided up into "
          "Runs, changing how the data is analyzed." +
          p + "Are you sure you want to make this change?";
      // On No the spec and the list go back to the value from open, and nothing is saved.
      if (prompts_.ask("Keep This Change ?", question, common::Buttons::YesNo,
                       common::Icon::Question) != common::Answer::Yes) {
        spec(kSet, kTypeOfRun) = typeAtOpen_;
        setRowItem(kTypeOfRun, static_cast<int>(*oldItem));
        return;
      }
    }
    // Saving clears TestChanged before the laps are redetermined; with no loaded test neither
    // happens.
    if (!state_.testLoaded || blank(state_.CurrentTestPath)) return;
    store::SaveSpecFile(state_, store::SaveMode::OwnFile, "", prompts_);
    state_.TestChanged = 0;
    shell::redetermineLaps(state_, prompts_);
  }

  // The humidity limits as the file defined them, so that each refresh can restore them before
  // clamping.
  RowDefinition fileLimits_;
  std::string typeAtOpen_;
};

}  // namespace

// The screen comes back already opened and filled.
std::unique_ptr<SpecScreen> openConditionsScreen(shell::AppState& state, common::Prompts& prompts,
                                                 bool fromNewTest) {
  auto screen = std::make_unique<ConditionsScreen>(state, prompts, fromNewTest);
  screen->open();
  return screen;
}

}  // namespace vnx::specs
