/*
 * Maps a weather-kind word to its kind, builds a single-device station setup from the program
 * folder's files, and reads the test elevation from the specs.
 */
#include "cli/weather_options.h"

#include "core/common/number_text.h"
#include "core/store/spec_table.h"

namespace vnx::cli {

// Words match exactly and case matters; any other word gives nullopt.
std::optional<logger::WeatherKind> weatherKindOf(const std::string& word) {
  if (word == "builtin") return logger::WeatherKind::BuiltIn;
  if (word == "analog") return logger::WeatherKind::Analog;
  if (word == "loop") return logger::WeatherKind::Loop;
  return std::nullopt;
}

logger::WeatherStationSetup weatherSetup(const shell::AppState& state, logger::WeatherKind kind,
                                         const std::string& device) {
  logger::WeatherStationSetup s;
  s.kind = kind;
  s.devices = {device};
  s.port = 1;
  s.search = false;
  // A missing calibration file gives default shifts, and a missing CRC table gives
  // logger::crcTable().
  s.shift =
      logger::readWeatherCalibration(state.programFolder).value_or(channels::WeatherCalibration{});
  s.crc = logger::readCrcTable(state.programFolder).value_or(logger::crcTable());
  return s;
}

double testElevation(const shell::AppState& state) {
  const auto at = [&](int f) {
    return state.specs[static_cast<std::size_t>(store::specPos(3, f))];
  };
  const double type = common::leadingNumber(at(0));
  // A leading number of 4 or 5 at specPos(3, 0) gives 0; otherwise the result is the leading
  // number at specPos(3, 4), so "850 ft" gives 850.
  return type == 4 || type == 5 ? 0 : common::leadingNumber(at(4));
}

}  // namespace vnx::cli
