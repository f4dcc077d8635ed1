// The live screen's settings menus: the gauge menu (channel and scale of the
// dial gauges, bar gauges or trace channels, one page each) and the colour-
// warning menu (warning and alarm limits per channel). Both edit a copy of the
// screen's values and hand the whole copy back on OK.

#include <algorithm>

#include "core/calcmenus/calc_hooks.h"
#include "core/common/number_text.h"
#include "core/logger/live_display.h"

namespace vnx::calcmenus {
namespace {

using Context = std::shared_ptr<const logger::LiveMenuContext>;

std::string plain(double v) {
  return std::string(common::trimBlanks(common::numberText(v)));
}

std::string trimmedText(const CalcMenu& menu, int r) {
  const CalcMenuRow* row = menu.row(r);
  return row ? std::string(common::trimBlanks(row->text)) : std::string();
}

std::vector<std::string> channelLabels(const logger::LiveMenuContext& c) {
  std::vector<std::string> labels;
  for (const auto& choice : c.channels) labels.push_back(choice.label);
  return labels;
}

int channelIndex(const logger::LiveMenuContext& c, int row) {
  for (std::size_t i = 0; i < c.channels.size(); ++i)
    if (c.channels[i].row == row) return static_cast<int>(i);
  return -1;
}

int chosenRow(const CalcMenu& menu, int r, const logger::LiveMenuContext& c) {
  const int index = rowChoice(menu, r);
  if (index < 0 || index >= static_cast<int>(c.channels.size())) return 0;
  return c.channels[static_cast<std::size_t>(index)].row;
}

void setItems(CalcMenu& menu, int r, std::vector<std::string> items) {
  if (CalcMenuRow* row = menu.row(r)) row->items = std::move(items);
}

// Rows: 1 the slot (two per page), 2 its channel, 3 and 4 the low and high end
// of its scale, 5 the trace span (trace page only).
class GaugeHooks : public CalcMenuHooks {
 public:
  explicit GaugeHooks(Context c) : c_(std::move(c)), working_(c_->display) {}

  void setUp(CalcMenu& menu) override {
    static constexpr const char* kNames[logger::kLiveSlots] = {
        "Dial Gauge 1", "Dial Gauge 2",    "Bar Gauge 1",
        "Bar Gauge 2",  "Trace Channel 1", "Trace Channel 2"};
    static constexpr const char* kPages[] = {"Dial Gauges", "Bar Gauges", "Trace Recorder"};
    const int page = static_cast<int>(c_->page);
    first_ = page * 2;
    for (int i = 0; i < 2; ++i) names_[i] = kNames[first_ + i];
    if (const CalcMenuRow* row = menu.row(1); row && row->items.size() >= logger::kLiveSlots)
      for (int i = 0; i < 2; ++i) names_[i] = row->items[static_cast<std::size_t>(first_ + i)];
    setItems(menu, 1, {names_[0], names_[1]});
    setRowChoice(menu, 1, 0);
    setItems(menu, 2, channelLabels(*c_));
    if (!menu.groups.empty()) menu.groups.front().caption = kPages[page];
    const bool trace = c_->page == logger::LiveMenuPage::Trace;
    setRowEnabled(menu, 5, trace);
    setRowText(menu, 5, trace ? std::to_string(working_.traceSpan) : std::string());
    shown_ = first_;
    load(menu);
  }

  void choiceChanged(CalcMenu& menu, int row) override {
    if (row != 1 || rowChoice(menu, 1) < 0) return;
    save(menu);  // rows 2 to 4 still show the slot that was chosen
    shown_ = first_ + std::min(rowChoice(menu, 1), 1);
    load(menu);
  }

  void recalculate(CalcMenu& menu) override {
    save(menu);
    if (c_->page != logger::LiveMenuPage::Trace || trimmedText(menu, 5).empty()) return;
    // The recorder moves in steps of 15 seconds: the entry is taken to the nearest.
    if (const auto span = logger::parseTraceSpan(trimmedText(menu, 5))) {
      working_.traceSpan = *span;
      setRowText(menu, 5, std::to_string(*span));
    }
  }

  bool apply(CalcMenu& menu, common::Prompts& prompts) override {
    save(menu);
    for (int i = 0; i < 2; ++i) {
      const logger::LiveSlot& slot = working_.gauges[static_cast<std::size_t>(first_ + i)];
      if (slot.high > slot.low) continue;
      prompts.message(menu.caption,
                      "The High End of Scale of " + names_[i] + " must be above its Low End.",
                      common::Icon::Warning);
      return false;
    }
    return !c_->keepDisplay || c_->keepDisplay(working_, prompts);
  }

 private:
  void save(const CalcMenu& menu) {
    logger::LiveSlot& slot = working_.gauges[static_cast<std::size_t>(shown_)];
    if (const int row = chosenRow(menu, 2, *c_)) slot.row = row;
    // An emptied end keeps its value: the scale always has two ends.
    if (!trimmedText(menu, 3).empty()) slot.low = rowValue(menu, 3);
    if (!trimmedText(menu, 4).empty()) slot.high = rowValue(menu, 4);
  }

