#pragma once
// A built graph as a chart: curves (full resolution; the chart's per-column
// decimation decides the pixels), axes, colours, grid and legend. Used by the
// graph screen and by `varnix graph`.

#include <QString>

#include <optional>
#include <vector>

#include "core/graphs/graph_build.h"
#include "ui/chart/chart_model.h"

namespace vnx::graphs {

enum class GridStyle { Standard, Fine, None };

struct ChartStyle {
  int background = 0;  // 0 black, 7 grey, 15 white
  GridStyle grid = GridStyle::Standard;
  int thickness = 1;  // 1 thin; 2, 4, 6 thick
};

// The legend's per-curve extra text (readouts or statistics), parallel to
// model.curves; empty: the names only.
struct LegendExtras {
  std::vector<QString> perCurve;
  QString footer;               // the cursor's x, or the distance between the cursors
  std::vector<QString> perSet;  // after each test title (the timing offset), by curve set
  int highlightedSet = -1;      // a title drawn highlighted (adjusted timing)
  // The names shown instead of the standard ones (the title editor's), by
  // curve set and by curve; empty: the model's.
  std::vector<QString> setTitles, curveNames;
};

chart::ChartModel toChartModel(const GraphModel& model, const ChartStyle& style,
                               const LegendExtras& extras = {});

// Only the legend of a chart model, rebuilt (a cursor move changes nothing else).
std::vector<chart::LegendItem> legendItems(const GraphModel& model, const ChartStyle& style,
                                           const LegendExtras& extras = {});

}  // namespace vnx::graphs
