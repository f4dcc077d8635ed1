#pragma once
// What the weather-station and download commands share about the station.

#include <optional>
#include <string>

#include "core/logger/weather_reader.h"
#include "core/shell/app_state.h"

namespace vnx::cli {

// "builtin", "analog", "loop".
std::optional<logger::WeatherKind> weatherKindOf(const std::string& word);
// The station on one device (no port search), with the program folder's
// calibration shifts and CRC table.
logger::WeatherStationSetup weatherSetup(const shell::AppState& state, logger::WeatherKind kind,
                                         const std::string& device);
// The test elevation of the specs in state (0 for an altimeter entry).
double testElevation(const shell::AppState& state);

}  // namespace vnx::cli
