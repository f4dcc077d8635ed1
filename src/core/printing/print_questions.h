#pragma once
// The questions a printout asks before anything is drawn. A cancelled
// question means no page and no file.

#include <optional>
#include <string>
#include <string_view>

#include "core/common/prompts.h"
#include "core/printing/page.h"

namespace vnx::printing {

inline constexpr std::string_view kStopPrintingTitle = "Stop Printing ?";
inline constexpr std::string_view kPortraitAdvice =
    "This version provides best printed test results when Page Orientation is in 'Portrait' "
    "mode.  Select 'Windows Printer Setup' in the 'Print' menu to change to Portrait "
    "Orientation.";
inline constexpr std::string_view kLandscapeAdvice =
    "This version provides best printed test results when Page Orientation is in 'Landscape' "
    "mode.  Answer this question 'No', then click on 'Print' and then 'Windows Printer Setup' "
    "to change to Landscape Orientation.";
inline constexpr std::string_view kStopPrintingNow = "Stop printing now?";
inline constexpr std::string_view kOmitGraphColumns =
    "(If you select 'No' the 'Graph?' and 'Graph Title' columns will be omitted so the other "
    "columns will fit the page.)";
inline constexpr std::string_view kReportCommentTitle = "Report Comment";
inline constexpr std::string_view kReportCommentPrompt =
    "Enter a comment which will be printed at the top of each page of the report.";
inline constexpr std::string_view kReportCommentCancel =
    "Click on Cancel to abort printing.  Just click on OK or press <Enter> to print no comment.";

// PrintOrientation: 0 not chosen, 1 portrait, 2 landscape. The page the
// printer gives, turned when an orientation was chosen.
PageSize applyOrientation(PageSize page, long long printOrientation);

// The printed report prefers portrait: on a landscape page it asks whether to
// stop. True to go on printing.
bool reportOrientationAccepted(const PageSize& page, common::Prompts& prompts);

// The history printout prefers landscape.
enum class HistoryColumns { All, WithoutGraphColumns, Cancelled };
HistoryColumns historyOrientationChoice(const PageSize& page, common::Prompts& prompts);

// "Request Report Comment": nullopt cancels the printout; an empty text prints
// no comment.
std::optional<std::string> askReportComment(common::Prompts& prompts);

}  // namespace vnx::printing
