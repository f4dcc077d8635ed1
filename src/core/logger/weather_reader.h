#pragma once
// Reading the weather station over its serial port: finding it (port and,
// for a separate station, its kind) and one reading at a time. Every wait is
// bounded in real time and gives way to Abort at once.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/common/progress.h"
#include "core/common/prompts.h"
#include "core/logger/byte_port.h"
#include "core/logger/weather_station.h"

namespace vnx::logger {

struct WeatherStationSetup {
  WeatherKind kind = WeatherKind::Separate;
  // Devices of Com ports 1..20 (index = port - 1), empty for a port without one.
  std::vector<std::string> devices;
  int port = 1;        // the specs' port, 1-based
  bool search = true;  // try Com ports 1..4 when the specs' port does not answer
  int searchRounds = 10;
  double replyTimeout = 0.6;    // separate stations, per try
  double commandTimeout = 2.0;  // built-in station, per try
  channels::WeatherCalibration shift;
  CrcTable crc = crcTable();
};

enum class WeatherStatus { Ok, NotFound, Failed, Aborted };

struct WeatherRead {
  WeatherStatus status = WeatherStatus::Failed;
  WeatherReading reading;
  std::string error;  // why, when not Ok (already shown when it was a message)
};

class WeatherStation {
 public:
  WeatherStation(BytePort& port, Clock& clock, common::Prompts& prompts, common::Progress& progress,
                 WeatherStationSetup setup);
  ~WeatherStation() { close(); }
  WeatherStation(const WeatherStation&) = delete;
  WeatherStation& operator=(const WeatherStation&) = delete;

  // ReadWeather: one reading; the first call finds the station. A station
  // that was not found is not searched for again, and says so only once.
  WeatherRead read();
  void close() { port_.close(); }

  bool found() const { return found_; }
  int port() const { return foundPort_; }
  // Found on another Com port than the specs name (the user has been told).
  bool portMoved() const { return found_ && setup_.search && foundPort_ != setup_.port; }
  WeatherKind kind() const { return kind_; }
  // "Current Weather Readings", with "-UX1" or "-UX2" for the built-in station.
  std::string caption() const { return caption_; }

  // Status lines: 0 what is going on, 1 the try, 2 bad readings and long replies.
  std::function<void(int line, const std::string& text)> status;

 private:
  bool aborted();
  bool open(const std::string& device);
  // Reads until `done` says so, or until `timeout` s have passed.
  std::string collect(const std::function<bool(const std::string&)>& done, double timeout);
  void say(int line, const std::string& text) {
    if (status) status(line, text);
  }
  WeatherRead find();
  bool tryPort(int com);
  bool builtInSetUp();
  bool builtInCommand(const std::string& command, std::string* reply = nullptr);
  WeatherRead readBuiltIn();
  WeatherRead readAnalog();
  WeatherRead readLoop();
  std::string requestAnalog();
  std::string requestLoop();

  BytePort& port_;
  Clock& clock_;
  common::Prompts& prompts_;
  common::Progress& progress_;
  WeatherStationSetup setup_;
  WeatherKind kind_;
  bool searched_ = false;
  bool found_ = false;
  bool aborted_ = false;
  int foundPort_ = 0;
  std::string caption_ = "Current Weather Readings";
  int badReadings_ = 0;
};

// "Weather Station found on Com Port 2, not Com Port 1 as shown in the Varnix specs. ..."
std::string portMovedText(int found, int specsPort);

}  // namespace vnx::logger

namespace vnx::channels {
struct LoggerSpecs;
}

namespace vnx::logger {

// The station the logger specs name (position 1 the choice, 2 the logger's
// port, 3 the station's), on the devices of Com ports 1..20, with the
// program folder's calibration shifts and CRC table. nullopt for none.
std::optional<WeatherStationSetup> weatherSetupOfSpecs(const channels::LoggerSpecs& specs,
                                                       std::vector<std::string> devices,
                                                       const std::filesystem::path& programFolder);
// A separate station on the logger's own port: the user swaps the cables.
bool weatherSharesLoggerPort(const channels::LoggerSpecs& specs);
// A station found on another port: the specs name that one from now on.
void storeWeatherPort(channels::LoggerSpecs& specs, int port);

}  // namespace vnx::logger
