// The graph screen's mouse work: drag-zoom, the keep-section outline, and the
// scale dialog.

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

#include "core/common/number_text.h"
#include "ui/graphs/frm_graphx.h"

namespace vnx::graphs {

namespace {
constexpr std::string_view kTitle = "Varnix Analyzer";

std::string plain(double v) {
  return std::string(common::trimBlanks(common::numberText(v)));
}
}  // namespace

void FrmGraphx::onPressed(QPointF, QPointF data) {
  if (keepMode_ && outline_) {
    prompts_.message(kTitle,
                     "Click on 'Erase Outline' to erase the current outline before drawing a new "
                     "outline.");
    return;
  }
  if (cursorOn_ && !keepMode_) return;  // drag-zoom waits until the cursor is off
  pressCorner_ = data;
}

void FrmGraphx::onMoved(QPointF data, Qt::MouseButtons buttons) {
  if (!pressCorner_ || !(buttons & Qt::LeftButton)) return;
  if (keepMode_) {
    const auto& s = chart_->model().scales();
    chart_->setRubberBand({pressCorner_->x(), s.yMin}, {data.x(), s.yMax});
  } else {
    chart_->setRubberBand(*pressCorner_, data);
  }
}

void FrmGraphx::onReleased(QPointF data) {
  if (!pressCorner_) return;
  const QPointF from = *pressCorner_;
  pressCorner_.reset();
  if (keepMode_) {
    outlineSection(from.x(), data.x());
    return;
  }
  chart_->clearRubberBand();
  const QPointF a = chart_->dataToPixel(from), b = chart_->dataToPixel(data);
  if (std::abs(a.x() - b.x()) < 4 || std::abs(a.y() - b.y()) < 4) return;  // a click, not a drag
  zoomTo(from, data);
}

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
  if (answer == common::Answer::Cancel) {
    kept_.reset();
    return;
  }
  emit sectionKept(*kept_, answer == common::Answer::No);
  closeConfirmed_ = true;
  close();
}

void FrmGraphx::outlineSection(double fromSeconds, double toSeconds) {
  outline_ = Section{std::round(fromSeconds * 10) / 10, std::round(toSeconds * 10) / 10};
  const auto& s = chart_->model().scales();
  chart_->setRubberBand({outline_->start, s.yMin}, {outline_->end, s.yMax});
}

bool FrmGraphx::acceptSection() {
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

void FrmGraphx::openScaleDialog() {
  cursorOff();
  QDialog dialog(this);
  dialog.setWindowTitle(tr("Graph Scales"));
  auto* layout = new QVBoxLayout(&dialog);
  auto* autoOn = new QRadioButton(tr("Turn AutoScaling ON (computer picks scales)"), &dialog);
  auto* autoOff = new QRadioButton(tr("Turn AutoScaling OFF (use specs given above)"), &dialog);
  (spec_.autoScale ? autoOn : autoOff)->setChecked(true);
  auto* form = new QFormLayout;
  const QString unit = QString::fromStdString(xAxisTitle(spec_.xAxis, false));
  QDoubleSpinBox* boxes[4];
  const double values[4] = {graph_.x.scale.maximum, graph_.x.scale.minimum, graph_.y.scale.maximum,
                            graph_.y.scale.minimum};
  const QString captions[4] = {tr("Maximum X (%1)").arg(unit), tr("Minimum X (%1)").arg(unit),
                               tr("Maximum Y"), tr("Minimum Y")};
  for (int k = 0; k < 4; ++k) {
    boxes[k] = new QDoubleSpinBox(&dialog);
    boxes[k]->setRange(-1e9, 1e9);
    boxes[k]->setDecimals(3);
    boxes[k]->setValue(values[k]);
    boxes[k]->setEnabled(!spec_.autoScale);
    form->addRow(captions[k], boxes[k]);
  }
  connect(autoOff, &QRadioButton::toggled, &dialog, [&boxes](bool off) {
    for (auto* b : boxes) b->setEnabled(off);
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  layout->addWidget(autoOn);
  layout->addWidget(autoOff);
  layout->addLayout(form);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    if (autoOn->isChecked()) return dialog.accept();
    // Least spans by x axis: RPM, time, distance.
    const double xLeast = spec_.xAxis == 0 ? 500 : spec_.xAxis == 2 ? 10 : 1;
    const double yLeast = spec_.xAxis == 1 ? 0.1 : 0.5;
    const char* xText = spec_.xAxis == 0 ? "500 RPM" : spec_.xAxis == 2 ? "10 feet" : "1 second";
    const char* yText = spec_.xAxis == 1 ? ".1 " : ".5 units of Y data";
    auto check = [&](int hi, int lo, double least, const char* amount) {
      if (boxes[hi]->value() - boxes[lo]->value() >= least) return true;
      const std::string text = captions[hi].toStdString() + " = " + plain(boxes[hi]->value()) +
                               "\r\n" + captions[lo].toStdString() + " = " +
                               plain(boxes[lo]->value()) + "\r\n\r\n" + captions[hi].toStdString() +
                               " must be at least " + amount + " greater than " +
                               captions[lo].toStdString();
      prompts_.message(kTitle, text);
      return false;
    };
    if (check(0, 1, xLeast, xText) && check(2, 3, yLeast, yText)) dialog.accept();
  });
  if (dialog.exec() != QDialog::Accepted) return;
  if (autoOn->isChecked()) {
    fullView();
    return;
  }
  spec_.autoScale = false;
  spec_.xMax = boxes[0]->value();
  spec_.xMin = boxes[1]->value();
  spec_.yMax = boxes[2]->value();
  spec_.yMin = boxes[3]->value();
  ScaleSteps typed;
  typed.typed = true;
  if (const auto m = applyScales(graph_, spec_, typed); !m.empty()) prompts_.message(kTitle, m);
  applyAxes();
}

}  // namespace vnx::graphs
