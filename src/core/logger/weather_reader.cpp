// The weather station's exchanges over its port.

#include "core/logger/weather_reader.h"

#include <algorithm>

#include "core/channels/master_specs.h"
#include "core/common/number_text.h"
#include "core/logger/ports.h"

namespace vnx::logger {

namespace {

constexpr int kBuiltInTries = 5;
constexpr int kReadTries = 10;
constexpr double kQuietAfterReply = 0.06;  // a reply longer than expected shows up within this
// The length of 7 is given explicitly, so both FFh bytes are kept along with the trailing CR.
const std::string kLoopRequest = std::string("LOOP\xFF\xFF\r", 7);

std::string umbraxNotRespondingText(const std::string& command) {
  const std::string p(common::kParagraph);
  return "Current Command: " + command + p +
         "Umbrax II not responding.  Check your serial cable connections.  Restart your "
         "computer and the Umbrax II (power both down, then power back up) and try again." +
         p + "Click on 'No' to stop." + p + "Do you want to try again?";
}

}  // namespace

std::string portMovedText(int found, int specsPort) {
  return "Weather Station found on Com Port" + std::to_string(found) + ", not Com Port" +
         std::to_string(specsPort) +
         " as shown in the Varnix specs.  Your Varnix Specs will be updated to show this Com "
         "Port for the Weather Station.";
}

WeatherStation::WeatherStation(BytePort& port, Clock& clock, common::Prompts& prompts,
                               common::Progress& progress, WeatherStationSetup setup)
    : port_(port),
      clock_(clock),
      prompts_(prompts),
      progress_(progress),
      setup_(std::move(setup)),
      kind_(setup_.kind) {}

// Abort is sticky: once Progress has asked for it, every later call returns true, even if the
// request is withdrawn.
bool WeatherStation::aborted() {
  if (!aborted_ && progress_.abortRequested()) aborted_ = true;
  return aborted_;
}

// The port is closed first, so the earlier device is released even when the new one is empty or
// fails to open. The built-in station needs RTS and DTR raised.
bool WeatherStation::open(const std::string& device) {
  port_.close();
  if (device.empty()) return false;
  const bool builtIn = kind_ == WeatherKind::BuiltIn;
  if (!port_.open(device, builtIn ? kBuiltInBaud : kSeparateBaud)) return false;
  if (builtIn) port_.setLines(true, true);
  return true;
}

// Each pass reads up to 4096 bytes, then waits between 1 and 50 ms. For example, with 0.6 s left,
// clamp(601, 1, 50) gives 50 ms. It returns what has arrived once done is satisfied, an abort
// comes, the line is lost or the deadline passes.
std::string WeatherStation::collect(const std::function<bool(const std::string&)>& done,
                                    double timeout) {
  std::string text;
  const double end = clock_.seconds() + timeout;
  for (;;) {
    if (port_.bytesWaiting() > 0) text += port_.read(4096);
    if (done(text) || aborted() || port_.lost()) return text;
    const double left = end - clock_.seconds();
    if (left <= 0) return text;
    port_.waitForBytes(std::clamp(static_cast<int>(left * 1000) + 1, 1, 50));
  }
}

// Only the first call searches. After a failed search, later calls return NotFound without showing
// anything, because find already showed the message. An abort overrides whatever status the read
// gave.
WeatherRead WeatherStation::read() {
  WeatherRead r;
  if (!searched_) {
    r = find();
    if (r.status != WeatherStatus::Ok) return r;
  } else if (!found_) {
    r.status = WeatherStatus::NotFound;
    r.error = std::string(kNotFoundText);
    return r;
  }
  switch (kind_) {
    case WeatherKind::BuiltIn:
      r = readBuiltIn();
      break;
    case WeatherKind::Analog:
      r = readAnalog();
      break;
    default:
      r = readLoop();
      break;
  }
  if (aborted()) r.status = WeatherStatus::Aborted;
  return r;
}

WeatherRead WeatherStation::find() {
  WeatherRead r;
  searched_ = true;
  say(0, "Looking for Weather Station.");
  if (kind_ == WeatherKind::BuiltIn) {
    // Inside the logger: on the logger's port, set up by its text commands.
    foundPort_ = setup_.port;
    // The port number is 1-based. A port outside the device list gives an empty device, which open
    // refuses.
    const auto at = static_cast<std::size_t>(setup_.port - 1);
    const std::string device = at < setup_.devices.size() ? setup_.devices[at] : "";
    if (!open(device)) {
      r.status = aborted() ? WeatherStatus::Aborted : WeatherStatus::NotFound;
      r.error = "The weather station's port " + device + " could not be opened.";
      return r;
    }
    if (!builtInSetUp()) {
      r.status = aborted() ? WeatherStatus::Aborted : WeatherStatus::Failed;
      r.error = "Umbrax II not responding.";
      return r;
    }
    found_ = true;
    r.status = WeatherStatus::Ok;
    return r;
  }
  // The specs' port first, then Com ports 1..4 in turn.
  std::vector<int> order{setup_.port};
  if (setup_.search)
    for (int k = 0; k < 4; ++k) {
      const int com = (setup_.port + k) % 4 + 1;
      if (com != setup_.port) order.push_back(com);
    }
  // When searching, at least one round is made even if searchRounds is 0 or negative; without a
  // search there is one round.
  const int rounds = setup_.search ? std::max(1, setup_.searchRounds) : 1;
  int tryNumber = 0;
  for (int round = 0; round < rounds; ++round) {
    for (int com : order) {
      say(1, "Try #" + std::to_string(++tryNumber));
      if (tryPort(com)) {
        found_ = true;
        foundPort_ = com;
        if (portMoved()) prompts_.message("", portMovedText(com, setup_.port));
        r.status = WeatherStatus::Ok;
        return r;
      }
      if (aborted()) {
        r.status = WeatherStatus::Aborted;
        return r;
      }
    }
  }
  // The port is closed and the user is told once, after every round has failed.
  port_.close();
  r.status = WeatherStatus::NotFound;
  r.error = std::string(kNotFoundText);
  prompts_.message("", kNotFoundText, common::Icon::Warning);
  return r;
}

bool WeatherStation::tryPort(int com) {
  const auto at = static_cast<std::size_t>(com - 1);
  if (at >= setup_.devices.size() || !open(setup_.devices[at])) {
    // Nothing to open: as long a pause as a silent station, so the rounds
    // are not used up in a moment.
    collect([](const std::string&) { return false; }, setup_.replyTimeout / 4);
    return false;
  }
  // A Separate setup tries the analog request first, then the LOOP request. The kind that answers
  // is stored in kind_, and read() dispatches on it from then on.
  const WeatherKind wanted = setup_.kind;
  if (wanted == WeatherKind::Analog || wanted == WeatherKind::Separate) {
    if (requestAnalog().size() >= 8) {
      kind_ = WeatherKind::Analog;
      return true;
    }
  }
  if (aborted()) return false;
  if (wanted == WeatherKind::Loop || wanted == WeatherKind::Separate) {
    if (requestLoop().size() >= kLoopReplyBytes) {
      kind_ = WeatherKind::Loop;
      return true;
    }
  }
  return false;
}

// --- Built-in station ---------------------------------------------------

bool WeatherStation::builtInCommand(const std::string& command, std::string* reply) {
  // Each round sends the command up to five times and drains stale input before each send. A "> "
  // prompt counts as success. After five failures the user is asked; Yes starts another round of
  // five.
  for (;;) {
    for (int t = 0; t < kBuiltInTries; ++t) {
      if (aborted()) return false;
      port_.read(4096);
      port_.write(command + "\r");
      const std::string text =
          collect([](const std::string& s) { return s.find("> ") != std::string::npos; },
                  setup_.commandTimeout);
      if (text.find("> ") != std::string::npos) {
        if (reply) *reply = text;
        return true;
      }
    }
    if (aborted()) return false;
    if (prompts_.ask("Try Again?", umbraxNotRespondingText(command), common::Buttons::YesNo,
                     common::Icon::Question) != common::Answer::Yes)
      return false;
  }
}

bool WeatherStation::builtInSetUp() {
  // Each step must succeed in order, CA, the kind query, SS, CDNN, then CANNNNNNNNNYYY, and any
  // failed command ends the setup with false. The kind query's reply is not required to hold a
  // prompt.
  if (!builtInCommand("CA")) return false;
  // Which kind of built-in station: the earlier kind answers in six characters.
  port_.read(4096);
  port_.write("!0RA2\r");
  const std::string kindReply =
      collect([](const std::string& s) { return s.find("> ") != std::string::npos; },
              setup_.commandTimeout);
  // Six characters, or seven starting with CR, mean UX1; any other length means UX2.
  const bool first = kindReply.size() == 6 || (kindReply.size() == 7 && kindReply[0] == '\r');
  caption_ = first ? "Current Weather Readings-UX1" : "Current Weather Readings-UX2";
  // The explicit length of 4 keeps the embedded zero byte, which a plain string literal would cut
  // off.
  if (!builtInCommand(std::string("SS\x05\x00", 4)) || !builtInCommand("CDNN") ||
      !builtInCommand("CANNNNNNNNNYYY"))
    return false;
  const auto at = static_cast<std::size_t>(setup_.port - 1);
  // The port is reopened at the end; open closes it first and raises RTS and DTR again.
  return open(setup_.devices[at]);
}

WeatherRead WeatherStation::readBuiltIn() {
  WeatherRead r;
  say(0, "Reading Weather Station");
  // "RA", its echo, three 16-bit values and the prompt.
  const auto complete = [](const std::string& s) {
    const auto echo = s.find("RA\r\n");
    return echo != std::string::npos && s.size() >= echo + 12 && s.compare(echo + 10, 2, "> ") == 0;
  };
  for (;;) {
    for (int t = 0; t < kBuiltInTries; ++t) {
      if (aborted()) {
        r.status = WeatherStatus::Aborted;
        return r;
      }
      say(1, "Try # " + std::to_string(t + 1));
      port_.read(4096);
      port_.write("RA\r");
      const std::string text = collect(complete, setup_.commandTimeout);
      if (complete(text)) {
        r.reading =
            builtInReading(std::string_view(text).substr(text.find("RA\r\n") + 4, 6), setup_.shift);
        r.status = WeatherStatus::Ok;
        return r;
      }
    }
    // After five failed tries the user decides; Yes runs another five.
    if (aborted() ||
        prompts_.ask("Try Again?", umbraxNotRespondingText("RA"), common::Buttons::YesNo,
                     common::Icon::Question) != common::Answer::Yes) {
      r.status = aborted() ? WeatherStatus::Aborted : WeatherStatus::Failed;
      r.error = "Umbrax II not responding.";
      return r;
    }
  }
}

// --- Analog module ------------------------------------------------------

std::string WeatherStation::requestAnalog() {
  port_.read(4096);
  // The command is sent with no CR. Any 8 bytes count as a reply.
  port_.write("!0RA7");
  return collect([](const std::string& s) { return s.size() >= 8; }, setup_.replyTimeout);
}

// The raw counts of kAnalogSamples plausible replies are averaged and converted once. Silent
// replies are counted over the whole reading, and ten of them end it. Implausible replies up to
// kAnalogImplausibleLimit end it with a warning. Both failures return with the default Failed
// status.
WeatherRead WeatherStation::readAnalog() {
  WeatherRead r;
  say(0, "Reading Weather Station");
  std::array<double, 4> sum{};
  int good = 0, silent = 0, implausible = 0;
  WeatherReading last;
  while (good < kAnalogSamples) {
    if (aborted()) {
      r.status = WeatherStatus::Aborted;
      return r;
    }
    const std::string reply = requestAnalog();
    if (reply.size() < 8) {
      if (++silent >= kReadTries) {
        r.error = "The weather station stopped answering.";
        return r;
      }
      continue;
    }
    const auto counts = analogCounts(reply);
    last = analogReading(counts, setup_.shift);
    if (!analogPlausible(last)) {
      // Never averaged in, never stored.
      say(2, std::to_string(++badReadings_) + " bad");
      if (++implausible >= kAnalogImplausibleLimit) {
        r.error = unusualReadingsText(last);
        prompts_.message("", r.error, common::Icon::Warning);
        return r;
      }
      continue;
    }
    for (std::size_t k = 0; k < 4; ++k) sum[k] += counts[k];
    ++good;
  }
  for (double& s : sum) s /= good;
  r.reading = analogReading(sum, setup_.shift);
  r.status = WeatherStatus::Ok;
  return r;
}

// --- LOOP station -------------------------------------------------------

std::string WeatherStation::requestLoop() {
  port_.read(4096);
  port_.write(kLoopRequest);
  std::string reply = collect([](const std::string& s) { return s.size() >= kLoopReplyBytes; },
                              setup_.replyTimeout);
  if (reply.size() >= kLoopReplyBytes) {
    // Whatever else follows at once belongs to this reply.
    std::size_t had = 0;
    while (reply.size() != had && !aborted()) {
      had = reply.size();
      reply += collect([had](const std::string& s) { return s.size() > had; }, kQuietAfterReply);
    }
  }
  return reply;
}

WeatherRead WeatherStation::readLoop() {
  WeatherRead r;
  say(0, "Reading Weather Station");
  // There are up to ten requests. Each bad outcome records its error and tries again, and after
  // ten the last error is returned with status Failed.
  for (int t = 0; t < kReadTries; ++t) {
    if (aborted()) {
      r.status = WeatherStatus::Aborted;
      return r;
    }
    const std::string reply = requestLoop();
    if (reply.size() > kLoopReplyBytes) say(2, " >19");
    const LoopResult loop = parseLoopReply(reply, setup_.crc);
    switch (loop.check) {
      case LoopCheck::Good:
        r.reading = {loop.packet.temp, static_cast<double>(loop.packet.humidity), loop.packet.baro};
        r.status = WeatherStatus::Ok;
        return r;
      case LoopCheck::BadCrc:
        // Never used: one wrong bit may be anywhere in it.
        r.error = std::string(kLoopCrcError);
        say(2, r.error);
        break;
      case LoopCheck::Implausible:
        r.error = "Unusual weather readings obtained.";
        say(2, std::to_string(++badReadings_) + " bad");
        break;
      case LoopCheck::Short:
        r.error = "The weather station stopped answering.";
        break;
    }
  }
  return r;
}

}  // namespace vnx::logger

