#pragma once
// The printed graph: heading, the chart (and the side panel's chart when it
// is shown) as pictures drawn by the chart component, then the graph comment
// and the test's comments and summary.

#include <string>

#include "core/printing/page.h"
#include "core/printing/report_printout.h"

namespace vnx::printing {

// What the graph screen's printed comments say to include; given by the
// caller, nothing is asked at print time.
struct GraphPrintComments {
  std::string comment;  // the graph comment
  bool testComments = false;
  bool testSummary = false;
};

struct GraphPrintout {
  PrintHeading heading;
  bool sidePanel = false;
  GraphPrintComments comments;
  std::string testComments;
  std::string summary;  // CR breaks lines
  int textSizePreference = 0;
};

// "Summary and Comments", "Comments" or "Summary" + " for:   Test " + name;
// empty when nothing is included.
std::string graphCommentTitle(const GraphPrintout& graph);

Document layoutGraphPrintout(const GraphPrintout& graph, PageSize page, const TextWidth& measure);

}  // namespace vnx::printing
