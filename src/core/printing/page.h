#pragma once
// A printout as plain values: pages of positioned texts, lines, boxes and
// pictures, in points from the page's top-left corner. The layouts build it
// without any drawing library; the platform paints it on a printer or a PDF.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vnx::printing {

// The page's size in points (1/72 inch), as the printer or PDF reports it.
struct PageSize {
  double width = 612;   // Letter portrait
  double height = 792;
  bool landscape() const { return width > height; }
};

enum class FontRole { Report, Fixed };
enum class Align { Left, Right };

struct Font {
  FontRole role = FontRole::Report;
  double points = 10;
  bool bold = false;
};

// Text is the program's bytes (Windows-1252), converted when painted.
struct TextRun {
  double x = 0, y = 0;  // top of the text line; x is its left end (its right end when Right)
  std::string text;
  Font font;
  Align align = Align::Left;
};
struct Line {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double width = 0.5;
};
struct Box {
  double x = 0, y = 0, w = 0, h = 0;
  double width = 0.5;
};
// A picture the platform supplies by number (0 the chart, 1 the side panel
// chart, 2 a window image), drawn into the rectangle.
enum class Picture { Chart = 0, SideChart = 1, Window = 2 };
struct Image {
  double x = 0, y = 0, w = 0, h = 0;
  Picture picture = Picture::Chart;
};

struct Page {
  std::vector<TextRun> texts;
  std::vector<Line> lines;
  std::vector<Box> boxes;
  std::vector<Image> images;
};

struct Document {
  PageSize size;
  std::vector<Page> pages;
  bool landscape = false;  // the orientation the printer is to use
};

// Width of a text in a font, in points; supplied by the platform's font metrics.
using TextWidth = std::function<double(std::string_view text, const Font& font)>;

// Height of one printed line of a font, in points.
inline double lineHeight(const Font& font) {
  return font.points * 1.25;
}

}  // namespace vnx::printing
