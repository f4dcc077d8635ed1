// The graph screen's panel strip: shown under the graph at the cursor's
// sample, picking on its map or friction circle, Run, Options and Help.

#include <QApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>
#include <span>

#include "core/calcmenus/calc_hooks.h"
#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/text_file.h"
#include "core/trackmap/panel_cursor.h"
#include "ui/calcmenus/frm_calc_data.h"
#include "ui/graphs/frm_graphx.h"
#include "ui/reports/frm_analysis_report.h"

namespace vnx::graphs {

namespace {

// The calculator menu can read and write only settings 1 to 4.
constexpr int kTrackMapSettings = 4;
// The samples advanced per run tick when setting 4 is below 1.
constexpr int kDefaultRunStep = 20;

}  // namespace

// Among the curves of test 0 that have a series, prefers the one on the strip's lap. Otherwise it
// takes the first such curve, or returns null if there is none.
const GraphCurve* FrmGraphx::mapLapCurve() const {
  const GraphCurve* first = nullptr;
  for (const auto& c : graph_.curves) {
    if (c.test != 0 || !c.series) continue;
    if (c.lap == strip_->lap()) return &c;
    if (!first) first = &c;
  }
  return first;
}

bool FrmGraphx::showPanels() {
  if (!state_ || sources_.empty() || graph_.histogram || keepMode_) return false;
  auto& test = *sources_.front().test;
  const int lap = trackmap::panelLap(spec_, test.runs().count());
  // Rebuilds the strip only when it is not ready or shows another lap. A failed build hides the
  // strip.
  if (!strip_->ready() || strip_->lap() != lap) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool built = strip_->build(test, lap, prompts_);
    QApplication::restoreOverrideCursor();
    if (!built) {
      hidePanels();
      return false;
    }
  }
  const auto& settings = state_->settings.trackMapSettings;
  strip_->setGmax(trackmap::frictionRange(settings[2]));
  strip_->setSteeringReversed(common::leadingNumber(settings[3]) == 1);
  // The height is a fifth of the width, but at least 60: width 800 gives 160, and width 250 gives
  // 60.
  strip_->setFixedHeight(std::max(60, width() / 5));
  strip_->show();
  if (!cursorOn_) cursorOn(false);  // its move draws the panels
  updatePanels();
  return true;
}

void FrmGraphx::hidePanels() {
  if (runTimer_) runTimer_->stop();
  strip_->setRunning(false);
  strip_->hide();
  if (!cursorOn_) cursorOn(false);
}

void FrmGraphx::updatePanels() {
  // Does nothing unless the strip is visible and ready and the cursor is on.
  if (!strip_->isVisible() || !strip_->ready() || !cursorOn_) return;
  const GraphCurve* c = mapLapCurve();
  // The curve's xOffset is subtracted so the lookup uses the curve's own x values. Without a curve
  // the offset is 0 and xs is empty.
  const double offset = c ? c->xOffset : 0;
  const std::span<const double> xs =
      c ? std::span<const double>(c->series->x) : std::span<const double>();
  strip_->showSample(
      trackmap::sampleAtCursor(spec_.xAxis, cursorX_[0] - offset, strip_->data()->distance, xs));
}

void FrmGraphx::onPanelPicked(int sample) {
  // Turns the cursor on if it is off, and gives up if that fails.
  if (!cursorOn_ && !cursorOn(false)) return;
  const GraphCurve* c = mapLapCurve();
  const double offset = c ? c->xOffset : 0;
  const std::span<const double> xs =
      c ? std::span<const double>(c->series->x) : std::span<const double>();
  // The reverse of updatePanels: the sample maps back to an x value, and the offset is added back.
  setCursorX(0,
             trackmap::cursorAtSample(spec_.xAxis, sample, strip_->data()->distance, xs) + offset);
  strip_->showSample(sample);  // the sample picked, whatever the curve's nearest point
}

bool FrmGraphx::panelsRunning() const {
  return runTimer_ && runTimer_->isActive();
}