  void load(CalcMenu& menu) const {
    const logger::LiveSlot& slot = working_.gauges[static_cast<std::size_t>(shown_)];
    setRowChoice(menu, 2, channelIndex(*c_, slot.row));
    setRowText(menu, 3, plain(slot.low));
    setRowText(menu, 4, plain(slot.high));
  }

  Context c_;
  logger::LiveDisplay working_;
  int first_ = 0;  // the page's first slot
  int shown_ = 0;  // the slot rows 2 to 4 show
  std::string names_[2];
};

// Rows: 1 the channel, 2 and 3 its low and high warning limits, 4 and 5 its
// low and high alarm limits; an empty row is a limit that is off.
class WarningHooks : public CalcMenuHooks {
 public:
  explicit WarningHooks(Context c) : c_(std::move(c)), working_(c_->warnings) {}

  void setUp(CalcMenu& menu) override {
    // OK needs a main result; the menu shows how many channels have limits.
    if (menu.results.empty())
      menu.results.push_back(
          {menu.resultName.empty() ? std::string("Warning Limits") : menu.resultName, "", true});
    setItems(menu, 1, channelLabels(*c_));
    // Start on the first channel that has limits, else the first one.
    int index = c_->channels.empty() ? -1 : 0;
    for (std::size_t i = 0; i < c_->channels.size(); ++i) {
      if (!working_.of(c_->channels[i].row).empty()) {
        index = static_cast<int>(i);
        break;
      }
    }
    setRowChoice(menu, 1, index);
    shownRow_ = chosenRow(menu, 1, *c_);
    load(menu);
  }

  void choiceChanged(CalcMenu& menu, int row) override {
    if (row != 1) return;
    save(menu);  // rows 2 to 5 still show the channel that was chosen
    shownRow_ = chosenRow(menu, 1, *c_);
    load(menu);
  }

  void recalculate(CalcMenu& menu) override {
    save(menu);
    const std::size_t n = working_.channels.size();
    menu.setResult(
        0, n == 0 ? std::string("No limits set")
                  : "Limits set on " + std::to_string(n) + (n == 1 ? " channel" : " channels"));
  }

  bool apply(CalcMenu& menu, common::Prompts& prompts) override {
    save(menu);
    for (const auto& c : working_.channels) {
      const bool warningCrossed = c.lowWarning && c.highWarning && *c.highWarning <= *c.lowWarning;
      const bool alarmCrossed = c.lowAlarm && c.highAlarm && *c.highAlarm <= *c.lowAlarm;
      if (!warningCrossed && !alarmCrossed) continue;
      const int index = channelIndex(*c_, c.row);
      const std::string name = index >= 0 ? c_->channels[static_cast<std::size_t>(index)].label
                                          : "Channel " + std::to_string(c.row);
      prompts.message(menu.caption,
                      "The High " + std::string(warningCrossed ? "Warning" : "Alarm") +
                          " Limit of " + name + " must be above its Low " +
                          (warningCrossed ? "Warning" : "Alarm") + " Limit.",
                      common::Icon::Warning);
      return false;
    }
    return !c_->keepWarnings || c_->keepWarnings(working_, prompts);
  }

 private:
  static std::optional<double> limit(const CalcMenu& menu, int r) {
    if (trimmedText(menu, r).empty()) return std::nullopt;
    return rowValue(menu, r);
  }

  void save(const CalcMenu& menu) {
    if (shownRow_ == 0) return;
    logger::LiveChannelLimits c;
    c.row = shownRow_;
    c.lowWarning = limit(menu, 2);
    c.highWarning = limit(menu, 3);
    c.lowAlarm = limit(menu, 4);
    c.highAlarm = limit(menu, 5);
    working_.set(c);
  }

  void load(CalcMenu& menu) const {
    const logger::LiveChannelLimits c = working_.of(shownRow_);
    const auto text = [](const std::optional<double>& v) { return v ? plain(*v) : std::string(); };
    setRowText(menu, 2, text(c.lowWarning));
    setRowText(menu, 3, text(c.highWarning));
    setRowText(menu, 4, text(c.lowAlarm));
    setRowText(menu, 5, text(c.highAlarm));
    for (int r = 2; r <= 5; ++r) setRowEnabled(menu, r, shownRow_ != 0);
  }

  Context c_;
  logger::LiveWarnings working_;
  int shownRow_ = 0;  // the channel rows 2 to 5 show; 0 none
};

}  // namespace

void addLiveDisplayHooks(CalcMenuHookTable& table, Context context) {
  table.add(CalcMenuType::RealTime, [context] { return std::make_unique<GaugeHooks>(context); });
  table.add(CalcMenuType::Warning, [context] { return std::make_unique<WarningHooks>(context); });
}

}  // namespace vnx::calcmenus
