#pragma once
// "Friction Circle": lateral against longitudinal acceleration over the map
// lap, the selected sample marked; a click picks the nearest sample.

#include <QMainWindow>

#include "ui/trackmap/trackmap_session.h"

class QLabel;

namespace vnx::ui {

class FrictionView : public QWidget {
  Q_OBJECT
 public:
  FrictionView(TrackMapSession& session, QWidget* parent);
  int marker = 0;
  int sampleAt(QPointF pixel) const;
  QPointF pixelOf(int sample) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TrackMapSession& session_;
};

class frmFrictionCircle : public QMainWindow {
  Q_OBJECT
 public:
  frmFrictionCircle(TrackMapSession& session, QWidget* parent);
  FrictionView* view() const { return view_; }
  bool build();

 private:
  TrackMapSession& session_;
  FrictionView* view_ = nullptr;
  QLabel* lap_ = nullptr;
};

frmFrictionCircle* openFrictionCircle(QWidget* mainWindow, shell::AppState& state,
                                      common::Prompts& prompts);

}  // namespace vnx::ui
