// varnix weather: the weather routine on readings given on the command line.

#include <cctype>
#include <iostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "core/common/number_text.h"
#include "core/reduction/weather.h"

namespace vnx::cli {

namespace {

// A number and nothing else: the routine itself reads "12abc" as 12, but a
// script that typed that surely meant something else.
bool isNumber(std::string_view text) {
  // This traces the text through an optional sign, digits, an optional '.' and digits, and an
  // optional exponent. For example, "-3.2E+4" and ".5" pass. "12abc", "." and "1e" fail.
  text = common::trimBlanks(text);
  std::size_t i = 0;
  const auto sign = [&] {
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  };
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    return i - from;
  };
  sign();
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  // At least one digit is needed before or after the point.
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    sign();
    if (digits() == 0) return false;
  }
  // Anything left after the number, such as "abc" in "12abc", makes it fail.
  return i == text.size();
}

// One command-line reading: its option name, whether it must be given, and the WeatherInputs field
// it fills.
struct Reading {
  const char* option;
  bool required;
  double* into;
};

}  // namespace

int runWeather(const std::vector<std::string>& words) {
  const Args args(words, {"entry-type", "baro", "temp", "humidity", "elevation"});
  if (!args.error().empty()) return fail(args.error());
  if (!args.positional().empty())
    return fail("weather takes no file, only options (varnix weather --help)");

  reduction::WeatherInputs in;
  const auto type = args.value("entry-type");
  if (!type) return fail("weather needs --entry-type T (varnix weather --help)");
  const auto t = common::parseWholeNumber(*type);
  // 0 to 5 as typed on the conditions screen, 6 recorded by the weather station.
  if (!t || *t < 0 || *t > 6)
    return fail("--entry-type must be a whole number from 0 to 6, not '" + *type + "'");
  in.entryType = static_cast<int>(*t);

  // Elevation alone may be left out. Then in.elevation keeps whatever WeatherInputs starts with.
  const Reading readings[] = {{"baro", true, &in.baro},
                              {"temp", true, &in.airTemp},
                              {"humidity", true, &in.humidity},
                              {"elevation", false, &in.elevation}};
  for (const auto& r : readings) {
    const auto text = args.value(r.option);
    if (!text) {
      if (r.required)
        return fail(std::string("weather needs --") + r.option + " (varnix weather --help)");
      continue;
    }
    if (!isNumber(*text))
      return fail(std::string("--") + r.option + " must be a number, not '" + *text + "'");
    *r.into = common::leadingNumber(*text);
  }

  const reduction::WeatherResult w = reduction::WeatherCorrection(in);
  // These numbers follow correction_factor and its text, in this order, in both outputs.
  const std::pair<const char*, double> numbers[] = {
      {"air_density", w.airDensity},           {"station_pressure", w.stationPressure},
      {"vapour_pressure", w.vapourPressure},   {"density_altitude", w.densityAltitude},
      {"dry_density_altitude", w.dryDensityAltitude}, {"dew_point", w.dewPoint}};
  if (args.flag("json")) {
    Json j;
    j.beginObject().field("correction_factor", w.g).field("corr_factor_text", w.corrFactorText);
    for (const auto& [key, value] : numbers) j.field(key, value);
    std::cout << j.endObject().text() << '\n';
    return 0;
  }
  std::cout << "correction_factor: " << plainNumber(w.g) << '\n'
            << "corr_factor_text: " << w.corrFactorText << '\n';
  for (const auto& [key, value] : numbers) std::cout << key << ": " << plainNumber(value) << '\n';
  return 0;
}

}  // namespace vnx::cli
