// varnix download: a new test from a logger on a serial port.

#include <iostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/new_test_options.h"
#include "cli/weather_options.h"
#include "core/common/number_text.h"
#include "core/logger/new_test.h"
#include "core/logger/termios_port.h"
#include "core/logger/weather_download.h"
#include "core/store/output_test_name.h"

namespace vnx::cli {

namespace {

// The download's own questions are answered Yes (match the box's channels, go
// on with a Varnix II); the noise editor's questions by --edit-noise.
class DownloadPrompts final : public CliPrompts {
 public:
  explicit DownloadPrompts(bool editNoise)
      : CliPrompts(common::Answer::Yes), editNoise_(editNoise) {}
  common::Answer ask(std::string_view title, std::string_view text, common::Buttons buttons,
                     common::Icon icon) override {
    const common::Answer a = CliPrompts::ask(title, text, buttons, icon);
    const bool noise = text.find("oise") != std::string_view::npos;
    if (noise && !editNoise_ && buttons != common::Buttons::Ok) return common::Answer::No;
    return a;
  }

 private:
  bool editNoise_;
};

// The weather step: its readings are used with --yes and not used without;
// the Umbrax II's "try again" is answered No.
class WeatherStepPrompts final : public CliPrompts {
 public:
  explicit WeatherStepPrompts(bool yes) : CliPrompts(common::Answer::No), yes_(yes) {}
  common::Answer ask(std::string_view title, std::string_view text, common::Buttons buttons,
                     common::Icon icon) override {
    const common::Answer a = CliPrompts::ask(title, text, buttons, icon);
    if (title == logger::kUseReadingsTitle) return yes_ ? common::Answer::Yes : common::Answer::Cancel;
    return a;
  }

 private:
  bool yes_;
};

}  // namespace

int runDownload(const std::vector<std::string>& words) {
  std::set<std::string> valued{"program-folder", "port",         "baud",        "segment",
                               "out",            "specs",        "weather-port", "weather-kind"};
  valued.insert(kNewTestValued.begin(), kNewTestValued.end());
  const Args args(words, valued);
  if (!args.error().empty()) return fail(args.error());
  if (!args.positional().empty())
    return fail("download takes no positional arguments (varnix download --help)");
  const auto port = args.value("port");
  const auto out = args.value("out");
  if (!port || port->empty()) return fail("download needs --port DEVICE");
  if (!out || out->empty()) return fail("download needs --out TEST.CFG");
  // The name first: a refused one must not cost a transfer.
  const auto named = store::checkOutputTestName(*out, std::filesystem::current_path());
  if (!named.error.empty()) return fail(named.error);
  auto state = openProgramFolder(args, true);
  if (!state) return 1;
  logger::LinkSettings link = logger::linkSettingsOf(*state);
  if (const auto b = args.value("baud")) {
    const auto v = common::parseWholeNumber(*b);
    if (!v || (*v != 9600 && *v != 38400)) return fail("--baud must be 9600 or 38400");
    link.baud = static_cast<int>(*v);
  }
  logger::NewTestRequest request;
  if (const auto s = args.value("segment")) {
    const auto v = common::parseWholeNumber(*s);
    if (!v || *v < 1 || *v > 15) return fail("--segment must be a number from 1 to 15");
    request.download.segment = static_cast<int>(*v);
  }
  const auto weatherPort = args.value("weather-port");
  const auto weatherKindText = args.value("weather-kind");
  std::optional<logger::WeatherKind> weatherKind;
  if (weatherPort || weatherKindText) {
    if (!weatherPort || weatherPort->empty() || !weatherKindText)
      return fail("--weather-port DEVICE and --weather-kind builtin|analog|loop go together");
    weatherKind = weatherKindOf(*weatherKindText);
    if (!weatherKind)
      return fail("--weather-kind must be builtin, analog or loop, not '" + *weatherKindText + "'");
  }
  const std::filesystem::path cfg = named.cfg;

  // The specs to carry: another test's, or the master specs.
  DownloadPrompts prompts(args.flag("edit-noise"));
  if (const std::string error = loadCarriedSpecs(*state, args.value("specs"), prompts);
      !error.empty())
    return fail(error);

  // From here on a Ctrl+C or a logout ends the download cleanly: the
  // preparation below already writes the remembered lists.
  CtrlCAbort progress;

  // The new-test screen's checks and preparation: run number, type, track,
  // groups carried or blanked, the master logger specs, today's date.
  const PreparedNewTest prepared = prepareNewTest(*state, args, cfg);
  if (!prepared.ok) return fail(prepared.error);

  request.cfg = cfg;
  request.replace = args.flag("replace") || prepared.replace;
  request.runNumberOffered = prepared.runNumberOffered;
  request.identify.devices = {*port};
  request.identify.baud = link.baud;
  request.identify.handshakeLines = link.handshakeLines;
  request.identify.fixedPort = true;
  request.identify.status = [](const std::string& text) { std::cerr << text << '\n'; };
  int lastPacketShown = 0;
  request.download.status = [&](int line, const std::string& text) {
    if (line == 3) {
      // Packet numbers every few dozen only.
      if (++lastPacketShown % 50 != 1) return;
    }
    std::cerr << text << '\n';
  };

  logger::TermiosPort termios;
  logger::SteadyClock clock;
  logger::TermiosPort weatherTermios;
  WeatherStepPrompts weatherPrompts(args.flag("yes"));
  if (weatherKind) {
    request.afterDownload = [&](shell::AppState& s) {
      logger::WeatherStation station(weatherTermios, clock, weatherPrompts, progress,
                                     weatherSetup(s, *weatherKind, *weatherPort));
      station.status = [](int line, const std::string& text) {
        if (line != 0) std::cerr << common::trimBlanks(text) << '\n';
      };
      std::cerr << "Reading Weather Station\n";
      const bool shared = *weatherPort == *port && *weatherKind != logger::WeatherKind::BuiltIn;
      note(logger::runWeatherStep(station, s.specs, shared, weatherPrompts).note);
    };
  }
  logger::LoggerLink loggerLink(termios, prompts, progress, clock);
  const auto result = logger::DownloadNewTest(*state, loggerLink, request, prompts, progress);
  if (!result.download.notes.empty()) note(result.download.notes);
  if (!result.ok) {
    if (result.aborted) return fail("download aborted; nothing was written");
    return fail(oneLine(result.error));
  }
  std::cerr << "Data Download Complete.\n";
  std::cout << cfg.string() << ": " << result.download.dataBytes << " bytes from "
            << result.identity.statusLine().substr(result.identity.statusLine().find("Varnix"));
  std::cout << (result.laps > 0
                    ? ", " + std::to_string(result.laps) + (result.laps == 1 ? " lap" : " laps")
                    : ", no laps (" + result.lapNote + ")")
            << '\n';
  return 0;
}

}  // namespace vnx::cli
