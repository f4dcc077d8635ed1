/*
 * Turns typed conditions of the form FIELD|RELATION|VALUE into FilterConditions, runs a filter
 * over every .cfg test under a folder, and prints the matches for each customer.
 * parseFilterCondition finds the field by caption or by a "SET.FIELD" reference, maps the relation
 * name to its index and converts the value by the field's kind. searchTests reads each file into
 * state.compare through readForSearch and then calls PassesFilter on that same state. The compare
 * state is therefore overwritten file by file and afterwards holds the last file read.
 * printedFilterList forces the filter on and runs searchTests once per customer folder.
 */
#include "core/store/filter_search.h"

#include <algorithm>
#include <system_error>

#include "core/channels/logger_spec_fields.h"
#include "core/common/number_text.h"
#include "core/store/library_folders.h"
#include "core/store/library_tests.h"
#include "core/store/spec_file.h"
#include "core/store/spec_table.h"

namespace vnx::store {

namespace fs = std::filesystem;

namespace {

// Folders at this depth below the search folder are listed but not entered.
constexpr int kMaxSearchDepth = 8;

std::optional<double> numberOf(std::string_view text) {
  text = common::trimBlanks(text);
  if (text.empty()) return std::nullopt;
  // Only digits, signs, dots and exponent letters are allowed, so "12 mph" and "abc" give nullopt.
  const bool numeric = std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
  });
  if (!numeric) return std::nullopt;
  return common::leadingNumber(text);
}

// Always returns at least one part. "a||b" gives "a", "" and "b", and a trailing bar gives an
// empty last part.
std::vector<std::string_view> splitBars(std::string_view text) {
  std::vector<std::string_view> parts;
  for (;;) {
    const auto bar = text.find('|');
    parts.push_back(text.substr(0, bar));
    if (bar == std::string_view::npos) break;
    text = text.substr(bar + 1);
  }
  return parts;
}

std::optional<FilterField> findField(std::string_view name,
                                     const std::vector<FilterField>& fields) {
  name = common::trimBlanks(name);
  // Captions are matched first, ignoring case, so a caption holding a dot is found before the
  // SET.FIELD reading is tried.
  for (const auto& f : fields)
    if (common::equalsIgnoreCase(f.caption, name)) return f;
  // "SET.FIELD" for a field the definition files do not name, also of the
  // screens the field list leaves out (suspension, engine log book, records).
  const auto dot = name.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  const auto set = common::parseWholeNumber(name.substr(0, dot));
  const auto item = common::parseWholeNumber(name.substr(dot + 1));
  if (!set || !item || *set < 2 || *set > kLastSearchableSet || *item < 0) return std::nullopt;
  const int s = static_cast<int>(*set);
  const int i = static_cast<int>(*item);
  // The item must be below the set's row count, so "3.25" is accepted only if set 3 has at least
  // 26 rows.
  if (i >= SpecSetStart(s + 1) - SpecSetStart(s)) return std::nullopt;
  const auto entry = SpecEntryKind()[static_cast<std::size_t>(specPos(s, i))];
  const FilterKind kind = entry == 1   ? FilterKind::List
                          : entry == 2 ? FilterKind::Text
                                       : FilterKind::Number;
  // The caption is the typed reference itself, for example "3.25".
  return FilterField{std::string(name), s, i, kind};
}

}  // namespace

ParsedCondition parseFilterCondition(std::string_view text, const std::vector<FilterField>& fields,
                                     const fs::path& programFolder) {
  ParsedCondition out;
  const auto parts = splitBars(text);
  // Two parts are allowed because Is Blank and Is Not Blank take no value.
  if (parts.size() < 2 || parts.size() > 3) {
    out.error = "a condition is FIELD|RELATION|VALUE: " + std::string(text);
    return out;
  }
  const auto field = findField(parts[0], fields);
  if (!field) {
    out.error = "no field called \"" + std::string(common::trimBlanks(parts[0])) + "\"";
    return out;
  }
  const auto relations = relationNames(field->kind, field->group);
  int relation = -1;
  for (std::size_t i = 0; i < relations.size(); ++i)
    if (common::equalsIgnoreCase(relations[i], common::trimBlanks(parts[1])))
      relation = static_cast<int>(i);
  if (relation < 0) {
    std::string names;
    for (const auto& r : relations) names += (names.empty() ? "" : ", ") + r;
    out.error = "the relations of " + field->caption + " are: " + names;
    return out;
  }
  FilterCondition& c = out.condition;
  c.group = field->group;
  c.item = field->item;
  c.kind = field->kind;
  c.relation = relation;
  const std::string_view value = parts.size() == 3 ? parts[2] : std::string_view();
  // Every relation needs a non-blank value except Is Blank and Is Not Blank on text fields.
  const bool needsValue = !(field->kind == FilterKind::Text && relation >= kIsBlank);
  if (needsValue && common::trimBlanks(value).empty()) {
    out.error =
        field->caption + " " + relations[static_cast<std::size_t>(relation)] + " needs a value";
    return out;
  }
  switch (field->kind) {
    case FilterKind::Text:
      c.text = std::string(value);
      return out;
    case FilterKind::List: {
      // A list value may be the item number itself or the item's text, matched against the combo
      // list while ignoring case; the item's position becomes value1.
      if (const auto n = numberOf(value)) {
        c.value1 = *n;
        return out;
      }
      const auto items = channels::readComboList(programFolder, c.group, c.item);
      if (items)
        for (std::size_t i = 0; i < items->size(); ++i)
          if (common::equalsIgnoreCase((*items)[i], common::trimBlanks(value))) {
            c.value1 = static_cast<double>(i);
            return out;
          }
      out.error =
          "\"" + std::string(common::trimBlanks(value)) + "\" is not an item of " + field->caption;
      return out;
    }
    case FilterKind::Number:
      break;
  }
  // A "+" splits LOW + HIGH for Is Between; other relations use only the part before it.
  const auto plus = value.find('+');
  const std::string_view first = value.substr(0, plus);
  const std::string_view second =
      plus == std::string_view::npos ? std::string_view() : value.substr(plus + 1);
  if (relation == kBetween && common::trimBlanks(second).empty()) {
    out.error = "Is Between needs LOW + HIGH";
    return out;
  }
  if (c.group == kGroupTestDate) {
    const auto d1 = checkFilterDate(first);
    // For relations that take one date, d2 repeats d1, so one test covers both.
    const auto d2 = relation == kBetween ? checkFilterDate(second) : d1;
    if (!d1.date || !d2.date) {
      // The message of the first date that can't be read is the one reported.
      out.error = (d1.date ? d2 : d1).message;
      return out;
    }
    // Dates are stored as normalised text, in the form dateCondition later splits at " + ".
    c.text = d1.date->text + (relation == kBetween ? " + " + d2.date->text : "");
    return out;
  }
  // The test time may be written as the file holds it ("14:30").
  const auto number = [&](std::string_view v) {
    const auto hours = c.group == kGroupTestTime ? testTimeHours(v) : std::nullopt;
    // A value that testTimeHours can't read is tried as a plain number.
    return hours ? hours : numberOf(v);
  };
  const auto v1 = number(first);
  const auto v2 = relation == kBetween ? number(second) : v1;
  if (!v1 || !v2) {
    out.error = "not a number: " + std::string(common::trimBlanks(value));
    return out;
  }
  c.value1 = *v1;
  c.value2 = *v2;
  return out;
}

