/*
 * Turns a GraphSpec into the lines of a named format file and back, checks typed names before they
 * become paths inside the formats folder, lists and saves those files, and opens a picked format
 * into the current spec. formatLines and parseFormatLines share one fixed order: eight settings,
 * the selection flags, then xMax, xMin, yMax, yMin. formatScaleBoxes decides which scale boxes the
 * panel offers, and applyFormat takes that result so it copies only the scales those boxes
 * allowed.
 */
#include "core/graphs/graph_format.h"

#include <algorithm>
#include <cmath>

#include "core/common/atomic_file.h"
#include "core/common/number_text.h"
#include "core/common/text_file.h"

namespace vnx::graphs {

namespace {

std::string plain(double v) {
  return std::string(common::trimBlanks(common::numberText(v)));
}

std::optional<double> number(const std::string& line) {
  const auto t = common::trimBlanks(line);
  // A line counts only if it has a digit and starts with a sign, point or digit: "abc" and "x5"
  // are refused while "-.5" passes. The digit test runs first, so front() is never read from an
  // empty line.
  if (t.find_first_of("0123456789") == std::string_view::npos ||
      std::string_view("+-.0123456789").find(t.front()) == std::string_view::npos)
    return std::nullopt;
  return common::leadingNumber(t);
}

// Rounds to the nearest whole number, then holds it to lo..hi: a stored 2.6 for the x axis gives
// 3, and 7.4 for the graph type gives 5.
int whole(double v, int lo, int hi) {
  return static_cast<int>(
      std::clamp(std::llround(v), static_cast<long long>(lo), static_cast<long long>(hi)));
}

}  // namespace

std::vector<std::string> formatLines(const GraphSpec& s) {
  std::vector<std::string> lines = {s.autoScale ? "1" : "0",     std::to_string(s.xAxis),
                                    std::to_string(s.runChoice), std::to_string(s.smoothing),
                                    std::to_string(s.graphType), std::to_string(s.histIncrement),
                                    std::to_string(s.histStart), std::to_string(s.histEnd)};
  for (bool flag : s.selected) lines.push_back(flag ? "1" : "0");
  for (double v : {s.xMax, s.xMin, s.yMax, s.yMin}) lines.push_back(plain(v));
  return lines;
}

std::optional<GraphSpec> parseFormatLines(const std::vector<std::string>& lines) {
  // Lines after the first 8 + kSelectedFlags + 4 are ignored; every line before them must be a
  // number, or the whole format is refused.
  if (lines.size() < 8 + kSelectedFlags + 4) return std::nullopt;
  std::vector<double> v;
  for (std::size_t k = 0; k < 8 + kSelectedFlags + 4; ++k) {
    const auto n = number(lines[k]);
    if (!n) return std::nullopt;
    v.push_back(*n);
  }
  GraphSpec s;
  s.autoScale = v[0] != 0;
  s.xAxis = whole(v[1], 0, 3);
  s.runChoice = whole(v[2], 0, 1000);
  s.smoothing = whole(v[3], 0, 100);
  s.graphType = whole(v[4], 0, 5);
  s.histIncrement = whole(v[5], 0, 5);
  s.histStart = whole(v[6], -1000000, 1000000);
  s.histEnd = whole(v[7], -1000000, 1000000);
  for (std::size_t k = 0; k < kSelectedFlags; ++k) s.selected[k] = v[8 + k] != 0;
  // Positions 108 to 111 hold the scales in the order formatLines writes them.
  s.xMax = v[108];
  s.xMin = v[109];
  s.yMax = v[110];
  s.yMin = v[111];
  return s;
}

std::optional<std::filesystem::path> formatFile(const std::filesystem::path& folder,
                                                std::string_view name) {
  const auto n = common::trimBlanks(name);
  // The leading-dot test refuses ".", ".." and hidden names, which listFormats also leaves out.
  if (n.empty() || n.front() == '.' || n.size() > 200) return std::nullopt;
  for (unsigned char c : n)
    if (c < 32 || c == 127 || c == '/' || c == '\\' || c == ':') return std::nullopt;
  return folder / std::filesystem::path(std::string(n));
}

std::vector<std::string> listFormats(const std::filesystem::path& folder) {
  std::error_code ec;
  // Errors go into ec, so a folder that cannot be made or read gives an empty or partial list
  // instead of an exception.
  std::filesystem::create_directories(folder, ec);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const auto name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && !name.empty() && name.front() != '.') names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

FormatSave saveFormat(const std::filesystem::path& folder, std::string_view name,
                      const GraphSpec& spec, bool overwrite) {
  // The blank check comes before formatFile, so a blank name reports EmptyName and not BadName.
  if (common::trimBlanks(name).empty()) return FormatSave::EmptyName;
  const auto file = formatFile(folder, name);
  if (!file) return FormatSave::BadName;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (std::filesystem::exists(*file, ec) && !overwrite) return FormatSave::Exists;
  common::LineWriter out;
  for (const auto& line : formatLines(spec)) out.line(line);
  return common::writeFileAtomic(*file, out.bytes()) ? FormatSave::Saved : FormatSave::WriteFailed;
}

FormatScaleBoxes formatScaleBoxes(const GraphSpec& current, const GraphSpec& picked,
                                  bool useFormatAutoScale) {
  // Cases are tried in order. No boxes are offered when the current graph is auto-scaled (unless
  // the format's auto-scale is to be used) or when the picked format is auto-scaled. Matching x
  // axes offer both boxes, and differing x axes offer only y.
  if (current.autoScale && !useFormatAutoScale)
    return {false, false, "Current Graph Format is Auto-Scaled, saved scales will have no effect"};
  if (picked.autoScale) return {false, false, "Picked Graph Format is Auto-Scaled"};
  if (picked.xAxis == current.xAxis)
    return {true, true, "Pick which Axes Scales to keep from check boxes above"};
  return {true, false, "X Axis Data Types don't match"};
}

void applyFormat(GraphSpec& current, const GraphSpec& picked, std::string_view name,
                 const FormatScaleBoxes& boxes, bool keepY, bool keepX, bool useFormatAutoScale) {
  // An auto-scaled current graph keeps auto-scale unless useFormatAutoScale is set.
  if (!current.autoScale || useFormatAutoScale) current.autoScale = picked.autoScale;
  current.xAxis = picked.xAxis;
  current.runChoice = picked.runChoice;
  current.smoothing = picked.smoothing;
  current.graphType = picked.graphType;
  current.histIncrement = picked.histIncrement;
  current.histStart = picked.histStart;
  current.histEnd = picked.histEnd;
  current.selected = picked.selected;
  // Scales are copied only where the box was offered and left unticked; a ticked box keeps the
  // current scale.
  if (boxes.xEnabled && !keepX) {
    current.xMax = picked.xMax;
    current.xMin = picked.xMin;
  }
  if (boxes.yEnabled && !keepY) {
    current.yMax = picked.yMax;
    current.yMin = picked.yMin;
  }
  current.formatName = std::string(common::trimBlanks(name));
}

}  // namespace vnx::graphs
