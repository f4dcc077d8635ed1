/*
 * Builds eight sunken plain-text labels in a two-row grid, fills them from core SummaryLabel
 * values, and turns the mouse entering or left-clicking a label into the helpChanged and
 * labelClicked signals. setLabels stores each label's target and help text, setTargetAvailable
 * records whether a target can be opened, and both then call updateCursors so cursors and tooltips
 * match. The event filter installed on every label checks availability again at click time, so a
 * label whose target is unavailable never emits a click.
 */
#include "ui/shell/main_summary.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>

#include "ui/text_codec.h"

namespace vnx::ui {

namespace {

// The enum's value indexes available_, which holds three entries, so every target value must be
// below 3.
std::size_t targetIndex(shell::SummaryTarget t) {
  return static_cast<std::size_t>(t);
}

}  // namespace

MainSummary::MainSummary(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MainSummary"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);
  // Two rows of four, in the order the printout places them too.
  constexpr int kColumnOf[shell::kSummaryLabels] = {0, 3, 2, 1, 1, 3, 2, 0};
  constexpr int kRowOf[shell::kSummaryLabels] = {0, 0, 0, 0, 1, 1, 1, 1};
  // Label i goes to row kRowOf[i], column kColumnOf[i]; for example label 1 sits in row 0, column
  // 3, and label 7 in row 1, column 0.
  for (int i = 0; i < shell::kSummaryLabels; ++i) {
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("lblSummary%1").arg(i));
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setTextFormat(Qt::PlainText);
    // Eight pixels over the font height leave room for the sunken frame around one line of text.
    label->setMinimumHeight(label->fontMetrics().height() + 8);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    label->setMouseTracking(true);
    // Filtering on this widget lets eventFilter see each label's Enter and release events without
    // subclassing QLabel.
    label->installEventFilter(this);
    labels_[static_cast<std::size_t>(i)] = label;
    grid->addWidget(label, kRowOf[i], kColumnOf[i]);
  }
}

void MainSummary::setLabels(const std::array<shell::SummaryLabel, shell::kSummaryLabels>& labels) {
  for (std::size_t i = 0; i < labels.size(); ++i) {
    // The leading space keeps the text off the frame edge.
    labels_[i]->setText(QStringLiteral(" ") + fromCp1252(labels[i].text));
    targets_[i] = labels[i].target;
    help_[i] = fromCp1252(labels[i].help);
  }
  updateCursors();
}

void MainSummary::setTargetAvailable(shell::SummaryTarget target, bool available) {
  available_[targetIndex(target)] = available;
  updateCursors();
}

void MainSummary::updateCursors() {
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    // Recomputed for every label, because several labels can share one target.
    const bool clickable = available_[targetIndex(targets_[i])];
    labels_[i]->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    labels_[i]->setToolTip(help_[i]);
  }
}

bool MainSummary::eventFilter(QObject* watched, QEvent* event) {
  for (std::size_t i = 0; i < labels_.size(); ++i) {
    if (watched != labels_[i]) continue;
    if (event->type() == QEvent::Enter) {
      emit helpChanged(help_[i]);
    } else if (event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
               available_[targetIndex(targets_[i])]) {
      emit labelClicked(targets_[i]);
      // Returning true consumes the release. Every other event, and a click on an unavailable
      // label, goes on to the base filter.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vnx::ui
