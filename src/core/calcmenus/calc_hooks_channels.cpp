// The calibration menus of single logger channels: engine RPM, auxiliary RPM,
// analog sensors, switches and timers. Each builds the channel's Sensor and
// Calibration text (result 0) from its rows, and OK writes it back with the
// data name.

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/calcmenus/calc_hooks_internal.h"
#include "core/calcmenus/calculators_text.h"
#include "core/channels/sensor_custom.h"
#include "core/channels/sensor_lists.h"
#include "core/common/number_text.h"

namespace vnx::calcmenus::detail {
namespace {

std::string trimmedRow(const CalcMenu& menu, int r) {
  const CalcMenuRow* row = menu.row(r);
  return row ? std::string(common::trimBlanks(row->text)) : std::string();
}

// Numbers inside a calibration text: no leading blank.
std::string plain(double v) {
  return std::string(common::trimBlanks(common::numberText(v)));
}

void setItems(CalcMenu& menu, int r, std::vector<std::string> items) {
  if (CalcMenuRow* row = menu.row(r)) row->items = std::move(items);
}

int indexOf(const CalcMenu& menu, int r, std::string_view text) {
  const CalcMenuRow* row = menu.row(r);
  if (!row) return -1;
  for (std::size_t i = 0; i < row->items.size(); ++i)
    if (common::equalsIgnoreCase(row->items[i], text)) return static_cast<int>(i);
  return -1;
}

// Chooses the item equal to text (any case). A text the list does not hold
// becomes an item of its own, so a calibration the menu cannot take apart
// still opens chosen and comes back unchanged.
void chooseOrAdd(CalcMenu& menu, int r, std::string_view text) {
  const std::string item(common::trimBlanks(text));
  int index = indexOf(menu, r, item);
  CalcMenuRow* row = menu.row(r);
  if (index < 0 && row && row->choice && !item.empty()) {
    row->items.push_back(item);
    index = static_cast<int>(row->items.size()) - 1;
  }
  setRowChoice(menu, r, index);
}

// Result 0 goes to the channel's sensor text; the data name row (0 for none)
// to its name when not empty.
class ChannelHooks : public CalcMenuHooks {
 public:
  ChannelHooks(Context context, int nameRow) : context_(std::move(context)), nameRow_(nameRow) {}
  void setUp(CalcMenu& menu) override {
    current_ = readValue(*context_, CalcTarget::ChannelSensor, context_->channelRow);
    if (nameRow_ > 0)
      setRowText(menu, nameRow_,
                 readValue(*context_, CalcTarget::ChannelName, context_->channelRow));
    fill(menu);
  }
  void recalculate(CalcMenu& menu) final {
    compose(menu);
    // Rows still as they were read from the channel's text give that text
    // itself: opening a menu and keeping it never rewrites a calibration
    // (spacing, number forms and words the rows do not hold stay).
    const std::string built = menu.resultText(0);
    if (!opened_) opened_ = built;
    if (!opened_->empty() && built == *opened_ && !common::trimBlanks(current_).empty())
      menu.setResult(0, current_);
  }
  bool apply(CalcMenu& menu, common::Prompts&) override {
    std::vector<CalcWrite> writes{
        {CalcTarget::ChannelSensor, context_->channelRow, menu.resultText(0)}};
    if (nameRow_ > 0 && !trimmedRow(menu, nameRow_).empty())
      writes.push_back({CalcTarget::ChannelName, context_->channelRow, trimmedRow(menu, nameRow_)});
    writeAll(*context_, writes);
    return true;
  }

 protected:
  // Puts the channel's text into the rows.
  virtual void fill(CalcMenu& menu) = 0;
  // The text the rows make, as result 0.
  virtual void compose(CalcMenu& menu) = 0;
  Context context_;
  std::string current_;  // the channel's text when the menu opened

