#pragma once
// The calculation menus by number: definition file, accept caption, help topic.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vnx::calcmenus {

// The number openers pass; it selects the definition file and the per-type logic.
enum class CalcMenuType : std::int16_t {
  Graph = 1,
  Report = 2,
  RealTime = 4,
  EngRpm = 6,
  AuxRpm = 7,
  CornerWeights = 10,
  TireDiameter2 = 11,
  TireDiameter3 = 12,
  FrontalArea = 13,
  FinalDrive = 14,
  TestTime = 15,
  Operator = 17,
  HeadNumber = 18,
  NewTestHeadNumber = 19,
  Analog = 20,
  Switches = 21,
  Timers = 22,
  PrimaryGear = 25,
  Warning = 26,
  WeatherCalib = 31,
  TrackMap = 32,
  EngineDisplacement = 37,
  EzDynoRpm = 39,
  DewPoint = 50,
  RelativeHumidity = 51,
  DigitalOut = 55,
};

inline constexpr std::string_view kDefaultOkCaption = "Use Calc Value";

struct CalcMenuTypeInfo {
  CalcMenuType type;
  std::string_view key;        // CALC/<key>.CLC
  std::string_view okCaption;  // the accept button
  int helpTopic;
  std::string_view pages;      // manual pages shown with topic 580; empty for none
  int left;                    // window left, twips
  bool modalHelp;
};

// nullopt for a number that names no menu.
std::optional<CalcMenuTypeInfo> calcMenuTypeInfo(CalcMenuType type);

// Types whose OK is accepted with result 0 empty (the menu's own rows are the outcome).
bool acceptsEmptyResult(CalcMenuType type);

}  // namespace vnx::calcmenus
