#pragma once
// A spec screen as one model that the window and the command-line tool both
// drive. The rows of one SpecSet: captions, help texts and limits from the
// screen's definition file, list rows from their list files, a remembered list
// for values typed before, validation of what is typed, and the rule that
// filling the rows from the test is not a change. Each screen (track
// conditions, vehicle) adds its own reactions through the protected hooks.
//
// The window shows rows() after every call and never keeps values of its own;
// questions and warnings go through the Prompts given at opening.

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/prompts.h"
#include "core/shell/app_state.h"

namespace vnx::specs {

// ---- Data files -----------------------------------------------------------

// One row of a definition file: a caption line, a help line, then the row's
// maximum and minimum (two numbers, separated by commas or line ends).
struct RowDefinition {
  std::string caption;
  std::string help;
  double maximum = 0;
  double minimum = 0;
  bool roundToWhole = false;  // the maximum ends in ".001": typed values are rounded
  bool limited = false;       // the file gave limits; a row without them takes any number
};

// "TEXT/help<set><suffix>.txt" in the program folder: the suffix "rr" of this
// edition for SpecSets 3, 5 and 6, none for the others (help4.txt).
std::filesystem::path definitionFilePath(const std::filesystem::path& programFolder, int specSet);
// The first `rows` rows; a file that ends early gives empty rows after it.
std::vector<RowDefinition> parseDefinitions(std::string_view bytes, int rows);
// Empty rows when the file is missing.
std::vector<RowDefinition> readDefinitions(const std::filesystem::path& programFolder, int specSet,
                                           int rows);

// A list file "COMBO/CMB<set>-<field>[.RR]": one item per line, at most 41,
// ending at a line "-9999" or the end of the file.
struct ListItems {
  std::vector<std::string> items;
  bool readable = true;
};
ListItems parseListFile(std::string_view bytes);
std::filesystem::path listFilePath(const std::filesystem::path& programFolder, int specSet,
                                   int field);
ListItems readListFile(const std::filesystem::path& programFolder, int specSet, int field);
// "Combo Data for Menu #3, Spec #7 is not readable.  You may need to reinstall this program."
std::string listNotReadableMessage(int specSet, int field);

// A remembered list "<name>.qrl" in the program folder: one value per line.
// The items offered: `current` first, then the file's other lines (blank lines
// and `current` itself left out, compared without regard to case).
std::vector<std::string> rememberedItems(const std::filesystem::path& programFolder,
                                         std::string_view name, std::string_view current);
// Rewrites the file atomically with `value` first, then the previous lines
// without it. False (and the file untouched) when it cannot be written.
bool rememberValue(const std::filesystem::path& programFolder, std::string_view name,
                   std::string_view value);

// ---- Validation -----------------------------------------------------------

struct Validation {
  bool accepted = true;
  std::string text;     // what the row holds afterwards (the numeric value when accepted)
  std::string warning;  // the warning text when refused (title "Warning")
};
// A typed value checked against its row: replaced by its leading number, rounded
// to a whole number when the row says so, refused outside minimum..maximum with
// caption + " you entered = " + value + ".  Value must be between " + min +
// " and " + max + " .". Empty text is accepted as it is.
Validation validateTyped(std::string_view text, const RowDefinition& definition);

// ---- The screen model -----------------------------------------------------

enum class RowKind {
  Text,            // typed, validated against the definition's limits
  FreeText,        // typed, taken as it stands
  List,            // one item of a list, stored as its number ("-1" or empty for none)
  RememberedList,  // typed or picked from the values typed before, stored as text
  Shown,           // computed and shown only
};

struct SpecRow {
  int row = 0;  // the SpecSet field number
  RowKind kind = RowKind::Text;
  std::string frame;  // the title of the frame the row sits in
  std::string caption;
  std::string help;
  std::string text;                // as shown (a list row: the chosen item's text)
  int item = -1;                   // list rows: the chosen item, -1 for none
  std::vector<std::string> items;  // list and remembered-list rows
  bool enabled = true;
  bool visible = true;
  int calculator = 0;  // calculation menu of the row's button, 0 for none
  bool calculatorEnabled = true;
};

class SpecScreen {
 public:
  virtual ~SpecScreen();
  SpecScreen(const SpecScreen&) = delete;
  SpecScreen& operator=(const SpecScreen&) = delete;

