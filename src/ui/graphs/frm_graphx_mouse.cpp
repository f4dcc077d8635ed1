// The graph screen's mouse work: drag-zoom, the keep-section outline, and the
// scale dialog.

#include <QDialog>

#include <cmath>

#include "core/common/number_text.h"
#include "ui/graphs/frm_graph_scales.h"
#include "ui/graphs/frm_graphx.h"

namespace vnx::graphs {

namespace {
constexpr std::string_view kTitle = "Varnix Analyzer";
}  // namespace

// Records the drag's start corner in data coordinates and ignores the screen point. In keep mode
// an existing outline blocks a new press.
void FrmGraphx::onPressed(QPointF, QPointF data) {
  if (keepMode_ && outline_) {
    prompts_.message(kTitle,
                     "Click on 'Erase Outline' to erase the current outline before drawing a new "
                     "outline.");
    return;
  }
  // In keep mode the drag still starts even with the cursor on.
  if (cursorOn_ && !keepMode_) return;  // drag-zoom waits until the cursor is off
  // pressCorner_ being set is what onMoved and onReleased check before they act.
  pressCorner_ = data;
}

void FrmGraphx::onMoved(QPointF data, Qt::MouseButtons buttons) {
  // Draws only while the left button is held after an accepted press.
  if (!pressCorner_ || !(buttons & Qt::LeftButton)) return;
  if (keepMode_) {
    const auto& s = chart_->model().scales();
    // In keep mode the band spans the full y range, so only the horizontal drag counts.
    chart_->setRubberBand({pressCorner_->x(), s.yMin}, {data.x(), s.yMax});
  } else {
    chart_->setRubberBand(*pressCorner_, data);
  }
}

void FrmGraphx::onReleased(QPointF data) {
  if (!pressCorner_) return;
  const QPointF from = *pressCorner_;
  // Cleared before handling, so every release ends the drag.
  pressCorner_.reset();
  if (keepMode_) {
    // In keep mode any release outlines the section, whatever its size. acceptSection decides
    // later whether it is large enough.
    outlineSection(from.x(), data.x());
    return;
  }
  chart_->clearRubberBand();
  const QPointF a = chart_->dataToPixel(from), b = chart_->dataToPixel(data);
  // Compared in pixels on each axis. A drag 3 px wide is ignored even if it is 200 px tall.
  if (std::abs(a.x() - b.x()) < 4 || std::abs(a.y() - b.y()) < 4) return;  // a click, not a drag
  zoomTo(from, data);
}

// Clears any outline and kept section on every call. Turning the mode on also forces xAxis 1,
// autoscaling, a single test and the cursor off, and rebuilds before the bars swap.
void FrmGraphx::setKeepSectionMode(bool on) {
  keepMode_ = on;
  outline_.reset();
  kept_.reset();
  if (on) {
    spec_.xAxis = 1;
    spec_.autoScale = true;
    spec_.multiple = false;
    cursorOff();
    rebuild();
  }
  for (QAction* a : normalMenus_) a->setVisible(!on);
  for (QAction* a : keepActions_) a->setVisible(on);
  toolbar_->setVisible(!on);
  if (on)
    statusBar()->showMessage(tr(
        "Help:  Click and Drag Mouse to outline the portion of test to be kept.  Then click on 'OK "
        "(keep this section)' to keep only the section outlined.  Click on 'Erase Outline' to "
        "erase the current outline so you can draw the outline again."));
  else
    statusBar()->clearMessage();
  updateInfo();
}

void FrmGraphx::eraseOutline() {
  outline_.reset();
  chart_->clearRubberBand();
  rebuild();
}

void FrmGraphx::keepSectionAndClose() {
  if (!acceptSection()) return;
  const std::string name =
      sources_.empty() ? std::string() : sources_.front().test->path().filename().string();
  const auto answer = prompts_.ask(
      "Save This Section to New Name ?",
      "Do you want to save this section of test, starting at" + common::numberText(kept_->start) +
          " seconds and extending to" + common::numberText(kept_->end) +
          " seconds, to the current file name " + name +
          "    (click on Yes)\r\n\r\n    Click on 'No' to save to a New Name, or click on "
          "'Cancel' to not save any changes.",
      common::Buttons::YesNoCancel, common::Icon::Warning);
  // Cancel drops the kept section and leaves the window open.
  if (answer == common::Answer::Cancel) {
    kept_.reset();
    return;
  }
  // The second argument is true when the user answers No, meaning save to a new name.
  emit sectionKept(*kept_, answer == common::Answer::No);
  closeConfirmed_ = true;
  close();
}

void FrmGraphx::outlineSection(double fromSeconds, double toSeconds) {
  // Rounds to tenths: 12.34 becomes 12.3, and 12.35 becomes round(123.5)/10, which is 12.4. If the
  // drag went right to left, start stays greater than end.
  outline_ = Section{std::round(fromSeconds * 10) / 10, std::round(toSeconds * 10) / 10};
  const auto& s = chart_->model().scales();
  chart_->setRubberBand({outline_->start, s.yMin}, {outline_->end, s.yMax});
}

bool FrmGraphx::acceptSection() {
  // Without an outline there is nothing to keep, and the same message is shown.
  const auto section = outline_ ? keepSection(outline_->start, outline_->end) : std::nullopt;
  if (!section) {
    prompts_.message(kTitle,
                     "You have not outlined a large enough area to be saved by clicking and "
                     "dragging the mouse.  Click on 'Cancel' when this screen has cleared to "
                     "return to the Main Screen.");
    return false;
  }
  kept_ = section;
  return true;
}

// Opens the dialog on the graph's current limits. The box values are stored even when autoscale is
// chosen. Typed limits turn autoscaling off, and applyScales runs with steps.typed set. Any
// message it returns is shown before the axes are applied.
void FrmGraphx::openScaleDialog() {
  cursorOff();
  const ScaleLimits shown{graph_.x.scale.maximum, graph_.x.scale.minimum, graph_.y.scale.maximum,
                          graph_.y.scale.minimum};
  // Saved sets live in the program folder, which the help pages also come from.
  const std::filesystem::path scales = helpFolder_.empty() ? helpFolder_ : helpFolder_ / "Scales";
  // When helpFolder_ is empty the scales folder is an empty path too.
  FrmGraphScales dialog(spec_, shown, scales, prompts_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  spec_.scaleBoxes = dialog.boxValues();
  if (dialog.autoScale()) {
    fullView();
    return;
  }
  const ScaleLimits typed = dialog.limits();
  spec_.autoScale = false;
  spec_.xMax = typed.xMax;
  spec_.xMin = typed.xMin;
  spec_.yMax = typed.yMax;
  spec_.yMin = typed.yMin;
  ScaleSteps steps;
  steps.typed = true;
  if (const auto m = applyScales(graph_, spec_, steps); !m.empty()) prompts_.message(kTitle, m);
  applyAxes();
}

}  // namespace vnx::graphs
