#pragma once
// PrintCommentBlock: a multi-line comment cut to the page's width and set in
// one column, or in two when both halves are short enough to sit side by side.

#include <string>
#include <string_view>
#include <vector>

#include "core/printing/page.h"

namespace vnx::printing {

inline constexpr int kMaxCommentLines = 20;

struct CommentBlock {
  std::vector<std::string> lines;
  bool twoColumns = false;
  int rows = 0;  // printed rows: half the lines (rounded up) in two columns
};

// Characters per line: twice 0.92 of the page width over the width of "Xx",
// scaled by the printed text size preference (0 = 100%, 1..13 = 70..130%).
int commentLineLength(double pageWidth, const Font& font, const TextWidth& measure,
                      int textSizePreference);

// Cuts text into at most 20 lines of up to lineLength characters: a CR (or LF)
// ends a line, else a line breaks at its last blank (hard when it has none).
// Empty lines are dropped.
std::vector<std::string> cutCommentLines(std::string_view text, int lineLength);

// The block as it would print; its rows are what the "count only" mode returns.
CommentBlock layoutCommentBlock(std::string_view text, double pageWidth, const Font& font,
                                const TextWidth& measure, int textSizePreference);

// Puts the block on the page with its first row at y; returns the y below it.
double placeCommentBlock(Page& page, const CommentBlock& block, double pageWidth, double y,
                         const Font& font);

}  // namespace vnx::printing
