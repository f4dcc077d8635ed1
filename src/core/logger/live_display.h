#pragma once
// What the live screen's gauges show and when a reading is drawn in a warning
// colour: the display assignment (the channel and scale of dial gauges 1-2,
// bar gauges 1-2 and trace channels 1-2, and the trace span), kept in the
// program settings with the other gauge settings, and the colour-warning
// limits per channel row, kept in their own file in the program folder. Also
// the menus that edit them (calculation menus 4 and 26).

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/channels/master_specs.h"
#include "core/common/atomic_file.h"
#include "core/common/prompts.h"
#include "core/logger/live_readings.h"
#include "core/shell/app_state.h"
#include "core/shell/settings_file.h"

namespace vnx::calcmenus {
class CalcMenuHookTable;
}

namespace vnx::logger {

enum LiveSlotIndex : int { kDial1 = 0, kDial2, kBar1, kBar2, kTrace1, kTrace2 };
inline constexpr int kLiveSlots = 6;

// One slot: the channel row it shows (0: none chosen) and the ends of its scale.
struct LiveSlot {
  int row = 0;
  double low = 0;
  double high = 6000;
  bool operator==(const LiveSlot&) const = default;
};

struct LiveDisplay {
  std::array<LiveSlot, kLiveSlots> gauges{};
  int traceSpan = 30;  // seconds shown by the trace recorder, a multiple of 15
  bool operator==(const LiveDisplay&) const = default;
};

// The display assignment as the settings hold it: live gauges 0-5 in slot
// order (maximum = high end, minimum = low end, kind = channel row); the trace
// span is 3 x the trace recorder speed. Gauges 6 and 7 are not ours and stay
// as they are. A kind outside the channel rows reads as no channel.
LiveDisplay liveDisplayOf(const shell::SettingsFile& settings);
void storeLiveDisplay(shell::SettingsFile& settings, const LiveDisplay& display);
// What the screen shows: a slot with no channel gets row 1..4 (dials and bars in
// turn; trace channels rows 1 and 2) on the scale 0..6000.
LiveDisplay withLiveDefaults(LiveDisplay display);
// Stores the display in state.settings and writes the settings file.
common::FileResult saveLiveDisplay(shell::AppState& state, const LiveDisplay& display);

// The colour-warning limits of one channel row; an absent limit is off. A
// value below a low or above a high limit is shown in the colour of its level
// (warning 1, alarm 2).
struct LiveChannelLimits {
  int row = 0;
  std::optional<double> lowWarning, highWarning, lowAlarm, highAlarm;
  bool empty() const { return !lowWarning && !highWarning && !lowAlarm && !highAlarm; }
  bool operator==(const LiveChannelLimits&) const = default;
};

struct LiveWarnings {
  std::vector<LiveChannelLimits> channels;  // rows in increasing order, none empty
  // The row's limits (all off when it has none).
  LiveChannelLimits of(int row) const;
  // Replaces the row's limits; all off removes the row.
  void set(const LiveChannelLimits& limits);
  bool operator==(const LiveWarnings&) const = default;
};

// "LiveWarn.QRL" in the program folder: one line per channel row with limits,
// "row,low warning,high warning,low alarm,high alarm", an empty field for a
// limit that is off; CR LF line ends.
inline constexpr std::string_view kLiveWarningsFile = "LiveWarn.QRL";
std::string liveWarningsBytes(const LiveWarnings& warnings);
// Lines that are not a channel row and four limits (numbers or empty) are
// skipped; a row given twice keeps its last line.
LiveWarnings parseLiveWarnings(std::string_view bytes);
// A missing file means no limits.
LiveWarnings readLiveWarnings(const std::filesystem::path& programFolder);
common::FileResult writeLiveWarnings(const std::filesystem::path& programFolder,
                                     const LiveWarnings& warnings);
// The limits as the reading loop takes them (a side that is off never warns).
std::vector<LiveWarningLimit> warningLimitsOf(const LiveWarnings& warnings);

// A channel the menus offer: the used rows of the logger, by data name
// ("Channel " + row when it has none).
struct LiveChannelChoice {
  int row = 0;
  std::string label;
};
std::vector<LiveChannelChoice> liveChannelChoices(const channels::LoggerSpecs& specs);

// The page calculation menu 4 opens on.
enum class LiveMenuPage { Dials, Bars, Trace };

// What the live menus start from and where OK hands their values. A keep
// function returns false to keep the menu open (having told the user why).
struct LiveMenuContext {
  LiveMenuPage page = LiveMenuPage::Dials;
  LiveDisplay display;  // as the screen shows it (defaults given)
  LiveWarnings warnings;
  std::vector<LiveChannelChoice> channels;
  std::function<bool(const LiveDisplay&, common::Prompts&)> keepDisplay;
  std::function<bool(const LiveWarnings&, common::Prompts&)> keepWarnings;
};

}  // namespace vnx::logger

namespace vnx::calcmenus {
// The hooks of the gauge menu (type 4) and the colour-warning menu (type 26).
void addLiveDisplayHooks(CalcMenuHookTable& table,
                         std::shared_ptr<const logger::LiveMenuContext> context);
}  // namespace vnx::calcmenus
