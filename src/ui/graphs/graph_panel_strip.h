#pragma once
// The graph screen's panel strip: the map, the friction circle and the
// dashboard of the map lap drawn at one sample, with the buttons Off, Run
// (Stop while running), Options and Help.

#include <QWidget>

#include <optional>

#include "core/common/prompts.h"
#include "core/reduction/output_builder.h"
#include "core/trackmap/track_map.h"

class QPushButton;

namespace vnx::graphs {

class GraphPanelStrip : public QWidget {
  Q_OBJECT

 public:
  enum Panel { Map, Friction, Dashboard };

  explicit GraphPanelStrip(QWidget* parent = nullptr);

  // The lap's map, friction-circle points and dashboard series from test;
  // false (after the map's message) when no map can be made.
  bool build(reduction::OutputTest& test, int lap, common::Prompts& prompts);
  bool ready() const { return data_.has_value(); }
  const trackmap::MapData* data() const { return data_ ? &*data_ : nullptr; }
  int lap() const { return data_ ? data_->lap : 0; }

  void setGmax(double gmax);
  void setSteeringReversed(bool reversed);
  void setBackground(int background);
  // Draws the three panels at a sample (1..N).
  void showSample(int sample);
  int sample() const { return sample_; }
  void setRunning(bool running);

  QWidget* panel(Panel which) const { return panels_[which]; }
  QPushButton* runButton() const { return run_; }
  // The sample nearest a pixel of the map or friction panel; 0 for none.
  int sampleAt(Panel which, QPointF pixel) const;
  QPointF pixelOf(Panel which, int sample) const;

 signals:
  void picked(int sample);
  void offClicked();
  void runClicked();
  void optionsClicked();
  void helpClicked();

 private:
  friend class StripPanel;
  void paintPanel(Panel which, QPainter& painter, const QRectF& area) const;

  QWidget* panels_[3] = {};
  QPushButton* run_ = nullptr;
  std::optional<trackmap::MapData> data_;
  std::optional<trackmap::TrackMap> map_;
  trackmap::DashboardSeries dashboard_;
  double gmax_ = 1.5;
  bool steeringReversed_ = false;
  int background_ = 0;
  int sample_ = 0;
};

}  // namespace vnx::graphs
