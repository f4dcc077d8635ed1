#pragma once
// Live readings: what the connected logger measures right now, one frame per
// reading cycle, converted to engineering units; the recording controls the
// live screen offers; and, for boxes without memory of their own (Umbrax II),
// the recording the program keeps of the frames it receives.
//
// A screen (or the command line) drives a LiveSession:
//   LiveSession s(port, clock, prompts, progress);
//   if (!s.start(setup).ok) ...            // opens the port, start sequence
//   every s.periodSeconds(): r = s.cycle(); show r; stop when r.ended
//   s.request(LiveRequest::Start) ...      // menus and buttons, between cycles
//   s.stop();                              // closes the port
//   if (s.hasRecording()) completeProgramSideTest(...s.takeRecording()...)
// Everything runs on the caller's thread; the only blocking step is the reply
// wait of one cycle (at most 2 s, on the given clock, honouring Abort).

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/channels/channel_pprs.h"
#include "core/channels/master_specs.h"
#include "core/channels/sensor_conversion.h"
#include "core/common/progress.h"
#include "core/common/prompts.h"
#include "core/logger/byte_port.h"
#include "core/logger/new_test.h"
#include "core/logger/program_side.h"

namespace vnx::logger {

enum class LiveFamily { FirstGeneration, VarnixII, UmbraxII, VarnixEZ, Unknown };
// From the logger specs' type (position 0).
LiveFamily liveFamilyOf(int loggerType);

// Varnix EZ readings come from the sound input, which live readings do not read.
inline constexpr std::string_view kLiveNotAvailableText =
    "Current readings of a Varnix EZ come from the computer's sound input, which is not "
    "available in this program.";

// Requests raised by menus and buttons, served at the start of the next cycle.
// The numbers of the action requests are those the menus carry.
enum class LiveRequest {
  Start = 0,         // "Start Recording <F1>"
  Stop = 1,          // "Stop Recording <F2>"
  Erase = 99,        // "Erase Memory <F3>" (first generation)
  Setup = 98,        // "Setup Mode (check signals) <F4>" (first generation)
  NextChannel = 96,  // "Next Channel <F5>" (only while the setup panel is shown)
  ExitSetup = 97,    // "Exit Setup Mode <F6>" (only while the setup panel is shown)
};

// One colour-warning limit of a channel row: a value below low or above high
// shows the warning level (1: palette colour 9, 2: palette colour 2).
struct LiveWarningLimit {
  int row = 0;
  int level = 1;
  double low = 0;
  double high = 0;
};

struct LiveSetup {
  // Logger type (0), port (2), remote recording control (4), rate choice (5)
  // and the channel table. A session keeps its own copy.
  channels::LoggerSpecs specs;
  channels::ChannelPPRs pprs;
  // Devices of ports 1..20 (portDevices of the program folder). The port
  // search only ever opens these.
  std::vector<std::string> devices;
  int baud = 9600;
  bool handshakeLines = false;
  bool fixedPort = false;  // preference: never move to another port
  // Sensor conversion context beyond the row (preference 20, fuel, weather).
  bool textCorrections = false;
  double fuelSpecificGravity = 0;
  channels::WeatherCalibration weather;
  int filterLevel = 0;  // 0..3
  int updateRate = 10;  // readings per second, 1..10
  std::vector<LiveWarningLimit> warnings;
  // Offered demo readings when the port search gives up (second generation, live screen).
  bool offerDemo = true;
  // The port search moves on for at most this long before giving up.
  double searchSeconds = 60;
  // When it holds "CheckComPort.txt", time-outs and bad checksums are logged
  // to "DebugComPort.txt"; with "UmbraxDebug.txt" the Umbrax II commands and
  // replies go to "DebugUX2.txt". Empty: no logs.
  std::filesystem::path programFolder;
};

struct LiveStart {
  bool ok = false;
  bool notAvailable = false;  // Varnix EZ or an unknown type: kLiveNotAvailableText
  bool aborted = false;
  std::string error;                 // what the user is told when !ok
  std::vector<std::string> notices;  // messages already shown through Prompts
};

// One channel row of a reading.
struct LiveRow {
  int row = 0;           // ChannelRow
  bool used = false;     // the row is used in the channel table
  bool hasData = false;  // the box sent a value for it this cycle
  std::string name;      // data name from the channel table
  double raw = 0;        // period, frequency or count after filtering
  double value = 0;      // engineering units
  // "###0.##" / "####0" numbers, "On"/"Off" for switches, "n/a" without data.
  std::string text;
  // The value's unit as the sensor conversion names it ("psi", "DegF"); "RPM" for
  // RPM rows; empty for switches and sensors that name none.
  std::string unit;
  int warning = 0;  // 0 none, else the level of the limit the value is outside
};

// The recording indicators of the live screen.
struct LiveIndicators {
  bool controlsShown = false;  // start/stop offered
  bool eraseShown = false;     // erase and F3 (first generation with remote control)
  bool setupOffered = false;   // setup mode (first generation with remote control)
  bool statusKnown = false;    // recording and memory come from the box
  bool recording = false;
  std::string recordingText = "Recording: No";  // "Recording: Yes"
  std::string recordLabel = "Record";           // "Pause", "Start", "Stop"
  int recordingLamp = 0;                        // palette colour
  std::string button = "F1";                    // "F2" while recording
  std::string memoryText;                       // "Memory OK" ...; empty when unknown
  int memoryLamp = 0;
  bool programRecording = false;  // the program records the frames itself
  int recordedChunks = 0;
};

// First-generation setup mode ("Setup Mode Checking Channel").
struct LiveSetupPanel {
  bool shown = false;
  int channel = 0;  // 1..4
  bool signal = false;
  int lamp = 0;  // palette colour 13 with a signal, else 0
};

struct LiveReading {
  bool frame = false;  // values were read (or made up in demo mode)
  bool demo = false;
  std::vector<LiveRow> rows;  // rows 1..rowsShown(type), used or not
  LiveIndicators indicators;
  LiveSetupPanel setup;
  std::string status;  // "Checking Com Port #3 , Attempt #1" or the isolator note; may be empty
  std::vector<std::string> messages;  // shown through Prompts during this cycle
  // Live readings are over (a stop/erase/setup request on an Umbrax II, No to
  // the demo offer, a fatal link error, Abort). error says why when it failed.
  bool ended = false;
  bool aborted = false;
  std::string error;
  // The port search gave up: the screen shows its help on this problem.
  bool searchGaveUp = false;
  // The user agreed to keep the port that answered: store port - 1 in the
  // logger specs and save them (the session cannot).
  std::optional<int> reassignPort;
};

// A received text of a program-side recording and its arrival time (seconds
// since the recording began).
struct LiveChunk {
  double seconds = 0;
  std::string bytes;
};
inline constexpr std::size_t kMaxRecordedChunks = 32000;
inline constexpr std::string_view kRecordingFullText =
    "The program's recording is full (32000 parts of the stream).  Recording has stopped; what "
    "was recorded becomes a new test when live readings end.";

struct LiveRecording {
  std::vector<LiveChunk> chunks;
  bool full = false;  // chunks beyond kMaxRecordedChunks were not kept
  // Conversion input: channel-use text, rate and PPRs of the session's specs.
  ProgramSideInput input() const;
  std::string channelUse = "YNNNNNNNNNNNNN";
  int rate = 25;
  double enginePpr = 1;
  double row2Ppr = 60;
};

struct LiveAverage {
  bool ok = false;
  double value = 0;
  std::string text;   // formatted for the menu's field
  std::string error;  // when !ok: no readings came
};

class LiveSession {
 public:
  LiveSession(BytePort& port, Clock& clock, common::Prompts& prompts, common::Progress& progress);
  ~LiveSession();
  LiveSession(const LiveSession&) = delete;
  LiveSession& operator=(const LiveSession&) = delete;

