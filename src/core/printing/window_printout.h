#pragma once
// A window printed as its image, as large as the page allows.

#include "core/printing/page.h"

namespace vnx::printing {

// Landscape when the image is wider than tall.
inline bool imageWantsLandscape(double width, double height) {
  return width > height;
}

// The image at the top-left corner of the printable area (margin points in
// from the page's edges), keeping its aspect: the full printable width when
// it is relatively wider than the area, else the full printable height.
Image imageToPage(double imageWidth, double imageHeight, PageSize page, double margin = 18);

// One page holding the window's image.
Document windowPrintout(double imageWidth, double imageHeight, PageSize page);

}  // namespace vnx::printing
