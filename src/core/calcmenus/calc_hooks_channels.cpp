// The calibration menus of single logger channels: engine RPM, auxiliary RPM,
// analog sensors, switches and timers. Each builds the channel's Sensor and
// Calibration text (result 0) from its rows, and OK writes it back with the
// data name.

#include <algorithm>
#include <cmath>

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
  bool apply(CalcMenu& menu, common::Prompts&) override {
    std::vector<CalcWrite> writes{
        {CalcTarget::ChannelSensor, context_->channelRow, menu.resultText(0)}};
    if (nameRow_ > 0 && !trimmedRow(menu, nameRow_).empty())
      writes.push_back({CalcTarget::ChannelName, context_->channelRow, trimmedRow(menu, nameRow_)});
    writeAll(*context_, writes);
    return true;
  }

 protected:
  virtual void fill(CalcMenu& menu) = 0;
  Context context_;
  std::string current_;  // the channel's text when the menu opened
  int nameRow_;
};

// Rows: 1 cylinders (1..16), 2 cycle (2 or 4 stroke), 3 the download filter.
class EngineRpmHooks : public ChannelHooks {
 public:
  explicit EngineRpmHooks(Context context) : ChannelHooks(std::move(context), 0) {}
  void recalculate(CalcMenu& menu) override {
    const int cylinders = rowChoice(menu, 1) + 1;
    const int cycle = rowChoice(menu, 2);
    if (cylinders < 1 || cycle < 0) {
      menu.setResult(0, "");
      return;
    }
    std::string text =
        std::to_string(cylinders) + " Cylinder,  " + (cycle == 0 ? "2" : "4") + " Stroke";
    if (rowChoice(menu, 3) == 1) text += ",  Filtering Off";
    menu.setResult(0, text);
  }

 protected:
  void fill(CalcMenu& menu) override {
    const double cylinders = common::leadingNumber(current_);
    setRowChoice(menu, 1, cylinders >= 1 ? static_cast<int>(std::lround(cylinders)) - 1 : 7);
    const std::string upper = common::toUpperAscii(current_);
    setRowChoice(menu, 2, upper.find("2 STROKE") != std::string::npos ? 0 : 1);
    setRowChoice(menu, 3, upper.find("FILTERING OFF") != std::string::npos ? 1 : 0);
  }
};

