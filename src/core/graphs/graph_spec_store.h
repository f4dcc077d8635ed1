#pragma once
// The GraphSpec kept from one run of the program to the next. The settings
// file holds what its layout has places for (graph type, the several-tests
// flag, the 100 data-type flags, the twelve scale boxes, the format name);
// the rest (x axis, laps, smoothing, histogram bins, automatic scaling and
// the current manual scales) goes to the graph-choices file VNGRAPH.QRL in the
// program folder, so the settings file keeps the layout other versions read.
// The graph screen's style (grid, lines, back colour, data multipliers) is kept
// the same way: the settings' graph options and multipliers flag, and in the
// graph-choices file whether lines are thin (the settings hold only the
// thick levels).

#include <string>
#include <vector>

#include "core/common/atomic_file.h"
#include "core/graphs/graph_spec.h"
#include "core/shell/app_state.h"
#include "core/shell/settings_file.h"

namespace vnx::graphs {

inline constexpr const char* kGraphChoicesFile = "VNGRAPH.QRL";

// The graph screen's style as the settings file numbers it.
struct GraphStyleChoices {
  int grid = 0;        // 1 fine, 0 standard, -1 none
  int thickness = 1;   // 1 thin; 2, 4, 6 thick
  int background = 0;  // palette index: 0 black, 7 grey, 15 white
  bool autoMultipliers = true;
  bool operator==(const GraphStyleChoices&) const = default;
};

// The choices of spec in the settings' places.
void putGraphSpec(const GraphSpec& spec, shell::SettingsFile& settings);
// The graph-choices file's lines ("key=value", CR LF).
std::vector<std::string> graphChoicesLines(const GraphSpec& spec);

// start with what the settings and the graph-choices lines hold laid over it.
// Values out of range, unreadable lines and unknown keys keep start's values;
// 100 clear flags keep start's selection (an empty selection draws nothing).
GraphSpec takeGraphSpec(GraphSpec start, const shell::SettingsFile& settings,
                        const std::vector<std::string>& choicesLines);

// The style in the settings' places.
void putGraphStyle(const GraphStyleChoices& style, shell::SettingsFile& settings);
// Its lines in the graph-choices file.
std::vector<std::string> graphStyleLines(const GraphStyleChoices& style);
// The style the settings and the graph-choices lines hold. Values the
// settings cannot hold keep start's; without a line-style line, thickness 2
// reads as thin lines (a fresh settings file's value).
GraphStyleChoices takeGraphStyle(GraphStyleChoices start, const shell::SettingsFile& settings,
                                 const std::vector<std::string>& choicesLines);

// Start-up, after the settings file was read into state: the kept GraphSpec
// over start (start when nothing was kept).
GraphSpec loadGraphSpec(const shell::AppState& state, GraphSpec start = {});
// The kept style, the same way.
GraphStyleChoices loadGraphStyle(const shell::AppState& state, GraphStyleChoices start = {});

// Shutdown, before the settings file is written from state: spec and style go
// into state.settings and the graph-choices file is written (atomically).
common::FileResult saveGraphSpec(const GraphSpec& spec, const GraphStyleChoices& style,
                                 shell::AppState& state);

}  // namespace vnx::graphs
