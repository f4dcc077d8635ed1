/*
 * Runs the Track Map window on a TrackMapSession shared with the friction circle. MapView draws
 * the lap's path with segment ends and the selected sample, and reports clicks as picked samples
 * with their mouse button. frmTrackMap builds the map for the lap in the spin box, lets the user
 * find, edit, save and reopen segment layouts, and animates a marker around the lap. Segment ends
 * live in view_->ends, and each accepted change goes through storeSegments, which writes them into
 * the test specs and saves the spec file. followCurrentTest keeps open windows in step after the
 * current test changes.
 */
#include "ui/print/print_window.h"
#include "ui/trackmap/frm_track_map.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "core/common/number_text.h"
#include "core/store/spec_file.h"
#include "core/trackmap/segments.h"
#include "ui/text_codec.h"
#include "ui/trackmap/frm_friction_circle.h"
#include "ui/trackmap/trackmap_painter.h"

namespace vnx::ui {

namespace tm = trackmap;

namespace {

// Layout names and list lines are Windows-1252 bytes; this decodes them for the list widgets.
QString qs(std::string_view s) {
  return fromCp1252(std::string(s));
}

constexpr std::string_view kEditHelp =
    "When you are finished with your changes, click on the 'Done' button above the list of "
    "segments to save your changes.\r\nClick (left click) on Track Map to assign new segments.  "
    "Right click on existing segments to delete them.";
constexpr std::string_view kFindQuestion =
    "This command has the program automatically find segments, and WILL ERASE any existing "
    "segments you may have set.\r\n\r\nDo you want to continue?";

}  // namespace

MapView::MapView(TrackMapSession& session, QWidget* parent) : QWidget(parent), session_(session) {
  setObjectName(QStringLiteral("picMap"));
  setMinimumSize(160, 120);
  setCursor(Qt::CrossCursor);
}

// Returns 0 while no map is built; the click goes back through the same transform the painter
// uses.
int MapView::sampleAt(QPointF pixel) const {
  const auto* map = session_.map();
  if (!map) return 0;
  const QPointF d = mapTransform(*map, QRectF(rect())).toData(pixel);
  return tm::pickSample(map->x, map->y, d.x(), d.y());
}

QPointF MapView::pixelOf(int sample) const {
  const auto* map = session_.map();
  if (!map || sample < 0 || static_cast<std::size_t>(sample) >= map->x.size()) return {};
  const auto k = static_cast<std::size_t>(sample);
  return mapTransform(*map, QRectF(rect())).toPixel(map->x[k], map->y[k]);
}

void MapView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  MapPicture picture;
  picture.map = session_.map();
  picture.segmentEnds = ends;
  // A non-zero marker, set during animation, wins over the session's selection.
  picture.selected = marker > 0 ? marker : session_.selected();
  paintTrackMap(painter, QRectF(rect()), picture);
}

void MapView::mousePressEvent(QMouseEvent* event) {
  const int sample = sampleAt(event->position());
  // The button travels with the sample so pick can tell a right-click delete from a left-click
  // insert.
  if (sample > 0) emit picked(sample, event->button());
}

