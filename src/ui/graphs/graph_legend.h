#pragma once
// The legend beside the graph: test titles in boxes, data-type names in their
// curves' colours, readouts and statistics while the cursor is on. Kept apart
// from the plot so a cursor move repaints only this strip.

#include <QWidget>

#include <vector>

#include "ui/chart/chart_model.h"

namespace vnx::graphs {

class GraphLegend : public QWidget {
  Q_OBJECT

 public:
  explicit GraphLegend(QWidget* parent = nullptr);
  void setItems(std::vector<chart::LegendItem> items, int background);
  const std::vector<chart::LegendItem>& items() const { return items_; }
  // While the cursor is on, the readout line (the last item, the cursor's x)
  // begins with three zones: cursor left, cursor right, cursor off.
  void setCursorZones(bool on);
  bool cursorZones() const { return zones_; }
  // Where zone k (0 left, 1 right, 2 off) is drawn; empty while the zones are off.
  QRectF zoneRect(int zone) const;
  // The area of item k's line.
  QRectF itemRect(int item) const;
  QSize sizeHint() const override { return {220, 400}; }

 signals:
  // The item under a click (index into items()), -1 for none.
  void itemClicked(int item);
  // A click on a cursor zone (0 left, 1 right, 2 off).
  void zoneClicked(int zone);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  double lineHeight() const;
  std::vector<chart::LegendItem> items_;
  bool zones_ = false;
  int background_ = 0;
};

}  // namespace vnx::graphs
