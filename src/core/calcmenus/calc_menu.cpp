/*
 * Builds a CalcMenu from a file definition and carries it through its life. openCalcMenu copies
 * rows and results and runs the hooks' setUp and then recalculate; the focus, leave, typing and
 * choice functions check each edit and call recalculate; pressOk runs checkBeforeOk, the
 * empty-result and range checks and then apply. arrowPending and arrowIndex together let a list
 * change caused by an arrow key be undone. CalcMenuHookTable turns a type into its hooks, and
 * CalcMenuSlot keeps at most one menu together with them.
 */
#include "core/calcmenus/calc_menu.h"

#include <cmath>

#include "core/common/number_text.h"

namespace vnx::calcmenus {

namespace {

using common::numberText;

bool isType(const CalcMenu& menu, CalcMenuType type) {
  return menu.type == type;
}

// Rows that hold names or other text rather than numbers.
bool isTextRow(const CalcMenu& menu, int row) {
  // Text rows skip number normalisation and the range check in leaveNumberRow; for the menu types
  // listed together, every row counts as text.
  switch (menu.type) {
    case CalcMenuType::AuxRpm:
      return row == 4;
    case CalcMenuType::Analog:
      return row == 2;
    case CalcMenuType::DigitalOut:
      return row == 1;
    case CalcMenuType::TestTime:
    case CalcMenuType::Operator:
    case CalcMenuType::HeadNumber:
    case CalcMenuType::NewTestHeadNumber:
    case CalcMenuType::Switches:
    case CalcMenuType::Timers:
      return true;
    default:
      return false;
  }
}

// Rows where an empty entry still counts, as 0.
bool emptyMeansZero(const CalcMenu& menu, int row) {
  return (isType(menu, CalcMenuType::Analog) && row == 8) ||
         (isType(menu, CalcMenuType::AuxRpm) && row == 9);
}

// Matches ignoring ASCII case and anywhere in the text, so "Left Exh #2" is refused just as "EXH
// #" is.
bool holdsReservedName(std::string_view text) {
  const std::string upper = common::toUpperAscii(text);
  for (std::string_view phrase : {"EXH #", "HEAD TEMP", "ENG INTAKE AIR"})
    if (upper.find(phrase) != std::string::npos) return true;
  return false;
}

// A maximum stored as 1000.001 (to let 1000 in) is shown as 1000.
std::string boundText(double value) {
  std::string text = numberText(value);
  // Only an exact ".001" ending is removed: "1000.001" shows as "1000", while "12.5" stays as it
  // is.
  if (text.size() >= 4 && text.compare(text.size() - 4, 4, ".001") == 0)
    text.erase(text.size() - 4);
  return text;
}

}  // namespace

CalcMenuRow* CalcMenu::row(int r) {
  if (r < 1 || r > static_cast<int>(rows.size())) return nullptr;
  return &rows[static_cast<std::size_t>(r - 1)];
}

const CalcMenuRow* CalcMenu::row(int r) const {
  if (r < 1 || r > static_cast<int>(rows.size())) return nullptr;
  return &rows[static_cast<std::size_t>(r - 1)];
}

void CalcMenu::setResult(int i, std::string text) {
  if (i < 0 || i >= static_cast<int>(results.size())) return;
  results[static_cast<std::size_t>(i)].value = std::move(text);
}

void CalcMenu::setResultNumber(int i, double value) {
  // A calculation over incomplete inputs (0/0, log of 0) has no result to show.
  setResult(i, std::isfinite(value) ? numberText(value) : std::string());
}

std::string CalcMenu::resultText(int i) const {
  if (i < 0 || i >= static_cast<int>(results.size())) return {};
  return results[static_cast<std::size_t>(i)].value;
}

// Registering a type a second time replaces its earlier factory.
void CalcMenuHookTable::add(CalcMenuType type, Factory factory) {
  factories_[type] = std::move(factory);
}

bool CalcMenuHookTable::has(CalcMenuType type) const {
  return factories_.count(type) > 0;
}

// Falls back to the do-nothing base hooks when the type is unregistered, its factory is empty or
// the factory returns null, so callers always get an object.
std::unique_ptr<CalcMenuHooks> CalcMenuHookTable::make(CalcMenuType type) const {
  const auto it = factories_.find(type);
  if (it != factories_.end() && it->second) {
    if (auto hooks = it->second()) return hooks;
  }
  return std::make_unique<CalcMenuHooks>();
}

// Without type info the key stays empty and the default OK caption is used. A row is yesNo only
// when its first item is exactly "Yes". The first group1Rows rows form group 1 and the rest group
// 2; with group1Rows 3, rows 1 to 3 are group 1.
CalcMenu openCalcMenu(CalcMenuType type, const ClcDefinition& definition, CalcMenuHooks& hooks) {
  CalcMenu menu;
  menu.type = type;
  const auto info = calcMenuTypeInfo(type);
  menu.key = info ? std::string(info->key) : std::string();
  menu.okCaption = info ? std::string(info->okCaption) : std::string(kDefaultOkCaption);
  menu.caption = definition.caption;
  menu.resultName = definition.resultName;
  menu.resultMin = definition.resultMin;
  menu.resultMax = definition.resultMax;
  menu.notes = definition.notes;
  for (const auto& name : definition.resultNames) menu.results.push_back({name, {}});
  menu.bottomRow = definition.bottomRow;
  menu.groups = definition.groups;
  for (std::size_t i = 0; i < definition.rows.size(); ++i) {
    const ClcRow& source = definition.rows[i];
    CalcMenuRow row;
    row.caption = source.caption;
    row.choice = source.choice;
    row.max = source.max;
    row.min = source.min;
    row.items = source.items;
    row.yesNo = source.choice && !source.items.empty() && source.items.front() == "Yes";
    row.group = static_cast<int>(i) < definition.group1Rows ? 1 : 2;
    menu.rows.push_back(std::move(row));
  }
  // programmaticChange makes changeChoice calls made during setUp only store the index, with no
  // choiceChanged or recalculate; a single recalculation then follows.
  menu.programmaticChange = true;
  hooks.setUp(menu);
  menu.programmaticChange = false;
  hooks.recalculate(menu);
  return menu;
}

// A choice row drops any pending arrow; a number row saves its text so that a rejected entry can
// be put back.
void focusRow(CalcMenu& menu, int r) {
  CalcMenuRow* row = menu.row(r);
  if (!row) return;
  menu.currentRow = r;
  if (row->choice) {
    menu.arrowPending = false;
    return;
  }
  row->previousText = row->text;
}

// Order matters: a missing or choice row is ignored; empty text is ignored unless emptyMeansZero;
// a reserved name keeps its text but is not recalculated; the WeatherCalib range is set from the
// value before it is checked; text rows recalculate as typed; number rows are normalised and then
// range-checked.
LeaveOutcome leaveNumberRow(CalcMenu& menu, int r, CalcMenuHooks& hooks, common::Prompts& prompts) {
  CalcMenuRow* row = menu.row(r);
  if (!row || row->choice) return LeaveOutcome::Ignored;
  const bool empty = row->text.empty();
  if (empty && !emptyMeansZero(menu, r)) return LeaveOutcome::Ignored;

  if (isType(menu, CalcMenuType::Analog) && r == 2 && holdsReservedName(row->text)) {
    prompts.message("",
                    "You can not use the phrases 'Exh #', 'Head Temp', or 'Eng Intake Air' for "
                    "names as these are reserved by the program for special analysis.  Please "
                    "change your Data Name.",
                    common::Icon::Warning);
    return LeaveOutcome::Ignored;
  }
  const double value = empty ? 0.0 : common::leadingNumber(row->text);
  if (isType(menu, CalcMenuType::WeatherCalib) && r == 1) {
    // The value picks the range it is then checked against: 15 gives 12 to 18 and passes, while 0
    // gives -4 to 1 and passes too.
    row->min = value > 10 ? 12 : -4;
    row->max = value > 10 ? 18 : 1;
  }
  if (isTextRow(menu, r)) {
    hooks.recalculate(menu);
    return LeaveOutcome::Accepted;
  }
  row->text = numberText(value);
  // The bounds are inclusive. The message shows the normalised text; after it, previousText
  // returns and focus is sent back to the row.
  if (value > row->max || value < row->min) {
    prompts.message("Warning",
                    row->caption + " you entered = " + row->text + ".  Value must be between " +
                        numberText(row->min) + " and " + boundText(row->max) + " .",
                    common::Icon::Warning);
    row->text = row->previousText;
    menu.currentRow = r;
    return LeaveOutcome::Rejected;
  }
  hooks.recalculate(menu);
  return LeaveOutcome::Accepted;
}

// Focus comes first so previousText holds the old text if the entry is rejected. An Ignored
// outcome still counts as success; choice rows take an index from 0 to items - 1 and refuse -1.
bool typeIntoRow(CalcMenu& menu, int r, std::string_view value, CalcMenuHooks& hooks,
                 common::Prompts& prompts) {
  CalcMenuRow* row = menu.row(r);
  if (!row || !row->enabled) return false;
  if (row->choice) {
    const auto index = common::parseWholeNumber(common::trimBlanks(value));
    if (!index || *index < 0 || *index >= static_cast<long long>(row->items.size())) return false;
    focusRow(menu, r);
    changeChoice(menu, r, static_cast<int>(*index), hooks);
    return true;
  }
  focusRow(menu, r);
  row->text = std::string(value);
  return leaveNumberRow(menu, r, hooks, prompts) != LeaveOutcome::Rejected;
}

// -1 clears the choice; any other index outside the items is dropped without notice. Under
// programmaticChange only the index is stored.
void changeChoice(CalcMenu& menu, int r, int index, CalcMenuHooks& hooks) {
  CalcMenuRow* row = menu.row(r);
  if (!row || !row->choice) return;
  if (index < -1 || index >= static_cast<int>(row->items.size())) return;
  row->choiceIndex = index;
  if (menu.programmaticChange) return;
  hooks.choiceChanged(menu, r);
  hooks.recalculate(menu);
}

// Remembers the current choice so that the list change the arrow key causes next can be undone in
// choiceListChanged.
void arrowKeyInChoiceRow(CalcMenu& menu, int r) {
  const CalcMenuRow* row = menu.row(r);
  if (!row || !row->choice) return;
  menu.arrowIndex = row->choiceIndex;
  menu.arrowPending = true;
}

void choiceListChanged(CalcMenu& menu, int r, int index, CalcMenuHooks& hooks) {
  CalcMenuRow* row = menu.row(r);
  if (!row || !row->choice) return;
  if (menu.arrowPending) {
    // The list moved with the arrow key: the choice stays as it was.
    menu.arrowPending = false;
    if (menu.arrowIndex >= -1 && menu.arrowIndex < static_cast<int>(row->items.size()))
      row->choiceIndex = menu.arrowIndex;
    return;
  }
  changeChoice(menu, r, index, hooks);
}

// Leaving the row with an arrow still pending puts back the remembered choice, without a
// recalculation.
void choiceRowLostFocus(CalcMenu& menu, int r) {
  CalcMenuRow* row = menu.row(r);
  if (!row || !row->choice || !menu.arrowPending) return;
  menu.arrowPending = false;
  if (menu.arrowIndex >= -1 && menu.arrowIndex < static_cast<int>(row->items.size()))
    row->choiceIndex = menu.arrowIndex;
}

// Any other key means the next list change comes from the user and is kept.
void otherKeyInChoiceRow(CalcMenu& menu) {
  menu.arrowPending = false;
}

// An empty result 0 is refused unless the type accepts one, and the Operator and head-number
// pickers say "picked" instead of "calculated". AuxRpm and Analog skip the range check. Outside
// the range, Yes closes without apply and No or Cancel keeps the menu open.
OkOutcome pressOk(CalcMenu& menu, CalcMenuHooks& hooks, common::Prompts& prompts) {
  if (!hooks.checkBeforeOk(menu, prompts)) return OkOutcome::StaysOpen;
  const std::string result0 = menu.resultText(0);
  if (result0.empty() && !acceptsEmptyResult(menu.type)) {
    const bool picker = isType(menu, CalcMenuType::Operator) ||
                        isType(menu, CalcMenuType::HeadNumber) ||
                        isType(menu, CalcMenuType::NewTestHeadNumber);
    prompts.message(" ", "No " + menu.resultName + " has been " +
                             (picker ? "picked" : "calculated") + ".  No " + menu.resultName +
                             " can be used.");
    return OkOutcome::StaysOpen;
  }
  const bool rangeChecked =
      !isType(menu, CalcMenuType::AuxRpm) && !isType(menu, CalcMenuType::Analog);
  const double value = common::leadingNumber(result0);
  if (rangeChecked && (value < menu.resultMin || value > menu.resultMax)) {
    const auto answer = prompts.ask(
        " ",
        "Calculated " + menu.resultName + " is outside normal limit of " +
            numberText(menu.resultMin) + " to " + numberText(menu.resultMax) +
            ".  Check your inputs as this combination seems quite unusual.\r\n\r\n"
            "Do you still want to close this menu?  (If you answer Yes, you will have to "
            "re-enter these numbers again.)",
        common::Buttons::YesNoCancel, common::Icon::Question);
    return answer == common::Answer::Yes ? OkOutcome::ClosedUnapplied : OkOutcome::StaysOpen;
  }
  return hooks.apply(menu, prompts) ? OkOutcome::Applied : OkOutcome::StaysOpen;
}

// The menu stays while help or one of its dialogs is up, or while keepOpen is set.
bool closesOnDeactivate(const CalcMenu& menu) {
  return !menu.childWindowShowing && !menu.keepOpen;
}

// The old menu and hooks are destroyed before the new ones are made. The returned reference stays
// valid until the next open or close.
CalcMenu& CalcMenuSlot::open(CalcMenuType type, const ClcDefinition& definition) {
  close();
  hooks_ = table_.make(type);
  menu_ = openCalcMenu(type, definition, *hooks_);
  return *menu_;
}

CalcMenu& CalcMenuSlot::open(CalcMenuType type, const std::filesystem::path& programFolder) {
  const auto info = calcMenuTypeInfo(type);
  // A missing or damaged file opens the menu with what could be read (maybe no rows).
  const ClcReadResult read = info ? readClcFile(programFolder, info->key) : ClcReadResult{};
  return open(type, read.definition);
}

void CalcMenuSlot::close() {
  // The menu is reset before the hooks that serve it.
  menu_.reset();
  hooks_.reset();
}

}  // namespace vnx::calcmenus
