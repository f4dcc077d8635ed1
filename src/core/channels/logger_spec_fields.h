#pragma once
// The logger spec fields at the top of the "Varnix Specs" screen (positions
// 0..7): their captions, help and limits from "TEXT/help1.txt", their list
// items from "COMBO/CMB1-<field>", and what each field's value switches on.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/channels/channel_table_rules.h"
#include "core/shell/preference_files.h"

namespace vnx::channels {

inline constexpr int kLoggerSpecFieldsShown = 8;
inline constexpr int kMaxComboItems = 41;
inline constexpr std::string_view kUmbraxInternalItem = "Umbrax Internal";

// Records of a help file: caption line, help line, then the upper and the lower
// limit (items separated by commas or line ends). Records the file lacks are
// empty. A missing file gives `count` empty records.
std::vector<SpecFieldDefinition> readSpecFieldDefinitions(
    const std::filesystem::path& programFolder, std::string_view helpFile, int count);

// The items of "COMBO/CMB<set>-<field>": one a line, at most 41, up to a line
// "-9999". nullopt when the file cannot be read.
std::optional<std::vector<std::string>> readComboList(const std::filesystem::path& programFolder,
                                                      int specSet, int field);
// "Combo Data for Menu #1, Spec #5 is not readable.  You may need to reinstall this program."
std::string comboUnreadableText(int specSet, int field);

// The list a logger field offers for this type: the weather-station list has
// "Umbrax Internal" only for the Umbrax II.
std::vector<std::string> loggerFieldItems(std::vector<std::string> items, int field,
                                          int loggerType);

struct LoggerFieldView {
  bool visible = true;
  bool enabled = true;
};
// Position 3 (weather port) only with a separate station (1 or 2); 4 only
// for the first generation; 5 (rate) for the Varnix II and Umbrax II; 6
// (segments) for the Varnix II; 7 only with preference 26.
LoggerFieldView loggerFieldView(const LoggerSpecs& specs, int field,
                                const shell::PreferenceFiles& prefs);

// Stores a field's new value and what follows from it: a new logger type lays
// out the channel table again and drops the Umbrax-only weather choice.
// Returns true when the channel grid must be redrawn.
bool setLoggerField(LoggerSpecs& specs, int field, std::string value);

// Any weather choice above 1 offers "Weather Station Cal.".
bool weatherCalOffered(const LoggerSpecs& specs);

}  // namespace vnx::channels
