#pragma once
// The Run Log at the left of the main screen: the recorded runs of the run
// index, the current test's row highlighted, "Details" to see every column,
// and a right-click menu to open or remove runs.

#include <QWidget>

#include <cstddef>

#include "core/store/run_index.h"

class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;

namespace vnx::ui {

class RunGridPanel : public QWidget {
  Q_OBJECT

 public:
  explicit RunGridPanel(QWidget* parent = nullptr);

  // Fills the grid (FillRunGrid's result) and selects the current test's row.
  void setGrid(store::RunGrid grid);
  const store::RunGrid& grid() const { return grid_; }

  // Highlights the current test's row, or says it is not in the Run Log.
  void SelectRunGridRow();

  bool detailsShown() const { return details_; }
  void setDetails(bool shown);

  QTableWidget* table() const { return table_; }
  QMenu* popup() const { return popup_; }
  QPushButton* detailsButton() const { return details_button_; }

  // The pop-up menu for the row at a viewport position, as a right click opens it.
  void popupAt(const QPoint& viewportPos);

 signals:
  void detailsToggled(bool shown);
  void openRequested(std::size_t row);
  // Record rows (0 is the newest record) from the selection's first to its last.
  void deleteRequested(std::size_t first, std::size_t last);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void applyColumnWidths();

  store::RunGrid grid_;
  QLabel* label_ = nullptr;
  QTableWidget* table_ = nullptr;
  QPushButton* details_button_ = nullptr;
  QMenu* popup_ = nullptr;
  bool details_ = false;
};

}  // namespace vnx::ui
