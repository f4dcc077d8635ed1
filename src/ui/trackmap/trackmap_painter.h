#pragma once
// Drawing the track map and the friction circle with the chart's painter, so
// that the windows, the panel strip and the command line's PNG look alike.

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <vector>

#include "core/trackmap/track_map.h"

namespace vnx::ui {

struct MapPicture {
  const trackmap::TrackMap* map = nullptr;
  std::vector<int> segmentEnds;
  int selected = 0;  // 0 none
  int background = 0;
};

// The map's data-to-pixel transform: the extremes with 50 ft on every side,
// equal units on both axes, north up.
struct MapTransform {
  double scale = 1, originX = 0, originY = 0;
  QPointF toPixel(double x, double y) const { return {originX + x * scale, originY - y * scale}; }
  QPointF toData(QPointF p) const { return {(p.x() - originX) / scale, (originY - p.y()) / scale}; }
};
MapTransform mapTransform(const trackmap::TrackMap& map, const QRectF& target);
void paintTrackMap(QPainter& painter, const QRectF& target, const MapPicture& picture);

struct FrictionPicture {
  const std::vector<double>* lateral = nullptr;  // samples 0..N; sample 0 is not drawn
  const std::vector<double>* longitudinal = nullptr;
  double gmax = 1.5;
  int selected = 0;
  int lap = 0;
  int background = 0;
};
// Equal units, centred on (0, 0), the shorter side spanning 1.65 + 2 gmax g.
MapTransform frictionTransform(double gmax, const QRectF& target);
void paintFrictionCircle(QPainter& painter, const QRectF& target, const FrictionPicture& picture);

QImage renderTrackMap(const MapPicture& picture, QSize size);
QImage renderFrictionCircle(const FrictionPicture& picture, QSize size);

}  // namespace vnx::ui
