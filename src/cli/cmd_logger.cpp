// varnix logger: status and recording control of a connected logger.

#include <iostream>

#include "cli/cli.h"
#include "cli/commands.h"
#include "core/common/number_text.h"
#include "core/logger/logger_box.h"
#include "core/logger/new_test.h"
#include "core/logger/termios_port.h"

namespace vnx::cli {

// A leading "config" is handed to runLoggerConfig with the remaining words before any parsing, so
// config's options are checked there. Otherwise the single positional word picks the recording
// action, and the logger on --port is identified before that action is sent.
int runLogger(const std::vector<std::string>& words) {
  if (!words.empty() && words[0] == "config")
    return runLoggerConfig(std::vector<std::string>(words.begin() + 1, words.end()));
  const Args args(words, {"program-folder", "port", "baud"});
  if (!args.error().empty()) return fail(args.error());
  if (args.positional().size() != 1) return fail("logger needs one of status, start, stop, erase");
  const std::string what = args.positional()[0];
  logger::RecordingAction action;
  if (what == "status")
    action = logger::RecordingAction::Status;
  else if (what == "start")
    action = logger::RecordingAction::Start;
  else if (what == "stop")
    action = logger::RecordingAction::Stop;
  else if (what == "erase")
    action = logger::RecordingAction::Erase;
  else
    return fail("logger needs one of status, start, stop, erase");
  const auto port = args.value("port");
  if (!port || port->empty()) return fail("logger needs --port DEVICE");
  // The link speed is 9600 unless --baud gives 38400; any other value is refused.
  int baud = 9600;
  if (const auto b = args.value("baud")) {
    const auto v = common::parseWholeNumber(*b);
    if (!v || (*v != 9600 && *v != 38400)) return fail("--baud must be 9600 or 38400");
    baud = static_cast<int>(*v);
  }
  const bool json = args.flag("json");
  // Erasing needs --yes: without it the question is shown and answered No.
  CliPrompts prompts(args.flag("yes") ? common::Answer::Yes : common::Answer::No, json);
  logger::TermiosPort termios;
  logger::SteadyClock clock;
  common::NoProgress progress;
  logger::LoggerLink link(termios, prompts, progress, clock);
  logger::IdentifyOptions options;
  // Only the one device given is tried, and fixedPort keeps identification on it.
  options.devices = {*port};
  options.baud = baud;
  options.fixedPort = true;
  const auto id = logger::IdentifyLogger(link, options);
  // The link is closed before the failure is reported.
  if (!id.ok) {
    link.close();
    return fail("no logger answered on " + *port + " (" + id.error + ")");
  }
  const auto r = logger::RecordingControl(link, id.identity, action, prompts);
  // After the action, whatever its result, any transfer is stopped and the link is closed before
  // output.
  link.abortTransfer();
  link.close();
  // Shows the state after the action when it is known, and otherwise the state read before it.
  const logger::BoxStatus& s = r.after.known ? r.after : r.before;
  if (json) {
    Json j;
    j.beginObject()
        .field("model", id.identity.model())
        .field("version", id.identity.versionText())
        .field("family", id.identity.secondGeneration() ? "Varnix II" : "Varnix")
        .key("known")
        .boolean(s.known)
        .key("recording")
        .boolean(s.recording)
        .field("memory", s.memory)
        .key("sent")
        .boolean(r.sent)
        .key("ok")
        .boolean(r.ok)
        .field("message", r.message)
        .endObject();
    std::cout << j.text() << '\n';
  } else {
    std::cout << "Varnix V" << id.identity.versionText() << " Model " << id.identity.model()
              << '\n';
    // The recording and memory lines are printed only when the box's state is known; an unknown
    // state prints the version line alone.
    if (s.known) std::cout << s.recordingText() << '\n' << s.memoryText() << '\n';
    if (!r.message.empty()) std::cout << r.message << '\n';
  }
  // The exit code follows r.ok, so a failed action still prints its status before returning 1.
  return r.ok ? 0 : 1;
}

}  // namespace vnx::cli
