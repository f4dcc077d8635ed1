/*
 * Describes each logger type's channel grid: how many rows it shows and compares, which kind of
 * channel each row is, a row's label and default contents, and the rows whose texts the program
 * sets itself. rowKind is the base for the rest. applyLoggerLayout uses it to move a table from
 * one type to another while keeping texts the user typed, and fixProgramRows then restores the
 * program-owned rows. Kinds run 0 engine RPM, 1 frequency, 2 analog, 3 switch and 4 timer, with -1
 * for rows the type does not have.
 */
#include "core/channels/logger_types.h"

#include "core/common/number_text.h"

namespace vnx::channels {

namespace {

constexpr std::array<std::string_view, 3> kUmbraxWeatherNames = {"Baro Pres", "Humidity",
                                                                 "Box Temp"};
constexpr std::array<std::string_view, 3> kUmbraxWeatherSensors = {
    "Internal Barometer", "Internal Humidity", "Internal Box Temp"};

// The kind's own channel number: frequency channels count on from engine RPM
// (2..5), the others from 1.
int channelNumber(int type, int row) {
  // Varnix II rows 6, 26 and 30 are analog 1, switch 1 and timer 1, and on the Umbrax II row 3 is
  // analog 1. Engine RPM and frequency rows keep their row number.
  switch (rowKind(type, row)) {
    case 0:
    case 1:
      return row;
    case 2:
      return type == kUmbraxII ? row - 2 : row - 5;
    case 3:
      return row - 25;
    case 4:
      return row - 29;
    default:
      return 0;
  }
}

// Repeats every four: 1 red, 2 yellow, 3 blue, 4 green, 5 red again.
std::string_view wireColour(int number) {
  switch (number % 4) {
    case 1:
      return "red";
    case 2:
      return "yellow";
    case 3:
      return "blue";
    default:
      return "green";
  }
}

// Rows the type lacks get an empty spec with kind -1. Row 1 is the used engine RPM row. Every
// other row gets "Chnl #<row>" and the not-in-use sensor, and is left unused.
ChannelSpec defaultRow(int type, int row) {
  ChannelSpec spec;
  spec.kind = rowKind(type, row);
  if (spec.kind < 0) return spec;
  if (row == 1) {
    spec.used = 1;
    spec.name = "EngRPM";
    spec.sensor = type == kVarnixEZ ? std::string(kEzEngineSensor) : "8 Cylinder,  4 Stroke";
    return spec;
  }
  spec.name = "Chnl #" + std::to_string(row);
  spec.sensor = std::string(kNotBeingUsed);
  return spec;
}

}  // namespace

bool isLoggerType(int type) {
  return type >= 0 && type < kLoggerTypeCount;
}

// Returns -1 for text that is not a whole number, or a number outside the known types.
int loggerTypeOf(std::string_view position0) {
  const auto v = common::parseWholeNumber(position0);
  if (!v || !isLoggerType(static_cast<int>(*v))) return -1;
  return static_cast<int>(*v);
}

int loggerTypeOf(const LoggerSpecFields& fields) {
  return loggerTypeOf(fields[0]);
}

std::string_view loggerTypeName(int type) {
  switch (type) {
    case kVarnix3Channel:
      return "3 channel Varnix";
    case kVarnix4Channel:
      return "4 Channel Varnix";
    case kVarnixII:
      return "Varnix II";
    case kUmbraxII:
      return "Umbrax II";
    case kVarnixEZ:
      return "Varnix EZ";
    default:
      return "";
  }
}

LoggerFamily loggerFamilyOf(int type) {
  switch (type) {
    case kVarnixII:
      return {true, 0};
    case kUmbraxII:
      return {true, 1};
    case kVarnixEZ:
      return {true, 2};
    default:
      return {false, 0};
  }
}

bool isSecondGeneration(int type) {
  return loggerFamilyOf(type).secondGeneration;
}

int rowsShown(int type) {
  switch (type) {
    case kVarnix3Channel:
      return 3;
    case kVarnix4Channel:
      return 4;
    case kVarnixII:
      return 31;
    case kUmbraxII:
      return 14;
    case kVarnixEZ:
      return 1;
    default:
      return 0;
  }
}

int rowsCompared(int type) {
  switch (type) {
    case kVarnix3Channel:
      return 3;
    case kVarnixII:
      return 31;
    case kUmbraxII:
      return 11;
    case kVarnix4Channel:
    case kVarnixEZ:
      return 4;
    default:
      return 0;
  }
}

// Varnix II: rows 2-5 frequency, 6-25 analog, 26-29 switch, 30-31 timer. Umbrax II: row 2
// frequency, 3-14 analog. The Varnix EZ has only row 1.
int rowKind(int type, int row) {
  if (row < 1 || row > rowsShown(type)) return -1;
  if (row == 1) return 0;
  switch (type) {
    case kVarnix3Channel:
    case kVarnix4Channel:
      return 1;
    case kVarnixII:
      if (row <= 5) return 1;
      if (row <= 25) return 2;
      if (row <= 29) return 3;
      return 4;
    case kUmbraxII:
      return row == 2 ? 1 : 2;
    default:
      return -1;
  }
}

std::string channelLabel(int type, int row) {
  const int kind = rowKind(type, row);
  if (kind < 0) return {};
  const int number = channelNumber(type, row);
  std::string label;
  switch (kind) {
    case 0:
      label = "Engine RPM";
      break;
    case 1:
      label = "Frequency";
      break;
    case 2:
      label = "Analog";
      break;
    case 3:
      label = "Switch";
      break;
    default:
      label = "Timer";
      break;
  }
  if (kind != 0) label += common::numberText(number);
  // Only Varnix II channels numbered up to 16 get a wire colour, including its engine RPM row as
  // number 1, which reads "Engine RPM ... red".
  if (type == kVarnixII && number <= 16) label += " ... " + std::string(wireColour(number));
  return label;
}

bool isUmbraxWeatherRow(int type, int row) {
  return type == kUmbraxII && row >= kUmbraxWeatherFirstRow && row <= kUmbraxWeatherLastRow;
}

bool isFixedRow(int type, int row) {
  return (type == kVarnixII && row == kPowerVoltsRow) || isUmbraxWeatherRow(type, row);
}

void fixProgramRows(ChannelTable& table, int type) {
  // Row 1 is forced used for every type that shows rows. The power-volts and Umbrax weather rows
  // get their fixed name and sensor, with their used flag left as it is.
  if (rowsShown(type) >= 1) table[1].used = 1;
  if (type == kVarnixII) {
    table[kPowerVoltsRow].name = std::string(kPowerVoltsName);
    table[kPowerVoltsRow].sensor = std::string(kBoxPowerVoltsSensor);
  }
  if (type == kUmbraxII) {
    for (int i = 0; i < 3; ++i) {
      table[kUmbraxWeatherFirstRow + i].name = std::string(kUmbraxWeatherNames[i]);
      table[kUmbraxWeatherFirstRow + i].sensor = std::string(kUmbraxWeatherSensors[i]);
    }
  }
}

void setDefaultLayout(ChannelTable& table, int type) {
  for (int row = 1; row <= kChannelRows; ++row) table[row] = defaultRow(type, row);
  fixProgramRows(table, type);
}

// Rows whose kind is unchanged are left alone. A row the new type lacks is switched off but keeps
// its texts, and an empty row gets the type's default. A row returning from outside the layout
// keeps its texts but is switched off. A row that moves between two kinds keeps its texts and used
// flag.
void applyLoggerLayout(ChannelTable& table, int type) {
  for (int row = 1; row <= kChannelRows; ++row) {
    ChannelSpec& spec = table[row];
    const int kind = rowKind(type, row);
    if (kind == spec.kind) continue;
    if (kind < 0) {
      spec.used = 0;
    } else if (spec.name.empty() && spec.sensor.empty()) {
      spec = defaultRow(type, row);
    } else if (spec.kind < 0) {
      spec.used = 0;  // texts of an earlier layout: kept, but not recorded until chosen
    }
    spec.kind = kind;
  }
  fixProgramRows(table, type);
}

}  // namespace vnx::channels
