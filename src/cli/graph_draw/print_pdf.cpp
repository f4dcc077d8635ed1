#include "cli/graph_draw/print_pdf.h"

#include <QGuiApplication>

#include <memory>

#include "platform/printing/page_painter.h"

namespace vnx::cli {

std::unique_ptr<QGuiApplication> guiApplication();  // graph_draw.cpp

std::string writePrintPdf(const std::string& path, bool landscape, int printerFontPreference,
                          const PrintLayout& layout) {
  const auto app = guiApplication();
  const auto result = platform::writePdf({path, landscape, printerFontPreference}, layout, {});
  if (result.cancelled) return "printing cancelled: no file written";
  return result.error;
}

}  // namespace vnx::cli
