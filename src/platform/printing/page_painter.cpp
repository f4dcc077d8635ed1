/*
 * Renders core printing pages on Qt paint devices. Page models are in points; PagePainter converts
 * them to device pixels by logical DPI over 72, both when measuring text for the layout and when
 * painting, so the widths the layout sees match what is drawn. writePdf lays out and paints
 * against a 300 dpi Letter PDF writer held in memory and writes the file only once painting has
 * finished.
 */
#include "platform/printing/page_painter.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPdfWriter>

#include <vector>

#include "core/common/atomic_file.h"
#include "core/common/encoding.h"
#include "core/printing/printer_fonts.h"

namespace vnx::platform {

namespace {

// Core text is Windows-1252 bytes; measuring and painting both convert through here, so the widths
// agree.
QString text(const std::string& bytes) {
  return QString::fromStdString(common::cp1252ToUtf8(bytes));
}

}  // namespace

// Hands every installed family to the core choosers; when they find none, the default QFont family
// serves reports and the system fixed font serves fixed text.
PrintFonts choosePrintFonts(int printerFontPreference) {
  std::vector<std::string> families;
  for (const auto& f : QFontDatabase::families()) families.push_back(f.toStdString());
  PrintFonts fonts;
  const auto report = printing::ChooseReportFont(printerFontPreference, families);
  fonts.report = report ? QString::fromStdString(*report) : QFont().family();
  const auto fixed = printing::ChooseFixedFont(families);
  fonts.fixed = fixed ? QString::fromStdString(*fixed)
                      : QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
  return fonts;
}

PagePainter::PagePainter(const QPaintDevice& device, PrintFonts fonts)
    : device_(device), fonts_(std::move(fonts)) {
  // Points are 1/72 inch, so a 300 dpi device gives about 4.1667 pixels per point.
  scaleX_ = device.logicalDpiX() / 72.0;
  scaleY_ = device.logicalDpiY() / 72.0;
}

printing::PageSize PagePainter::pageSize() const {
  // Pixels back to points; 2550 pixels wide at 300 dpi gives 612 points.
  return {device_.width() / scaleX_, device_.height() / scaleY_};
}

QFont PagePainter::font(const printing::Font& f) const {
  QFont font(f.role == printing::FontRole::Fixed ? fonts_.fixed : fonts_.report);
  if (f.role == printing::FontRole::Fixed) font.setStyleHint(QFont::Monospace);
  font.setPointSizeF(f.points);
  font.setBold(f.bold);
  return font;
}

// The returned function captures this, so the PagePainter and its device must outlive every call;
// widths come back in points.
printing::TextWidth PagePainter::measure() const {
  return [this](std::string_view bytes, const printing::Font& f) {
    const QFontMetricsF metrics(font(f), &device_);
    return metrics.horizontalAdvance(text(std::string(bytes))) / scaleX_;
  };
}

void PagePainter::paintPage(QPainter& painter, const printing::Page& page,
                            const DrawPicture& draw) const {
  const auto pt = [&](double x, double y) { return QPointF(x * scaleX_, y * scaleY_); };
  // Saved and restored so the pen, brush and font set below do not reach the caller's painter.
  painter.save();
  // Images first, then boxes, lines and text, so each later kind is drawn over the earlier ones.
  for (const auto& image : page.images) {
    const QRectF rect(pt(image.x, image.y), pt(image.x + image.w, image.y + image.h));
    if (draw) draw(painter, rect, image.picture);
  }
  painter.setBrush(Qt::NoBrush);
  for (const auto& box : page.boxes) {
    painter.setPen(QPen(Qt::black, box.width * scaleX_));
    painter.drawRect(QRectF(pt(box.x, box.y), pt(box.x + box.w, box.y + box.h)));
  }
  for (const auto& line : page.lines) {
    painter.setPen(QPen(Qt::black, line.width * scaleX_));
    painter.drawLine(pt(line.x1, line.y1), pt(line.x2, line.y2));
  }
  painter.setPen(Qt::black);
  for (const auto& run : page.texts) {
    const QFont f = font(run.font);
    painter.setFont(f);
    const QFontMetricsF metrics(f, painter.device());
    const QString s = text(run.text);
    QPointF at = pt(run.x, run.y);
    // x is the right edge for right-aligned runs; y is the top of the text, so the ascent moves it
    // to the baseline.
    if (run.align == printing::Align::Right) at.rx() -= metrics.horizontalAdvance(s);
    at.ry() += metrics.ascent();
    painter.drawText(at, s);
  }
  painter.restore();
}

void paintDocument(QPagedPaintDevice& device, const printing::Document& document,
                   const PagePainter& pages, const DrawPicture& draw) {
  QPainter painter(&device);
  for (std::size_t p = 0; p < document.pages.size(); ++p) {
    // The device already starts on a page, so a new one is opened only before each later page.
    if (p > 0) device.newPage();
    pages.paintPage(painter, document.pages[p], draw);
  }
  painter.end();
}

PdfResult writePdf(const PdfRequest& request, const Layout& layout, const DrawPicture& draw) {
  // The PDF is built in memory, so a cancelled or failed layout touches no file.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  std::optional<printing::Document> document;
  {
    // The writer lives only in this block, so it is gone before the buffer is closed and its bytes
    // written out.
    QPdfWriter writer(&buffer);
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageOrientation(request.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setCreator("Varnix Data Analyzer");
    const PagePainter pages(writer, choosePrintFonts(request.printerFontPreference));
    document = layout(pages.pageSize(), pages.measure());
    // nullopt from the layout means cancelled: reported with no error and no file written.
    if (!document) return {true, {}};
    if (document->pages.empty()) return {false, "nothing to print"};
    paintDocument(writer, *document, pages, draw);
  }
  buffer.close();
  const auto written = common::writeFileAtomic(
      request.path, std::string_view(buffer.data().constData(),
                                     static_cast<std::size_t>(buffer.data().size())));
  if (!written) return {false, "can't write " + request.path + ": " + written.error};
  return {};
}

}  // namespace vnx::platform
