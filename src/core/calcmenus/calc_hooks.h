#pragma once
// The per-type logic of the calculator menus: what each set-up fills in, what
// each recalculation shows and where OK writes. The menus never touch a screen
// or a spec set themselves: they read the opener's current values through
// CalcMenuContext::read and hand every change OK makes to CalcMenuContext::write
// in one batch, so a refused OK writes nothing. The lists and files kept in the
// program folder (operator list, engine-number list, weather calibration,
// psychrometric table) are read and written here.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/calcmenus/calc_menu.h"
#include "core/calcmenus/calculators_air.h"
#include "core/common/prompts.h"

namespace vnx::calcmenus {

// What a menu reads or writes, each with a field or setting number.
enum class CalcTarget {
  VehicleSpec,      // vehicle specs field
  SuspensionSpec,   // suspension details field
  CornerWeight,     // the four corner weights shown on the suspension screen, 0..3 = LF RF LR RR
  EngineNote,       // general engine notes field
  TestCondition,    // test conditions field
  TestTime,         // the current test's time (field ignored)
  TestDate,         // the current test's date
  NewTestOperator,  // the operator of the new-test screen
  NewTestEngineNumber,  // the engine number of the new-test screen
  Displacement,         // the displacement shown on the vehicle specs screen
  WeatherChannel,       // sensor-calibration text of weather channel row 12, 13 or 14
  TrackMapSetting,      // track-map settings 1..4
  DigitalOutput,        // digital-output settings 1..10
  ChannelSensor,        // Sensor and Calibration text of a channel row
  ChannelName,          // Data Name of a channel row
};

struct CalcWrite {
  CalcTarget target;
  int field = 0;
  std::string value;
  bool operator==(const CalcWrite&) const = default;
};

struct CivilTime {
  int year = 2000, month = 1, day = 1, hour = 0, minute = 0;
};

struct CalcMenuContext {
  // Lists, the weather calibration file and CALC/RHDATA.CLC live here; empty
  // for none (the menus then start as when those files are missing).
  std::filesystem::path programFolder;
  // False for a dry run (the command-line tool): the lists and the calibration
  // file are read but never written.
  bool writeFiles = true;
  // The weather calibration menu works on the test's weather channels instead
  // of the master calibration file.
  bool weatherTestOnly = false;
  // The channel row a calibration menu edits, and whether its analog sensor
  // list is the first-generation one.
  int channelRow = 0;
  bool firstGenerationSensors = false;
  // Now, for the test-time menu and the calibration file's date.
  CivilTime now;
  // The opener's current value; nothing bound reads as empty.
  std::function<std::string(CalcTarget, int)> read;
  // Everything one accepted OK changes, in order.
  std::function<void(const std::vector<CalcWrite>&)> write;
  // For messages raised while a choice changes (not through OK).
  common::Prompts* prompts = nullptr;
};

// Registers the hooks of every calculator, picker and channel-calibration menu
// (types 6, 7, 10 to 22, 25, 31, 32, 37, 39, 50, 51 and 55) bound to the context.
void addCalculatorHooks(CalcMenuHookTable& table, std::shared_ptr<const CalcMenuContext> context);

// The psychrometric table CALC/RHDATA.CLC: 117 numbers row by row, separated by
// commas or line ends. nullopt when missing or short (the menus then give no
// psychrometer humidity).
std::optional<PsychroTable> readPsychroTable(const std::filesystem::path& programFolder);
std::optional<PsychroTable> parsePsychroTable(std::string_view bytes);

// File names in the program folder.
inline constexpr std::string_view kOperatorList = "operator.qrl";
inline constexpr std::string_view kEngineNumberList = "headnum.qrl";
inline constexpr std::string_view kWeatherCalibrationFile = "WethrCal.QRL";
inline constexpr std::string_view kPsychroTableFile = "CALC/RHDATA.CLC";

// Helpers the hooks share (also used by the screen and the command-line tool).
double rowValue(const CalcMenu& menu, int row);  // leading number of a row's text; 0 without
int rowChoice(const CalcMenu& menu, int row);    // chosen index; -1 without
std::string rowChoiceText(const CalcMenu& menu, int row);
void setRowText(CalcMenu& menu, int row, std::string text);
void setRowChoice(CalcMenu& menu, int row, int index);  // out-of-range indices leave nothing chosen
void setRowEnabled(CalcMenu& menu, int row, bool enabled);

}  // namespace vnx::calcmenus
