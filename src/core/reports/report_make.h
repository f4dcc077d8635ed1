#pragma once
// A report of one test computed from the output builder's series: the plain
// report (values averaged over each increment of time or engine RPM, spot
// values at each distance increment), lap summaries and the segment time
// analysis. No value ever mixes samples of two laps or of the gap between runs.

#include <filesystem>
#include <string>
#include <vector>

#include "core/channels/channel_spec.h"

#include "core/common/prompts.h"
#include "core/graphs/graph_spec.h"
#include "core/reduction/output_builder.h"
#include "core/reports/report_spec.h"
#include "core/reports/report_table.h"

namespace vnx::reports {

struct ReportRequest {
  ReportSpec spec;
  std::vector<graphs::DataTypeEntry> types;  // the report data-type list
  std::vector<double> segmentEnds;           // ft from the lap start, for segment analyses
  int lapCount = 0;  // laps as the menu's row 3 offered them (its "Just Run # 1" when < 2)
};

struct ReportResult {
  bool ok = false;
  Grid grid;
  XKind kind = XKind::Time;
  double firstX = 0;  // x of the first data row
  double step = 1;
  std::vector<std::string> messages;  // shown by the caller, in order
};

ReportResult makeReport(reduction::OutputTest& test, const ReportRequest& request,
                        common::Prompts& prompts);

// The report data-type list: CALC/REPTSPC.CLC with the test's logger channels
// inserted after its first entry (the computed quantities when the file is missing).
std::vector<graphs::DataTypeEntry> reportDataTypes(const std::filesystem::path& programFolder,
                                                   const channels::ChannelTable& channels);

// The run of row 3: 0 all data, else the lap chosen.
int reportRun(const ReportSpec& spec);

// Values of a series at the increments x0, x0 + step, ... (count of them):
// averages of the points in [x, x + step) (the spot value when none lies
// there), or spot values (the first point at or beyond x) when spot. piece
// gives each point's run (points of different pieces are never averaged
// together: an increment takes the points of its first point's piece); empty
// when the series is one run.
std::vector<double> incrementValues(const std::vector<double>& x, const std::vector<double>& y,
                                    double x0, double step, int count, bool spot,
                                    const std::vector<int>& piece = {});

// The segment times of one lap from its time and distance series: segment i
// ends at ends[i], the last segment at the lap's end. -99 where not reached.
std::vector<double> lapSegmentTimes(const std::vector<double>& time,
                                    const std::vector<double>& distance,
                                    const std::vector<double>& ends);

// Automatic segment ends from the lap nearest the median lap time; empty when
// the test has no distance.
std::vector<double> findTestSegments(reduction::OutputTest& test, common::Prompts& prompts);

}  // namespace vnx::reports
