/*
 * Reads the logger fields' captions, help and limits from a help file and their list items from
 * combo files. From the current specs it decides which of the positions are shown or enabled, and
 * which items the weather position offers. setLoggerField is the writer of a position. A change of
 * logger type there lays out the channel table again and clears a weather choice that only the
 * Umbrax II has.
 */
#include "core/channels/logger_spec_fields.h"

#include "core/common/item_reader.h"
#include "core/common/number_text.h"
#include "core/common/paths.h"
#include "core/common/text_file.h"

namespace vnx::channels {

namespace {

constexpr int kPrefEngineRpm60000 = 26;
// Weather choice 3 is the Umbrax Internal item, which loggerFieldItems places at index 3.
constexpr int kUmbraxInternalChoice = 3;

// Text that is not a whole number gives -1, which matches no choice, so weatherCalOffered and the
// position 3 check are then false.
int choiceOf(const std::string& value) {
  return static_cast<int>(common::parseWholeNumber(value).value_or(-1));
}

}  // namespace

std::vector<SpecFieldDefinition> readSpecFieldDefinitions(
    const std::filesystem::path& programFolder, std::string_view helpFile, int count) {
  // A negative count gives no records. Caption and help are whole lines, and the limits are the
  // next two items read through the same line source. dropRestOfLine discards further items so the
  // next record starts on a fresh line. A file that ends early leaves the remaining records empty.
  std::vector<SpecFieldDefinition> defs(static_cast<std::size_t>(std::max(count, 0)));
  const auto path = common::findIgnoringCase(programFolder, "TEXT/" + std::string(helpFile));
  if (!path) return defs;
  auto bytes = common::readFileBytes(*path);
  if (!bytes) return defs;
  common::LineReader lines(std::move(*bytes));
  common::ItemReader items(lines);
  for (auto& def : defs) {
    auto caption = lines.next();
    if (!caption) break;
    def.caption = std::move(*caption);
    auto help = lines.next();
    if (!help) break;
    def.help = std::move(*help);
    def.upper = items.next().value_or("");
    def.lower = items.next().value_or("");
    items.dropRestOfLine();
  }
  return defs;
}

std::optional<std::vector<std::string>> readComboList(const std::filesystem::path& programFolder,
                                                      int specSet, int field) {
  const std::string name = "COMBO/CMB" + std::to_string(specSet) + "-" + std::to_string(field);
  const auto path = common::findIgnoringCase(programFolder, name);
  if (!path) return std::nullopt;
  auto lines = common::readLines(*path);
  if (!lines) return std::nullopt;
  std::vector<std::string> items;
  // A trimmed "-9999" ends the list and is not included; otherwise the 42nd line stops it, so a
  // 50-line file gives 41 items. Items are stored untrimmed.
  for (auto& line : *lines) {
    if (common::trimBlanks(line) == "-9999" ||
        items.size() >= static_cast<std::size_t>(kMaxComboItems))
      break;
    items.push_back(std::move(line));
  }
  return items;
}

std::string comboUnreadableText(int specSet, int field) {
  return "Combo Data for Menu #" + std::to_string(specSet) + ", Spec #" + std::to_string(field) +
         " is not readable.  You may need to reinstall this program.";
}

std::vector<std::string> loggerFieldItems(std::vector<std::string> items, int field,
                                          int loggerType) {
  if (field != 1) return items;
  // For the Umbrax II the list is cut, or padded with empty items, to three, and Umbrax Internal
  // becomes item 3. Other types lose anything from item 3 on.
  if (loggerType == kUmbraxII) {
    items.resize(kUmbraxInternalChoice);
    items.emplace_back(kUmbraxInternalItem);
  } else if (items.size() > kUmbraxInternalChoice) {
    items.resize(kUmbraxInternalChoice);
  }
  return items;
}

LoggerFieldView loggerFieldView(const LoggerSpecs& specs, int field,
                                const shell::PreferenceFiles& prefs) {
  const int type = specs.type();
  LoggerFieldView view;
  switch (field) {
    case 3: {
      const int weather = choiceOf(specs.fields[1]);
      view.enabled = weather == 1 || weather == 2;
      break;
    }
    case 4:
      view.visible = !isSecondGeneration(type);
      break;
    case 5:
      view.visible = type == kVarnixII || type == kUmbraxII;
      break;
    case 6:
      view.visible = type == kVarnixII;
      break;
    case 7:
      view.visible = prefs.prefs[kPrefEngineRpm60000] != 0;
      break;
    default:
      break;
  }
  return view;
}

bool setLoggerField(LoggerSpecs& specs, int field, std::string value) {
  // Out-of-range positions store nothing. Other positions are stored and return false. Position 0
  // asks for a redraw only when it becomes a different known type, and its new text is stored even
  // when it names no type.
  if (field < 0 || field >= kLoggerSpecPositions) return false;
  const int oldType = specs.type();
  specs.fields[field] = std::move(value);
  if (field != 0) return false;
  const int type = specs.type();
  if (type == oldType || !isLoggerType(type)) return false;
  applyLoggerLayout(specs.channels, type);
  // For example, an Umbrax II with weather choice "3" changed to another known type gets "0".
  if (type != kUmbraxII && choiceOf(specs.fields[1]) == kUmbraxInternalChoice)
    specs.fields[1] = "0";
  return true;
}

bool weatherCalOffered(const LoggerSpecs& specs) {
  return choiceOf(specs.fields[1]) > 1;
}

}  // namespace vnx::channels
