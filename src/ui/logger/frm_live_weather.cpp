// The live screen's Weather menu.

#include "core/logger/weather_station.h"
#include "platform/serial_port.h"
#include "ui/logger/frm_live.h"
#include "ui/logger/frm_weather.h"

namespace vnx::ui {

void frmLive::openWeather() {
  if (closing_) return;
  // The station may be on this port: the logger lets go of it meanwhile.
  cycleTimer_->stop();
  startTimer_->stop();
  session_.stop();
  if (logger::weatherSharesLoggerPort(specs_)) prompts_.message("", logger::kSharedPortBefore);
  platform::SerialPort port;
  frmWeather weather(state_, prompts_, port, specs_, devices_, true, this);
  weather.exec();
  if (!closing_) startTimer_->start(startDelay_);
}

}  // namespace vnx::ui
