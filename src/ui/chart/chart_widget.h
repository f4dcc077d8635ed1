#pragma once
// A chart on screen. The drawn plot is cached; cursors and the rubber band are
// painted over the cache, so moving them never redraws the curves.

#include <QColor>
#include <QImage>
#include <QPicture>
#include <QWidget>

#include <optional>
#include <vector>

#include "ui/chart/chart_model.h"
#include "ui/chart/chart_painter.h"

namespace vnx::chart {

class ChartWidget : public QWidget {
  Q_OBJECT

 public:
  explicit ChartWidget(QWidget* parent = nullptr);

  const ChartModel& model() const { return model_; }
  // Edit in place, then call redraw().
  ChartModel& editModel() { return model_; }
  void setModel(ChartModel model);
  void redraw();

  void setDecimation(Decimation decimation);

  // Overlays, in data coordinates.
  void setCursors(std::vector<double> xs, int colour = 12);
  const std::vector<double>& cursors() const { return cursorXs_; }
  void clearCursors();
  void setRubberBand(QPointF corner1, QPointF corner2, int colour = 8);
  void clearRubberBand();
  std::optional<QRectF> rubberBand() const { return band_; }

  // Pixel <-> data for the widget's current size.
  ChartMapping mapping() const;
  QRectF plotRect() const { return mapping().plot(); }
  QPointF dataToPixel(QPointF data) const { return mapping().toPixel(data); }
  QPointF pixelToData(QPointF pixel) const { return mapping().toData(pixel); }

  // The curve point drawn nearest to pixel, within radius pixels.
  std::optional<CurvePoint> pointNear(QPointF pixel, double radius = 6.0) const;

  // Width of a text in data x units, as the chart would draw it.
  double textWidthInData(const QString& text, const QFont& font) const;

  // The chart without overlays, into a rectangle of any painter (printer page)
  // or as a picture the printout plays back.
  void renderInto(QPainter& painter, const QRectF& target) const;
  QPicture picture(QSize size) const;

 signals:
  void plotPressed(QPointF pixel, QPointF data, Qt::MouseButton button,
                   Qt::KeyboardModifiers modifiers);
  void plotReleased(QPointF pixel, QPointF data, Qt::MouseButton button,
                    Qt::KeyboardModifiers modifiers);
  void plotMoved(QPointF pixel, QPointF data, Qt::MouseButtons buttons,
                 Qt::KeyboardModifiers modifiers);
  void pointClicked(int curve, int point);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  RenderOptions options() const;
  void ensureCache();
  bool overPlot(QPointF pixel) const;

  ChartModel model_;
  Decimation decimation_ = Decimation::PerColumn;
  QImage cache_;
  bool stale_ = true;
  bool pressedInPlot_ = false;
  std::vector<double> cursorXs_;
  int cursorColour_ = 12;
  std::optional<QRectF> band_;
  int bandColour_ = 8;
};

}  // namespace vnx::chart
