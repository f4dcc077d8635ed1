// The weather screen against the simulated LOOP station on a pseudo-terminal,
// through the Qt serial port: readings every interval, the derived values,
// and the shared-port message on closing.

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <memory>

#include "../core/fake_prompts.h"
#include "core/logger/weather_station.h"
#include "core/shell/app_state.h"
#include "core/store/spec_table.h"
#include "platform/serial_port.h"
#include "ui/logger/frm_weather.h"

namespace fs = std::filesystem;

// Each test launches its own simulator process, which publishes its pseudo-terminal as a symlink
// inside a fresh temporary folder. init and cleanup bracket every test, so no simulator or folder
// is left over for the next test.
class WeatherScreenTest : public QObject {
  Q_OBJECT
 private:
  // Recreated in init for each test, so every test starts from an empty folder; root_ holds its
  // path.
  std::unique_ptr<QTemporaryDir> dir_;
  QProcess sim_;
  fs::path root_, link_;

  // Starts the simulator as a weather-loop station at 2400 baud that reports 75, 40 and 29.50,
  // with extra adding fault options. It then polls up to 250 times, 20 ms apart (about 5 s), for
  // the link to appear. Returns false if the process or the link never shows.
  bool startStation(const QStringList& extra = {}) {
    link_ = root_ / "ttyWX";
    sim_.start(
        QStringLiteral(VNX_SIM_BIN),
        QStringList{QStringLiteral("--family"), QStringLiteral("weather-loop"),
                    QStringLiteral("--baud"), QStringLiteral("2400"), QStringLiteral("--link"),
                    QString::fromStdString(link_.string()), QStringLiteral("--temp"),
                    QStringLiteral("75"), QStringLiteral("--humidity"), QStringLiteral("40"),
                    QStringLiteral("--baro"), QStringLiteral("29.50")} +
            extra);
    if (!sim_.waitForStarted(5000)) return false;
    for (int i = 0; i < 250 && !fs::is_symlink(link_); ++i) QTest::qWait(20);
    return fs::is_symlink(link_);
  }

  // Returns a placeholder instead of null, so a renamed or absent label fails the comparison with
  // a readable value rather than crashing.
  static QString text(QWidget* w, const char* name) {
    auto* l = w->findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<missing>");
  }

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    root_ = dir_->path().toStdString();
    fs::create_directories(root_ / "pf");
  }
  void cleanup() {
    // Asks the simulator to end, and kills it if it has not exited within 5 s.
    if (sim_.state() != QProcess::NotRunning) {
      sim_.terminate();
      if (!sim_.waitForFinished(5000)) sim_.kill();
    }
  }

  void showsReadingsAndDerivedValuesThenTellsToSwapBack() {
    QVERIFY(startStation());
    vnx::shell::AppState state;
    state.programFolder = root_ / "pf";
    // Spec slot (3, 4) holds the elevation; 1500 feet drives the corrected barometer and its note
    // below.
    state.specs[static_cast<std::size_t>(vnx::store::specPos(3, 4))] = "1500";  // elevation
    vnx::channels::LoggerSpecs specs;
    specs.fields[0] = "2";
    specs.fields[1] = "2";  // a separate weather station
    specs.fields[2] = "0";  // logger on Com 1
    specs.fields[3] = "0";  // and the station too
    vnx::test::FakePrompts prompts;
    vnx::platform::SerialPort port;
    vnx::ui::frmWeather screen(state, prompts, port, specs, {link_.string()}, true);
    screen.setInterval(200);
    screen.show();
    // With a 200 ms interval, two readings should arrive well inside the 20 s limit.
    QTRY_VERIFY_WITH_TIMEOUT(screen.readings() >= 2, 20000);
    QCOMPARE(text(&screen, "lblAirTemp"), QStringLiteral("75.0") + QChar(0xB0));
    QCOMPARE(text(&screen, "lblHumidity"), QStringLiteral("40%"));
    QCOMPARE(text(&screen, "lblBaro"), QStringLiteral("29.50 in."));
    // 1500 ft up: the sea-level barometer is higher than the true one.
    QVERIFY(text(&screen, "lblCorrBaro").startsWith(QStringLiteral("31.")));
    QCOMPARE(text(&screen, "lblCorrNote"),
             QStringLiteral("* Corr. Baro. for 1500 feet elevation."));
    // 75 °F at 40% humidity gives a dew point of about 49 °F.
    QVERIFY(text(&screen, "lblDewPoint").startsWith(QStringLiteral("49.")));
    // toInt gives 0 for the "<missing>" placeholder, so an absent label fails this check rather
    // than passing it.
    QVERIFY(text(&screen, "lblDensityAltitude").toInt() > 1000);
    QVERIFY(text(&screen, "lblDryDensityAltitude").toInt() >
            text(&screen, "lblDensityAltitude").toInt());

    // Screenshots are taken only when the variable names a folder, one per width, such as
    // weather-300.png.
    if (const char* shots = std::getenv("VNX_WEATHER_SHOTS")) {
      for (const QSize size : {QSize(300, 320), QSize(640, 560)}) {
        screen.resize(size);
        QTest::qWait(50);
        screen.grab().save(QStringLiteral("%1/weather-%2.png").arg(shots).arg(size.width()));
      }
    }

    screen.findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    QTRY_VERIFY_WITH_TIMEOUT(!screen.isVisible(), 5000);
    QVERIFY(prompts.wasShown(vnx::logger::kSharedPortClose));
    QVERIFY(!port.isOpen());
  }

  // The station stays silent, so the screen keeps polling; the not-found message must still be
  // asked only once.
  void silentStationSaysNotFoundOnce() {
    QVERIFY(startStation({QStringLiteral("--fault"), QStringLiteral("silence")}));
    vnx::shell::AppState state;
    state.programFolder = root_ / "pf";
    vnx::channels::LoggerSpecs specs;
    specs.fields[1] = "1";
    specs.fields[2] = "1";
    specs.fields[3] = "0";
    vnx::test::FakePrompts prompts;
    vnx::platform::SerialPort port;
    // Com 1 is the silent station; Com 2..4 have no device.
    vnx::ui::frmWeather screen(state, prompts, port, specs, {link_.string()}, false);
    screen.setInterval(50);
    screen.show();
    // The long limit allows for the screen probing every port that has no device before it gives
    // up.
    QTRY_COMPARE_WITH_TIMEOUT(text(&screen, "lblStatus0"),
                              QString::fromLatin1(vnx::logger::kNotFoundText), 120000);
    // About six more 50 ms intervals pass here, so a repeated prompt would be caught.
    QTest::qWait(300);
    int shown = 0;
    for (const auto& a : prompts.asked) shown += a.text == vnx::logger::kNotFoundText;
    QCOMPARE(shown, 1);
    // "-" means no reading was ever shown.
    QCOMPARE(text(&screen, "lblAirTemp"), QStringLiteral("-"));
    screen.findChild<QPushButton*>(QStringLiteral("cmdClose"))->click();
    QTRY_VERIFY(!screen.isVisible());
  }
};

QTEST_MAIN(WeatherScreenTest)
#include "weather_screen_test.moc"
