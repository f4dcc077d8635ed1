#pragma once
// One open calculation menu: its rows and results and what happens on each
// edit, on leaving a row and on OK. Screens draw it; the per-type logic comes in
// through CalcMenuHooks.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calcmenus/calc_menu_types.h"
#include "core/calcmenus/clc_file.h"
#include "core/common/prompts.h"

namespace vnx::calcmenus {

struct CalcMenuRow {
  std::string caption;
  bool choice = false;
  double max = 0;  // number rows: accepted range, inclusive
  double min = 0;
  std::vector<std::string> items;  // choice rows
  int choiceIndex = -1;            // -1 nothing chosen
  bool yesNo = false;              // first item "Yes": wide caption, narrow list
  std::string text;                // number rows
  std::string previousText;
  bool enabled = true;
  int group = 1;
};

struct CalcMenuResult {
  std::string name;
  std::string value;    // display text
  bool enabled = true;  // greyed while it cannot be computed
};

struct CalcMenuListItem {
  std::string text;
  bool selected = false;
};

struct CalcMenu {
  CalcMenuType type = CalcMenuType::Graph;
  std::string key;
  std::string caption;
  std::string okCaption;
  std::string resultName;
  double resultMin = 0;
  double resultMax = 0;
  std::optional<ClcNotes> notes;
  std::vector<CalcMenuResult> results;  // 0..6; result 0 the main one
  int bottomRow = 0;
  std::vector<ClcGroup> groups;
  std::vector<CalcMenuRow> rows;  // row r (1-based) is rows[r - 1]
  std::vector<CalcMenuListItem> list;
  bool programmaticChange = false;
  bool arrowPending = false;
  int arrowIndex = -1;
  int currentRow = 0;  // 1-based; 0 none
  bool fromSpecScreen = false;
  bool childWindowShowing = false;  // help or a dialog of the menu is up
  bool keepOpen = false;            // graph and report menus stay until OK or Cancel

  CalcMenuRow* row(int r);  // nullptr outside 1..rows
  const CalcMenuRow* row(int r) const;
  // Sets result i's text (ignored beyond the results the file defines).
  void setResult(int i, std::string text);
  // A number as the result's text; not a finite number shows empty.
  void setResultNumber(int i, double value);
  std::string resultText(int i) const;  // "" beyond the results
};

// Per-type logic. Each hook may change the menu; defaults do nothing.
class CalcMenuHooks {
 public:
  virtual ~CalcMenuHooks() = default;
  // Once after loading: fill rows from the caller's values, change captions,
  // lists, limits and the OK caption.
  virtual void setUp(CalcMenu& menu) { (void)menu; }
  virtual void recalculate(CalcMenu& menu) { (void)menu; }
  // A choice row changed by the user (before the recalculation).
  virtual void choiceChanged(CalcMenu& menu, int row) { (void)menu, (void)row; }
  // Before the generic OK checks; false keeps the menu open (it told the user why).
  virtual bool checkBeforeOk(CalcMenu& menu, common::Prompts& prompts) {
    (void)menu, (void)prompts;
    return true;
  }
  // Writes the results back or starts the graph or report; false refuses
  // (having told the user why) and the menu stays open.
  virtual bool apply(CalcMenu& menu, common::Prompts& prompts) {
    (void)menu, (void)prompts;
    return true;
  }
};

// Menu type to its hooks. Openers register the types they serve with the
// caller's values bound in; a type without hooks gets ones that do nothing.
class CalcMenuHookTable {
 public:
  using Factory = std::function<std::unique_ptr<CalcMenuHooks>()>;
  void add(CalcMenuType type, Factory factory);
  bool has(CalcMenuType type) const;
  std::unique_ptr<CalcMenuHooks> make(CalcMenuType type) const;

 private:
  std::map<CalcMenuType, Factory> factories_;
};

// Builds the menu from its definition: rows laid out, number rows empty, then
// set-up (programmaticChange set meanwhile) and a recalculation.
CalcMenu openCalcMenu(CalcMenuType type, const ClcDefinition& definition, CalcMenuHooks& hooks);

// A number row received focus: it becomes the current row and its text is kept.
void focusRow(CalcMenu& menu, int row);

enum class LeaveOutcome {
  Ignored,   // empty, not a number row, or a message shown and the entry kept
  Accepted,  // text normalised (when numeric) and the menu recalculated
  Rejected,  // out of range: warned, previous text back, focus returns to the row
};

// A number row lost focus with text as typed (already in the row).
LeaveOutcome leaveNumberRow(CalcMenu& menu, int row, CalcMenuHooks& hooks,
                            common::Prompts& prompts);

// Types into a row as the user would and leaves it: a choice row takes the
// index of a choice, a number or text row the text. False when the row does not
// exist or is greyed, the index names no choice, or the entry was refused.
bool typeIntoRow(CalcMenu& menu, int row, std::string_view value, CalcMenuHooks& hooks,
                 common::Prompts& prompts);

// The user (or, with programmaticChange, the program) chose an item of a choice row.
void changeChoice(CalcMenu& menu, int row, int index, CalcMenuHooks& hooks);

// Arrow keys in a choice row move between rows and never change the choice.
void arrowKeyInChoiceRow(CalcMenu& menu, int row);
// The list reported a change; with an arrow pending the old choice comes back.
void choiceListChanged(CalcMenu& menu, int row, int index, CalcMenuHooks& hooks);
void choiceRowLostFocus(CalcMenu& menu, int row);
void otherKeyInChoiceRow(CalcMenu& menu);

enum class OkOutcome {
  Applied,          // apply ran; the menu closes
  ClosedUnapplied,  // Yes to the out-of-range question; nothing written
  StaysOpen,        // refused, no result, or No/Cancel
};

OkOutcome pressOk(CalcMenu& menu, CalcMenuHooks& hooks, common::Prompts& prompts);

// Whether the menu closes when another window of the program becomes active.
bool closesOnDeactivate(const CalcMenu& menu);

// At most one menu is open: opening another discards the first with its entries.
class CalcMenuSlot {
 public:
  explicit CalcMenuSlot(const CalcMenuHookTable& table) : table_(table) {}
  CalcMenu& open(CalcMenuType type, const ClcDefinition& definition);
  CalcMenu& open(CalcMenuType type, const std::filesystem::path& programFolder);
  void close();
  CalcMenu* menu() { return menu_ ? &*menu_ : nullptr; }
  CalcMenuHooks* hooks() { return hooks_.get(); }

 private:
  const CalcMenuHookTable& table_;
  std::optional<CalcMenu> menu_;
  std::unique_ptr<CalcMenuHooks> hooks_;
};

}  // namespace vnx::calcmenus
