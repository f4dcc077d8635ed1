/*
 * Turns a built GraphModel into the chart's model: colours, grid density, axes, curve points and
 * legend entries. toChartModel copies each curve at full length and uses the curve's shownX/shownY
 * only when its multiplier or x offset changes the computed series. It then builds the legend
 * through legendItems, which can also be called alone. The legend walks the curves in sets of
 * typesDrawn curves per test: a boxed test title comes before each set's type-0 curve, then one
 * coloured sample entry per curve, and an optional footer last.
 */
#include "ui/graphs/graph_chart.h"

#include <cmath>

namespace vnx::graphs {

std::vector<chart::LegendItem> legendItems(const GraphModel& g, const ChartStyle& style,
                                           const LegendExtras& extras) {
  std::vector<chart::LegendItem> items;
  // Black text on backgrounds 15 and 7, white on any other.
  const int fg = style.background == 15 || style.background == 7 ? 0 : 15;
  const int types = std::max(1, g.typesDrawn);
  for (std::size_t c = 0; c < g.curves.size(); ++c) {
    const auto& curve = g.curves[c];
    // Curves are grouped per test: with 3 types drawn, curves 0-2 form set 0 and curve 4 falls in
    // set 1.
    const std::size_t set = c / static_cast<std::size_t>(types);
    if (curve.type == 0 && set < g.testLabels.size()) {
      QString title = set < extras.setTitles.size() ? extras.setTitles[set]
                                                    : QString::fromStdString(g.testLabels[set]);
      if (set < extras.perSet.size()) title += QStringLiteral("  ") + extras.perSet[set];
      const bool lit = static_cast<int>(set) == extras.highlightedSet;
      // The highlighted set's title is drawn in colour 13 instead of the foreground.
      items.push_back({title, lit ? 13 : fg, true, false, {}});
    }
    const auto t = static_cast<std::size_t>(curve.type);
    QString text = c < extras.curveNames.size() ? extras.curveNames[c]
                   : t < g.legendNames.size()   ? QString::fromStdString(g.legendNames[t])
                                                : QString();
    if (c < extras.perCurve.size() && !extras.perCurve[c].isEmpty()) {
      // While a readout shows, only the multiplier part of the name stays.
      const auto x = text.indexOf(QStringLiteral(" x "));
      // The name is kept up to and including the "x" of " x ", followed by a space and the
      // readout; a name without " x ", or one that begins with it, is replaced by the readout
      // alone.
      text = (x > 0 ? text.left(x + 2) + QStringLiteral(" ") : QString()) + extras.perCurve[c];
    }
    items.push_back({text, curve.colour, false, true, chart::LinePattern::Solid});
  }
  if (!extras.footer.isEmpty()) items.push_back({extras.footer, fg, false, false, {}});
  return items;
}

chart::ChartModel toChartModel(const GraphModel& g, const ChartStyle& style,
                               const LegendExtras& extras) {
  chart::ChartModel m;
  m.background = style.background;
  m.foreground = style.background == 15 || style.background == 7 ? 0 : 15;
  m.grid = style.grid != GridStyle::None;
  // Fine subdivisions come from each axis's own step; they stay at 0 unless the grid is fine.
  m.fineGrid = style.grid == GridStyle::Fine ? fineGridParts(g.y.scale.step) : 0;
  m.fineGridX = style.grid == GridStyle::Fine ? fineGridParts(g.x.scale.step) : 0;
  m.title = QString::fromStdString(g.title);
  auto axis = [](chart::Axis& a, const GraphAxis& from) {
    a.minimum = from.scale.minimum;
    a.maximum = from.scale.maximum;
    // At least one division, even when the scale gives zero or fewer.
    a.divisions = std::max(1, from.scale.divisions);
    a.labelFormat = from.format;
    a.title = QString::fromStdString(from.title);
  };
  axis(m.xAxis, g.x);
  axis(m.yAxis, g.y);
  m.curves.reserve(g.curves.size());
  for (const auto& c : g.curves) {
    chart::Curve out;
    out.colour = c.colour;
    out.thickness = std::max(1, style.thickness);
    const std::size_t n = c.size();
    // The fast path needs a series and an unchanged display; it copies only the curve's first n
    // points.
    if (c.series && c.multiplier == 1 && c.xOffset == 0) {
      // Shown as computed: a plain copy.
      out.x.assign(c.series->x.begin(), c.series->x.begin() + static_cast<std::ptrdiff_t>(n));
      out.y.assign(c.series->y.begin(), c.series->y.begin() + static_cast<std::ptrdiff_t>(n));
    } else {
      out.x.resize(n);
      out.y.resize(n);
      // Otherwise each point goes through shownX/shownY, which is also the route for a curve
      // without a series.
      for (std::size_t k = 0; k < n; ++k) {
        out.x[k] = c.shownX(k);
        out.y[k] = c.shownY(k);
      }
    }
    m.curves.push_back(std::move(out));
  }
  m.legend = legendItems(g, style, extras);
  return m;
}

}  // namespace vnx::graphs
