#pragma once
// Opening the graph screen on the current test from the main window, with the
// GraphSpec kept for the rest of the session.

#include <filesystem>
#include <functional>
#include <vector>

#include "core/common/prompts.h"
#include "core/graphs/graph_spec.h"
#include "core/graphs/graph_spec_store.h"
#include "core/shell/app_state.h"

class QWidget;

namespace vnx::ui {
class frmCalcData;
}

namespace vnx::graphs {

// The data-type list of the current test: the list file CALC/EZPLOT.CLC of
// the program folder when present, else the computed quantities, joined with
// the test's used channels.
std::vector<DataTypeEntry> graphDataTypes(const shell::AppState& state);

// The GraphSpec kept with parent for the session (made on first use).
GraphSpec& graphSessionSpec(QWidget* parent);
// The graph screen's style kept with parent for the session: each graph
// screen opens with it and leaves its own in it when it closes; while one is
// open, the newest open screen's style.
GraphStyleChoices& graphSessionStyle(QWidget* parent);

// Opens the graph menu (calculation menu 1) over opener on spec, with the
// "Pick" button beside its run choices; "Make Graph" writes spec and calls
// makeGraph. nullptr when the definition CALC/graph.CLC is not in programFolder.
ui::frmCalcData* openGraphMenu(QWidget* opener, const std::filesystem::path& programFolder,
                               GraphSpec& spec, int lapCount, std::vector<DataTypeEntry> types,
                               std::function<void()> makeGraph, common::Prompts& prompts);

// Opens the graph menu (calculation menu 1) when its definition CALC/graph.CLC
// is in the program folder, and its "Make Graph" the graph screen; without the
// definition, the graph screen straight away. Both are non-modal windows
// over parent; the graph screen is deleted on close.
void openGraphScreen(shell::AppState& state, common::Prompts& prompts, QWidget* parent);

}  // namespace vnx::graphs
