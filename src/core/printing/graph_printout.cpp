/*
 * Lays out the graph printout as plain page values on one or two pages: a heading band, the chart
 * picture and the side panel's picture when it is shown, then a titled comment section.
 * graphCommentTitle decides whether that section exists; when the title is empty the document ends
 * after the chart. Each included text is cut and placed by the comment block code below the one
 * before it.
 */
#include "core/printing/graph_printout.h"

#include <algorithm>

#include "core/printing/comment_block.h"

namespace vnx::printing {

std::string graphCommentTitle(const GraphPrintout& graph) {
  // The graph comment counts whenever it has text; test comments count only when selected and not
  // empty.
  const bool comments = !graph.comments.comment.empty() ||
                        (graph.comments.testComments && !graph.testComments.empty());
  const bool summary = graph.comments.testSummary && !graph.summary.empty();
  if (!comments && !summary) return {};
  const char* kind = comments && summary ? "Summary and Comments" : comments ? "Comments" : "Summary";
  return std::string(kind) + " for:   Test " + graph.heading.testName;
}

Document layoutGraphPrintout(const GraphPrintout& graph, PageSize page, const TextWidth& measure) {
  Document doc;
  doc.size = page;
  doc.landscape = page.landscape();
  const double W = page.width, H = page.height;
  const bool portrait = !page.landscape();
  doc.pages.emplace_back();
  Page* p = &doc.pages.back();

  const Font head{FontRole::Report, 11, false};
  const Font body{FontRole::Report, 10, false};
  const double h = lineHeight(head);
  const auto& hd = graph.heading;
  p->texts.push_back({0.03 * W, 0.02 * H, "Varnix Analyzer v3.2", {FontRole::Report, 11, true}});
  p->texts.push_back({0.03 * W, 0.02 * H + h, "Test File: " + hd.testName, head});
  p->texts.push_back({0.03 * W, 0.02 * H + 2 * h, hd.customerWord + ": " + hd.customer, head});
  p->texts.push_back({0.42 * W, 0.02 * H, hd.titleLines[0], head});
  p->texts.push_back({0.42 * W, 0.02 * H + h, hd.titleLines[1], head});
  p->texts.push_back({0.78 * W, 0.02 * H, "Page: 1", head});
  p->texts.push_back({0.78 * W, 0.02 * H + h, "Date: " + hd.date, head});
  p->texts.push_back({0.78 * W, 0.02 * H + 2 * h, "Time: " + hd.time, head});
  p->lines.push_back({0.03 * W, 0.02 * H + 3.2 * h, 0.97 * W, 0.02 * H + 3.2 * h, 1});

  // The chart leaves the side panel its strip at the right when it is shown.
  const double top = 0.115 * H;
  // In landscape, 0.935 H would run past 0.97 H, so the chart is capped at 0.855 H.
  const double chartH = std::min((portrait ? 0.535 : 0.935) * H, 0.97 * H - top);
  p->images.push_back({0.03 * W, top, (graph.sidePanel ? 0.75 : 0.94) * W, chartH, Picture::Chart});
  if (graph.sidePanel) {
    const double sideH = std::min((portrait ? 0.52 : 0.92) * H, 0.97 * H - top);
    p->images.push_back({0.79 * W, top, 0.19 * W, sideH, Picture::SideChart});
  }

  const std::string title = graphCommentTitle(graph);
  if (title.empty()) return doc;
  double y = top + chartH + lineHeight(body);
  // Landscape always moves the comments to a second page; in portrait on a 792-point page they
  // start near 527 and stay on the first.
  if (!portrait || y > 0.85 * H) {
    doc.pages.emplace_back();
    // Later text must go to the new page, and growing the vector may leave the old pointer
    // invalid.
    p = &doc.pages.back();
    y = 0.05 * H;
  }
  p->texts.push_back({0.05 * W, y, title, {FontRole::Report, 11, true}});
  y += 1.5 * lineHeight(body);
  const auto block = [&](const std::string& text) {
    if (text.empty()) return;
    const auto laid = layoutCommentBlock(text, W, body, measure, graph.textSizePreference);
    // Each block leaves half a line of space before the next; an empty text adds nothing.
    y = placeCommentBlock(*p, laid, W, y, body) + lineHeight(body) / 2;
  };
  block(graph.comments.comment);
  if (graph.comments.testComments) block(graph.testComments);
  if (graph.comments.testSummary) block(graph.summary);
  return doc;
}

}  // namespace vnx::printing
