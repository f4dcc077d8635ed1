#pragma once
// The printed report of the report screen: heading lines and page numbers on
// every page, the test comments, the report's information blocks and grid,
// then the spec sections the Print Reports Options tick.

#include <array>
#include <string>
#include <vector>

#include "core/printing/page.h"

namespace vnx::printing {

inline constexpr int kPrintOptions = 17;
using PrintOptions = std::array<bool, kPrintOptions>;
// The ticks of "Print Reports Options", by index.
enum PrintOption : int {
  kIncludeLogBook = 0,
  kIncludeTestComments = 1,
  kIncludeTrackConditions = 2,
  kRequestReportComment = 3,
  kIncludeTestSummary = 4,
  kIncludeLoggerSpecs = 5,
  kLargerFonts = 6,
  kIncludeVehicleSpecs = 7,
  kMainLogBook = 8,
  kSuspensionSummary = 9,
  kGeneralEngineSpecs = 10,
  kEngineFuelMetering = 11,
  kEngineMechChecks = 12,
  kEngineOtherChecks = 13,
  kEngineMaintenance = 14,
  kClutchRecords = 15,
  kUserDefinedRecords = 16,
};
// The captions of the ticks; 15 reads "Converter Records" for a converter car.
std::array<std::string, kPrintOptions> printOptionCaptions(bool converter);
inline constexpr const char* kLogBookCategories = "Log Book Catagories to Print";
// Ticks 8 to 16 count only while tick 0 is set.
inline bool logBookOptionEnabled(int index, const PrintOptions& options) {
  return index < kMainLogBook || options[kIncludeLogBook];
}

// What heads every page of a printout.
struct PrintHeading {
  std::string testName;
  std::string customerWord = "Customer";
  std::string customer;
  std::array<std::string, 2> titleLines;  // the preferences' printout heading lines
  std::string date;                       // mm-dd-yy
  std::string time;                       // h:mm am/pm
};

// One line of a spec section: a caption and value on the left and on the
// right; a line with only `subtitle` stands on its own.
struct SpecLine {
  std::string leftCaption, leftValue, rightCaption, rightValue;
  std::string subtitle;
};
struct SpecSection {
  std::string title;
  std::array<std::string, 2> columnTitles;
  std::vector<SpecLine> lines;
  // Tables printed after the lines (the channel table, the corner table):
  // each row's cells at the given fractions of the page width.
  std::vector<double> tableColumns;
  std::vector<std::vector<std::string>> table;
  double startLimit = 0.75;  // a section starting below this fraction of H starts a new page
};

struct ReportPrintout {
  PrintHeading heading;
  PrintOptions options{};
  std::string reportComment;  // empty: none
  std::string testComments;
  std::array<std::string, 4> infoBlocks;  // CR breaks lines
  std::vector<std::vector<std::string>> grid;
  std::vector<std::string> specialText;  // printed instead of the grid when not empty
  std::vector<SpecSection> sections;
  int textSizePreference = 0;
};

inline constexpr const char* kReportProgramLine = "Varnix Data Analyzer v3.2";
inline constexpr const char* kReportNotice = "Data Acquisition Report";

// The step between the grid's value columns, as a fraction of W.
double gridColumnStep(int columns);

Document layoutReportPrintout(const ReportPrintout& report, PageSize page,
                              const TextWidth& measure);

// Cuts text so that it measures at most width (the whole text when it fits).
std::string fitText(const std::string& text, double width, const Font& font,
                    const TextWidth& measure);

}  // namespace vnx::printing
