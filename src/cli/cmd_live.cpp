// varnix live: current readings of a connected logger, and recording an
// Umbrax II's stream into a new test.

#include <chrono>
#include <iostream>
#include <thread>

#include "cli/cli.h"
#include "cli/commands.h"
#include "cli/new_test_options.h"
#include "core/channels/channel_pprs.h"
#include "core/channels/master_specs.h"
#include "core/common/encoding.h"
#include "core/common/number_text.h"
#include "core/logger/live_readings.h"
#include "core/logger/logger_link.h"
#include "core/logger/new_test.h"
#include "core/logger/termios_port.h"
#include "core/store/output_test_name.h"

namespace vnx::cli {

namespace {

// Nobody sits at the box: every question is answered No (no retries after
// power cycling, no demo, no change of specs), except the Abort question.
class LivePrompts final : public CliPrompts {
 public:
  explicit LivePrompts(bool quiet) : CliPrompts(common::Answer::No, quiet) {}
  common::Answer ask(std::string_view title, std::string_view text, common::Buttons buttons,
                     common::Icon icon) override {
    const common::Answer a = CliPrompts::ask(title, text, buttons, icon);
    if (title == logger::kStopDownloadTitle) return common::Answer::Yes;
    return a;
  }
};

// At most this many cycles in a row may pass without a reading.
constexpr int kMaxEmptyCycles = 5;

void printReading(const logger::LiveReading& r, int number, bool json) {
  if (json) {
    Json j;
    j.beginObject().field("reading", number).key("demo").boolean(r.demo).beginArray("rows");
    for (const auto& row : r.rows) {
      if (!row.used) continue;
      j.beginObject()
          .field("row", row.row)
          .field("name", row.name)
          .key("data")
          .boolean(row.hasData);
      j.field("raw", row.raw).field("value", row.value).field("text", row.text);
      j.field("warning", row.warning).endObject();
    }
    j.endArray().field("status", r.status).field("recording", r.indicators.recordingText);
    j.endObject();
    std::cout << j.text() << '\n';
  } else {
    std::string line;
    for (const auto& row : r.rows) {
      if (!row.used) continue;
      if (!line.empty()) line += ' ';
      line += std::to_string(row.row) + '=' + row.text;
    }
    std::cout << common::cp1252ToUtf8(line) << '\n';
  }
  std::cout.flush();
}

// The reason, and for a recording run that nothing was written.
std::string withoutWritten(const std::string& error, bool recording) {
  std::string text = oneLine(error);
  if (!recording) return text;
  while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\n'))
    text.pop_back();
  return text + "; nothing was written";
}

}  // namespace

int runLive(const std::vector<std::string>& words) {
  std::set<std::string> valued{"program-folder", "port", "baud",   "specs", "frames",
                               "filter",         "rate", "record", "out"};
  valued.insert(kNewTestValued.begin(), kNewTestValued.end());
  const Args args(words, valued);
  if (!args.error().empty()) return fail(args.error());
  if (!args.positional().empty())
    return fail("live takes no positional arguments (varnix live --help)");
  const auto port = args.value("port");
  if (!port || port->empty()) return fail("live needs --port DEVICE");
  auto number = [&](std::string_view name, long long low, long long high,
                    long long fallback) -> std::optional<long long> {
    const auto text = args.value(name);
    if (!text) return fallback;
    const auto v = common::parseWholeNumber(*text);
    if (!v || *v < low || *v > high) return std::nullopt;
    return *v;
  };
  const auto frames = number("frames", 1, 1000000, 10);
  if (!frames) return fail("--frames must be a whole number from 1 on");
  const auto filter = number("filter", 0, 3, 0);
  if (!filter) return fail("--filter must be 0, 1, 2 or 3");
  const auto rate = number("rate", 1, 10, 10);
  if (!rate) return fail("--rate must be a whole number from 1 to 10");
  const auto record = number("record", 1, 24 * 3600, 0);
  if (!record) return fail("--record must be a whole number of seconds");
  const bool recording = args.value("record").has_value();
  const bool json = args.flag("json");
  // The new test's name first: a refused one must not cost a recording.
  std::optional<std::filesystem::path> named;
  if (recording) {
    const auto out = args.value("out");
    if (!out || out->empty()) return fail("--record needs --out TEST.CFG");
    const auto checked = store::checkOutputTestName(*out, std::filesystem::current_path());
    if (!checked.error.empty()) return fail(checked.error);
    named = checked.cfg;
  }

  auto state = openProgramFolder(args, true);
  if (!state) return 1;
  logger::LinkSettings link = logger::linkSettingsOf(*state);
  if (const auto b = args.value("baud")) {
    const auto v = common::parseWholeNumber(*b);
    if (!v || (*v != 9600 && *v != 38400)) return fail("--baud must be 9600 or 38400");
    link.baud = static_cast<int>(*v);
  }

  LivePrompts prompts(false);  // messages go to stderr, readings to stdout
  if (const std::string error = loadCarriedSpecs(*state, args.value("specs"), prompts);
      !error.empty())
    return fail(error);

  PreparedNewTest prepared;
  if (recording) {
    // The recording becomes a new test: the screen's checks and preparation
    // first, which also read with the master logger specs as that screen does.
    prepared = prepareNewTest(*state, args, *named);
    if (!prepared.ok) return fail(prepared.error);
  }

  logger::LiveSetup setup;
  setup.specs = channels::loggerSpecsOf(*state);
  setup.specs.fields[2] = "0";  // the one device given is port 1
  setup.pprs = channels::GetChannelPPRs(*state);
  setup.devices = {*port};
  setup.baud = link.baud;
  setup.handshakeLines = link.handshakeLines;
  setup.fixedPort = true;
  setup.textCorrections = state->prefs.prefs[20] != 0;
  setup.filterLevel = static_cast<int>(*filter);
  setup.updateRate = static_cast<int>(*rate);
  setup.offerDemo = false;
  setup.programFolder = state->programFolder;

  std::filesystem::path cfg;
  if (recording) {
    if (logger::liveFamilyOf(setup.specs.type()) != logger::LiveFamily::UmbraxII)
      return fail("--record needs the specs of an Umbrax II; its box keeps no recording itself");
    cfg = *named;
    const std::string error =
        logger::checkNewTestTarget(cfg, args.flag("replace") || prepared.replace);
    if (!error.empty()) return fail(oneLine(error));
  }

  logger::TermiosPort termios;
  logger::SteadyClock clock;
  CtrlCAbort progress;
  logger::LiveSession session(termios, clock, prompts, progress);
  const logger::LiveStart started = session.start(setup);
  if (!started.ok) {
      return fail(oneLine(started.error));
  }
  if (recording) session.request(logger::LiveRequest::Start);

  int shown = 0;
  int empty = 0;
  std::string error;
  double recordEnd = -1;
  for (;;) {
    const double begun = clock.seconds();
    const logger::LiveReading r = session.cycle();
    if (r.ended) {
      // The box's recording switch ends a recording run like the time limit:
      // what was recorded becomes the test.
      if (recording && !r.aborted && r.error.empty() && session.hasRecording()) break;
      error = r.aborted ? "aborted" : r.error.empty() ? "live readings ended" : r.error;
      break;
    }
    if (progress.pending()) {
      error = "aborted";
      break;
    }
    if (r.frame) {
      empty = 0;
      ++shown;
      // A recording run prints only its result, like download.
      if (!recording) printReading(r, shown, json);
    } else if (++empty > kMaxEmptyCycles) {
      error = "no readings came from the logger";
      break;
    }
    if (recording) {
      if (recordEnd < 0 && session.recordingInProgress()) recordEnd = clock.seconds() + *record;
      if (recordEnd >= 0 && clock.seconds() >= recordEnd) break;
    } else if (shown >= *frames) {
      break;
    }
    const double rest = session.periodSeconds() - (clock.seconds() - begun);
    if (rest > 0) std::this_thread::sleep_for(std::chrono::duration<double>(std::min(rest, 1.0)));
  }
  session.stop();
  // The box keeps nothing itself: what was recorded before the stream stopped is
  // the only copy, so it becomes the test and the run still reports the failure.
  const bool keepPart =
      recording && !error.empty() && error != "aborted" && session.hasRecording();
  if (!error.empty() && !keepPart) return fail(withoutWritten(error, recording));
  if (!recording) return 0;

  const logger::LiveRecording kept = session.takeRecording();
  const auto result =
      logger::completeProgramSideTest(*state, kept, cfg, args.flag("replace") || prepared.replace,
                                      prompts, progress, prepared.runNumberOffered);
  if (!result.ok) {
    if (result.aborted) return fail("aborted; nothing was written");
    return fail(withoutWritten(result.error, true));
  }
  std::cout << cfg.string() << ": " << kept.chunks.size() << " chunks recorded"
            << (kept.full ? " (the limit was reached)" : "")
            << (result.laps > 0
                    ? ", " + std::to_string(result.laps) + (result.laps == 1 ? " lap" : " laps")
                    : ", no laps (" + result.lapNote + ")")
            << '\n';
  if (keepPart) return fail(oneLine(error) + " (the recording up to then was kept)");
  return 0;
}

}  // namespace vnx::cli
