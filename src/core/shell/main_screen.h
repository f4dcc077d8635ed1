#pragma once
// What the main screen shows, worked out from the program state so that the
// window only displays it: the summary labels, the lap tabs and their
// navigation, the run data table of the selected lap with its small graph,
// and the layout class for the window's width.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"

namespace vnx::shell {

// ---- Summary labels --------------------------------------------------------

// Where a click on a summary label leads.
enum class SummaryTarget { LogBook, TestTime, TrackConds };

struct SummaryLabel {
  std::string text;
  std::string_view help;  // shown in the help box while the mouse is over the label
  SummaryTarget target;
};
inline constexpr int kSummaryLabels = 8;

// The eight labels of the conditions frame for the current test. typeOfRun is
// the name of the test's Type of Run (looked up by the caller).
std::array<SummaryLabel, kSummaryLabels> summaryLabels(const AppState& state,
                                                       std::string_view typeOfRun);

// ---- Lap tabs and navigation -------------------------------------------------

inline constexpr int kMaxTabs = 16;

// The selected run (0-based) and the first run shown on the tab strip.
struct TabState {
  int selected = 0;
  int offset = 0;
};

// Pulls the selection back within runs and keeps it in view.
TabState clampTabs(TabState tabs, int runs);

// One tab per visible run: "Lap # 3" while at most 8 tabs show, "Lap 3" for 9
// to 12, "3" beyond.
std::vector<std::string> tabCaptions(const TabState& tabs, int runs);
// The four navigation buttons show only beyond 15 runs.
bool showNavigation(int runs);
// The caption of the last-run button: ">| " and the number of runs.
std::string lastRunCaption(int runs);

enum class TabMove { First, Back, Forward, Last };
TabState clickTab(TabState tabs, int runs, int visibleTab);
TabState navigate(TabState tabs, int runs, TabMove move);

// ---- Run data of the selected lap ----------------------------------------------

// The column titles of the run data table (SetAxisCaptions).
inline constexpr std::array<std::string_view, 4> kRunDataTitles{"Point", "Seconds", "Engine RPM",
                                                                "Vehicle MPH"};

// Every b-th point is shown so the table keeps about 200 rows at most; 1 below 200 points.
int thinningStep(int points);

struct RunDataRow {
  int point = 0;  // the series point the row shows
  double seconds = 0;
  double rpm = 0;
  double mph = 0;
};

struct RunData {
  std::vector<RunDataRow> rows;  // never empty: no data gives one row of zeros
  bool computed = false;         // false when the series could not be made
  bool hasSpeed = false;         // false: no speed sensor, the MPH column stays empty
  // The table's cell texts, one row per data row: point, seconds, RPM, MPH.
  std::vector<std::array<std::string, 4>> cells() const;
};

// The table from the lap's series against time (x seconds, engine RPM and
// vehicle MPH). The last two points of a series are not shown.
RunData runDataFromSeries(const std::vector<double>& x, const std::vector<double>& rpm,
                          const std::vector<double>& mph);

// The series of run `run` (1-based) of the current test, made by the output
// builder. Questions and messages of the builder go to prompts.
RunData computeRunData(AppState& state, int run, common::Prompts& prompts);

// ---- Layout ---------------------------------------------------------------

// The four layouts of the main screen by the usable width (twips).
struct MainLayout {
  int widthClass = 0;      // 3 widest .. 0 narrowest
  int frameWidth = 0;      // twips
  int runFrameHeight = 0;  // twips; 0 fills the height down to 1700 above the bottom
  int commentWidth = 0;
  int commentHeight = 0;
  bool helpBoxBelow = false;  // narrowest: the help box goes under the comment box
};
MainLayout mainLayout(int usableWidthTwips);

// The run grid while "Details" shows it across the window: the column widths
// (twips) made to fill gridWidth - 400, the difference shared equally by the
// file name, description and track columns (none narrower than 300).
std::array<int, 7> detailsColumnWidths(std::array<int, 7> widths, int gridWidthTwips);

// ---- Information pages ---------------------------------------------------------

inline constexpr int kInfoPageCount = 40;

// The text of an information page of this edition; empty for a page it has none of.
std::string_view infoPageText(int page);

// Shows a page when its flag allows (0) and sets the flag: 2 when "Don't show
// this again" was ticked, else 1. Returns true when it was shown.
bool ShowInfoPage(AppState& state, common::Prompts& prompts, int page);

// "Restart Displaying Help Tips" and its opposite.
void setAllInfoPages(AppState& state, long long flag);

}  // namespace vnx::shell