SearchResult searchTests(shell::AppState& state, const fs::path& folder, const FilterState& filter,
                         common::Progress* progress) {
  SearchResult result;
  std::vector<fs::path> files;
  std::error_code ec;
  // skip_permission_denied passes over unreadable folders. Any other error ends the listing,
  // keeping the files already collected.
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  for (fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
    // Keeps the iterator from entering folders at kMaxSearchDepth or below.
    if (it.depth() >= kMaxSearchDepth) it.disable_recursion_pending();
    std::error_code sec;
    // symlink_status is used, so a link is not counted as a test file.
    if (!fs::is_regular_file(it->symlink_status(sec))) continue;
    const std::string name = it->path().filename().string();
    // Hidden files and a bare ".cfg" (exactly four characters) are left out.
    if (name.size() > 4 && name.front() != '.' &&
        common::equalsIgnoreCase(name.substr(name.size() - 4), ".cfg"))
      files.push_back(it->path());
  }
  // Sorting the paths gives a stable order for the hits and for the progress steps.
  std::sort(files.begin(), files.end());
  // These three positions are the ones copied into every hit below.
  const SearchNeeds needs = searchNeeds(filter, {specPos(3, 25), specPos(3, 9), specPos(3, 10)});
  long long done = 0;
  for (const auto& file : files) {
    if (progress) {
      // The progress count is taken before each file, so it shows the files already done out of
      // the total.
      progress->step(done++, static_cast<long long>(files.size()), file.string());
      if (progress->abortRequested()) {
        result.aborted = true;
        break;
      }
    }
    const auto read = readForSearch(state, file, &needs);
    ++result.filesRead;
    const bool legacy = read.firstLine.starts_with("VNX1100CFG-QRL");
    // With the filter on, unreadable and legacy files are dropped. With it off, every file is a
    // hit, with blank fields where nothing was read.
    if (filter.active && (read.failed || legacy || !PassesFilter(filter, state.compare))) continue;
    const auto& s = state.compare.specs;
    const bool known = !read.failed && !legacy;
    // The three spec values come from state.compare as this file's read left it; the folder name
    // is the file's immediate parent.
    result.hits.push_back({file.string(), file.parent_path().filename().string(),
                           known ? s[static_cast<std::size_t>(specPos(3, 25))] : "",
                           known ? s[static_cast<std::size_t>(specPos(3, 9))] : "",
                           known ? s[static_cast<std::size_t>(specPos(3, 10))] : ""});
  }
  return result;
}

namespace {

// Cuts the text to cut characters, then pads it with blanks to width. A cut smaller than width
// leaves a gap, so names cut at 28 in 30 columns stay apart.
std::string padded(std::string text, std::size_t cut, std::size_t width) {
  if (text.size() > cut) text.resize(cut);
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

}  // namespace

std::string printedFilterList(shell::AppState& state, const std::vector<std::string>& customers,
                              const FilterState& filter) {
  // The copy is forced active, so only passing tests are listed whatever the screen's setting.
  FilterState on = filter;
  on.active = true;
  std::string text = padded("Test", 30, 30);
  text = padded(text + customerWord(state), 55, 55) + "ET @ MPH\r\n\r\n";
  for (const auto& customer : customers) {
    const fs::path folder = customerFolder(state, customer);
    // A customer with no folder is skipped.
    if (folder.empty()) continue;
    const auto result = searchTests(state, folder, on);
    for (const auto& hit : result.hits) {
      // Tests directly in the folder; the customer is the folder's name.
      if (fs::path(hit.path).parent_path() != folder) continue;
      // Each line begins with CR LF, so the text ends without a trailing line break.
      text += "\r\n" + padded(fs::path(hit.path).filename().string(), 28, 30) +
              padded(customer, 23, 25) + hit.finishPosition + " @ " + hit.lapTime;
    }
  }
  return text;
}

}  // namespace vnx::store
