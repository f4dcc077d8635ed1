#pragma once
// The run grid's pop-up menu: opening a recorded run as the current test and
// removing runs from the Run Log, as flows over Prompts.

#include <cstddef>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"
#include "core/store/run_index.h"

namespace vnx::shell {

// Open: asks "Do you want to open:" with every column of the row, then (with
// unsaved changes) whether to save them first, then opens the row's stored
// path as the current test and enters it in the HistoryLog. On any failure the
// previous current test stays exactly as it was. Returns true when opened.
bool openFromRunGrid(AppState& state, common::Prompts& prompts, const store::RunGrid& grid,
                     std::size_t row);

// Opens the test at path as the current test and enters it in the HistoryLog
// (row 0). When it cannot be opened the previous current test stays exactly as
// it was and false is returned.
bool openAsCurrentTest(AppState& state, common::Prompts& prompts, const std::string& path);

// Delete: rows first..last of the grid (0-based records; the title row is not
// one of them). Asks, then removes their records from the RunIndex; the test
// files stay on disk. Returns true when the RunIndex changed.
bool deleteFromRunGrid(AppState& state, common::Prompts& prompts, const store::RunGrid& grid,
                       std::size_t first, std::size_t last);

}  // namespace vnx::shell
