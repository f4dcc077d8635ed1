#pragma once
// Paints a printout's page model with QPainter on any paint device (printer,
// PDF writer, preview) and writes a printout to a PDF file. Qt Gui only, so
// the command-line tool shares it with the screens.

#include <QPainter>

#include <functional>
#include <optional>
#include <string>

#include "core/printing/page.h"

class QPaintDevice;
class QPagedPaintDevice;

namespace vnx::platform {

// The families chosen for a printout from the printer-font preference.
struct PrintFonts {
  QString report;
  QString fixed;
};
PrintFonts choosePrintFonts(int printerFontPreference);

// The picture of an Image element, drawn into its rectangle (device pixels).
using DrawPicture = std::function<void(QPainter&, const QRectF&, printing::Picture)>;

class PagePainter {
 public:
  PagePainter(const QPaintDevice& device, PrintFonts fonts);

  // The page size in points the device offers.
  printing::PageSize pageSize() const;
  // Text widths in points, measured on the device.
  printing::TextWidth measure() const;

  void paintPage(QPainter& painter, const printing::Page& page, const DrawPicture& draw) const;

  QFont font(const printing::Font& font) const;

 private:
  const QPaintDevice& device_;
  PrintFonts fonts_;
  double scaleX_ = 1, scaleY_ = 1;  // device pixels per point
};

// Lays out and paints a document: layout gets the page size and the measure
// and returns the pages; nullopt from it means the printout was cancelled.
using Layout = std::function<std::optional<printing::Document>(printing::PageSize,
                                                              const printing::TextWidth&)>;

struct PdfRequest {
  std::string path;
  bool landscape = false;
  int printerFontPreference = 0;
};

// Writes the PDF only when the whole document was made: the file is replaced
// atomically, and a cancelled layout leaves no file. Empty on success or
// cancel (cancelled set), else what went wrong.
struct PdfResult {
  bool cancelled = false;
  std::string error;
};
PdfResult writePdf(const PdfRequest& request, const Layout& layout, const DrawPicture& draw);

// Paints a whole document on a device that pages (QPrinter, QPdfWriter).
void paintDocument(QPagedPaintDevice& device, const printing::Document& document,
                   const PagePainter& painter, const DrawPicture& draw);

}  // namespace vnx::platform
