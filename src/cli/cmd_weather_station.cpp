// varnix weather-station: readings of a weather station on a serial port.

#include <iostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/weather_options.h"
#include "core/common/number_text.h"
#include "core/logger/termios_port.h"
#include "core/logger/weather_reader.h"

namespace vnx::cli {

int runWeatherStation(const std::vector<std::string>& words) {
  const Args args(words, {"port", "kind", "readings", "specs", "program-folder"});
  if (!args.error().empty()) return fail(args.error());
  if (!args.positional().empty())
    return fail("weather-station takes no positional arguments (varnix weather-station --help)");
  const auto port = args.value("port");
  if (!port || port->empty()) return fail("weather-station needs --port DEVICE");
  const auto kindText = args.value("kind");
  if (!kindText) return fail("weather-station needs --kind builtin|analog|loop");
  const auto kind = weatherKindOf(*kindText);
  if (!kind) return fail("--kind must be builtin, analog or loop, not '" + *kindText + "'");
  // With no --readings, one reading is taken.
  long long readings = 1;
  if (const auto n = args.value("readings")) {
    const auto v = common::parseWholeNumber(*n);
    // The count must be 1 to 100000.
    if (!v || *v < 1 || *v > 100000) return fail("--readings must be a number from 1 to 100000");
    readings = *v;
  }
  auto state = openProgramFolder(args, false);
  if (!state) return 1;
  CliPrompts prompts(common::Answer::No);
  if (const auto specs = args.value("specs")) {
    // Carried specs are loaded before the elevation is taken, so they are part of the state it is
    // read from.
    if (const std::string error = loadCarriedSpecs(*state, specs, prompts); !error.empty())
      return fail(error);
  }
  const double elevation = testElevation(*state);

  // The abort watch is handed to the station as its progress, and a read it stops comes back as
  // Aborted.
  CtrlCAbort progress;
  logger::TermiosPort termios;
  logger::SteadyClock clock;
  logger::WeatherStation station(termios, clock, prompts, progress,
                                 weatherSetup(*state, *kind, *port));
  station.status = [](int line, const std::string& text) {
    if (line != 0) std::cerr << common::trimBlanks(text) << '\n';
  };
  // Readings are taken one after another. The first read that is not Ok ends the command with that
  // failure.
  for (long long i = 0; i < readings; ++i) {
    const logger::WeatherRead r = station.read();
    if (r.status == logger::WeatherStatus::Aborted) return fail("weather-station aborted");
    if (r.status != logger::WeatherStatus::Ok)
      return fail(oneLine(r.status == logger::WeatherStatus::NotFound
                              ? "Weather device not found on " + *port
                              : r.error));
    const logger::WeatherDerived d = logger::deriveWeather(r.reading, elevation);
    const std::pair<const char*, double> values[] = {
        {"air_temp", r.reading.airTemp},
        {"humidity", r.reading.humidity},
        {"baro", r.reading.baro},
        {"dew_point", d.dewPoint},
        {"corrected_baro", d.correctedBaro},
        {"correction_factor", d.correctionFactor},
        {"density_altitude", d.densityAltitude},
        {"dry_density_altitude", d.dryDensityAltitude}};
    if (args.flag("json")) {
      Json j;
      j.beginObject();
      for (const auto& [key, value] : values) j.field(key, value);
      // std::endl flushes, so each reading appears as soon as it is read.
      std::cout << j.endObject().text() << std::endl;
    } else {
      std::string line;
      for (const auto& [key, value] : values)
        line += (line.empty() ? "" : "  ") + std::string(key) + ": " + plainNumber(value);
      std::cout << line << std::endl;
    }
  }
  return 0;
}

}  // namespace vnx::cli