 private:
  int nameRow_;
  std::optional<std::string> opened_;  // what the rows made when the menu opened
};

std::string engineText(int cylinders, int cycle, bool filterOff) {
  std::string text =
      std::to_string(cylinders) + " Cylinder,  " + (cycle == 0 ? "2" : "4") + " Stroke";
  if (filterOff) text += ",  Filtering Off";
  return text;
}

// Engine rows from an engine text ("8 Cylinder,  4 Stroke,  Filtering Off")
// into the rows cylinders, cycle and filter; false when it is not one.
bool fillEngine(CalcMenu& menu, std::string_view text, int cylindersRow) {
  const double cylinders = common::leadingNumber(text);
  const std::string upper = common::toUpperAscii(text);
  const bool engine = cylinders >= 1 && cylinders <= 16;
  setRowChoice(menu, cylindersRow, engine ? static_cast<int>(std::lround(cylinders)) - 1 : 7);
  setRowChoice(menu, cylindersRow + 1, upper.find("2 STROKE") != std::string::npos ? 0 : 1);
  setRowChoice(menu, cylindersRow + 2, upper.find("FILTERING OFF") != std::string::npos ? 1 : 0);
  return engine;
}

std::string composeEngine(const CalcMenu& menu, int cylindersRow) {
  const int cylinders = rowChoice(menu, cylindersRow) + 1;
  const int cycle = rowChoice(menu, cylindersRow + 1);
  if (cylinders < 1 || cycle < 0) return {};
  return engineText(cylinders, cycle, rowChoice(menu, cylindersRow + 2) == 1);
}

// Rows: 1 cylinders (1..16), 2 cycle (2 or 4 stroke), 3 the download filter.
class EngineRpmHooks : public ChannelHooks {
 public:
  explicit EngineRpmHooks(Context context) : ChannelHooks(std::move(context), 0) {}

 protected:
  void fill(CalcMenu& menu) override { fillEngine(menu, current_, 1); }
  void compose(CalcMenu& menu) override { menu.setResult(0, composeEngine(menu, 1)); }
};

// The sound-card logger's RPM input. Rows: 1 the sensor (a dyno wheel sensor
// or the engine), 2 magnets and 3 the top RPM of a dyno wheel ("Dyno, 1
// Magnets (7000)"), 4..6 cylinders, cycle and filter of an engine.
class EzDynoRpmHooks : public ChannelHooks {
 public:
  explicit EzDynoRpmHooks(Context context) : ChannelHooks(std::move(context), 0) {}

 protected:
  void fill(CalcMenu& menu) override {
    const bool engine = fillEngine(menu, current_, 4);
    const std::size_t magnet = current_.find("Magnet");
    if (common::startsWithIgnoreCase(current_, "Dyno")) {
      setRowChoice(menu, 1, 0);
      const std::size_t comma = current_.find(',');
      const double magnets =
          comma == std::string::npos ? 1 : common::leadingNumber(current_.substr(comma + 1));
      setRowText(menu, 2, plain(magnets >= 1 ? magnets : 1));
      const std::size_t open = current_.find('(', magnet == std::string::npos ? 0 : magnet);
      if (open != std::string::npos)
        chooseOrAdd(menu, 3,
                    plain(common::leadingNumber(std::string_view(current_).substr(open + 1))));
    } else if (engine) {
      setRowChoice(menu, 1, 1);
    }
  }
  void compose(CalcMenu& menu) override {
    const int sensor = rowChoice(menu, 1);
    for (const int r : {2, 3}) setRowEnabled(menu, r, sensor == 0);
    for (const int r : {4, 5, 6}) setRowEnabled(menu, r, sensor == 1);
    if (sensor == 1) {
      menu.setResult(0, composeEngine(menu, 4));
      return;
    }
    const double magnets = rowValue(menu, 2);
    const std::string top = rowChoiceText(menu, 3);
    menu.setResult(0, sensor == 0 && magnets >= 1 && !top.empty()
                          ? "Dyno, " + plain(magnets) + " Magnets (" + top + ")"
                          : std::string());
  }
};

// Rows: 1 the use, 2 magnets (1..80), 3 the ratio of an "Other" use, 4 the data name.
class AuxRpmHooks : public ChannelHooks {
 public:
  explicit AuxRpmHooks(Context context) : ChannelHooks(std::move(context), 4) {}

