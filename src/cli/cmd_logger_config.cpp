// varnix logger config: check, send or memory-test a Varnix II's configuration.

#include <iostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "core/channels/master_specs.h"
#include "core/common/number_text.h"
#include "core/logger/config_transfer.h"
#include "core/logger/new_test.h"
#include "core/logger/termios_port.h"

namespace vnx::cli {

namespace {

// Writes the lines as a JSON array of strings under the given key, empty when there are no lines.
void printLines(Json& j, std::string_view key, const std::vector<std::string>& lines) {
  j.beginArray(key);
  for (const auto& l : lines) j.str(l);
  j.endArray();
}

}  // namespace

// The verb chooses the mode. For check and send, the specs in use must exist and must be of type
// 2; memory skips both tests. The configuration from those specs and the preferences then goes
// through one transfer call that identifies the box and does the work.
int runLoggerConfig(const std::vector<std::string>& words) {
  const Args args(words, {"program-folder", "port", "baud", "specs"});
  if (!args.error().empty()) return fail(args.error());
  const char* what = "logger config needs one of check, send, memory";
  if (args.positional().size() != 1) return fail(what);
  const std::string verb = args.positional()[0];
  logger::ConfigMode mode;
  if (verb == "check")
    mode = logger::ConfigMode::Check;
  else if (verb == "send")
    mode = logger::ConfigMode::Send;
  else if (verb == "memory")
    mode = logger::ConfigMode::Memory;
  else
    return fail(what);
  const auto port = args.value("port");
  if (!port || port->empty()) return fail("logger config needs --port DEVICE");
  auto state = openProgramFolder(args, true);
  if (!state) return 1;
  logger::LinkSettings link = logger::linkSettingsOf(*state);
  if (const auto b = args.value("baud")) {
    const auto v = common::parseWholeNumber(*b);
    if (!v || (*v != 9600 && *v != 38400)) return fail("--baud must be 9600 or 38400");
    link.baud = static_cast<int>(*v);
  }
  const bool json = args.flag("json");
  const bool yes = args.flag("yes");
  CliPrompts prompts(yes ? common::Answer::Yes : common::Answer::No, json);
  if (const std::string error = loadCarriedSpecs(*state, args.value("specs"), prompts);
      !error.empty())
    return fail(error);
  const channels::LoggerSpecs specs = channels::loggerSpecsOf(*state);
  // A type below 0 means there are no specs. This test comes before the type-2 test so that case
  // gets its own message.
  if (mode != logger::ConfigMode::Memory && specs.type() < 0)
    return fail(
        "there are no Varnix specs to compare or send: give --specs TEST.CFG or save "
        "master specs");
  if (mode != logger::ConfigMode::Memory && specs.type() != 2)
    return fail("the specs are for a " + std::string(channels::loggerTypeName(specs.type())) +
                ", not a Varnix II: only a Varnix II holds a configuration");
  // The configuration is built from the specs and the preferences for every mode, memory included.
  const logger::ProgramConfig program = logger::programConfigOf(specs, state->prefs);

  logger::IdentifyOptions identify;
  identify.devices = {*port};
  identify.baud = link.baud;
  identify.handshakeLines = link.handshakeLines;
  identify.fixedPort = true;
  logger::ConfigOptions options;
  // --yes has two effects: prompts answer Yes, and an unagreed segment change is no longer
  // refused.
  options.force = args.flag("force");
  options.programFolder = state->programFolder;
  options.refuseUnagreedSegmentChange = !yes;
  if (!json)
    options.status = [](int line, const std::string& text) {
      if (line < 4) std::cerr << text << '\n';
    };

  CtrlCAbort progress;
  logger::TermiosPort termios;
  logger::SteadyClock clock;
  logger::LoggerLink loggerLink(termios, prompts, progress, clock);
  const auto r =
      logger::RunConfigurationTransfer(loggerLink, identify, mode, program, options, prompts);
  // An abort reports that the box was left as it was; any other failure first writes the collected
  // lines to stderr, then the error.
  if (!r.ok) {
    if (r.aborted) return fail("aborted; the box was left as it was");
    for (const auto& l : r.lines) std::cerr << l << '\n';
    return fail(oneLine(r.error));
  }
  if (json) {
    Json j;
    j.beginObject();
    // The JSON shape depends on the mode: check gives matches, differences, notes and bytes; send
    // gives sent, bytes and lines; memory gives lines only.
    if (mode == logger::ConfigMode::Check) {
      j.key("matches").boolean(r.comparison.matches);
      printLines(j, "differences", r.comparison.differences);
      printLines(j, "notes", r.comparison.notes);
      j.field("bytes", r.bytes);
    } else {
      if (mode == logger::ConfigMode::Send) {
        j.key("sent").boolean(r.sent);
        j.field("bytes", r.bytes);
      }
      printLines(j, "lines", r.lines);
    }
    j.endObject();
    std::cout << j.text() << '\n';
  } else {
    // Text output is the collected lines, whatever the mode.
    for (const auto& l : r.lines) std::cout << l << '\n';
  }
  return 0;
}

}  // namespace vnx::cli
