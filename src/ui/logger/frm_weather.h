#pragma once
// "Current Weather Readings": the weather station's readings every second,
// with the values the weather routine derives from them.

#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "core/channels/master_specs.h"
#include "core/common/progress.h"
#include "core/common/prompts.h"
#include "core/logger/byte_port.h"
#include "core/logger/weather_reader.h"
#include "core/shell/app_state.h"

class QLabel;
class QPushButton;
class QTimer;

namespace vnx::ui {

class frmWeather : public QDialog, private common::Progress {
  Q_OBJECT
 public:
  // specs: the logger specs naming the station; devices: Com ports 1..20.
  // fromLoggerScreen: opened from live readings or the new-test screen, so
  // the user may have to swap back to the logger's cable on closing.
  frmWeather(shell::AppState& state, common::Prompts& prompts, logger::BytePort& port,
             channels::LoggerSpecs specs, std::vector<std::string> devices, bool fromLoggerScreen,
             QWidget* parent = nullptr);
  ~frmWeather() override;

  // The time between readings (1000 ms); tests may shorten it before showing.
  void setInterval(int ms) { interval_ = ms; }
  int readings() const { return readings_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  void step(long long, long long, std::string_view) override {}
  bool abortRequested() override;
  void readOnce();
  void showReading(const logger::WeatherReading& r);
  QLabel* valueRow(int row, const QString& caption, const char* name);

  shell::AppState& state_;
  common::Prompts& prompts_;
  logger::BytePort& port_;
  logger::Clock* clock_;
  std::unique_ptr<logger::SteadyClock> steady_;
  channels::LoggerSpecs specs_;
  bool fromLoggerScreen_;
  std::unique_ptr<logger::WeatherStation> station_;
  double elevation_ = 0;
  QTimer* timer_ = nullptr;
  QLabel* status_[3] = {};
  QLabel* calibration_ = nullptr;
  QLabel* airTemp_ = nullptr;
  QLabel* humidity_ = nullptr;
  QLabel* dewPoint_ = nullptr;
  QLabel* baro_ = nullptr;
  QLabel* corrBaro_ = nullptr;
  QLabel* corrNote_ = nullptr;
  QLabel* corrFactor_ = nullptr;
  QLabel* densityAltitude_ = nullptr;
  QLabel* dryDensityAltitude_ = nullptr;
  int interval_ = 1000;
  int readings_ = 0;
  bool inRead_ = false;
  bool closing_ = false;
  bool stopped_ = false;
};

}  // namespace vnx::ui
