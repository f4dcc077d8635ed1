/*
 * Builds the menu lists of sensor texts for each kind of row, in a fixed order, from inline
 * literals and a few shared arrays. The shared arrays (pressure sensors, RTDs, shocks, A/F,
 * custom) go into both the analog and the first-generation lists, so editing one array changes
 * both menus. The items appear in the order they are added, and the two custom choices come last
 * in both of those lists.
 */
#include "core/channels/sensor_lists.h"

namespace vnx::channels {

namespace {

const char* const kMsi600[] = {
    "25 PSI MSI600 Sensor",   "50 PSI MSI600 Sensor",   "75 PSI MSI600 Sensor",
    "100 PSI MSI600 Sensor",  "250 PSI MSI600 Sensor",  "500 PSI MSI600 Sensor",
    "1000 PSI MSI600 Sensor", "2500 PSI MSI600 Sensor", "5000 PSI MSI600 Sensor"};
const char* const kRtd[] = {"Std RTD Air Temp", "Std RTD Fluid Temp", "Std RTD 30 PSI",
                            "Std RTD 80 PSI",   "Std RTD 150 PSI",    "Std RTD 400 PSI"};
const char* const kShocks[] = {"RF Shock Travel", "LF Shock Travel", "RR Shock Travel",
                               "LR Shock Travel"};
const char* const kAirFuel[] = {"VN2-AFx A/F Sensor-Gas", "VN2-AFG A/F Gauge-Gas"};
const char* const kCustom[] = {"Custom (user supplies specs)", "Custom (user supplies table)"};

// Appends every entry of a fixed array. The count comes from the array's type, so adding a literal
// to one of the arrays needs no size changed anywhere else.
template <std::size_t N>
void add(std::vector<std::string>& list, const char* const (&items)[N]) {
  list.insert(list.end(), std::begin(items), std::end(items));
}

}  // namespace

std::vector<std::string> analogSensorChoices() {
  std::vector<std::string> list;
  // Ten exhaust thermocouples numbered from 1, then two head temperatures numbered from 1.
  for (int i = 1; i <= 10; ++i) list.push_back("Std Thermocouple, Exh #" + std::to_string(i));
  for (int i = 1; i <= 2; ++i) list.push_back("Std Thermocouple, Head Temp " + std::to_string(i));
  list.insert(list.end(), {"Std Thermocouple, Eng Intake Air", "Std Thermocouple, Misc",
                           "Std 0-5 Volts", "Std 0-10 Volts"});
  add(list, kMsi600);
  add(list, kRtd);
  add(list, kAirFuel);
  add(list, kShocks);
  list.insert(list.end(), {"Steering", "Throttle", "Brake"});
  add(list, kCustom);
  return list;
}

std::vector<std::string> boxAccelChoices() {
  return {"L/R (lat) Accel", "F/B (long) Accel", "U/D (vert) Accel"};
}

std::vector<std::string> switchSensorChoices() {
  return {"Switch, Brake", "Switch, Throttle", "Switch, General"};
}

std::vector<std::string> firstGenerationSensorTypes() {
  std::vector<std::string> list = {"Std 0-15 PSI",      "Std 0-70 PSI",     "Head Thermocouple",
                                   "Std 150-230 Deg",   "Std Thermocouple", "Std 0-5 Volts",
                                   "Std 0-20 Volts",    "Std QRL-CFM 1.2",  "Std QRL-CFM 1.0",
                                   "Std QRL-CFM 0.8",   "Std QRL3-CFM 1.5", "Std QRL3-CFM 1.0",
                                   "Std Frequency (Hz)"};
  add(list, kMsi600);
  list.insert(list.end(), {"Std Accel., Forward", "Std Accel., Side", "Std Accel., Up"});
  add(list, kShocks);
  // Unlike the analog list, this list puts Brake before Throttle.
  list.insert(list.end(), {"Steering", "Brake", "Throttle"});
  add(list, kRtd);
  add(list, kAirFuel);
  add(list, kCustom);
  return list;
}

}  // namespace vnx::channels
