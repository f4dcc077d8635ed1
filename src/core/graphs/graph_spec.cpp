/*
 * Turns the graph menu's choices into what gets drawn. It builds the offered data-type list from
 * the list file's lines and the logger's channel names, and picks out the selected positions. It
 * maps a stored lap choice or a typed lap list to menu rows and lap numbers, caps how many curves
 * each data type gets, and checks histogram bin counts before drawing. Each function works only on
 * its arguments.
 */
#include "core/graphs/graph_spec.h"

#include <algorithm>
#include <cmath>

#include "core/common/number_text.h"

namespace vnx::graphs {

namespace {

// Returns a trimmed 0-based slice. A start past the end gives an empty column, and a count running
// past the end takes the rest of the line.
std::string column(std::string_view line, std::size_t from, std::size_t count) {
  if (from >= line.size()) return {};
  return std::string(common::trimBlanks(line.substr(from, count)));
}

// This matches "End" anywhere in the text, case-sensitive.
bool holdsEnd(std::string_view text) {
  return text.find("End") != std::string_view::npos;
}

// An entry is kept only with a non-blank name and no "End" in its name or code. This also drops a
// logger channel whose name contains "End".
bool listed(const DataTypeEntry& e) {
  return !common::trimBlanks(e.name).empty() && !holdsEnd(e.name) && !holdsEnd(e.code);
}

}  // namespace

std::vector<int> GraphSpec::selectedPositions() const {
  std::vector<int> positions;
  // Only the first eight set flags are taken, so selections further down the list are ignored.
  for (int k = 0; k < kSelectedFlags && static_cast<int>(positions.size()) < kMaxDataTypes; ++k)
    if (selected[static_cast<std::size_t>(k)]) positions.push_back(k);
  return positions;
}

DataTypeEntry parseDataTypeLine(std::string_view line) {
  DataTypeEntry e;
  // A line of 45 characters or fewer has no columns: the trimmed whole line becomes the name, with
  // the code empty and exponent and quantity 0.
  if (line.size() <= 45) {
    e.name = std::string(common::trimBlanks(line));
    return e;
  }
  // Columns 1-15 code, 15-42 name, 44-49 exponent, 50 on quantity (1-based).
  e.code = column(line, 0, 15);
  e.name = column(line, 14, 28);
  e.scaleExponent = static_cast<int>(common::leadingNumber(column(line, 43, 6)));
  e.quantity = static_cast<int>(common::leadingNumber(column(line, 49, std::string_view::npos)));
  return e;
}

std::vector<DataTypeEntry> buildDataTypeList(const std::vector<std::string>& fileLines,
                                             const std::vector<std::string>& channelNames) {
  std::vector<DataTypeEntry> file;
  for (const auto& line : fileLines) {
    // Reading stops after 49 lines or at the first line containing "End", which is not taken
    // itself.
    if (file.size() >= 49 || holdsEnd(line)) break;
    file.push_back(parseDataTypeLine(line));
  }
  std::vector<DataTypeEntry> all;
  // The file's first entry keeps its place ahead of the channel entries.
  if (!file.empty()) all.push_back(file.front());
  // channelNames[0] is channel 1 (engine RPM, already a computed quantity).
  for (std::size_t k = 1; k < channelNames.size(); ++k) {
    // Index k holds channel k + 1, and quantity 1 - channel marks a raw row, so channel 3 gets -2.
    // A blank name becomes "Channel 3" and is used as the code too.
    const int channel = static_cast<int>(k) + 1;
    DataTypeEntry e;
    const auto name = common::trimBlanks(channelNames[k]);
    e.name = name.empty() ? "Channel " + std::to_string(channel) : std::string(name);
    e.code = e.name;
    e.quantity = 1 - channel;
    all.push_back(std::move(e));
  }
  for (std::size_t k = 1; k < file.size(); ++k) all.push_back(file[k]);
  // Filtering after assembly keeps the order of whatever survives, wherever each entry came from.
  std::erase_if(all, [](const DataTypeEntry& e) { return !listed(e); });
  return all;
}

std::vector<std::string> lapChoices(int lapCount) {
  if (lapCount < 2) return {};
  std::vector<std::string> choices{"All Data", "Just Lap # 1"};
  for (int k = 2; k <= lapCount; ++k) choices.push_back("Just Lap #" + std::to_string(k));
  return choices;
}

RunChoicePick pickRunChoice(int runChoice, std::string_view lapList, int choiceCount,
                            int lapCount) {
  // Only the last choice, the lap-list row, needs mapping; any other stored choice is shown as it
  // is.
  if (runChoice != choiceCount) return {runChoice, std::nullopt};
  // A comma means several laps, which are shown on an added row at index choiceCount.
  if (lapList.find(',') != std::string_view::npos)
    return {choiceCount, "Laps " + std::string(lapList)};
  const long long k = std::llround(common::leadingNumber(lapList));
  // A single lap must also lie below choiceCount so that it names an existing row. Lap 3 of 5 laps
  // with 6 choices selects row 3; lap 9 falls back to row 1.
  if (k >= 1 && k <= lapCount && k < choiceCount) return {static_cast<int>(k), std::nullopt};
  return {1, std::nullopt};
}

LapListAnswer parseLapListAnswer(std::string_view answer, int lapCount) {
  LapListAnswer out;
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  while (true) {
    const auto comma = answer.find(',', from);
    if (comma == std::string_view::npos) {
      pieces.push_back(answer.substr(from));
      break;
    }
    pieces.push_back(answer.substr(from, comma - from));
    from = comma + 1;
    // Pieces are counted at each comma. "1,2,3,4,5" yields five pieces with tooMany false, while
    // "1,2,3,4,5," or a sixth lap sets tooMany and drops the rest.
    if (pieces.size() == 5) {
      // Five pieces each followed by a comma are the most a list holds:
      // whatever follows, even nothing after a trailing comma, is too many.
      out.tooMany = true;
      break;
    }
  }
  for (const auto piece : pieces) {
    // Blank pieces and laps outside 1..lapCount are skipped without notice, so "2,9,3" with 5 laps
    // gives "2, 3".
    if (common::trimBlanks(piece).empty()) continue;
    const long long lap = std::llround(common::leadingNumber(piece));
    if (lap < 1 || lap > lapCount) continue;
    if (!out.list.empty()) out.list += ", ";
    out.list += std::to_string(lap);
  }
  return out;
}

std::vector<int> lapsOf(std::string_view lapList) {
  std::vector<int> laps;
  std::size_t from = 0;
  // At most five laps are read, and values outside 1..1000000 are skipped. from may equal the
  // size, so an empty piece after a trailing comma is still visited.
  while (from <= lapList.size() && laps.size() < 5) {
    auto comma = lapList.find(',', from);
    if (comma == std::string_view::npos) comma = lapList.size();
    const long long lap = std::llround(common::leadingNumber(lapList.substr(from, comma - from)));
    if (lap >= 1 && lap <= 1000000) laps.push_back(static_cast<int>(lap));
    from = comma + 1;
  }
  // An empty or unreadable list falls back to lap 1, so callers always get at least one lap.
  if (laps.empty()) laps.push_back(1);
  return laps;
}

CurveLimits curveLimits(int typesSelected, const std::vector<int>& lapsPerTest) {
  CurveLimits out;
  out.typesDrawn = std::clamp(typesSelected, 0, kMaxDataTypes);
  out.shown.assign(lapsPerTest.size(), false);
  int curves = 0;
  for (std::size_t t = 0; t < lapsPerTest.size(); ++t) {
    // Tests are shown in order while fewer than 8 curves are counted, so the test that crosses 8
    // is still shown. Laps {3, 4, 2} show all three tests and count 9, which is cut to 8.
    if (curves >= 8) break;
    out.shown[t] = true;
    curves += std::clamp(lapsPerTest[t], 1, 5);
  }
  curves = std::min(curves, 8);
  // This keeps the total at 30 or fewer: 4 types x 8 curves = 32 reaches 31, so each type gets 30
  // / 4 = 7.
  if (out.typesDrawn > 0 && out.typesDrawn * curves >= 31) curves = 30 / out.typesDrawn;
  out.curvesPerType = curves;
  return out;
}

double histogramIncrement(int graphType, int choice) {
  static constexpr double kRpm[] = {100, 200, 250, 400, 500, 1000};
  static constexpr double kVelocity[] = {1, 2, 4, 6, 12, 24};
  // Choices outside 0..5 are clamped to the nearest end. Type 5 takes the velocity increments and
  // every other type the RPM ones.
  const auto k = static_cast<std::size_t>(std::clamp(choice, 0, 5));
  return graphType == 5 ? kVelocity[k] : kRpm[k];
}

std::string histogramBinsMessage(double start, double end, double increment,
                                 std::string_view unit) {
  // A zero or negative increment is taken as 1, so the bin count never divides by zero.
  if (increment <= 0) increment = 1;
  // For 0..10000 by 100 there are 100 bins, over 50. The message then says to increase the
  // Increments, increase the Minimum or reduce the Maximum.
  const double bins = std::round((end - start) / increment);
  if (bins >= 4 && bins <= 50) return {};
  const bool many = bins > 50;
  const std::string x = many ? "more than 50" : "less than 4";
  const std::string a = many ? "increase" : "reduce";
  const std::string b = many ? "reduce" : "increase";
  const std::string u(unit);
  return "Your combination of Histogram Specs may result in " + x +
         " points on the graph, which is rather unuseable.  Either " + a +
         " the size of the Increments, " + a + " the Minimum " + u + ", or " + b + " the Maximum " +
         u + ".";
}

}  // namespace vnx::graphs
