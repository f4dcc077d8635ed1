/*
 * Checks the printing layout: comment text is wrapped into lines and set in one or two columns,
 * fonts are picked from lists of installed names, orientation and comment prompts run on scripted
 * FakePrompts answers, and report, table and window printouts become Documents whose pages hold
 * positioned TextRuns. Every layout call gets kMeasure, so each expected position can be worked
 * out by hand. The find helper fetches a run by its exact text on one page, and the later tests
 * use it to check headings, continued titles and coordinates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/printing/comment_block.h"
#include "core/printing/print_questions.h"
#include "core/printing/printer_fonts.h"
#include "core/printing/report_printout.h"
#include "core/printing/table_printout.h"
#include "core/printing/window_printout.h"
#include "fake_prompts.h"

namespace vnx::printing {
namespace {

// Every character half the font's size wide: "Xx" at 10 points is 10 points.
const TextWidth kMeasure = [](std::string_view text, const Font& font) {
  // Width counts the bytes of the string, not glyphs, so a multibyte character adds one width step
  // per byte.
  return 0.5 * font.points * static_cast<double>(text.size());
};
const PageSize kPortrait{612, 792};
// Same sizes as kPortrait swapped; the prompt tests tell the two orientations apart only by which
// side is longer.
const PageSize kLandscape{792, 612};

TEST(PrintCommentBlock, ShortLinesTakeTwoColumnsLongOnesOne) {
  const Font font;
  // Lines are split at '\r'; six short lines share two columns of three rows, and the final 0 is
  // the default text size.
  const auto six = layoutCommentBlock("one\rtwo\rthree\rfour\rfive\rsix", 612, font, kMeasure, 0);
  EXPECT_TRUE(six.twoColumns);
  EXPECT_EQ(six.rows, 3);
  Page page;
  placeCommentBlock(page, six, 612, 100, font);
  ASSERT_EQ(page.texts.size(), 6u);
  EXPECT_EQ(page.texts[3].text, "four");
  // The fourth line starts the second column at 52% of the width, on the same row as the first
  // line.
  EXPECT_DOUBLE_EQ(page.texts[3].x, 0.52 * 612);
  EXPECT_DOUBLE_EQ(page.texts[3].y, page.texts[0].y);

  // A single sixty-character line stays in one column of one row.
  const auto one = layoutCommentBlock(std::string(60, 'w'), 612, font, kMeasure, 0);
  EXPECT_FALSE(one.twoColumns);
  EXPECT_EQ(one.rows, 1);
}

TEST(PrintCommentBlock, CutsAtBlanksAndLineEnds) {
  struct Case {
    const char* text;
    int length;
    std::vector<std::string> lines;
  } cases[] = {
      {"  \x01\x02hello world again  ", 11, {"hello world", "again"}},
      {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"a\r\n\r\nb\n\nc", 10, {"a", "b", "c"}},
      {"first line\r\nsecond", 40, {"first line", "second"}},
  };
  for (const auto& c : cases) EXPECT_EQ(cutCommentLines(c.text, c.length), c.lines) << c.text;

  std::string many;
  for (int k = 0; k < 30; ++k) many += "line\r";
  // Thirty '\r'-separated lines come back as at most twenty.
  EXPECT_EQ(cutCommentLines(many, 80).size(), 20u);
}

TEST(PrintCommentBlock, LineLengthFollowsPageFontAndTextSize) {
  // 2 x 0.92 x 600 / 10 = 110 characters; 130% (13) gives 143, 70% (1) 77.
  EXPECT_EQ(commentLineLength(600, Font{}, kMeasure, 0), 110);
  // Text size codes are not percentages: 13 scales the length by 1.3 and 1 by 0.7.
  EXPECT_EQ(commentLineLength(600, Font{}, kMeasure, 13), 143);
  EXPECT_EQ(commentLineLength(600, Font{}, kMeasure, 1), 77);
}

TEST(PrinterFonts, SearchOrderWithLinuxStandIns) {
  const std::vector<std::string> linux{"DejaVu Sans Mono", "DejaVu Sans", "Liberation Sans",
                                       "Liberation Serif", "Liberation Mono"};
  // The first argument selects which family to look for, and the same list gives different picks
  // for each index.
  EXPECT_EQ(ChooseReportFont(0, linux), "Liberation Sans");
  EXPECT_EQ(ChooseReportFont(4, linux), "Liberation Serif");
  EXPECT_EQ(ChooseReportFont(2, linux), "DejaVu Sans");
  EXPECT_EQ(ChooseReportFont(3, linux), "DejaVu Sans");
  // Times New Roman missing: the Arial stand-in.
  EXPECT_EQ(ChooseReportFont(4, {"DejaVu Sans Mono", "Liberation Sans"}), "Liberation Sans");
  EXPECT_EQ(ChooseReportFont(4, {"arial black", "Times New Roman"}), "Times New Roman");
  // When no candidate is installed the result is empty rather than a default.
  EXPECT_EQ(ChooseReportFont(0, {"Noto Sans"}), std::nullopt);
  EXPECT_EQ(ChooseFixedFont(linux), "DejaVu Sans Mono");
  EXPECT_EQ(ChooseFixedFont({"Noto Sans", "Fixedsys Excelsior"}), "Fixedsys Excelsior");
  EXPECT_EQ(ChooseFixedFont({"Noto Sans"}), std::nullopt);
}

TEST(PrintQuestions, ReportAsksOnlyOnLandscapeAndGoesOnOnlyAtNo) {
  test::FakePrompts silent;
  // A portrait page is accepted without any prompt.
  EXPECT_TRUE(reportOrientationAccepted(kPortrait, silent));
  EXPECT_TRUE(silent.asked.empty());
  for (const auto& [answer, goes] : {std::pair{common::Answer::No, true},
                                    std::pair{common::Answer::Yes, false},
                                    std::pair{common::Answer::Cancel, false}}) {
    test::FakePrompts prompts;
    prompts.answers.push_back(answer);
    // Landscape prompts once with Yes, No and Cancel, and printing goes on only when the answer is
    // No.
    EXPECT_EQ(reportOrientationAccepted(kLandscape, prompts), goes);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].title, "Stop Printing ?");
    EXPECT_EQ(prompts.asked[0].buttons, common::Buttons::YesNoCancel);
  }
}

TEST(PrintQuestions, HistoryAsksOnlyOnPortrait) {
  test::FakePrompts silent;
  EXPECT_EQ(historyOrientationChoice(kLandscape, silent), HistoryColumns::All);
  EXPECT_TRUE(silent.asked.empty());
  test::FakePrompts no;
  no.answers.push_back(common::Answer::No);
  // On portrait, No keeps printing but drops the graph columns, while Yes cancels.
  EXPECT_EQ(historyOrientationChoice(kPortrait, no), HistoryColumns::WithoutGraphColumns);
  EXPECT_NE(no.asked.at(0).text.find("'Landscape'"), std::string::npos);
  test::FakePrompts yes;
  yes.answers.push_back(common::Answer::Yes);
  EXPECT_EQ(historyOrientationChoice(kPortrait, yes), HistoryColumns::Cancelled);
}

TEST(PrintQuestions, OrientationTurnsThePageOnlyWhenChosen) {
  // Choice 2 turns a portrait page to landscape, 1 makes a landscape page portrait, and 0 leaves
  // landscape as it is.
  EXPECT_TRUE(applyOrientation(kPortrait, 2).landscape());
  EXPECT_FALSE(applyOrientation(kLandscape, 1).landscape());
  EXPECT_TRUE(applyOrientation(kLandscape, 0).landscape());
}

TEST(PrintQuestions, ReportCommentCancelEmptyAndBlank) {
  test::FakePrompts cancelled;
  // With no input queued the prompt counts as cancelled.
  EXPECT_EQ(askReportComment(cancelled), std::nullopt);
  test::FakePrompts empty;
  empty.inputs.push_back(std::string());
  EXPECT_EQ(askReportComment(empty), std::nullopt);
  test::FakePrompts blank;
  blank.inputs.push_back(std::string(" "));
  // A lone blank is accepted but trimmed to an empty comment, unlike an empty reply, which counts
  // as cancelled.
  EXPECT_EQ(askReportComment(blank), "");
  EXPECT_EQ(blank.inputRequests.at(0).defaultText, " ");
  test::FakePrompts given;
  given.inputs.push_back(std::string("  wet track "));
  // Blanks are trimmed from both ends.
  EXPECT_EQ(askReportComment(given), "wet track");
}

const TextRun* find(const Document& doc, std::size_t page, std::string_view text) {
  // at() throws for a page that does not exist, which gtest reports as a failure; a missing text
  // returns nullptr.
  const auto& texts = doc.pages.at(page).texts;
  const auto it = std::find_if(texts.begin(), texts.end(),
                               [&](const TextRun& t) { return t.text == text; });
  return it == texts.end() ? nullptr : &*it;
}

TEST(ReportPrintout, GridStepsByColumnCount) {
  // The step is the fraction of page width between grid columns; it shrinks as columns grow, and 6
  // and 8 columns share 0.11.
  for (const auto& [columns, step] : {std::pair{5, 0.175}, std::pair{6, 0.11}, std::pair{8, 0.11},
                                     std::pair{9, 0.085}, std::pair{13, 0.07},
                                     std::pair{14, 0.06}})
    EXPECT_DOUBLE_EQ(gridColumnStep(columns), step) << columns;
}

TEST(ReportPrintout, HeadingOnEveryPageAndSectionsContinue) {
  ReportPrintout report;
  report.heading = {"A very long test name indeed", "Customer", "smith", {"Top", "Second"},
                    "05-06-26", "3:04 pm"};
  // Test comments are printed only when this option is set.
  report.options[kIncludeTestComments] = true;
  report.testComments = "hot day";
  report.reportComment = "after rain";
  report.grid = {{"Lap", "Time", "Max RPM"}, {"1", "61.2", "7400"}};
  SpecSection long_section;
  long_section.title = "Track Conditions";
  // 120 section lines cannot fit on one page, so the section carries on to a second one.
  for (int k = 0; k < 120; ++k)
    long_section.lines.push_back({"Cap" + std::to_string(k), std::to_string(k), "", "", ""});
  report.sections.push_back(long_section);

  const auto doc = layoutReportPrintout(report, kPortrait, kMeasure);
  ASSERT_GE(doc.pages.size(), 2u);
  for (std::size_t p = 0; p < doc.pages.size(); ++p) {
    EXPECT_TRUE(find(doc, p, "Varnix Data Analyzer v3.2"));
    EXPECT_TRUE(find(doc, p, "Test: A very long test "));  // cut to 23 characters
    // The customer name is printed in upper case.
    EXPECT_TRUE(find(doc, p, "Customer: SMITH"));
    EXPECT_TRUE(find(doc, p, "Page: " + std::to_string(p + 1)));
    EXPECT_TRUE(find(doc, p, "Report Comment:  after rain"));
    EXPECT_TRUE(find(doc, p, "Second"));
  }
  // Test comments appear on the first page only, unlike the heading lines.
  EXPECT_TRUE(find(doc, 0, "hot day"));
  EXPECT_TRUE(find(doc, 0, "Track Conditions"));
  EXPECT_TRUE(find(doc, 1, "Track Conditions, cont."));
  const auto* maxRpm = find(doc, 0, "7400");
  ASSERT_TRUE(maxRpm);
  // With three grid columns, the third sits 0.06 + 0.08 of the width plus two 0.175 steps in:
  // 36.72 + 48.96 + 214.2 = 299.88 points.
  EXPECT_DOUBLE_EQ(maxRpm->x, 0.06 * 612 + 0.08 * 612 + 2 * 0.175 * 612);
  for (const auto& page : doc.pages)
    for (const auto& t : page.texts) EXPECT_LE(t.y, 0.95 * 792) << t.text;
}

TEST(ReportPrintout, TrackConditionsNarrowTheMarginAndLateSectionsStartAPage) {
  ReportPrintout report;
  report.options[kIncludeTrackConditions] = true;
  report.grid.assign(45, {"1", "2"});
  SpecSection log;
  log.title = "Log Book Entries";
  log.lines.push_back({"Driver", "Al", "", "", ""});
  log.startLimit = 0.6;
  report.sections.push_back(log);
  const auto doc = layoutReportPrintout(report, kPortrait, kMeasure);
  // Printing track conditions moves the heading in to 3% of the width, 18.36 points.
  EXPECT_DOUBLE_EQ(find(doc, 0, "Varnix Data Analyzer v3.2")->x, 0.03 * 612);
  // Forty-five grid rows pass the section's startLimit of 0.6, so the log section begins on page 2
  // instead.
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_TRUE(find(doc, 1, "Log Book Entries"));
  EXPECT_FALSE(find(doc, 0, "Log Book Entries"));
}

}  // namespace
}  // namespace vnx::printing

namespace vnx::printing {
namespace {

TEST(TablePrintout, PagesRepeatTheHeadingAndContinueTheTitle) {
  TablePrintout table;
  // Each heading entry holds a width fraction, a number and a text; "{page}" is filled with the
  // page number on each page.
  table.heading = {{0.05, 0, "Varnix Analyzer v3.2"}, {0.75, 2, "Page: {page}"}};
  table.title = "Log";
  table.columns = {"Run #", "A long column title that cannot fit"};
  for (int r = 0; r < 100; ++r)
    table.rows.push_back({std::to_string(r), std::string(400, 'x')});
  const auto doc = layoutTablePrintout(table, {612, 792}, kMeasure);
  ASSERT_GE(doc.pages.size(), 2u);
  EXPECT_TRUE(find(doc, 0, "Log"));
  EXPECT_TRUE(find(doc, 1, "Log, cont."));
  EXPECT_TRUE(find(doc, 1, "Page: 2"));
  // Row 99 may land on page 2 or on a later last page, depending on how rows split.
  EXPECT_TRUE(find(doc, 1, "99") || find(doc, doc.pages.size() - 1, "99"));
  // Cells are cut to the page: nothing runs past its right edge.
  for (const auto& page : doc.pages)
    for (const auto& t : page.texts) EXPECT_LE(t.x + kMeasure(t.text, t.font), 612.0) << t.text;
}

}  // namespace
}  // namespace vnx::printing

namespace vnx::printing {
namespace {

TEST(WindowPrintout, ImageFitsThePrintableAreaKeepingItsShape) {
  // A wide window on a landscape page takes the full width; a tall one the full height.
  const auto wide = imageToPage(1600, 800, {792, 612}, 18);
  EXPECT_DOUBLE_EQ(wide.w, 756);
  EXPECT_DOUBLE_EQ(wide.h, 378);
  // A 1:2 image is bound by the 792 - 36 = 756 height, giving 378 wide, and starts at the left
  // margin.
  const auto tall = imageToPage(400, 800, {612, 792}, 18);
  EXPECT_DOUBLE_EQ(tall.h, 756);
  EXPECT_DOUBLE_EQ(tall.w, 378);
  EXPECT_DOUBLE_EQ(tall.x, 18);
  EXPECT_TRUE(imageWantsLandscape(1600, 800));
  // Only an image wider than it is tall asks for landscape; a square one does not.
  EXPECT_FALSE(imageWantsLandscape(800, 800));
}

}  // namespace
}  // namespace vnx::printing
