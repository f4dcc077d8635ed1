/*
 * Turns free comment text into a printable block in three steps. First a line length is taken from
 * the page width and the font's width of "Xx". Then the text is cut into lines no longer than
 * that. Last, the block is set in two columns only when every line is narrow enough.
 * layoutCommentBlock runs these steps, and placeCommentBlock adds the lines to a page and returns
 * the y below them, so one block gives both the row count and the drawing.
 */
#include "core/printing/comment_block.h"

#include <algorithm>
#include <cmath>

namespace vnx::printing {

int commentLineLength(double pageWidth, const Font& font, const TextWidth& measure,
                      int textSizePreference) {
  const double xx = measure("Xx", font);
  // A font that measures nothing must not give an endless line.
  int length = xx > 0 ? static_cast<int>(2 * (0.92 * pageWidth) / xx) : 80;
  if (textSizePreference != 0)
    length = static_cast<int>(std::lround(length * (0.65 + 0.05 * textSizePreference)));
  return std::max(length, 1);
}

std::vector<std::string> cutCommentLines(std::string_view text, int lineLength) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (blank(text.back()) || text.back() == '\r' || text.back() == '\n'))
    text.remove_suffix(1);
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 28) text.remove_prefix(1);

  const auto limit = static_cast<std::size_t>(std::max(lineLength, 1));
  std::vector<std::string> lines;
  while (!text.empty() && static_cast<int>(lines.size()) < kMaxCommentLines) {
    std::string_view line;
    const auto end = text.find_first_of("\r\n");
    if (end != std::string_view::npos && end <= limit) {
      line = text.substr(0, end);
      const char ender = text[end];
      text.remove_prefix(end + 1);
      if (ender == '\r' && !text.empty() && text.front() == '\n') text.remove_prefix(1);
    } else if (text.size() <= limit) {
      line = text;
      text = {};
    } else {
      // The search includes the character just past the limit, so a blank there still gives a
      // full-length line; with limit 10, "alpha beta gamma" is cut into "alpha beta" and "gamma".
      const auto space = text.substr(0, limit + 1).find_last_of(' ');
      if (space != std::string_view::npos && space > 0) {
        line = text.substr(0, space);
        text.remove_prefix(space + 1);
      } else {
        line = text.substr(0, limit);
        text.remove_prefix(limit);
      }
    }
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    // Dropped empty lines do not count toward the 20-line limit.
    if (!line.empty()) lines.emplace_back(line);
  }
  return lines;
}

CommentBlock layoutCommentBlock(std::string_view text, double pageWidth, const Font& font,
                                const TextWidth& measure, int textSizePreference) {
  CommentBlock block;
  block.lines =
      cutCommentLines(text, commentLineLength(pageWidth, font, measure, textSizePreference));
  const int count = static_cast<int>(block.lines.size());
  // Rounds up for whole counts: 5 lines give 3 rows, 4 lines give 2.
  const int half = static_cast<int>(count / 2.0 + 0.9);
  bool narrow = count > 0;
  for (const auto& line : block.lines) narrow = narrow && measure(line, font) < 0.45 * pageWidth;
  block.twoColumns = narrow;
  block.rows = narrow ? half : count;
  return block;
}

double placeCommentBlock(Page& page, const CommentBlock& block, double pageWidth, double y,
                         const Font& font) {
  const double step = lineHeight(font);
  const auto count = block.lines.size();
  for (std::size_t k = 0; k < count; ++k) {
    const bool right = block.twoColumns && static_cast<int>(k) >= block.rows;
    const auto row = right ? k - static_cast<std::size_t>(block.rows) : k;
    page.texts.push_back({(right ? 0.52 : 0.07) * pageWidth, y + static_cast<double>(row) * step,
                          block.lines[k], font, Align::Left});
  }
  return y + block.rows * step;
}

}  // namespace vnx::printing
