// One reading cycle of live readings: requests, the frame, the port search on
// time-outs, conversion and the recording switch.

#include <algorithm>
#include <array>
#include <cmath>

#include "core/common/number_text.h"
#include "core/logger/live_session.h"
#include "core/logger/ports.h"

namespace vnx::logger {

namespace {

constexpr std::string_view kIsolatorText =
    "Install 'Optical Isolator' for this screen to avoid possible computer damage.";
constexpr std::string_view kLostText = "Lost (or never established) Communications.";
constexpr std::string_view kNoPortText =
    "Available Com Port not found on Ports 1 - 4.  Other ports may be available but these are "
    "not checked automatically.";
constexpr int kMaxPortErrors = 10;
constexpr int kMaxBadSums = 10;
// Requiring several agreeing readings means a single reading that crosses the threshold cannot
// start or stop a recording by itself.
constexpr std::size_t kSwitchReadings = 3;  // the recording switch must agree this often
constexpr double kSwitchQuiet = 5;          // seconds between two requests of the switch

// Copies a box status into the indicators only when the box reported it; an unknown status leaves
// every indicator as it was. The generation flag only picks the wording of the record button.
void showStatus(LiveIndicators& ind, const BoxStatus& status, bool secondGeneration) {
  if (!status.known) return;
  ind.statusKnown = true;
  ind.recording = status.recording;
  ind.recordingText = status.recordingText();
  if (secondGeneration)
    ind.recordLabel = status.recording ? "Stop" : "Start";
  else
    ind.recordLabel = status.recording ? "Pause" : "Record";
  ind.recordingLamp = status.recording ? 10 : 0;
  ind.button = status.recording ? "F2" : "F1";
  ind.memoryText = status.memoryText();
  // The lamp is chosen by the exact memory text; any other text, an empty one included, turns the
  // lamp off.
  ind.memoryLamp = status.memory == "Low"    ? 14
                   : status.memory == "Full" ? 12
                   : status.memory == "Bad"  ? 13
                                             : 0;
}

// The number in a first-generation field ("Swtch1" carries 1).
double fieldNumber(std::string_view field) {
  // Leading letters are skipped up to the first digit, minus sign or dot; a field with none of
  // these reads as 0.
  const std::size_t d = field.find_first_of("0123456789-.");
  return d == std::string_view::npos ? 0 : common::leadingNumber(field.substr(d));
}

// A lone CR also ends the wait, so readFirstGeneration has to look for a trailing LF itself.
bool hasLineEnd(const std::string& t) {
  return t.find('\n') != std::string::npos || t.find('\r') != std::string::npos;
}

}  // namespace

// ---- requests ---------------------------------------------------------------

void LiveSession::Impl::endLive(LiveReading& r, std::string error) {
  // The running flag guards the close, so a second call after the session stopped only overwrites
  // the error and leaves the link alone.
  r.ended = true;
  r.error = std::move(error);
  recording = false;
  indicators.programRecording = false;
  if (running) {
    running = false;
    link.close();
  }
}

void LiveSession::Impl::control(RecordingAction action, LiveReading& r) {
  // An unanswered status request before the action means nothing is known about the box, so
  // neither the indicators nor any message change.
  const ControlResult result = RecordingControl(link, identity, action, prompts);
  // A box that did not answer leaves the indicators as they were, silently.
  if (!result.before.known) return;
  showStatus(indicators, result.after, family != LiveFamily::FirstGeneration);
  // Only messages that begin with "Since" or "Memory" reach the user, each under its own title;
  // every other message is dropped.
  if (!result.message.empty() && result.message.rfind("Since", 0) == 0)
    message("Cycle Power to Varnix", result.message, &r);
  else if (!result.message.empty() && result.message.find("Memory") == 0)
    message("Recording", result.message, &r);
}

// Asks the box for its current setup channel and waits up to 2 s for a full line. Only the first
// line is decoded; a missing or undecodable reply leaves the panel unchanged.
void LiveSession::Impl::readSetupChannel() {
  link.write(std::string(" \r"));
  const auto reply = link.collectUntil(
      [](const std::string& t) { return t.find('\n') != std::string::npos && t.size() >= 2; }, 2.0);
  if (!reply || reply->find('\n') == std::string::npos) return;
  const auto channel = decodeSetupReply(reply->substr(0, reply->find('\n') + 1));
  if (!channel) return;
  panel.channel = channel->channel;
  panel.signal = channel->signal;
  panel.lamp = channel->signal ? 13 : 0;
}

// Nothing is sent unless the user answers Yes. The panel is reset before the command so no stale
// channel is shown, and input is flushed so leftover frame text is not decoded as the setup reply.
void LiveSession::Impl::enterSetup() {
  if (prompts.ask("Go to Setup Mode?",
                  "Do you want to put the Varnix box in Setup Mode to check the operation of the "
                  "individual channels?",
                  common::Buttons::YesNo, common::Icon::Question) != common::Answer::Yes)
    return;
  panel = LiveSetupPanel{};
  panel.shown = true;
  link.flushInput();
  link.write(std::string("\x99\r"));
  link.pause(0.1);
  readSetupChannel();
}

// Clearing the panel lets cycle() read frames again. The line collected after the final space is
// not used; the wait only gives the box time to answer.
void LiveSession::Impl::leaveSetup() {
  panel = LiveSetupPanel{};
  link.flushInput();
  link.write(std::string("\x96\r"));
  link.pause(0.1);
  link.write(std::string(" \r"));
  link.collectUntil([](const std::string& t) { return t.find('\n') != std::string::npos; }, 2.0);
}

// Starts a recording kept by the program. The channel use, rate and pulse counts are copied so the
// recording carries the setup it was made with, and recordStarted is the origin of the chunk times
// stored by readUmbraxII.
void LiveSession::Impl::beginRecording() {
  recording = true;
  recorded = LiveRecording{};
  recorded.channelUse = channelUse;
  recorded.rate = rateCode;
  recorded.enginePpr = setup.pprs.engine;
  recorded.row2Ppr = setup.pprs.rows[2];
  recordStarted = link.now();
  indicators.programRecording = true;
  indicators.recording = true;
  indicators.recordingText = "Recording: Yes";
  indicators.recordLabel = "Stop";
  indicators.recordingLamp = 10;
  indicators.button = "F2";
}

// Called from readUmbraxII after its wait has ended, once the chunk limit has been reached.
void LiveSession::Impl::recordingFull(LiveReading& r) {
  // What is kept so far stays for the new test; the indicators must not claim
  // a recording that no longer keeps anything.
  recorded.full = true;
  recording = false;
  indicators.programRecording = false;
  indicators.recording = false;
  indicators.recordingText = "Recording: No";
  indicators.recordLabel = "Start";
  indicators.recordingLamp = 0;
  indicators.button = "F1";
  message("Recording Full", std::string(kRecordingFullText), &r);
}

// Both requests are taken and cleared before anything is done, so each is served exactly once,
// even when serving it ends live readings.
void LiveSession::Impl::serveRequests(LiveReading& r) {
  if (!startRequested && actionRequested == 0) return;
  const bool start = startRequested;
  const int action = actionRequested;
  startRequested = false;
  actionRequested = 0;
  if (family == LiveFamily::UmbraxII) {
    // The box has no memory: the program records, and any other request ends live readings.
    if (action == 1 || action == 99 || action == 98) {
      endLive(r, {});
      return;
    }
    if (start && !recording) {
      // A full recording waits for the new test; a fresh start would throw it away.
      if (recorded.chunks.empty())
        beginRecording();
      else
        message("Recording Full", std::string(kRecordingFullText), &r);
    }
    return;
  }
  // In demo mode there is no box to send commands to, so requests are dropped.
  if (demo) return;
  // This family only starts and stops recording; erase and setup-mode requests are ignored.
  if (family == LiveFamily::VarnixII) {
    if (action == 1)
      control(RecordingAction::Stop, r);
    else if (start)
      control(RecordingAction::Start, r);
    return;
  }
  // Action codes: 1 stops, 99 erases, 98 enters setup mode, 96 moves to the next setup channel and
  // 97 leaves setup mode.
  switch (action) {
    case 1:
      control(RecordingAction::Stop, r);
      return;
    case 99:
      control(RecordingAction::Erase, r);
      return;
    case 98:
      enterSetup();
      return;
    case 96:
      // There is no channel after the fourth: next leaves setup mode.
      if (panel.channel >= 4)
        leaveSetup();
      else
        readSetupChannel();
      return;
    case 97:
      leaveSetup();
      return;
    default:
      break;
  }
  // Every matched case returns, so a start that arrives together with one of these actions is
  // dropped.
  if (start) control(RecordingAction::Start, r);
}

// ---- frames ------------------------------------------------------------------

LiveSession::Impl::Read LiveSession::Impl::readFirstGeneration(LiveReading& r) {
  // Old input is flushed so the reply belongs to this request. No reply at all counts as an abort
  // and ends live readings, while text without a line end counts as a time-out.
  link.flushInput();
  link.write(std::string(" "));
  auto reply = link.collectUntil(hasLineEnd, 2.0);
  if (!reply) {
    r.aborted = true;
    endLive(r, "aborted");
    return Read::Ended;
  }
  lastText = *reply;
  if (!hasLineEnd(*reply)) return Read::TimedOut;
  // A CR may still be followed by its LF.
  if (reply->find('\n') == std::string::npos) {
    // The extra 50 ms wait picks up an LF that arrives just after the CR.
    const auto rest = link.collectUntil(
        [](const std::string& t) { return t.find('\n') != std::string::npos; }, 0.05);
    if (rest) *reply += *rest;
  }
  // On the first reading under remote control, the frame may really be a setup-mode reply. The
  // user may take the box out of setup mode, the recording status is then queried, and a setup
  // reply never counts as a frame.
  const bool first = firstReading;
  firstReading = false;
  if (first && remoteControl) {
    const std::size_t lf = reply->find('\n');
    const auto setupReply =
        lf == std::string::npos ? std::nullopt : decodeSetupReply(reply->substr(0, lf + 1));
    if (setupReply &&
        prompts.ask("Abort Out of Setup Mode?",
                    "Box appears to be in 'Setup Mode'.  Do you want it out of 'Setup Mode' and "
                    "set to start Recording Data?",
                    common::Buttons::YesNo, common::Icon::Question) == common::Answer::Yes)
      leaveSetup();
    control(RecordingAction::Status, r);
    if (setupReply) return Read::Failed;
  }
  // Only the first line is parsed. Fields fill rows 1, 2, and so on, and any fields beyond the
  // last row are ignored.
  const std::size_t end = reply->find_first_of("\r\n");
  const auto fields = splitLiveFields(std::string_view(*reply).substr(0, end));
  if (fields.empty()) return Read::TimedOut;
  for (std::size_t i = 0; i < fields.size() && i + 1 < rows.size(); ++i)
    raw[i + 1] = fieldNumber(fields[i]);
  // When the third field is a switch field, convert() shows row 3 as On or Off instead of a
  // number.
  swtch = fields.size() >= 3 && fields[2].find("Swtch") != std::string::npos;
  return Read::Frame;
}

// The request is repeated only after a bad checksum. The wait ends once the text from the first
// acknowledge byte onward is at least one frame long.
LiveSession::Impl::Read LiveSession::Impl::readVarnixII(LiveReading& r) {
  const std::size_t length = layout.frameLength();
  // The bad-sum counter is local to this call, so it starts again at zero in every cycle.
  for (int bad = 0;;) {
    link.flushInput();
    link.writeByte(0xEF);
    const auto reply = link.collectUntil(
        [length](const std::string& t) {
          const std::size_t a = t.find(static_cast<char>(kAck));
          return a != std::string::npos && t.size() - a >= length;
        },
        2.0);
    if (!reply) {
      r.aborted = true;
      endLive(r, "aborted");
      return Read::Ended;
    }
    lastText = *reply;
    const VarnixIIFrame frame = decodeVarnixIIFrame(*reply, layout);
    if (frame.check == FrameCheck::Incomplete) return Read::TimedOut;
    if (frame.check == FrameCheck::BadSum) {
      log("DebugComPort.txt", "CheckSum = " + std::to_string(frame.sum));
      if (++bad >= kMaxBadSums) {
        message("Check Sum", "10 Check Sum Errors.", &r);
        return Read::Failed;
      }
      continue;
    }
    // Values for rows outside the table are ignored.
    for (const auto& [row, value] : frame.values)
      if (static_cast<std::size_t>(row) < rows.size()) raw[static_cast<std::size_t>(row)] = value;
    return Read::Frame;
  }
}

// This box streams without being asked. The predicate sees the reply grow and passes only the new
// part to the finder and, while recording, to the stored chunks, each stamped with its time since
// recordStarted. The wait ends once the finder yields a full set of values.
LiveSession::Impl::Read LiveSession::Impl::readUmbraxII(LiveReading& r) {
  std::size_t seen = 0;
  std::optional<std::vector<int>> values;
  bool full = false;
  const auto reply = link.collectUntil(
      [&](const std::string& t) {
        if (t.size() > seen) {
          const std::string chunk = t.substr(seen);
          seen = t.size();
          if (recording) {
            if (recorded.chunks.size() < kMaxRecordedChunks)
              recorded.chunks.push_back({link.now() - recordStarted, chunk});
            else
              full = true;
            // The user is told after the wait, so a message cannot stall it.
            if (full) recording = false;
          }
          finder.add(chunk);
          if (auto v = finder.take()) values = std::move(v);
        }
        return values.has_value();
      },
      2.0);
  // Fullness is kept once reached, so a later cycle cannot clear it.
  recorded.full = recorded.full || full;
  if (!reply) {
    r.aborted = true;
    endLive(r, "aborted");
    return Read::Ended;
  }
  lastText = *reply;
  if (full) recordingFull(r);
  // The chunk count is updated even when no frame arrived.
  indicators.recordedChunks = static_cast<int>(recorded.chunks.size());
  if (!values) return Read::TimedOut;
  // umbraxRows maps each position in the set to its row; extra values are ignored.
  for (std::size_t i = 0; i < values->size() && i < umbraxRows.size(); ++i)
    raw[static_cast<std::size_t>(umbraxRows[i])] = (*values)[i];
  return Read::Frame;
}

// One engine speed is drawn per cycle. Rows of kind 0 get an engine period, and every other used
// row gets a value numbered in order from 1.
void LiveSession::Impl::makeDemo() {
  const double rpm = demoReadings.nextRpm(setup.updateRate);
  int other = 0;
  for (std::size_t row = 1; row < rows.size(); ++row) {
    if (!rows[row].used) continue;
    raw[row] = rows[row].kind == 0 ? DemoReadings::enginePeriod(rpm)
                                   : DemoReadings::otherRaw(rpm, ++other);
  }
}

LiveSession::Impl::Read LiveSession::Impl::readOnce(LiveReading& r) {
  // Clearing every row first means a row left without a value shows "n/a" in convert().
  raw.assign(rows.size(), std::nullopt);
  swtch = false;
  if (demo) {
    makeDemo();
    return Read::Frame;
  }
  const double begun = link.now();
  Read read = Read::Failed;
  if (family == LiveFamily::FirstGeneration)
    read = readFirstGeneration(r);
  else if (family == LiveFamily::VarnixII)
    read = readVarnixII(r);
  else
    read = readUmbraxII(r);
  // lastWait only appears in the time-out log.
  lastWait = link.now() - begun;
  return read;
}

// ---- the port search ---------------------------------------------------------

void LiveSession::Impl::onGoodFrame(LiveReading& r) {
  // A good frame ends any port search, so the attempt counter, the search clock and the port-open
  // errors all start again.
  attempt = 0;
  searchStarted = -1;
  portErrors = 0;
  ++goodFrames;
  // The first good frame clears the status; from the second one onward the isolator warning is
  // shown.
  status = goodFrames >= 2 ? std::string(kIsolatorText) : std::string();
  if (currentPort == specsPort) return;
  // After more than three good frames on a port other than the configured one, the user is asked
  // once whether to save it, and only while reassignAsked remains unset.
  if (++goodOnPort > 3 && !reassignAsked) {
    reassignAsked = true;
    const std::string text =
        "You are currently specifying that " + comPortName(specsPort, deviceOf(specsPort)) +
        " is connected to the Varnix.  However, it appears that it should "
        "actually be set to " +
        comPortName(currentPort, deviceOf(currentPort)) + std::string(common::kParagraph) +
        "Do you want this change saved to your Varnix setup specs?";
    if (prompts.ask("Reassign Com Port # ?", text, common::Buttons::YesNo,
                    common::Icon::Question) == common::Answer::Yes)
      r.reassignPort = currentPort;
  }
}

// Umbrax II is restarted after the user power-cycles it, by resending its commands and restarting
// the stream. Other boxes get two flushed retries on the same port, then a move to the next port
// while moving is allowed and time remains.
void LiveSession::Impl::onTimeOut(LiveReading& r) {
  const double now = link.now();
  if (family == LiveFamily::UmbraxII) {
    // The box streams by itself; silence means it must be restarted.
    const std::string text =
        "No response from Umbrax II.  Power down Umbrax for 2 seconds, power up for 5 seconds, "
        "then click on Yes to try again." +
        std::string(common::kParagraph) + "Click on No to stop trying to read the Umbrax II.";
    if (prompts.ask("No Response", text, common::Buttons::YesNo, common::Icon::Warning) !=
        common::Answer::Yes) {
      endLive(r, "No response from Umbrax II.");
      return;
    }
    LiveStart again;
    if (!umbraxCommands(again)) {
      r.aborted = again.aborted;
      endLive(r, again.error);
      return;
    }
    finder.reset(static_cast<int>(umbraxRows.size()));
    link.flushInput();
    link.write("RCRA\r");
    return;
  }
  ++attempt;
  log("DebugComPort.txt", "Time Out " + std::to_string(currentPort) + " " +
                              std::to_string(attempt) + " " + common::numberText(lastWait) + " " +
                              lastText + " " + std::to_string(lastText.size()));
  // The search clock starts at the first time-out after a good frame, so setup.searchSeconds
  // bounds the whole search.
  if (searchStarted < 0) searchStarted = now;
  const std::string device = deviceOf(currentPort);
  status = portSearchText(currentPort, attempt) + "  (" +
           (device.empty() ? std::string("no serial device") : device) + ")";
  r.status = status;
  if (attempt <= 2) {
    link.flushInput();
    link.abortTransfer();
    return;
  }
  const bool mayMove =
      !setup.fixedPort && setup.devices.size() > 1 && now - searchStarted < setup.searchSeconds;
  if (mayMove) {
    // Try the next port from the next whole second on.
    link.pause(std::ceil(now) - now);
    std::string error;
    if (!moveToNextPort(error, false)) {
      r.searchGaveUp = true;
      endLive(r, error);
    }
    return;
  }
  // Given up.
  r.searchGaveUp = true;
  const bool secondGeneration = family == LiveFamily::VarnixII;
  // Demo mode is offered only to a second-generation box when the setup allows it; accepting it
  // resets the search and keeps live readings running.
  if (secondGeneration && setup.offerDemo &&
      prompts.ask("See Demo Mode?",
                  "Would you like to see a this screen work with arbitrary readings (like a demo "
                  "mode)?",
                  common::Buttons::YesNo, common::Icon::Question) == common::Answer::Yes) {
    demo = true;
    demoReadings = DemoReadings{};
    attempt = 0;
    searchStarted = -1;
    status.clear();
    return;
  }
  endLive(r, std::string(kLostText));
}

// Ports are tried in turn, wrapping from kMaxPortNumber back to 1. The search stops at the first
// port that opens, fails once ports 1 to 4 have all failed to open, and fails when the error
// budget or the search time runs out.
bool LiveSession::Impl::moveToNextPort(std::string& error, bool currentFailed) {
  // Index 0 is unused, so ports 1 to 4 index the array directly.
  std::array<bool, 5> failedLow{};  // ports 1..4 that would not open
  if (currentFailed && currentPort <= 4) failedLow[static_cast<std::size_t>(currentPort)] = true;
  // Good frames count for the port they came from.
  goodOnPort = 0;
  for (;;) {
    currentPort = currentPort % kMaxPortNumber + 1;
    attempt = 0;
    if (openPort(currentPort)) return true;
    if (currentPort <= 4) failedLow[static_cast<std::size_t>(currentPort)] = true;
    if (failedLow[1] && failedLow[2] && failedLow[3] && failedLow[4]) {
      error = std::string(kNoPortText) + "  (" + comPortNames(setup.devices, 1, 4) + ")";
      return false;
    }
    // portErrors is reset only by a good frame, so the budget of ten covers every move in one
    // search.
    if (++portErrors > kMaxPortErrors || link.now() - searchStarted >= setup.searchSeconds) {
      error = std::string(kLostText);
      return false;
    }
  }
}

// ---- conversion ----------------------------------------------------------------

void LiveSession::Impl::convert(LiveReading& r) {
  // A demo derives its clock from the engine pulse count, using 1 when that count is not positive.
  const double clockNow =
      demo ? DemoReadings::clockFor(setup.pprs.engine > 0 ? setup.pprs.engine : 1) : liveClock;
  r.rows.clear();
  for (std::size_t row = 1; row < rows.size(); ++row) {
    auto& state = rows[row];
    LiveRow out;
    out.row = static_cast<int>(row);
    out.used = state.used;
    out.name = state.name;
    // "n/a" stays for unused rows and for rows that got no value in this cycle, time-outs
    // included.
    out.text = "n/a";
    if (state.rpm)
      out.unit = "RPM";
    else if (state.kind != 3 && state.conversion.source != channels::SensorSource::Switch &&
             state.conversion.source != channels::SensorSource::RecordingSwitch)
      out.unit = state.conversion.unit;
    if (state.used && raw[row]) {
      const double v = *raw[row];
      out.hasData = true;
      // A first-generation switch on row 3 is on for odd values: 3 gives fmod 1, so On; 2 or 1.5
      // give Off.
      if (family == LiveFamily::FirstGeneration && swtch && row == 3) {
        const bool on = std::fmod(std::fabs(v), 2.0) == 1.0;
        out.raw = v;
        out.value = on ? 1 : 0;
        out.text = on ? "On" : "Off";
        out.unit.clear();
      } else if (state.kind == 3) {
        out.raw = v;
        out.value = v != 0 ? 1 : 0;
        out.text = v != 0 ? "On" : "Off";
      } else {
        // Engine rows become RPM. Frequency rows on a first-generation box become clock divided by
        // period, with a zero period giving 0; other boxes use liveFrequency. The result is passed
        // through the row's ring before it is shown or converted.
        double x = v;
        if (state.rpm)
          x = liveRpm(clockNow, state.ppr, v);
        else if (state.frequency)
          x = family == LiveFamily::FirstGeneration ? (v != 0 ? clockNow / v : 0)
                                                    : liveFrequency(clockNow, v);
        x = state.ring.push(x);
        out.raw = x;
        if (state.rpm) {
          out.value = x;
          out.text = common::formatPicture(x, "#####0");
        } else {
          out.value = channels::convertSample(state.conversion, x);
          out.text = liveValueText(out.value, state.thermocouple);
        }
      }
      // The highest level among the limits the value lies outside is kept; a value equal to a
      // bound counts as inside.
      for (const auto& limit : setup.warnings)
        if (limit.row == out.row && (out.value < limit.low || out.value > limit.high))
          out.warning = std::max(out.warning, limit.level);
    }
    r.rows.push_back(std::move(out));
  }
}

// r.rows starts at row 1, hence switchRow - 1. Only the last three values count: all above 5 is
// high, all below 5 is low, and any mix such as 6, 7, 4, or any value of exactly 5, gives neither.
void LiveSession::Impl::recordingSwitch(const LiveReading& r) {
  if (family != LiveFamily::UmbraxII || switchRow == 0) return;
  const auto& row = r.rows[static_cast<std::size_t>(switchRow - 1)];
  if (!row.hasData) return;
  switchValues.push_back(row.value);
  while (switchValues.size() > kSwitchReadings) switchValues.pop_front();
  const double now = link.now();
  if (switchValues.size() < kSwitchReadings || now < switchQuietUntil) return;
  const bool high =
      std::all_of(switchValues.begin(), switchValues.end(), [](double v) { return v > 5; });
  const bool low =
      std::all_of(switchValues.begin(), switchValues.end(), [](double v) { return v < 5; });
  // Only a change of state is a request: a switch that is off when live
  // readings begin must not end them.
  // A full recording is not restarted: it waits for the new test.
  if (high && !recording && !recorded.full) {
    startRequested = true;
    // Once a request is made, the switch is ignored for the quiet time, so a held position does
    // not repeat it.
    switchQuietUntil = now + kSwitchQuiet;
  } else if (low && recording) {
    actionRequested = 1;
    switchQuietUntil = now + kSwitchQuiet;
  }
}

// Requests are served before reading, since serving one may end live readings or show the setup
// panel. After any read that did not end the session, the rows are converted, and the switch is
// checked only after a real frame.
LiveReading LiveSession::cycle() {
  Impl& s = *impl_;
  LiveReading r;
  if (s.running) {
    s.serveRequests(r);
    // In setup mode the box answers a space with its setup channel and moves on to
    // the next, so the channel is read only when the user asks for the next one.
    if (s.running && !s.panel.shown) {
      const Impl::Read read = s.readOnce(r);
      if (read == Impl::Read::Frame) {
        r.frame = true;
        if (!s.demo) s.onGoodFrame(r);
      } else if (read == Impl::Read::TimedOut) {
        s.onTimeOut(r);
      }
      if (read != Impl::Read::Ended) {
        s.convert(r);
        if (r.frame) s.recordingSwitch(r);
      }
    }
  }
  // This also marks a reading as ended when the session had already stopped in an earlier cycle.
  if (!s.running && !r.ended) r.ended = true;
  r.demo = s.demo;
  r.indicators = s.indicators;
  r.setup = s.panel;
  r.status = s.status;
  return r;
}

}  // namespace vnx::logger
