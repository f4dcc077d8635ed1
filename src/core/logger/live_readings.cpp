/*
 * Maps logger types to their live-reading family, formats the live screen's texts, and parses the
 * update rate and trace span entered for it. It also implements LiveSession over its Impl state.
 * start resets every per-session field, builds one LiveRowState per channel row in prepareRows,
 * and opens the specs' port or searches the others. It then hands over to the family's own start
 * routine, and running is set only when that succeeds. stop, the request and setter methods and
 * takeRecording change that shared state between reads, and readChannelAverage takes averaged
 * readings of one row through readOnce.
 */
#include "core/logger/live_readings.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

#include "core/channels/logger_types.h"
#include "core/common/number_text.h"
#include "core/logger/live_session.h"
#include "core/logger/ports.h"

namespace vnx::logger {

LiveFamily liveFamilyOf(int loggerType) {
  switch (loggerType) {
    // Both first-generation loggers share one family; Varnix EZ and unknown types are refused
    // later by start.
    case channels::kVarnix3Channel:
    case channels::kVarnix4Channel:
      return LiveFamily::FirstGeneration;
    case channels::kVarnixII:
      return LiveFamily::VarnixII;
    case channels::kUmbraxII:
      return LiveFamily::UmbraxII;
    case channels::kVarnixEZ:
      return LiveFamily::VarnixEZ;
    default:
      return LiveFamily::Unknown;
  }
}

std::string portSearchText(int port, int attempt) {
  return "Checking Com Port #" + std::to_string(port) + " , Attempt #" + std::to_string(attempt);
}

std::string liveValueText(double value, bool thermocouple) {
  // Readings under 100 in size use the two-decimal picture unless the row is a thermocouple.
  // Larger readings and all thermocouple readings use the whole-number picture.
  if (std::fabs(value) < 100 && !thermocouple) return common::formatPicture(value, "###0.##");
  return common::formatPicture(value, "####0");
}

std::string updateRatePrompt() {
  return "Enter the new update rate you want, a number between 1 and 10, for the number of updates "
         "you want in 1 second." +
         std::string(common::kParagraph) +
         "Higher numbers produce faster updates and smoother dial actions.  Lower numbers can fix "
         "reading problems.";
}

std::string updateRateCaption(int perSecond) {
  return "Update Rate (currently " + std::to_string(perSecond) + " per sec)";
}

std::optional<int> parseUpdateRate(std::string_view text) {
  const auto v = common::parseWholeNumber(text);
  // Only whole numbers from 1 to 10 are taken; anything else gives nullopt.
  if (!v || *v < 1 || *v > 10) return std::nullopt;
  return static_cast<int>(*v);
}

std::optional<int> parseTraceSpan(std::string_view text) {
  // After trimming, only digits and dots are allowed, so a sign, a unit or an inner blank refuses
  // the text.
  const std::string_view t = common::trimBlanks(text);
  if (t.empty() || t.find_first_not_of("0123456789.") != std::string_view::npos)
    return std::nullopt;
  const double v = common::leadingNumber(t);
  if (v < 15 || v > 1500) return std::nullopt;
  // Rounds to the nearest multiple of 15, with halves going up: 40 and 37.5 both give 45, and 22
  // gives 15.
  return static_cast<int>(std::lround(v / 15) * 15);
}

ProgramSideInput LiveRecording::input() const {
  ProgramSideInput in;
  in.chunks.reserve(chunks.size());
  for (const auto& c : chunks) in.chunks.push_back(c.bytes);
  in.channelUse = channelUse;
  in.rate = rate;
  // The box is always marked as Umbrax II, whatever the session's family.
  in.box = ProgramSideBox::UmbraxII;
  in.enginePpr = enginePpr;
  in.row2Ppr = row2Ppr;
  return in;
}

void LiveSession::Impl::message(const std::string& title, const std::string& text,
                                LiveReading* reading) {
  prompts.message(title, text);
  // Besides being shown, the text is kept on the reading when one is given.
  if (reading) reading->messages.push_back(text);
}

void LiveSession::Impl::log(const char* file, const std::string& line) {
  // DebugUX2.txt follows the Umbrax flag and every other log file follows the port-check flag.
  // start sets both flags from whether UmbraxDebug.txt and CheckComPort.txt exist.
  const bool on = std::string_view(file) == "DebugUX2.txt" ? umbraxLog : comLog;
  if (!on) return;
  // A diagnostic only: lines are appended, and a failure to write is ignored.
  std::ofstream out(setup.programFolder / file, std::ios::binary | std::ios::app);
  out << line << "\r\n";
}

bool LiveSession::Impl::openPort(int portNumber) {
  // Port numbers are 1-based into setup.devices, and an out-of-range number fails before the
  // current link is closed.
  if (portNumber < 1 || static_cast<std::size_t>(portNumber) > setup.devices.size()) return false;
  link.close();
  return link.open(setup.devices[static_cast<std::size_t>(portNumber - 1)], setup.baud,
                   setup.handshakeLines);
}

void LiveSession::Impl::prepareRows() {
  const auto& table = setup.specs.channels;
  const int count = std::min(channels::rowsShown(loggerType), channels::kMaxShownRows);
  // Index 0 is an unused placeholder, so rows are indexed by their row number.
  rows.assign(static_cast<std::size_t>(count) + 1, LiveRowState{});
  for (int row = 1; row <= count; ++row) {
    auto& r = rows[static_cast<std::size_t>(row)];
    const auto& spec = table[row];
    r.kind = channels::rowKind(loggerType, row);
    // A row counts as used only when the specs mark it used and the logger type gives it a kind.
    r.used = spec.used != 0 && r.kind >= 0;
    r.name = spec.name;
    r.thermocouple = common::toUpperAscii(spec.sensor).find("THERMOCOUPLE") != std::string::npos;
    channels::SensorContext context;
    // A negative kind is passed to the sensor parser as kind 2.
    context.kind = r.kind < 0 ? 2 : r.kind;
    context.row = row;
    context.loggerType = loggerType;
    context.textCorrections = setup.textCorrections;
    context.fuelSpecificGravity = setup.fuelSpecificGravity;
    context.weather = setup.weather;
    r.conversion = channels::ParseSensor(spec.sensor, context);
    if (r.kind == 0) {
      r.rpm = true;
      r.ppr = setup.pprs.engine;
    } else if (r.kind == 1) {
      // Per-row PPRs exist only for rows 1..5. A kind-1 row with a PPR above 0 reads as RPM,
      // otherwise as frequency.
      const int ppr = row < 6 ? setup.pprs.rows[static_cast<std::size_t>(row)] : 0;
      r.rpm = ppr > 0;
      r.frequency = !r.rpm;
      r.ppr = ppr;
    }
    // A PPR of 0, whether unset or on a row that is not a rate, becomes 1.
    if (r.ppr == 0) r.ppr = 1;
    r.ring.reset(setup.filterLevel);
  }
}

LiveSession::LiveSession(BytePort& port, Clock& clock, common::Prompts& prompts,
                         common::Progress& progress)
    : impl_(std::make_unique<Impl>(port, clock, prompts, progress)) {}

LiveSession::~LiveSession() {
  // Destroying a running session closes its link through stop.
  stop();
}

LiveStart LiveSession::start(const LiveSetup& setup) {
  Impl& s = *impl_;
  // Any earlier session is stopped first, so its link is closed before the new setup is copied in.
  stop();
  s.setup = setup;
  s.setup.filterLevel = std::clamp(setup.filterLevel, 0, 3);
  // An update rate outside 1..10 becomes 10 rather than refusing the start.
  if (setup.updateRate < 1 || setup.updateRate > 10) s.setup.updateRate = 10;
  s.loggerType = setup.specs.type();
  s.family = liveFamilyOf(s.loggerType);
  LiveStart result;
  if (s.family == LiveFamily::VarnixEZ || s.family == LiveFamily::Unknown) {
    result.notAvailable = true;
    result.error = std::string(kLiveNotAvailableText);
    return result;
  }
  // Later families always allow remote control; a first-generation logger allows it only when
  // specs field 4 reads as 1.
  s.remoteControl =
      s.family != LiveFamily::FirstGeneration || common::leadingNumber(setup.specs.fields[4]) == 1;
  s.indicators = LiveIndicators{};
  s.indicators.controlsShown = s.remoteControl;
  // Erase and the setup panel are offered only to a first-generation logger under remote control.
  s.indicators.eraseShown = s.family == LiveFamily::FirstGeneration && s.remoteControl;
  s.indicators.setupOffered = s.indicators.eraseShown;
  if (s.family != LiveFamily::FirstGeneration) s.indicators.recordLabel = "Start";
  s.panel = LiveSetupPanel{};
  s.startRequested = false;
  s.actionRequested = 0;
  s.attempt = 0;
  s.searchStarted = -1;
  s.goodFrames = s.goodOnPort = s.portErrors = 0;
  s.reassignAsked = false;
  s.status.clear();
  s.demo = false;
  s.demoReadings = DemoReadings{};
  s.recording = false;
  s.recorded = LiveRecording{};
  s.switchRow = 0;
  s.switchValues.clear();
  s.switchQuietUntil = -1;
  s.firstReading = true;
  s.identity = LoggerIdentity{};
  s.layout = VarnixIILayout{};
  s.prepareRows();
  // The error code keeps exists from throwing, and a failed check counts as the file being absent.
  std::error_code ec;
  s.comLog = !setup.programFolder.empty() &&
             std::filesystem::exists(setup.programFolder / "CheckComPort.txt", ec);
  s.umbraxLog = !setup.programFolder.empty() &&
                std::filesystem::exists(setup.programFolder / "UmbraxDebug.txt", ec);
  s.lastText.clear();
  s.lastWait = 0;

  // The specs' port comes from field 2, and one beyond the known devices falls back to port 1.
  s.specsPort = portNumberOf(static_cast<long long>(common::leadingNumber(setup.specs.fields[2])));
  if (static_cast<std::size_t>(s.specsPort) > setup.devices.size()) s.specsPort = 1;
  s.currentPort = s.specsPort;
  if (!s.openPort(s.currentPort)) {
    const std::string why =
        setup.devices.empty() ? std::string("no port is known") : s.port.errorText();
    // The specs' port will not open: the others are tried unless the port is fixed.
    std::string error;
    s.searchStarted = s.link.now();
    // A fixed port or fewer than two devices skips the search. A failed move ends the start with
    // its error text, or a general one, followed by why the first port would not open.
    if (setup.fixedPort || setup.devices.size() < 2 || !s.moveToNextPort(error, true)) {
      result.error = error.empty() ? "Lost (or never established) Communications." : error;
      if (!why.empty()) result.error += "  (" + why + ")";
      return result;
    }
    s.searchStarted = -1;
    // A port was found, so the search timer and error count start over for the family routine.
    s.portErrors = 0;
  }
  switch (s.family) {
    case LiveFamily::FirstGeneration:
      result = s.startFirstGeneration();
      break;
    case LiveFamily::VarnixII:
      result = s.startVarnixII();
      break;
    default:
      result = s.startUmbraxII();
      break;
  }
  // A failed family start closes the link and leaves running false.
  if (!result.ok) {
    s.link.close();
    return result;
  }
  s.running = true;
  return result;
}

void LiveSession::stop() {
  Impl& s = *impl_;
  // Recording ends and its indicator clears even when the session is not running.
  if (s.recording) s.recording = false;
  s.indicators.programRecording = false;
  if (!s.running) return;
  s.running = false;
  s.link.close();
}

void LiveSession::request(LiveRequest request) {
  Impl& s = *impl_;
  if (request == LiveRequest::Start) {
    s.startRequested = true;
    return;
  }
  // NextChannel and ExitSetup are dropped unless the setup panel is shown.
  if ((request == LiveRequest::NextChannel || request == LiveRequest::ExitSetup) && !s.panel.shown)
    return;
  // Only one action is held, so a later request overwrites an earlier one still stored.
  s.actionRequested = static_cast<int>(request);
}

void LiveSession::setFilterLevel(int level) {
  Impl& s = *impl_;
  s.setup.filterLevel = std::clamp(level, 0, 3);
  // Every row's ring is reset, so filtered values restart from zero-filled slots.
  for (auto& r : s.rows) r.ring.reset(s.setup.filterLevel);
}
int LiveSession::filterLevel() const {
  return impl_->setup.filterLevel;
}

bool LiveSession::setUpdateRate(int perSecond) {
  // An out-of-range rate is refused and the current rate kept.
  if (perSecond < 1 || perSecond > 10) return false;
  impl_->setup.updateRate = perSecond;
  return true;
}
int LiveSession::updateRate() const {
  return impl_->setup.updateRate;
}

void LiveSession::setDemo(bool on) {
  // Only a Varnix II is offered made-up readings: an Umbrax II streams by
  // itself, and a recording of it in demo mode would keep nothing.
  if (on && impl_->family != LiveFamily::VarnixII) return;
  impl_->demo = on;
  // Each call restarts the made-up RPM at 2000.
  impl_->demoReadings = DemoReadings{};
}
bool LiveSession::demo() const {
  return impl_->demo;
}
void LiveSession::setWarnings(std::vector<LiveWarningLimit> warnings) {
  impl_->setup.warnings = std::move(warnings);
}
LiveFamily LiveSession::family() const {
  return impl_->family;
}
bool LiveSession::running() const {
  return impl_->running;
}
int LiveSession::portNumber() const {
  return impl_->currentPort;
}
std::string LiveSession::status() const {
  return impl_->status;
}
LiveIndicators LiveSession::indicators() const {
  return impl_->indicators;
}
LiveSetupPanel LiveSession::setupPanel() const {
  return impl_->panel;
}
bool LiveSession::recordingInProgress() const {
  return impl_->recording;
}
bool LiveSession::hasRecording() const {
  return !impl_->recorded.chunks.empty();
}
double LiveSession::liveClock() const {
  return impl_->liveClock;
}

LiveRecording LiveSession::takeRecording() {
  // The recording is moved out and replaced, so hasRecording is false afterwards and recording
  // stops.
  LiveRecording out = std::move(impl_->recorded);
  impl_->recorded = LiveRecording{};
  impl_->recording = false;
  impl_->indicators.programRecording = false;
  return out;
}

LiveAverage LiveSession::readChannelAverage(int row, int mode, std::string_view range) {
  Impl& s = *impl_;
  LiveAverage out;
  const auto index = static_cast<std::size_t>(row);
  // rows holds index 0 plus one entry per row, so index must be below its size.
  if (!s.running || row < 1 || index >= s.rows.size()) {
    out.error = "Live readings are not running for that channel.";
    return out;
  }
  constexpr int kReadings = 10;
  constexpr int kMaxMisses = 3;
  double sum = 0;
  double first = 0;
  int count = 0;
  int misses = 0;
  // At most 40 reads are made to get 10 readings. More than 3 misses in total (non-frame reads, or
  // reads with no value for this row) end the attempt.
  for (int reads = 0; count < kReadings && reads < 4 * kReadings; ++reads) {
    LiveReading r;
    const Impl::Read read = s.readOnce(r);
    // Ended stops at once with the read's error, or "aborted" if it gave none.
    if (read == Impl::Read::Ended) {
      out.error = r.error.empty() ? "aborted" : r.error;
      return out;
    }
    if (read != Impl::Read::Frame || !s.raw[index]) {
      if (++misses > kMaxMisses) break;
      continue;
    }
    const double v = *s.raw[index];
    ++count;
    sum += v;
    if (count == 1) {
      first = v;
    } else if (count == 2) {
      // Still settling: start again from the next reading.
      const double jump = std::fabs(v - first);
      // A second reading that moves by at least 5 and at least 3% of the first restarts the count.
      // After 1000, a reading of 1040 (a jump of 40, over 30) restarts, while 1020 is kept.
      if (jump >= 5 && jump >= 0.03 * std::fabs(first)) {
        sum = 0;
        count = 0;
      }
    }
  }
  if (count < kReadings) {
    out.error = "No steady readings came from the logger.";
    return out;
  }
  const auto& state = s.rows[index];
  const double mean = sum / kReadings;
  // In demo mode the clock is the one DemoReadings assumes for the engine PPR, using 1 when none
  // is set.
  const double clock =
      s.demo ? DemoReadings::clockFor(s.setup.pprs.engine > 0 ? s.setup.pprs.engine : 1)
             : s.liveClock;
  out.ok = true;
  if (mode == 5) {
    // Mode 5 treats the mean as a period and converts it to RPM with the row's PPR.
    out.value = liveRpm(clock, state.ppr, mean);
    out.text = common::formatPicture(out.value, "#####0");
  } else if (mode == 2 || mode == 3) {
    out.value = mean;
    out.text = common::formatPicture(mean, "####0.0");
  } else if (s.family == LiveFamily::FirstGeneration) {
    out.value = mean;
    out.text = common::formatPicture(mean, "####0.0");
  } else {
    // For rate rows, clock * 10 / sum is the clock over the mean period of the 10 readings, capped
    // at 1100. Voltage ranges map 4096 counts to full scale, so a mean of 2048 on 0-5 V gives 2.5.
    if (state.kind == 0 || state.kind == 1)
      out.value = sum > 0 ? std::min(1100.0, clock * 10 / sum) : 0;
    else if (range == "0-5 V")
      out.value = mean * 5 / 4096;
    else if (range == "0-10 V")
      out.value = mean * 10 / 4096;
    else
      out.value = mean;
    out.text = common::formatPicture(out.value, "####0.000");
  }
  return out;
}

}  // namespace vnx::logger
