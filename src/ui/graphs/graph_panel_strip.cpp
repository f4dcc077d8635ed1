/*
 * Shows three pictures of one lap side by side (track map, friction circle and dashboard), next to
 * Off, Run, Options and Help buttons. build fetches a test lap's map data, the map and the
 * dashboard series. Each StripPanel paints by calling back into paintPanel and turns a left click
 * into a sample through sampleAt, emitted as picked. The selected sample, gmax, background and
 * steering flag belong to the strip; each setter stores its value and repaints the panels that use
 * it. pixelOf maps a sample back to a pixel on the map or friction picture.
 */
#include "ui/graphs/graph_panel_strip.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/trackmap/dashboard_painter.h"
#include "ui/trackmap/trackmap_painter.h"

namespace vnx::graphs {

namespace tm = trackmap;

// One picture of the strip; paints through the strip and reports clicks.
class StripPanel : public QWidget {
 public:
  StripPanel(GraphPanelStrip* strip, GraphPanelStrip::Panel which)
      : QWidget(strip), strip_(strip), which_(which) {
    // The name array is indexed by the panel value, so it follows the order of Map, Friction and
    // Dashboard.
    static const char* kNames[] = {"picStripMap", "picStripFriction", "picStripDashboard"};
    setObjectName(QString::fromLatin1(kNames[which]));
    setMinimumSize(40, 30);
    // Only the map and friction pictures resolve clicks to a sample, so the dashboard keeps the
    // normal cursor.
    if (which != GraphPanelStrip::Dashboard) setCursor(Qt::CrossCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    strip_->paintPanel(which_, painter, QRectF(rect()));
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    // Sample 0 means nothing was hit and is not emitted; the dashboard always yields 0.
    if (const int sample = strip_->sampleAt(which_, event->position()); sample > 0)
      emit strip_->picked(sample);
  }

 private:
  GraphPanelStrip* strip_;
  GraphPanelStrip::Panel which_;
};

GraphPanelStrip::GraphPanelStrip(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("panelStrip"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(4);
  panels_[Map] = new StripPanel(this, Map);
  panels_[Friction] = new StripPanel(this, Friction);
  panels_[Dashboard] = new StripPanel(this, Dashboard);
  // Stretch factors 3:2:5 share the width between map, friction circle and dashboard; the button
  // column gets no stretch.
  layout->addWidget(panels_[Map], 3);
  layout->addWidget(panels_[Friction], 2);
  layout->addWidget(panels_[Dashboard], 5);
  auto* buttons = new QVBoxLayout;
  buttons->setSpacing(2);
  auto button = [&](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumHeight(18);
    b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    buttons->addWidget(b);
    return b;
  };
  connect(button("cmdStripOff", tr("Off")), &QPushButton::clicked, this,
          &GraphPanelStrip::offClicked);
  run_ = button("cmdStripRun", tr("Run"));
  connect(run_, &QPushButton::clicked, this, &GraphPanelStrip::runClicked);
  connect(button("cmdStripOptions", tr("Options")), &QPushButton::clicked, this,
          &GraphPanelStrip::optionsClicked);
  connect(button("cmdStripHelp", tr("Help")), &QPushButton::clicked, this,
          &GraphPanelStrip::helpClicked);
  layout->addLayout(buttons, 0);
}

bool GraphPanelStrip::build(reduction::OutputTest& test, int lap, common::Prompts& prompts) {
  // Cleared before the fetch, so a failure leaves the panels with no data and the selection at 0.
  data_.reset();
  map_.reset();
  sample_ = 0;
  auto data = tm::requestMapData(test, lap, prompts);
  if (!data.data) {
    // Each failure shows a warning and returns false, with the strip left empty.
    prompts.message(" ", tm::makeMapErrorText(data.error), common::Icon::Warning);
    return false;
  }
  auto made = tm::makeMap(*data.data);
  if (!made.map) {
    prompts.message(" ", tm::makeMapErrorText(made.error), common::Icon::Warning);
    return false;
  }
  // The dashboard uses the lap recorded in the returned data.
  dashboard_ = tm::dashboardSeries(test, data.data->lap, prompts);
  data_ = std::move(data.data);
  map_ = std::move(made.map);
  // Repainted only once data, map and dashboard are all in place.
  for (QWidget* p : panels_) p->update();
  return true;
}

void GraphPanelStrip::setGmax(double gmax) {
  gmax_ = gmax;
  panels_[Friction]->update();
}

void GraphPanelStrip::setSteeringReversed(bool reversed) {
  steeringReversed_ = reversed;
  panels_[Dashboard]->update();
}

void GraphPanelStrip::setBackground(int background) {
  background_ = background;
  for (QWidget* p : panels_) p->update();
}

void GraphPanelStrip::showSample(int sample) {
  // Clamped to the range 0 to lastSample; it is always 0 while nothing is built.
  sample_ = data_ ? std::clamp(sample, 0, data_->lastSample()) : 0;
  for (QWidget* p : panels_) p->update();
}

void GraphPanelStrip::setRunning(bool running) {
  run_->setText(running ? tr("Stop") : tr("Run"));
}

int GraphPanelStrip::sampleAt(Panel which, QPointF pixel) const {
  if (!map_ || !data_) return 0;
  // Each panel's own rectangle is used, so the transform matches the area that paintPanel was
  // given for it.
  const QRectF area(panels_[which]->rect());
  if (which == Map) {
    const QPointF d = ui::mapTransform(*map_, area).toData(pixel);
    // The map picks from the map's x/y points, and the friction circle from lateral and
    // longitudinal G scaled by gmax.
    return tm::pickSample(map_->x, map_->y, d.x(), d.y());
  }
  if (which == Friction) {
    const QPointF g = ui::frictionTransform(gmax_, area).toData(pixel);
    return tm::pickSample(data_->latG, data_->longG, g.x(), g.y());
  }
  return 0;
}

QPointF GraphPanelStrip::pixelOf(Panel which, int sample) const {
  // No map or data, a sample below 1 or one past the last gives an empty point, so sample 0 counts
  // as none.
  if (!map_ || !data_ || sample < 1 || sample > data_->lastSample()) return {};
  const auto k = static_cast<std::size_t>(sample);
  const QRectF area(panels_[which]->rect());
  if (which == Map) return ui::mapTransform(*map_, area).toPixel(map_->x[k], map_->y[k]);
  if (which == Friction)
    return ui::frictionTransform(gmax_, area).toPixel(data_->latG[k], data_->longG[k]);
  return {};
}

void GraphPanelStrip::paintPanel(Panel which, QPainter& painter, const QRectF& area) const {
  if (which == Map) {
    ui::MapPicture p;
    // Null while no map is built.
    p.map = map_ ? &*map_ : nullptr;
    p.selected = sample_;
    p.background = background_;
    ui::paintTrackMap(painter, area, p);
  } else if (which == Friction) {
    ui::FrictionPicture p;
    if (data_) {
      p.lateral = &data_->latG;
      p.longitudinal = &data_->longG;
      p.lap = data_->lap;
    }
    p.gmax = gmax_;
    p.selected = sample_;
    p.background = background_;
    ui::paintFrictionCircle(painter, area, p);
  } else {
    ui::DashboardPicture p;
    // The series is passed only while lap data exists; otherwise the pointer is null.
    p.series = data_ ? &dashboard_ : nullptr;
    p.sample = sample_;
    p.lap = lap();
    p.steeringReversed = steeringReversed_;
    p.background = background_;
    ui::paintDashboard(painter, area, p);
  }
}

}  // namespace vnx::graphs