frmTrackMap::frmTrackMap(TrackMapSession& session, QWidget* parent)
    : QMainWindow(parent), session_(session) {
  setObjectName(QStringLiteral("frmTrackMap"));
  setWindowTitle(QStringLiteral("Track Map"));
  setAttribute(Qt::WA_DeleteOnClose);

  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Lap"), central));
  lap_ = new QSpinBox(central);
  lap_->setObjectName(QStringLiteral("spnLap"));
  // The upper limit is replaced by the session's lap count on each makeMap.
  lap_->setRange(1, 1000);
  top->addWidget(lap_);
  top->addStretch();
  outer->addLayout(top);

  auto* row = new QHBoxLayout;
  view_ = new MapView(session_, central);
  row->addWidget(view_, 1);

  segmentPanel_ = new QFrame(central);
  segmentPanel_->setObjectName(QStringLiteral("fraSegments"));
  auto* seg = new QVBoxLayout(segmentPanel_);
  auto* arrows = new QHBoxLayout;
  auto* left = new QPushButton(QStringLiteral("<"), segmentPanel_);
  auto* right = new QPushButton(QStringLiteral(">"), segmentPanel_);
  arrows->addWidget(left);
  arrows->addWidget(right);
  seg->addLayout(arrows);
  auto* done = new QPushButton(QStringLiteral("Done"), segmentPanel_);
  done->setObjectName(QStringLiteral("cmdDone"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), segmentPanel_);
  cancel->setObjectName(QStringLiteral("cmdCancel"));
  seg->addWidget(done);
  seg->addWidget(cancel);
  segmentText_ = new QListWidget(segmentPanel_);
  segmentText_->setObjectName(QStringLiteral("lstSegments"));
  seg->addWidget(segmentText_, 1);
  segmentPanel_->setFixedWidth(150);
  segmentPanel_->hide();
  row->addWidget(segmentPanel_);

  savedPanel_ = new QFrame(central);
  auto* savedLayout = new QVBoxLayout(savedPanel_);
  saved_ = new QListWidget(savedPanel_);
  saved_->setObjectName(QStringLiteral("lstSaved"));
  auto* closeList = new QPushButton(QStringLiteral("Close Saved List"), savedPanel_);
  savedLayout->addWidget(saved_);
  savedLayout->addWidget(closeList);
  savedPanel_->setFixedWidth(180);
  savedPanel_->hide();
  row->addWidget(savedPanel_);
  outer->addLayout(row, 1);
  setCentralWidget(central);

  // "<" and ">" move the segment panel to the map's left or right edge.
  connect(left, &QPushButton::clicked, this, [this, row] {
    // Removing and reinserting at index 0 puts the panel before the map; index 1 puts it right
    // after the map and ahead of the saved list.
    row->removeWidget(segmentPanel_);
    row->insertWidget(0, segmentPanel_);
  });
  connect(right, &QPushButton::clicked, this, [this, row] {
    row->removeWidget(segmentPanel_);
    row->insertWidget(1, segmentPanel_);
  });
  connect(done, &QPushButton::clicked, this, [this] { doneEditing(true); });
  connect(cancel, &QPushButton::clicked, this, [this] { doneEditing(false); });
  connect(closeList, &QPushButton::clicked, this, &frmTrackMap::closeSavedList);
  connect(saved_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { pickSaved(item->text()); });
  connect(saved_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { pickSaved(item->text()); });
  connect(view_, &MapView::picked, this, &frmTrackMap::pick);
  connect(&session_, &TrackMapSession::selectedChanged, view_, [this] { view_->update(); });
  // Rebuilds only when the lap really changed, and only once editing finishes rather than on every
  // step.
  connect(lap_, &QSpinBox::editingFinished, this, [this] {
    if (lap_->value() != session_.lap()) makeMap();
  });

  timer_ = new QTimer(this);
  connect(timer_, &QTimer::timeout, this, &frmTrackMap::step);

  QMenu* animateMenu = menuBar()->addMenu(QStringLiteral("&Animate"));
  // Each click scales the delay by ten; setAnimationDelay turns it into the timer interval.
  animateMenu->addAction(QStringLiteral("Go Faster"), this,
                         [this] { setAnimationDelay(animationDelay_ * 0.1); });
  animateMenu->addAction(QStringLiteral("Go Slower"), this,
                         [this] { setAnimationDelay(animationDelay_ * 10); });
  animateMenu->addAction(QStringLiteral("Do Animation"), this, &frmTrackMap::animate);
  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("Save this Segment Layout"), this, &frmTrackMap::saveLayout);
  file->addAction(QStringLiteral("Open a Saved Segment Layout"), this,
                  [this] { showSavedList(false); });
  file->addAction(QStringLiteral("Delete a Saved Segment Layout"), this,
                  [this] { showSavedList(true); });
  file->addAction(QStringLiteral("Print"), this, [this] { ui::printWindow(this, nullptr); });
  file->addAction(QStringLiteral("Print Setup"), this, [this] { ui::printerSetupFor(this, nullptr); });
  QMenu* segments = menuBar()->addMenu(QStringLiteral("&Segments"));
  segments->addAction(QStringLiteral("Automatically Find Segments"), this,
                      [this] { findSegments(true); });
  segments->addAction(QStringLiteral("Edit Current Segments"), this, &frmTrackMap::editSegments);
  segments->addAction(QStringLiteral("Show Current Segments"), this, &frmTrackMap::showSegments);
  resize(760, 560);
}

bool frmTrackMap::makeMap() {
  const bool ok = session_.build(lap_->value());
  // The maximum follows the lap count, at least 1, and the value is set back to the lap the
  // session actually built, which may differ from the one asked for.
  lap_->setMaximum(std::max(1, session_.lapCount()));
  lap_->setValue(session_.lap());
  // Segment ends come from the test's specs for the built data; a failed build leaves none.
  view_->ends =
      ok ? tm::testSegmentEnds(session_.state().specs, session_.data()) : std::vector<int>{};
  refreshList();
  view_->update();
  return ok;
}

bool frmTrackMap::reload() {
  // Any unfinished edit is cancelled and animation stopped first, because the old ends and marker
  // belong to the previous data.
  if (editing_) doneEditing(false);
  if (timer_->isActive()) timer_->stop();
  view_->marker = 0;
  closeSavedList();
  return makeMap();
}

