// The chart component: missing points, automatic scales, per-column
// decimation against drawing every sample, mapping, mouse events, files.

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include "ui/chart/chart_model.h"
#include "ui/chart/chart_painter.h"
#include "ui/chart/chart_widget.h"

using namespace vnx::chart;

namespace {

constexpr int kCurveColour = 4;  // red on white

ChartModel plainModel(double xMin, double xMax, double yMin, double yMax) {
  ChartModel m;
  m.grid = false;
  m.xAxis = Axis{xMin, xMax, 5, "#####0", false, {}};
  m.yAxis = Axis{yMin, yMax, 4, "##.0", false, {}};
  return m;
}

// A noisy, deterministic trace: a wave with fast wobble, like engine RPM.
Curve wavyCurve(std::size_t n, double xSpan) {
  Curve c;
  c.colour = kCurveColour;
  c.x.resize(n);
  c.y.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i);
    // x runs from 0 up to xSpan * (n - 1) / n, so the last sample falls just short of xSpan.
    c.x[i] = xSpan * t / static_cast<double>(n);
    // The slow sine turns about once every 21,000 samples and the fast one about every 17 samples,
    // while (i * 7919) % 13 adds a repeatable 0 to 4.8, so y stays between 10 and 94.8 and fits
    // the 0..100 axis of the decimation tests.
    c.y[i] = 50 + 30 * std::sin(t * 0.0003) + 10 * std::sin(t * 0.37) + ((i * 7919) % 13) * 0.4;
  }
  return c;
}

// Both images must be the same size, since only the first one's width and height are walked.
int differingPixels(const QImage& a, const QImage& b) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
  return count;
}

// Only pixels painted exactly in the curve's palette colour count, so the background and axes
// never match.
bool isCurvePixel(const QImage& image, int x, int y) {
  return image.pixelColor(x, y) == paletteColour(kCurveColour);
}

}  // namespace

class ChartTest : public QObject {
  Q_OBJECT

 private slots:
  void missingPointBreaksTheLine();
  void automaticScaleIgnoresMissing_data();
  void automaticScaleIgnoresMissing();
  void decimatedDrawsTheSamePixels_data();
  void decimatedDrawsTheSamePixels();
  void oneSampleSpikeSurvivesDecimation();
  void mappingRoundTrip();
  void mousePressGivesDataCoordinates();
  void cursorIsAnOverlay();
  void writesPngAndPdf();
};

void ChartTest::missingPointBreaksTheLine() {
  ChartModel m = plainModel(0, 10, 0, 10);
  Curve c;
  c.colour = kCurveColour;
  c.x = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  c.y = {5, 5, 5, 5, 5, kMissing, 5, 5, 5, 5, 5};
  m.curves.push_back(c);
  // The 400x300 image and the mapping from layoutChart use the same rectangle and font, so pixel
  // positions from the mapping point into the rendered image.
  const QImage image = renderImage(m, QSize(400, 300));
  const ChartMapping map = layoutChart(m, QRectF(0, 0, 400, 300), QFont());
  const int row = static_cast<int>(std::floor(map.pixelY(5)));
  const int leftEnd = static_cast<int>(std::floor(map.pixelX(4)));
  const int rightStart = static_cast<int>(std::floor(map.pixelX(6)));
  QVERIFY(isCurvePixel(image, leftEnd, row));
  QVERIFY(isCurvePixel(image, rightStart, row));
  // The two-pixel margin at each side leaves room for the line ends at x = 4 and x = 6; everything
  // between them on row y = 5 must be background.
  for (int x = leftEnd + 2; x <= rightStart - 2; ++x)
    QVERIFY2(image.pixelColor(x, row) == paletteColour(m.background),
             qPrintable(QString("column %1 is drawn").arg(x)));
  // The two pieces are separate polylines, and the missing sample is in neither.
  const auto pieces = curvePolylines(c, map, Decimation::None);
  QCOMPARE(pieces.size(), std::size_t{2});
  QCOMPARE(pieces[0].size(), 5);
  QCOMPARE(pieces[1].size(), 5);
}

void ChartTest::automaticScaleIgnoresMissing_data() {
  QTest::addColumn<std::vector<double>>("ys");
  QTest::addColumn<double>("yMin");
  QTest::addColumn<double>("yMax");
  QTest::newRow("missing in the middle") << std::vector<double>{1, kMissing, 3} << 1.0 << 3.0;
  QTest::newRow("missing first and last") << std::vector<double>{kMissing, 2, 7, kMissing} << 2.0 << 7.0;
  QTest::newRow("negative values stay") << std::vector<double>{-5, kMissing, 4} << -5.0 << 4.0;
  // Nothing drawable: the manual range (0..1) stands.
  QTest::newRow("all missing") << std::vector<double>{kMissing, kMissing} << 0.0 << 1.0;
}

