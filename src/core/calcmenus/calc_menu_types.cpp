/*
 * Maps each calculation menu number to its fixed settings through a constant table searched in
 * order, and separately lists the types whose OK is accepted with result 0 empty. Every enum value
 * has exactly one table entry, so a lookup finds at most one match. Some entries share a key:
 * TireDiameter2 and TireDiameter3 both use "TireDia", and HeadNumber and NewTestHeadNumber both
 * use "HEADNUM". These pairs therefore load the same definition file and differ only by their
 * number.
 */
#include "core/calcmenus/calc_menu_types.h"

#include <array>

namespace vnx::calcmenus {

namespace {

using T = CalcMenuType;
// Entries that have no caption of their own take the default accept caption through this alias.
constexpr std::string_view D = kDefaultOkCaption;
// The shared left position in twips; a few entries override it with 4800, 800 or 500.
constexpr int kLeft = 5300;

// Only RealTime and Warning set modalHelp, and they are also the only entries with help topics 200
// and 201 instead of the 58x range.
constexpr std::array kTypes{
    CalcMenuTypeInfo{T::Graph, "graph", "Make Graph", 582, "111", kLeft, false},
    CalcMenuTypeInfo{T::Report, "report", "Make Report", 584, "111", 800, false},
    CalcMenuTypeInfo{T::RealTime, "realtime", "Keep Options", 200, "98-101", kLeft, true},
    CalcMenuTypeInfo{T::EngRpm, "EngRPM", "Keep Calib.", 580, "94-95", kLeft, false},
    CalcMenuTypeInfo{T::AuxRpm, "DRAuxRPM", "Keep Specs", 580, "96-98", kLeft, false},
    CalcMenuTypeInfo{T::CornerWeights, "ctwtdist", D, 580, "xxx", 4800, false},
    CalcMenuTypeInfo{T::TireDiameter2, "TireDia", D, 580, "98-101", kLeft, false},
    CalcMenuTypeInfo{T::TireDiameter3, "TireDia", D, 580, "98-101", kLeft, false},
    CalcMenuTypeInfo{T::FrontalArea, "frntarea", D, 580, "96-98", kLeft, false},
    CalcMenuTypeInfo{T::FinalDrive, "fnldrvdr", D, 580, "71-75", kLeft, false},
    CalcMenuTypeInfo{T::TestTime, "TIME", D, 588, "101-105", kLeft, false},
    CalcMenuTypeInfo{T::Operator, "OPERATOR", "Use Operator", 589, "110", kLeft, false},
    CalcMenuTypeInfo{T::HeadNumber, "HEADNUM", "Use Number", 586, "110", kLeft, false},
    CalcMenuTypeInfo{T::NewTestHeadNumber, "HEADNUM", "Use Number", 586, "110", kLeft, false},
    CalcMenuTypeInfo{T::Analog, "Analog", "Keep Specs", 580, "110", kLeft, false},
    CalcMenuTypeInfo{T::Switches, "Switches", "Keep Calib.", 580, "110", kLeft, false},
    CalcMenuTypeInfo{T::Timers, "Timers", "Keep Calib.", 580, "110", kLeft, false},
    CalcMenuTypeInfo{T::PrimaryGear, "PriGear", D, 580, "105-109", 800, false},
    CalcMenuTypeInfo{T::Warning, "Warning", "Keep Changes", 201, "105-109", kLeft, true},
    CalcMenuTypeInfo{T::WeatherCalib, "WSCalib", D, 580, "", kLeft, false},
    CalcMenuTypeInfo{T::TrackMap, "TrackMap", "Keep Settings", 580, "", kLeft, false},
    CalcMenuTypeInfo{T::EngineDisplacement, "EngDisp", D, 580, "", 500, false},
    CalcMenuTypeInfo{T::EzDynoRpm, "EZDynoRPM", "Keep Calib.", 580, "", 500, false},
    CalcMenuTypeInfo{T::DewPoint, "DEWPNT", D, 580, "66-67", kLeft, false},
    CalcMenuTypeInfo{T::RelativeHumidity, "RelHum", D, 580, "66-67", kLeft, false},
    CalcMenuTypeInfo{T::DigitalOut, "DigitalOut", "Keep Settings", 580, "", kLeft, false},
};

}  // namespace

// Compares the enum value against each of the 26 entries in turn and returns a copy of the match.
// A number cast into CalcMenuType that has no entry, such as 3, falls through to nullopt.
std::optional<CalcMenuTypeInfo> calcMenuTypeInfo(CalcMenuType type) {
  for (const auto& info : kTypes)
    if (info.type == type) return info;
  return std::nullopt;
}

// Kept apart from the table: any type not named here, including numbers outside the enum, gives
// false.
bool acceptsEmptyResult(CalcMenuType type) {
  switch (type) {
    case T::Graph:
    case T::Report:
    case T::RealTime:
    case T::Switches:
    case T::Timers:
    case T::WeatherCalib:
    case T::TrackMap:
    case T::DigitalOut:
      return true;
    default:
      return false;
  }
}

}  // namespace vnx::calcmenus
