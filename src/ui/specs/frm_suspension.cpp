/*
 * Builds the suspension window on the spec-screen window: the constructor hands the base a factory
 * that opens the suspension model, adds Load Shock Travel to the menu bar, then builds a Corner
 * Weights grid of four read-only boxes and redraws. redrawExtra, the base's hook for what is not a
 * row, fills those boxes from the model's shown values and marks each paired front caption Right
 * or Left. readOther lets the total weight's calculator read the corners in its own corner order.
 * loadShockTravel runs its model work through call(), so boxes shown meanwhile keep the window
 * open.
 */
#include "ui/specs/frm_suspension.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>

#include <algorithm>

#include "core/common/number_text.h"
#include "core/reduction/output_builder.h"
#include "core/specs/shock_travel.h"
#include "ui/text_codec.h"

namespace vnx::ui {

namespace {

constexpr int kSuspensionHelp = 550;
constexpr int kSuspensionSpecSet = 6;
// The caption of this row is used to find the frame of the weights, which receives the corner
// grid.
constexpr int kTotalWeightRow = 28;
// The front suspension's rows come in pairs, right then left, under one caption.
constexpr int kFirstFrontPair = 46;
// Fields 46 to 51: an even offset from 46 is the right row, an odd one the left, so 47 has offset
// 1 and gets " (Left)".
constexpr int kLastFrontPair = 51;

// The calculator numbers the corners left front, right front, left rear, right rear.
constexpr std::array<specs::Corner, 4> kCalculatorCorners = {specs::kLeftFront, specs::kRightFront,
                                                             specs::kLeftRear, specs::kRightRear};

}  // namespace

frmSuspension::frmSuspension(shell::AppState& state, common::Prompts& prompts, int currentRun,
                             QWidget* parent)
    : frmSpecScreen(
          state, prompts,
          [&state](common::Prompts& p) -> std::unique_ptr<specs::SpecScreen> {
            return specs::openSuspensionScreen(state, p);
          },
          kSuspensionHelp, kSuspensionSpecSet, parent),
      currentRun_(std::max(1, currentRun)) {
  setObjectName(QStringLiteral("frmSuspension"));

  QMenuBar* bar = menus();
  loadShocks_ = new QAction(QStringLiteral("&Load Shock Travel"), bar);
  loadShocks_->setObjectName(QStringLiteral("mnuLoadShockTravel"));
  // Enabled only with a loaded test that has a path; loadShockTravel checks the same again, since
  // the state can change after the window is built.
  loadShocks_->setEnabled(state.testLoaded && !state.CurrentTestPath.empty());
  // Goes before the Help item; when no mnuSpecHelp item is found, the null position makes Qt
  // append it at the end.
  bar->insertAction(bar->findChild<QAction*>(QStringLiteral("mnuSpecHelp")), loadShocks_);
  connect(loadShocks_, &QAction::triggered, this, &frmSuspension::loadShockTravel);

  // Needs the rows the base constructor made, because it looks up the total weight's caption; the
  // redraw then fills the new boxes.
  buildCornerWeights();
  redraw();
}

void frmSuspension::buildCornerWeights() {
  // Under the weight and percentages they come from, laid out as the car is
  // seen from above.
  auto* frame = new QGroupBox(QStringLiteral("Corner Weights"));
  auto* grid = new QGridLayout(frame);
  const struct {
    specs::Corner corner;
    const char* caption;
    const char* name;
    int line, column;
  } cells[] = {{specs::kLeftFront, "Left Front", "txtCornerLF", 0, 0},
               {specs::kRightFront, "Right Front", "txtCornerRF", 0, 2},
               {specs::kLeftRear, "Left Rear", "txtCornerLR", 1, 0},
               {specs::kRightRear, "Right Rear", "txtCornerRR", 1, 2}};
  for (const auto& cell : cells) {
    auto* box = new QLineEdit(frame);
    box->setObjectName(QString::fromLatin1(cell.name));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignRight);
    // Wide enough for eight zero digits.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 8);
    auto* caption = new QLabel(QString::fromLatin1(cell.caption), frame);
    caption->setBuddy(box);
    grid->addWidget(caption, cell.line, cell.column);
    grid->addWidget(box, cell.line, cell.column + 1);
    // Stored by the Corner value, which cornerBox and the loop over 0 to 3 in redrawExtra both
    // rely on.
    corners_[static_cast<std::size_t>(cell.corner)] = box;
  }
  // Column 4 holds nothing and takes the spare width, so the caption and box columns keep their
  // natural size on the left.
  grid->setColumnStretch(4, 1);
  // Inside the frame of the weights, below its rows; a frame of its own when
  // the weights have none.
  QWidget* weights =
      rowCaption(kTotalWeightRow) ? rowCaption(kTotalWeightRow)->parentWidget() : nullptr;
  // Only a grid layout takes the frame; rowCount() puts it on a new row below the existing ones,
  // and the span of -1 reaches across every column.
  auto* weightsGrid = weights ? qobject_cast<QGridLayout*>(weights->layout()) : nullptr;
  if (weightsGrid)
    weightsGrid->addWidget(frame, weightsGrid->rowCount(), 0, 1, -1);
  else
    addFrame(frame);
}

