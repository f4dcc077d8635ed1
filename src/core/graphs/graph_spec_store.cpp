/*
 * Stores a GraphSpec and its style in two places. The settings record holds graph type, the
 * several-tests flag, selection flags, the twelve scale boxes, the format name, grid, thickness
 * level, background and the multiplier flag; a key=value choices file in the program folder holds
 * the rest. The put functions and line builders produce the two halves, and the take functions
 * rebuild from a start value, applying the settings record first and the choice lines after. Any
 * value that fails its range check leaves the start value. saveGraphSpec updates state's settings
 * in memory and writes the choices file through writeFileAtomic.
 */
#include "core/graphs/graph_spec_store.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "core/common/number_text.h"
#include "core/common/text_file.h"

namespace vnx::graphs {

namespace {

// The number is trimmed so the value follows '=' directly.
std::string number(double v) {
  return std::string(common::trimBlanks(common::numberText(v)));
}

// A whole number within lo..hi, or nullopt.
std::optional<long> wholeIn(std::string_view text, long lo, long hi) {
  // Returns nullopt both for text parseWholeNumber rejects and for values outside lo..hi, so the
  // caller's field keeps its value.
  const auto v = common::parseWholeNumber(text);
  if (!v || *v < lo || *v > hi) return std::nullopt;
  return static_cast<long>(*v);
}

// A finite number filling the text, or nullopt.
std::optional<double> real(std::string_view text) {
  const auto t = common::trimBlanks(text);
  // Blank text is no value, so an empty "xMax=" leaves the field and does not count as a kept
  // scale.
  if (t.empty()) return std::nullopt;
  const double v = common::leadingNumber(t);
  if (!std::isfinite(v)) return std::nullopt;
  // leadingNumber reads "12abc" as 12; a kept value must be the whole line.
  if (t.find_first_not_of("0123456789+-.eE") != std::string_view::npos) return std::nullopt;
  return v;
}

// A lap list as the run-number entry makes it: digits, commas and blanks.
bool lapListText(std::string_view text) {
  // Up to 64 characters of digits, commas and blanks are accepted; anything else leaves the stored
  // list unchanged.
  return text.size() <= 64 && text.find_first_not_of("0123456789, ") == std::string_view::npos;
}

}  // namespace

void putGraphSpec(const GraphSpec& spec, shell::SettingsFile& settings) {
  settings.graphOptions[shell::kGraphType] = spec.graphType;
  settings.graphOptions[shell::kSeveralTestsOnGraph] = spec.multiple ? 1 : 0;
  // Copying covers the shorter of the two arrays and leaves any extra settings entries as they
  // were.
  for (std::size_t k = 0; k < settings.graphFormatFlags.size() && k < spec.selected.size(); ++k)
    settings.graphFormatFlags[k] = spec.selected[k] ? 1 : 0;
  for (std::size_t k = 0; k < settings.graphScales.size() && k < spec.scaleBoxes.size(); ++k)
    settings.graphScales[k] = std::isfinite(spec.scaleBoxes[k]) ? spec.scaleBoxes[k] : 0;
  settings.currentGraphFormatName = spec.formatName;
}

std::vector<std::string> graphChoicesLines(const GraphSpec& spec) {
  return {
      "xAxis=" + std::to_string(spec.xAxis),
      "runChoice=" + std::to_string(spec.runChoice),
      "lapList=" + spec.lapList,
      "smoothing=" + std::to_string(spec.smoothing),
      "histIncrement=" + std::to_string(spec.histIncrement),
      "histStart=" + std::to_string(spec.histStart),
      "histEnd=" + std::to_string(spec.histEnd),
      "autoScale=" + std::string(spec.autoScale ? "1" : "0"),
      "xMax=" + number(spec.xMax),
      "xMin=" + number(spec.xMin),
      "yMax=" + number(spec.yMax),
      "yMin=" + number(spec.yMin),
  };
}

GraphSpec takeGraphSpec(GraphSpec start, const shell::SettingsFile& settings,
                        const std::vector<std::string>& choicesLines) {
  GraphSpec s = std::move(start);
  const long long type = settings.graphOptions[shell::kGraphType];
  // A graph type outside 0..5 keeps the start value.
  if (type >= 0 && type <= 5) s.graphType = static_cast<int>(type);
  s.multiple = settings.graphOptions[shell::kSeveralTestsOnGraph] == 1;
  const bool anySelected =
      std::any_of(settings.graphFormatFlags.begin(), settings.graphFormatFlags.end(),
                  [](long long f) { return f == 1; });
  // When all flags are clear, the start's selection is kept rather than cleared.
  if (anySelected)
    for (std::size_t k = 0; k < s.selected.size() && k < settings.graphFormatFlags.size(); ++k)
      s.selected[k] = settings.graphFormatFlags[k] == 1;
  for (std::size_t k = 0; k < s.scaleBoxes.size() && k < settings.graphScales.size(); ++k)
    s.scaleBoxes[k] = std::isfinite(settings.graphScales[k]) ? settings.graphScales[k] : 0;
  s.formatName = settings.currentGraphFormatName;

  bool scalesKept = false;
  // Lines are applied in order, so a repeated key ends with its last valid value; lines without
  // '=' and unknown keys are ignored.
  for (const auto& line : choicesLines) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string_view key = std::string_view(line).substr(0, eq);
    const std::string_view value = std::string_view(line).substr(eq + 1);
    auto whole = [&](auto& field, long lo, long hi) {
      if (const auto v = wholeIn(value, lo, hi))
        field = static_cast<std::decay_t<decltype(field)>>(*v);
    };
    auto scale = [&](double& field) {
      if (const auto v = real(value)) {
        field = *v;
        // Any one valid manual-scale line marks the scales as coming from the choices file.
        scalesKept = true;
      }
    };
    if (key == "xAxis")
      whole(s.xAxis, 0, 3);
    else if (key == "runChoice")
      whole(s.runChoice, 0, 10000);
    else if (key == "lapList") {
      if (lapListText(value)) s.lapList = std::string(common::trimBlanks(value));
    } else if (key == "smoothing")
      whole(s.smoothing, 0, 100);
    else if (key == "histIncrement")
      whole(s.histIncrement, 0, 5);
    else if (key == "histStart")
      whole(s.histStart, -1000000, 1000000);
    else if (key == "histEnd")
      whole(s.histEnd, -1000000, 1000000);
    else if (key == "autoScale") {
      if (const auto v = wholeIn(value, 0, 1)) s.autoScale = *v == 1;
    } else if (key == "xMax")
      scale(s.xMax);
    else if (key == "xMin")
      scale(s.xMin);
    else if (key == "yMax")
      scale(s.yMax);
    else if (key == "yMin")
      scale(s.yMin);
  }
  // With xAxis 2, the scales come from boxes 8..11. An xAxis of 3 has no boxes, so its manual
  // scales keep the start values.
  if (!scalesKept && s.xAxis >= 0 && s.xAxis < 3) {
    // Only the settings file was kept: the manual scales are the boxes of the x axis.
    const auto g = static_cast<std::size_t>(s.xAxis) * 4;
    s.xMax = s.scaleBoxes[g];
    s.xMin = s.scaleBoxes[g + 1];
    s.yMax = s.scaleBoxes[g + 2];
    s.yMin = s.scaleBoxes[g + 3];
  }
  return s;
}

