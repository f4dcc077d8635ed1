/*
 * Manages scale sets: the four scale box texts saved under a name in their own folder, one text
 * per line. A group follows the x axis and picks, from kRules, the unit word and least spans that
 * captions and checks use. scaleLimitsOf reads the group's boxes as numbers. scaleLimitsMessage
 * returns an empty string when both spans are wide enough, or else the text to show. Saving,
 * opening and deleting all pass the typed name through scaleSetFile first.
 */
#include "core/graphs/graph_scale_sets.h"

#include <algorithm>
#include <cmath>

#include "core/common/atomic_file.h"
#include "core/common/number_text.h"
#include "core/common/text_file.h"
#include "core/graphs/graph_format.h"
#include "core/store/check_name.h"

namespace vnx::graphs {

namespace {

// Per group: the unit shown in x captions, the least x and y spans, and the wording of each span
// in the failure message.
struct GroupRule {
  const char* unit;
  double xLeast;
  const char* xAmount;
  double yLeast;
  const char* yAmount;
};

constexpr GroupRule kRules[kScaleGroups] = {
    {"RPM", 500, "500 RPM", 0.5, ".5 units of Y data"},
    {"Seconds", 1, "1 second", 0.1, ".1 "},
    {"Feet", 10, "10 feet", 0.5, ".5 units of Y data"},
};

// A difference typed as exactly the least span must pass although 0.3 - 0.2
// is a hair below 0.1 in binary.
bool wideEnough(double high, double low, double least) {
  // Example: 0.3 - 0.2 is 0.09999999999999998 in doubles, which is above 0.1 x (1 - 1e-9), so it
  // passes.
  return high - low >= least * (1 - 1e-9);
}

// A box text a set file may hold: blank, or a number and nothing else.
bool boxTextValid(std::string_view text) {
  const auto t = common::trimBlanks(text);
  if (t.empty()) return true;
  std::size_t k = 0;
  // Accepts an optional sign, then digits with at most one point, then an optional exponent that
  // needs a digit before it and at least one after. "-1.5e3" and ".5" pass; ".", "1e", "e5" and
  // "1.2.3" fail.
  if (t[k] == '+' || t[k] == '-') ++k;
  bool digits = false, point = false;
  for (; k < t.size(); ++k) {
    const char c = t[k];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else if ((c == 'E' || c == 'e') && digits) {
      ++k;
      if (k < t.size() && (t[k] == '+' || t[k] == '-')) ++k;
      if (k >= t.size()) return false;
      for (; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return false;
      return true;
    } else {
      return false;
    }
  }
  return digits;
}

}  // namespace

std::optional<int> scaleGroupOf(int xAxis) {
  // Groups are numbered as the x axes are; any other axis has no group.
  if (xAxis >= 0 && xAxis < kScaleGroups) return xAxis;
  return std::nullopt;
}

std::string scaleBoxCaption(int group, int k) {
  // An out-of-range group is held to the nearest one, so captions never index past kRules.
  const std::string unit = kRules[std::clamp(group, 0, kScaleGroups - 1)].unit;
  switch (k) {
    case 0:
      return "Maximum X (" + unit + ")";
    case 1:
      return "Minimum X (" + unit + ")";
    case 2:
      return "Maximum Y";
    default:
      return "Minimum Y";
  }
}

ScaleLimits scaleLimitsOf(const ScaleTexts& boxes, int group) {
  auto v = [&](int k) {
    return common::leadingNumber(boxes[static_cast<std::size_t>(scaleBox(group, k))]);
  };
  return {v(0), v(1), v(2), v(3)};
}

std::string scaleBoxText(double value) {
  return std::string(common::trimBlanks(common::numberText(value)));
}

std::string scaleLimitsMessage(int group, const ScaleLimits& limits) {
  group = std::clamp(group, 0, kScaleGroups - 1);
  const GroupRule& rule = kRules[group];
  auto failure = [&](int hi, int lo, double high, double low, const char* amount) {
    const std::string h = scaleBoxCaption(group, hi), l = scaleBoxCaption(group, lo);
    return h + " = " + scaleBoxText(high) + "\r\n" + l + " = " + scaleBoxText(low) + "\r\n\r\n" +
           h + " must be at least " + amount + " greater than " + l;
  };
  // The x span is checked first, and only the first failure is reported. Example: in the RPM
  // group, xMax 6000 and xMin 5700 give a span of 300, below 500, and the message ends "must be at
  // least 500 RPM greater than Minimum X (RPM)".
  if (!wideEnough(limits.xMax, limits.xMin, rule.xLeast))
    return failure(0, 1, limits.xMax, limits.xMin, rule.xAmount);
  if (!wideEnough(limits.yMax, limits.yMin, rule.yLeast))
    return failure(2, 3, limits.yMax, limits.yMin, rule.yAmount);
  return {};
}

std::vector<std::string> listScaleSets(const std::filesystem::path& folder) {
  return listFormats(folder);  // the same kind of named-settings folder
}

std::optional<std::filesystem::path> scaleSetFile(const std::filesystem::path& folder,
                                                  std::string_view name) {
  const auto n = common::trimBlanks(name);
  // Scale set names are checked by store::nameFault, not by formatFile's rules.
  if (store::nameFault(n)) return std::nullopt;
  return folder / std::filesystem::path(std::string(n));
}

bool scaleSetExists(const std::filesystem::path& folder, std::string_view name) {
  const auto file = scaleSetFile(folder, name);
  std::error_code ec;
  return file && std::filesystem::is_regular_file(*file, ec);
}

ScaleSetSave saveScaleSet(const std::filesystem::path& folder, std::string_view name,
                          const ScaleTexts& boxes, bool overwrite) {
  // Same order as saveFormat: blank name, unusable name, then an existing file without overwrite.
  if (common::trimBlanks(name).empty()) return ScaleSetSave::EmptyName;
  const auto file = scaleSetFile(folder, name);
  if (!file) return ScaleSetSave::BadName;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (std::filesystem::exists(*file, ec) && !overwrite) return ScaleSetSave::Exists;
  common::LineWriter out;
  for (const auto& text : boxes) out.line(common::trimBlanks(text));
  return common::writeFileAtomic(*file, out.bytes()) ? ScaleSetSave::Saved
                                                     : ScaleSetSave::WriteFailed;
}

std::optional<ScaleTexts> openScaleSet(const std::filesystem::path& folder, std::string_view name) {
  const auto file = scaleSetFile(folder, name);
  if (!file) return std::nullopt;
  const auto lines = common::readLines(*file);
  // Lines past the first kScaleBoxes are ignored. A missing file, a short one, or any box text
  // that is neither blank nor a number opens nothing.
  if (!lines || lines->size() < kScaleBoxes) return std::nullopt;
  ScaleTexts boxes;
  for (std::size_t k = 0; k < boxes.size(); ++k) {
    if (!boxTextValid((*lines)[k])) return std::nullopt;
    boxes[k] = std::string(common::trimBlanks((*lines)[k]));
  }
  return boxes;
}

bool deleteScaleSet(const std::filesystem::path& folder, std::string_view name) {
  const auto file = scaleSetFile(folder, name);
  if (!file) return false;
  std::error_code ec;
  std::filesystem::remove(*file, ec);
  // Success means the file is gone afterwards, so deleting a name that has no file also returns
  // true.
  return !std::filesystem::exists(*file, ec);
}

std::string scaleSetExistsText(std::string_view name) {
  return "This name:\r\n\r\n      " + std::string(name) +
         "\r\n\r\nAlready exists.  Do you want to use this name anyway and overwrite the current "
         "Scale Settings saved to this name?";
}

std::string scaleSetPickTitle(std::string_view word, std::string_view name) {
  return std::string(word) + " Settings From " + std::string(name) + "?";
}

std::string scaleSetPickText(std::string_view word, std::string_view name) {
  std::string text =
      std::string(word) + " the scales saved under the name:\r\n\r\n      " + std::string(name);
  // Only the "Use" question warns that the current settings will be overwritten.
  if (word == "Use")
    text +=
        "\r\n\r\nAnswer Yes and the current scale settings will be overwritten by these saved "
        "settings.";
  return text;
}

std::string scaleSetCorruptText(std::string_view name) {
  return "Scales saved to '" + std::string(name) + "' seem to be corrupted and can not be Opened.";
}

}  // namespace vnx::graphs
