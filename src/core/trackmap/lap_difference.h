#pragma once
// Lap time difference: for every lap against a reference lap, the running time
// difference by distance (positive = slower), each lap's elapsed time read at
// the reference's distances.

#include <span>
#include <vector>

#include "core/graphs/graph_build.h"
#include "core/reduction/output_builder.h"

namespace vnx::trackmap {

inline constexpr std::string_view kTimeDiffType = "Time Diff vs Ref Lap";

// At each reference point: the lap's time at the reference's distance
// (interpolated between its two samples around it) minus the reference's time;
// -99 where either has no value or the lap never reaches that distance. Times
// and distances are counted from each lap's first point.
std::vector<double> lapTimeDifference(std::span<const double> refDistance,
                                      std::span<const double> refTime,
                                      std::span<const double> lapDistance,
                                      std::span<const double> lapTime);

// The graph: one curve per lap of laps (the reference among them is drawn too,
// a flat line at 0), x = the reference's distance (feet), y = seconds.
graphs::GraphModel lapDifferenceGraph(reduction::OutputTest& test, const std::string& label,
                                      int refLap, const std::vector<int>& laps, int background,
                                      common::Prompts& prompts);

}  // namespace vnx::trackmap
