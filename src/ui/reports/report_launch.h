#pragma once
// Opening reports on the current test from the main window: the report menu
// (calculation menu 2) with its "Open/Edit/Save These Settings" panel, and
// the report screen its "Make Report" opens. The ReportSpec is kept for the
// session and in the settings the program writes at exit.

#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "core/common/prompts.h"
#include "core/graphs/graph_spec.h"
#include "core/reduction/output_builder.h"
#include "core/reports/report_spec.h"
#include "core/shell/app_state.h"

class QWidget;

namespace vnx::ui {
class frmCalcData;
}

namespace vnx::reports {

// What a report of the current test is made from: the test prepared for
// output, the report data-type list and the segment ends of segment analyses
// (found once, when the test has none saved).
struct ReportInputs {
  std::unique_ptr<reduction::OutputTest> test;
  std::vector<graphs::DataTypeEntry> types;
  std::vector<double> segmentEnds;
};

// The ReportSpec kept with parent for the session, first taken from the settings.
ReportSpec& reportSessionSpec(QWidget* parent, const shell::AppState& state);

// Opens the report menu over opener on spec; "Make Report" keeps the accepted
// spec (session and settings) and calls made. nullptr, with a message, when
// the definition CALC/report.CLC is not in the program folder.
ui::frmCalcData* openReportMenu(QWidget* opener, shell::AppState& state, ReportSpec& spec,
                                std::shared_ptr<ReportInputs> inputs, std::function<void()> made,
                                common::Prompts& prompts);

// Report on the main window: the menu, then the report screen (one at a time).
void openReportScreen(shell::AppState& state, common::Prompts& prompts, QWidget* parent);

}  // namespace vnx::reports
