#pragma once
// The help pages and message texts of the program folder's TEXT folder: which
// file a topic's page is, how a page file is laid out, and the texts of the
// message window.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/common/prompts.h"

namespace vnx::shell {

struct HelpTopic {
  std::string base;  // file name before the page number
  int lastPage = 0;
};

// The topic's files; nullopt for a topic the program has none of. Topic 570
// (the spec screens) needs the SpecSet being edited.
std::optional<HelpTopic> helpTopic(int topic, int specSet = 0);

// "TEXT/" + base + page + ".txt" under the program folder (found in any case).
std::filesystem::path helpPagePath(const std::filesystem::path& programFolder,
                                   const HelpTopic& topic, int page);

struct HelpPage {
  std::string caption;
  std::string text;  // line breaks as "\r\n"
};
// Line 1 is the caption; from line 2 ordinary lines flow together into
// paragraphs, a line that is one blank breaks the line, and a line that
// starts with a blank stands on a line of its own.
HelpPage parseHelpPage(std::string_view bytes);

// The page of the topic read from the program folder; nullopt when the topic
// is unknown, the page outside 0..last, or the file cannot be read.
std::optional<HelpPage> readHelpPage(const std::filesystem::path& programFolder, int topic,
                                     int page, int specSet = 0);

// ---- Message window ----------------------------------------------------------

// The file name of message text n (1-based); empty for a number without one.
std::string messageName(int number);

struct MessageText {
  std::string caption;
  std::string text;  // line breaks as "\r\n"
};
// Line 1 of "TEXT/" + name + ".TXT" is the caption and the lines after it the
// text (at most maxLines of them; 0 takes them all).
MessageText parseMessageText(std::string_view bytes, int maxLines = 0);
std::optional<MessageText> readMessageText(const std::filesystem::path& programFolder, int number);

// The warning shown once at every start-up.
inline constexpr int kWarningMessage = 1;

// ---- Documents ----------------------------------------------------------------

// Opens a file in the desktop's viewer for its type; false when none started.
using DocumentOpener = std::function<bool(const std::filesystem::path&)>;

// ShowDocument: tells how to come back, then opens the document; a document
// that is missing or that no viewer opens is reported. True when it opened.
bool ShowDocument(common::Prompts& prompts, const std::filesystem::path& path,
                  std::string_view name, const DocumentOpener& open);

// The program folder's "TEXT/" + name + ".pdf" (any case); nullopt when missing.
std::optional<std::filesystem::path> pdfDocument(const std::filesystem::path& programFolder,
                                                 std::string_view name);
// "readme.doc" of the program folder (any case); nullopt when missing.
std::optional<std::filesystem::path> readmeDocument(const std::filesystem::path& programFolder);

// The user's manual and the installation tips: the reader's "how to come
// back" message only the first time of the run (toldOnce remembers it).
bool ShowPdfDocument(const std::filesystem::path& programFolder, common::Prompts& prompts,
                     std::string_view name, bool& toldOnce, const DocumentOpener& open);

// "Display Readme.doc File": opens a copy, "readme1.doc", so the viewer never
// holds or changes the shipped file.
bool ShowReadme(const std::filesystem::path& programFolder, common::Prompts& prompts,
                const DocumentOpener& open);

inline constexpr std::string_view kUserManual = "RRMan";
inline constexpr std::string_view kInstallTips = "VNXINSTR";

}  // namespace vnx::shell