 protected:
  void compose(CalcMenu& menu) override {
    const int use = rowChoice(menu, 1);
    const bool notUsed = use >= 0 && use == notUsedItem_;
    const bool kept = use >= 0 && use == keptItem_;
    const bool other = rowChoiceText(menu, 1) == "Other";
    setRowEnabled(menu, 2, use >= 0 && !notUsed && !kept);
    setRowEnabled(menu, 3, other);
    if (use < 0) {
      menu.setResult(0, "");
    } else if (notUsed) {
      menu.setResult(0, "Not Being Used");
    } else if (kept) {
      menu.setResult(0, rowChoiceText(menu, 1));
    } else {
      const double magnets = rowValue(menu, 2);
      const double ratio = rowValue(menu, 3);
      if (magnets < 1 || (other && ratio == 0)) {
        menu.setResult(0, "");
        return;
      }
      std::string text = rowChoiceText(menu, 1) + " RPM, " + plain(magnets) +
                         (magnets == 1 ? " Magnet" : " Magnets");
      if (other) text += " (x" + plain(ratio) + ")";
      menu.setResult(0, text);
    }
  }

  void fill(CalcMenu& menu) override {
    if (const CalcMenuRow* row = menu.row(1))
      notUsedItem_ = static_cast<int>(row->items.size()) - 1;
    const std::size_t rpm = current_.find(" RPM, ");
    const int use = rpm == std::string::npos ? -1 : indexOf(menu, 1, current_.substr(0, rpm));
    if (common::trimBlanks(current_) == "Not Being Used") {
      setRowChoice(menu, 1, notUsedItem_);
    } else if (use >= 0) {
      setRowChoice(menu, 1, use);
      setRowText(menu, 2, plain(common::leadingNumber(std::string_view(current_).substr(rpm + 6))));
      const std::size_t x = current_.find("(x");
      if (x != std::string::npos)
        setRowText(menu, 3, plain(common::leadingNumber(std::string_view(current_).substr(x + 2))));
    } else if (!common::trimBlanks(current_).empty()) {
      // A dyno, analog or lap-mark use this menu does not build: kept as it is.
      chooseOrAdd(menu, 1, current_);
      keptItem_ = rowChoice(menu, 1);
    }
  }

 private:
  int notUsedItem_ = -1;
  int keptItem_ = -1;
};

// The list items whose calibration is a two-point spec, and the words that
// begin their texts: "RF Shock Travel" is "RF Shock 410-3686=0-4 in".
std::optional<std::string> twoPointLead(std::string_view item) {
  constexpr std::string_view kTravel = " Shock Travel";
  if (item == "Custom (user supplies specs)") return "Cstm";
  if (item.size() == 2 + kTravel.size() && item.ends_with(kTravel))
    return std::string(item.substr(0, item.size() - 7));
  if (item == "Steering" || item == "Throttle" || item == "Brake") return std::string(item);
  return std::nullopt;
}

// Rows: 1 the sensor, 2 the data name, 3 the unit of a two-point sensor, 4 and
// 5 two raw readings, 6 and 7 what they mean, 8 the correction, 9 whether the
// raw readings are counts or volts (on a 5 volt scale, or the scale of the
// text).
class AnalogHooks : public ChannelHooks {
 public:
  explicit AnalogHooks(Context context) : ChannelHooks(std::move(context), 2) {}

 protected:
  void compose(CalcMenu& menu) override {
    const std::string sensor = rowChoiceText(menu, 1);
    const auto lead = leadOf(sensor);
    for (const int r : {3, 4, 5, 6, 7, 9}) setRowEnabled(menu, r, lead.has_value());
    const double correction = rowValue(menu, 8);
    if (sensor == "Custom (user supplies table)") {
      // Tables are kept as they are; this menu does not edit them.
      menu.setResult(0, common::startsWithIgnoreCase(current_, "Cstm Table") ? current_ : "");
      return;
    }
    if (sensor.empty()) {
      menu.setResult(0, "");
      return;
    }
    if (!lead) {
      menu.setResult(0, withCorrection(sensor, correction == 0 ? "" : plain(correction)));
      return;
    }
    channels::CustomSpec spec;
    spec.prefix = *lead;
    spec.r1 = rowValue(menu, 4);
    spec.r2 = rowValue(menu, 5);
    spec.e1 = rowValue(menu, 6);
    spec.e2 = rowValue(menu, 7);
    if (rowChoice(menu, 9) >= 1) spec.voltBase = voltBaseOf(rowChoiceText(menu, 9));
    spec.unit = rowChoiceText(menu, 3);
    if (correction != 0) spec.correction = correction;
    // Two equal raw readings give no line through them.
    menu.setResult(0, spec.r1 == spec.r2 ? std::string() : channels::BuildCustomText(spec));
  }