specs::SuspensionScreen& frmSuspension::suspension() {
  return static_cast<specs::SuspensionScreen&>(model());
}

std::string frmSuspension::cornerText(int corner) const {
  // The model names them in the order of its Corner numbers.
  const auto shown = model().shown();
  const auto k = static_cast<std::size_t>(corner);
  // An index past the model's list gives empty text, which blanks the box.
  return k < shown.size() ? shown[k].second : std::string();
}

void frmSuspension::redrawExtra() {
  for (int field = kFirstFrontPair; field <= kLastFrontPair; ++field) {
    QLabel* caption = rowCaption(field);
    const specs::SpecRow* row = model().row(field);
    if (!caption || !row) continue;
    const bool right = (field - kFirstFrontPair) % 2 == 0;
    caption->setText(fromCp1252(row->caption) +
                     (right ? QStringLiteral(" (Right)") : QStringLiteral(" (Left)")));
  }
  for (int c = 0; c < 4; ++c) {
    QLineEdit* box = corners_[static_cast<std::size_t>(c)];
    if (!box) continue;
    // Blanks trimmed; setText only on a change, so a redraw with the same values leaves the box
    // untouched.
    const QString text = fromCp1252(std::string(common::trimBlanks(cornerText(c))));
    if (box->text() != text) box->setText(text);
  }
}

std::string frmSuspension::readOther(calcmenus::CalcTarget target, int field) {
  // Here field is the calculator's corner index, mapped through kCalculatorCorners: field 1 gives
  // kRightFront. Any other target or an index outside 0 to 3 gives empty text.
  if (target == calcmenus::CalcTarget::CornerWeight && field >= 0 && field < 4)
    return std::string(
        common::trimBlanks(cornerText(kCalculatorCorners[static_cast<std::size_t>(field)])));
  return {};
}

void frmSuspension::loadShockTravel() {
  if (!state_.testLoaded || state_.CurrentTestPath.empty()) return;
  call([this] {
    // The test's messages (a missing or damaged recording) come from here.
    auto test = reduction::PREPMAKEOUT(state_.CurrentTestPath, state_, *prompts_);
    // No test was made; nothing is loaded.
    if (!test) return;
    const int runs = test->runs().count();
    // The run is kept within the recording: a current run of 5 with 3 runs reads run 3, and a
    // recording with no runs gives 0.
    const int run = runs < 1 ? 0 : std::min(currentRun_, runs);
    suspension().loadShockTravel(specs::shockTravelOf(*test, run));
  });
}

}  // namespace vnx::ui
