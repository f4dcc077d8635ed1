/*
 * Connects the calculation menu to a ReportSpec. setUp fills row 1 and the lap choices and then
 * shows the spec. choiceChanged clears the range rows when the user changes the x type.
 * recalculate rebuilds the notes, captions and enabled rows after every change. apply checks the
 * rows in a fixed order, refusing with a message on the first failure, and only when all checks
 * pass writes spec_ and calls makeReport_. saveFormatFromPanel stores a named format, asking
 * before it overwrites one.
 */
#include "core/reports/report_menu.h"

#include <algorithm>

#include "core/calcmenus/calc_hooks.h"
#include "core/common/number_text.h"
#include "core/graphs/graph_spec.h"
#include "core/store/check_name.h"

namespace vnx::reports {

namespace cm = calcmenus;

namespace {

bool has(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Two line breaks, used between the paragraphs of a message.
std::string br2() {
  const std::string br(common::kLineBreak);
  return br + br;
}

std::string dataTypeMessage(std::string_view name, std::string_view onlyFor,
                            std::string_view advice) {
  return "The Data Type for this file is set to:" + br2() + "    " + std::string(name) + br2() +
         std::string(onlyFor) + br2() + std::string(advice);
}

constexpr std::string_view kRpmAllData =
    "You can NOT select to report All Data for an RPM Report.  That's because whenever a "
    "particular Engine RPM occurs (during acceleration, deceleration, closed throttle, etc), the "
    "data from that RPM is averaged in with other (probably very different) data which occured at "
    "the same RPM.  This can create a very confusing report.";

struct Captions {
  std::string start, end, step;
};

// Type texts containing "Accel" always get RPM captions, whatever the x-type row says. Otherwise
// choice 1 means time, and anything else except 0 means distance.
Captions captionsFor(const cm::CalcMenu& menu) {
  if (cm::rowChoice(menu, row::kXType) == 0 || has(cm::rowChoiceText(menu, row::kType), "Accel"))
    return {"Starting RPM", "Ending RPM", "RPM Increment"};
  if (cm::rowChoice(menu, row::kXType) == 1)
    return {"Starting Time, sec", "Ending Time, sec", "Time Increment, sec"};
  return {"Starting Distance, ft", "Ending Distance, ft", "Distance Increment, ft"};
}

// A missing row gives an empty caption rather than failing.
std::string caption(const cm::CalcMenu& menu, int r) {
  const auto* row = menu.row(r);
  return row ? row->caption : std::string();
}

}  // namespace

// Non-road-race tests keep the definition's items. Road-race tests drop its last item and add the
// five lap and segment types; an empty definition just gets the five.
std::vector<std::string> reportTypeChoices(const std::vector<std::string>& definition,
                                           bool roadRace) {
  std::vector<std::string> items = definition;
  if (!roadRace) return items;
  if (!items.empty()) items.pop_back();
  for (const char* t : {"Lap Summary, Averages", "Lap Summary, Maximums", "Lap Summary, Minimums",
                        "Lap Summary, Avg+Max+Min", "Segment Time Analysis"})
    items.emplace_back(t);
  return items;
}

bool isLapSummary(std::string_view typeText) {
  return has(typeText, "Lap Summary");
}

bool isSegmentAnalysis(std::string_view typeText) {
  return has(typeText, "Segment Time Analysis");
}

ReportMenuHooks::ReportMenuHooks(ReportSpec& spec, ReportMenuContext context,
                                 std::function<void()> makeReport)
    : spec_(spec), context_(std::move(context)), makeReport_(std::move(makeReport)) {}

// Choice rows take the spec's number and text rows its text. The list is rebuilt from the
// context's types, and a type past the end of spec.selected shows unselected.
void ReportMenuHooks::showSpec(cm::CalcMenu& menu, const ReportSpec& spec) {
  for (int r = 1; r <= kMenuRows; ++r) {
    if (isChoiceRow(r))
      cm::setRowChoice(menu, r, spec.choice(r));
    else
      cm::setRowText(menu, r, spec.rowText(r));
  }
  menu.list.clear();
  for (std::size_t k = 0; k < context_.types.size(); ++k)
    menu.list.push_back({context_.types[k], k < spec.selected.size() && spec.selected[k]});
  // A type row left without a choice falls back to the first type.
  if (cm::rowChoice(menu, row::kType) < 0) cm::setRowChoice(menu, row::kType, 0);
}

void ReportMenuHooks::setUp(cm::CalcMenu& menu) {
  if (auto* r = menu.row(row::kType)) r->items = reportTypeChoices(r->items, context_.roadRace);
  // With fewer than 2 laps, the definition's own items stay on the "What" row.
  if (auto* r = menu.row(row::kWhat); r && context_.lapCount >= 2)
    r->items = graphs::lapChoices(context_.lapCount);
  showSpec(menu, spec_);
  menu.okCaption = "Make Report";
  // Stays until Make Report or Cancel, whatever window takes the activation.
  menu.keepOpen = true;
}

void ReportMenuHooks::choiceChanged(cm::CalcMenu& menu, int r) {
  // Only the x-type row matters here, and changes marked programmatic are ignored.
  if (r != row::kXType || menu.programmaticChange) return;
  for (int k : {row::kStart, row::kEnd, row::kStep, row::kAverageFrom, row::kAverageTo})
    cm::setRowText(menu, k, "");
  if (has(cm::rowChoiceText(menu, row::kXType), "RPM")) {
    const int pref = context_.rpmIncrementChoice;
    // Preference 2 gives 250. Otherwise it gives pref*100+100, so 0 gives 100, 1 gives 200 and 3
    // gives 400.
    cm::setRowText(menu, row::kStep, std::to_string(pref == 2 ? 250 : pref * 100 + 100));
  }
}

void ReportMenuHooks::recalculate(cm::CalcMenu& menu) {
  // At most kMaxReportTypes selected items are listed. Further selected items are left out of the
  // notes.
  std::string notes = "Data to Report (8 types max):\r\n";
  int shown = 0;
  for (const auto& item : menu.list)
    if (item.selected && shown < kMaxReportTypes) notes += "      - " + item.text + "\r\n", ++shown;
  const int x = cm::rowChoice(menu, row::kXType);
  notes += x >= 2 ? "Data reported at each distance increment, not averaged over the increment."
                  : "Data averaged over each increment.";
  // The notes box is created on the first call only. Later calls replace its text.
  if (!menu.notes) menu.notes = cm::ClcNotes{"Data to Report (8 types max):", 10, {}};
  menu.notes->text = notes;

  const Captions c = captionsFor(menu);
  if (auto* r = menu.row(row::kStart)) r->caption = c.start;
  if (auto* r = menu.row(row::kEnd)) r->caption = c.end;
  if (auto* r = menu.row(row::kStep)) r->caption = c.step;

  const std::string type = cm::rowChoiceText(menu, row::kType);
  // These types grey every row from 2 on and return before the per-row rules below.
  if (has(type, "Accel") || has(type, "Segment") || has(type, "Lap Summary")) {
    for (int r = 2; r <= kMenuRows; ++r) cm::setRowEnabled(menu, r, false);
    return;
  }
  for (int r = 2; r <= kMenuRows; ++r) cm::setRowEnabled(menu, r, true);
  // The show-time row is enabled only for time reports.
  cm::setRowEnabled(menu, row::kShowTime, x == 1);
  // RPM reports over all data disable the start and end rows.
  const bool rpmAll = x == 0 && cm::rowChoiceText(menu, row::kWhat) == "All Data";
  cm::setRowEnabled(menu, row::kStart, !rpmAll);
  cm::setRowEnabled(menu, row::kEnd, !rpmAll);
  const bool averaged = cm::rowChoice(menu, row::kAveraged) == 0;
  cm::setRowEnabled(menu, row::kAverageFrom, averaged);
  cm::setRowEnabled(menu, row::kAverageTo, averaged);
}

ReportSpec ReportMenuHooks::specFromMenu(const cm::CalcMenu& menu) const {
  // Starting from spec_ keeps fields the rows do not hold, such as reportTypeText.
  ReportSpec s = spec_;
  for (int r = 1; r <= kMenuRows; ++r) {
    if (isChoiceRow(r))
      s.setRow(r, std::to_string(cm::rowChoice(menu, r)));
    else if (const auto* row = menu.row(r))
      s.setRow(r, row->text);
  }
  // The flags are cleared first. Then as many are copied as both the list and the flags have, so
  // extra list items are dropped.
  s.selected = {};
  for (std::size_t k = 0; k < menu.list.size() && k < s.selected.size(); ++k)
    s.selected[k] = menu.list[k].selected;
  return s;
}

bool ReportMenuHooks::apply(cm::CalcMenu& menu, common::Prompts& prompts) {
  const std::string typeText = cm::rowChoiceText(menu, row::kType);
  const int type = cm::rowChoice(menu, row::kType);
  const int x = cm::rowChoice(menu, row::kXType);
  const bool allData = cm::rowChoiceText(menu, row::kWhat) == "All Data";
  const auto refuse = [&](const std::string& text) {
    prompts.message(kMenuTitle, text);
    return false;
  };
  // RPM reports of type 0 need data type 3 and a chosen run. Each failure refuses with its own
  // message.
  if (x == 0 && type == 0) {
    if (context_.dataType != 3)
      return refuse(dataTypeMessage(
          context_.dataTypeName,
          "RPM reports are only possible for data files of 'Measure Tq/HP from Accel' Data Type "
          "(set in the Track Conds menu).",
          "You must set 'Time or RPM Report' to 'Time' or 'Distance'."));
    if (allData)
      return refuse(
          std::string(kRpmAllData) + br2() +
          "To do an RPM report, you must select a particular run (or lap), not All Data.");
  }
  // Type 1 with all data is refused every time; only the message depends on the data type.
  if (type == 1 && allData) {
    if (context_.dataType != 0)
      return refuse(dataTypeMessage(
          context_.dataTypeName,
          "Segment Time Analysis reports are only possible for data files of 'Drag Race Runs' "
          "Data Type (set in the Track Conds menu).",
          "You must choose a different Report 'Type' or change the Data Type in the Track Specs "
          "menu."));
    return refuse(
        "You must select a particular Run (not All Data) for What To Report for a Segment Time "
        "Analysis report.");
  }
  const bool segments = context_.roadRace && has(typeText, "Segment");
  if (segments) {
    // The callback may find segments on its own. Without a callback, the count is 0 and the report
    // is refused.
    const auto found = context_.segments ? context_.segments() : ReportMenuContext::Segments{};
    if (found.count <= 0) return refuse(std::string(kNoSegments));
    if (found.found)
      prompts.message(kMenuTitle, "Program has automatically assigned" +
                                      common::numberText(found.count) + " segments.");
  }
  // Lap summaries and segment analyses grey rows 2 to 11: what they hold can't
  // be corrected by the user, so it is not checked.
  const bool rangesUsed = !has(typeText, "Segment") && !has(typeText, "Lap Summary");
  if (rangesUsed) {
    // The last row checked is the step when averaging is off or the type is Accel. Otherwise the
    // average-to row is also checked.
    const int last = cm::rowChoice(menu, row::kAveraged) != 0 || has(typeText, "Accel")
                         ? row::kStep
                         : row::kAverageTo;
    if (last == row::kAverageTo &&
        cm::rowValue(menu, row::kAverageFrom) > cm::rowValue(menu, row::kAverageTo))
      return refuse(caption(menu, row::kAverageTo) + " must be set higher than " +
                    caption(menu, row::kAverageFrom) + " .");
    if (cm::rowValue(menu, row::kStart) > cm::rowValue(menu, row::kEnd))
      return refuse(caption(menu, row::kEnd) + " must be set higher than " +
                    caption(menu, row::kStart) + " .");
    // End, step and, when averaging, average-to must not be zero.
    std::vector<int> nonZero{row::kEnd, row::kStep};
    if (last == row::kAverageTo) nonZero.push_back(row::kAverageTo);
    for (int r : nonZero)
      if (cm::rowValue(menu, r) == 0)
        return refuse(caption(menu, r) + " must be set higher than 0.");
  }
  ReportSpec s = specFromMenu(menu);
  // Segment analyses need no selected data types. Every other report needs at least one.
  if (!has(typeText, "Segment") && s.selectedPositions().empty())
    return refuse(std::string(kNothingToReport));
  s.reportTypeText = typeText;
  // spec_ changes only here, after every check has passed.
  spec_ = s;
  if (makeReport_) makeReport_();
  return true;
}

bool saveFormatFromPanel(const std::filesystem::path& programFolder, std::string_view name,
                         const ReportSpec& spec, common::Prompts& prompts) {
  // A name that trims to empty is refused before the store's check runs.
  const std::string trimmed(common::trimBlanks(name));
  if (trimmed.empty()) {
    prompts.message(kPanelTitle, kEmptyFormatName);
    return false;
  }
  // The library's rule first, with its own messages.
  const std::string checked = store::CheckName(trimmed, "Report Format", false, prompts);
  // An empty or rejected result already had its message shown by CheckName.
  if (checked.empty() || checked == store::kNameRejected) return false;
  // The first save never overwrites. When the format exists, the user is asked, and Yes saves
  // again with overwrite on.
  auto outcome = saveReportFormat(programFolder, trimmed, spec, false);
  if (outcome == FormatSave::Exists) {
    if (prompts.ask(kExistsTitle, existsQuestion(trimmed), common::Buttons::YesNo,
                    common::Icon::Question) != common::Answer::Yes) {
      prompts.message(kPanelTitle, kTryAnotherName);
      return false;
    }
    outcome = saveReportFormat(programFolder, trimmed, spec, true);
  }
  // Any outcome other than Saved or EmptyName, including a failed overwrite, gets the
  // cannot-use-name message.
  switch (outcome) {
    case FormatSave::Saved:
      return true;
    case FormatSave::EmptyName:
      prompts.message(kPanelTitle, kEmptyFormatName);
      return false;
    default:
      prompts.message(kPanelTitle, kCannotUseName);
      return false;
  }
}

}  // namespace vnx::reports
