#pragma once
// The scale dialog's rules: its twelve boxes (x maximum, x minimum, y maximum,
// y minimum for RPM, time and distance graphs in turn), the check of the
// enabled group on OK, and named sets of the boxes kept in the program
// folder's Scales folder (twelve lines, the boxes' texts in order).

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vnx::graphs {

inline constexpr int kScaleGroups = 3;  // RPM, time, distance
inline constexpr int kScaleBoxes = 12;
using ScaleTexts = std::array<std::string, kScaleBoxes>;

// Box k of a group: 0 x maximum, 1 x minimum, 2 y maximum, 3 y minimum.
constexpr int scaleBox(int group, int k) {
  return group * 4 + k;
}
// The group of an x axis (0 RPM, 1 time, 2 distance); nullopt for an axis
// the dialog has no boxes for.
std::optional<int> scaleGroupOf(int xAxis);
// The caption of box k of a group ("Maximum X (RPM)", ..., "Minimum Y").
std::string scaleBoxCaption(int group, int k);

// The four values of a group read from the boxes' texts.
struct ScaleLimits {
  double xMax = 0, xMin = 0, yMax = 0, yMin = 0;
};
ScaleLimits scaleLimitsOf(const ScaleTexts& boxes, int group);

// The OK check of a group: x first, then y; empty when the limits are wide
// enough, else the message naming the first failure.
std::string scaleLimitsMessage(int group, const ScaleLimits& limits);

// A box's text for a value ("" for 0 is not used: 0 shows as "0").
std::string scaleBoxText(double value);

// Saved sets. The folder is made when missing.
std::vector<std::string> listScaleSets(const std::filesystem::path& folder);
// The file of a typed name inside folder; nullopt when the name could leave
// the folder or is no usable file name.
std::optional<std::filesystem::path> scaleSetFile(const std::filesystem::path& folder,
                                                  std::string_view name);
bool scaleSetExists(const std::filesystem::path& folder, std::string_view name);

enum class ScaleSetSave { Saved, EmptyName, BadName, Exists, WriteFailed };
// Writes the twelve texts under name; an existing set is replaced only with overwrite.
ScaleSetSave saveScaleSet(const std::filesystem::path& folder, std::string_view name,
                          const ScaleTexts& boxes, bool overwrite);
// The twelve texts of a set; nullopt when it is missing, short or holds a
// line that is not a number (a blank line is a blank box).
std::optional<ScaleTexts> openScaleSet(const std::filesystem::path& folder, std::string_view name);
// True when the set's file is gone afterwards.
bool deleteScaleSet(const std::filesystem::path& folder, std::string_view name);

// The texts of the saved-set flows.
inline constexpr std::string_view kScaleNameTitle = "Name for Scale Settings";
inline constexpr std::string_view kScaleNamePrompt =
    "Under what name should these current Scale Settings be saved?";
inline constexpr std::string_view kNameExistsTitle = "Name Already Exists";
inline constexpr std::string_view kTryAnotherName = "Try entering a different name.";
inline constexpr std::string_view kNameNotUsable =
    "The program can not use this name.  Try again, using just letters and numbers (not special "
    "characters).";
std::string scaleSetExistsText(std::string_view name);
// word: "Use" (open) or "Delete".
std::string scaleSetPickTitle(std::string_view word, std::string_view name);
std::string scaleSetPickText(std::string_view word, std::string_view name);
std::string scaleSetCorruptText(std::string_view name);

}  // namespace vnx::graphs