void FrmGraphx::runPanels() {
  if (!strip_->ready()) return;
  // A second call stops the run and returns the cursor to where the run began.
  if (panelsRunning()) {
    runTimer_->stop();
    strip_->setRunning(false);
    setCursorX(0, runStartX_);
    return;
  }
  if (!cursorOn_ && !cursorOn(false)) return;
  if (!runTimer_) {
    // Created once on first use: a 40 ms timer parented to the window.
    runTimer_ = new QTimer(this);
    runTimer_->setInterval(40);
    connect(runTimer_, &QTimer::timeout, this, [this] { stepPanelRun(); });
  }
  runStartX_ = cursorX_[0];
  strip_->setRunning(true);
  runTimer_->start();
}

void FrmGraphx::stepPanelRun() {
  int step = kDefaultRunStep;
  if (state_) {
    // Setting 4 sets the step when it is at least 1. "5" gives 5 samples per tick, "7.9" truncates
    // to 7, and "0.5" keeps 20.
    const double set = common::leadingNumber(state_->settings.trackMapSettings[4]);
    if (set >= 1) step = static_cast<int>(set);
  }
  const int next = strip_->sample() + step;
  // The run stops at the last sample, or when the strip hides or the cursor turns off. The start
  // position is restored only if the cursor is still on.
  if (!strip_->isVisible() || !cursorOn_ || next > strip_->data()->lastSample()) {
    runTimer_->stop();
    strip_->setRunning(false);
    if (cursorOn_) setCursorX(0, runStartX_);
    return;
  }
  onPanelPicked(next);
}

void FrmGraphx::openTrackMapOptions() {
  if (!state_) return;
  auto context = std::make_shared<calcmenus::CalcMenuContext>();
  context->programFolder = state_->programFolder;
  context->prompts = &prompts_;
  // The menu is this window's child, so the state outlives it.
  shell::AppState* state = state_;
  context->read = [state](calcmenus::CalcTarget t, int field) -> std::string {
    // Requests outside settings 1 to 4 read as an empty string.
    if (t != calcmenus::CalcTarget::TrackMapSetting || field < 1 || field > kTrackMapSettings)
      return {};
    return state->settings.trackMapSettings[static_cast<std::size_t>(field)];
  };
  // self becomes null if the window is destroyed. The write still stores the settings but then
  // skips the strip.
  QPointer<FrmGraphx> self(this);
  context->write = [state, self](const std::vector<calcmenus::CalcWrite>& writes) {
    for (const auto& w : writes)
      if (w.target == calcmenus::CalcTarget::TrackMapSetting && w.field >= 1 &&
          w.field <= kTrackMapSettings)
        state->settings.trackMapSettings[static_cast<std::size_t>(w.field)] = w.value;
    if (self && self->strip_->isVisible()) {
      const auto& s = state->settings.trackMapSettings;
      self->strip_->setGmax(trackmap::frictionRange(s[2]));
      self->strip_->setSteeringReversed(common::leadingNumber(s[3]) == 1);
    }
  };
  ui::openCalculatorMenu(this, calcmenus::CalcMenuType::TrackMap, std::move(context), prompts_);
}

void FrmGraphx::showTrackMapHelp() {
  if (!state_) return;
  const auto file = common::findIgnoringCase(state_->programFolder, "TEXT/TrackMapHelp.txt");
  const auto lines = file ? common::readLines(*file) : std::nullopt;
  if (!lines) {
    prompts_.message(" ",
                     "The help file TEXT/TrackMapHelp.txt is missing from the program folder.");
    return;
  }
  std::string text;
  // Every line, including the last, ends with CRLF.
  for (const auto& l : *lines) text += l + "\r\n";
  reports::showDocumentText(QStringLiteral("Track Map Help"), text, prompts_, this);
}

void FrmGraphx::resizeEvent(QResizeEvent* event) {
  // The base handler runs first. The strip's height then follows the new width, with the same rule
  // as showPanels.
  QMainWindow::resizeEvent(event);
  // The strip's height is a fifth of the window's width.
  if (strip_->isVisible()) strip_->setFixedHeight(std::max(60, event->size().width() / 5));
}

}  // namespace vnx::graphs
