#pragma once
// Printouts that are a heading and one table over as many pages as it needs:
// the history log and the channel table.

#include <string>
#include <vector>

#include "core/printing/page.h"
#include "core/printing/report_printout.h"
#include "core/shell/app_state.h"

namespace vnx::printing {

// A heading cell: x as a fraction of W on heading line `row`; "{page}" in
// its text becomes the page number.
struct HeadingCell {
  double x = 0;
  int row = 0;
  std::string text;
};

struct TablePrintout {
  std::vector<HeadingCell> heading;
  std::string title;  // later pages: title + ", cont."
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
  double points = 10;
};

// Column widths follow their widest cell, narrowed evenly when the page is too
// narrow; cells are cut to their column.
Document layoutTablePrintout(const TablePrintout& table, PageSize page, const TextWidth& measure);

inline constexpr const char* kHistoryTitle =
    "Log of Most Recent Test Results plus Saved Tests Results (if any)";

// The history printout; without the graph columns when the page is portrait
// and the user chose to print anyway. time is h:mm:ss am/pm.
TablePrintout historyPrintout(const shell::AppState& state, bool graphColumns,
                              const std::string& date, const std::string& time);

// The channel table of the test with the printout heading.
TablePrintout channelsPrintout(const shell::AppState& state, const std::string& date,
                               const std::string& time);

}  // namespace vnx::printing
