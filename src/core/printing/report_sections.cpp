/*
 * Turns a test's stored specs into the spec sections of the printed report and assembles the whole
 * ReportPrintout. reportSpecSections walks the ticks in printed order and builds each section from
 * specSetLines. specSetLines reads a spec set's field captions and looks up each value through
 * valueText, and pair lays the rows out in two columns. List-kind values print as their list item.
 * makeReportPrintout fills the heading from the current test and preferences, copies the comments,
 * grid and information blocks, and adds the sections.
 */
#include "core/printing/report_sections.h"

#include <string>

#include "core/channels/logger_types.h"
#include "core/common/number_text.h"
#include "core/specs/records_screen.h"
#include "core/specs/spec_screen.h"
#include "core/store/spec_table.h"

namespace vnx::printing {

namespace {

// The set's field count is the gap between its store start and that of the set that follows it in
// the table. Sets outside 1 to 9, and set 7, give 0.
int fieldsOf(int specSet) {
  static const int next[] = {0, 2, 3, 4, 5, 6, 8, 0, 9, 10};
  if (specSet < 1 || specSet > 9 || next[specSet] == 0) return 0;
  return store::SpecSetStart(next[specSet]) - store::SpecSetStart(specSet);
}

std::string valueText(const shell::AppState& state, int specSet, int field) {
  const auto pos = static_cast<std::size_t>(store::specPos(specSet, field));
  // A position beyond the stored specs prints as empty.
  if (pos >= state.specs.size()) return {};
  const std::string& stored = state.specs[pos];
  // Only entries of kind 1 are indexes into a list file; every other kind prints as stored.
  if (store::SpecEntryKind()[pos] != 1) return stored;
  const auto trimmed = common::trimBlanks(stored);
  // Blank and "-1" both mean no item was chosen.
  if (trimmed.empty() || trimmed == "-1") return {};
  const auto item = common::parseWholeNumber(trimmed);
  const auto list = specs::readListFile(state.programFolder, specSet, field);
  if (item && *item >= 0 && *item < static_cast<long long>(list.items.size()))
    return list.items[static_cast<std::size_t>(*item)];
  // Without its list file the stored text is all there is to print.
  return list.items.empty() ? stored : "Example:" + stored;
}

std::vector<SpecLine> pair(const std::vector<std::pair<std::string, std::string>>& rows) {
  // The first half down the left column, the rest down the right.
  std::vector<SpecLine> lines((rows.size() + 1) / 2);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    auto& line = lines[k % lines.size()];
    if (k < lines.size()) {
      line.leftCaption = rows[k].first;
      line.leftValue = rows[k].second;
    } else {
      line.rightCaption = rows[k].first;
      line.rightValue = rows[k].second;
    }
  }
  return lines;
}

SpecSection section(std::string title, std::array<std::string, 2> columns,
                    std::vector<SpecLine> lines) {
  SpecSection s;
  s.title = std::move(title);
  s.columnTitles = std::move(columns);
  s.lines = std::move(lines);
  return s;
}

}  // namespace

std::vector<SpecLine> specSetLines(const shell::AppState& state, int specSet, int firstField,
                                   int lastField) {
  // Definitions are read for the set's whole field count, and the loop also stops at the last
  // definition read.
  const auto defs = specs::readDefinitions(state.programFolder, specSet, fieldsOf(specSet));
  std::vector<std::pair<std::string, std::string>> rows;
  for (int f = firstField; f <= lastField && f < static_cast<int>(defs.size()); ++f) {
    // Captions break lines on the screen; on paper they run on one line.
    std::string caption(common::trimBlanks(defs[static_cast<std::size_t>(f)].caption));
    for (auto& c : caption)
      if (c == '\r' || c == '\n') c = ' ';
    // Rows with empty captions are dropped before pairing, so later fields move up to fill the
    // gap.
    if (caption.empty()) continue;
    rows.emplace_back(caption, valueText(state, specSet, f));
  }
  return pair(rows);
}

std::vector<std::vector<std::string>> channelTableRows(const shell::AppState& state) {
  std::vector<std::vector<std::string>> rows{
      {"#", "Channel", "Used?", "Data Name", "Sensor and Calibration"}};
  // The logger type, taken from the first stored spec, decides how many channel rows are listed,
  // up to kChannelRows. Row numbers start at 1.
  const int type = channels::loggerTypeOf(state.specs[0]);
  static const char* kinds[] = {"Engine RPM", "Frequency", "Analog", "Switch", "Timer"};
  for (int r = 1; r <= channels::rowsShown(type) && r <= channels::kChannelRows; ++r) {
    const auto& c = state.channels[static_cast<std::size_t>(r)];
    // Kind codes 0 to 4 name the channel type; any other code prints blank, as does an unused
    // channel's Used? cell.
    const std::string kind = c.kind >= 0 && c.kind <= 4 ? kinds[c.kind] : "";
    rows.push_back({std::to_string(r), kind, c.used ? "Yes" : "", c.name, c.sensor});
  }
  return rows;
}