  // Opens the specs' port and runs the family's start sequence (channel status
  // of a Varnix II with its mismatch and battery-voltage messages, the
  // Umbrax II command sequence with its retries and questions). Messages and
  // questions go through Prompts.
  LiveStart start(const LiveSetup& setup);
  // One reading cycle: serves pending requests, reads one frame (searching
  // the ports on time-outs), converts and formats every row.
  LiveReading cycle();
  // Raises a request for the next cycle; next/exit setup are ignored unless
  // the setup panel is shown.
  void request(LiveRequest request);
  // Ends live readings and closes the port. A program-side recording in
  // progress is kept for takeRecording.
  void stop();

  void setFilterLevel(int level);  // clamped to 0..3; restarts the filter rings
  int filterLevel() const;
  // False (rate unchanged) outside 1..10.
  bool setUpdateRate(int perSecond);
  int updateRate() const;
  double periodSeconds() const { return 1.0 / updateRate(); }
  // Made-up readings (Varnix II only; ignored for other families); the port
  // is left alone meanwhile.
  void setDemo(bool on);
  bool demo() const;
  // Limits may change between cycles.
  void setWarnings(std::vector<LiveWarningLimit> warnings);

  LiveFamily family() const;
  bool running() const;
  int portNumber() const;      // the port in use, 1..20
  std::string status() const;  // the port-search line, as in the last reading
  LiveIndicators indicators() const;
  LiveSetupPanel setupPanel() const;

