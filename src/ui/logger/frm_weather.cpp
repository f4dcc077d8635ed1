/*
 * Shows a weather station's readings on a single-shot timer that is restarted only after each read
 * finishes, so reads never overlap. The constructor lays out the labels, takes the elevation from
 * section 3 of the spec table, and builds a WeatherStation from the logger specs with this screen
 * as its Progress. Because abortRequested pumps events during the station's waits, Close can be
 * pressed mid-read. In that case done only sets closing_, and readOnce closes the screen once the
 * read returns. The first successful answer on a different port is written back into the specs.
 */
#include "ui/logger/frm_weather.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/common/number_text.h"
#include "core/store/spec_table.h"
#include "ui/text_codec.h"

namespace vnx::ui {

namespace {

// Formats a value with a picture string through common::formatPicture and converts the CP-1252
// result to a QString.
QString picture(double v, const char* pic) {
  return fromCp1252(common::formatPicture(v, pic));
}

const QString kDegree = QString(QChar(0xB0));

}  // namespace

frmWeather::frmWeather(shell::AppState& state, common::Prompts& prompts, logger::BytePort& port,
                       channels::LoggerSpecs specs, std::vector<std::string> devices,
                       bool fromLoggerScreen, QWidget* parent)
    : QDialog(parent),
      state_(state),
      prompts_(prompts),
      port_(port),
      steady_(std::make_unique<logger::SteadyClock>()),
      specs_(std::move(specs)),
      fromLoggerScreen_(fromLoggerScreen) {
  clock_ = steady_.get();
  setObjectName(QStringLiteral("frmWeather"));
  setWindowTitle(QStringLiteral("Current Weather Readings"));
  // conditions(f) returns field f of spec section 3 from the shared spec table.
  const auto conditions = [&](int f) {
    return state_.specs[static_cast<std::size_t>(store::specPos(3, f))];
  };
  const double type = common::leadingNumber(conditions(0));
  // Types 4 and 5 use elevation 0. Any other type takes the leading number of field 4, so "1200
  // ft" gives 1200. The elevation feeds the corrected barometer and the note under the grid.
  elevation_ = type == 4 || type == 5 ? 0 : common::leadingNumber(conditions(4));

  auto* layout = new QVBoxLayout(this);
  for (int i = 0; i < 3; ++i) {
    status_[i] = new QLabel(this);
    status_[i]->setObjectName(QStringLiteral("lblStatus%1").arg(i));
    layout->addWidget(status_[i]);
  }
  calibration_ = new QLabel(this);
  calibration_->setObjectName(QStringLiteral("lblCalibration"));
  calibration_->setWordWrap(true);
  calibration_->hide();
  layout->addWidget(calibration_);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  int row = 0;
  // Each call appends a caption and value pair at the current row and advances row. Values read
  // "-" until the first reading arrives.
  const auto add = [&](const QString& caption, const char* name) {
    auto* label = new QLabel(caption, this);
    auto* value = new QLabel(QStringLiteral("-"), this);
    value->setObjectName(QString::fromLatin1(name));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(label, row, 0);
    grid->addWidget(value, row, 1);
    ++row;
    return value;
  };
  airTemp_ = add(QStringLiteral("Air Temp."), "lblAirTemp");
  humidity_ = add(QStringLiteral("Relative Humidity"), "lblHumidity");
  dewPoint_ = add(QStringLiteral("Dew Point"), "lblDewPoint");
  baro_ = add(QStringLiteral("True Barometer"), "lblBaro");
  corrBaro_ = add(QStringLiteral("* Corr. Barometer"), "lblCorrBaro");
  corrFactor_ = add(QStringLiteral("Corr. Factor"), "lblCorrFactor");
  densityAltitude_ = add(QStringLiteral("Density Altitude"), "lblDensityAltitude");
  dryDensityAltitude_ = add(QStringLiteral("Dry Density Altitude"), "lblDryDensityAltitude");
  grid->setColumnStretch(1, 1);
  corrNote_ = new QLabel(QStringLiteral("* Corr. Baro. for ") + picture(elevation_, "0") +
                             QStringLiteral(" feet elevation."),
                         this);
  corrNote_->setObjectName(QStringLiteral("lblCorrNote"));
  layout->addWidget(corrNote_);
  layout->addStretch(1);
  auto* close = new QPushButton(QStringLiteral("&Close"), this);
  close->setObjectName(QStringLiteral("cmdClose"));
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
  layout->addWidget(close, 0, Qt::AlignRight);

  // Without a setup no station is built, and showEvent and readOnce then do nothing, so only the
  // message below is shown.
  auto setup = logger::weatherSetupOfSpecs(specs_, std::move(devices), state_.programFolder);
  if (setup) {
    // A built-in station without stored calibration shows the warning but is still read.
    if (setup->kind == logger::WeatherKind::BuiltIn &&
        !logger::readWeatherCalibration(state_.programFolder)) {
      calibration_->setText(fromCp1252(logger::kNotCalibratedText));
      calibration_->show();
    }
    station_ = std::make_unique<logger::WeatherStation>(
        port_, *clock_, prompts_, static_cast<common::Progress&>(*this), std::move(*setup));
    station_->status = [this](int line, const std::string& text) {
      // Status lines outside 0..2 are dropped, because only three status labels exist.
      if (line >= 0 && line < 3) status_[line]->setText(fromCp1252(text));
    };
  } else {
    status_[0]->setText(QStringLiteral("The Varnix specs name no weather station."));
  }
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &frmWeather::readOnce);
  resize(360, 380);
}