void frmTrackMap::findSegments(bool ask) {
  if (!session_.ready()) return;
  // ask is false only from showSegments, which calls this when there are no ends to erase.
  if (ask &&
      session_.prompts().ask("Let Program Find Segments?", kFindQuestion, common::Buttons::YesNo,
                             common::Icon::Question) != common::Answer::Yes)
    return;
  view_->ends = tm::findSegmentSamples(session_.data());
  // Found ends are stored and the spec file saved at once.
  storeSegments();
  showSegments();
}

void frmTrackMap::showSegments() {
  if (!session_.ready()) return;
  // With no ends, showing them first finds them automatically, and the user is told only when some
  // were found.
  if (view_->ends.empty()) {
    findSegments(false);
    if (!view_->ends.empty())
      session_.prompts().message(" ", "Segments have been set automatically by the program.");
    return;
  }
  refreshList();
  segmentPanel_->show();
  view_->update();
}

void frmTrackMap::editSegments() {
  if (!session_.ready()) return;
  session_.prompts().message(" ", kEditHelp);
  // before_ keeps the ends so Cancel can restore them.
  before_ = view_->ends;
  editing_ = true;
  refreshList();
  segmentPanel_->show();
}

void frmTrackMap::doneEditing(bool keep) {
  // Done or Cancel outside edit mode only refreshes the list and view.
  if (editing_) {
    if (keep)
      storeSegments();
    else
      view_->ends = before_;
  }
  editing_ = false;
  refreshList();
  view_->update();
}

void frmTrackMap::pick(int sample, Qt::MouseButton button) {
  if (!session_.ready()) return;
  if (!editing_) {
    // Outside edit mode a click only selects the sample, which both windows show.
    session_.select(sample);
    return;
  }
  const int last = session_.data().lastSample();
  if (button == Qt::RightButton) {
    // No end within 3 % of the lap: nothing to delete, and nothing is inserted.
    for (int end : tm::endsNear(view_->ends, sample, last)) {
      const auto at = std::find(view_->ends.begin(), view_->ends.end(), end);
      const int n = static_cast<int>(at - view_->ends.begin()) + 1;
      const int one[] = {end};
      const double feet = tm::distancesOfEnds(session_.data(), one).front();
      if (session_.prompts().ask("Delete This Segment?", tm::deleteEndQuestion(n, feet),
                                 common::Buttons::YesNo,
                                 common::Icon::Question) != common::Answer::Yes)
        break;
      view_->ends.erase(std::find(view_->ends.begin(), view_->ends.end(), end));
    }
  } else {
    // A left click adds an end at the sample; insertEnd returns the whole new list.
    view_->ends = tm::insertEnd(view_->ends, sample, last);
  }
  refreshList();
  view_->update();
}

void frmTrackMap::storeSegments() {
  tm::storeTestSegments(session_.state().specs, session_.data(), view_->ends);
  // The spec file is saved straight away, so segment changes persist without a separate save.
  store::SaveSpecFile(session_.state(), store::SaveMode::OwnFile, "", session_.prompts());
}

void frmTrackMap::refreshList() {
  segmentText_->clear();
  if (!session_.ready()) return;
  if (view_->ends.empty()) {
    segmentText_->addItem(qs(tm::kNoSegments));
    return;
  }
  for (const auto& line : tm::segmentListLines(session_.data(), view_->ends))
    segmentText_->addItem(qs(line));
}

void frmTrackMap::saveLayout() {
  if (!session_.ready()) return;
  const auto folder = tm::layoutFolder(session_.state().programFolder);
  auto& prompts = session_.prompts();
  // Repeats until a layout is saved, or the user cancels or enters a blank name.
  for (;;) {
    const auto answer = prompts.input(tm::kLayoutNameTitle, tm::kLayoutNamePrompt, "");
    if (!answer || common::trimBlanks(*answer).empty()) return;
    const std::string name(common::trimBlanks(*answer));
    bool overwrite = false;
    // An existing name needs a Yes to overwrite; No returns to the name prompt.
    if (tm::layoutExists(folder, name)) {
      if (prompts.ask("Name Already Exists", tm::layoutExistsText(name), common::Buttons::YesNo,
                      common::Icon::Question) != common::Answer::Yes) {
        prompts.message(" ", "Try entering a different name.");
        continue;
      }
      overwrite = true;
    }
    const auto saved =
        tm::saveLayout(folder, name, session_.data().lastSample(), view_->ends, overwrite);
    // Any result other than Saved is reported as an unusable name and the prompt is shown again.
    if (saved == tm::LayoutSave::Saved) return;
    prompts.message(" ",
                    "The program can not use this name.  Try again, using just letters and "
                    "numbers (not special characters).");
  }
}

