/*
 * Lays a report out as pages of placed text and boxes for a given page size and text measure. A
 * Flow holds the document being built and the running y position. Its newPage frames the finished
 * page, then writes the three-line heading and any report comment on the new one.
 * layoutReportPrintout starts the first page, then places the test comments, the four information
 * blocks, then either the special text or the grid, then each spec section through printSection.
 * It frames the last page before returning. Row advances past the limit start new pages, and
 * printSection reprints its headings after each break.
 */
#include "core/printing/report_printout.h"

#include <algorithm>

#include "core/printing/comment_block.h"

namespace vnx::printing {

namespace {

// Truncates by bytes, so a 30-character test name keeps its first 23.
std::string cut(std::string text, std::size_t length) {
  if (text.size() > length) text.resize(length);
  return text;
}

// Lines of an information block: CR, LF or CR LF ends a line.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '\r' || text[k] == '\n') {
      if (text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n') ++k;
      lines.push_back(line);
      line.clear();
    } else {
      line += text[k];
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Places the report's lines page by page: every page starts with the heading
// and is framed when it is finished.
class Flow {
 public:
  // Tracking conditions narrow the margin from 0.06 to 0.03 of the width; the larger-fonts tick
  // raises the body size from 10 to 11 points.
  Flow(const ReportPrintout& report, PageSize size, const TextWidth& measure)
      : report_(report), size_(size), measure_(measure) {
    margin_ = (report.options[kIncludeTrackConditions] ? 0.03 : 0.06) * size.width;
    body_.points = report.options[kLargerFonts] ? 11 : 10;
  }

  double W() const { return size_.width; }
  double H() const { return size_.height; }
  double m() const { return margin_; }
  const Font& body() const { return body_; }
  double y = 0;
  Document document;

  // Valid only after the first newPage.
  Page& page() { return document.pages.back(); }
  double step() const { return lineHeight(body_); }

  // Closing first frames the page being left; the page number is the count after the new page is
  // added, so the first page reads "Page: 1".
  void newPage() {
    closePage();
    document.pages.emplace_back();
    const Font head{FontRole::Report, 12, false};
    const double h = lineHeight(head);
    const double top = 0.02 * H();
    const auto& hd = report_.heading;
    std::string customer = hd.customer;
    // Only short customer names are upper-cased; one of 20 or more characters keeps its case.
    if (customer.size() < 20)
      for (auto& c : customer)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const double cols[3] = {m(), 0.35 * W(), 0.72 * W()};
    const std::string cells[3][3] = {
        {kReportProgramLine, kReportNotice, "This Report Printed:"},
        {cut("Test: " + hd.testName, 23), hd.titleLines[0], hd.time + " " + hd.date},
        {hd.customerWord + ": " + customer, hd.titleLines[1],
         "Page: " + std::to_string(document.pages.size())}};
    // The heading is a 3 by 3 grid, with rows one heading line apart and columns at the margin,
    // 0.35W and 0.72W; empty cells are skipped.
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        if (!cells[r][c].empty())
          page().texts.push_back({cols[c], top + r * h, cells[r][c], head, Align::Left});
    // The box spans the heading from 0.2 of a line above its top to 0.2 below its third line, and
    // the body begins half a line lower.
    const double bottom = top + 3 * h + 0.2 * h;
    page().boxes.push_back({m() - 0.01 * W(), top - 0.2 * h, 0.97 * W() - m(), bottom - top + 0.2 * h, 1});
    y = bottom + 0.5 * step();
    // The report comment repeats on every page, under each heading.
    if (!report_.reportComment.empty()) {
      text(m(), "Report Comment:  " + report_.reportComment);
      y += step();
    }
  }

  void closePage() {
    // Nothing to frame before the first page exists.
    if (document.pages.empty()) return;
    page().boxes.push_back({m() - 0.01 * W(), 0.01 * H(), 0.97 * W() - m(), 0.95 * H(), 1});
  }

  void text(double x, std::string s, bool bold = false, Align align = Align::Left) {
    Font f = body_;
    f.bold = bold;
    page().texts.push_back({x, y, std::move(s), f, align});
  }

  // Moves to the next line, starting a page when it falls below limit x H.
  bool advance(double limit = 0.92) {
    y += step();
    // A true result tells the caller the page changed, so it can reprint section headings at the
    // new y.
    if (y > limit * H()) {
      newPage();
      return true;
    }
    return false;
  }

 private:
  const ReportPrintout& report_;
  PageSize size_;
  const TextWidth& measure_;
  double margin_ = 0;
  Font body_;
};

void printSection(Flow& flow, const SpecSection& section, const TextWidth& measure) {
  const double W = flow.W(), m = flow.m();
  // A section whose start falls below its startLimit fraction of the page goes straight to a new
  // page, so its title is not stranded at the bottom.
  if (flow.y > section.startLimit * flow.H()) flow.newPage();
  const auto heading = [&](bool cont) {
    flow.text(m, cont ? section.title + ", cont." : section.title, true);
    flow.y += flow.step();
    // The column-title line is printed when either title is set, leaving the other blank.
    if (!section.columnTitles[0].empty() || !section.columnTitles[1].empty()) {
      flow.text(m + 0.02 * W, section.columnTitles[0], true);
      flow.text(m + 0.5 * W, section.columnTitles[1], true);
      flow.y += flow.step();
    }
  };
  heading(false);
  // Each line ends through next, so a page break inside the section repeats the title with ",
  // cont." and the column titles.
  const auto next = [&] {
    if (flow.advance()) heading(true);
  };
  for (const auto& line : section.lines) {
    if (!line.subtitle.empty()) {
      flow.text(m + 0.02 * W, line.subtitle, true);
      next();
      continue;
    }
    // A caption gives way to a long value so that the two never overlap.
    const auto pairAt = [&](double left, double right, const std::string& caption,
                            const std::string& value) {
      if (caption.empty()) return;
      // The value may take up to 70% of the span: for the left pair the span is 0.37W, so at most
      // about 0.26W. The caption gets the rest less a 0.02W gap.
      const std::string v = fitText(value, (right - left) * 0.7, flow.body(), measure);
      const double room = right - left - measure(v, flow.body()) - 0.02 * W;
      flow.text(left, fitText(caption, room, flow.body(), measure));
      flow.text(right, v, false, Align::Right);
    };
    pairAt(m + 0.02 * W, m + 0.39 * W, line.leftCaption, line.leftValue);
    // The right value's edge is capped at 0.96W, so a wide margin cannot push it off the page.
    pairAt(m + 0.5 * W, std::min(m + 0.84 * W, 0.96 * W), line.rightCaption, line.rightValue);
    next();
  }
  for (std::size_t r = 0; r < section.table.size(); ++r) {
    const auto& row = section.table[r];
    for (std::size_t c = 0; c < row.size() && c < section.tableColumns.size(); ++c) {
      // Only column 0 is shifted by the margin, along with its right edge; the last column runs to
      // 0.97W, and each cell is cut 4 units short of its edge.
      const double x = section.tableColumns[c] * W + (c == 0 ? m : 0);
      const double right = c + 1 < section.tableColumns.size()
                               ? section.tableColumns[c + 1] * W + (c == 0 ? m : 0)
                               : 0.97 * W;
      // Row 0 of the table is its title row and prints bold.
      flow.text(x, fitText(row[c], right - x - 4, flow.body(), measure), r == 0);
    }
    next();
  }
  flow.y += flow.step() / 2;
}

}  // namespace

std::array<std::string, kPrintOptions> printOptionCaptions(bool converter) {
  return {"Include Log Book Entries",
          "Include Test Comments",
          "Include Track Conditions",
          "Request Report Comment",
          "Include Test Summary",
          "Include Varnix Specs",
          "Larger Fonts (print size)",
          "Include Vehicle Specs",
          "Main Log Book Summary",
          "Suspension Summary",
          "General Engine Specs",
          "Engine Fuel Metering",
          "Engine Mech. Checks",
          "Engine Other Checks",
          "Engine Maintenance",
          converter ? "Converter Records" : "Clutch Records",
          "User Defined Records"};
}

double gridColumnStep(int columns) {
  // Fewer columns get wider steps: 7 columns step 0.11W, 12 step 0.07W, and more than 13 step
  // 0.06W.
  if (columns <= 5) return 0.175;
  if (columns <= 8) return 0.11;
  if (columns <= 10) return 0.085;
  if (columns <= 13) return 0.07;
  return 0.06;
}

std::string fitText(const std::string& text, double width, const Font& font,
                    const TextWidth& measure) {
  std::string out = text;
  while (!out.empty() && measure(out, font) > width) out.pop_back();
  return out;
}

Document layoutReportPrintout(const ReportPrintout& report, PageSize page,
                              const TextWidth& measure) {
  Flow flow(report, page, measure);
  flow.document.size = page;
  flow.document.landscape = page.landscape();
  flow.newPage();
  const double W = flow.W(), m = flow.m();

  if (report.options[kIncludeTestComments]) {
    flow.text(m, "Test Comments:", true);
    flow.y += flow.step();
    const auto block =
        layoutCommentBlock(report.testComments, W, flow.body(), measure, report.textSizePreference);
    // placeCommentBlock returns the y below the block, and half a line of space follows it.
    flow.y = placeCommentBlock(flow.page(), block, W, flow.y, flow.body()) + flow.step() / 2;
  }

  if (report.options[kIncludeTestSummary]) {
    // The four blocks stand side by side from the same y, and y then moves past the tallest one.
    const double xs[4] = {m, 0.32 * W, 0.54 * W, 0.66 * W};
    std::size_t tallest = 0;
    for (int b = 0; b < 4; ++b) {
      const auto lines = splitLines(report.infoBlocks[static_cast<std::size_t>(b)]);
      tallest = std::max(tallest, lines.size());
      for (std::size_t l = 0; l < lines.size(); ++l)
        flow.page().texts.push_back({xs[b], flow.y + static_cast<double>(l) * flow.step(),
                                     lines[l], flow.body(), Align::Left});
    }
    flow.y += static_cast<double>(tallest) * flow.step() + flow.step() / 2;
  }

  if (!report.specialText.empty()) {
    Font fixed = flow.body();
    fixed.role = FontRole::Fixed;
    for (const auto& line : report.specialText) {
      flow.page().texts.push_back({m, flow.y, line, fixed, Align::Left});
      flow.advance();
    }
  } else if (!report.grid.empty()) {
    // The first row's cell count sets the column step for every row.
    const int columns = static_cast<int>(report.grid.front().size());
    const double stepW = gridColumnStep(columns) * W;
    const double first = 0.08 * W;
    for (std::size_t r = 0; r < report.grid.size(); ++r) {
      const auto& row = report.grid[r];
      std::size_t height = 1;
      for (std::size_t c = 0; c < row.size(); ++c) {
        // Column 0 starts at the margin and takes the lead width plus one step. Column c starts at
        // m + 0.08W + c x step, so column 1 begins where column 0's room ends.
        const double x = c == 0 ? m : m + first + static_cast<double>(c) * stepW;
        const double room = c == 0 ? first + stepW : stepW;
        // Title cells keep their line breaks, each line cut to its column.
        const auto lines = r == 0 ? splitLines(row[c]) : std::vector<std::string>{row[c]};
        height = std::max(height, lines.size());
        for (std::size_t l = 0; l < lines.size(); ++l)
          flow.page().texts.push_back({x, flow.y + static_cast<double>(l) * flow.step(),
                                       r == 0 ? fitText(lines[l], room - 2, flow.body(), measure)
                                              : lines[l],
                                       Font{flow.body().role, flow.body().points, r == 0},
                                       Align::Left});
      }
      // A row as tall as its tallest title cell moves y by its extra lines here; advance then adds
      // the last line and may break the page.
      flow.y += static_cast<double>(height - 1) * flow.step();
      flow.advance();
    }
  }
  flow.y += flow.step() / 2;

  for (std::size_t s = 0; s < report.sections.size(); ++s) {
    SpecSection section = report.sections[s];
    // Only the first section, when it keeps the default 0.75 limit, gets the slightly lower 0.77.
    if (s == 0 && section.startLimit == 0.75) section.startLimit = 0.77;
    printSection(flow, section, measure);
  }
  flow.closePage();
  return std::move(flow.document);
}

}  // namespace vnx::printing
