/*
 * Answers the orientation and comment questions asked before a printout is laid out.
 * applyOrientation only turns the page's size. The two orientation questions ask only when the
 * page is the wrong way round. askReportComment reads the comment printed at the top of each
 * report page.
 */
#include "core/printing/print_questions.h"

#include <utility>

#include "core/common/number_text.h"

namespace vnx::printing {

PageSize applyOrientation(PageSize page, long long printOrientation) {
  const bool wantLandscape = printOrientation == 2;
  // With 2, a 612 by 792 page becomes 792 by 612; 0 or any other value keeps the printer's page.
  if ((printOrientation == 1 || printOrientation == 2) && page.landscape() != wantLandscape)
    std::swap(page.width, page.height);
  return page;
}

bool reportOrientationAccepted(const PageSize& page, common::Prompts& prompts) {
  if (!page.landscape()) return true;
  const std::string text = std::string(kPortraitAdvice) + std::string(common::kParagraph) +
                           std::string(kStopPrintingNow);
  // Yes and Cancel both stop printing; only No goes on.
  return prompts.ask(kStopPrintingTitle, text, common::Buttons::YesNoCancel,
                     common::Icon::Question) == common::Answer::No;
}

HistoryColumns historyOrientationChoice(const PageSize& page, common::Prompts& prompts) {
  if (page.landscape()) return HistoryColumns::All;
  const std::string text = std::string(kLandscapeAdvice) + std::string(common::kLineBreak) +
                           std::string(kStopPrintingNow) + std::string(common::kLineBreak) +
                           std::string(kOmitGraphColumns);
  // No prints without the two graph columns; any other answer cancels.
  return prompts.ask(kStopPrintingTitle, text, common::Buttons::YesNo, common::Icon::Question) ==
                 common::Answer::No
             ? HistoryColumns::WithoutGraphColumns
             : HistoryColumns::Cancelled;
}

std::optional<std::string> askReportComment(common::Prompts& prompts) {
  const std::string prompt = std::string(kReportCommentPrompt) + std::string(common::kParagraph) +
                             std::string(kReportCommentCancel);
  const auto answer = prompts.input(kReportCommentTitle, prompt, " ");
  // The box's Cancel gives an empty answer; OK on the default blank prints no comment.
  if (!answer || answer->empty()) return std::nullopt;
  // An OK on the default single blank trims to an empty comment rather than nullopt.
  return std::string(common::trimBlanks(*answer));
}

}  // namespace vnx::printing