  void fill(CalcMenu& menu) override {
    std::vector<std::string> sensors = context_->firstGenerationSensors
                                           ? channels::firstGenerationSensorTypes()
                                           : channels::analogSensorChoices();
    const std::vector<std::string> accels = channels::boxAccelChoices();
    const std::string base = withCorrection(current_, "");
    if (std::find(accels.begin(), accels.end(), base) != accels.end()) sensors = accels;
    setItems(menu, 1, sensors);
    setRowText(menu, 8, correctionOf(current_));
    if (common::startsWithIgnoreCase(current_, "Cstm Table")) {
      setRowChoice(menu, 1, indexOf(menu, 1, "Custom (user supplies table)"));
      return;
    }
    const auto spec = channels::ParseCustomText(current_);
    if (!spec) {
      chooseOrAdd(menu, 1, base);
      return;
    }
    const std::string& lead = spec->prefix;
    // The item whose texts begin with these words, or the words themselves.
    int item = -1;
    if (const CalcMenuRow* row = menu.row(1))
      for (std::size_t i = 0; i < row->items.size() && item < 0; ++i)
        if (const auto l = twoPointLead(row->items[i]); l && common::equalsIgnoreCase(*l, lead))
          item = static_cast<int>(i);
    if (item >= 0) {
      setRowChoice(menu, 1, item);
    } else {
      chooseOrAdd(menu, 1, lead);
      ownLead_ = lead;
    }
    setRowText(menu, 4, plain(spec->r1));
    setRowText(menu, 5, plain(spec->r2));
    setRowText(menu, 6, plain(spec->e1));
    setRowText(menu, 7, plain(spec->e2));
    if (spec->voltBase)
      chooseOrAdd(menu, 9, voltsItem(*spec->voltBase));
    else
      setRowChoice(menu, 9, 0);
    chooseOrAdd(menu, 3, spec->unit);
    setRowText(menu, 8, spec->correction ? plain(*spec->correction) : std::string());
  }

 private:
  std::optional<std::string> leadOf(std::string_view item) const {
    if (!ownLead_.empty() && item == ownLead_) return ownLead_;
    return twoPointLead(item);
  }
  static std::string voltsItem(double base) { return "Volts (" + plain(base) + " V scale)"; }
  static double voltBaseOf(std::string_view item) {
    const std::size_t open = item.find('(');
    const double base =
        open == std::string_view::npos ? 0 : common::leadingNumber(item.substr(open + 1));
    return base > 0 ? base : 5;
  }
  std::string ownLead_;  // a two-point text whose words no item has ("DynoTq")
};

// Switches and timers: row 1 the use, row 2 the data name.
class SwitchHooks : public ChannelHooks {
 public:
  SwitchHooks(Context context, std::vector<std::string> uses)
      : ChannelHooks(std::move(context), 2), uses_(std::move(uses)) {}

 protected:
  void compose(CalcMenu& menu) override { menu.setResult(0, rowChoiceText(menu, 1)); }
  void fill(CalcMenu& menu) override {
    if (!uses_.empty()) setItems(menu, 1, uses_);
    chooseOrAdd(menu, 1, current_);
  }

 private:
  std::vector<std::string> uses_;
};

}  // namespace

void addChannelHooks(CalcMenuHookTable& table, const Context& c) {
  using T = CalcMenuType;
  table.add(T::EngRpm, [c] { return std::make_unique<EngineRpmHooks>(c); });
  table.add(T::EzDynoRpm, [c] { return std::make_unique<EzDynoRpmHooks>(c); });
  table.add(T::AuxRpm, [c] { return std::make_unique<AuxRpmHooks>(c); });
  table.add(T::Analog, [c] { return std::make_unique<AnalogHooks>(c); });
  table.add(T::Switches,
            [c] { return std::make_unique<SwitchHooks>(c, channels::switchSensorChoices()); });
  // The timer uses come from the definition file.
  table.add(T::Timers,
            [c] { return std::make_unique<SwitchHooks>(c, std::vector<std::string>{}); });
}

}  // namespace vnx::calcmenus::detail
