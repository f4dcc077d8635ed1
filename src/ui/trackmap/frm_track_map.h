#pragma once
// "Track Map": the map of one lap with its segments, picking a sample, the
// segment editor, saved segment layouts and the animation of the lap.

#include <QMainWindow>
#include <QPointer>

#include <vector>

#include "ui/trackmap/trackmap_session.h"

class QListWidget;
class QFrame;
class QSpinBox;
class QTimer;

namespace vnx::ui {

// The picture: paints the map and reports clicks as samples.
class MapView : public QWidget {
  Q_OBJECT
 public:
  MapView(TrackMapSession& session, QWidget* parent);
  std::vector<int> ends;
  int marker = 0;  // the animation's sample; 0 = the selected one
  // The sample nearest to a pixel; 0 without a map.
  int sampleAt(QPointF pixel) const;
  QPointF pixelOf(int sample) const;

 signals:
  void picked(int sample, Qt::MouseButton button);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  TrackMapSession& session_;
};

class frmTrackMap : public QMainWindow {
  Q_OBJECT
 public:
  frmTrackMap(TrackMapSession& session, QWidget* parent);

  MapView* view() const { return view_; }
  QListWidget* segmentList() const { return segmentText_; }
  QListWidget* savedList() const { return saved_; }
  bool editing() const { return editing_; }
  const std::vector<int>& ends() const { return view_->ends; }

  // The menus (public for keyboard use and tests).
  bool makeMap();
  // The map again from the current test: the editor and the animation end
  // without keeping anything.
  bool reload();
  void findSegments(bool ask);
  void showSegments();
  void editSegments();
  void doneEditing(bool keep);
  void saveLayout();
  void showSavedList(bool deleting);
  void pickSaved(const QString& name);
  void closeSavedList();
  void pick(int sample, Qt::MouseButton button);
  void animate();
  void setAnimationDelay(double delay);
  double animationDelay() const { return animationDelay_; }

 private:
  void storeSegments();
  void refreshList();
  void step();

  TrackMapSession& session_;
  MapView* view_ = nullptr;
  QSpinBox* lap_ = nullptr;
  QFrame* segmentPanel_ = nullptr;
  QListWidget* segmentText_ = nullptr;
  QFrame* savedPanel_ = nullptr;
  QListWidget* saved_ = nullptr;
  QTimer* timer_ = nullptr;
  std::vector<int> before_;  // the ends when the editor opened
  bool editing_ = false;
  bool deleting_ = false;
  double animationDelay_ = 1000;
  int animStart_ = 0;
};

// Called whenever the main window refreshes: when the current test is no
// longer the one the Track Map and Friction Circle windows show (another test,
// or its data or laps rewritten), open windows are reloaded from it, or
// closed when it has no map.
void followCurrentTest(QWidget* mainWindow);

// Opens (or raises) the Track Map window of the main window's session.
frmTrackMap* openTrackMap(QWidget* mainWindow, shell::AppState& state, common::Prompts& prompts);

}  // namespace vnx::ui
