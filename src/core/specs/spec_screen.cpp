/*
 * Implements the spec screen model: readers for the definition, list and remembered-list files,
 * validation of typed values, and the SpecScreen base class. loadRows builds the rows from the
 * SpecTable kinds and the definition file, and fillFromSpecs then copies state_.specs into them
 * without counting as a change. Every user action (leaveRow, chooseItem, setFromCalculator) ends
 * in applyEdit or setRowItem, which mark the test changed and call the afterEdit hook. close
 * writes the rows back into the specs and rewrites the remembered lists of the rows edited, after
 * which further edits are ignored.
 */
#include "core/specs/spec_screen.h"

#include <algorithm>
#include <cmath>

#include "core/common/atomic_file.h"
#include "core/common/item_reader.h"
#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/text_file.h"
#include "core/shell/main_commands.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"

namespace vnx::specs {

namespace {

// Items after the 41st are dropped, even when no end mark has been reached yet.
constexpr std::size_t kMaxListItems = 41;

// A number as the screens show it: the plain number text without its blank.
std::string plainNumber(double value) {
  // Only one leading blank is removed; the rest of the number text is kept as numberText gives it.
  std::string text = common::numberText(value);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

// On a rounding row the ".001" marker is cut off for display, so a maximum of 500.001 is shown as
// "500".
std::string maximumShown(const RowDefinition& d) {
  return d.roundToWhole ? plainNumber(std::floor(d.maximum)) : plainNumber(d.maximum);
}

// Accepts only whole numbers from -1 to 100000; anything else gives nullopt, which fillFromSpecs
// turns into no choice and setFromCalculator ignores.
std::optional<int> itemNumber(std::string_view stored) {
  const auto n = common::parseWholeNumber(stored);
  if (!n || *n < -1 || *n > 100000) return std::nullopt;
  return static_cast<int>(*n);
}

// For example "TrackLen" becomes "TrackLen.qrl".
std::string rememberedFileName(std::string_view name) {
  return std::string(name) + ".qrl";
}

}  // namespace

// ---- Data files -----------------------------------------------------------

std::filesystem::path definitionFilePath(const std::filesystem::path& programFolder, int specSet) {
  // Only the screens whose rows differ between editions carry its suffix.
  const bool edition = specSet == 3 || specSet == 5 || specSet == 6;
  // For example SpecSet 6 gives "TEXT/help6rr.txt" and SpecSet 4 gives "TEXT/help4.txt".
  const std::string suffix = edition ? "rr" : "";
  const std::string name = "TEXT/help" + std::to_string(specSet) + suffix + ".txt";
  // A case-insensitive match is looked up first; when none exists, the plain path is returned, the
  // read then fails, and the caller gets empty rows.
  if (auto found = common::findIgnoringCase(programFolder, name)) return *found;
  return programFolder / "TEXT" / ("help" + std::to_string(specSet) + suffix + ".txt");
}

std::vector<RowDefinition> parseDefinitions(std::string_view bytes, int rows) {
  // The result is sized up front, so a file that stops early leaves default rows, and a negative
  // count gives an empty vector.
  std::vector<RowDefinition> defs(static_cast<std::size_t>(std::max(rows, 0)));
  common::LineReader lines{std::string(bytes)};
  // Both readers draw from the same lines: the caption and help are taken as whole lines, then the
  // two limits as items, which may be separated by commas or line ends.
  common::ItemReader items(lines);
  for (auto& def : defs) {
    auto caption = lines.next();
    if (!caption) break;
    def.caption = std::move(*caption);
    auto help = lines.next();
    if (!help) break;
    def.help = std::move(*help);
    const auto maximum = items.next();
    // The minimum is read only after a maximum was found, so a missing maximum does not use up the
    // next line.
    const auto minimum = maximum ? items.next() : std::nullopt;
    // Anything after the two limits on their line is discarded, so the next row's caption starts
    // on a fresh line.
    items.dropRestOfLine();
    // A row whose limits are missing keeps its caption and help but no limits, and every row after
    // it stays empty.
    if (!maximum || !minimum) break;
    const std::string_view maxText = common::trimBlanks(*maximum);
    const std::string_view minText = common::trimBlanks(*minimum);
    def.limited = !maxText.empty() || !minText.empty();
    def.maximum = common::leadingNumber(maxText);
    def.minimum = common::leadingNumber(minText);
    // The flag comes from the text, not from the number: a maximum of "500.001" sets it and also
    // stays 500.001 as the limit.
    def.roundToWhole = maxText.ends_with(".001");
  }
  return defs;
}

std::vector<RowDefinition> readDefinitions(const std::filesystem::path& programFolder, int specSet,
                                           int rows) {
  const auto bytes = common::readFileBytes(definitionFilePath(programFolder, specSet));
  if (!bytes) return std::vector<RowDefinition>(static_cast<std::size_t>(std::max(rows, 0)));
  return parseDefinitions(*bytes, rows);
}

ListItems parseListFile(std::string_view bytes) {
  ListItems list;
  common::LineReader lines{std::string(bytes)};
  bool ended = false;
  while (auto line = lines.next()) {
    // The end mark is compared after trimming blanks, so " -9999 " also ends the list.
    if (common::trimBlanks(*line) == "-9999") {
      ended = true;
      break;
    }
    if (list.items.size() >= kMaxListItems) break;
    list.items.push_back(std::move(*line));
  }
  // Blank lines at the end of a file without its end mark are not items.
  if (!ended)
    while (!list.items.empty() && common::trimBlanks(list.items.back()).empty())
      list.items.pop_back();
  return list;
}

std::filesystem::path listFilePath(const std::filesystem::path& programFolder, int specSet,
                                   int field) {
  // Only SpecSet 3 fields 8 and 13 and SpecSet 5 fields 5 and 8 get the suffix: SpecSet 3 field 8
  // gives "CMB3-8.RR", while field 7 gives "CMB3-7".
  const bool suffixed =
      (specSet == 3 && (field == 8 || field == 13)) || (specSet == 5 && (field == 5 || field == 8));
  const std::string name =
      "CMB" + std::to_string(specSet) + "-" + std::to_string(field) + (suffixed ? ".RR" : "");
  if (auto found = common::findIgnoringCase(programFolder, "COMBO/" + name)) return *found;
  return programFolder / "COMBO" / name;
}

ListItems readListFile(const std::filesystem::path& programFolder, int specSet, int field) {
  const auto bytes = common::readFileBytes(listFilePath(programFolder, specSet, field));
  // Only a file that cannot be read is marked unreadable; an empty readable file gives no items
  // but counts as readable.
  if (!bytes) return {{}, false};
  return parseListFile(*bytes);
}

std::string listNotReadableMessage(int specSet, int field) {
  return "Combo Data for Menu #" + std::to_string(specSet) + ", Spec #" + std::to_string(field) +
         " is not readable.  You may need to reinstall this program.";
}

std::vector<std::string> rememberedItems(const std::filesystem::path& programFolder,
                                         std::string_view name, std::string_view current) {
  std::vector<std::string> items;
  // A blank current value is not offered as an item.
  if (!common::trimBlanks(current).empty()) items.emplace_back(current);
  const auto path = common::findIgnoringCase(programFolder, rememberedFileName(name));
  if (!path) return items;
  const auto lines = common::readLines(*path);
  if (!lines) return items;
  for (const auto& line : *lines) {
    // Only the copy of the current value is dropped, compared without regard to case; other
    // repeated lines stay in the list.
    if (common::trimBlanks(line).empty() || common::equalsIgnoreCase(line, current)) continue;
    items.push_back(line);
  }
  return items;
}

bool rememberValue(const std::filesystem::path& programFolder, std::string_view name,
                   std::string_view value) {
  // Nothing to remember: the list stays as it is.
  if (common::trimBlanks(value).empty()) return true;
  const auto found = common::findIgnoringCase(programFolder, rememberedFileName(name));
  // With no existing file, a new one is created in the program folder under the plain name.
  const std::filesystem::path path = found ? *found : programFolder / rememberedFileName(name);
  std::vector<std::string> previous;
  if (found) {
    auto lines = common::readLines(*found);
    // A list that exists but cannot be read is not replaced by a shorter one.
    if (!lines) return false;
    previous = std::move(*lines);
  }
  common::LineWriter out;
  // The newest value goes first and its older copies are removed without regard to case: previous
  // lines "Short" and "Long" with value "long" give "long", "Short".
  out.line(value);
  for (const auto& line : previous)
    if (!common::trimBlanks(line).empty() && !common::equalsIgnoreCase(line, value)) out.line(line);
  return static_cast<bool>(common::writeFileAtomic(path, out.bytes()));
}

// ---- Validation -----------------------------------------------------------

Validation validateTyped(std::string_view text, const RowDefinition& definition) {
  Validation v;
  // Blank text is kept exactly as typed, blanks included, and is accepted without looking at the
  // limits.
  if (common::trimBlanks(text).empty()) {
    v.text = std::string(text);
    return v;
  }
  // The text is replaced by its leading number, so "12.5 in" is kept as "12.5".
  double value = common::leadingNumber(text);
  // Halves round up: 2.5 becomes 3 and -2.5 becomes -2.
  if (definition.roundToWhole) value = std::floor(value + 0.5);
  v.text = plainNumber(value);
  // Limits are checked after rounding: with a maximum of 500.001, 500.4 rounds to 500 and passes,
  // but 500.6 rounds to 501 and is refused. A refused value keeps its number text so the warning
  // can show it.
  if (definition.limited && (value > definition.maximum || value < definition.minimum)) {
    v.accepted = false;
    v.warning = definition.caption + " you entered = " + v.text + ".  Value must be between " +
                plainNumber(definition.minimum) + " and " + maximumShown(definition) + " .";
  }
  return v;
}

// ---- The screen model -----------------------------------------------------

SpecScreen::SpecScreen(shell::AppState& state, common::Prompts& prompts, bool fromNewTest)
    : state_(state), prompts_(prompts), fromNewTest_(fromNewTest) {}

SpecScreen::~SpecScreen() = default;

// Looks rows up by their field number, not by their position in rows_.
const SpecRow* SpecScreen::row(int field) const {
  for (const auto& r : rows_)
    if (r.row == field) return &r;
  return nullptr;
}

SpecRow* SpecScreen::mutableRow(int field) {
  for (auto& r : rows_)
    if (r.row == field) return &r;
  return nullptr;
}

// Only Text rows are checked by default; FreeText, list and shown rows are taken as they stand.
bool SpecScreen::validates(int field) const {
  const SpecRow* r = row(field);
  return r && r->kind == RowKind::Text;
}

// By default no row has a remembered list, so RememberedList rows get no items from a file.
std::string SpecScreen::rememberedListName(int) const {
  return {};
}

void SpecScreen::loadRows(int specSet, int rowCount,
                          const std::vector<std::pair<int, RowKind>>& kinds) {
  specSet_ = specSet;
  definitions_ = readDefinitions(state_.programFolder, specSet, rowCount);
  rows_.clear();
  const auto& entryKinds = store::SpecEntryKind(state_.edition);
  for (int field = 0; field < rowCount; ++field) {
    SpecRow r;
    r.row = field;
    // A kind given by the screen overrides the kind in the SpecTable.
    const auto given = std::find_if(kinds.begin(), kinds.end(),
                                    [field](const auto& k) { return k.first == field; });
    if (given != kinds.end()) {
      r.kind = given->second;
    } else {
      const int pos = store::specPos(specSet, field);
      // A field with no position in the table counts as entry 0: entry 1 makes a list row, entry 2
      // a remembered list, and anything else a text row.
      const int entry = pos >= 0 && pos < store::kSpecTableSize ? entryKinds[pos] : 0;
      r.kind = entry == 1 ? RowKind::List : entry == 2 ? RowKind::RememberedList : RowKind::Text;
    }
    // definitions_ always has rowCount entries, so each field has its definition here.
    const auto& def = definitions_[static_cast<std::size_t>(field)];
    r.caption = def.caption;
    r.help = def.help;
    if (r.kind == RowKind::List) {
      ListItems list = readListFile(state_.programFolder, specSet, field);
      // An unreadable list gives a warning, but the row is still made, with no items.
      if (!list.readable)
        prompts_.message("Warning", listNotReadableMessage(specSet, field), common::Icon::Warning);
      r.items = std::move(list.items);
    }
    rows_.push_back(std::move(r));
  }
}

void SpecScreen::setRowItem(int field, int item) {
  SpecRow* r = mutableRow(field);
  if (!r) return;
  r->item = item;
  // An item outside the list, -1 included, clears the text but keeps the item number as given.
  r->text = item >= 0 && item < static_cast<int>(r->items.size())
                ? r->items[static_cast<std::size_t>(item)]
                : std::string();
}

void SpecScreen::setRowText(int field, std::string text) {
  if (SpecRow* r = mutableRow(field)) r->text = std::move(text);
}

void SpecScreen::fillFromSpecs() {
  // The change flag is saved because afterFill and the screens' own rules may set it while the
  // rows are filled.
  const int changed = state_.TestChanged;
  for (auto& r : rows_) {
    const int pos = store::specPos(specSet_, r.row);
    // Rows with no SpecTable position keep the values the screen gave them.
    if (pos < 0 || pos >= store::kSpecTableSize) continue;
    const std::string& stored = state_.specs[static_cast<std::size_t>(pos)];
    switch (r.kind) {
      case RowKind::List:
        setRowItem(r.row, itemNumber(stored).value_or(-1));
        break;
      case RowKind::RememberedList: {
        r.text = stored;
        const std::string name = rememberedListName(r.row);
        r.items = name.empty() ? std::vector<std::string>{}
                               : rememberedItems(state_.programFolder, name, stored);
        // When a value is stored, item 0 is that value, since rememberedItems puts it first.
        r.item = r.items.empty() || stored.empty() ? -1 : 0;
        break;
      }
      default:
        r.text = stored;
        break;
    }
  }
  afterFill();
  // Showing the test is not editing it.
  state_.TestChanged = changed;
}

void SpecScreen::collectIntoSpecs() {
  for (const auto& r : rows_) {
    const int pos = store::specPos(specSet_, r.row);
    if (pos < 0 || pos >= store::kSpecTableSize) continue;
    std::string& stored = state_.specs[static_cast<std::size_t>(pos)];
    if (r.kind == RowKind::List) {
      // No choice keeps an empty value empty (it shows no selection either way).
      if (r.item < 0 && stored.empty()) continue;
      stored = std::to_string(r.item);
    } else {
      stored = r.text;
    }
  }
}

void SpecScreen::enterRow(int field) {
  const SpecRow* r = row(field);
  if (!r) return;
  focus_ = field;
  // The value on entering is what a refused edit later puts back.
  focusValue_ = r->text;
  focusItem_ = r->item;
}

std::string SpecScreen::helpText() const {
  const SpecRow* r = row(focus_);
  return r ? r->help : std::string();
}

bool SpecScreen::applyEdit(int field, std::string_view text, const std::string& restore) {
  SpecRow* r = mutableRow(field);
  // A closed screen takes no more edits.
  if (!r || closed_) return false;
  std::string value(text);
  if (validates(field)) {
    // The definition is taken by field index; a field outside it gets a default definition without
    // limits.
    const auto& def = field >= 0 && field < static_cast<int>(definitions_.size())
                          ? definitions_[static_cast<std::size_t>(field)]
                          : RowDefinition{};
    RowDefinition shown = def;
    // The caption the row shows now replaces the file's caption, since a screen may change
    // captions after loading.
    shown.caption = r->caption;  // the caption as the screen shows it now
    Validation v = validateRow(field, text, shown);
    if (!v.accepted) {
      prompts_.message("Warning", v.warning, common::Icon::Warning);
      r->text = restore;
      focus_ = field;
      return false;
    }
    value = std::move(v.text);
  }
  // An unchanged value is neither counted as a change nor passed to the hook.
  if (value == r->text) return true;
  const std::string before = r->text;
  r->text = std::move(value);
  if (r->kind == RowKind::RememberedList) {
    const auto it = std::find_if(r->items.begin(), r->items.end(), [&](const std::string& item) {
      return common::equalsIgnoreCase(item, r->text);
    });
    // Keeps the item in step with the text: it points to the remembered item that matches without
    // regard to case, or -1 for a new value.
    r->item = it == r->items.end() ? -1 : static_cast<int>(it - r->items.begin());
  }
  state_.TestChanged = 1;
  if (!afterEdit(field, before)) {
    // The row is looked up again instead of reusing r, because the hook runs screen code on the
    // rows.
    if (SpecRow* again = mutableRow(field)) again->text = before;
    return false;
  }
  // Each edited remembered-list row is recorded once, so that close rewrites its file.
  if (r->kind == RowKind::RememberedList &&
      std::find(editedRemembered_.begin(), editedRemembered_.end(), field) ==
          editedRemembered_.end())
    editedRemembered_.push_back(field);
  // After an accepted edit, a later refusal puts back this value and not the one from entering.
  if (focus_ == field) focusValue_ = r->text;
  return true;
}

bool SpecScreen::leaveRow(int field, std::string_view text) {
  const SpecRow* r = row(field);
  if (!r) return false;
  if (r->kind == RowKind::List) {
    // A list row left with typed text: the item of that text, if any.
    const auto it = std::find(r->items.begin(), r->items.end(), std::string(text));
    if (it != r->items.end()) chooseItem(field, static_cast<int>(it - r->items.begin()));
    return true;
  }
  if (r->kind == RowKind::Shown) return true;
  // The value from entering is put back if the row has the focus; otherwise its current text.
  const std::string restore = focus_ == field ? focusValue_ : r->text;
  return applyEdit(field, text, restore);
}

void SpecScreen::chooseItem(int field, int item) {
  SpecRow* r = mutableRow(field);
  if (!r || closed_) return;
  if (r->kind == RowKind::RememberedList) {
    if (item < 0 || item >= static_cast<int>(r->items.size())) return;
    // A pick from a remembered list goes through the same path as typed text, with validation and
    // the hook.
    const std::string text = r->items[static_cast<std::size_t>(item)];
    applyEdit(field, text, r->text);
    return;
  }
  if (r->kind != RowKind::List || item == r->item) return;
  // -1 is allowed and means no choice; other numbers outside the list are ignored.
  if (item < -1 || item >= static_cast<int>(r->items.size())) return;
  const int old = r->item;
  // The hook gets the old item number as text, for example "2".
  const std::string before = std::to_string(old);
  setRowItem(field, item);
  state_.TestChanged = 1;
  if (!afterEdit(field, before)) setRowItem(field, old);
  if (focus_ == field) focusItem_ = row(field)->item;
}

void SpecScreen::setFromCalculator(int field, std::string_view value) {
  const SpecRow* r = row(field);
  if (!r) return;
  if (r->kind == RowKind::List) {
    // On a list row the value is read as an item number, so "3" chooses item 3 and text that is
    // not a number is ignored.
    if (const auto n = itemNumber(value)) chooseItem(field, *n);
    return;
  }
  applyEdit(field, value, r->text);
}

int SpecScreen::nextRow(int field, int step) const {
  const auto at = std::find_if(rows_.begin(), rows_.end(),
                               [field](const SpecRow& r) { return r.row == field; });
  // An unknown field, or a step of zero, gives the field itself.
  if (at == rows_.end() || step == 0) return field;
  auto i = at - rows_.begin();
  const auto n = static_cast<decltype(i)>(rows_.size());
  // Hidden, disabled and shown-only rows are skipped, and reaching either end without a match
  // returns `field`.
  for (i += step; i >= 0 && i < n; i += step) {
    const SpecRow& r = rows_[static_cast<std::size_t>(i)];
    if (r.visible && r.enabled && r.kind != RowKind::Shown) return r.row;
  }
  return field;
}

Validation SpecScreen::validateRow(int, std::string_view text,
                                   const RowDefinition& definition) const {
  return validateTyped(text, definition);
}

bool SpecScreen::close() {
  if (closed_) return true;
  // When mayClose refuses, nothing has been collected or written yet.
  if (!mayClose()) return false;
  beforeCollect();
  collectIntoSpecs();
  // Runs after collecting; a remembered list that cannot be saved gives a warning but does not
  // stop the closing.
  for (const int field : editedRemembered_) {
    const std::string name = rememberedListName(field);
    const SpecRow* r = row(field);
    if (!name.empty() && r && !rememberValue(state_.programFolder, name, r->text))
      prompts_.message("Warning",
                       "The list of values typed before could not be saved (" + name +
                           ".qrl in the program folder).  The value itself is kept in the test.",
                       common::Icon::Warning);
  }
  // Set before onClose, so from this point applyEdit and chooseItem ignore any further edits.
  closed_ = true;
  onClose();
  return true;
}

void SpecScreen::saveTestOnClose() {
  // With no file yet, a loaded test is only marked changed, so the specs are kept for its first
  // save.
  if (common::trimBlanks(state_.CurrentTestPath).empty()) {
    if (state_.testLoaded) state_.TestChanged = 1;
    return;
  }
  // An example test that was not changed is not saved as a copy.
  if (state_.TestChanged == 0 && shell::isExampleTest(state_.CurrentTestPath)) return;
  store::SaveSpecFile(state_, store::SaveMode::OwnFile, "", prompts_);
}

}  // namespace vnx::specs
