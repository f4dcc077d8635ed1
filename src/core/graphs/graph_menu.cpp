/*
 * Runs the graph-spec calculation menu. setUp fills the rows and the data-type list from the
 * GraphSpec. recalculate runs after each change: it brings in picked laps, lists the selected
 * types and switches rows between data-graph and histogram use. apply checks the entries on a copy
 * of the spec and writes it back, calling makeGraph, only when every check passes. Rows are fixed
 * by number: 1 graph type, 2 x axis, 3 run or lap, 4 smoothing, 5 histogram increment, 6 and 7
 * histogram start and end. pickRuns hands an entered lap list to recalculate through picked_.
 */
#include "core/graphs/graph_menu.h"

#include <algorithm>
#include <cmath>

#include "core/calcmenus/calc_hooks.h"
#include "core/common/number_text.h"

namespace vnx::graphs {

namespace cm = calcmenus;

namespace {

constexpr std::string_view kTitle = "Graph Specs";

bool isShockHistogram(const std::string& typeText) {
  // All three words must appear in the row text for the type to count as a shock velocity
  // histogram.
  return typeText.find("Shock") != std::string::npos && typeText.find("Vel") != std::string::npos &&
         typeText.find("Hist") != std::string::npos;
}

std::string wholeText(long v) {
  return std::to_string(v);
}

}  // namespace

GraphMenuHooks::GraphMenuHooks(GraphSpec& spec, int lapCount, std::vector<DataTypeEntry> types,
                               std::function<void()> makeGraph)
    : spec_(spec),
      lapCount_(lapCount),
      types_(std::move(types)),
      makeGraph_(std::move(makeGraph)) {}

void GraphMenuHooks::setUp(cm::CalcMenu& menu) {
  cm::setRowChoice(menu, 1, spec_.graphType);
  cm::setRowChoice(menu, 2, spec_.xAxis);
  cm::setRowChoice(menu, 4, spec_.smoothing);
  if (auto* row = menu.row(3)) {
    // With fewer than two laps, row 3 keeps the items the menu already had. pickRunChoice then
    // gives either an index into those items or an extra item for a stored custom list, which is
    // appended and selected.
    if (lapCount_ >= 2) row->items = lapChoices(lapCount_);
    const auto pick = pickRunChoice(spec_.runChoice, spec_.lapList,
                                    static_cast<int>(row->items.size()), lapCount_);
    if (pick.added) {
      row->items.push_back(*pick.added);
      cm::setRowChoice(menu, 3, static_cast<int>(row->items.size()) - 1);
    } else {
      // A stored choice beyond the rebuilt list selects nothing.
      cm::setRowChoice(menu, 3, pick.index);
    }
  }
  cm::setRowChoice(menu, 5, spec_.histIncrement);
  cm::setRowText(menu, 6, wholeText(spec_.histStart));
  cm::setRowText(menu, 7, wholeText(spec_.histEnd));
  menu.list.clear();
  for (std::size_t k = 0; k < types_.size(); ++k)
    menu.list.push_back({types_[k].name, k < spec_.selected.size() && spec_.selected[k]});
  menu.okCaption = "Make Graph";
  // A graph type row left with no choice falls back to choice 0, the data graph.
  if (cm::rowChoice(menu, 1) < 0) cm::setRowChoice(menu, 1, 0);
  // Stays until Make Graph or Cancel, whatever window takes the activation.
  menu.keepOpen = true;
}

std::string askLapList(common::Prompts& prompts, std::string_view verb, int lapCount,
                       std::string_view current) {
  const std::string v(verb);
  const std::string question = "Enter the run #s to be " + v +
                               "ed, separated by a comma (up to 4 max).  For example, to " + v +
                               " runs 1 and 3, enter:" + std::string(common::kLineBreak) + "\n" +
                               std::string(common::kLineBreak) + "\n    1, 3";
  const auto answer = prompts.input("Enter Run #s", question, current);
  // A cancelled or blank entry returns empty, so the caller changes nothing. When parsing reports
  // too many laps, the message is shown, but the list parsing accepted is still returned.
  if (!answer || answer->empty()) return {};
  const auto parsed = parseLapListAnswer(*answer, lapCount);
  if (parsed.tooMany) prompts.message("Enter Run #s", kTooManyLaps);
  return parsed.list;
}

void applyPickedLaps(cm::CalcMenu& menu, std::string_view list) {
  auto* row = menu.row(3);
  if (!row || list.empty()) return;
  // Earlier custom "Laps ..." entries are dropped so at most one stays. Example: "1, 3" appends
  // and selects "Laps 1, 3"; "2" selects choice 2 when the row has that many items, and an
  // out-of-range number leaves the choice alone.
  std::erase_if(row->items, [](const std::string& item) {
    return item.rfind("All ", 0) != 0 && item.rfind("Just ", 0) != 0;
  });
  if (list.find(',') != std::string_view::npos) {
    row->items.push_back("Laps " + std::string(list));
    cm::setRowChoice(menu, 3, static_cast<int>(row->items.size()) - 1);
    return;
  }
  const long long k = std::llround(common::leadingNumber(list));
  if (k >= 0 && k < static_cast<long long>(row->items.size()))
    cm::setRowChoice(menu, 3, static_cast<int>(k));
}

bool GraphMenuHooks::pickRuns(const cm::CalcMenu& menu, common::Prompts& prompts) {
  // The list row 3 shows now is what the entry proposes.
  std::string current = spec_.lapList;
  const std::string text = cm::rowChoiceText(menu, 3);
  // Example: row 3 showing "Laps 2, 4" proposes "2, 4"; a "Just" choice proposes its own index;
  // any other choice proposes the spec's stored list.
  if (text.rfind("Laps ", 0) == 0)
    current = std::string(common::trimBlanks(text.substr(5)));
  else if (text.rfind("Just", 0) == 0)
    current = std::to_string(cm::rowChoice(menu, 3));
  picked_ = askLapList(prompts, "Graph", std::max(1, lapCount_), current);
  return !picked_.empty();
}

void GraphMenuHooks::recalculate(cm::CalcMenu& menu) {
  // picked_ is cleared once applied, so a later recalculation does not apply it again.
  if (!picked_.empty()) {
    applyPickedLaps(menu, picked_);
    picked_.clear();
  }
  std::string notes = "Data Selected to Graph (8 types max):\r\n";
  int shown = 0;
  for (const auto& item : menu.list)
    if (item.selected && shown < kMaxDataTypes) notes += "      - " + item.text + "\r\n", ++shown;
  if (!menu.notes) menu.notes = cm::ClcNotes{"Data Selected to Graph", 9, {}};
  menu.notes->text = notes;

  const int type = std::max(0, cm::rowChoice(menu, 1));
  const bool data = type == 0;
  const bool shock = isShockHistogram(cm::rowChoiceText(menu, 1));
  cm::setRowEnabled(menu, 2, data);
  cm::setRowEnabled(menu, 4, data);
  // Type 0 is the data graph and uses the x axis and smoothing rows; every other type is a
  // histogram and uses rows 5 to 7.
  for (int r = 5; r <= 7; ++r) cm::setRowEnabled(menu, r, !data);

  if (auto* row = menu.row(5)) {
    const int chosen = row->choiceIndex;
    const std::string unit = shock ? "Velocity" : "RPM";
    row->items.clear();
    // The increment choices are rebuilt for the current histogram kind, and the earlier choice
    // index is restored.
    for (int k = 0; k < 6; ++k)
      row->items.push_back(wholeText(static_cast<long>(histogramIncrement(shock ? 5 : 1, k))));
    row->choiceIndex = chosen;
    row->caption = "Histogram " + unit + " Increment";
    if (auto* start = menu.row(6)) {
      start->caption = "Histogram, Starting " + unit;
      start->min = shock ? -50 : 0;
      start->max = shock ? 0 : 20000;
    }
    if (auto* end = menu.row(7)) {
      end->caption = "Histogram, Ending " + unit;
      end->min = shock ? 0 : 3000;
      end->max = shock ? 50 : 30000;
    }
  }
}

bool GraphMenuHooks::apply(cm::CalcMenu& menu, common::Prompts& prompts) {
  GraphSpec s = spec_;  // written back only when every check passes
  const int xRow = cm::rowChoice(menu, 2), runRow = cm::rowChoice(menu, 3);
  // A changed x axis drops the format name and turns auto-scale on; a changed run or smoothing
  // only drops the format name.
  if (xRow != s.xAxis) {
    s.formatName.clear();
    s.autoScale = true;
    s.xAxis = std::max(0, xRow);
  }
  if (runRow != s.runChoice || cm::rowChoice(menu, 4) != s.smoothing) s.formatName.clear();
  s.runChoice = std::max(0, runRow);
  s.smoothing = std::max(0, cm::rowChoice(menu, 4));
  const std::string runText = cm::rowChoiceText(menu, 3);
  if (runText.rfind("Laps", 0) == 0) {
    s.lapList = std::string(common::trimBlanks(runText.substr(4)));
    if (s.lapList.find(',') != std::string::npos) s.multiple = true;
  } else if (runText.rfind("Just", 0) == 0) {
    s.lapList = std::to_string(runRow);
  }
  s.graphType = std::clamp(cm::rowChoice(menu, 1), 0, 5);
  s.histIncrement = std::clamp(cm::rowChoice(menu, 5), 0, 5);
  s.histStart = std::lround(cm::rowValue(menu, 6));
  s.histEnd = std::lround(cm::rowValue(menu, 7));
  // Reversed limits are swapped and equal ones widened: start 5000 and end 3000 become 3000 to
  // 5000, and 4000 and 4000 become 4000 to 5000.
  if (s.histEnd < s.histStart) std::swap(s.histStart, s.histEnd);
  if (s.histEnd == s.histStart) s.histEnd = s.histStart + 1000;

  if (s.graphType > 0) {
    // Type 5 needs a Shock Velocity type among those recalculate listed in the notes.
    if (s.graphType == 5 &&
        (!menu.notes || menu.notes->text.find("Shock Velocity") == std::string::npos)) {
      prompts.message(kTitle, kNoShockVelocity);
      return false;
    }
    const auto message = histogramBinsMessage(
        static_cast<double>(s.histStart), static_cast<double>(s.histEnd),
        histogramIncrement(s.graphType, s.histIncrement), s.graphType == 5 ? "Velocity" : "RPM");
    // histogramBinsMessage returns empty when the range and increment are accepted; otherwise its
    // text is shown and the menu stays open.
    if (!message.empty()) {
      prompts.message(kTitle, message);
      return false;
    }
    // For type 5, an end above 50 is replaced by the range -10 to 10.
    if (s.graphType == 5 && s.histEnd > 50) s.histStart = -10, s.histEnd = 10;
  }
  if (s.xAxis == 0 && runText == "All Data" && s.histogramMode() == 0) {
    prompts.message(kTitle, kRpmOfAllData);
    return false;
  }

  std::array<bool, kSelectedFlags> selected{};
  bool dropped = false;
  for (std::size_t k = 0; k < menu.list.size() && k < selected.size(); ++k) {
    if (!menu.list[k].selected) continue;
    // In histogram mode 2, only Shock Velocity types may stay selected; the others are turned off
    // and reported once below.
    if (s.histogramMode() == 2 && menu.list[k].text.find("Shock Velocity") == std::string::npos) {
      dropped = true;
      continue;
    }
    selected[k] = true;
  }
  if (!s.formatName.empty()) {
    // The format name survives only while the menu's ticks match the spec's stored flags one for
    // one.
    for (std::size_t k = 0; k < menu.list.size() && k < selected.size(); ++k)
      if (menu.list[k].selected != s.selected[k]) s.formatName.clear();
  }
  if (dropped) prompts.message(kTitle, kShockOnly);
  // A histogram may run with nothing ticked; a data graph may not.
  if (std::none_of(selected.begin(), selected.end(), [](bool f) { return f; }) &&
      s.histogramMode() == 0) {
    prompts.message(kTitle, kNothingSelected);
    return false;
  }
  // Checked last, so the reference-lap question comes only after every other check has passed; its
  // changes to s are kept only when it returns true.
  if (!takeLapDifference(s, selected, prompts)) return false;
  s.selected = selected;
  spec_ = s;
  if (makeGraph_) makeGraph_();
  return true;
}

bool GraphMenuHooks::takeLapDifference(GraphSpec& s,
                                       const std::array<bool, kSelectedFlags>& selected,
                                       common::Prompts& prompts) {
  bool difference = false, others = false;
  for (std::size_t k = 0; k < selected.size() && k < types_.size(); ++k) {
    if (!selected[k]) continue;
    (types_[k].quantity == kLapDifferenceQuantity ? difference : others) = true;
  }
  if (!difference) return true;
  if (others || s.histogramMode() != 0) {
    prompts.message(kTitle, kLapDifferenceAlone);
    return false;
  }
  // This check also keeps the clamp below valid, since std::clamp needs 1 <= lapCount_.
  if (lapCount_ < 1) {
    prompts.message(kTitle, "This test has no laps to compare.");
    return false;
  }
  const std::string asked =
      "Which lap is the reference lap?  The time difference of every graphed lap against it "
      "is drawn by distance (positive = slower).\r\n\r\nLap 1 to " +
      std::to_string(lapCount_) + ":";
  const auto answer =
      prompts.input("Reference Lap", asked, std::to_string(std::clamp(s.refLap, 1, lapCount_)));
  if (!answer) return false;
  // Example: with 5 laps, "3" makes lap 3 the reference; "0", "6", "x" or a cancel leave the spec
  // unchanged and keep the menu open.
  const auto lap = common::parseWholeNumber(common::trimBlanks(*answer));
  if (!lap || *lap < 1 || *lap > lapCount_) {
    prompts.message(kTitle, "The reference lap must be a lap of this test, 1 to " +
                                std::to_string(lapCount_) + ".");
    return false;
  }
  s.refLap = static_cast<int>(*lap);
  // The differences are by distance.
  if (s.xAxis != 2) s.autoScale = true;
  s.xAxis = 2;
  return true;
}

}  // namespace vnx::graphs
