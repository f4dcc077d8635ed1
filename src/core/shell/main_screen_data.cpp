// The parts of the main screen that read the test's data, and its tips.

#include <algorithm>

#include "core/reduction/output_builder.h"
#include "core/shell/main_screen.h"

namespace vnx::shell {

RunData computeRunData(AppState& state, int run, common::Prompts& prompts) {
  // Each failure returns the single row of zeros with computed false, by passing empty series.
  if (!state.testLoaded || state.CurrentTestPath.empty()) return runDataFromSeries({}, {}, {});
  auto test = reduction::PREPMAKEOUT(state.CurrentTestPath, state, prompts);
  if (!test) return runDataFromSeries({}, {}, {});
  reduction::OutputRequest request;
  request.x = reduction::XAxis::Time;
  // The run is kept within 1 and the test's run count, so a test without runs is still asked for
  // run 1.
  request.run = std::clamp(run, 1, std::max(1, test->runs().count()));
  request.quantity = reduction::quantity::kEngineRpm;
  // Without an RPM series there is no table; its x values, in seconds, are the table's time
  // column.
  const auto rpm = reduction::BuildSeries(*test, request, prompts);
  if (!rpm) return runDataFromSeries({}, {}, {});
  // The vehicle's own speed is the undriven wheels'; a car with only a driven
  // wheel sensor shows that one.
  std::vector<double> mph;
  // The first speed series that builds is used; when neither builds, mph stays empty and the MPH
  // column is blank.
  for (int code : {reduction::quantity::kUndrivenSpeed, reduction::quantity::kDrivenSpeed}) {
    request.quantity = code;
    if (auto speed = reduction::BuildSeries(*test, request, prompts)) {
      mph = std::move(speed->y);
      break;
    }
  }
  return runDataFromSeries(rpm->x, rpm->y, mph);
}

namespace {

constexpr std::string_view kPage2 =
    "Important Test File Options\r\n\r\n"
    "To start a New Test, click on 'File', then 'New (get data from Varnix)'.  It is usually best "
    "to first Open a previous test that is similar to the new one: its specs are carried into "
    "the New Test, so only what changed has to be typed.\r\n\r\n"
    "To open a test you saved before, click on 'File', then 'Open (from all saved tests)', or "
    "'Open from History Log' for the tests you used most recently.  You can also open a run "
    "listed in the Run Log at the left of this screen: right-click on its row and choose "
    "'Open'.";

constexpr std::string_view kPage17 =
    "More Help is Available\r\n\r\n"
    "Click on 'Help' at the top of this Main Screen (or press F1) for a description of each "
    "screen and how to use it.  The Help menu also shows the User's Manual, the "
    "Hardware/Sensor Installation Tips and the list of recent changes.\r\n\r\n"
    "Most screens have their own 'Help' button that explains the screen you are looking at.";

}  // namespace

std::string_view infoPageText(int page) {
  switch (page) {
    case 2:
      return kPage2;
    case 17:
      return kPage17;
    default:
      return {};
  }
}

bool ShowInfoPage(AppState& state, common::Prompts& prompts, int page) {
  // A page number outside 0..39 shows nothing and changes no flag.
  if (page < 0 || page >= kInfoPageCount) return false;
  auto& flag = state.settings.InfoPageOff[static_cast<std::size_t>(page)];
  const std::string_view text = infoPageText(page);
  // A page is shown only while its flag is still kInfoPageNotShown and it has text; a second call
  // for page 2 after it was shown returns false.
  if (flag != kInfoPageNotShown || text.empty()) return false;
  flag = prompts.infoPage(page, text) ? kInfoPageSwitchedOff : kInfoPageShown;
  return true;
}

void setAllInfoPages(AppState& state, long long flag) {
  // Writes the same flag into every page's entry, so kInfoPageNotShown lets each page that has
  // text show once more.
  state.settings.InfoPageOff.fill(flag);
}

}  // namespace vnx::shell
