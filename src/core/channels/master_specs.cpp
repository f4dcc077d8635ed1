/*
 * Moves the logger specs (positions 0..29 and the channel table) between the app state and the
 * master file, reads and writes that file, and compares a test's specs with it. readMasterFile
 * reads lines in the order masterFileBytes writes them: the 30 fields, then rows 1..kMasterRows as
 * kind, used, name and sensor. compareWithMaster checks the logger type in position 0 first and
 * stops at one difference when the types differ. Otherwise it counts differences in position 1 and
 * in each compared row's used flag, name and sensor. masterStatusLine turns the result's
 * masterExists and differences into the screen's one-line summary.
 */
#include "core/channels/master_specs.h"

#include <algorithm>
#include <vector>

#include "core/common/number_text.h"
#include "core/common/prompts.h"
#include "core/common/text_file.h"

namespace vnx::channels {

namespace {

using common::kLineBreak;
using common::kParagraph;
// Only this many differences are written out in the text, while result.differences keeps counting
// past it.
constexpr int kListedDifferences = 5;

// A missing line or one that is not a number leaves value as it was, which is base's value when
// reading the master file. A number outside the 16-bit range is clamped, so 40000 is stored as
// 32767.
void readInto(int& value, const std::optional<std::string>& line) {
  if (!line) return;
  if (auto v = common::readInt(*line))
    value = static_cast<int>(std::clamp<long long>(*v, -32768, 32767));
}

// Numbers such as the logger type are compared as numbers (" 2" is 2).
bool sameValue(std::string_view a, std::string_view b) {
  // When only one side parses as a number, both are compared as text with the blanks at their ends
  // trimmed.
  const auto x = common::parseWholeNumber(a);
  const auto y = common::parseWholeNumber(b);
  if (x && y) return *x == *y;
  return common::trimBlanks(a) == common::trimBlanks(b);
}

// The comparison ignores case. If either side equals alwaysMatches, the pair matches whatever the
// other side holds. alwaysMatches must therefore be written in upper case.
bool sameText(const std::string& test, const std::string& master, std::string_view alwaysMatches) {
  const std::string a = common::toUpperAscii(test);
  const std::string b = common::toUpperAscii(master);
  return a == b || a == alwaysMatches || b == alwaysMatches;
}

// The test name is indented six blanks between two paragraph breaks. " in the program" is added
// only for a second-generation file.
std::string heading(std::string_view testName, bool secondGenerationFile) {
  std::string text = "These Varnix specs";
  if (secondGenerationFile) text += " in the program";
  text += " were used for the current test:";
  text += kParagraph;
  text += "      ";
  text += testName;
  text += kParagraph;
  return text;
}

}  // namespace

LoggerSpecs loggerSpecsOf(const shell::AppState& state) {
  LoggerSpecs specs;
  for (int i = 0; i < kLoggerSpecPositions; ++i) specs.fields[i] = state.specs[i];
  specs.channels = state.channels;
  return specs;
}

void storeLoggerSpecs(shell::AppState& state, const LoggerSpecs& specs) {
  for (int i = 0; i < kLoggerSpecPositions; ++i) state.specs[i] = specs.fields[i];
  state.channels = specs.channels;
}

std::filesystem::path masterFilePath(const shell::AppState& state) {
  return state.programFolder / "stdVNX.qrl";
}

// Returns nullopt only when the file cannot be read. A file that ends early returns what was read,
// with everything after it kept from base.
std::optional<LoggerSpecs> readMasterFile(const std::filesystem::path& path,
                                          const LoggerSpecs& base) {
  auto bytes = common::readFileBytes(path);
  if (!bytes) return std::nullopt;
  LoggerSpecs specs = base;
  common::LineReader reader(std::move(*bytes));
  for (auto& field : specs.fields) {
    auto line = reader.next();
    if (!line) return specs;
    field = std::move(*line);
  }
  // Inside a row, a missing kind, used or name line changes nothing; reading stops only when the
  // sensor line is missing.
  for (int row = 1; row <= kMasterRows; ++row) {
    ChannelSpec& spec = specs.channels[row];
    auto kind = reader.next();
    readInto(spec.kind, kind);
    auto used = reader.next();
    readInto(spec.used, used);
    auto name = reader.next();
    if (name) spec.name = std::move(*name);
    auto sensor = reader.next();
    if (!sensor) return specs;
    spec.sensor = std::move(*sensor);
  }
  return specs;
}

// Writes in exactly the order readMasterFile reads, and writes no rows above kMasterRows.
std::string masterFileBytes(const LoggerSpecs& specs) {
  common::LineWriter w;
  for (const auto& field : specs.fields) w.line(field);
  for (int row = 1; row <= kMasterRows; ++row) {
    const ChannelSpec& spec = specs.channels[row];
    w.number(spec.kind);
    w.number(spec.used);
    w.line(spec.name);
    w.line(spec.sensor);
  }
  return w.take();
}

common::FileResult writeMasterFile(const std::filesystem::path& path, const LoggerSpecs& specs) {
  return common::writeFileAtomic(path, masterFileBytes(specs));
}

MasterComparison compareWithMaster(const LoggerSpecs& test,
                                   const std::optional<LoggerSpecs>& master,
                                   std::string_view testName, RecordedFamily recorded) {
  const int type = test.type();
  // When a .DAT was read, its recorded family decides the heading's wording, even if the test's
  // type says otherwise.
  const bool secondGenerationFile =
      recorded.known ? recorded.secondGeneration : isSecondGeneration(type);
  MasterComparison result;
  std::string text = heading(testName, secondGenerationFile);

  // With no master, masterExists stays false and differences stays 0, so masterStatusLine gives
  // its "not saved yet" line.
  if (!master) {
    result.title = "No Master Varnix Specs";
    result.text = text +
                  "Currently, there are no Master Varnix specs saved for your particular Varnix.  "
                  "You will be asked to enter these when you start a New Test." +
                  std::string(kParagraph) +
                  "To start a New Test, click on 'File' at the top left of the Main Screen, then "
                  "select 'New Test'.";
    return result;
  }
  result.masterExists = true;
  constexpr std::string_view kNoMatchTitle = "Settings DO NOT Match the Master Varnix Specs";

  // Rows of different logger types cannot be compared, so a type mismatch counts as exactly one
  // difference and no row is checked.
  if (!sameValue(test.fields[0], master->fields[0])) {
    result.differences = 1;
    result.title = std::string(kNoMatchTitle);
    result.text = text + "These specs are for a " + std::string(loggerTypeName(type)) +
                  " Type of Varnix, but your current Master Varnix Specs are for a " +
                  std::string(loggerTypeName(master->type())) + " Type of Varnix.";
    return result;
  }

  std::vector<std::string> listed;
  // Every difference is counted, but only the first kListedDifferences lines are kept for the
  // text.
  auto difference = [&](std::string line) {
    ++result.differences;
    if (static_cast<int>(listed.size()) < kListedDifferences) listed.push_back(std::move(line));
  };
  if (!sameValue(test.fields[1], master->fields[1]))
    difference("  Master Spec Number " + common::numberText(1) + " = " + master->fields[1]);

  // The number of rows depends on the test's type, not the master's; the two types are equal by
  // this point.
  const int rows = rowsCompared(type);
  for (int row = 1; row <= rows; ++row) {
    const ChannelSpec& t = test.channels[row];
    const ChannelSpec& m = master->channels[row];
    const std::string prefix = "  Master, row" + common::numberText(row);
    // Only a used value of exactly 1 counts as used, so 0 against 2 is not a difference.
    if ((t.used == 1) != (m.used == 1))
      difference(prefix + ": Used = " + (m.used == 1 ? "Y" : "N"));
    // A row named Power Volts on either side, in any case, never counts as a name difference; the
    // same holds for a Box Power Volts sensor.
    if (!sameText(t.name, m.name, "POWER VOLTS")) difference(prefix + ": Name = " + m.name);
    if (!sameText(t.sensor, m.sensor, "BOX POWER VOLTS"))
      difference(prefix + ": Sensor/Cal = " + m.sensor);
  }

  // For example, 7 differences produce a count of 7 in the text but only five listed lines.
  if (result.differences > 0) {
    result.title = std::string(kNoMatchTitle);
    text += "There are" + common::numberText(result.differences) +
            " settings which do not match your current Master Varnix Specs, the Varnix you use "
            "to record your data.  Some of these include:";
    for (const auto& line : listed) text += std::string(kLineBreak) + line;
  } else {
    result.title = "Settings Match the Master Varnix Specs";
    text +=
        "These Varnix specs DO MATCH your current Master Varnix Specs, the Varnix you use to "
        "record your data.";
    // Only a first-generation type has "std Varnix specs": a Varnix EZ compares
    // 4 rows too but is no contradiction of a second-generation file.
    if (recorded.known && recorded.secondGeneration && rows < 5 && !isSecondGeneration(type))
      text +=
          "  (However, the file header says it was originally a Varnix II test, but the "
          "Varnix specs in the program have std Varnix specs.)";
    else if (recorded.known && !recorded.secondGeneration && rows > 5)
      text +=
          "  (However, the file header says it was originally a std Varnix test, but the "
          "Varnix specs in the program have 30 channel Varnix II specs.)";
  }
  result.text = std::move(text);
  return result;
}

// Picks one of three lines, and uses the singular "setting." only when there is exactly one
// difference.
std::string masterStatusLine(const MasterComparison& comparison) {
  if (!comparison.masterExists)
    return "No Master Varnix Specs are saved yet.  You will be asked to enter them when you start "
           "a New Test.";
  if (comparison.differences == 0) return "These Varnix specs match your Master Varnix Specs.";
  return "These Varnix specs differ from your Master Varnix Specs in" +
         common::numberText(comparison.differences) +
         (comparison.differences == 1 ? " setting." : " settings.");
}

}  // namespace vnx::channels
