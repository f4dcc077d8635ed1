/*
 * Turns AppState into what the main screen displays, without touching the window: summary texts
 * built from spec fields, the lap tab strip, a thinned run data table, and layout numbers for the
 * window's width. The tab functions take and return TabState by value, and clickTab and navigate
 * both end in clampTabs, so the selection stays within the runs and inside the visible strip of 16
 * tabs.
 */
#include "core/shell/main_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/common/number_text.h"
#include "core/store/spec_table.h"

namespace vnx::shell {

namespace {

// Reads one field of one spec set from the flat specs list, at the position store::specPos gives.
const std::string& spec(const AppState& s, int specSet, int field) {
  return s.specs[store::specPos(specSet, field)];
}

constexpr int kDryDensityAltitudePref = 18;

constexpr std::string_view kHelpRunNumber =
    "Help:  The sequential Run Number for this run in the Log Book menu.  Click here to display "
    "the Log Book menu.";
constexpr std::string_view kHelpTimeDate =
    "Help:  The Time and Date for this run, usually the Time and Date when it was downloaded "
    "from the Varnix.  Click here to change it.";
constexpr std::string_view kHelpTrackLength =
    "Help:  The distance or track length for this run.  Click here to display the Track Conds "
    "menu.";
constexpr std::string_view kHelpRunName =
    "Help:  The Name given to this run in the Log Book menu.  Click here to display the Log Book "
    "menu.";
constexpr std::string_view kHelpDensityAltitude =
    "Help:  Correction factor for the current test based on weather conditions recorded during "
    "the test.  Click here to display Test Conditions.";
constexpr std::string_view kHelpTypeOfRun =
    "Help:  The Type of Run for this run, which determines how the data will be analyzed.  Click "
    "here to display the Track Conds menu.";
constexpr std::string_view kHelpFinish =
    "Help:  The Elapsed Time 'ET' and MPH for this run, entered by the user in the Track "
    "Conditions menu.  Click here to display Track Conditions menu.";
constexpr std::string_view kHelpTrack =
    "Help:  The Track and Event of this run in the Log Book menu.  Click here to display the Log "
    "Book menu.";

}  // namespace

std::array<SummaryLabel, kSummaryLabels> summaryLabels(const AppState& state,
                                                       std::string_view typeOfRun) {
  // A track length of up to 6 characters gets the "Track Len: " prefix; a longer text is shown as
  // it is.
  const std::string& trackLength = spec(state, 3, 8);
  // Preference value 1 chooses the dry density altitude (spec 3,6) for the fifth label; any other
  // value shows spec 3,5.
  const bool dry = state.prefs.prefs[kDryDensityAltitudePref] == 1;
  return {{
      {"Run # " + spec(state, 5, 1), kHelpRunNumber, SummaryTarget::LogBook},
      {spec(state, 3, 24) + "  " + spec(state, 3, 25), kHelpTimeDate, SummaryTarget::TestTime},
      {trackLength.size() <= 6 ? "Track Len: " + trackLength : trackLength, kHelpTrackLength,
       SummaryTarget::TrackConds},
      {spec(state, 5, 2), kHelpRunName, SummaryTarget::LogBook},
      {dry ? "Dry Dnsty Alt: " + spec(state, 3, 6) + " ft"
           : "Density Alt: " + spec(state, 3, 5) + " ft",
       kHelpDensityAltitude, SummaryTarget::TrackConds},
      {std::string(typeOfRun), kHelpTypeOfRun, SummaryTarget::TrackConds},
      {"Finish Position: " + spec(state, 3, 10), kHelpFinish, SummaryTarget::TrackConds},
      {spec(state, 5, 0), kHelpTrack, SummaryTarget::LogBook},
  }};
}

// ---- Tabs ---------------------------------------------------------------------

TabState clampTabs(TabState tabs, int runs) {
  // Zero or negative runs count as one, so tab 0 is always a valid selection.
  runs = std::max(runs, 1);
  tabs.selected = std::clamp(tabs.selected, 0, runs - 1);
  // Scrolls so that the selection becomes the last visible tab: selected 20 with offset 0 gives
  // offset 5, showing runs 5 to 20.
  if (tabs.selected - tabs.offset >= kMaxTabs) tabs.offset = tabs.selected - (kMaxTabs - 1);
  if (tabs.selected < tabs.offset) tabs.offset = tabs.selected;
  // Keeps the offset between 0 and the last run.
  tabs.offset = std::clamp(tabs.offset, 0, std::max(0, runs - 1));
  return tabs;
}

std::vector<std::string> tabCaptions(const TabState& tabs, int runs) {
  runs = std::max(runs, 1);
  // Shows the tabs from offset to the last run, at most 16: 10 runs with offset 0 give "Lap 1" to
  // "Lap 10".
  const int shown = std::min(kMaxTabs, runs - tabs.offset);
  const std::string_view prefix = shown <= 8 ? "Lap # " : shown <= 12 ? "Lap " : "";
  std::vector<std::string> captions;
  for (int k = 0; k < shown; ++k)
    captions.push_back(std::string(prefix) + common::formatPicture(tabs.offset + k + 1, "##0"));
  return captions;
}

bool showNavigation(int runs) {
  return runs > 15;
}

std::string lastRunCaption(int runs) {
  return ">| " + std::to_string(std::max(runs, 1));
}

TabState clickTab(TabState tabs, int runs, int visibleTab) {
  tabs.selected = tabs.offset + visibleTab;
  return clampTabs(tabs, runs);
}

TabState navigate(TabState tabs, int runs, TabMove move) {
  switch (move) {
    case TabMove::First:
      // First resets the strip's start as well as the selection.
      tabs = {0, 0};
      break;
    case TabMove::Back:
      tabs.selected = std::max(0, tabs.selected - 1);
      break;
    case TabMove::Forward:
      // Forward may pass the last run; clampTabs pulls it back.
      tabs.selected = tabs.selected + 1;
      break;
    case TabMove::Last:
      // With no runs this is -1, which clampTabs raises to 0.
      tabs.selected = runs - 1;
      break;
  }
  return clampTabs(tabs, runs);
}

// ---- Run data -------------------------------------------------------------------

int thinningStep(int points) {
  if (points < 200) return 1;
  // b rounds onto fixed steps: 450 points give b 3 and step 4, 1300 give b 7 and step 10, 5000
  // give b 26 and step 50; 2, 4, 5, 10, 11, 15, 16, 20, 21 and 25 are kept as they are.
  const int b = points / 200 + 1;
  if (b == 3) return 4;
  if (b >= 6 && b <= 9) return 10;
  if (b >= 12 && b <= 14) return 15;
  if (b >= 17 && b <= 19) return 20;
  if (b >= 22 && b <= 24) return 25;
  if (b >= 26) return 50;
  return b;
}

std::vector<std::array<std::string, 4>> RunData::cells() const {
  std::vector<std::array<std::string, 4>> out;
  out.reserve(rows.size());
  // The MPH cell is left empty when the test has no speed series.
  for (const RunDataRow& r : rows)
    out.push_back({common::formatPicture(r.point, "#0"),
                   common::formatPicture(r.seconds, "#####.0"),
                   common::formatPicture(r.rpm, "#####0"),
                   hasSpeed ? common::formatPicture(r.mph, "#####0") : std::string()});
  return out;
}

RunData runDataFromSeries(const std::vector<double>& x, const std::vector<double>& rpm,
                          const std::vector<double>& mph) {
  RunData data;
  // Only the points that x and rpm both have are used; a shorter mph series gives 0 for the
  // missing points.
  const std::size_t length = std::min(x.size(), rpm.size());
  // Drops the last two points; the cap keeps the count within int.
  const int points = static_cast<int>(std::min<std::size_t>(length, 1u << 30)) - 2;
  // Fewer than three points give one row of zeros with computed left false.
  if (points < 1) {
    data.rows.push_back({});
    return data;
  }
  data.computed = true;
  data.hasSpeed = !mph.empty();
  const int b = thinningStep(points);
  // The row count is points divided by the step, rounded: 450 points with step 4 give 113 rows,
  // showing points 0, 4, ... 448.
  const int rows = std::max(1, static_cast<int>(std::lround(static_cast<double>(points) / b)));
  data.rows.reserve(static_cast<std::size_t>(rows));
  for (int i = 0; i < rows; ++i) {
    const auto p = static_cast<std::size_t>(std::min(b * i, points - 1));
    data.rows.push_back({static_cast<int>(p), x[p], rpm[p], p < mph.size() ? mph[p] : 0.0});
  }
  return data;
}

// ---- Layout -------------------------------------------------------------------------

MainLayout mainLayout(int w) {
  // Widths above 18500, 15000 and 11900 twips pick classes 3, 2 and 1; anything narrower gets
  // class 0, with half the comment height and the help box below it.
  if (w > 18500) return {3, 18650, 0, 8815, 1350, false};
  if (w > 15000) return {2, 14900, 7500, 5815, 1350, false};
  if (w > 11900) return {1, 11550, 5400, 4815, 1350, false};
  return {0, 9135, 4000, 4815, 675, true};
}

std::array<int, 7> detailsColumnWidths(std::array<int, 7> widths, int gridWidth) {
  int sum = 0;
  for (int w : widths) sum += w;
  // The difference to the room there is, spread over the three wide text
  // columns: they grow into a wide window and give way in a narrow one.
  const int share = (gridWidth - 400 - sum) / 3;
  for (int c : {1, 4, 5}) {
    int& w = widths[static_cast<std::size_t>(c)];
    w = std::max(300, w + share);
  }
  return widths;
}

}  // namespace vnx::shell