void putGraphStyle(const GraphStyleChoices& style, shell::SettingsFile& settings) {
  auto& g = settings.graphOptions;
  // Out-of-range grid and background values leave the stored settings untouched.
  if (style.grid >= -1 && style.grid <= 1) g[shell::kGridStyle] = style.grid;
  // Thin lines leave the thick level the user last had.
  if (style.thickness == 2 || style.thickness == 4 || style.thickness == 6)
    g[shell::kLineThickness] = style.thickness;
  if (style.background == 0 || style.background == 7 || style.background == 15)
    g[shell::kBackgroundColour] = style.background;
  // The flag is stored inverted: 0 means automatic multipliers are on.
  settings.graphMultipliersFlag = style.autoMultipliers ? 0 : 1;
}

std::vector<std::string> graphStyleLines(const GraphStyleChoices& style) {
  // Thickness 1 writes thickLines=0, and thicknesses 2, 4 and 6 write 1.
  return {"thickLines=" + std::string(style.thickness > 1 ? "1" : "0")};
}

GraphStyleChoices takeGraphStyle(GraphStyleChoices start, const shell::SettingsFile& settings,
                                 const std::vector<std::string>& choicesLines) {
  GraphStyleChoices s = start;
  const auto& g = settings.graphOptions;
  if (g[shell::kGridStyle] >= -1 && g[shell::kGridStyle] <= 1)
    s.grid = static_cast<int>(g[shell::kGridStyle]);
  if (const long long c = g[shell::kBackgroundColour]; c == 0 || c == 7 || c == 15)
    s.background = static_cast<int>(c);
  if (settings.graphMultipliersFlag == 0 || settings.graphMultipliersFlag == 1)
    s.autoMultipliers = settings.graphMultipliersFlag == 0;
  const long long level = g[shell::kLineThickness];
  // Only a valid stored level is used; without one the start thickness stays. The level's default
  // (thick above 2) gives way to a thickLines line, and the last such line wins, so level 4 with
  // thickLines=0 gives 1, and level 2 with thickLines=1 gives 2.
  if (level == 2 || level == 4 || level == 6) {
    bool thick = level > 2;
    for (const auto& line : choicesLines)
      if (line.starts_with("thickLines="))
        if (const auto v = wholeIn(std::string_view(line).substr(11), 0, 1)) thick = *v == 1;
    s.thickness = thick ? static_cast<int>(level) : 1;
  }
  return s;
}

GraphSpec loadGraphSpec(const shell::AppState& state, GraphSpec start) {
  // A missing or unreadable choices file counts as no lines, so only the settings record and the x
  // axis's scale boxes shape the result.
  const auto lines = common::readLines(state.programFolder / kGraphChoicesFile);
  return takeGraphSpec(std::move(start), state.settings,
                       lines.value_or(std::vector<std::string>{}));
}

GraphStyleChoices loadGraphStyle(const shell::AppState& state, GraphStyleChoices start) {
  const auto lines = common::readLines(state.programFolder / kGraphChoicesFile);
  return takeGraphStyle(start, state.settings, lines.value_or(std::vector<std::string>{}));
}

common::FileResult saveGraphSpec(const GraphSpec& spec, const GraphStyleChoices& style,
                                 shell::AppState& state) {
  // Settings are changed in state before the file is written. A failed write still leaves them
  // changed, and the result reports only the file.
  putGraphSpec(spec, state.settings);
  putGraphStyle(style, state.settings);
  common::LineWriter out;
  for (const auto& line : graphChoicesLines(spec)) out.line(line);
  for (const auto& line : graphStyleLines(style)) out.line(line);
  return common::writeFileAtomic(state.programFolder / kGraphChoicesFile, out.bytes());
}

}  // namespace vnx::graphs
