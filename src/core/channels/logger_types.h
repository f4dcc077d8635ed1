#pragma once
// The logger families and the channel layout of each: which rows a logger has,
// what kind each row is, and how the channel grid names them.

#include <array>
#include <string>
#include <string_view>

#include "core/channels/channel_spec.h"

namespace vnx::channels {

// Logger specs position 0.
enum LoggerType : int {
  kVarnix3Channel = 0,
  kVarnix4Channel = 1,
  kVarnixII = 2,
  kUmbraxII = 3,
  kVarnixEZ = 4,
};

inline constexpr int kLoggerTypeCount = 5;
// The channel grid never shows more rows than a Varnix II has.
inline constexpr int kMaxShownRows = 31;
// Positions 0..29 of the SpecTable are the logger SpecSet.
inline constexpr int kLoggerSpecPositions = 30;
using LoggerSpecFields = std::array<std::string, kLoggerSpecPositions>;

// Umbrax II rows 12..14 are its internal weather station.
inline constexpr int kUmbraxWeatherFirstRow = 12;
inline constexpr int kUmbraxWeatherLastRow = 14;
// Analog 20 of a Varnix II measures the box's own supply.
inline constexpr int kPowerVoltsRow = 25;
inline constexpr std::string_view kPowerVoltsName = "Power Volts";
inline constexpr std::string_view kBoxPowerVoltsSensor = "Box Power Volts";
inline constexpr std::string_view kNotBeingUsed = "Not Being Used";
inline constexpr std::string_view kEzEngineSensor = "Dyno, 1 Magnets (7000)";

// The type held in position 0, or -1 when it is not one of the five.
int loggerTypeOf(const LoggerSpecFields& fields);
int loggerTypeOf(std::string_view position0);
bool isLoggerType(int type);

// "3 channel Varnix", "4 Channel Varnix", "Varnix II", "Umbrax II", "Varnix EZ";
// "" for anything else.
std::string_view loggerTypeName(int type);

// Varnix II, Umbrax II and Varnix EZ store the second-generation .DAT.
struct LoggerFamily {
  bool secondGeneration = false;
  int loggerModel = 0;  // 0 Varnix II, 1 Umbrax II, 2 Varnix EZ
  bool operator==(const LoggerFamily&) const = default;
};
LoggerFamily loggerFamilyOf(int type);
bool isSecondGeneration(int type);

// Rows 1..rowsShown(type) are the logger's channels (0 for an unknown type).
int rowsShown(int type);
// Rows compared with the master specs: 3, 4, 31, 11 and 4.
int rowsCompared(int type);
// The kind of a row on this logger: 0 engine RPM, 1 frequency, 2 analog,
// 3 switch, 4 timer, -1 not on this logger.
int rowKind(int type, int row);

// The "Channel" column: "Engine RPM", "Frequency 2", "Analog 4", … and on a
// Varnix II the harness wire colour of the first 16 channels of each kind
// ("Analog 4 ... green"). Empty for a row the logger does not have.
std::string channelLabel(int type, int row);

// Rows whose name and sensor the program fixes: Varnix II analog 20 and the
// Umbrax II weather rows.
bool isFixedRow(int type, int row);
bool isUmbraxWeatherRow(int type, int row);

// The table a new logger of this type starts with: row 1 engine RPM, used;
// every other channel of the layout "Not Being Used"; rows beyond the layout
// not available. Rows 1..149 are all rewritten.
void setDefaultLayout(ChannelTable& table, int type);

// Every row gets the kind of the type's layout; names and sensors are the
// user's and are never dropped (older files hold kinds of their own). A row
// the logger does not have becomes unused; an empty row that becomes a channel
// gets the default texts; fixed rows are set again.
void applyLoggerLayout(ChannelTable& table, int type);

// Puts the program's names and sensors back on the fixed rows (and keeps row 1 used).
void fixProgramRows(ChannelTable& table, int type);

}  // namespace vnx::channels
