#pragma once
// The conditions summary of the main screen: eight boxed labels, each with a
// help text shown while the mouse is over it and a click that opens the
// screen where its value is entered.

#include <QWidget>

#include <array>

#include "core/shell/main_screen.h"

class QLabel;

namespace vnx::ui {

class MainSummary : public QWidget {
  Q_OBJECT

 public:
  explicit MainSummary(QWidget* parent = nullptr);

  void setLabels(const std::array<shell::SummaryLabel, shell::kSummaryLabels>& labels);
  // Whether the screen behind a target exists; a label without one is not clickable.
  void setTargetAvailable(shell::SummaryTarget target, bool available);

  QLabel* label(int i) const { return labels_[static_cast<std::size_t>(i)]; }

 signals:
  void labelClicked(shell::SummaryTarget target);
  void helpChanged(const QString& help);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void updateCursors();

  std::array<QLabel*, shell::kSummaryLabels> labels_{};
  std::array<shell::SummaryTarget, shell::kSummaryLabels> targets_{};
  std::array<QString, shell::kSummaryLabels> help_{};
  std::array<bool, 3> available_{};
};

}  // namespace vnx::ui