void ChartTest::automaticScaleIgnoresMissing() {
  QFETCH(std::vector<double>, ys);
  QFETCH(double, yMin);
  QFETCH(double, yMax);
  ChartModel m = plainModel(0, 1, 0, 1);
  // Only the y axis scales itself; x keeps its fixed 0..1 range.
  m.yAxis.automatic = true;
  Curve c;
  c.y = ys;
  for (std::size_t i = 0; i < ys.size(); ++i) c.x.push_back(static_cast<double>(i));
  m.curves.push_back(c);
  const Scales s = m.scales();
  QCOMPARE(s.yMin, yMin);
  QCOMPARE(s.yMax, yMax);
}

void ChartTest::decimatedDrawsTheSamePixels_data() {
  QTest::addColumn<double>("xMin");
  QTest::addColumn<double>("xMax");
  QTest::addColumn<int>("thickness");
  QTest::addColumn<bool>("gaps");
  QTest::newRow("whole curve") << 0.0 << 1000.0 << 1 << false;
  QTest::newRow("zoomed, points off both sides") << 300.0 << 420.0 << 1 << false;
  QTest::newRow("with missing stretches") << 0.0 << 1000.0 << 1 << true;
  QTest::newRow("thick line") << 0.0 << 1000.0 << 2 << false;
}

void ChartTest::decimatedDrawsTheSamePixels() {
  QFETCH(double, xMin);
  QFETCH(double, xMax);
  QFETCH(int, thickness);
  QFETCH(bool, gaps);
  ChartModel m = plainModel(xMin, xMax, 0, 100);
  // 200,000 samples spread over an 800-pixel-wide image put hundreds of samples in each pixel
  // column, which is what makes decimation matter.
  Curve c = wavyCurve(200'000, 1000.0);
  c.thickness = thickness;
  if (gaps)
    for (std::size_t i = 50'000; i < 200'000; i += 37'000) c.y[i] = c.y[i + 1] = kMissing;
  m.curves.push_back(c);
  const QSize size(800, 400);
  const QImage decimated = renderImage(m, size, RenderOptions{Decimation::PerColumn, QFont()});
  const QImage full = renderImage(m, size, RenderOptions{Decimation::None, QFont()});
  // Decimation only counts as correct if it changes no pixel at all compared with drawing every
  // sample.
  QCOMPARE(differingPixels(decimated, full), 0);

  // And it really is decimated: at most four points per pixel column, plus the ends.
  const ChartMapping map = layoutChart(m, QRectF(QPointF(0, 0), QSizeF(size)), QFont());
  qsizetype points = 0;
  for (const QPolygonF& p : curvePolylines(c, map, Decimation::PerColumn)) points += p.size();
  // For a plot 700 pixels wide the bound is 4 * 701 + 16 = 2,820 points, far below the 200,000
  // samples put in.
  QVERIFY2(points <= 4 * (map.plot().width() + 1) + 16, qPrintable(QString::number(points)));
}

// With a million samples over a 640-pixel image, each column holds more than 1,500 samples, and
// the single spike to 90 must still reach the top.
void ChartTest::oneSampleSpikeSurvivesDecimation() {
  ChartModel m = plainModel(0, 1'000'000, 0, 100);
  Curve c;
  c.colour = kCurveColour;
  c.x.resize(1'000'000);
  c.y.assign(1'000'000, 10.0);
  for (std::size_t i = 0; i < c.x.size(); ++i) c.x[i] = static_cast<double>(i);
  const std::size_t spike = 612'345;
  c.y[spike] = 90.0;
  m.curves.push_back(c);
  const QSize size(640, 360);
  const QImage image = renderImage(m, size);
  const ChartMapping map = layoutChart(m, QRectF(QPointF(0, 0), QSizeF(size)), QFont());
  const int col = static_cast<int>(std::floor(map.pixelX(static_cast<double>(spike))));
  const int top = static_cast<int>(std::floor(map.pixelY(90.0)));
  const int mid = static_cast<int>(std::floor(map.pixelY(50.0)));
  // Both the top at 90 and the point at 50 lie in the spike's column, so the line really rises
  // through it there.
  QVERIFY(isCurvePixel(image, col, top));
  QVERIFY(isCurvePixel(image, col, mid));
  // Away from the spike the line stays at 10.
  QVERIFY(!isCurvePixel(image, col - 20, top));
}

void ChartTest::mappingRoundTrip() {
  // Scales are given as x from -20 to 180 and y from 1500 to 7000, over a plot rectangle that
  // starts at (60, 20) and is 700 by 500 pixels.
  const ChartMapping map(QRectF(60, 20, 700, 500), Scales{-20, 180, 1500, 7000});
  for (const QPointF data : {QPointF(-20, 1500), QPointF(180, 7000), QPointF(33.3, 4321.5)}) {
    const QPointF back = map.toData(map.toPixel(data));
    QVERIFY(qAbs(back.x() - data.x()) < 1e-9);
    QVERIFY(qAbs(back.y() - data.y()) < 1e-9);
  }
  // Corners of the plot are the axis ends; pixel y grows downwards.
  QCOMPARE(map.toPixel(QPointF(-20, 1500)), QPointF(60, 520));
  QCOMPARE(map.toPixel(QPointF(180, 7000)), QPointF(760, 20));
}

void ChartTest::mousePressGivesDataCoordinates() {
  ChartWidget w;
  ChartModel m = plainModel(0, 10, 0, 100);
  Curve c;
  c.colour = kCurveColour;
  c.x = {2, 5, 8};
  c.y = {20, 50, 80};
  m.curves.push_back(c);
  w.setModel(m);
  w.resize(500, 300);
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));

  QSignalSpy pressed(&w, &ChartWidget::plotPressed);
  QSignalSpy released(&w, &ChartWidget::plotReleased);
  QSignalSpy clicked(&w, &ChartWidget::pointClicked);
  // The press is made on the middle point (5, 50), which is index 1 of curve 0.
  const QPoint onPoint = w.dataToPixel(QPointF(5, 50)).toPoint();
  QTest::mousePress(&w, Qt::LeftButton, {}, onPoint);
  QTest::mouseRelease(&w, Qt::LeftButton, {}, onPoint);
  QCOMPARE(pressed.count(), 1);
  QCOMPARE(released.count(), 1);
  const QPointF data = pressed.at(0).at(1).toPointF();
  // One pixel's width or height in data units is the tolerance, since the click position was
  // rounded to a whole pixel.
  const double xPerPixel = 10.0 / w.plotRect().width();
  const double yPerPixel = 100.0 / w.plotRect().height();
  QVERIFY2(qAbs(data.x() - 5) <= xPerPixel && qAbs(data.y() - 50) <= yPerPixel,
           qPrintable(QString("%1, %2").arg(data.x()).arg(data.y())));
  QCOMPARE(pressed.at(0).at(2).value<Qt::MouseButton>(), Qt::LeftButton);
  QCOMPARE(clicked.count(), 1);
  QCOMPARE(clicked.at(0).at(0).toInt(), 0);
  QCOMPARE(clicked.at(0).at(1).toInt(), 1);

  // Empty plot: a press but no point; outside the plot (the label margin): nothing.
  QTest::mousePress(&w, Qt::LeftButton, {}, w.dataToPixel(QPointF(5, 95)).toPoint());
  QCOMPARE(pressed.count(), 2);
  QCOMPARE(clicked.count(), 1);
  // Pixel (2, 2) is in the margin outside the plot, so no signal fires.
  QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(2, 2));
  QCOMPARE(pressed.count(), 2);
}

