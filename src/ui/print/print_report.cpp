/*
 * Prints the report screen's table and the history log through the platform's preview-and-print
 * surface. Each function fills a PrintJob from the stored printer orientation and printer font
 * preference, then gives previewAndPrint a layout callback. That callback receives the page size
 * and a text measurer and returns a Document, or nullopt to stop the print. The questions are
 * asked inside that callback because the orientation checks take the page as input.
 * windowsPrinterSetup only stores the orientation the set-up dialog hands back.
 */
#include "ui/print/print_report.h"

#include <QDateTime>

#include "core/printing/print_questions.h"
#include "core/printing/report_sections.h"
#include "core/printing/table_printout.h"
#include "platform/printing/print_surface.h"

namespace vnx::ui {

bool printReport(QWidget* parent, shell::AppState& state, common::Prompts& prompts,
                 const std::vector<std::vector<std::string>>& grid,
                 const std::vector<std::string>& infoBlocks) {
  const auto options = printing::printOptionsOf(state.settings);
  const QDateTime now = QDateTime::currentDateTime();
  // The printout is built once, outside the callback, with the date as MM-dd-yy and the time as
  // h:mm ap. The callback only adds the comment and lays the printout out on the page.
  auto report = printing::makeReportPrintout(
      state, options, grid, infoBlocks, now.toString(QStringLiteral("MM-dd-yy")).toStdString(),
      now.toString(QStringLiteral("h:mm ap")).toStdString());
  platform::PrintJob job;
  job.orientation = state.settings.printerOrientation;
  job.printerFontPreference = static_cast<int>(state.prefs.prefs[6]);
  job.title = QStringLiteral("Print Results");
  return platform::previewAndPrint(
      parent, job,
      [&](printing::PageSize page,
          const printing::TextWidth& measure) -> std::optional<printing::Document> {
        // Returning nullopt here ends the job with nothing printed, and printReport returns false.
        if (!printing::reportOrientationAccepted(page, prompts)) return std::nullopt;
        // The comment is written into the captured report, so it is asked each time this callback
        // runs and the last answer is the one printed.
        if (options[printing::kRequestReportComment]) {
          const auto comment = printing::askReportComment(prompts);
          if (!comment) return std::nullopt;
          report.reportComment = *comment;
        }
        return printing::layoutReportPrintout(report, page, measure);
      });
}

void windowsPrinterSetup(QWidget* parent, shell::AppState& state) {
  state.settings.printerOrientation =
      platform::printerSetup(parent, state.settings.printerOrientation);
}

}  // namespace vnx::ui

namespace vnx::ui {

bool printHistory(QWidget* parent, shell::AppState& state, common::Prompts& prompts) {
  const QDateTime now = QDateTime::currentDateTime();
  const std::string date = now.toString(QStringLiteral("MM-dd-yy")).toStdString();
  const std::string time = now.toString(QStringLiteral("h:mm:ss ap")).toStdString();
  platform::PrintJob job;
  job.orientation = state.settings.printerOrientation;
  job.printerFontPreference = static_cast<int>(state.prefs.prefs[6]);
  job.title = QStringLiteral("Test History");
  return platform::previewAndPrint(
      parent, job,
      [&](printing::PageSize page,
          const printing::TextWidth& measure) -> std::optional<printing::Document> {
        // A cancelled choice stops the print. Otherwise HistoryColumns::All keeps every column,
        // and any other choice leaves the graph columns out.
        const auto columns = printing::historyOrientationChoice(page, prompts);
        if (columns == printing::HistoryColumns::Cancelled) return std::nullopt;
        return printing::layoutTablePrintout(
            printing::historyPrintout(state, columns == printing::HistoryColumns::All, date, time),
            page, measure);
      });
}

}  // namespace vnx::ui
