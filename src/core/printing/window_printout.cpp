/*
 * Fits a window's image into a page's printable area and wraps the result as a one-page document.
 * imageToPage does the fitting, and windowPrintout only builds the document around it.
 */
#include "core/printing/window_printout.h"

namespace vnx::printing {

Image imageToPage(double imageWidth, double imageHeight, PageSize page, double margin) {
  const double w = page.width - 2 * margin, h = page.height - 2 * margin;
  Image image;
  image.x = margin;
  image.y = margin;
  image.picture = Picture::Window;
  if (imageWidth <= 0 || imageHeight <= 0 || w <= 0 || h <= 0) return image;
  const double aspect = imageWidth / imageHeight;
  // Example: a 400 × 300 image (aspect 1.33) on a 612 × 792 page with margin 18 has a 576 × 756
  // area (ratio 0.76), so it takes the full width: 576 × 432.
  if (aspect >= w / h) {
    image.w = w;
    image.h = w / aspect;
  } else {
    image.h = h;
    image.w = h * aspect;
  }
  return image;
}

Document windowPrintout(double imageWidth, double imageHeight, PageSize page) {
  Document doc;
  doc.size = page;
  doc.landscape = page.landscape();
  doc.pages.emplace_back();
  doc.pages.back().images.push_back(imageToPage(imageWidth, imageHeight, page));
  return doc;
}

}  // namespace vnx::printing