  // Short name for the command line: "conditions", "vehicle".
  virtual std::string_view name() const = 0;
  const std::string& caption() const { return caption_; }
  const std::vector<SpecRow>& rows() const { return rows_; }
  const SpecRow* row(int field) const;
  // Labels shown beside the rows that are not rows themselves (the vehicle
  // specs' displacement, the conditions' density altitudes), by name.
  virtual std::vector<std::pair<std::string, std::string>> shown() const { return {}; }

  // The row with the focus: its help text fills the help box, and its value is
  // what a refused edit puts back.
  void enterRow(int field);
  int focusRow() const { return focus_; }
  std::string helpText() const;

  // Text typed into a row that is then left (Enter, Tab, a click elsewhere).
  // False when it was refused: the warning was shown, the row has its value
  // from entering again and should get the focus back.
  bool leaveRow(int field, std::string_view text);
  // An item chosen in a list row (-1 for none).
  void chooseItem(int field, int item);
  // A value written by a calculation menu's OK into a row.
  void setFromCalculator(int field, std::string_view value);

  // The next visible, enabled row after `field` (step +1) or before it (-1),
  // for Enter, Down and Up; `field` itself at either end.
  int nextRow(int field, int step) const;

  // Back, Esc or closing the window: the rows go into the SpecTable and the
  // screen's closing rules run (the test saved unless opened from the
  // new-test screen). False when the screen's closing question kept it open
  // (nothing was collected); once closed, further calls do nothing.
  bool close();
  bool closed() const { return closed_; }

 protected:
  SpecScreen(shell::AppState& state, common::Prompts& prompts, bool fromNewTest);

  // Builds rows_ (kinds, frames, calculators) and reads the definition file
  // and lists; called by the screen's factory.
  void loadRows(int specSet, int rowCount, const std::vector<std::pair<int, RowKind>>& kinds);
  // Fills the rows from the SpecTable without counting as a change.
  void fillFromSpecs();
  // Writes the rows into the SpecTable (list rows as item numbers).
  void collectIntoSpecs();

  SpecRow* mutableRow(int field);
  void setCaption(std::string caption) { caption_ = std::move(caption); }
  // Sets a row's text (or item) as the screen's own rules do; not a typed edit.
  void setRowText(int field, std::string text);
  void setRowItem(int field, int item);

  // Hooks. afterEdit runs after an accepted typed value or a chosen item and
  // may refuse it (return false to put the old value back).
  virtual bool afterEdit(int field, const std::string& before) = 0;
  virtual void afterFill() {}
  // Runs at closing before the rows are collected (values that must follow
  // the others are brought up to date here).
  virtual void beforeCollect() {}
  virtual void onClose() = 0;
  // The closing save of a screen opened on a test (not from the new-test
  // sequence): to the test's own file; before the test has a file the specs
  // wait in memory for its first save, and an example only looked at is not
  // copied into My-Tests.
  void saveTestOnClose();
  // Asked first on closing; false keeps the screen open.
  virtual bool mayClose() { return true; }
  // The check of a typed value against its row's definition (the caption
  // already the one shown).
  virtual Validation validateRow(int field, std::string_view text,
                                 const RowDefinition& definition) const;
  // The remembered list behind a RememberedList row ("TrackLen"); empty for none.
  virtual std::string rememberedListName(int field) const;
  // Whether a typed value in this row is validated against its limits.
  virtual bool validates(int field) const;

  shell::AppState& state_;
  common::Prompts& prompts_;
  bool fromNewTest_ = false;
  int specSet_ = 0;
  std::vector<RowDefinition> definitions_;

 private:
  std::string caption_;
  std::vector<SpecRow> rows_;
  int focus_ = -1;
  std::string focusValue_;
  int focusItem_ = -1;
  bool closed_ = false;
  std::vector<int> editedRemembered_;  // remembered-list rows edited during this opening

  // An edit of a row's text (typed, picked or from a calculator): validated,
  // counted as a change and handed to afterEdit.
  bool applyEdit(int field, std::string_view text, const std::string& restore);
};

}  // namespace vnx::specs