  // Program-side recording (Umbrax II): true once a recording was started and
  // has chunks. takeRecording hands it over and clears it.
  bool recordingInProgress() const;
  bool hasRecording() const;
  LiveRecording takeRecording();

  // The live clock (ticks per second) of RPM and frequency rows.
  double liveClock() const;

  // A calibration reading for the calculation menus: ten frames of one row
  // averaged (a jump of 3 % and 5 counts between the first two starts the sum
  // again). mode 5: the RPM of the row; modes 2 and 3: the mean raw value;
  // any other: second generation frequency rows in Hz (at most 1100), analog
  // rows as the mean count or, with range "0-5 V" / "0-10 V", volts
  // ("####0.000"); first generation the mean count ("####0.0"). Call between
  // cycles of a started session.
  LiveAverage readChannelAverage(int row, int mode, std::string_view range = {});

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// The update-rate question and its refusal; parseUpdateRate is nullopt outside 1..10.
std::string updateRatePrompt();  // with the "Higher numbers ..." line
inline constexpr std::string_view kUpdateRateRefusal =
    "You must enter a number between 1 and 10.  Click on 'Cancel' to close this screen with no "
    "changes.";
std::string updateRateCaption(int perSecond);  // "Update Rate (currently 10 per sec)"
std::optional<int> parseUpdateRate(std::string_view text);

// The trace span question: 15..1500 seconds, taken to the nearest multiple of 15.
inline constexpr std::string_view kTraceSpanTitle = "Trace Recorder Time";
inline constexpr std::string_view kTraceSpanPrompt =
    "Enter the number of seconds you want displayed on the trace, a number between 15 and 1500.";
inline constexpr std::string_view kTraceSpanRefusal =
    "Number must be between 15 and 1500.  Try again.";
std::optional<int> parseTraceSpan(std::string_view text);

// "Checking Com Port #" + port + " , Attempt #" + attempt.
std::string portSearchText(int port, int attempt);

// The display text of a converted value: "###0.##" below 100 in magnitude
// unless the row is a thermocouple, else "####0".
std::string liveValueText(double value, bool thermocouple);

// Completes a new test from a program-side recording the way a download does:
// the conversion into a hidden scratch .DAT, then noise editing, laps and
// installNewTest (the .CFG last). state holds the specs to carry; on success
// it holds the new test. Nothing of the target is touched on failure.
NewTestResult completeProgramSideTest(shell::AppState& state, const LiveRecording& recording,
                                      const std::filesystem::path& cfg, bool replace,
                                      common::Prompts& prompts, common::Progress& progress,
                                      bool runNumberOffered = false);

}  // namespace vnx::logger
