#pragma once
// "Graph Scales": automatic scaling or the scales typed in the boxes of the
// current x axis's group, with named sets of the twelve boxes kept in the
// program folder's Scales folder.

#include <QDialog>

#include <filesystem>

#include "core/common/prompts.h"
#include "core/graphs/graph_scale_sets.h"
#include "core/graphs/graph_spec.h"

class QFrame;
class QLineEdit;
class QListWidget;
class QMenuBar;
class QRadioButton;

namespace vnx::graphs {

class FrmGraphScales : public QDialog {
  Q_OBJECT

 public:
  // shown: the scales the graph shows now, put into the current axis's group
  // (the other groups show spec.scaleBoxes). scalesFolder empty: no saved sets.
  FrmGraphScales(const GraphSpec& spec, const ScaleLimits& shown,
                 std::filesystem::path scalesFolder, common::Prompts& prompts,
                 QWidget* parent = nullptr);

  bool autoScale() const;
  ScaleTexts boxTexts() const;
  // The boxes as numbers (a blank box is 0), for GraphSpec::scaleBoxes.
  std::array<double, kScaleBoxes> boxValues() const;
  // The four values of the enabled group (after OK with automatic scaling off).
  ScaleLimits limits() const;

  QLineEdit* box(int index) const { return boxes_[static_cast<std::size_t>(index)]; }
  QRadioButton* autoOnButton() const { return autoOn_; }
  QRadioButton* autoOffButton() const { return autoOff_; }
  QListWidget* savedList() const { return saved_; }

  // The menus (public for keyboard use and tests).
  void saveCurrentSettings();
  void showSavedList(bool deleting);
  void pickSaved(const QString& name);
  void closeSavedList();

  // OK: the check of the enabled group, then close.
  void accept() override;

 private:
  void enableBoxes();

  std::optional<int> group_;
  std::filesystem::path scalesFolder_;
  common::Prompts& prompts_;
  std::array<QLineEdit*, kScaleBoxes> boxes_{};
  QRadioButton* autoOn_ = nullptr;
  QRadioButton* autoOff_ = nullptr;
  QFrame* savedPanel_ = nullptr;
  QListWidget* saved_ = nullptr;
  bool deleting_ = false;
  bool listOpen_ = false;
};

}  // namespace vnx::graphs