namespace vnx::logger {

namespace {

int choiceOf(const channels::LoggerSpecs& specs) {
  return static_cast<int>(common::leadingNumber(specs.fields[1]));
}

}  // namespace

std::optional<WeatherStationSetup> weatherSetupOfSpecs(const channels::LoggerSpecs& specs,
                                                       std::vector<std::string> devices,
                                                       const std::filesystem::path& programFolder) {
  // A choice of 0 or less means no station. The built-in station takes the logger's port from
  // field 2 and is never searched for; a separate station takes field 3.
  const int choice = choiceOf(specs);
  if (choice <= 0) return std::nullopt;
  WeatherStationSetup s;
  const bool builtIn = choice == kWeatherChoiceBuiltIn;
  s.kind = builtIn ? WeatherKind::BuiltIn : WeatherKind::Separate;
  s.port =
      portNumberOf(static_cast<long long>(common::leadingNumber(specs.fields[builtIn ? 2 : 3])));
  s.search = !builtIn;
  s.devices = std::move(devices);
  s.shift = readWeatherCalibration(programFolder).value_or(channels::WeatherCalibration{});
  // Calibration and CRC table files in the program folder replace the defaults only when they can
  // be read.
  s.crc = readCrcTable(programFolder).value_or(crcTable());
  return s;
}

bool weatherSharesLoggerPort(const channels::LoggerSpecs& specs) {
  const int choice = choiceOf(specs);
  // A separate station counts as sharing when fields 3 and 2 map to the same port number.
  return choice > 0 && choice != kWeatherChoiceBuiltIn &&
         portNumberOf(static_cast<long long>(common::leadingNumber(specs.fields[3]))) ==
             portNumberOf(static_cast<long long>(common::leadingNumber(specs.fields[2])));
}

void storeWeatherPort(channels::LoggerSpecs& specs, int port) {
  // The value stored is one less than the 1-based Com port, so Com 3 is written as 2.
  specs.fields[3] = std::to_string(port - 1);
}

}  // namespace vnx::logger
