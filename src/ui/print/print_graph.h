#pragma once
// The graph screen's printout: the chart drawn as vectors by the chart
// component into its place on the page, with the heading and comments.

#include "core/common/prompts.h"
#include "core/graphs/graph_titles.h"
#include "core/printing/graph_printout.h"
#include "core/shell/app_state.h"
#include "ui/chart/chart_model.h"

class QWidget;

namespace vnx::ui {

// Black & White prints every curve black with its own dash pattern.
chart::ChartModel blackAndWhite(chart::ChartModel model);

// What the graph screen's printed comments put on the page: the graph comment
// when it is to be shown, and the two include flags.
printing::GraphPrintComments printedComments(const graphs::GraphComments& comments);

// Previews and prints; state may be null (no test heading beyond the chart's
// title). side: the side panel's chart when it is shown.
bool printGraph(QWidget* parent, const shell::AppState* state, const chart::ChartModel& model,
                const chart::ChartModel* side, const printing::GraphPrintComments& comments);

}  // namespace vnx::ui
