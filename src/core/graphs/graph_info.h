#pragma once
// The information block a graph shows for each test: its density altitudes,
// type of run, track and lap, date and weather, lap time, speed and position,
// event, run number and description.

#include <array>
#include <filesystem>
#include <string>

#include "core/store/spec_table.h"

namespace vnx::graphs {

// Line 0 ("Dry Dens Altitude ...") then blocks 0 to 3; lines within a block
// are separated by "\r".
using TestInfoBlock = std::array<std::string, 5>;

// runText: what follows "Lap #: " (the lap graphed, or "All"); laps: the
// test's number of laps. The run type's name comes from the program's list.
TestInfoBlock testInfoBlock(const store::SpecTable& specs,
                            const std::filesystem::path& programFolder, const std::string& runText,
                            int laps);

}  // namespace vnx::graphs