void frmTrackMap::showSavedList(bool deleting) {
  // deleting_ decides whether a later pick in the list deletes or opens the layout.
  deleting_ = deleting;
  saved_->clear();
  for (const auto& name : tm::listLayouts(tm::layoutFolder(session_.state().programFolder)))
    saved_->addItem(qs(name));
  savedPanel_->show();
  saved_->setFocus();
}

void frmTrackMap::closeSavedList() {
  savedPanel_->hide();
}

void frmTrackMap::pickSaved(const QString& qname) {
  // Converts the shown name back to the file's bytes.
  const std::string name = toCp1252(qname);
  const std::string_view word = deleting_ ? "Delete" : "Use";
  auto& prompts = session_.prompts();
  if (prompts.ask(tm::layoutPickTitle(word, name), tm::layoutPickText(word, name),
                  common::Buttons::YesNo, common::Icon::Question) != common::Answer::Yes)
    return;
  const auto folder = tm::layoutFolder(session_.state().programFolder);
  if (deleting_) {
    tm::deleteLayout(folder, name);
    // The list is rebuilt after a delete and stays in delete mode.
    showSavedList(true);
    return;
  }
  // Opening needs built data, since the layout is read against the lap's last sample.
  if (!session_.ready()) return;
  const auto opened = tm::openLayout(folder, name, session_.data().lastSample());
  // A non-empty message means the layout could not be used; the current ends stay unchanged.
  if (!opened.message.empty()) {
    prompts.message(" ", opened.message);
    return;
  }
  view_->ends = opened.ends;
  storeSegments();
  closeSavedList();
  refreshList();
  view_->update();
}

void frmTrackMap::setAnimationDelay(double delay) {
  // A non-positive delay resets to 1000; the interval is delay / 50 ms kept within 0 to 2000, e.g.
  // 1000 gives 20 ms, Go Slower makes 10000 and 200 ms, and once more hits the 2000 ms cap.
  animationDelay_ = delay <= 0 ? 1000 : delay;
  timer_->setInterval(static_cast<int>(std::clamp(animationDelay_ / 50, 0.0, 2000.0)));
}

void frmTrackMap::animate() {
  if (!session_.ready()) return;
  if (timer_->isActive()) {  // a second Do Animation stops the first
    timer_->stop();
    view_->marker = 0;
    view_->update();
    return;
  }
  // Starts at the selected sample, or at sample 2 when nothing is selected.
  animStart_ = session_.selected() > 0 ? session_.selected() : 2;
  view_->marker = animStart_;
  setAnimationDelay(animationDelay_);
  timer_->start();
}

void frmTrackMap::step() {
  const int last = session_.data().lastSample();
  int next = view_->marker + 1;
  // Wraps from the last sample back to 1, so the marker keeps circling the lap.
  if (next > last) next = 1;
  // Back at the start after one full lap, the marker is cleared and the session's selection
  // re-sent, so both windows show it again.
  if (next == animStart_) {
    timer_->stop();
    view_->marker = 0;
    session_.select(session_.selected());
    view_->update();
    return;
  }
  view_->marker = next;
  // The session's signal is emitted directly, so the friction circle moves without the session's
  // selection changing.
  emit session_.selectedChanged(next);  // the friction circle follows the marker
  view_->update();
}

void followCurrentTest(QWidget* mainWindow) {
  // Only direct children of the main window are searched for the session.
  auto* session = mainWindow->findChild<TrackMapSession*>(QString(), Qt::FindDirectChildrenOnly);
  // Nothing to do without a built session, or when it was already built from the current test.
  if (!session || !session->ready() || session->builtFromCurrentTest()) return;
  auto* map = mainWindow->findChild<frmTrackMap*>();
  auto* circle = mainWindow->findChild<frmFrictionCircle*>();
  // With neither window open, the session is reset so the next window builds afresh.
  if (!map && !circle) {
    session->reset();
    return;
  }
  const shell::AppState& state = session->state();
  bool ok = state.testLoaded && !state.CurrentTestPath.empty();
  // The map window rebuilds through reload; with only the circle open, the session is rebuilt for
  // the same lap.
  if (ok) ok = map ? map->reload() : session->build(session->lap());
  if (ok) return;
  // On failure the session is reset and both windows are closed.
  session->reset();
  if (map) map->close();
  if (circle) circle->close();
}

frmTrackMap* openTrackMap(QWidget* mainWindow, shell::AppState& state, common::Prompts& prompts) {
  TrackMapSession* session = TrackMapSession::of(mainWindow, state, prompts);
  if (auto* open = mainWindow->findChild<frmTrackMap*>()) {
    open->raise();
    open->activateWindow();
    return open;
  }
  auto* window = new frmTrackMap(*session, mainWindow);
  window->setWindowFlag(Qt::Window);
  // The window is shown even when the build fails, with no map drawn.
  window->makeMap();
  window->show();
  return window;
}

}  // namespace vnx::ui