// Rows: 1 the use, 2 magnets (1..80), 3 the ratio of an "Other" use, 4 the data name.
class AuxRpmHooks : public ChannelHooks {
 public:
  explicit AuxRpmHooks(Context context) : ChannelHooks(std::move(context), 4) {}
  void recalculate(CalcMenu& menu) override {
    const int use = rowChoice(menu, 1);
    const CalcMenuRow* useRow = menu.row(1);
    const bool notUsed = useRow && use == static_cast<int>(useRow->items.size()) - 1;
    const bool other = rowChoiceText(menu, 1) == "Other";
    setRowEnabled(menu, 2, use >= 0 && !notUsed);
    setRowEnabled(menu, 3, other);
    if (use < 0) {
      menu.setResult(0, "");
    } else if (notUsed) {
      menu.setResult(0, "Not Being Used");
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

 protected:
  void fill(CalcMenu& menu) override {
    const std::size_t rpm = current_.find(" RPM, ");
    if (common::trimBlanks(current_) == "Not Being Used") {
      if (const CalcMenuRow* row = menu.row(1))
        setRowChoice(menu, 1, static_cast<int>(row->items.size()) - 1);
    } else if (rpm != std::string::npos) {
      setRowChoice(menu, 1, indexOf(menu, 1, current_.substr(0, rpm)));
      setRowText(menu, 2, plain(common::leadingNumber(std::string_view(current_).substr(rpm + 6))));
      const std::size_t x = current_.find("(x");
      if (x != std::string::npos)
        setRowText(menu, 3, plain(common::leadingNumber(std::string_view(current_).substr(x + 2))));
    }
  }
};

// Rows: 1 the sensor, 2 the data name, 3 the unit of a custom sensor, 4 and 5
// two raw readings, 6 and 7 what they mean, 8 the correction, 9 whether the raw
// readings are counts (0) or volts on a 5 volt scale (1).
class AnalogHooks : public ChannelHooks {
 public:
  explicit AnalogHooks(Context context) : ChannelHooks(std::move(context), 2) {}
  void recalculate(CalcMenu& menu) override {
    const std::string sensor = rowChoiceText(menu, 1);
    const bool custom = sensor == "Custom (user supplies specs)";
    for (const int r : {3, 4, 5, 6, 7, 9}) setRowEnabled(menu, r, custom);
    const double correction = rowValue(menu, 8);
    if (sensor.empty() || sensor == "Custom (user supplies table)") {
      // Tables are kept as they are; this menu does not edit them.
      menu.setResult(0, sensor.empty() ? "" : current_);
      return;
    }
    if (!custom) {
      menu.setResult(0, withCorrection(sensor, correction == 0 ? "" : plain(correction)));
      return;
    }
    channels::CustomSpec spec;
    spec.r1 = rowValue(menu, 4);
    spec.r2 = rowValue(menu, 5);
    spec.e1 = rowValue(menu, 6);
    spec.e2 = rowValue(menu, 7);
    if (rowChoice(menu, 9) == 1) spec.voltBase = 5;
    spec.unit = rowChoiceText(menu, 3);
    if (correction != 0) spec.correction = correction;
    // Two equal raw readings give no line through them.
    menu.setResult(0, spec.r1 == spec.r2 ? std::string() : channels::BuildCustomText(spec));
  }

 protected:
  void fill(CalcMenu& menu) override {
    std::vector<std::string> sensors = context_->firstGenerationSensors
                                           ? channels::firstGenerationSensorTypes()
                                           : channels::analogSensorChoices();
    const std::vector<std::string> accels = channels::boxAccelChoices();
    const std::string base = withCorrection(current_, "");
    if (std::find(accels.begin(), accels.end(), base) != accels.end()) sensors = accels;
    setItems(menu, 1, sensors);
    const std::string correction = correctionOf(current_);
    setRowText(menu, 8, correction);
    if (const auto spec = channels::ParseCustomText(current_); spec && spec->prefix == "Cstm") {
      setRowChoice(menu, 1, indexOf(menu, 1, "Custom (user supplies specs)"));
      setRowText(menu, 4, plain(spec->r1));
      setRowText(menu, 5, plain(spec->r2));
      setRowText(menu, 6, plain(spec->e1));
      setRowText(menu, 7, plain(spec->e2));
      setRowChoice(menu, 9, spec->voltBase ? 1 : 0);
      if (indexOf(menu, 3, spec->unit) < 0 && !spec->unit.empty()) {
        if (CalcMenuRow* row = menu.row(3)) row->items.push_back(spec->unit);
      }
      setRowChoice(menu, 3, indexOf(menu, 3, spec->unit));
      if (spec->correction) setRowText(menu, 8, plain(*spec->correction));
      return;
    }
    if (common::startsWithIgnoreCase(current_, "Cstm Table")) {
      setRowChoice(menu, 1, indexOf(menu, 1, "Custom (user supplies table)"));
      return;
    }
    setRowChoice(menu, 1, indexOf(menu, 1, base));
  }
};

// Switches and timers: row 1 the use, row 2 the data name.
class SwitchHooks : public ChannelHooks {
 public:
  SwitchHooks(Context context, std::vector<std::string> uses)
      : ChannelHooks(std::move(context), 2), uses_(std::move(uses)) {}
  void recalculate(CalcMenu& menu) override { menu.setResult(0, rowChoiceText(menu, 1)); }

 protected:
  void fill(CalcMenu& menu) override {
    if (!uses_.empty()) setItems(menu, 1, uses_);
    setRowChoice(menu, 1, indexOf(menu, 1, common::trimBlanks(current_)));
  }

 private:
  std::vector<std::string> uses_;
};

}  // namespace

void addChannelHooks(CalcMenuHookTable& table, const Context& c) {
  using T = CalcMenuType;
  table.add(T::EngRpm, [c] { return std::make_unique<EngineRpmHooks>(c); });
  table.add(T::EzDynoRpm, [c] { return std::make_unique<EngineRpmHooks>(c); });
  table.add(T::AuxRpm, [c] { return std::make_unique<AuxRpmHooks>(c); });
  table.add(T::Analog, [c] { return std::make_unique<AnalogHooks>(c); });
  table.add(T::Switches,
            [c] { return std::make_unique<SwitchHooks>(c, channels::switchSensorChoices()); });
  // The timer uses come from the definition file.
  table.add(T::Timers,
            [c] { return std::make_unique<SwitchHooks>(c, std::vector<std::string>{}); });
}

}  // namespace vnx::calcmenus::detail
