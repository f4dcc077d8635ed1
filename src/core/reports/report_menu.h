#pragma once
// The report menu (calculation menu type 2): its set-up from the ReportSpec,
// the recalculation after every change, and OK ("Make Report") with its
// refusals, writing the spec back and starting the report.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/calcmenus/calc_menu.h"
#include "core/common/prompts.h"
#include "core/reports/report_spec.h"

namespace vnx::reports {

// What the menu needs to know of the current test and the program.
struct ReportMenuContext {
  bool roadRace = true;            // road-race and circle-track tests: laps
  int lapCount = 0;                // laps of the current test
  int dataType = -1;               // Type of Run item (SpecSet 3 field 7)
  std::string dataTypeName;        // its name
  int rpmIncrementChoice = 0;      // preference 10
  int historyTests = 0;            // tests in the history log
  std::vector<std::string> types;  // the report data-type list
  // Segment reports: the number of segments the test has, finding them
  // automatically when it has none; found tells that they were just found.
  struct Segments {
    int count = 0;
    bool found = false;
  };
  std::function<Segments()> segments;
};

// Row 1's choices: the definition's, with its last replaced by the lap
// summaries and the segment time analysis on road-race tests.
std::vector<std::string> reportTypeChoices(const std::vector<std::string>& definition,
                                           bool roadRace);

// What a report type text asks for.
bool isLapSummary(std::string_view typeText);
bool isSegmentAnalysis(std::string_view typeText);  // "Segment" on a road-race test

class ReportMenuHooks : public calcmenus::CalcMenuHooks {
 public:
  // spec is written only by an accepted OK; makeReport then builds the report.
  ReportMenuHooks(ReportSpec& spec, ReportMenuContext context, std::function<void()> makeReport);

  void setUp(calcmenus::CalcMenu& menu) override;
  void choiceChanged(calcmenus::CalcMenu& menu, int row) override;
  void recalculate(calcmenus::CalcMenu& menu) override;
  bool apply(calcmenus::CalcMenu& menu, common::Prompts& prompts) override;

  // The spec the menu's rows and list give now (as OK and Save store it).
  ReportSpec specFromMenu(const calcmenus::CalcMenu& menu) const;
  // The rows and list shown again from spec (after opening or saving a format).
  void showSpec(calcmenus::CalcMenu& menu, const ReportSpec& spec);

 private:
  ReportSpec& spec_;
  ReportMenuContext context_;
  std::function<void()> makeReport_;
};

// The Saved Report Settings panel's Save: the question before overwriting,
// "Try entering a different name." on No; the message for every refusal.
bool saveFormatFromPanel(const std::filesystem::path& programFolder, std::string_view name,
                         const ReportSpec& spec, common::Prompts& prompts);

inline constexpr std::string_view kMenuTitle = "Report Specs";
inline constexpr std::string_view kNothingToReport =
    "You must select at least 1 type of data to report.";
inline constexpr std::string_view kComparisonNote =
    "To obtain comparison reports of 2 or more files, click on 'History Log' or 'Multiple Tests' "
    "at the top of the upcoming Report Screen.";
inline constexpr std::string_view kNoSegments = "No Segments have been set.";

}  // namespace vnx::reports
