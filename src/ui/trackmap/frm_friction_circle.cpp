/*
 * Shows the friction circle for the lap built in the shared TrackMapSession. FrictionView paints
 * lateral against longitudinal g through paintFrictionCircle and maps clicks back to samples with
 * frictionTransform and pickSample. The window follows the session: selectedChanged moves the
 * view's marker, and rebuilt clears it and renews the lap label. openFrictionCircle keeps a single
 * window per main window and builds the session itself only when no track map window exists.
 */
#include "ui/print/print_window.h"
#include "ui/trackmap/frm_friction_circle.h"

#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/trackmap/frm_track_map.h"
#include "ui/trackmap/trackmap_painter.h"

namespace vnx::ui {

FrictionView::FrictionView(TrackMapSession& session, QWidget* parent)
    : QWidget(parent), session_(session) {
  setObjectName(QStringLiteral("picFriction"));
  setMinimumSize(160, 160);
  setCursor(Qt::CrossCursor);
}

// Returns 0, meaning no pick, until the session is built; the pixel goes back through the same
// transform used for painting before the nearest sample is chosen.
int FrictionView::sampleAt(QPointF pixel) const {
  if (!session_.ready()) return 0;
  const QPointF g = frictionTransform(session_.gmax(), QRectF(rect())).toData(pixel);
  return trackmap::pickSample(session_.data().latG, session_.data().longG, g.x(), g.y());
}

QPointF FrictionView::pixelOf(int sample) const {
  if (!session_.ready()) return {};
  const auto k = static_cast<std::size_t>(sample);
  const auto& d = session_.data();
  // A negative sample turns into a huge unsigned index, so it also falls here and gives a null
  // point.
  if (k >= d.latG.size()) return {};
  return frictionTransform(session_.gmax(), QRectF(rect())).toPixel(d.latG[k], d.longG[k]);
}

void FrictionView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  FrictionPicture p;
  if (session_.ready()) {
    p.lateral = &session_.data().latG;
    p.longitudinal = &session_.data().longG;
    p.lap = session_.lap();
  }
  p.gmax = session_.gmax();
  // A non-zero marker, set by the session's signals or the map's animation, is shown in place of
  // the session's selection.
  p.selected = marker > 0 ? marker : session_.selected();
  paintFrictionCircle(painter, QRectF(rect()), p);
}

void FrictionView::mousePressEvent(QMouseEvent* event) {
  const int sample = sampleAt(event->position());
  // A click on no sample changes nothing; otherwise the marker is cleared so the session's
  // selection shows.
  if (sample > 0) {
    marker = 0;
    session_.select(sample);
  }
}

frmFrictionCircle::frmFrictionCircle(TrackMapSession& session, QWidget* parent)
    : QMainWindow(parent), session_(session) {
  setObjectName(QStringLiteral("frmFrictionCircle"));
  setWindowTitle(QStringLiteral("Friction Circle"));
  setAttribute(Qt::WA_DeleteOnClose);
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  lap_ = new QLabel(central);
  lap_->setObjectName(QStringLiteral("lblLap"));
  layout->addWidget(lap_);
  view_ = new FrictionView(session_, central);
  layout->addWidget(view_, 1);
  setCentralWidget(central);
  menuBar()->addAction(QStringLiteral("Print"), this, [this] { ui::printWindow(this, nullptr); });
  menuBar()->addAction(QStringLiteral("Print Setup"), this,
                       [this] { ui::printerSetupFor(this, nullptr); });
  // The map window's animation emits this signal too, so the circle's marker follows it.
  connect(&session_, &TrackMapSession::selectedChanged, this, [this](int sample) {
    view_->marker = sample;
    view_->update();
  });
  connect(&session_, &TrackMapSession::rebuilt, this, [this] {
    view_->marker = 0;
    lap_->setText(QStringLiteral("Lap %1").arg(session_.lap()));
    view_->update();
  });
  resize(520, 560);
}

bool frmFrictionCircle::build() {
  // Builds only when the session is not ready, so a lap already built by the map window is kept.
  const bool ok = session_.ready() || session_.build(session_.lap());
  lap_->setText(QStringLiteral("Lap %1").arg(session_.lap()));
  view_->update();
  return ok;
}

frmFrictionCircle* openFrictionCircle(QWidget* mainWindow, shell::AppState& state,
                                      common::Prompts& prompts) {
  TrackMapSession* session = TrackMapSession::of(mainWindow, state, prompts);
  // A window already open is brought to the front instead of a second one being made.
  if (auto* open = mainWindow->findChild<frmFrictionCircle*>()) {
    open->raise();
    open->activateWindow();
    return open;
  }
  // Without the map window open, the circle shows the current test afresh.
  if (!mainWindow->findChild<frmTrackMap*>() && !session->build(session->lap())) return nullptr;
  auto* window = new frmFrictionCircle(*session, mainWindow);
  // The window becomes top-level but stays a child of the main window, so findChild still finds it
  // and it is deleted with its parent.
  window->setWindowFlag(Qt::Window);
  window->build();
  window->show();
  return window;
}

}  // namespace vnx::ui