std::vector<SpecSection> reportSpecSections(const shell::AppState& state,
                                            const PrintOptions& options) {
  std::vector<SpecSection> out;
  const auto all = [&](int set) { return specSetLines(state, set, 0, fieldsOf(set) - 1); };
  // Log book categories count only while the log book tick is also set.
  const auto logBook = [&](int k) { return options[kIncludeLogBook] && options[k]; };
  if (options[kIncludeTrackConditions])
    out.push_back(section("Track Conditions", {"Weather Conditions", "Race Summary"}, all(3)));
  if (options[kIncludeLoggerSpecs]) {
    SpecSection s = section("Varnix Specs", {"General Specs", ""}, all(1));
    s.tableColumns = kChannelTableColumns;
    s.table = channelTableRows(state);
    out.push_back(std::move(s));
  }
  if (options[kIncludeVehicleSpecs])
    out.push_back(
        section("Vehicle File: " + state.vehicleName, {"Vehicle Specs", "Transmission"}, all(4)));
  if (logBook(kMainLogBook)) {
    SpecSection s = section("Log Book Entries", {"Race Details", "Tires & Suspension"}, all(5));
    // The main log book section moves to a fresh page once past 0.6 of the page height.
    s.startLimit = 0.6;
    out.push_back(std::move(s));
  }
  if (logBook(kGeneralEngineSpecs))
    out.push_back(section("Log Book, General Engine Notes", {"Short Block", "Cam/Heads"}, all(2)));
  // The engine log book's fields in four equal parts, one per printed category.
  static const char* parts[] = {"Fuel Delivery (engine details)",
                                "Mechanical Checks (engine details)",
                                "Other Checks (engine details)", "Revs & RPMs (engine details)"};
  bool engineTitled = false;
  // The engine set is cut into quarters rounded up. With 30 fields the quarter is 8, giving fields
  // 0-7, 8-15, 16-23 and 24-29.
  const int engineFields = fieldsOf(8), quarter = (engineFields + 3) / 4;
  for (int p = 0; p < 4; ++p) {
    // Ticks 11 to 14 select the four parts in order.
    if (!logBook(kEngineFuelMetering + p)) continue;
    auto lines = specSetLines(state, 8, p * quarter, std::min(engineFields, (p + 1) * quarter) - 1);
    // The first ticked part carries the general title, with its part name as column title. Later
    // parts use the part name as the title and drop the column titles.
    SpecSection s =
        section(engineTitled ? parts[p] : "Log Book, Engine Details", {parts[p], ""}, std::move(lines));
    if (engineTitled) s.columnTitles = {};
    s.startLimit = 0.82;
    engineTitled = true;
    out.push_back(std::move(s));
  }
  if (logBook(kSuspensionSummary))
    out.push_back(section("Log Book Suspension Specs", {"Shocks, Springs and Tires", ""}, all(6)));
  if (logBook(kUserDefinedRecords)) {
    const auto titles = specs::readTitles(
        state.programFolder,
        std::vector<std::string>(specs::kUserRecordRows, std::string(specs::kUntitled)));
    std::vector<std::pair<std::string, std::string>> rows;
    for (int f = 0; f < specs::kUserRecordRows; ++f) {
      // A missing or empty title prints as kUntitled, and the value is the stored text as is,
      // without a list lookup.
      const std::string title = f < static_cast<int>(titles.size()) ? titles[static_cast<std::size_t>(f)] : "";
      rows.emplace_back(title.empty() ? std::string(specs::kUntitled) : title,
                        state.specs[static_cast<std::size_t>(store::specPos(9, f))]);
    }
    out.push_back(section("User Defined Records", {"", ""}, pair(rows)));
  }
  return out;
}

}  // namespace vnx::printing

namespace vnx::printing {

PrintOptions printOptionsOf(const shell::SettingsFile& settings) {
  PrintOptions options{};
  for (int k = 0; k < kPrintOptions; ++k)
    options[static_cast<std::size_t>(k)] = settings.printOptions[static_cast<std::size_t>(k)] != 0;
  return options;
}

ReportPrintout makeReportPrintout(const shell::AppState& state, const PrintOptions& options,
                                  std::vector<std::vector<std::string>> grid,
                                  std::vector<std::string> infoBlocks, std::string date,
                                  std::string time) {
  ReportPrintout report;
  report.heading.testName = state.CurrentTestName;
  report.heading.customerWord = state.prefs.customerLabel();
  // The customer is the name of the test's folder; failing that, the name of the folder holding
  // the test file.
  report.heading.customer =
      std::filesystem::path(state.CurrentTestFolder).filename().string();
  if (report.heading.customer.empty() && !state.CurrentTestPath.empty())
    report.heading.customer =
        std::filesystem::path(state.CurrentTestPath).parent_path().filename().string();
  report.heading.titleLines = state.prefs.titleLines;
  report.heading.date = std::move(date);
  report.heading.time = std::move(time);
  report.options = options;
  report.testComments = state.comments.TestComments;
  // Only the first four blocks are taken; missing ones stay empty.
  for (std::size_t k = 0; k < report.infoBlocks.size() && k < infoBlocks.size(); ++k)
    report.infoBlocks[k] = infoBlocks[k];
  report.grid = std::move(grid);
  report.sections = reportSpecSections(state, options);
  report.textSizePreference = static_cast<int>(state.prefs.prefs[8]);
  return report;
}

}  // namespace vnx::printing
