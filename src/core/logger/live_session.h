#pragma once
// The inside of a LiveSession, shared by its start sequences and its reading
// cycle. Not for screens: they use live_readings.h.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/logger/live_frames.h"
#include "core/logger/live_readings.h"
#include "core/logger/logger_box.h"
#include "core/logger/logger_link.h"

namespace vnx::logger {

// A first-generation box is not asked for a clock at live readings: its
// periods count ticks of its timer clock.
inline constexpr double kFirstGenLiveClock = 2'000'000.0;
// The Umbrax II counts periods at this clock (the same as its recordings).
inline constexpr double kUmbraxLiveClock = 444'444.44;
// Umbrax II frames come from its channel rows 1..14.
inline constexpr int kUmbraxRows = 14;

struct LiveRowState {
  bool used = false;
  int kind = -1;     // ChannelSpec kind
  bool rpm = false;  // shown as RPM from a period
  bool frequency = false;
  bool thermocouple = false;
  double ppr = 1;
  std::string name;
  channels::SensorConversion conversion;
  FilterRing ring;
};

struct LiveSession::Impl {
  Impl(BytePort& p, Clock& c, common::Prompts& pr, common::Progress& pg)
      : port(p), clock(c), prompts(pr), progress(pg), link(p, pr, pg, c) {}

  BytePort& port;
  Clock& clock;
  common::Prompts& prompts;
  common::Progress& progress;
  LoggerLink link;

  LiveSetup setup;
  LiveFamily family = LiveFamily::Unknown;
  int loggerType = -1;
  bool running = false;
  bool remoteControl = false;  // first generation: start/stop offered
  int specsPort = 1;           // 1..20
  int currentPort = 1;
  double liveClock = 0;
  std::vector<LiveRowState> rows;  // index = ChannelRow, 0 unused

  // Varnix II
  VarnixIILayout layout;
  LoggerIdentity identity;  // only the family matters to RecordingControl
  // Umbrax II
  std::string channelUse;
  std::vector<int> umbraxRows;  // the rows of the values in a frame
  int rateCode = 50;
  UmbraxFrameFinder finder;
  // First generation
  bool firstReading = true;

  // Requests, served at the start of the next cycle.
  bool startRequested = false;
  int actionRequested = 0;

  LiveIndicators indicators;
  LiveSetupPanel panel;

  // Port search
  int attempt = 0;
  double searchStarted = -1;
  int goodFrames = 0;
  int goodOnPort = 0;
  bool reassignAsked = false;
  int portErrors = 0;
  std::string status;

  bool demo = false;
  DemoReadings demoReadings;

  // Program-side recording
  bool recording = false;
  double recordStarted = 0;
  LiveRecording recorded;

  // Recording switch (Umbrax II)
  int switchRow = 0;
  std::deque<double> switchValues;
  double switchQuietUntil = -1;

  // This cycle's raw values per row, and the first-generation "Swtch" mark.
  std::vector<std::optional<double>> raw;
  bool swtch = false;

  // live_start.cpp
  LiveStart startFirstGeneration();
  LiveStart startVarnixII();
  LiveStart startUmbraxII();
  bool umbraxCommands(LiveStart& result);

  // Diagnostic logs (see LiveSetup::programFolder).
  bool comLog = false;
  bool umbraxLog = false;
  std::string lastText;  // what the last read received
  double lastWait = 0;   // and how long it waited
  void log(const char* file, const std::string& line);

  // live_cycle.cpp
  enum class Read { Frame, TimedOut, Failed, Ended };
  // One frame of the family (or demo values) into raw.
  Read readOnce(LiveReading& r);
  void serveRequests(LiveReading& r);
  void control(RecordingAction action, LiveReading& r);
  void enterSetup();
  void readSetupChannel();
  void leaveSetup();
  void beginRecording();
  // The recording reached kMaxRecordedChunks: it stops, and the user is told.
  void recordingFull(LiveReading& r);
  void endLive(LiveReading& r, std::string error);
  Read readFirstGeneration(LiveReading& r);
  Read readVarnixII(LiveReading& r);
  Read readUmbraxII(LiveReading& r);
  void makeDemo();
  void onGoodFrame(LiveReading& r);
  void onTimeOut(LiveReading& r);
  // Opens the ports after the current one in turn; false (with the message)
  // when ports 1..4 will not open, after too many port errors, or when the
  // search has run its time.
  bool moveToNextPort(std::string& error, bool currentFailed);
  void convert(LiveReading& r);
  void recordingSwitch(const LiveReading& r);

  // live_readings.cpp
  void prepareRows();
  void message(const std::string& title, const std::string& text, LiveReading* reading);
  bool openPort(int portNumber);
  // The device of a port number; empty when it has none.
  std::string deviceOf(int portNumber) const {
    return portNumber >= 1 && static_cast<std::size_t>(portNumber) <= setup.devices.size()
               ? setup.devices[static_cast<std::size_t>(portNumber - 1)]
               : std::string();
  }
};

// The Umbrax II rate code of the logger specs' rate choice: 3 → 25, 4 → 10, else 50.
int umbraxRateCode(int rateChoice);

}  // namespace vnx::logger
