#pragma once
// The report screen's printing: the Print Reports Options screen, and the
// printed report laid out, previewed and printed.

#include <string>
#include <vector>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"

class QWidget;

namespace vnx::ui {

// Lays out the printed report of grid and its information blocks with the
// ticked options, asks its questions, previews and prints. False when cancelled.
bool printReport(QWidget* parent, shell::AppState& state, common::Prompts& prompts,
                 const std::vector<std::vector<std::string>>& grid,
                 const std::vector<std::string>& infoBlocks);

// "Windows Printer Setup": the page set-up, its orientation kept.
void windowsPrinterSetup(QWidget* parent, shell::AppState& state);

}  // namespace vnx::ui

namespace vnx::ui {

// The history log's printout: on a portrait page it asks whether to stop or
// to print without the graph columns. False when cancelled.
bool printHistory(QWidget* parent, shell::AppState& state, common::Prompts& prompts);

}  // namespace vnx::ui
