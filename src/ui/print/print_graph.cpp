/*
 * Prints a graph. blackAndWhite makes a chart monochrome by giving each curve a line pattern, and
 * printedComments turns the graph's comments into their printed form. printGraph fills the heading
 * from the clock and the optional app state. It then passes a layout callback and a
 * picture-drawing callback to previewAndPrint, which returns whether the graph printed.
 */
#include "ui/print/print_graph.h"

#include <QDateTime>

#include "core/printing/print_questions.h"
#include "platform/printing/print_surface.h"
#include "ui/chart/chart_painter.h"

namespace vnx::ui {

// The model is taken by value, so the caller's chart keeps its colours. Every curve gets colour 0
// and the patterns cycle, so the sixth curve is Solid again.
chart::ChartModel blackAndWhite(chart::ChartModel model) {
  static const chart::LinePattern patterns[] = {
      chart::LinePattern::Solid, chart::LinePattern::Dash, chart::LinePattern::Dot,
      chart::LinePattern::DashDot, chart::LinePattern::DashDotDot};
  for (std::size_t k = 0; k < model.curves.size(); ++k) {
    model.curves[k].colour = 0;
    model.curves[k].pattern = patterns[k % 5];
  }
  return model;
}

printing::GraphPrintComments printedComments(const graphs::GraphComments& comments) {
  printing::GraphPrintComments c;
  // A hidden graph comment prints as empty. A shown one has its newlines removed.
  if (comments.graphCommentShown)  // a carriage return ends each printed line
    for (char ch : comments.graphComment)
      if (ch != '\n') c.comment += ch;
  c.testComments = comments.testComments;
  c.testSummary = comments.testSummaries;
  return c;
}

bool printGraph(QWidget* parent, const shell::AppState* state, const chart::ChartModel& model,
                const chart::ChartModel* side, const printing::GraphPrintComments& comments) {
  const QDateTime now = QDateTime::currentDateTime();
  printing::GraphPrintout graph;
  graph.heading.date = now.toString(QStringLiteral("MM-dd-yy")).toStdString();
  graph.heading.time = now.toString(QStringLiteral("h:mm ap")).toStdString();
  graph.sidePanel = side != nullptr;
  graph.comments = comments;
  platform::PrintJob job;
  job.title = QStringLiteral("Print Graph");
  // Without a state only the date and time fill the heading, and the print job keeps its defaults.
  if (state) {
    graph.heading.testName = state->CurrentTestName;
    graph.heading.customerWord = state->prefs.customerLabel();
    // The customer is the last component of the current test folder's path.
    graph.heading.customer = std::filesystem::path(state->CurrentTestFolder).filename().string();
    graph.heading.titleLines = state->prefs.titleLines;
    graph.testComments = state->comments.TestComments;
    graph.textSizePreference = static_cast<int>(state->prefs.prefs[8]);
    job.orientation = state->settings.printerOrientation;
    job.printerFontPreference = static_cast<int>(state->prefs.prefs[6]);
  }
  // Both callbacks capture graph, model and side by reference, so they are valid only while this
  // call runs.
  return platform::previewAndPrint(
      parent, job,
      [&](printing::PageSize page, const printing::TextWidth& measure)
          -> std::optional<printing::Document> {
        return printing::layoutGraphPrintout(graph, page, measure);
      },
      [&](QPainter& painter, const QRectF& rect, printing::Picture picture) {
        if (picture == printing::Picture::Chart) chart::renderChart(painter, rect, model);
        // The side chart is drawn only when one was given.
        if (picture == printing::Picture::SideChart && side) chart::renderChart(painter, rect, *side);
      });
}

}  // namespace vnx::ui
