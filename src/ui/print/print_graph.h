#pragma once
// The graph screen's printout: the chart drawn as vectors by the chart
// component into its place on the page, with the heading and comments.

#include "core/common/prompts.h"
#include "core/printing/graph_printout.h"
#include "core/shell/app_state.h"
#include "ui/chart/chart_model.h"

class QWidget;

namespace vnx::ui {

// Black & White prints every curve black with its own dash pattern.
chart::ChartModel blackAndWhite(chart::ChartModel model);

// The printed comments of the graph from the settings (the comment lines and
// the comment box's include flags).
printing::GraphPrintComments storedGraphComments(const shell::SettingsFile& settings);

// Previews and prints; state may be null (no test heading beyond the chart's
// title). side: the side panel's chart when it is shown.
bool printGraph(QWidget* parent, const shell::AppState* state, const chart::ChartModel& model,
                const chart::ChartModel* side, const printing::GraphPrintComments& comments);

}  // namespace vnx::ui
