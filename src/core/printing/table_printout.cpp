/*
 * Lays out single-table printouts and fills them for the history log and the channel table.
 * layoutTablePrintout measures each column's widest cell, narrows the widest columns when the
 * total passes the usable width, then places rows down the pages. Each page repeats the heading
 * cells with its page number, a rule, the title, and the column titles. historyPrintout and
 * channelsPrintout only fill a TablePrintout, with the shared heading from standardHeading.
 */
#include "core/printing/table_printout.h"

#include <algorithm>

#include "core/printing/report_sections.h"
#include "core/shell/history_log_model.h"

namespace vnx::printing {

namespace {

std::string replacePage(std::string text, std::size_t page) {
  const auto at = text.find("{page}");
  // Only the first "{page}" is replaced; 6 is its length.
  if (at != std::string::npos) text.replace(at, 6, std::to_string(page));
  return text;
}

std::vector<HeadingCell> standardHeading(const shell::AppState& state, const std::string& first,
                                         const std::string& date, const std::string& time) {
  std::string test = first + state.CurrentTestName;
  // The label and test name together are cut to 23 bytes.
  if (test.size() > 23) test.resize(23);
  return {{0.05, 0, "Varnix Analyzer v3.2"},
          {0.05, 1, test},
          {0.40, 0, state.prefs.titleLines[0]},
          {0.40, 1, state.prefs.titleLines[1]},
          {0.75, 0, "Date: " + date},
          {0.75, 1, "Time: " + time},
          {0.75, 2, "Page: {page}"}};
}

}  // namespace

Document layoutTablePrintout(const TablePrintout& table, PageSize page, const TextWidth& measure) {
  Document doc;
  doc.size = page;
  doc.landscape = page.landscape();
  const double W = page.width, H = page.height;
  const Font head{FontRole::Report, 12, false};
  const Font body{FontRole::Report, table.points, false};
  const Font bold{FontRole::Report, table.points, true};
  const double left = 0.05 * W, usable = 0.92 * W, gap = 0.6 * table.points;

  std::vector<double> widths(table.columns.size(), 0);
  for (std::size_t c = 0; c < widths.size(); ++c) {
    widths[c] = measure(table.columns[c], bold);
    for (const auto& row : table.rows)
      if (c < row.size()) widths[c] = std::max(widths[c], measure(row[c], body));
    // Each width includes a gap of 0.6 x points; cells are later cut to their width less half that
    // gap.
    widths[c] += gap;
  }
  // Too wide for the page: narrow columns keep their width and the wide ones
  // share what is left equally.
  double total = 0;
  for (const double w : widths) total += w;
  if (total > usable && !widths.empty()) {
    std::vector<double> sorted = widths;
    std::sort(sorted.begin(), sorted.end());
    double rest = usable, cap = usable;
    // Widths are taken smallest first, each against an equal share of what remains. With usable
    // 100 and widths 10, 20, 50, 60: shares are 25, then 30, then 35, and 50 exceeds 35. The cap
    // of 35 gives 10, 20, 35, 35, which totals 100.
    for (std::size_t k = 0; k < sorted.size(); ++k) {
      const double share = rest / static_cast<double>(sorted.size() - k);
      if (sorted[k] > share) {
        cap = share;
        break;
      }
      rest -= sorted[k];
    }
    for (auto& w : widths) w = std::min(w, cap);
  }
  std::vector<double> xs;
  double x = left;
  for (const double w : widths) {
    xs.push_back(x);
    x += w;
  }

  double y = 0;
  const auto newPage = [&] {
    doc.pages.emplace_back();
    Page& p = doc.pages.back();
    int lines = 0;
    // The heading is as many lines as the highest row used by a non-empty cell, with the rule set
    // 0.2 of a line below it.
    for (const auto& cell : table.heading) {
      if (cell.text.empty()) continue;
      p.texts.push_back({cell.x * W, 0.02 * H + cell.row * lineHeight(head),
                         replacePage(cell.text, doc.pages.size()), head, Align::Left});
      lines = std::max(lines, cell.row + 1);
    }
    y = 0.02 * H + lines * lineHeight(head) + 0.2 * lineHeight(head);
    p.lines.push_back({left, y, left + usable, y, 1.5});
    y += 0.4 * lineHeight(body);
    const bool first = doc.pages.size() == 1;
    p.texts.push_back({left, y, first ? table.title : table.title + ", cont.", bold, Align::Left});
    y += 1.5 * lineHeight(body);
    for (std::size_t c = 0; c < table.columns.size(); ++c)
      p.texts.push_back({xs[c], y, fitText(table.columns[c], widths[c] - gap / 2, bold, measure),
                         bold, Align::Left});
    y += lineHeight(body);
  };
  newPage();
  for (const auto& row : table.rows) {
    // A row that would pass 0.95H starts a new page, which repeats the heading, the continued
    // title and the column titles.
    if (y + lineHeight(body) > 0.95 * H) newPage();
    // Cells beyond the column count are dropped.
    for (std::size_t c = 0; c < row.size() && c < xs.size(); ++c)
      doc.pages.back().texts.push_back(
          {xs[c], y, fitText(row[c], widths[c] - gap / 2, body, measure), body, Align::Left});
    y += lineHeight(body);
  }
  return doc;
}

TablePrintout historyPrintout(const shell::AppState& state, bool graphColumns,
                              const std::string& date, const std::string& time) {
  TablePrintout t;
  t.heading = standardHeading(state, "Eng: ", date, time);
  t.title = kHistoryTitle;
  t.points = 8;
  // The graph title and graph mark columns are the first two.
  const std::size_t first = graphColumns ? 0 : 2;
  auto titles = shell::historyColumnTitles();
  titles[shell::kColGraphMark] = "Graph";
  t.columns.assign(titles.begin() + static_cast<long>(first), titles.end());
  for (int r = 0; r < shell::historyRowsInUse(state); ++r) {
    auto texts = shell::historyRowTexts(state, r);
    // Rows too short to reach the shown columns, or with no path, are left out.
    if (texts.size() <= first || texts[shell::kColPath].empty()) continue;
    t.rows.emplace_back(texts.begin() + static_cast<long>(first), texts.end());
  }
  return t;
}

TablePrintout channelsPrintout(const shell::AppState& state, const std::string& date,
                               const std::string& time) {
  TablePrintout t;
  t.heading = standardHeading(state, "Test: ", date, time);
  t.title = "Varnix Specs";
  auto rows = channelTableRows(state);
  // The title row from channelTableRows becomes the column titles; the channel rows follow.
  t.columns = rows.front();
  t.rows.assign(rows.begin() + 1, rows.end());
  return t;
}

}  // namespace vnx::printing
