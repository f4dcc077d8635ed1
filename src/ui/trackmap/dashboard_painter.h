#pragma once
// The dashboard panel of the graph screen's strip: a speed gauge over an
// engine-RPM bar, brake and throttle bars with the lap number, and the shock
// movement seen from the rear with the steering wheel.

#include <QPainter>
#include <QRectF>

#include "core/trackmap/track_map.h"

namespace vnx::ui {

struct DashboardPicture {
  const trackmap::DashboardSeries* series = nullptr;
  int sample = 0;
  int lap = 0;
  bool steeringReversed = false;  // track-map setting 3
  int background = 0;
};

void paintDashboard(QPainter& painter, const QRectF& target, const DashboardPicture& picture);

}  // namespace vnx::ui
