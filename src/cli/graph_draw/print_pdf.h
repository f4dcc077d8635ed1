#pragma once
// Writing a printout's pages into a PDF for `varnix print`, with the same
// painter the screens print with. No Qt in this header.

#include <functional>
#include <optional>
#include <string>

#include "core/graphs/graph_build.h"
#include "core/printing/page.h"

namespace vnx::cli {

using PrintLayout = std::function<std::optional<printing::Document>(printing::PageSize,
                                                                   const printing::TextWidth&)>;

// The chart a printout shows, drawn as vectors into its picture's rectangle.
struct PrintChart {
  const graphs::GraphModel* model = nullptr;
  int background = 0;  // 0 black, 7 grey, 15 white
  int grid = 0;        // 0 standard, 1 fine, 2 none
};

// Empty on success, else what went wrong; a cancelled layout writes nothing.
std::string writePrintPdf(const std::string& path, bool landscape, int printerFontPreference,
                          const PrintLayout& layout, const PrintChart& chart = {});

}  // namespace vnx::cli
