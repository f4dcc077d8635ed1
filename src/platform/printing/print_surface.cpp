/*
 * Connects the screens to the system printer: orientation codes 1 and 2 map to portrait and
 * landscape, printerSetup runs the page dialog, and previewAndPrint lays the document out once for
 * a 300 dpi full-page printer before showing a preview that repaints that same document whenever
 * asked.
 */
#include "platform/printing/print_surface.h"

#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace vnx::platform {

// Any other code, such as 0, leaves the printer's own orientation.
void applyPrintOrientation(QPrinter& printer, long long orientation) {
  if (orientation == 1) printer.setPageOrientation(QPageLayout::Portrait);
  if (orientation == 2) printer.setPageOrientation(QPageLayout::Landscape);
}

long long printerSetup(QWidget* parent, long long orientation) {
  QPrinter printer(QPrinter::HighResolution);
  applyPrintOrientation(printer, orientation);
  QPageSetupDialog dialog(&printer, parent);
  // Cancelling returns the stored code unchanged, 0 included.
  if (dialog.exec() != QDialog::Accepted) return orientation;
  return printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
}

bool previewAndPrint(QWidget* parent, const PrintJob& job, const Layout& layout,
                     const DrawPicture& draw) {
  QPrinter printer(QPrinter::HighResolution);
  // The resolution the PDFs of `varnix print` use, so both draw the chart alike.
  printer.setResolution(300);
  applyPrintOrientation(printer, job.orientation);
  // Full page makes the paper's corner the origin, as the zero-margin PDF does.
  printer.setFullPage(true);
  if (!job.title.isEmpty()) printer.setDocName(job.title);
  const PagePainter pages(printer, choosePrintFonts(job.printerFontPreference));
  const auto document = layout(pages.pageSize(), pages.measure());
  if (!document || document->pages.empty()) return false;

  QPrintPreviewDialog preview(&printer, parent);
  preview.setWindowTitle(job.title.isEmpty() ? QStringLiteral("Print Preview") : job.title);
  // Each paint request builds a PagePainter for the printer it is given and repaints the captured
  // document, which lives until exec returns.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [&](QPrinter* target) {
                     const PagePainter on(*target, choosePrintFonts(job.printerFontPreference));
                     paintDocument(*target, *document, on, draw);
                   });
  preview.exec();
  // True whenever the preview was shown, whether or not anything printed.
  return true;
}

}  // namespace vnx::platform
