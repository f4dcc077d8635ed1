/*
 * Holds the channel grid's rules: column titles, widths and cell texts, what a click on a cell
 * does, and the checks behind editing data names, copying calibrations and entering spec fields.
 * clickCell turns away rows that are not shown and Umbrax weather rows, sends Used and Data Name
 * clicks to toggleUsed and editDataName, and turns a Sensor click into a menu number for the
 * caller. Input comes through a Prompts object, and the functions that edit the table report
 * whether anything changed. recordTimeNote estimates a Varnix II record time from the used rows,
 * thermocouple rows and two spec fields.
 */
#include "core/channels/channel_table_rules.h"

#include <cmath>

#include "core/common/number_text.h"
#include "core/common/prompts.h"

namespace vnx::channels {

namespace {

constexpr std::string_view kTitle = "Varnix Specs";
using common::kParagraph;

constexpr std::string_view kNotAvailable = "This channel not yet available.";
constexpr std::string_view kUmbraxWeather =
    "You can not change the calibration for the Weather Station sensors for the Umbrax II.  You "
    "can shift the calibrations slightly by clicking on Weather Station Cal at the top of this "
    "screen.";
constexpr std::string_view kFirstChannelUsed = "The first channel of Engine RPM is always Used";
constexpr std::string_view kThermocoupleName =
    "This Data Name is set by the program for this thermocouple channel and can not be changed.  "
    "This name is used by the program to idintify this channel for special types of graphs and "
    "analysis.";
constexpr std::string_view kThermocoupleAdvice =
    "If you want to change the name, set the 'Sensor and Calibration' to 'Std Thermocouple, "
    "Misc'.";
constexpr std::string_view kPowerVoltsFixed =
    "Analog 20 of the Varnix II measures the box's own power and is always named 'Power Volts'.";
constexpr std::string_view kReservedNames =
    "You can not use the phrases 'Exh #', 'Head Temp', or 'Eng Intake Air' for names as these "
    "are reserved by the program for special analysis.  Please change your Data Name.";

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// A name is one line of the .CFG: line breaks and other control bytes would
// split the file's rows, so they become blanks.
std::string oneLine(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return text;
}

// A ".001" upper limit marks a whole-number field, which checkSpecField rounds; the marker is
// dropped from the shown text, so "100.001" shows as "100".
std::string limitShown(std::string_view limit) {
  std::string_view text = common::trimBlanks(limit);
  if (text.ends_with(".001")) text.remove_suffix(4);
  return std::string(text);
}

// When numberText's text starts with a blank, that one blank is removed so the field keeps the
// bare number.
std::string plainNumber(double value) {
  std::string text = common::numberText(value);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

// "A4" against the grid's "Analog 4 ... green": the letter starts the label
// and the number follows its first blank.
int findChannelRow(int type, std::string_view answer) {
  answer = common::trimBlanks(answer);
  if (answer.empty()) return 0;
  const char letter = common::toUpperAscii(answer.substr(0, 1))[0];
  const double number = common::leadingNumber(answer.substr(1));
  // Only rows shown for this logger type are searched; the first label matching both letter and
  // number wins, and 0 means not found.
  for (int row = 1; row <= rowsShown(type); ++row) {
    const std::string label = channelLabel(type, row);
    if (label.empty() || common::toUpperAscii(label.substr(0, 1))[0] != letter) continue;
    const std::size_t blank = label.find(' ');
    if (blank == std::string::npos) continue;
    if (common::leadingNumber(std::string_view(label).substr(blank + 1)) == number) return row;
  }
  return 0;
}

}  // namespace

std::string_view gridColumnTitle(GridColumn column) {
  switch (column) {
    case GridColumn::Number:
      return "#";
    case GridColumn::Channel:
      return "Channel";
    case GridColumn::Used:
      return "Used?";
    case GridColumn::DataName:
      return "Data Name";
    case GridColumn::Sensor:
      return "Sensor and Calibration";
  }
  return {};
}

// Widths are in twips; only the Channel column depends on the logger, wider for second-generation
// types.
int gridColumnTwips(GridColumn column, int loggerType) {
  switch (column) {
    case GridColumn::Number:
      return 400;
    case GridColumn::Channel:
      return isSecondGeneration(loggerType) ? 1700 : 1300;
    case GridColumn::Used:
      return 700;
    case GridColumn::DataName:
      return 1200;
    case GridColumn::Sensor:
      return 4000;
  }
  return 0;
}

std::string gridCellText(const LoggerSpecs& specs, int row, GridColumn column) {
  // Rows outside 1..kChannelRows give an empty text, so the grid can ask for any row.
  if (row < 1 || row > kChannelRows) return {};
  const ChannelSpec& spec = specs.channels[row];
  switch (column) {
    case GridColumn::Number:
      return std::to_string(row);
    case GridColumn::Channel:
      return channelLabel(specs.type(), row);
    case GridColumn::Used:
      // Only a used value of exactly 1 shows Yes; any other value leaves the cell empty.
      return spec.used == 1 ? "Yes" : "";
    case GridColumn::DataName:
      return spec.name;
    case GridColumn::Sensor:
      return spec.sensor;
  }
  return {};
}

bool isReservedDataName(std::string_view name) {
  // Compared in upper case, so "head temp" anywhere in a name is reserved too.
  const std::string upper = common::toUpperAscii(name);
  return contains(upper, "EXH #") || contains(upper, "HEAD TEMP") ||
         contains(upper, "ENG INTAKE AIR");
}

bool hasProgramThermocoupleName(int row, std::string_view sensor) {
  const std::string upper = common::toUpperAscii(sensor);
  // Rows 1 to 5 never qualify; from row 6 on, a standard thermocouple text names the channel
  // unless it contains ", MISC", which leaves the name to the user.
  return row > 5 && contains(upper, "STD THERMOCOUPLE") && !contains(upper, ", MISC");
}

// 0 means no sensor menu: fixed rows and kinds outside 0..4 get it, and engine RPM uses menu 39 on
// the Varnix EZ and 6 on other types.
int sensorMenuNumber(int loggerType, int row) {
  if (isFixedRow(loggerType, row)) return 0;
  switch (rowKind(loggerType, row)) {
    case 0:
      return loggerType == kVarnixEZ ? 39 : 6;
    case 1:
      return 7;
    case 2:
      return 20;
    case 3:
      return 21;
    case 4:
      return 22;
    default:
      return 0;
  }
}

CellClick clickCell(LoggerSpecs& specs, int row, GridColumn column, common::Prompts& prompts) {
  CellClick click;
  const int type = specs.type();
  // The row is checked against kMaxShownRows and the logger's shown rows before any channel is
  // touched.
  if (row > kMaxShownRows || row < 1 || row > rowsShown(type)) {
    prompts.message(kTitle, kNotAvailable);
    return click;
  }
  if (isUmbraxWeatherRow(type, row) &&
      (column == GridColumn::DataName || column == GridColumn::Sensor)) {
    prompts.message(kTitle, kUmbraxWeather);
    return click;
  }
  switch (column) {
    case GridColumn::Used:
      click.changed = toggleUsed(specs, row, prompts);
      break;
    case GridColumn::DataName:
      click.changed = editDataName(specs, row, prompts);
      break;
    case GridColumn::Sensor:
      // A Sensor click changes nothing here; it only hands back the menu number for the caller to
      // open.
      click.sensorMenu = sensorMenuNumber(type, row);
      break;
    default:
      break;
  }
  return click;
}

bool toggleUsed(LoggerSpecs& specs, int row, common::Prompts& prompts) {
  ChannelSpec& spec = specs.channels[row];
  // Row 1 can be switched on but not off; any used value other than 1 turns into 1.
  if (row == 1 && spec.used == 1) {
    prompts.message(kTitle, std::string(kFirstChannelUsed) + ".");
    return false;
  }
  spec.used = spec.used == 1 ? 0 : 1;
  return true;
}

bool editDataName(LoggerSpecs& specs, int row, common::Prompts& prompts) {
  const int type = specs.type();
  ChannelSpec& spec = specs.channels[row];
  // Umbrax weather rows, the Varnix II power row and program thermocouple names are refused in
  // that order, before any input is asked for.
  if (isUmbraxWeatherRow(type, row)) {
    prompts.message(kTitle, kUmbraxWeather);
    return false;
  }
  if (type == kVarnixII && row == kPowerVoltsRow) {
    prompts.message(kTitle, kPowerVoltsFixed);
    return false;
  }
  if (hasProgramThermocoupleName(row, spec.sensor)) {
    prompts.message(kTitle, std::string(kThermocoupleName) + std::string(kParagraph) +
                                std::string(kThermocoupleAdvice));
    return false;
  }
  std::string offered = spec.name;
  // Repeats until a name is accepted or the input is cancelled or empty; each retry offers the
  // last text typed, with its control bytes already blanked.
  for (;;) {
    auto answer =
        prompts.input("Edit Test Title", "Edit this Data Title (16 characters max).", offered);
    if (!answer || answer->empty()) return false;
    std::string name = oneLine(std::move(*answer));
    offered = name;
    if (isReservedDataName(name)) {
      prompts.message(kTitle, kReservedNames);
      continue;
    }
    // A long name is cut and shown for confirmation; answering No asks again, offering the full
    // text as typed, not the shortened one.
    if (name.size() > kMaxDataName) {
      name.resize(kMaxDataName);
      const std::string question =
          "The Data Title had to be shortened to:" + std::string(kParagraph) + "   " + name +
          std::string(kParagraph) + "Is this name OK?";
      if (prompts.ask("16 Characters Max", question, common::Buttons::YesNo,
                      common::Icon::Question) != common::Answer::Yes)
        continue;
    }
    // True only when the accepted name differs from the stored one, so retyping the same name
    // reports no change.
    const bool changed = name != spec.name;
    spec.name = std::move(name);
    return changed;
  }
}

bool copyCalibration(LoggerSpecs& specs, common::Prompts& prompts) {
  constexpr std::string_view kAskStart =
      "Enter the channel type (F for Frequency, A for Analog) "
      "and number for the channel you want to copy the "
      "calibration ";
  constexpr std::string_view kAskEnd = ", like A4 for Analog Channel 4.";
  const auto from = prompts.input("Channel to Copy FROM",
                                  std::string(kAskStart) + "FROM" + std::string(kAskEnd), "");
  if (!from || from->empty()) return false;
  const auto to =
      prompts.input("Channel to Copy TO", std::string(kAskStart) + "TO" + std::string(kAskEnd), "");
  if (!to || to->empty()) return false;

  const int type = specs.type();
  const int source = findChannelRow(type, *from);
  const int target = findChannelRow(type, *to);
  // Both answers are looked up first; if either one fails, the whole copy is refused.
  if (source == 0 || target == 0) {
    prompts.message(kTitle,
                    "Rows could not be found for your choices of " + *from + " and " + *to + " .");
    return false;
  }
  ChannelSpec& src = specs.channels[source];
  ChannelSpec& dst = specs.channels[target];
  const std::string question =
      "You have chosen to copy calibration " + *from + std::string(kParagraph) + src.sensor +
      std::string(kParagraph) + "to replace calibration " + *to + std::string(kParagraph) +
      dst.sensor + std::string(kParagraph) + "Are you sure you want to do this?";
  if (prompts.ask("Copy this Calibration?", question, common::Buttons::YesNo,
                  common::Icon::Question) != common::Answer::Yes)
    return false;
  // The sensor is copied before the name question, so answering No still keeps the new
  // calibration.
  dst.sensor = src.sensor;
  if (prompts.ask("Copy Data Name Also?", "Do you want the Data Name copied also?",
                  common::Buttons::YesNo, common::Icon::Question) == common::Answer::Yes)
    dst.name = src.name;
  // The program's own rows keep their names and sensors whatever was copied.
  fixProgramRows(specs.channels, type);
  return true;
}

// Choices 0 to 3 give 200, 100, 50 and 25 samples per second and higher ones give 10; an
// unreadable or negative choice gives 0, which recordTimeText reports as unknown.
int samplesPerSecondOfChoice(std::string_view position5) {
  const auto choice = common::parseWholeNumber(position5);
  if (!choice || *choice < 0) return 0;
  switch (*choice) {
    case 0:
      return 200;
    case 1:
      return 100;
    case 2:
      return 50;
    case 3:
      return 25;
    default:
      return 10;
  }
}

// Choices 0, 1 and 2 give 8, 4 and 2 segments and higher ones give 1; unreadable or negative gives
// 0.
int segmentsOfChoice(std::string_view position6) {
  const auto choice = common::parseWholeNumber(position6);
  if (!choice || *choice < 0) return 0;
  switch (*choice) {
    case 0:
      return 8;
    case 1:
      return 4;
    case 2:
      return 2;
    default:
      return 1;
  }
}

std::string recordTimeText(int usedRows, int thermocoupleRows, int samplesPerSecond, int segments,
                           BoxFacts box) {
  std::string text = "Approx. Record time/segment:";
  if (usedRows <= 0 || samplesPerSecond <= 0 || segments <= 0) return text + " unknown";
  const double l = usedRows;
  const double m = thermocoupleRows;
  const double r = samplesPerSecond;
  // With the limit in force and a rate above 25, thermocouple rows count at 25 and the others at
  // the chosen rate, averaged over the used rows: 10 rows with 2 thermocouples at 100 give (8*100
  // + 2*25)/10 = 85.
  const double rate = thermocoupleRows > 0 && samplesPerSecond > 25 && box.thermocoupleRateLimit
                          ? ((l - m) * r + 25 * m) / l
                          : r;
  const double capacity = box.largeMemory ? 2094000 : 1047000;
  // t is seconds of recording: 1047000 / (100 * 10 * 4) = 261.75 gives 4 min, 21 sec.
  const double t = capacity / (rate * l * segments);
  const double minutes = std::floor(t / 60);
  const double seconds = std::floor(t - 60 * minutes);
  return text + common::numberText(minutes) + " min, " + common::numberText(seconds) + " sec";
}

std::string recordTimeNote(const LoggerSpecs& specs, BoxFacts box) {
  // Other logger types get an empty note, and only rows whose used value is exactly 1 are counted.
  if (specs.type() != kVarnixII) return {};
  int used = 0;
  int thermocouples = 0;
  for (int row = 1; row <= rowsShown(kVarnixII); ++row) {
    const ChannelSpec& spec = specs.channels[row];
    if (spec.used != 1) continue;
    ++used;
    if (contains(common::toUpperAscii(spec.sensor), "STD THERMOCOUPLE")) ++thermocouples;
  }
  return recordTimeText(used, thermocouples, samplesPerSecondOfChoice(specs.fields[5]),
                        segmentsOfChoice(specs.fields[6]), box);
}

std::optional<std::string> checkSpecField(const SpecFieldDefinition& field, std::string_view typed,
                                          common::Prompts& prompts) {
  double value = common::leadingNumber(typed);
  // A ".001" upper limit marks a whole-number field, so the typed value is rounded first: 12.6
  // becomes 13.
  if (contains(field.upper, ".001")) value = std::round(value);
  const std::string text = plainNumber(value);
  // A field without limits in the help file takes any number.
  if (common::trimBlanks(field.upper).empty() && common::trimBlanks(field.lower).empty())
    return text;
  // Both limits are inclusive; a value outside them shows the lower limit trimmed and the upper
  // one without its ".001" marker, then gives nullopt.
  if (value > common::leadingNumber(field.upper) || value < common::leadingNumber(field.lower)) {
    prompts.message("Warning",
                    field.caption + " you entered = " + text + ".  Value must be between " +
                        std::string(common::trimBlanks(field.lower)) + " and " +
                        limitShown(field.upper) + " .",
                    common::Icon::Warning);
    return std::nullopt;
  }
  return text;
}

}  // namespace vnx::channels
