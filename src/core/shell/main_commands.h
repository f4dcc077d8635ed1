#pragma once
// Commands of the main window that are decisions, not screens.

#include <optional>
#include <string>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"

namespace vnx::shell {

// A test in the shipped examples folder (vnxdata/EXAMPLES, any case).
bool isExampleTest(const std::string& path);

// File > Save: writes the current test to its own file. A shipped example is
// refused with the program's message: it can only be saved under a new name.
// Returns true when the test was written.
bool saveToOwnFile(AppState& state, common::Prompts& prompts);

// Edit > "Redetermine Beg/End of Laps-Multiple Beacons": asks how many beacons
// were on the track until it gets 2 to 6; nullopt when the user stops.
std::optional<int> askBeaconCount(common::Prompts& prompts);

// Edit > "Redetermine Beg./End of Laps": divides the current test's recording
// into laps again (with `beacons` lap-timer passes per lap) and writes its .LAP.
// A changed fastest lap marks the test changed. Returns true when the .LAP was written.
bool redetermineLaps(AppState& state, common::Prompts& prompts, int beacons = 1);

}  // namespace vnx::shell