// The model has no curves, so before a cursor is set the pixel at x = 3 shows palette colour 15,
// and it must show 15 again after clearCursors.
void ChartTest::cursorIsAnOverlay() {
  ChartWidget w;
  w.setModel(plainModel(0, 10, 0, 100));
  w.resize(400, 300);
  const int col = static_cast<int>(std::floor(w.dataToPixel(QPointF(3, 0)).x()));
  const int row = static_cast<int>(w.plotRect().center().y());
  QCOMPARE(w.grab().toImage().pixelColor(col, row), paletteColour(15));
  // Setting a cursor at x = 3 in colour 12 changes that pixel, and clearing it must restore the
  // earlier colour.
  w.setCursors({3.0}, 12);
  QCOMPARE(w.grab().toImage().pixelColor(col, row), paletteColour(12));
  w.clearCursors();
  QCOMPARE(w.grab().toImage().pixelColor(col, row), paletteColour(15));
}

void ChartTest::writesPngAndPdf() {
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  ChartModel m = plainModel(0, 1000, 0, 100);
  m.title = "Engine RPM";
  m.xAxis.title = "Time (sec)";
  m.yAxis.title = "RPM";
  m.curves.push_back(wavyCurve(20'000, 1000.0));
  // Text, a box and a line are added on top of the 20,000-sample curve and the titles, so the file
  // writers are tested with each kind of drawing.
  m.drawText(QPointF(100, 90), "Lap 1", 90.0, 1, QFont());
  m.drawBox(QPointF(200, 10), QPointF(300, 20), 2);
  m.drawLine(QPointF(0, 0), QPointF(1000, 100), 5);

  const QString png = dir.filePath("chart.png");
  QVERIFY(savePng(m, QSize(640, 480), png));
  const QImage loaded(png);
  // Reloading the PNG checks that the file holds a real image of the size asked for.
  QCOMPARE(loaded.size(), QSize(640, 480));

  const QString pdf = dir.filePath("chart.pdf");
  QVERIFY(savePdf(m, pdf, "Engine RPM"));
  QFile f(pdf);
  QVERIFY(f.open(QIODevice::ReadOnly));
  // A PDF file starts with "%PDF-", and the 1,000-byte minimum means an almost empty file does not
  // pass.
  QVERIFY(f.read(5) == "%PDF-");
  QVERIFY(f.size() > 1000);
}

QTEST_MAIN(ChartTest)
#include "chart_test.moc"
