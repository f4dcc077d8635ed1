#pragma once
// The sensors offered in the sensor menus for each kind of row; the chosen
// item becomes the row's Sensor and Calibration text.

#include <string>
#include <vector>

namespace vnx::channels {

// Varnix II analog rows 6..21.
std::vector<std::string> analogSensorChoices();
// Varnix II rows 22..24, the box's own accelerometers.
std::vector<std::string> boxAccelChoices();
// Varnix II switch rows.
std::vector<std::string> switchSensorChoices();
// "Sensor Type" of first-generation channels and of analog uses of frequency rows.
std::vector<std::string> firstGenerationSensorTypes();

}  // namespace vnx::channels
