#pragma once
// The graph menu (calculation menu type 1): its set-up from the GraphSpec, the
// recalculation after every change, and OK ("Make Graph") writing the spec
// back and starting the graph.

#include <array>
#include <functional>
#include <vector>

#include "core/calcmenus/calc_menu.h"
#include "core/common/prompts.h"
#include "core/graphs/graph_spec.h"

namespace vnx::graphs {

class GraphMenuHooks : public calcmenus::CalcMenuHooks {
 public:
  // spec is edited only by an accepted OK; makeGraph then opens the graph.
  GraphMenuHooks(GraphSpec& spec, int lapCount, std::vector<DataTypeEntry> types,
                 std::function<void()> makeGraph);

  void setUp(calcmenus::CalcMenu& menu) override;
  void recalculate(calcmenus::CalcMenu& menu) override;
  bool apply(calcmenus::CalcMenu& menu, common::Prompts& prompts) override;

  // "Pick" beside row 3: the run-number entry over the laps in row 3 now.
  // The list it gives enters row 3 at the menu's next recalculation (the
  // window recalculates on any change); false when nothing was picked.
  bool pickRuns(const calcmenus::CalcMenu& menu, common::Prompts& prompts);

 private:
  // The lap time difference is drawn on its own, against distance, with a
  // reference lap asked for here; false (after the message) to stay.
  bool takeLapDifference(GraphSpec& s, const std::array<bool, kSelectedFlags>& selected,
                         common::Prompts& prompts);

  GraphSpec& spec_;
  int lapCount_;
  std::string picked_;
  std::vector<DataTypeEntry> types_;
  std::function<void()> makeGraph_;
};

// The run-number entry: an input box titled "Enter Run #s" asking for the runs
// to be verb-ed, the current list proposed. Returns the accepted list (see
// parseLapListAnswer), empty when cancelled or nothing was accepted; more
// than five pieces are refused with kTooManyLaps first.
std::string askLapList(common::Prompts& prompts, std::string_view verb, int lapCount,
                       std::string_view current);

// Row 3 after the run-number entry gave list (not empty): only the "All " and
// "Just " choices stay; several laps add and select "Laps " + list, a single
// lap k selects choice k.
void applyPickedLaps(calcmenus::CalcMenu& menu, std::string_view list);

inline constexpr std::string_view kRpmOfAllData =
    "You can NOT select to graph All Data for an RPM or MPH Graph.  That's because whenever a "
    "particular Engine RPM occurs (during acceleration, deceleration, closed throttle, etc), the "
    "data from that RPM is averaged in with other (probably very different) data which occured "
    "at the same RPM.  This can create a very confusing graph.\r\n\r\nTo do an RPM or MPH graph, "
    "you must select a particular run (or lap), not All Data.";
inline constexpr std::string_view kLapDifferenceAlone =
    "\"Time Diff vs Ref Lap\" is graphed on its own.  Turn off the other data types (and "
    "choose Data Graph) to graph it.";
inline constexpr std::string_view kShockOnly =
    "Graph Channels that are not Shock Velocities have been turned off for this Shock Velocity "
    "Histogram graph.";

}  // namespace vnx::graphs
