#pragma once
// Writing a printout's pages into a PDF for `varnix print`, with the same
// painter the screens print with. No Qt in this header.

#include <functional>
#include <optional>
#include <string>

#include "core/printing/page.h"

namespace vnx::cli {

using PrintLayout = std::function<std::optional<printing::Document>(printing::PageSize,
                                                                   const printing::TextWidth&)>;

// Empty on success, else what went wrong; a cancelled layout writes nothing.
std::string writePrintPdf(const std::string& path, bool landscape, int printerFontPreference,
                          const PrintLayout& layout);

}  // namespace vnx::cli