// stopped_ keeps a pending readOnce from reading after destruction starts.
frmWeather::~frmWeather() {
  stopped_ = true;
  if (station_) station_->close();
}

void frmWeather::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The search starts only on a show with no readings yet and no pending timer, so showing the
  // screen again does not restart it.
  if (station_ && !timer_->isActive() && readings_ == 0) {
    status_[0]->setText(QStringLiteral("Looking for Weather Station."));
    // The 50 ms delay lets the dialog paint before the blocking search begins.
    timer_->start(50);  // drawn first, then the search
  }
}

bool frmWeather::abortRequested() {
  // The waits let the Close button act between their polls.
  QCoreApplication::processEvents();
  return closing_;
}

void frmWeather::readOnce() {
  if (!station_ || closing_ || stopped_) return;
  // inRead_ makes done defer the close instead of closing the station under a running read.
  inRead_ = true;
  const logger::WeatherRead r = station_->read();
  inRead_ = false;
  // Close was pressed during the read. inRead_ is now false, so this call to done finishes the
  // close.
  if (closing_) {
    done(QDialog::Accepted);
    return;
  }
  if (station_->found()) setWindowTitle(fromCp1252(station_->caption()));
  // The check on readings_ makes this happen only before the first good reading. Field 3 is also
  // copied into section 1 of the shared spec table so the rest of the program sees the new port.
  if (station_->portMoved() && readings_ == 0) {
    // From now on the specs name the port the station answered on.
    logger::storeWeatherPort(specs_, station_->port());
    state_.specs[static_cast<std::size_t>(store::specPos(1, 3))] = specs_.fields[3];
  }
  if (r.status == logger::WeatherStatus::Ok) {
    ++readings_;
    showReading(r.reading);
    status_[0]->setText(QStringLiteral("Reading Weather Station"));
  } else if (r.status == logger::WeatherStatus::NotFound) {
    status_[0]->setText(fromCp1252(logger::kNotFoundText));
    // The timer is not restarted, so the search stops here.
    return;  // said once; no more searching
  } else if (r.status != logger::WeatherStatus::Aborted) {
    // Only the text before the first carriage return is shown: "Timeout\rRetry" gives "Timeout".
    status_[0]->setText(fromCp1252(r.error.substr(0, r.error.find('\r'))));
  }
  // An aborted read means a close is under way, so no further read is scheduled.
  if (r.status != logger::WeatherStatus::Aborted) timer_->start(interval_);
}

void frmWeather::showReading(const logger::WeatherReading& r) {
  // Dew point, corrected barometer, correction factor and both density altitudes are derived from
  // the raw reading and the elevation.
  const logger::WeatherDerived d = logger::deriveWeather(r, elevation_);
  airTemp_->setText(picture(r.airTemp, ".0") + kDegree);
  humidity_->setText(picture(r.humidity, "0") + QStringLiteral("%"));
  dewPoint_->setText(picture(d.dewPoint, "0.0") + kDegree);
  baro_->setText(picture(r.baro, ".00") + QStringLiteral(" in."));
  corrBaro_->setText(picture(d.correctedBaro, ".00") + QStringLiteral(" in."));
  corrFactor_->setText(fromCp1252(d.corrFactorText));
  densityAltitude_->setText(picture(d.densityAltitude, "#####0"));
  dryDensityAltitude_->setText(picture(d.dryDensityAltitude, "#####0"));
}

// During a read this only sets closing_, and readOnce calls done again when the read returns.
// Otherwise it stops the timer and closes the station. When the screen was opened from a logger
// screen and the station shares the logger's port, the user is told to swap back before the dialog
// ends.
void frmWeather::done(int result) {
  if (inRead_) {
    // The reading in progress ends at its next poll, then the screen closes.
    closing_ = true;
    return;
  }
  closing_ = true;
  timer_->stop();
  if (station_) station_->close();
  if (fromLoggerScreen_ && logger::weatherSharesLoggerPort(specs_))
    prompts_.message("", logger::kSharedPortClose);
  QDialog::done(result);
}

}  // namespace vnx::ui
